#include "ui/VortleDlg.h"

#include <algorithm>
#include <ctime>
#include <iterator>

#include "core/records.h"
#include "environment/examples.h"
#include "environment/layout_file.h"
#include "experiment/experiment_file.h"
#include "io/numbers.h"
#include "io/read_file.h"
#include "io/save_file.h"
#include "io/translate.h"
#include "learning/network_file.h"
#include "platform/application.h"
#include "platform/prompter.h"
#include "platform/report.h"
#include "ui/art.h"
#include "ui/experiment_report.h"
#include "ui/file_dialogs.h"
#include "ui/message_texts.h"
#include "ui/read_warning.h"
#include "ui/resource.h"

using namespace platform;

const DIALOG_TEMPLATE vortle_template{
    IDD_VORTLE_DIALOG,
    io::verbatim("ORVE"),
    186,
    242,
    {{IDC_ENVIRONMENT_GROUP, GROUP_BOX, io::tr_noop("Environment Settings"), 7, 7, 161, 66},
     {IDC_LEFT_LABEL, LABEL, io::tr_noop("Left Mouse Button:"), 13, 17, 61, 8},
     {IDC_LEFT_KIND,
      DROP_DOWN,
      "",
      13,
      25,
      73,
      55,
      NONE,
      {io::tr_noop("Empty Space"), io::tr_noop("Wall"), io::tr_noop("Starting Point")}},
     {IDC_RIGHT_LABEL, LABEL, io::tr_noop("Right Mouse Button:"), 13, 44, 66, 8},
     {IDC_RIGHT_KIND,
      DROP_DOWN,
      "",
      13,
      54,
      73,
      50,
      NONE,
      {io::tr_noop("Empty Space"), io::tr_noop("Wall"), io::tr_noop("Starting Point")}},
     {IDC_CELL_SIZE_LABEL, LABEL, io::tr_noop("Cell Size:"), 91, 27, 37, 8},
     {IDC_CELL_SIZE_BOX, EDIT, "", 130, 24, 22, 14, READ_ONLY},
     {IDC_CELL_SIZE_SPIN, SPINNER, "", 152, 24, 11, 14, ARROW_KEYS},
     {IDC_GRID_SIZE_LABEL, LABEL, io::tr_noop("Grid Size"), 91, 56, 37, 8},
     {IDC_GRID_SIZE_BOX, EDIT, "", 130, 53, 22, 14, READ_ONLY},
     {IDC_GRID_SIZE_SPIN, SPINNER, "", 152, 53, 11, 14, ARROW_KEYS},
     {IDC_START_STOP, BUTTON, io::tr_noop("Start Network"), 7, 76, 74, 14},
     {IDC_SHOW_GRID, BUTTON, io::tr_noop("Show Grid >>"), 94, 76, 74, 14},
     {IDC_INFO_GROUP, GROUP_BOX, io::tr_noop("Neural Net Info Center"), 7, 94, 161, 141},
     {IDC_SENSOR_BOX, EDIT, "", 14, 105, 70, 36, READ_ONLY | MULTILINE | CENTERED},
     {IDC_OUTPUTS_BOX, EDIT, "", 88, 105, 73, 52, READ_ONLY | MULTILINE | CENTERED},
     {IDC_BOB_LABEL, LABEL_CENTER, io::tr_noop("Bob:"), 14, 144, 70, 13, SUNKEN},
     {IDC_STATUS_BOX, EDIT, "", 14, 161, 148, 47, READ_ONLY | MULTILINE | VSCROLL},
     {IDC_BAD_MOVES, LABEL, io::tr_noop("Bad Moves: "), 14, 211, 100, 8},
     {IDC_WALL_HITS, LABEL, io::tr_noop("Wall Hits: "), 14, 222, 100, 8},
     {IDC_SPEED, BUTTON, io::tr_noop("Faster!"), 122, 215, 40, 14},
     {IDC_GRID_PICTURE, BLACK_FRAME, "", 178, 7, 2, 228, SCROLLS}},
    io::verbatim("MS Sans Serif"),
    8,
    true};

namespace {

// Grid -> Open Example: one item per example maze.
std::vector<MENU_ITEM> example_items() {
    std::vector<MENU_ITEM> items;
    int command = IDM_OPEN_EXAMPLE;
    for (const EXAMPLE& e : examples())
        items.push_back({e.menu_text, command++});
    return items;
}

} // namespace

// The original menus keep their places and items; what is new comes after
// them: the experiment's commands at the end of File, driving, recording,
// the examples and exploring at the end of Grid, and Edit and View at the end
// of the menu bar.
const MENU_TEMPLATE vortle_menu{
    IDR_MAIN_MENU,
    {{io::tr_noop("&File"),
      {{io::tr_noop("&About ORVE"), IDM_ABOUT},
       {io::tr_noop("E&xit"), IDM_EXIT},
       {"", 0},
       {io::tr_noop("Open Ex&periment..."), IDM_OPEN_EXPERIMENT},
       {io::tr_noop("Save Experi&ment..."), IDM_SAVE_EXPERIMENT},
       {io::tr_noop("Export &Report..."), IDM_EXPORT_REPORT}}},
     {io::tr_noop("Network"),
      {{io::tr_noop("&Open Network"), IDM_OPEN_NETWORK},
       {io::tr_noop("&Save Network"), IDM_SAVE_NETWORK},
       {io::tr_noop("Network &View"), IDM_NETWORK_VIEW}}},
     {io::tr_noop("&Training Set"),
      {{io::tr_noop("Training Set Editor"), IDM_TRAINING_SET_EDITOR},
       {io::tr_noop("Network Trainer"), IDM_NETWORK_TRAINER}}},
     {io::tr_noop("&Grid"),
      {{io::tr_noop("&Open Layout"), IDM_OPEN_LAYOUT},
       {io::tr_noop("&Save Layout"), IDM_SAVE_LAYOUT},
       {"", 0},
       {io::tr_noop("&Clear"), IDM_CLEAR},
       {io::tr_noop("&Reset"), IDM_RESET},
       {"", 0},
       {io::tr_noop("&Drive Bob"), IDM_DRIVE_BOB, {}, true},
       {io::tr_noop("Record &Moves"), IDM_RECORD_MOVES, {}, true},
       {"", 0},
       {io::tr_noop("Open &Example"), 0, {}, false, example_items()},
       {"", 0},
       {io::tr_noop("&Let Bob Explore..."), IDM_LET_BOB_EXPLORE}}},
     {io::tr_noop("&Edit"),
      {{io::tr_noop("&Undo"), IDM_UNDO, {"Ctrl+Z"}},
       {io::tr_noop("&Redo"), IDM_REDO, {"Ctrl+Shift+Z", "Ctrl+Y"}}}},
     {io::tr_noop("&View"), {{io::tr_noop("&Larger Text"), IDM_LARGER_TEXT, {}, true}}}}};

static_assert(std::size(example_table) <= IDM_OPEN_EXAMPLE_LAST - IDM_OPEN_EXAMPLE + 1,
              "more examples than command ids for them");

namespace {

// View -> Larger Text: every window's font times this, remembered.
constexpr double larger_text_scale = 1.5;
const char* const larger_text_setting = "view/larger_text";

const char* const no_network_text = io::tr_noop("No neural network currently loaded.");

// The status of a compatible network that has just been loaded.
std::string loaded_text(const GENERIC_BACKPROP_NETWORK& network) {
    return io::format(io::tr("Network is loaded. (%d Inputs, %d Outputs)"), network.layer_size(0),
                      network.layer_size(network.layer_count() - 1));
}

// Under a recorded move's own text: "Recorded line 12: sensors 1 1 0 0 0 1
// 1 1, move East", or the line that holds it already.
std::string recorded_text(bool added, int line, const DRIVEN_MOVE& driven) {
    if (!added)
        return io::format(io::tr("Line %d holds this move already: not recorded again."), line);
    std::string sensors;
    for (double value : driven.sensors)
        sensors += (sensors.empty() ? "" : " ") + io::format("%g", value);
    return io::format(io::tr("Recorded line %d: sensors %s, move %s"), line, sensors.c_str(),
                      io::tr(direction_name(driven.direction)));
}

icon_kind platform_icon(message_icon icon) {
    switch (icon) {
    case message_icon::exclamation:
        return ICON_EXCLAMATION;
    case message_icon::stop:
        return ICON_STOP;
    case message_icon::information:
        return ICON_INFORMATION;
    case message_icon::none:
        break;
    }
    return ICON_NONE;
}

} // namespace

VortleDlg::VortleDlg()
    : DIALOG(vortle_template, nullptr, &vortle_menu), driver_(world_, *this), about_(this),
      training_dlg_(this), trainer_dlg_(this), explore_dlg_(this), network_view_(this),
      note_dlg_(this) {
    // A view opened before the trainer shows its network as it learns.
    trainer_dlg_.watch_training(
        [this](const GENERIC_BACKPROP_NETWORK& trained) { network_view_.show_training(trained); });
    // The view's lesson studies the editor's lines; the weights it keeps are
    // taken as the trainer's network is.
    network_view_.set_training_set(&training_dlg_.training_set());
    network_view_.on_keep_weights([this](std::unique_ptr<GENERIC_BACKPROP_NETWORK> kept) {
        take_trained_network(std::move(kept), network_origin::lesson);
    });
    // The grid shows Bob's path while he explores, and his own world after.
    explore_dlg_.watch_path(
        [this](const GRID_WORLD* episode, const std::vector<GRID_VIEW::CELL>& path) {
            if (episode)
                grid_.show_episode(*episode, path);
            else
                grid_.draw_grid();
        });
}

VortleDlg::~VortleDlg() {
    destroy_window();
}

// ---- initialisation ----------------------------------------------------------

void VortleDlg::on_init_dialog() {
    set_icon(art::icon_large(), art::icon_small());
    grid_.open();
    // The info boxes are white.
    for (int id : {IDC_SENSOR_BOX, IDC_OUTPUTS_BOX, IDC_STATUS_BOX}) {
        set_background(id, STOCK_WHITE);
        limit_text(id, 1000);
    }
    set_text(IDC_START_STOP, io::tr("Start Network"));

    world_.clear_grid(); // Bob off the board, both counters 0
    network_.reset();
    network_loaded_ = false;
    network_view_.show_network(nullptr);
    training_set_ = nullptr;
    training_count_ = 0;
    set_text(IDC_STATUS_BOX, io::tr(no_network_text));
    driving_ = false;
    recording_ = false;
    // The text size of the last session; a setting that cannot be read
    // leaves the desktop's.
    larger_text_ = remembered(larger_text_setting, false);
    if (larger_text_)
        set_text_scale(larger_text_scale);
    update_menus();
}

void VortleDlg::on_destroy() {
    grid_.close();
}

// ---- the grid view's events --------------------------------------------------

void VortleDlg::draw_grid() {
    grid_.draw_grid();
}

void VortleDlg::on_paint() {
    grid_.on_paint();
}

void VortleDlg::on_size() {
    grid_.on_size();
}

void VortleDlg::on_mouse(mouse_event event, POINT point) {
    grid_.on_mouse(event, point);
    if (event == LEFT_UP || event == RIGHT_UP)
        update_menus(); // a drag has become a step
}

void VortleDlg::on_vscroll(int id, int position, bool end) {
    if (grid_.on_vscroll(id, position, end))
        update_menus();
}

void VortleDlg::on_selection_change(int id) {
    grid_.on_selection_change(id);
}

// ---- events of the window ------------------------------------------------------

void VortleDlg::on_focus(int id) {
    // No caret ever shows in the read-only boxes: a size box hands the focus
    // to its spinner, so the arrow keys change the size at once, and an info
    // box to the Bob label.
    switch (id) {
    case IDC_CELL_SIZE_BOX:
        set_focus(IDC_CELL_SIZE_SPIN);
        break;
    case IDC_GRID_SIZE_BOX:
        set_focus(IDC_GRID_SIZE_SPIN);
        break;
    case IDC_SENSOR_BOX:
    case IDC_OUTPUTS_BOX:
    case IDC_STATUS_BOX:
        set_focus(IDC_BOB_LABEL);
        break;
    default:
        break;
    }
}

// ---- commands ----------------------------------------------------------------

const VortleDlg::COMMAND VortleDlg::commands_[] = {
    {IDC_START_STOP, &VortleDlg::start_stop},
    {IDC_SPEED, &VortleDlg::toggle_speed},
    {IDC_SHOW_GRID, &VortleDlg::show_hide_grid},
    {IDM_ABOUT, &VortleDlg::show_about},
    {IDM_EXIT, &VortleDlg::close_request},
    {IDM_OPEN_NETWORK, &VortleDlg::open_network},
    {IDM_SAVE_NETWORK, &VortleDlg::save_network},
    {IDM_NETWORK_VIEW, &VortleDlg::open_network_view},
    {IDM_TRAINING_SET_EDITOR, &VortleDlg::open_training_set_editor},
    {IDM_NETWORK_TRAINER, &VortleDlg::open_network_trainer},
    {IDM_OPEN_LAYOUT, &VortleDlg::open_layout, io::tr_noop("Open Layout")},
    {IDM_SAVE_LAYOUT, &VortleDlg::save_layout},
    {IDM_CLEAR, &VortleDlg::clear, io::tr_noop("Clear")},
    {IDM_RESET, &VortleDlg::reset, io::tr_noop("Reset")},
    {IDM_DRIVE_BOB, &VortleDlg::toggle_driving},
    {IDM_RECORD_MOVES, &VortleDlg::toggle_recording},
    {IDM_UNDO, &VortleDlg::undo},
    {IDM_REDO, &VortleDlg::redo},
    {IDM_LARGER_TEXT, &VortleDlg::toggle_larger_text},
    {IDM_LET_BOB_EXPLORE, &VortleDlg::open_explorer},
    {IDM_OPEN_EXPERIMENT, &VortleDlg::open_experiment},
    {IDM_SAVE_EXPERIMENT, &VortleDlg::save_experiment},
    {IDM_EXPORT_REPORT, &VortleDlg::export_report},
};

void VortleDlg::on_command(int id) {
    const auto command = std::find_if(std::begin(commands_), std::end(commands_),
                                      [id](const COMMAND& c) { return c.id == id; });
    if (command == std::end(commands_)) {
        if (id >= IDM_OPEN_EXAMPLE && id < IDM_OPEN_EXAMPLE + static_cast<int>(examples().size()))
            open_example(id - IDM_OPEN_EXAMPLE);
    } else if (command->step) {
        history_.record(io::tr(command->step), [this, command] { (this->*command->run)(); });
    } else {
        (this->*command->run)();
    }
    update_menus();
}

void VortleDlg::start_stop() {
    driver_.start_stop();
}

void VortleDlg::toggle_speed() {
    driver_.toggle_speed();
}

void VortleDlg::show_hide_grid() {
    grid_.show_hide_grid();
}

void VortleDlg::show_about() {
    about_.do_modal();
}

void VortleDlg::on_cancel() {
    close_request();
}

void VortleDlg::close_request() {
    if (escape_key_down())
        return; // Escape never closes the main window
    if (driver_.running()) {
        platform::message_box(io::tr("Please stop the network before closing the program."),
                              io::tr("STOP!"), ICON_EXCLAMATION);
        return;
    }
    end_dialog(ID_CANCEL);
}

// ---- Grid menu -------------------------------------------------------------------

void VortleDlg::clear() {
    world_.clear_grid();
    show_fresh_texts();
    grid_.draw_grid();
}

void VortleDlg::show_fresh_texts() {
    set_text(IDC_OUTPUTS_BOX, "");
    set_text(IDC_BAD_MOVES, io::tr("Bad Moves:"));
    set_text(IDC_WALL_HITS, io::tr("Wall Hits:"));
    set_text(IDC_STATUS_BOX,
             network_loaded_ ? io::tr("Network is loaded.") : io::tr(no_network_text));
}

void VortleDlg::reset() {
    world_.set_cell_size(GRID_WORLD::DEFAULT_CELL_SIZE);
    world_.set_grid_size(GRID_WORLD::DEFAULT_GRID_SIZE);
    world_.set_bob(-1, -1);
    grid_.show_world();
    clear();
}

std::optional<LAYOUT_RESULT> VortleDlg::layout_file(file_action action, std::string& path) {
    std::optional<std::string> chosen = ask_for_file(*this, file_kind::layout, action);
    if (!chosen)
        return std::nullopt;
    path = *chosen;
    LAYOUT_RESULT result =
        action == file_action::open ? ::open_layout(world_, path) : ::save_layout(world_, path);
    if (result.message)
        message_box(*result.message);
    return result;
}

void VortleDlg::open_layout() {
    std::string path;
    std::optional<LAYOUT_RESULT> result = layout_file(file_action::open, path);
    if (!result || !result->ok)
        return;
    grid_.show_world();
    warn_of_faults(path, result->faults);
}

void VortleDlg::save_layout() {
    std::string path;
    layout_file(file_action::save, path);
}

void VortleDlg::warn_of_faults(const std::string& path, const LAYOUT_FAULTS& faults) {
    // The file was read as ever (stored files rely on it); the user hears
    // what it held that Save Layout would not have written.
    if (faults.empty())
        return;
    const int n = faults.count();
    warn_read_in_part(path,
                      io::format(io::tr_plural("A layout with %s fault was read",
                                               "A layout with %s faults was read", n),
                                 io::grouped(n).c_str()),
                      faults.text());
}

void VortleDlg::open_example(int index) {
    if (examples_folder_.empty())
        examples_folder_ = find_examples_folder(APPLICATION::program_folder()).value_or("");
    if (examples_folder_.empty()) {
        platform::message_box(io::tr(unable_to_open_text), io::tr("ERROR!"), ICON_STOP,
                              io::tr("the example mazes are not installed: no share/orve/examples "
                                     "beside the program"));
        return;
    }
    const EXAMPLE& example = examples()[index];
    LAYOUT_RESULT result;
    // Unlike Open Layout, an example puts Bob on its starting point.
    history_.record(io::tr("Open Example"), [&] {
        result = ::open_layout(world_, example_layout_path(examples_folder_, example));
        if (result.ok)
            place_bob_on_start(world_);
    });
    if (result.message)
        message_box(*result.message);
    if (!result.ok)
        return;
    // A new maze: nothing of the last one's runs stays on show.
    world_.reset_counters();
    show_fresh_texts();
    grid_.show_world();
    warn_of_faults(example_layout_path(examples_folder_, example), result.faults);
    if (platform::ask_yes_no(
            io::tr("Replace the training set with the example's?"), io::verbatim("ORVE"),
            io::tr("The example's lines teach a network to walk this maze. "
                   "Ctrl+Z in the training set editor brings the present lines back.")) &&
        training_dlg_.replace_with_file(example_training_path(examples_folder_, example)))
        follow_training_set();
}

// ---- File menu: experiments ----------------------------------------------------

EXPERIMENT VortleDlg::experiment() const {
    const TRAINING_SET& set = training_dlg_.training_set();
    return session_.experiment(world_, lines_of(set, set.count()), note_);
}

void VortleDlg::open_experiment() {
    std::optional<std::string> path = ask_for_file(*this, file_kind::experiment, file_action::open);
    if (!path)
        return;
    // Everything is read, the network too, before anything changes.
    EXPERIMENT opened;
    std::string error;
    std::unique_ptr<GENERIC_BACKPROP_NETWORK> network;
    if (open_experiment_file(*path, opened, error) &&
        (!opened.network || (network = read_experiment_network(*opened.network, error)))) {
        if (may_replace_with_experiment())
            restore_experiment(opened, std::move(network));
        return;
    }
    platform::message_box(io::tr("This experiment cannot be opened!"), io::tr("ERROR!"), ICON_STOP,
                          error);
}

bool VortleDlg::may_replace_with_experiment() {
    if (!network_loaded_ && training_dlg_.training_set().count() == 0)
        return true; // nothing to lose but the grid, which Undo brings back
    return platform::ask_yes_no(
        io::tr("Replace the training set and the network with the experiment's?"),
        io::verbatim("ORVE"),
        io::tr("The grid and the trainer's values come from the experiment too. Ctrl+Z brings the "
               "grid back, and in the training set editor the lines; the network cannot come "
               "back."));
}

void VortleDlg::restore_experiment(const EXPERIMENT& e,
                                   std::unique_ptr<GENERIC_BACKPROP_NETWORK> network) {
    history_.record(io::tr("Open Experiment"), [&] { restore_grid(e.grid, world_); });
    TRAINING_SET lines;
    fill_training_set(e.training_set, lines);
    training_dlg_.replace_with_lines(lines);
    follow_training_set();
    if (network) {
        set_text(IDC_STATUS_BOX, loaded_text(*network));
        hand_over_network(std::move(network), e.network->origin);
    } else {
        network_.reset();
        network_loaded_ = false;
        network_view_.show_network(nullptr);
        set_text(IDC_STATUS_BOX, io::tr(no_network_text));
    }
    session_.restore(e);
    note_ = e.note;
    if (e.run)
        trainer_dlg_.show_next(*e.run);
    grid_.show_world();
    if (!note_.empty()) {
        note_dlg_.note = note_;
        note_dlg_.ok_text = io::tr("OK");
        if (note_dlg_.do_modal() == ID_OK)
            note_ = note_dlg_.note;
    }
}

void VortleDlg::save_experiment() {
    note_dlg_.note = note_;
    note_dlg_.ok_text = io::tr("Save...");
    if (note_dlg_.do_modal() != ID_OK)
        return;
    note_ = note_dlg_.note; // kept even when no file is chosen
    std::optional<std::string> path = ask_for_file(*this, file_kind::experiment, file_action::save);
    if (!path)
        return;
    std::string error;
    if (!save_experiment_file(experiment(), *path, error)) {
        platform::message_box(io::tr(unable_to_save_text), io::tr("ERROR!"), ICON_STOP, error);
        return;
    }
    set_text(IDC_STATUS_BOX, io::tr("Experiment Saved"));
}

void VortleDlg::export_report() {
    std::optional<std::string> path = ask_for_file(*this, file_kind::report_pdf, file_action::save);
    if (!path)
        return;
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    char printed[32] = "";
    if (gmtime_r(&now, &utc))
        std::strftime(printed, sizeof printed, io::verbatim("%Y-%m-%d %H:%M UTC"), &utc);
    const std::string pdf = report_pdf(experiment_report(experiment(), printed));
    std::string error = io::tr("the report could not be drawn");
    if (pdf.empty() || !io::save_file(*path, pdf, error))
        platform::message_box(io::tr(unable_to_save_text), io::tr("ERROR!"), ICON_STOP, error);
}

// ---- Driving Bob -------------------------------------------------------------------

void VortleDlg::toggle_driving() {
    set_driving(!driving_);
}

void VortleDlg::toggle_recording() {
    set_recording(!recording_);
}

void VortleDlg::set_driving(bool on) {
    driving_ = on && !driver_.running();
    grid_.take_focus(driving_);
    if (!driving_)
        recording_ = false;
    update_menus();
}

void VortleDlg::set_recording(bool on) {
    recording_ = on && driving_;
    update_menus();
}

bool VortleDlg::on_arrow_key(arrow_key key) {
    // Only while the grid has the focus: elsewhere the lists and spinners
    // keep their arrows.
    if (!driving_ || !grid_.has_focus())
        return false;
    static constexpr int directions[] = {WEST, EAST, NORTH, SOUTH}; // by arrow_key
    drive_bob(directions[key]);
    return true;
}

void VortleDlg::drive_bob(int direction) {
    // A driven move is one step; a recorded one takes its line with it.
    history_.open_step(recording_ ? io::tr("Record Move") : io::tr("Move Bob"));
    DRIVEN_MOVE driven;
    history_.record("", [&] { driven = driver_.drive(direction); });
    if (driven.move.verdict == move_verdict::accepted) {
        if (recording_)
            record_line(driven);
        grid_.show_bob(); // in a grid that scrolls, the view follows him
    }
    history_.close_step();
    // A move made while a button is held parts the drag.
    grid_.part_drag();
    grid_.draw_grid();
    update_menus();
}

void VortleDlg::record_line(const DRIVEN_MOVE& driven) {
    // A refused move never gets here; a line the set holds already is not
    // added again. At the limit recording stops, and says so once.
    int line = -1;
    TrainingDlg::recorded r =
        training_dlg_.record_move(driven.sensors, driven.direction, history_.open_lines(), line);
    follow_training_set();
    if (r != TrainingDlg::recorded::full)
        set_text(IDC_STATUS_BOX,
                 text(IDC_STATUS_BOX) + "\r\n" +
                     recorded_text(r == TrainingDlg::recorded::added, line, driven));
    if (r == TrainingDlg::recorded::full || training_dlg_.training_set().full()) {
        set_recording(false);
        TrainingDlg::say_full(io::tr("Record Moves has been turned off."));
    }
}

void VortleDlg::follow_training_set() {
    training_set_ = &training_dlg_.training_set();
    training_count_ = training_set_->count();
}

// ---- View menu -----------------------------------------------------------------

void VortleDlg::toggle_larger_text() {
    larger_text_ = !larger_text_;
    set_text_scale(larger_text_ ? larger_text_scale : 1.0);
    remember(larger_text_setting, larger_text_);
}

void VortleDlg::on_rescale() {
    // Every control has grown or shrunk with the font; the grid keeps its
    // cells and the window is sized around it again.
    grid_.rescale();
}

// ---- Edit menu -----------------------------------------------------------------

void VortleDlg::undo() {
    undo_redo(true);
}

void VortleDlg::redo() {
    undo_redo(false);
}

void VortleDlg::undo_redo(bool undo) {
    history_.close_step(); // a drag in progress is a step of its own
    const std::string name = undo ? history_.steps().undo_name() : history_.steps().redo_name();
    if (driver_.running() || !(undo ? history_.undo() : history_.redo()))
        return;
    grid_.show_world();
    follow_training_set();
    set_text(IDC_STATUS_BOX,
             io::format(undo ? io::tr("Undone: %s") : io::tr("Redone: %s"), name.c_str()));
}

void VortleDlg::update_menus() {
    const bool running = driver_.running();
    const UNDO_HISTORY& steps = history_.steps();
    enable_menu_item(IDM_UNDO, steps.can_undo() && !running);
    enable_menu_item(IDM_REDO, steps.can_redo() && !running);
    set_menu_item_text(IDM_UNDO, steps.can_undo()
                                     ? io::format(io::tr("&Undo %s"), steps.undo_name().c_str())
                                     : io::tr("&Undo"));
    set_menu_item_text(IDM_REDO, steps.can_redo()
                                     ? io::format(io::tr("&Redo %s"), steps.redo_name().c_str())
                                     : io::tr("&Redo"));
    enable_menu_item(IDM_DRIVE_BOB, !running);
    enable_menu_item(IDM_RECORD_MOVES, driving_ && !running);
    set_menu_item_checked(IDM_DRIVE_BOB, driving_);
    set_menu_item_checked(IDM_RECORD_MOVES, recording_);
    set_menu_item_checked(IDM_LARGER_TEXT, larger_text_);
    for (std::size_t i = 0; i < examples().size(); ++i)
        enable_menu_item(IDM_OPEN_EXAMPLE + static_cast<int>(i), !running);
}

// ---- Network menu ----------------------------------------------------------------

void VortleDlg::open_network() {
    std::optional<std::string> path = ask_for_file(*this, file_kind::network, file_action::open);
    if (!path)
        return;
    records::INPUT in; // a network file, read from the one descriptor the open gives
    std::string error;
    if (!io::open_for_reading(*path, in, error)) {
        platform::message_box(io::tr(unable_to_open_text), io::tr("ERROR!"), ICON_STOP, error);
        return;
    }
    // The file is read into a network of its own: a refused or incompatible
    // file leaves the loaded one, and the status box keeps its text.
    std::unique_ptr<GENERIC_BACKPROP_NETWORK> opened = read_network_file(in, error);
    if (!opened) {
        platform::message_box(io::tr("This is not a valid network file!"), io::tr("ERROR!"),
                              ICON_STOP, error);
        return;
    }
    int inputs = opened->layer_size(0);
    int outputs = opened->layer_size(opened->layer_count() - 1);
    if (!can_drive_bob(*opened)) {
        platform::message_box(
            io::format(io::tr("This network file is incompatible with ORVE!\n\n"
                              "ORVE requires 8 input nodes and 4 output nodes.\n"
                              "This file has %d input nodes and %d output nodes!"),
                       inputs, outputs),
            io::tr("ERROR!"), ICON_NONE);
        return;
    }
    set_text(IDC_STATUS_BOX, loaded_text(*opened));
    hand_over_network(std::move(opened), network_origin::file);
}

void VortleDlg::save_network() {
    if (!network_loaded_) {
        platform::message_box(io::tr("No network currently loaded!"), io::tr("ERROR!"),
                              ICON_EXCLAMATION);
        return;
    }
    std::optional<std::string> path = ask_for_file(*this, file_kind::network, file_action::save);
    if (!path)
        return;
    std::string error;
    if (!save_network_file(*network_, *path, error)) {
        platform::message_box(io::tr(unable_to_save_text), io::tr("ERROR!"), ICON_STOP, error);
        return;
    }
    set_text(IDC_STATUS_BOX, io::tr("Neural Network Saved"));
}

void VortleDlg::hand_over_network(std::unique_ptr<GENERIC_BACKPROP_NETWORK> trained,
                                  network_origin origin) {
    if (!trained)
        return;
    // Its text as it came: the steps of a walk change what its nodes hold.
    session_.network_taken(origin, network_file_text(*trained));
    network_ = std::move(trained);
    network_loaded_ = true;
    network_view_.show_network(network_.get());
}

// ---- Training Set menu -----------------------------------------------------------

void VortleDlg::open_training_set_editor() {
    training_dlg_.do_modal();
    // The trainer works on the editor's set as the editor left it.
    training_set_ = &training_dlg_.training_set();
    training_count_ = training_set_->count();
}

void VortleDlg::open_network_view() {
    // One view, which knows the loaded network and the steps already: asked
    // again, the open one comes to the front as it is.
    network_view_.show_modeless();
}

void VortleDlg::open_network_trainer() {
    trainer_dlg_.set_training_set(training_set_, training_count_);
    trainer_dlg_.do_modal();
    // Only a run replaces the loaded network; opening and closing the trainer
    // without one leaves it as it was.
    if (std::optional<EXPERIMENT_RUN> run = trainer_dlg_.take_last_run())
        session_.run_ended(std::move(*run), training_set_
                                                ? lines_of(*training_set_, training_count_)
                                                : std::vector<EXPERIMENT_LINE>{});
    take_trained_network(trainer_dlg_.take_trained_network(), network_origin::trained);
}

void VortleDlg::open_explorer() {
    explore_dlg_.set_world(&world_);
    explore_dlg_.do_modal();
    // The same hand-over: only a run replaces the loaded network.
    take_trained_network(explore_dlg_.take_explored_network(), network_origin::explored);
}

void VortleDlg::take_trained_network(std::unique_ptr<GENERIC_BACKPROP_NETWORK> trained,
                                     network_origin origin) {
    if (!trained)
        return;
    // A status that says no network is loaded would now be wrong; any other
    // status (a step of Bob's, a save) stays.
    if (text(IDC_STATUS_BOX) == io::tr(no_network_text))
        set_text(IDC_STATUS_BOX, loaded_text(*trained));
    hand_over_network(std::move(trained), origin);
}

// ---- DRIVER_HOST ---------------------------------------------------------------

std::uint32_t VortleDlg::tick_count() {
    return platform::tick_count();
}

void VortleDlg::pump_one_message(std::uint32_t max_wait_ms) {
    if (max_wait_ms == 0)
        pump_messages();
    else
        pump_messages(platform::tick_count() + max_wait_ms);
}

void VortleDlg::set_outputs_text(const std::string& text) {
    set_text(IDC_OUTPUTS_BOX, text);
}
void VortleDlg::set_status_text(const std::string& text) {
    set_text(IDC_STATUS_BOX, text);
}
void VortleDlg::set_sensor_text(const std::string& text) {
    set_text(IDC_SENSOR_BOX, text);
}
void VortleDlg::set_start_button_text(const std::string& text) {
    set_text(IDC_START_STOP, text);
}
void VortleDlg::set_speed_button_text(const std::string& text) {
    set_text(IDC_SPEED, text);
}
void VortleDlg::enable_command(int command_id, bool enabled) {
    enable_menu_item(command_id, enabled);
}

void VortleDlg::message_box(const MESSAGE_BOX& box) {
    platform::message_box(box.text, box.caption, platform_icon(box.icon), box.detail);
}

void VortleDlg::run_changed(bool running) {
    // A run owns Bob: Start Network turns driving off.
    if (running) {
        set_driving(false);
        last_step_moved_ = true;
        session_.walk_begun(world_);
    } else {
        session_.walk_ended(world_, !last_step_moved_);
    }
    update_menus();
}

void VortleDlg::step_taken(const STEP_RECORD& step, const GENERIC_BACKPROP_NETWORK& network) {
    session_.walk_step();
    last_step_moved_ = step.moved;
    network_view_.show_step(step, network);
}

GENERIC_BACKPROP_NETWORK* VortleDlg::network() {
    return network_loaded_ ? network_.get() : nullptr;
}
