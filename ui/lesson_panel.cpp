/*
 * Runs a lesson that goes through one line of the training set step by step, on Bob's network or
 * one from a file. restart makes a new LESSON from the chosen network and studies the line in
 * line_; next_line goes on with the same LESSON. Each move between steps ends in go_to, which sets
 * done_, the number of steps done, takes the matching state and refreshes the controls. The event
 * handlers return false for what is not theirs, so the caller can deal with it. The networks are
 * borrowed pointers, either of which may be null.
 */
#include "ui/lesson_panel.h"

#include <array>

#include "io/numbers.h"
#include "io/save_file.h"
#include "io/translate.h"
#include "learning/network_file.h"
#include "platform/prompter.h"
#include "ui/file_dialogs.h"
#include "ui/message_texts.h"
#include "ui/resource.h"

using namespace platform;

namespace {

// ---- the lesson's words ----------------------------------------------------------

const char* const bob_network_text = io::tr_noop("The network that drives Bob");
const char* const start_button_text = io::tr_noop("Step &Through a Line");
const char* const end_button_text = io::tr_noop("&End Lesson");
// The digits button names the setting a press switches to, not the one in use: show_texts picks
// this text while six digits are shown.
const char* const all_digits_text = io::tr_noop("All &Digits");
const char* const six_digits_text = io::tr_noop("Six &Digits");
const char* const highlight_note = io::tr_noop("this step");
const char* const no_lines_text =
    io::tr_noop("The training set has no lines yet: add some in the training set editor "
                "(Training Set menu), then choose Next Line.");
const char* const start_hint =
    io::tr_noop("Next (Right or Space) sets the first input; Finish Line runs the whole line, "
                "Home comes back here.");
const char* const copy_failed_text =
    io::tr_noop("There is not enough memory for a copy of the network.");
const char* const kept_text =
    io::tr_noop("These weights drive Bob now: the main window took them.");

std::string file_choice_text(const std::string& name) {
    return io::format(io::tr("File %s"), name.c_str());
}

// "the network that drives Bob", "the network of file ORVENet.net"
std::string network_words(bool file, const std::string& name) {
    return file ? io::format(io::tr("the network of file %s"), name.c_str())
                : std::string(io::tr("the network that drives Bob"));
}

// Pads to three digits and does not cut longer numbers: 3 gives "003".
std::string line_number(int line) {
    return io::format("%03d", line);
}

// "Line 003: inputs 1 1 0 0 0 1 1 1, targets 0 0 1 0."
std::string line_summary(const PATTERN& line, int position) {
    // Each value brings its own leading space, which is why the format below has none before its
    // %s.
    std::string inputs, targets;
    for (int i = 0; i < line.in_count(); ++i)
        inputs += " " + io::shortest(line.in_value(i));
    for (int i = 0; i < line.out_count(); ++i)
        targets += " " + io::shortest(line.out_value(i));
    return io::format(io::tr("Line %s: inputs%s, targets%s."), line_number(position).c_str(),
                      inputs.c_str(), targets.c_str());
}

// Needs a count above zero, or the last line would read as -1; line_text deals with an empty set
// first. With 12 lines the range reads 000 to 011.
std::string out_of_range_text(int line, int count) {
    return io::format(io::tr("The training set has no line %03d: its %d lines are 000 to %03d."),
                      line, count, count - 1);
}

// The controls only a lesson shows, and the view's own it hides: the
// history's buttons and the choice of what colours the links.
constexpr std::array<int, 14> lesson_controls = {
    IDC_LESSON_LINE_LABEL, IDC_LESSON_LINE,   IDC_LESSON_NETWORK_LABEL, IDC_LESSON_NETWORK,
    IDC_LESSON_STEP,       IDC_LESSON_TEXT,   IDC_LESSON_BACK,          IDC_LESSON_NEXT,
    IDC_LESSON_START,      IDC_LESSON_FINISH, IDC_LESSON_NEXT_LINE,     IDC_LESSON_DIGITS,
    IDC_LESSON_KEEP,       IDC_LESSON_EXPORT};
constexpr std::array<int, 4> view_controls = {IDC_VIEW_BACK, IDC_VIEW_FORWARD, IDC_VIEW_LIVE,
                                              IDC_VIEW_LINKS};

} // namespace

LESSON_PANEL::LESSON_PANEL(DIALOG& view, std::function<void(int, const std::string&)> set_text)
    : view_(view), set_text_(std::move(set_text)) {}

// ---- what it studies ---------------------------------------------------------------

void LESSON_PANEL::set_bob_network(const GENERIC_BACKPROP_NETWORK* network) {
    // The pointer is kept, not a copy, so the network must live until another call replaces it. A
    // running lesson is not restarted; only the list of choices is refreshed.
    bob_ = network;
    if (active_)
        fill_network_choice();
}

void LESSON_PANEL::set_file_network(const GENERIC_BACKPROP_NETWORK* network,
                                    const std::string& name) {
    file_ = network;
    file_name_ = name;
    if (active_)
        fill_network_choice();
}

// ---- the mode --------------------------------------------------------------------------

void LESSON_PANEL::open() {
    // A lesson that is still active when the view opens gets its list and texts filled again, at
    // the step where it stood.
    show_mode();
    if (active_) {
        fill_network_choice();
        show_texts();
    }
}

void LESSON_PANEL::begin(bool file) {
    if (!can_study())
        return;
    active_ = true;
    // Asking for the file's network without having one falls back to Bob's. This is set before the
    // list and restart, since both read it.
    on_file_ = file && file_;
    show_mode();
    fill_network_choice();
    restart();
    view_.set_focus(IDC_LESSON_NEXT);
}

// Only the mode ends: lesson_ and the step reached are kept, while the handlers turn events away
// until active_ is set again.
void LESSON_PANEL::end() {
    active_ = false;
    show_mode();
    view_.set_focus(IDC_VIEW_LESSON);
}

void LESSON_PANEL::study_file() {
    if (!active_ || !file_)
        return;
    on_file_ = true;
    fill_network_choice();
    restart();
}

void LESSON_PANEL::show_mode() {
    for (int id : lesson_controls)
        view_.show_control(id, active_);
    for (int id : view_controls)
        view_.show_control(id, !active_);
    view_.set_text(IDC_VIEW_LESSON, io::tr(active_ ? end_button_text : start_button_text));
    view_.limit_text(IDC_LESSON_LINE, 3);
}

void LESSON_PANEL::fill_network_choice() {
    view_.clear_list(IDC_LESSON_NETWORK);
    if (bob_)
        view_.add_line(IDC_LESSON_NETWORK, io::tr(bob_network_text));
    if (file_)
        view_.add_line(IDC_LESSON_NETWORK, file_choice_text(file_name_));
    // The file's row is second only when Bob's network is listed too; alone it is row 0.
    // on_selection_change reads the row back by the same rule.
    view_.set_selection(IDC_LESSON_NETWORK, on_file_ && file_ && bob_ ? 1 : 0);
}

// ---- the lesson ------------------------------------------------------------------------

void LESSON_PANEL::restart() {
    // The file's network if it is wanted and there, else Bob's, else the file's as the last
    // choice.
    const GENERIC_BACKPROP_NETWORK* network = on_file_ && file_ ? file_ : bob_ ? bob_ : file_;
    view_.set_text(IDC_LESSON_LINE, line_number(line_));
    if (!network)
        return; // nothing to study: the lesson stays as it is
    // Corrected to the network really taken: if the file was wanted but is gone, Bob's is studied
    // and this becomes false.
    on_file_ = network == file_;
    studied_ = network_words(on_file_, file_name_);
    lesson_ = std::make_unique<LESSON>(*network);
    // A failed LESSON is dropped, so a non-null lesson_ is one that can be used; line_text then
    // reports the failed copy.
    if (!lesson_->ok())
        lesson_.reset();
    // line_ may come from what the user typed, so it can lie outside the set; then no line is
    // studied.
    if (lesson_ && set_ && line_ >= 0 && line_ < set_->count())
        lesson_->study(set_->pattern_at(line_), line_);
    go_to(0);
}

// Limits done to the number of steps, so callers may ask for one too many: with 40 steps, Next at
// the end asks for 41 and stays at 40. done_ and state_ are set before show_texts, which reads
// done_.
void LESSON_PANEL::go_to(std::size_t done) {
    done_ = lesson_ ? std::min(done, lesson_->steps().size()) : 0;
    state_ = lesson_ ? lesson_->state_after(done_) : NETWORK_SNAPSHOT{};
    show_texts();
}

void LESSON_PANEL::next_line() {
    if (!lesson_ || !set_ || set_->count() == 0)
        return;
    const int next = (lesson_->position() + 1) % set_->count();
    // line_ and the number box change only after the study succeeded, so a refusal leaves both as
    // they were.
    if (!lesson_->study(set_->pattern_at(next), next))
        return;
    line_ = next;
    view_.set_text(IDC_LESSON_LINE, line_number(line_));
    go_to(0);
}

bool LESSON_PANEL::can_keep() const {
    // Only the weights of whole lines: at a line's end, or at the start of
    // a line after the first one.
    if (!lesson_ || lesson_->lines_studied() == 0)
        return false;
    // At the start of the second line the weights are those the first line left, so they may be
    // kept; at the start of the first line, or at step 5 of 40, they may not.
    return done_ == lesson_->steps().size() || (done_ == 0 && lesson_->lines_studied() > 1);
}

void LESSON_PANEL::keep() {
    if (!can_keep() || !keep_)
        return;
    // can_keep allows just the two ends of a line, so done_ tells them apart: at 0 the weights
    // before this line are taken, otherwise those after it. The receiver gets a copy of its own,
    // and the lesson goes on with its network.
    std::unique_ptr<GENERIC_BACKPROP_NETWORK> kept =
        copy_network(done_ == 0 ? lesson_->before() : lesson_->after());
    if (!kept) {
        message_box(io::tr(copy_failed_text), io::tr("ERROR!"), ICON_STOP);
        return;
    }
    keep_(std::move(kept));
    notice_ = io::tr(kept_text);
}

void LESSON_PANEL::export_worksheet() {
    if (!lesson_ || lesson_->steps().empty())
        return;
    std::optional<std::string> path =
        ask_for_file(view_, file_kind::worksheet_csv, file_action::save);
    if (!path)
        return;
    std::string error;
    // The worksheet holds all steps of the line, not just those done so far.
    if (!io::save_file(*path, worksheet_csv(lesson_->steps()), error)) {
        message_box(io::tr(unable_to_save_text), io::tr("ERROR!"), ICON_STOP, error);
        return;
    }
    notice_ = io::format(io::tr("Worksheet saved to %s"), path->c_str());
}

// ---- the events ------------------------------------------------------------------------

bool LESSON_PANEL::on_command(int id) {
    if (!active_)
        return false;
    const std::size_t count = lesson_ ? lesson_->steps().size() : 0;
    switch (id) {
    case IDC_LESSON_BACK:
        // done_ is unsigned: 0 - 1 would wrap to a huge number, which go_to would cut to the last
        // step, so Back at the start would jump to the end.
        if (done_ > 0)
            go_to(done_ - 1);
        break;
    case IDC_LESSON_NEXT:
        go_to(done_ + 1);
        break;
    case IDC_LESSON_START:
        go_to(0);
        break;
    case IDC_LESSON_FINISH:
        go_to(count);
        break;
    case IDC_LESSON_NEXT_LINE:
        next_line();
        break;
    case IDC_LESSON_DIGITS:
        digits_ = digits_ == lesson_digits::six ? lesson_digits::all : lesson_digits::six;
        // Only the wording of the step changes, so the state need not be taken again through
        // go_to.
        show_texts();
        break;
    case IDC_LESSON_KEEP:
        keep();
        break;
    case IDC_LESSON_EXPORT:
        export_worksheet();
        break;
    default:
        return false;
    }
    // True even when nothing moved, as for Back at the start: the command was still the lesson's.
    return true;
}

bool LESSON_PANEL::on_selection_change(int id) {
    if (!active_ || id != IDC_LESSON_NETWORK)
        return false;
    on_file_ = view_.selection(IDC_LESSON_NETWORK) == (bob_ ? 1 : 0) && file_;
    restart();
    return true;
}

bool LESSON_PANEL::on_arrow_key(arrow_key key) {
    // While the user types in the line box, the arrows stay with the box to move its caret.
    if (!active_ || view_.focus_id() == IDC_LESSON_LINE)
        return false;
    if (key == ARROW_LEFT)
        return on_command(IDC_LESSON_BACK);
    if (key == ARROW_RIGHT)
        return on_command(IDC_LESSON_NEXT);
    return false; // Up and Down pin the picture's nodes in turn
}

bool LESSON_PANEL::on_plain_key(plain_key key) {
    if (!active_ || view_.focus_id() == IDC_LESSON_LINE)
        return false;
    // Home goes to the start; the other plain keys count as Next.
    return on_command(key == HOME_KEY ? IDC_LESSON_START : IDC_LESSON_NEXT);
}

bool LESSON_PANEL::on_enter() {
    if (!active_ || view_.focus_id() != IDC_LESSON_LINE)
        return false;
    line_ = io::leading_int(view_.text(IDC_LESSON_LINE));
    // Starts a new lesson from the chosen network, so weight changes made by the lines studied so
    // far are not carried over.
    restart();
    view_.set_focus(IDC_LESSON_NEXT);
    return true;
}

// ---- what it shows ---------------------------------------------------------------------

const LESSON_STEP* LESSON_PANEL::current_step() const {
    // done_ counts steps, so the current one is at done_ - 1: after 3 steps it is entry 2. The
    // pointer leads into lesson_ and must not be kept across a new study or restart.
    return lesson_ && done_ > 0 ? &lesson_->steps()[done_ - 1] : nullptr;
}

void LESSON_PANEL::highlight(NETWORK_PICTURE_DATA& data) const {
    const LESSON_STEP* step = current_step();
    if (!step)
        return;
    data.highlight_note = io::tr(highlight_note);
    auto mark = [&data](int node) {
        if (node >= 0 && node < static_cast<int>(data.nodes.size()))
            data.nodes[node].highlighted = true;
    };
    mark(step->node);
    // Only an update step concerns a single link, so only then are the link and the node it comes
    // from marked as well.
    if (step->phase == lesson_phase::update) {
        mark(step->from);
        if (step->link >= 0 && step->link < static_cast<int>(data.links.size()))
            data.links[step->link].highlighted = true;
    }
}

std::string LESSON_PANEL::line_text() const {
    if (!lesson_)
        return io::tr(copy_failed_text);
    // The empty set is tested before the position, because out_of_range_text cannot describe a
    // range without lines.
    if (!set_ || set_->count() == 0)
        return io::tr(no_lines_text);
    if (lesson_->position() < 0)
        return out_of_range_text(line_, set_->count());
    const LESSON_STEP* step = current_step();
    if (!step)
        return line_summary(set_->pattern_at(lesson_->position()), lesson_->position()) + "\r\n" +
               io::tr(start_hint);
    return step_title(*step, done_, lesson_->steps().size()) + "\r\n" +
           step_arithmetic(*step, digits_);
}

std::string LESSON_PANEL::state_text() const {
    std::string text = io::format(io::tr("Lesson on a copy of %s"), studied_.c_str());
    if (lesson_ && lesson_->position() >= 0)
        text += io::format(io::tr("\r\nline %s (line %d of the lesson)"),
                           line_number(lesson_->position()).c_str(), lesson_->lines_studied());
    return text + io::tr("\r\nGreen: what the step computes.");
}

void LESSON_PANEL::show_texts() {
    // Without a lesson the count is 0, which blanks the step text and disables Next, Finish and
    // Export.
    const std::size_t count = lesson_ ? lesson_->steps().size() : 0;
    set_text_(IDC_LESSON_STEP,
              count ? io::format(io::tr("Step %s of %s"),
                                 io::grouped(static_cast<unsigned long long>(done_)).c_str(),
                                 io::grouped(static_cast<unsigned long long>(count)).c_str())
                    : std::string());
    set_text_(IDC_LESSON_TEXT, line_text());
    set_text_(IDC_LESSON_DIGITS,
              io::tr(digits_ == lesson_digits::six ? all_digits_text : six_digits_text));
    view_.enable(IDC_LESSON_BACK, done_ > 0);
    view_.enable(IDC_LESSON_START, done_ > 0);
    view_.enable(IDC_LESSON_NEXT, done_ < count);
    view_.enable(IDC_LESSON_FINISH, done_ < count);
    // Lines may come later, from the editor: Next Line looks when pressed.
    view_.enable(IDC_LESSON_NEXT_LINE, lesson_ != nullptr);
    // Also needs a receiver in keep_, the same condition keep tests before it acts.
    view_.enable(IDC_LESSON_KEEP, can_keep() && keep_);
    view_.enable(IDC_LESSON_EXPORT, count > 0);
}
