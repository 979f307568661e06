#pragma once
// The line item dialog (template 139): one line of the training set as its
// line number, eight input sensor values and four output values. The editor
// fills the exchange fields, shows the dialog and reads them back after Ok;
// the dialog itself knows nothing of patterns.

#include "platform/dialog.h"

extern const platform::DIALOG_TEMPLATE training_set_line_template;

class TrainingSetLine : public platform::DIALOG {
public:
    explicit TrainingSetLine(platform::DIALOG* parent);

    // Exchange fields. Inputs in sensor order N, NE, E, SE, S, SW, W, NW;
    // outputs in the order of the boxes, N, E, S, W.
    int inputs[8] = {};
    int outputs[4] = {};
    int line_number = 0;

    // The edit boxes bound to inputs[i] and outputs[i].
    static const int input_boxes[8];
    static const int output_boxes[4];

    // A box's value: the decimal number of its leading digits; 0 when the
    // text does not begin with a digit.
    static int read_box_value(const std::string& text);

protected:
    void on_init_dialog() override;
    void on_command(int id) override; // 1082 Ok
    void on_ok() override {}          // Enter never closes the dialog
    void on_cancel() override;        // Cancel, close box: ends unless Escape
};
