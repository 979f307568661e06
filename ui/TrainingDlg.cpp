#include "ui/TrainingDlg.h"

#include <memory>
#include <optional>

#include "environment/driver.h"
#include "io/numbers.h"
#include "platform/prompter.h"
#include "ui/file_dialogs.h"
#include "ui/resource.h"

using namespace platform;

const DIALOG_TEMPLATE training_set_template{
    IDD_TRAINING_SET,
    "Training Set Editor",
    234,
    97,
    {{IDC_TRAINING_LIST, LIST_BOX, "", 7, 7, 165, 66, SORTED | VSCROLL},
     {IDC_TRAINING_ADD, BUTTON, "Add", 31, 76, 35, 14},
     {IDC_TRAINING_EDIT, BUTTON, "Edit", 69, 76, 35, 14},
     {IDC_TRAINING_REMOVE, BUTTON, "Remove", 107, 76, 35, 14},
     {IDC_TRAINING_OPEN, BUTTON, "Open", 177, 7, 50, 14},
     {IDC_TRAINING_SAVE, BUTTON, "Save", 177, 24, 50, 14},
     {IDC_TRAINING_CLEAR, BUTTON, "Clear", 177, 42, 50, 14},
     {ID_CANCEL, DEFAULT_BUTTON, "Close", 177, 59, 50, 14}}};

namespace {

// The line item dialog shows the outputs as N, E, S, W; a pattern keeps them
// as North, South, East, West. Box b holds pattern output box_output[b].
constexpr int box_output[4] = {NORTH, EAST, SOUTH, WEST};

int flag(double value) {
    return value > 0 ? 1 : 0;
}

} // namespace

TrainingDlg::TrainingDlg(DIALOG* parent) : DIALOG(training_set_template, parent), line_(this) {}

TrainingDlg::~TrainingDlg() {
    destroy_window();
}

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
    // the sorted list is its pattern's position.
    clear_list(IDC_TRAINING_LIST);
    for (int i = 0; i < set_.count(); ++i)
        add_line(IDC_TRAINING_LIST, list_line(i, set_.pattern_at(i)));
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
    default:
        break;
    }
}

void TrainingDlg::on_double_click(int id) {
    if (id == IDC_TRAINING_LIST)
        edit();
}

void TrainingDlg::on_cancel() {
    if (escape_key_down())
        return; // Escape alone never closes the editor
    end_dialog(ID_CANCEL);
}

void TrainingDlg::say_full() {
    platform::message_box("The training set is full (1000 lines).", "ERROR!", ICON_EXCLAMATION);
}

void TrainingDlg::add() {
    // A full set is refused before the user types a whole line for nothing.
    if (set_.full()) {
        say_full();
        return;
    }
    for (int& value : line_.inputs)
        value = 0;
    for (int& value : line_.outputs)
        value = 0;
    line_.line_number = set_.count();
    if (line_.do_modal() != ID_OK)
        return;

    double inputs[8], outputs[4];
    for (int i = 0; i < 8; ++i)
        inputs[i] = line_.inputs[i];
    for (int b = 0; b < 4; ++b)
        outputs[box_output[b]] = line_.outputs[b];
    set_.append(std::make_unique<PATTERN>(8, 4, set_.count(), inputs, outputs));
    refresh();
}

void TrainingDlg::edit() {
    int position = selection(IDC_TRAINING_LIST);
    if (position < 0 || position >= set_.count())
        return;
    PATTERN& p = set_.pattern_at(position);
    for (int i = 0; i < 8; ++i)
        line_.inputs[i] = flag(p.in_value(i));
    for (int b = 0; b < 4; ++b)
        line_.outputs[b] = flag(p.out_value(box_output[b]));
    line_.line_number = position;
    if (line_.do_modal() != ID_OK)
        return;

    for (int i = 0; i < 8; ++i)
        p.set_in_value(i, line_.inputs[i]);
    for (int b = 0; b < 4; ++b)
        p.set_out_value(box_output[b], line_.outputs[b]);
    refresh();
}

void TrainingDlg::remove() {
    int position = selection(IDC_TRAINING_LIST);
    if (position < 0 || position >= set_.count())
        return;
    set_.remove_at(position);
    refresh();
    // The line that moved up into the place is selected; after the last
    // line, nothing is.
    set_selection(IDC_TRAINING_LIST, position < set_.count() ? position : -1);
}

void TrainingDlg::open_set() {
    std::optional<std::string> path =
        ask_for_file(*this, file_kind::training_set, file_action::open);
    if (!path)
        return;
    bool full = false;
    std::string error;
    if (!open_training_set_file(set_, *path, full, error)) {
        platform::message_box("Unable to open file.", "ERROR!", ICON_EXCLAMATION, error);
        return;
    }
    refresh();
    if (full)
        say_full();
}

void TrainingDlg::save_set() {
    if (set_.count() <= 0) {
        platform::message_box("Save Error!\r\n\r\nEmpty Training Set!", "ERROR!", ICON_EXCLAMATION);
        return;
    }
    std::optional<std::string> path =
        ask_for_file(*this, file_kind::training_set, file_action::save);
    if (!path)
        return;
    // Every failure (opening, writing, closing) is reported, and the file
    // that was there stays as it was.
    std::string error;
    if (!save_training_set_file(set_, *path, error)) {
        platform::message_box("Unable to save to file!", "ERROR!", ICON_EXCLAMATION, error);
        return;
    }
    platform::message_box("Saved!", "ORVE", ICON_NONE);
}

void TrainingDlg::clear() {
    clear_list(IDC_TRAINING_LIST);
    set_.clear();
}
