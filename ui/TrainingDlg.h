#pragma once
// The training set editor (template 138). It owns the application's one
// training set, which lives as long as the editor object, so every opening
// shows the set as the last one left it. Lines are added and edited through
// the line item dialog, files are appended with Open and written with Save.

#include <string>

#include "platform/dialog.h"
#include "training/training_set.h"
#include "ui/TrainingSetLine.h"

extern const platform::DIALOG_TEMPLATE training_set_template;

class TrainingDlg : public platform::DIALOG {
public:
    explicit TrainingDlg(platform::DIALOG* parent);
    ~TrainingDlg() override;

    TRAINING_SET& training_set() { return set_; }
    const TRAINING_SET& training_set() const { return set_; }
    TrainingSetLine& line_item_dialog() { return line_; }

    // The list line of the pattern at a position: the position, the eight
    // inputs and the four outputs (North, South, East, West), each value as
    // a flag, 01 when greater than 0 and 00 otherwise.
    static std::string list_line(int position, const PATTERN& pattern);

protected:
    void on_init_dialog() override;
    void on_command(int id) override;
    void on_double_click(int id) override; // a line of the list: Edit
    void on_ok() override {}               // the plain OK command: nothing
    void on_cancel() override;             // Close, close box: ends unless Escape

private:
    void refresh();
    void add();
    void edit();
    void remove();
    void open_set();
    void save_set();
    void clear();
    void say_full();

    TRAINING_SET set_;
    TrainingSetLine line_;
};
