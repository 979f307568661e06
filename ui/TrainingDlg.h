#pragma once
// The training set editor (template 138). It owns the application's one
// training set, which lives as long as the editor object, so every opening
// shows the set as the last one left it. Lines are added and edited through
// the line item dialog, files are appended with Open and written with Save.
// Lines that ask for two moves on the same sensors are marked in colour.
// Ctrl+Z and Ctrl+Y walk the editor's own history of Add, Edit, Remove,
// Clear and Open; moves recorded in the main window go into the same set,
// as steps of the main window's history.

#include <string>

#include "platform/dialog.h"
#include "training/training_set.h"
#include "ui/TrainingSetLine.h"
#include "ui/training_lines.h"
#include "ui/undo.h"

extern const platform::DIALOG_TEMPLATE training_set_template;

class TrainingDlg : public platform::DIALOG {
public:
    explicit TrainingDlg(platform::DIALOG* parent);
    ~TrainingDlg() override;

    TRAINING_SET& training_set() { return lines_.set(); }
    const TRAINING_SET& training_set() const { return lines_.set(); }
    TRAINING_LINES& lines() { return lines_; }
    TrainingSetLine& line_item_dialog() { return line_; }
    const UNDO_HISTORY& history() const { return history_; }

    // The list line of the pattern at a position: the position, the eight
    // inputs and the four outputs (North, South, East, West), each value as
    // a flag, 01 when greater than 0 and 00 otherwise.
    static std::string list_line(int position, const PATTERN& pattern);
    // The background that marks a line contradicting another one.
    static constexpr platform::COLOR contradiction_colour = platform::rgb(255, 190, 190);

    // A move Bob was driven: the eight sensors he read before it and the move
    // as the four outputs (1 for the move), with id = the set's count, as
    // the line item dialog would give it. It is appended, and noted in
    // `change`, unless an equal line is in the set already or the set is
    // full. `line` is then the number of the line added, or of the equal
    // line (-1 when the set is full).
    enum class recorded { added, duplicate, full };
    recorded record_move(const double sensors[8], int direction, LINES_CHANGE& change, int& line);

    // Replaces the whole set with the lines of a file, as one step of the
    // editor's history (an example's training set). Reports a file that
    // cannot be read as Open does; false then, and the set is unchanged.
    bool replace_with_file(const std::string& path);
    // Replaces the whole set with these lines (an experiment's), as one
    // step of the editor's history; `incoming` is left empty.
    void replace_with_lines(TRAINING_SET& incoming);

    // "The training set is full (1000 lines).", with the detail under it.
    static void say_full(const std::string& detail = {});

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
    void undo();
    void redo();
    // Keeps a step of the editor's history, if it changed anything.
    void remember(const std::string& name, LINES_CHANGE change);
    // Takes every line out of the set into `change`.
    void take_all(LINES_CHANGE& change);
    // Appends the lines of a file to `into`; false, with the message shown,
    // when the file cannot be opened or no line of it could be read (unless
    // the set was full: `full` then says so).
    bool read_file(TRAINING_SET& into, const std::string& path, bool& full);
    // Appends a file's lines, noting them in `change`; false (with the
    // message shown) when the file could not be read.
    bool append_file(const std::string& path, LINES_CHANGE& change);

    TRAINING_LINES lines_;
    UNDO_HISTORY history_;
    TrainingSetLine line_;
};
