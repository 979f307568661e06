#pragma once
// The main window's history (Edit -> Undo and Redo): each step is what one
// user action did to the grid world (painting, where one drag is one step,
// placing Bob, Clear, Reset, Open Layout, Open Example, the two sizes, a
// driven move) and, for a recorded move, the training line it added.
// Network runs are no steps: they move Bob between steps, and a step undone
// later puts back what still applies (ui/world_change.h, ui/training_lines.h).

#include <functional>
#include <memory>
#include <string>

#include "environment/grid_world.h"
#include "ui/training_lines.h"
#include "ui/undo.h"
#include "ui/world_change.h"

class MAIN_HISTORY {
public:
    MAIN_HISTORY(GRID_WORLD& world, TRAINING_LINES& lines);
    ~MAIN_HISTORY();
    MAIN_HISTORY(const MAIN_HISTORY&) = delete;
    MAIN_HISTORY& operator=(const MAIN_HISTORY&) = delete;

    // Does `change` as one step called `name`, or as part of the open step.
    // A step that changed nothing is not kept.
    void record(const std::string& name, const std::function<void()>& change);
    // Until close_step, what record does belongs to one step called `name`
    // (a drag's painted points; a driven move and the line it records).
    void open_step(const std::string& name);
    void close_step();
    bool step_open() const { return open_ != nullptr; }
    // The open step's training lines: a recorded move notes its line here.
    LINES_CHANGE& open_lines();

    const UNDO_HISTORY& steps() const { return history_; }
    bool undo() { return history_.undo(); }
    bool redo() { return history_.redo(); }

private:
    class STEP;

    GRID_WORLD& world_;
    TRAINING_LINES& lines_;
    UNDO_HISTORY history_;
    std::unique_ptr<STEP> open_;
};
