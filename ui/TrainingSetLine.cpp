/*
 * Shows one line of numbers in edit boxes and hands them back through public arrays. The caller
 * sets inputs, outputs and line_number before do_modal; on_init_dialog writes them into the boxes,
 * and Ok reads the boxes back before ending with ID_OK. After a cancel the arrays still hold what
 * the caller put there.
 */
#include "ui/TrainingSetLine.h"

#include "io/numbers.h"
#include "io/translate.h"
#include "ui/resource.h"

using namespace platform;

namespace {
// Shared by the value boxes and, with READ_ONLY added, by the line number box.
constexpr unsigned value_box = CENTERED | HSCROLL | DIGITS_ONLY;
} // namespace

// A label and its box share the same x, 18 units from the next pair: inputs run from 41 to 167,
// outputs from 199 to 253. Ok has an id of its own, IDC_LINE_OK, which on_command handles; the
// plain OK command is left to on_ok, which does nothing.
const DIALOG_TEMPLATE training_set_line_template{
    IDD_TRAINING_SET_LINE,
    io::tr_noop("Training Set - Line Item"),
    275,
    77,
    {{IDC_LINE_NUMBER_LABEL, LABEL, io::tr_noop("Line #"), 9, 22, 21, 8},
     {IDC_LINE_NUMBER, EDIT, "", 7, 33, 25, 14, value_box | READ_ONLY},
     {IDC_LINE_INPUTS_LABEL, LABEL, io::tr_noop("Input Sensors"), 89, 7, 44, 8},
     {IDC_LINE_IN_N_LABEL, LABEL_CENTER, io::tr_noop("N"), 41, 22, 15, 8},
     {IDC_LINE_IN_NE_LABEL, LABEL_CENTER, io::tr_noop("NE"), 59, 22, 15, 8},
     {IDC_LINE_IN_E_LABEL, LABEL_CENTER, io::tr_noop("E"), 77, 22, 15, 8},
     {IDC_LINE_IN_SE_LABEL, LABEL_CENTER, io::tr_noop("SE"), 95, 22, 15, 8},
     {IDC_LINE_IN_S_LABEL, LABEL_CENTER, io::tr_noop("S"), 113, 22, 15, 8},
     {IDC_LINE_IN_SW_LABEL, LABEL_CENTER, io::tr_noop("SW"), 131, 22, 15, 8},
     {IDC_LINE_IN_W_LABEL, LABEL_CENTER, io::tr_noop("W"), 149, 22, 15, 8},
     {IDC_LINE_IN_NW_LABEL, LABEL_CENTER, io::tr_noop("NW"), 167, 22, 15, 8},
     {IDC_LINE_IN_N, EDIT, "", 41, 33, 15, 14, value_box},
     {IDC_LINE_IN_NE, EDIT, "", 59, 33, 15, 14, value_box},
     {IDC_LINE_IN_E, EDIT, "", 77, 33, 15, 14, value_box},
     {IDC_LINE_IN_SE, EDIT, "", 95, 33, 15, 14, value_box},
     {IDC_LINE_IN_S, EDIT, "", 113, 33, 15, 14, value_box},
     {IDC_LINE_IN_SW, EDIT, "", 131, 33, 15, 14, value_box},
     {IDC_LINE_IN_W, EDIT, "", 149, 33, 15, 14, value_box},
     {IDC_LINE_IN_NW, EDIT, "", 167, 33, 15, 14, value_box},
     {IDC_LINE_OUTPUTS_LABEL, LABEL, io::tr_noop("Output Sensors"), 209, 7, 50, 8},
     {IDC_LINE_OUT_N_LABEL, LABEL_CENTER, io::tr_noop("N"), 199, 21, 15, 8},
     {IDC_LINE_OUT_E_LABEL, LABEL_CENTER, io::tr_noop("E"), 217, 21, 15, 8},
     {IDC_LINE_OUT_S_LABEL, LABEL_CENTER, io::tr_noop("S"), 235, 21, 15, 8},
     {IDC_LINE_OUT_W_LABEL, LABEL_CENTER, io::tr_noop("W"), 253, 21, 15, 8},
     {IDC_LINE_OUT_N, EDIT, "", 199, 33, 15, 14, value_box},
     {IDC_LINE_OUT_E, EDIT, "", 217, 33, 15, 14, value_box},
     {IDC_LINE_OUT_S, EDIT, "", 235, 33, 15, 14, value_box},
     {IDC_LINE_OUT_W, EDIT, "", 253, 33, 15, 14, value_box},
     {IDC_LINE_OK, BUTTON, io::tr_noop("Ok"), 7, 56, 50, 14},
     {ID_CANCEL, BUTTON, io::tr_noop("Cancel"), 218, 56, 50, 14}}};

// The index ties a box to inputs[i], so the order here must stay the sensor order: index 2 is E.
// The editor copies pattern inputs by the same index, without a mapping.
const int TrainingSetLine::input_boxes[8] = {IDC_LINE_IN_N,  IDC_LINE_IN_NE, IDC_LINE_IN_E,
                                             IDC_LINE_IN_SE, IDC_LINE_IN_S,  IDC_LINE_IN_SW,
                                             IDC_LINE_IN_W,  IDC_LINE_IN_NW};
// This order differs from a pattern's North, South, East, West; TrainingDlg translates between the
// two with box_output.
const int TrainingSetLine::output_boxes[4] = {IDC_LINE_OUT_N, IDC_LINE_OUT_E, IDC_LINE_OUT_S,
                                              IDC_LINE_OUT_W};

TrainingSetLine::TrainingSetLine(DIALOG* parent) : DIALOG(training_set_line_template, parent) {}

// "07" gives 7, while "" and "-3" give 0. The test for empty text comes first, so text[0] is
// looked at only when there is a character.
int TrainingSetLine::read_box_value(const std::string& text) {
    if (text.empty() || text[0] < '0' || text[0] > '9')
        return 0;
    return io::leading_int(text);
}

void TrainingSetLine::on_init_dialog() {
    for (int i = 0; i < 8; ++i) {
        // Two characters bound a typed value to 0 to 99; a 1 is shown as "01".
        limit_text(input_boxes[i], 2);
        set_text(input_boxes[i], io::format("%02d", inputs[i]));
    }
    for (int i = 0; i < 4; ++i) {
        limit_text(output_boxes[i], 2);
        set_text(output_boxes[i], io::format("%02d", outputs[i]));
    }
    // Three digits are enough for the positions of a full set of 1000 lines, 000 to 999.
    limit_text(IDC_LINE_NUMBER, 3);
    set_text(IDC_LINE_NUMBER, io::format("%03d", line_number));
}

void TrainingSetLine::on_command(int id) {
    if (id != IDC_LINE_OK)
        return;
    // Only Ok stores the boxes; the line number box is never read back.
    for (int i = 0; i < 8; ++i)
        inputs[i] = read_box_value(text(input_boxes[i]));
    for (int i = 0; i < 4; ++i)
        outputs[i] = read_box_value(text(output_boxes[i]));
    // Ends only after the arrays are filled, since the caller reads them as soon as do_modal
    // returns ID_OK.
    end_dialog(ID_OK);
}

void TrainingSetLine::on_cancel() {
    if (escape_key_down())
        return; // Escape alone never closes the dialog
    // The boxes are not read, so whatever was typed is dropped, and the caller sees a result other
    // than ID_OK.
    end_dialog(ID_CANCEL);
}
