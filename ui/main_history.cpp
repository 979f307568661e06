/*
 * Joins changes of the grid world and of the training lines into single undo steps. record
 * compares the world before and after a callback and merges the difference into the open step,
 * while open_lines gives access to that step's line changes. close_step hands the step to the
 * history, or drops it when empty.
 */
#include "ui/main_history.h"

class MAIN_HISTORY::STEP final : public UNDO_STEP {
public:
    STEP(std::string name, GRID_WORLD& world, TRAINING_LINES& lines)
        : UNDO_STEP(std::move(name)), world_(world), lines_(lines) {}

    void undo() override {
        change.undo(world_);
        lines.undo(lines_);
    }
    void redo() override {
        change.redo(world_);
        lines.redo(lines_);
    }
    bool empty() const { return change.empty() && lines.empty(); }

    WORLD_CHANGE change;
    LINES_CHANGE lines;

private:
    GRID_WORLD& world_;
    TRAINING_LINES& lines_;
};

MAIN_HISTORY::MAIN_HISTORY(GRID_WORLD& world, TRAINING_LINES& lines)
    : world_(world), lines_(lines) {}

// Defined here, where STEP is complete, because the owned open step is deleted.
MAIN_HISTORY::~MAIN_HISTORY() = default;

void MAIN_HISTORY::record(const std::string& name, const std::function<void()>& change) {
    // Inside an already open step the change joins it, and the name given here is unused.
    const bool own_step = !open_;
    if (own_step)
        open_step(name);
    const WORLD_STATE before = WORLD_STATE::of(world_);
    change();
    open_->change.merge(WORLD_CHANGE(before, WORLD_STATE::of(world_)));
    if (own_step)
        close_step();
}

void MAIN_HISTORY::open_step(const std::string& name) {
    close_step();
    open_ = std::make_unique<STEP>(name, world_, lines_);
}

void MAIN_HISTORY::close_step() {
    std::unique_ptr<STEP> step = std::move(open_);
    if (step && !step->empty())
        history_.push(std::move(step));
}

LINES_CHANGE& MAIN_HISTORY::open_lines() {
    if (!open_)
        open_step("");
    return open_->lines;
}
