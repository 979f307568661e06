/*
 * Shows one network at a time as a picture with its numbers: the live one, a step kept in the
 * history, a file, or the state of a lesson. The main window feeds it through show_network,
 * show_step and show_training, and showing_ says which source is in view. show() copies that
 * source into shown_ and draws the picture from it; show_texts() then writes the labels and
 * enables the buttons, and runs alone when news arrives that does not change the picture. A lesson
 * lies over the other views, and before_lesson_ holds the one to return to.
 */
#include "ui/NetworkViewDlg.h"

#include <filesystem>

#include "core/records.h"
#include "environment/grid_world.h"
#include "io/numbers.h"
#include "io/read_file.h"
#include "io/save_file.h"
#include "io/translate.h"
#include "learning/network_file.h"
#include "platform/prompter.h"
#include "ui/file_dialogs.h"
#include "ui/message_texts.h"
#include "ui/resource.h"

using namespace platform;

namespace {

// The choice of what colours the links (IDC_VIEW_LINKS), by its index.
const char* const links_by_weight = io::tr_noop("Links by weight");
// Second in the drop-down, so its index is 1; on_init_dialog and on_selection_change depend on
// that order.
const char* const links_by_change = io::tr_noop("Links by change");
// In the legend and the state text while links show their change.
const char* const change_quantity = io::tr_noop("change");
const char* const change_note = io::tr_noop("Links: their change since the report before.");

} // namespace

const DIALOG_TEMPLATE network_view_template{
    IDD_NETWORK_VIEW,
    io::tr_noop("Network View"),
    400,
    262,
    {{IDC_VIEW_PICTURE, NETWORK_PICTURE, "", 7, 7, 290, 226},
     {IDC_VIEW_HOVER, LABEL, "", 7, 237, 290, 18},
     {IDC_VIEW_STATE, EDIT, "", 303, 7, 90, 54, READ_ONLY | MULTILINE},
     {IDC_VIEW_DETAIL, EDIT, "", 303, 65, 90, 46, READ_ONLY | MULTILINE},
     {IDC_VIEW_LINKS, DROP_DOWN, "", 303, 114, 90, 40, NONE, {links_by_weight, links_by_change}},
     {IDC_VIEW_BACK, BUTTON, io::tr_noop("< &Back"), 303, 131, 43, 14},
     {IDC_VIEW_FORWARD, BUTTON, io::tr_noop("&Forward >"), 350, 131, 43, 14},
     {IDC_VIEW_LIVE, BUTTON, io::tr_noop("&Live"), 303, 149, 90, 14},
     {IDC_VIEW_OPEN, BUTTON, io::tr_noop("&Open..."), 303, 170, 90, 14},
     {IDC_VIEW_EXPORT_PNG, BUTTON, io::tr_noop("Export &PNG..."), 303, 188, 90, 14},
     {IDC_VIEW_EXPORT_SVG, BUTTON, io::tr_noop("Export &SVG..."), 303, 206, 90, 14},
     {IDC_VIEW_CLOSE, BUTTON, io::tr_noop("Close"), 303, 241, 90, 14},
     {IDC_VIEW_LESSON, BUTTON, io::tr_noop("Step &Through a Line"), 303, 224, 90, 14},
     // The lesson's panel, under the picture: shown only in a lesson, when
     // the window grows to lesson_height.
     {IDC_LESSON_LINE_LABEL, LABEL, io::tr_noop("L&ine:"), 7, 265, 24, 8},
     {IDC_LESSON_LINE, EDIT, "000", 32, 263, 22, 12, DIGITS_ONLY},
     {IDC_LESSON_NETWORK_LABEL, LABEL, io::tr_noop("Netwo&rk:"), 58, 265, 34, 8},
     {IDC_LESSON_NETWORK, DROP_DOWN, "", 94, 263, 150, 50},
     {IDC_LESSON_STEP, LABEL_RIGHT, "", 250, 265, 143, 8},
     {IDC_LESSON_TEXT, EDIT, "", 7, 279, 386, 104, READ_ONLY | MULTILINE | VSCROLL | LARGE_TEXT},
     {IDC_LESSON_BACK, BUTTON, io::tr_noop("< &Back"), 7, 387, 48, 14},
     {IDC_LESSON_NEXT, BUTTON, io::tr_noop("&Next >"), 59, 387, 48, 14},
     {IDC_LESSON_START, BUTTON, io::tr_noop("St&art"), 111, 387, 48, 14},
     {IDC_LESSON_FINISH, BUTTON, io::tr_noop("&Finish Line"), 163, 387, 56, 14},
     {IDC_LESSON_NEXT_LINE, BUTTON, io::tr_noop("Next &Line"), 223, 387, 56, 14},
     {IDC_LESSON_DIGITS, BUTTON, io::tr_noop("All &Digits"), 283, 387, 56, 14},
     {IDC_LESSON_KEEP, BUTTON, io::tr_noop("&Keep These Weights"), 7, 405, 100, 14},
     {IDC_LESSON_EXPORT, BUTTON, io::tr_noop("Export &Worksheet..."), 111, 405, 100, 14}},
    io::verbatim("MS Sans Serif"),
    8,
    true};

namespace {

// The window's height in dialog units with the lesson's panel shown.
constexpr int lesson_height = 426;

const char* const nothing_pinned = io::tr_noop("Click a node or a link to pin its numbers here.");
const char* const lesson_needs_text =
    io::tr_noop("A lesson studies a backpropagation network of 8 inputs and 4 outputs: the file "
                "opened is shown when the lesson ends.");

// An 8-input, 4-output backpropagation network carries the sensors' and the
// moves' names.
bool named(const NETWORK_SNAPSHOT& s) {
    // The shape alone decides: with any other number of inputs or outputs, sensor_names and
    // direction_names would not line up with the nodes.
    return s.kind == snapshot_kind::backprop && s.inputs() == GRID_WORLD::SENSOR_COUNT &&
           s.outputs() == 4;
}

int last_layer(const NETWORK_SNAPSHOT& s) {
    // Gives -1 for a snapshot without layers, so a caller that goes on to layer_start has to rule
    // that out first, as picture_of does.
    return static_cast<int>(s.layers.size()) - 1;
}

// "input N", "hidden, layer 1", "output East", "bias".
std::string role(const NETWORK_SNAPSHOT& s, int node) {
    // Answered before the layer is looked up, because a bias has no place among the inputs, hidden
    // nodes or outputs that the rest of the function names.
    if (s.nodes[node].bias)
        return io::tr("bias");
    const int layer = s.layer_of(node);
    // The place within the layer, counted from 0: if the output layer starts at node 12, node 14
    // is at 2 and takes the third direction name.
    const int at = node - s.layer_start(layer);
    if (layer == 0)
        return named(s) ? io::format(io::tr("input %s"), io::tr(sensor_names[at]))
                        : io::format(io::tr("input %d"), at);
    if (layer == last_layer(s))
        return named(s) ? io::format(io::tr("output %s"), io::tr(direction_names[at]))
                        : io::format(io::tr("output %d"), at);
    return io::format(io::tr("hidden, layer %d"), layer);
}

// The id of the node at an end of a link, -1 for none.
int node_id(const NETWORK_SNAPSHOT& s, int node) {
    // Links hold positions in s.nodes, while the texts show ids; the two need not be equal, and a
    // link end outside the list has no id to show.
    return node >= 0 && node < static_cast<int>(s.nodes.size()) ? s.nodes[node].id : -1;
}

std::string end_role(const NETWORK_SNAPSHOT& s, int node) {
    return node >= 0 && node < static_cast<int>(s.nodes.size()) ? role(s, node) : io::tr("none");
}

// One line under the picture: what the mouse points at.
std::string item_line(const NETWORK_SNAPSHOT& s, NETWORK_ITEM item) {
    if (item.kind == NODE_ITEM && item.index < static_cast<int>(s.nodes.size())) {
        const SNAPSHOT_NODE& n = s.nodes[item.index];
        std::string line = io::format(io::tr("Node %d (%s): value %.5f"), n.id,
                                      role(s, item.index).c_str(), n.value);
        // The error term is given only for nodes that learn.
        return n.learns ? line + io::format(io::tr(", error term %.6g"), n.error) : line;
    }
    if (item.kind == LINK_ITEM && item.index < static_cast<int>(s.links.size())) {
        const SNAPSHOT_LINK& l = s.links[item.index];
        return io::format(io::tr("Link %d: node %d to node %d, weight %.5f"), l.id,
                          node_id(s, l.source), node_id(s, l.dest), l.weight);
    }
    return "";
}

// The pinned panel: the same numbers, and a little more, a line each.
std::string item_panel(const NETWORK_SNAPSHOT& s, NETWORK_ITEM item) {
    if (item.kind == NODE_ITEM && item.index < static_cast<int>(s.nodes.size())) {
        const SNAPSHOT_NODE& n = s.nodes[item.index];
        int in = 0, out = 0;
        // A node keeps no list of its links, so both counts come from one walk over all of them.
        for (const SNAPSHOT_LINK& l : s.links) {
            in += l.dest == item.index ? 1 : 0;
            out += l.source == item.index ? 1 : 0;
        }
        std::string text = io::format(io::tr("Node %d\r\n%s\r\nvalue %.5f\r\n"), n.id,
                                      role(s, item.index).c_str(), n.value);
        if (n.learns)
            text += io::format(io::tr("error term %.6g\r\n"), n.error);
        return text + io::format(io::tr("%s links in, %s out"), io::grouped(in).c_str(),
                                 io::grouped(out).c_str());
    }
    if (item.kind == LINK_ITEM && item.index < static_cast<int>(s.links.size())) {
        const SNAPSHOT_LINK& l = s.links[item.index];
        return io::format(io::tr("Link %d\r\nfrom node %d (%s)\r\nto node %d (%s)\r\nweight %.5f"),
                          l.id, node_id(s, l.source), end_role(s, l.source).c_str(),
                          node_id(s, l.dest), end_role(s, l.dest).c_str(), l.weight);
    }
    // Reached when nothing is selected, and also when the selected number lies past the end of the
    // present snapshot.
    return io::tr(nothing_pinned);
}

// "8-4-4 network", "ADALINE network, 2 inputs".
std::string shape_text(const NETWORK_SNAPSHOT& s) {
    if (s.layers.empty())
        return io::tr("an empty network");
    if (s.kind == snapshot_kind::adaline)
        return io::format(io::tr("ADALINE network, %d inputs"), s.inputs());
    std::string text;
    // Joins the layer sizes with dashes, so 8, 4 and 4 give 8-4-4; the test for empty text keeps a
    // dash from leading.
    for (int size : s.layers) {
        if (!text.empty())
            text += '-';
        text += std::to_string(size);
    }
    return io::format(io::tr("%s network"), text.c_str());
}

// "Bob at 3,4\r\nmoved East"
std::string bob_text(const STEP_RECORD& step) {
    // step.best is the direction in both sentences: the one moved in, or the one tried in vain.
    return io::format(step.moved ? io::tr("Bob at %d,%d\r\nmoved %s")
                                 : io::tr("Bob at %d,%d\r\ntried a bad move %s"),
                      step.x, step.y, io::tr(direction_names[step.best]));
}

// A network a lesson can study: a backpropagation network that could drive
// Bob.
bool can_be_studied(const GENERIC_BACKPROP_NETWORK& network) {
    return can_drive_bob(network);
}

} // namespace

// Turns a snapshot into what the picture control draws. marked_output counts within the output
// layer, and a negative value marks nothing; with outputs starting at node 12, a marked_output of
// 2 marks node 14.
NETWORK_PICTURE_DATA picture_of(const NETWORK_SNAPSHOT& s, int marked_output) {
    NETWORK_PICTURE_DATA data;
    data.layers = s.layers;
    data.link_quantity = io::tr("weight");
    // A sigmoid's values lie between 0 and 1, an ADALINE's are -1 and +1.
    data.low = s.kind == snapshot_kind::adaline ? -1.0 : 0.0;
    data.high = 1.0;
    data.empty_text = io::tr("No network to show. Open or train one in the main window, or open "
                             "a file here to look at it.");
    const bool names = named(s);
    const int outputs_start = s.layers.empty() ? 0 : s.layer_start(last_layer(s));
    data.nodes.reserve(s.nodes.size());
    for (int i = 0; i < static_cast<int>(s.nodes.size()); ++i) {
        NETWORK_PICTURE_NODE node;
        node.value = s.nodes[i].value;
        node.apart = s.nodes[i].bias;
        node.marked = marked_output >= 0 && i == outputs_start + marked_output;
        // The bias test has to come first: a bias placed after the outputs would otherwise pass
        // the last test and index past the end of direction_names. Hidden nodes match none of the
        // tests and get no label.
        if (node.apart)
            node.label = io::tr("bias");
        else if (names && i < GRID_WORLD::SENSOR_COUNT)
            node.label = io::tr(sensor_names[i]);
        else if (names && i >= outputs_start)
            node.label = io::tr(direction_names[i - outputs_start]);
        data.nodes.push_back(std::move(node));
    }
    data.links.reserve(s.links.size());
    // Link ends stay positions in the node list, which works because the loop above adds one
    // picture node for each snapshot node, in the same order.
    for (const SNAPSHOT_LINK& l : s.links)
        data.links.push_back({l.source, l.dest, l.weight});
    return data;
}

// The lesson writes its texts through set_text_once, so its controls share the cache in texts_
// with those of the view.
NetworkViewDlg::NetworkViewDlg(DIALOG* parent)
    : DIALOG(network_view_template, parent),
      lesson_(*this, [this](int id, const std::string& text) { set_text_once(id, text); }) {}

NetworkViewDlg::~NetworkViewDlg() {
    // Takes the window down while the lesson, the history and the other members it uses still
    // exist.
    destroy_window();
}

// ---- what feeds it --------------------------------------------------------------

void NetworkViewDlg::show_network(const GENERIC_BACKPROP_NETWORK* network) {
    // Without a network the live snapshot becomes empty and the source none, which state_text
    // turns into a sentence of its own.
    live_ = network ? take_snapshot(*network) : NETWORK_SNAPSHOT{};
    source_ = network ? source::loaded : source::none;
    live_is_step_ = false;
    lesson_.set_bob_network(network);
    // A lesson goes on with its copy.
    if (showing_ == showing::lesson) {
        // The view to return to becomes the new live network, even if the lesson was started from
        // a step or a file.
        before_lesson_ = showing::live;
        show_texts();
        return;
    }
    showing_ = showing::live;
    show();
}

void NetworkViewDlg::show_step(const STEP_RECORD& step, const GENERIC_BACKPROP_NETWORK& network) {
    // Both answers must be taken before record() adds the step, since afterwards the newest entry
    // is this very step and the size no longer tells whether an old one had to make way.
    const bool new_run = history_.empty() || history_.at(history_.size() - 1).step.run != step.run;
    const bool was_full = history_.size() == STEP_HISTORY::capacity;
    history_.record(step, network);
    source_ = source::loaded;
    // live_ is not refreshed here. While this flag is set, Live shows the newest snapshot in the
    // history instead.
    live_is_step_ = true;
    // What the view shows, or what it goes back to after a lesson.
    showing& looked_at = showing_ == showing::lesson ? before_lesson_ : showing_;
    // looked_at refers to the variable itself, so a change below takes effect in showing_ or in
    // before_lesson_. With a full history, position 5 becomes 4, because the oldest step has
    // dropped out and the others have moved down by one.
    if (looked_at == showing::step) {
        if (new_run)
            looked_at = showing::live; // the step looked at is gone
        else if (was_full && position_ > 0)
            --position_; // the same step, one place further on in the ring
    }
    // A new run may just have turned showing_ to live through the reference above, and then the
    // picture is redrawn as well.
    if (showing_ == showing::live)
        show();
    else if (is_open())
        show_texts();
}

void NetworkViewDlg::show_training(const GENERIC_BACKPROP_NETWORK& network) {
    // A closed view takes no snapshot, which spares the training run the copying; the flag records
    // that live_ no longer holds the report just before the next one.
    if (!is_open()) {
        missed_report_ = true;
        return;
    }
    // The run's network at its report before, for the links' change: none
    // at a run's first report (a new network, with links of new ids), nor
    // when the view was closed at the report before (what it holds is older).
    const bool same_run = source_ == source::training && !live_.links.empty() &&
                          static_cast<int>(live_.links.size()) == network.get_link_count() &&
                          live_.links[0].id == network.get_link(0)->get_id();
    // Must happen before live_ is overwritten below, as live_ is still the report before at this
    // point. An empty snapshot stands for no comparison, and colour_by_change then shows no change
    // at all.
    training_before_ = same_run && !missed_report_ ? live_ : NETWORK_SNAPSHOT{};
    missed_report_ = false;
    // The snapshot is refreshed in place where refresh_snapshot can do it; when it reports false,
    // a new one is taken.
    if (!refresh_snapshot(live_, network))
        live_ = take_snapshot(network);
    source_ = source::training;
    live_is_step_ = false;
    // A step or a file the user went to stays in view; Live comes back to
    // the run.
    if (showing_ == showing::live)
        show();
    else
        show_texts();
}

// ---- showing --------------------------------------------------------------------

int NetworkViewDlg::marked_output() const {
    // Only a step has a chosen direction to mark: the one looked at in the history, or the newest
    // one while Live shows it. A lesson, a file, a trainer's network and a loaded network without
    // steps give -1.
    if (showing_ == showing::step)
        return history_.at(position_).step.best;
    if (showing_ == showing::live && live_is_step_ && !history_.empty())
        return history_.at(history_.size() - 1).step.best;
    return -1;
}

void NetworkViewDlg::show() {
    // Changes made while the window is closed are kept in the members only; on_init_dialog calls
    // show() at the next opening, which brings them into view.
    if (!is_open())
        return;
    // Copied before shown_ is replaced, to tell below whether the network has changed shape. Steps
    // of one shape keep the pinned node or link, so its numbers can be followed from step to step.
    const std::vector<int> layers_before = shown_.layers;
    if (showing_ == showing::lesson)
        shown_ = lesson_.state();
    else if (showing_ == showing::step)
        shown_ = history_.snapshot_at(position_);
    else if (showing_ == showing::file)
        shown_ = file_;
    else if (live_is_step_ && !history_.empty())
        shown_ = history_.snapshot_at(history_.size() - 1);
    else
        shown_ = live_;
    if (shown_.layers != layers_before)
        select_item(IDC_VIEW_PICTURE, {}); // a node number of another network
    NETWORK_PICTURE_DATA picture = picture_of(shown_, marked_output());
    if (showing_ == showing::lesson)
        lesson_.highlight(picture);
    // Only the picture's copy of the weights is replaced. shown_ keeps the real ones, so the hover
    // line and the pinned panel go on giving weights. This never meets the lesson's highlighting,
    // since shows_change() requires the live view.
    if (shows_change())
        colour_by_change(picture);
    set_network_picture(IDC_VIEW_PICTURE, std::move(picture));
    show_texts();
}

bool NetworkViewDlg::shows_change() const {
    // Changes exist only between two reports of a trainer; in other views the choice is remembered
    // but the links show their weights.
    return links_by_change_ && showing_ == showing::live && source_ == source::training;
}

void NetworkViewDlg::colour_by_change(NETWORK_PICTURE_DATA& picture) const {
    // With nothing to compare, the sizes differ and each link gets 0. Otherwise the two lists
    // match link by link: a weight of 0.25 at the report before and 0.30 now gives 0.05.
    const bool before = training_before_.links.size() == shown_.links.size();
    for (std::size_t l = 0; l < picture.links.size(); ++l)
        picture.links[l].weight =
            before ? shown_.links[l].weight - training_before_.links[l].weight : 0.0;
    picture.link_quantity = io::tr(change_quantity);
}

void NetworkViewDlg::set_text_once(int id, const std::string& text) {
    // Skips the control when it already has this text, as show_texts runs at each step and report.
    // The cache is right only if these controls are written through here: a direct set_text would
    // leave an old entry, and a later text equal to that entry would be skipped.
    auto it = texts_.find(id);
    if (it != texts_.end() && it->second == text)
        return;
    texts_[id] = text;
    set_text(id, text);
}

std::string NetworkViewDlg::state_text() const {
    if (showing_ == showing::lesson)
        return lesson_.state_text();
    if (showing_ == showing::file)
        return io::format(io::tr("File %s\r\n%s, only to look at: it does not drive Bob."),
                          file_name_.c_str(), shape_text(file_).c_str());
    if (showing_ == showing::step) {
        const HISTORY_STEP& h = history_.at(position_);
        // position_ counts from 0 at the oldest step kept, the text from 1: position 0 of 50 reads
        // as 1 of the 50 kept. h.number is the step's own number and is not tied to its place in
        // the history.
        return io::format(io::tr("Step %s of run %s\r\n(%s of the %s kept)\r\n"),
                          io::grouped(h.number).c_str(), io::grouped(h.step.run).c_str(),
                          io::grouped(static_cast<unsigned long long>(position_ + 1)).c_str(),
                          io::grouped(static_cast<unsigned long long>(history_.size())).c_str()) +
               bob_text(h.step);
    }
    // Reached only in the live view. The trainer and the missing network are answered at once; a
    // loaded network goes on to the test below, which separates a step just made from a network
    // that has not moved Bob yet.
    switch (source_) {
    case source::none:
        return io::tr("No network is loaded.");
    case source::training:
        return io::format(io::tr("Live: the trainer's %s at its last progress report."),
                          shape_text(live_).c_str()) +
               (shows_change() ? std::string("\r\n") + io::tr(change_note) : std::string());
    case source::loaded:
        break;
    }
    if (live_is_step_ && !history_.empty()) {
        const HISTORY_STEP& h = history_.at(history_.size() - 1);
        return io::format(io::tr("Live: step %s of run %s\r\n"), io::grouped(h.number).c_str(),
                          io::grouped(h.step.run).c_str()) +
               bob_text(h.step);
    }
    return io::format(io::tr("Live: the %s that drives Bob."), shape_text(live_).c_str());
}

void NetworkViewDlg::show_texts() {
    set_text_once(IDC_VIEW_STATE, state_text());
    // Both item texts read shown_, not live_, since the picture's node and link numbers belong to
    // the snapshot it was drawn from.
    set_text_once(IDC_VIEW_DETAIL, item_panel(shown_, selected_item(IDC_VIEW_PICTURE)));
    set_text_once(IDC_VIEW_HOVER, item_line(shown_, hovered_item(IDC_VIEW_PICTURE)));
    const bool live = showing_ == showing::live;
    const std::size_t kept = history_.size();
    // Follows the same rule as back(). Live on the newest step needs a second one to go back to,
    // so with one step kept the button is off; from a file, that one step is enough.
    enable(IDC_VIEW_BACK,
           showing_ == showing::step ? position_ > 0 : kept > (live && live_is_step_ ? 1u : 0u));
    // Even the newest step has somewhere to go, as forward() then returns to Live.
    enable(IDC_VIEW_FORWARD, showing_ == showing::step);
    enable(IDC_VIEW_LIVE, !live);
    const bool any = !shown_.nodes.empty();
    enable(IDC_VIEW_EXPORT_PNG, any);
    enable(IDC_VIEW_EXPORT_SVG, any);
    // In a lesson the same button ends it, so it stays on whatever can be studied by then.
    enable(IDC_VIEW_LESSON, showing_ == showing::lesson || lesson_.can_study());
}

// ---- the window's own events ---------------------------------------------------

void NetworkViewDlg::on_init_dialog() {
    // Beside the main window, where the screen has room, and never over its
    // grid where it has none.
    if (parent())
        place_beside(*parent(), IDC_GRID_PICTURE);
    // The new window's controls hold the template's texts again. With the old cache, a text equal
    // to the last one written would be skipped and the control would stay as the template made it.
    texts_.clear();
    shown_ = {};
    set_selection(IDC_VIEW_LINKS, links_by_change_ ? 1 : 0);
    lesson_.open();
    fit_window();
    show();
}

void NetworkViewDlg::fit_window() {
    const DIALOG_TEMPLATE& t = dialog_template();
    // The height depends on showing_, so this has to run after showing_ changes: 426 units with
    // the lesson's panel, the template's 262 without.
    const RECT size = dialog_units_to_pixels(
        {0, 0, t.width, showing_ == showing::lesson ? lesson_height : t.height});
    set_window_size(size.width, size.height);
    keep_on_screen();
    // Grown for a lesson, never over the grid.
    if (parent())
        keep_clear_of(*parent(), IDC_GRID_PICTURE);
}

void NetworkViewDlg::on_rescale() {
    // Laid out afresh, the window has the template's height: without the
    // lesson's panel. The main window has been laid out first and has grown
    // or shrunk: the view stands beside it again.
    fit_window();
    if (parent())
        place_beside(*parent(), IDC_GRID_PICTURE);
}

void NetworkViewDlg::on_command(int id) {
    // The lesson is offered each command first and says whether it was its own; only the others
    // reach the switch below.
    if (lesson_.on_command(id)) {
        show();
        // Written after show(), because show() ends by filling the same line with the item under
        // the mouse and would wipe the notice out.
        if (const std::string notice = lesson_.take_notice(); !notice.empty())
            set_text_once(IDC_VIEW_HOVER, notice);
        return;
    }
    switch (id) {
    case IDC_VIEW_BACK:
        back();
        break;
    case IDC_VIEW_FORWARD:
        forward();
        break;
    case IDC_VIEW_LIVE:
        go_live();
        break;
    case IDC_VIEW_LESSON:
        start_or_end_lesson();
        break;
    case IDC_VIEW_OPEN:
        open_file();
        break;
    case IDC_VIEW_EXPORT_PNG:
        export_picture(PNG_FILE);
        break;
    case IDC_VIEW_EXPORT_SVG:
        export_picture(SVG_FILE);
        break;
    case IDC_VIEW_CLOSE:
        end_dialog(ID_OK);
        break;
    default:
        break;
    }
}

void NetworkViewDlg::on_selection_change(int id) {
    if (lesson_.on_selection_change(id)) {
        show();
        return;
    }
    if (id == IDC_VIEW_LINKS) {
        links_by_change_ = selection(IDC_VIEW_LINKS) == 1;
        show();
        return;
    }
    // A click in the picture changes only what is pinned, so the panel is rewritten and the
    // picture is not built again.
    if (id == IDC_VIEW_PICTURE)
        set_text_once(IDC_VIEW_DETAIL, item_panel(shown_, selected_item(IDC_VIEW_PICTURE)));
}

void NetworkViewDlg::on_hover(int id) {
    if (id == IDC_VIEW_PICTURE)
        set_text_once(IDC_VIEW_HOVER, item_line(shown_, hovered_item(IDC_VIEW_PICTURE)));
}

bool NetworkViewDlg::on_arrow_key(arrow_key key) {
    if (showing_ == showing::lesson) {
        // A key the lesson declines is reported as unused and does not fall through to Back and
        // Forward, which would leave the lesson.
        if (!lesson_.on_arrow_key(key))
            return false;
        show();
        return true;
    }
    if (key == ARROW_LEFT)
        back();
    else if (key == ARROW_RIGHT)
        forward();
    else
        return false;
    return true;
}

bool NetworkViewDlg::on_plain_key(plain_key key) {
    // Outside a lesson no plain key is taken.
    if (showing_ != showing::lesson || !lesson_.on_plain_key(key))
        return false; // Space presses the button with the focus
    show();
    return true;
}

void NetworkViewDlg::on_ok() {
    // Enter closes nothing; in the line box of a lesson it goes to that line.
    if (showing_ == showing::lesson && lesson_.on_enter())
        show();
}

// ---- the lesson --------------------------------------------------------------------

void NetworkViewDlg::start_or_end_lesson() {
    if (showing_ == showing::lesson) {
        lesson_.end();
        // This need not be the view the lesson began from: show_network, show_step and open_file
        // change before_lesson_ while it runs.
        showing_ = before_lesson_;
    } else {
        if (!lesson_.can_study())
            return;
        // Saved before showing_ is overwritten on the next line. begin() is told whether a file
        // was in view, and so reads the saved value.
        before_lesson_ = showing_;
        showing_ = showing::lesson;
        lesson_.begin(before_lesson_ == showing::file);
    }
    fit_window();
    show();
}

// ---- stepping through the history -----------------------------------------------------

void NetworkViewDlg::back() {
    const std::size_t kept = history_.size();
    if (showing_ == showing::step) {
        if (position_ == 0)
            return;
        --position_;
    } else {
        // Live on the newest step, Back goes to the one before it.
        const std::size_t skip = showing_ == showing::live && live_is_step_ ? 1 : 0;
        // Nothing older is kept, so the view stays as it is.
        if (kept <= skip)
            return;
        // With 5 steps kept, Back from Live on the newest step goes to position 3; from a file, or
        // from a trainer's network, it goes to position 4, the newest.
        position_ = kept - 1 - skip;
        showing_ = showing::step;
    }
    show();
}

void NetworkViewDlg::forward() {
    if (showing_ != showing::step)
        return;
    // Cannot wrap below zero: the view is on a kept step here, so the history has at least one.
    const std::size_t newest = history_.size() - 1;
    // With 5 steps kept and Live on the newest, position 2 goes to 3, and from 3 the view turns to
    // Live, because position 4 would show the same step twice. When Live shows a network instead,
    // 3 goes to 4 first and to Live after that.
    if (position_ < newest && !(position_ + 1 == newest && live_is_step_)) {
        ++position_;
        show();
        return;
    }
    go_live(); // the newest step is what Live shows
}

void NetworkViewDlg::go_live() {
    showing_ = showing::live;
    show();
}

// ---- files -------------------------------------------------------------------------

void NetworkViewDlg::open_file() {
    std::optional<std::string> path =
        ask_for_file(*this, file_kind::viewed_network, file_action::open);
    if (!path)
        return;
    records::INPUT in; // opened once: both kinds are read from its one descriptor
    std::string error;
    if (!io::open_for_reading(*path, in, error)) {
        message_box(io::tr(unable_to_open_text), io::tr("ERROR!"), ICON_STOP, error);
        return;
    }
    // Either kind of file; what is shown stays unless one of them reads.
    std::string as_network, as_adaline = io::tr("the file cannot be read again");
    std::unique_ptr<GENERIC_BACKPROP_NETWORK> network = read_network_file(in, as_network);
    if (network) {
        // Only a snapshot is kept for the view, so it does not depend on how long the network read
        // here lives.
        file_ = take_snapshot(*network);
    } else if (auto adaline = in.rewind() ? read_adaline_file(in, as_adaline) : nullptr) {
        file_ = take_snapshot(*adaline);
    } else {
        message_box(
            io::tr("This is neither a network file nor an ADALINE file that ORVE can read."),
            io::tr("ERROR!"), ICON_STOP,
            io::format(io::tr("As a network file: %s As an ADALINE file: %s"), as_network.c_str(),
                       as_adaline.c_str()));
        return;
    }
    file_name_ = std::filesystem::path(*path).filename().string();
    // The network itself is kept only if a lesson can study it. For an ADALINE file, or a network
    // of another shape, this becomes null and the file can still be looked at through file_.
    file_network_ = network && can_be_studied(*network) ? std::move(network) : nullptr;
    // The lesson gets a bare pointer while file_network_ keeps the ownership, so each replacement
    // of file_network_ must be followed by this call, before the lesson is used again.
    lesson_.set_file_network(file_network_.get(), file_name_);
    if (showing_ == showing::lesson) {
        // The lesson turns to the file, if it can; the file waits behind it.
        before_lesson_ = showing::file;
        if (!file_network_)
            message_box(io::tr(lesson_needs_text), io::tr("ERROR!"), ICON_EXCLAMATION);
        lesson_.study_file();
    } else {
        showing_ = showing::file;
    }
    show();
}

void NetworkViewDlg::export_picture(picture_format format) {
    const bool png = format == PNG_FILE;
    std::optional<std::string> path = ask_for_file(
        *this, png ? file_kind::picture_png : file_kind::picture_svg, file_action::save);
    if (!path)
        return;
    const std::string bytes = picture_file(IDC_VIEW_PICTURE, format);
    // Prepared for the case where drawing gives no bytes; save_file is then not called, and no
    // file is written. When saving fails, the same string goes to it as its place for an error.
    std::string error = io::format(io::tr("the picture could not be drawn as %s"),
                                   png ? io::verbatim("PNG") : io::verbatim("SVG"));
    if (bytes.empty() || !io::save_file(*path, bytes, error)) {
        message_box(io::tr(unable_to_save_text), io::tr("ERROR!"), ICON_STOP, error);
        return;
    }
    // The notice shares the hover line, so it stays only until the mouse points at something else
    // or the texts are next refreshed.
    set_text_once(IDC_VIEW_HOVER, io::format(io::tr("Picture saved to %s"), path->c_str()));
}
