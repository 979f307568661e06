/*
 * Lets the user edit a list of patterns in a modal dialog and keeps a history of what was done. A
 * command changes lines_, notes what it did in a LINES_CHANGE and passes that to remember, which
 * stores it as an EDITOR_STEP; the list box is then brought into line with the set. Undo and redo
 * replay the stored change on the same lines_, so a change that is not noted would be missing from
 * the history. record_move, replace_with_file and replace_with_lines serve callers outside,
 * whether the window is open or not.
 */
#include "ui/TrainingDlg.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "environment/driver.h"
#include "io/numbers.h"
#include "io/translate.h"
#include "platform/prompter.h"
#include "training/contradictions.h"
#include "ui/file_dialogs.h"
#include "ui/message_texts.h"
#include "ui/read_warning.h"
#include "ui/resource.h"

using namespace platform;

// Undo and redo have no button here; their ids come from the key table at the end and are handled
// in on_command beside the buttons' ids.
const DIALOG_TEMPLATE training_set_template{
    IDD_TRAINING_SET,
    io::tr_noop("Training Set Editor"),
    234,
    97,
    {{IDC_TRAINING_LIST, LIST_BOX, "", 7, 7, 165, 66, SORTED | VSCROLL},
     {IDC_TRAINING_ADD, BUTTON, io::tr_noop("Add"), 31, 76, 35, 14},
     {IDC_TRAINING_EDIT, BUTTON, io::tr_noop("Edit"), 69, 76, 35, 14},
     {IDC_TRAINING_REMOVE, BUTTON, io::tr_noop("Remove"), 107, 76, 35, 14},
     {IDC_TRAINING_OPEN, BUTTON, io::tr_noop("Open"), 177, 7, 50, 14},
     {IDC_TRAINING_SAVE, BUTTON, io::tr_noop("Save"), 177, 24, 50, 14},
     {IDC_TRAINING_CLEAR, BUTTON, io::tr_noop("Clear"), 177, 42, 50, 14},
     {ID_CANCEL, DEFAULT_BUTTON, io::tr_noop("Close"), 177, 59, 50, 14}},
    io::verbatim("MS Sans Serif"),
    8,
    false,
    {{"Ctrl+Z", IDC_TRAINING_UNDO},
     {"Ctrl+Y", IDC_TRAINING_REDO},
     {"Ctrl+Shift+Z", IDC_TRAINING_REDO}}};

namespace {

// The line item dialog shows the outputs as N, E, S, W; a pattern keeps them
// as North, South, East, West. Box b holds pattern output box_output[b].
constexpr int box_output[4] = {NORTH, EAST, SOUTH, WEST};

// Anything above zero counts as 1: 0.3 gives 1, while 0 and -0.5 give 0.
int flag(double value) {
    return value > 0 ? 1 : 0;
}

// One step of the editor's own history.
class EDITOR_STEP final : public UNDO_STEP {
public:
    EDITOR_STEP(std::string name, TRAINING_LINES& lines, LINES_CHANGE change)
        : UNDO_STEP(std::move(name)), lines_(lines), change_(std::move(change)) {}
    void undo() override { change_.undo(lines_); }
    void redo() override { change_.redo(lines_); }

private:
    // Held by reference, so the lines must outlive the step. TrainingDlg declares lines_ before
    // history_, which means that the history is destroyed first.
    TRAINING_LINES& lines_;
    LINES_CHANGE change_;
};

} // namespace

TrainingDlg::TrainingDlg(DIALOG* parent) : DIALOG(training_set_template, parent), line_(this) {}

TrainingDlg::~TrainingDlg() {
    // Done here, while lines_, history_ and line_ still exist; they are destroyed once this body
    // ends.
    destroy_window();
}

// The fixed width keeps text order equal to position order, which refresh relies on: "010" sorts
// after "009", but "10" would sort before "9".
std::string TrainingDlg::list_line(int position, const PATTERN& p) {
    return io::format("%03d   %02d %02d %02d %02d %02d %02d %02d %02d    %02d %02d %02d %02d",
                      position, flag(p.in_value(0)), flag(p.in_value(1)), flag(p.in_value(2)),
                      flag(p.in_value(3)), flag(p.in_value(4)), flag(p.in_value(5)),
                      flag(p.in_value(6)), flag(p.in_value(7)), flag(p.out_value(0)),
                      flag(p.out_value(1)), flag(p.out_value(2)), flag(p.out_value(3)));
}

void TrainingDlg::on_init_dialog() {
    refresh();
}

void TrainingDlg::refresh() {
    // Three-digit positions sort in position order, so a line's index in
    // the sorted list is its pattern's position. Contradictions are marked
    // by colour and a "!" before the line: the texts, and so their order,
    // stay.
    const TRAINING_SET& set = lines_.set();
    clear_list(IDC_TRAINING_LIST);
    for (int i = 0; i < set.count(); ++i)
        add_line(IDC_TRAINING_LIST, list_line(i, set.pattern_at(i)));
    const std::vector<bool> marked = contradicting_lines(set);
    // With no contradiction, no line gets a mark call at all; with one, the other lines are set to
    // false explicitly.
    const bool any = std::find(marked.begin(), marked.end(), true) != marked.end();
    for (int i = 0; i < set.count(); ++i) {
        if (marked[i])
            set_line_background(IDC_TRAINING_LIST, i, contradiction_colour);
        if (any)
            set_line_mark(IDC_TRAINING_LIST, i, marked[i]);
    }
}

void TrainingDlg::on_command(int id) {
    switch (id) {
    case IDC_TRAINING_ADD:
        add();
        break;
    case IDC_TRAINING_EDIT:
        edit();
        break;
    case IDC_TRAINING_REMOVE:
        remove();
        break;
    case IDC_TRAINING_OPEN:
        open_set();
        break;
    case IDC_TRAINING_SAVE:
        save_set();
        break;
    case IDC_TRAINING_CLEAR:
        clear();
        break;
    case IDC_TRAINING_UNDO:
        undo();
        break;
    case IDC_TRAINING_REDO:
        redo();
        break;
    default:
        break;
    }
}

// edit looks up the selection itself and returns when there is none, so no check is needed here.
void TrainingDlg::on_double_click(int id) {
    if (id == IDC_TRAINING_LIST)
        edit();
}

void TrainingDlg::on_cancel() {
    if (escape_key_down())
        return; // Escape alone never closes the editor
    end_dialog(ID_CANCEL);
}

void TrainingDlg::say_full(const std::string& detail) {
    platform::message_box(io::tr("The training set is full (1000 lines)."), io::tr("ERROR!"),
                          ICON_EXCLAMATION, detail);
}

// Takes the change by value so that callers can move it in. An empty one is dropped: clearing an
// empty set, or opening a file that gave no line, leaves no step behind.
void TrainingDlg::remember(const std::string& name, LINES_CHANGE change) {
    if (!change.empty())
        history_.push(std::make_unique<EDITOR_STEP>(name, lines_, std::move(change)));
}

void TrainingDlg::undo() {
    if (history_.undo())
        refresh();
}

void TrainingDlg::redo() {
    if (history_.redo())
        refresh();
}

void TrainingDlg::add() {
    // A full set is refused before the user types a whole line for nothing.
    if (lines_.set().full()) {
        say_full();
        return;
    }
    // line_ is one object shared by Add and Edit and keeps its last values, so they are zeroed
    // before a new line is shown.
    for (int& value : line_.inputs)
        value = 0;
    for (int& value : line_.outputs)
        value = 0;
    // The new line goes to the end: with five lines, 0 to 4, it is shown as number 5.
    line_.line_number = lines_.count();
    if (line_.do_modal() != ID_OK)
        return;

    double inputs[8], outputs[4];
    for (int i = 0; i < 8; ++i)
        inputs[i] = line_.inputs[i];
    // box_output names each of the four outputs once, so the uninitialised array is filled
    // completely. A 1 in the second box (b = 1) lands in outputs[EAST].
    for (int b = 0; b < 4; ++b)
        outputs[box_output[b]] = line_.outputs[b];
    LINES_CHANGE change;
    change.added(lines_,
                 lines_.append(std::make_unique<PATTERN>(8, 4, lines_.count(), inputs, outputs)));
    remember(io::tr("Add"), std::move(change));
    refresh();
}

// `direction` indexes the four outputs, so it must lie in 0 to 3. Nothing is pushed to history_
// and the list is not refreshed: the caller owns `change` and decides which history it joins.
TrainingDlg::recorded TrainingDlg::record_move(const double sensors[8], int direction,
                                               LINES_CHANGE& change, int& line) {
    double outputs[4] = {};
    outputs[direction] = 1;
    auto pattern = std::make_unique<PATTERN>(8, 4, lines_.count(), sensors, outputs);
    // Equal lines are looked for before the limit is tested, so a full set that holds the move
    // already answers duplicate with its line number, not full.
    line = find_line(lines_.set(), *pattern);
    if (line >= 0)
        return recorded::duplicate;
    if (lines_.set().full())
        return recorded::full;
    change.added(lines_, lines_.append(std::move(pattern)), true);
    line = lines_.count() - 1;
    return recorded::added;
}

// The dialog is filled with flags, not with the stored values: a stored 0.4 is shown as 01, and Ok
// then writes 1, even if no box was touched. Cancel leaves the 0.4.
void TrainingDlg::edit() {
    int position = selection(IDC_TRAINING_LIST);
    if (position < 0 || position >= lines_.count())
        return;
    // This reference is used again after the modal dialog returns, so the pattern must stay in the
    // set while the dialog is open.
    PATTERN& p = lines_.set().pattern_at(position);
    for (int i = 0; i < 8; ++i)
        line_.inputs[i] = flag(p.in_value(i));
    for (int b = 0; b < 4; ++b)
        line_.outputs[b] = flag(p.out_value(box_output[b]));
    line_.line_number = position;
    if (line_.do_modal() != ID_OK)
        return;

    const TRAINING_LINES::VALUES before = TRAINING_LINES::values_of(p);
    // Values are passed on as typed, not cut to 0 or 1: a typed 7 is handed over as 7, though the
    // list shows it as 01.
    for (int i = 0; i < 8; ++i)
        p.set_in_value(i, line_.inputs[i]);
    for (int b = 0; b < 4; ++b)
        p.set_out_value(box_output[b], line_.outputs[b]);
    const TRAINING_LINES::VALUES after = TRAINING_LINES::values_of(p);
    if (!TRAINING_LINES::same_values(before, after)) {
        LINES_CHANGE change;
        change.changed(lines_.key_at(position), before, after);
        remember(io::tr("Edit"), std::move(change));
    }
    refresh();
}

void TrainingDlg::remove() {
    int position = selection(IDC_TRAINING_LIST);
    if (position < 0 || position >= lines_.count())
        return;
    LINES_CHANGE change;
    // Read in a statement of its own: C++ does not fix the order in which arguments are evaluated,
    // and after take the position belongs to the next line or to none.
    const TRAINING_LINES::KEY key = lines_.key_at(position);
    change.removed(key, position, lines_.take(position));
    remember(io::tr("Remove"), std::move(change));
    refresh();
    // The line that moved up into the place is selected; after the last
    // line, nothing is.
    set_selection(IDC_TRAINING_LIST, position < lines_.count() ? position : -1);
}

bool TrainingDlg::read_file(TRAINING_SET& into, const std::string& path, bool& full) {
    // `into` may hold lines already, so the file's share is the difference: 40 before and 52 after
    // means 12 read.
    const int before = into.count();
    std::string error;
    std::optional<READ_STOP> stop;
    if (!open_training_set_file(into, path, full, error, &stop)) {
        platform::message_box(io::tr("Unable to open file."), io::tr("ERROR!"), ICON_EXCLAMATION,
                              error);
        return false;
    }
    // A full set that took nothing has its own message (say_full); a file
    // of which no line could be read says so, instead of nothing.
    const int read = into.count() - before;
    if (read == 0 && !full) {
        platform::message_box(
            io::format(io::tr("No training set line could be read from\n%s"), path.c_str()),
            io::tr("ERROR!"), ICON_EXCLAMATION,
            stop ? stop->reason : io::tr("the file holds no text"));
        return false;
    }
    // Lines were read, but not the whole file: they stay, and the user hears
    // where reading stopped and why.
    if (stop)
        warn_read_in_part(path,
                          io::format(io::tr_plural("Only %s training set line was read",
                                                   "Only %s training set lines were read", read),
                                     io::grouped(read).c_str()),
                          stop->reason);
    return true;
}

// The file is read straight into the set, past append, so the new lines are noted afterwards by
// position: from 10 lines to 13, these are 10, 11 and 12.
bool TrainingDlg::append_file(const std::string& path, LINES_CHANGE& change) {
    const int before = lines_.count();
    bool full = false;
    if (!read_file(lines_.set(), path, full))
        return false;
    for (int i = before; i < lines_.count(); ++i)
        change.added(lines_, lines_.key_at(i));
    if (full)
        say_full();
    return true;
}

void TrainingDlg::open_set() {
    std::optional<std::string> path =
        ask_for_file(*this, file_kind::training_set, file_action::open);
    if (!path)
        return;
    LINES_CHANGE change;
    // The result can be ignored: after a failure `change` is still empty, and remember then stores
    // nothing.
    append_file(*path, change);
    remember(io::tr("Open"), std::move(change));
    refresh();
}

void TrainingDlg::take_all(LINES_CHANGE& change) {
    // From the last line back, so that undoing puts each one back at its
    // place, front first.
    for (int i = lines_.count() - 1; i >= 0; --i) {
        // The key is fetched before take, as in remove.
        const TRAINING_LINES::KEY key = lines_.key_at(i);
        change.removed(key, i, lines_.take(i));
    }
}

bool TrainingDlg::replace_with_file(const std::string& path) {
    // The file is read aside first, so that a file that cannot be read
    // leaves the set as it is.
    TRAINING_SET incoming;
    bool full = false;
    if (!read_file(incoming, path, full))
        return false;
    replace_with_lines(incoming);
    return true;
}

// Removals and additions share one LINES_CHANGE, so a single undo takes the new lines out and
// brings the old ones back.
void TrainingDlg::replace_with_lines(TRAINING_SET& incoming) {
    LINES_CHANGE change;
    take_all(change);
    // Taking from the front keeps the order of the lines and shrinks `incoming`, which is what
    // ends the loop.
    while (incoming.count() > 0)
        change.added(lines_, lines_.append(incoming.take_at(0)));
    remember(io::tr("Open"), std::move(change));
    // Callers may replace the lines while the editor is closed; on_init_dialog fills the list at
    // the next opening.
    if (is_open())
        refresh();
}

void TrainingDlg::save_set() {
    // Refused before a file is chosen, so an empty set never replaces a file.
    if (lines_.count() <= 0) {
        platform::message_box(io::tr("Save Error!\r\n\r\nEmpty Training Set!"), io::tr("ERROR!"),
                              ICON_EXCLAMATION);
        return;
    }
    std::optional<std::string> path =
        ask_for_file(*this, file_kind::training_set, file_action::save);
    if (!path)
        return;
    // Every failure (opening, writing, closing) is reported, and the file
    // that was there stays as it was.
    std::string error;
    if (!save_training_set_file(lines_.set(), *path, error)) {
        platform::message_box(io::tr(unable_to_save_text), io::tr("ERROR!"), ICON_EXCLAMATION,
                              error);
        return;
    }
    platform::message_box(io::tr("Saved!"), io::verbatim("ORVE"), ICON_NONE);
}

// The list box is emptied directly, so no refresh follows.
void TrainingDlg::clear() {
    clear_list(IDC_TRAINING_LIST);
    LINES_CHANGE change;
    take_all(change);
    remember(io::tr("Clear"), std::move(change));
}
