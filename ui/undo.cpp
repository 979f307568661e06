/*
 * Moves the boundary done_ through one deque: steps below it can be undone, those from it on
 * redone.
 */
#include "ui/undo.h"

void UNDO_HISTORY::push(std::unique_ptr<UNDO_STEP> step) {
    if (!step)
        return;
    steps_.resize(done_);
    steps_.push_back(std::move(step));
    if (steps_.size() > limit_)
        steps_.pop_front();
    // Taken after the drop: a 501st step at limit 500 removes the oldest and leaves done_ at 500.
    done_ = steps_.size();
}

std::string UNDO_HISTORY::undo_name() const {
    return can_undo() ? steps_[done_ - 1]->name() : std::string();
}

std::string UNDO_HISTORY::redo_name() const {
    return can_redo() ? steps_[done_]->name() : std::string();
}

bool UNDO_HISTORY::undo() {
    if (!can_undo())
        return false;
    steps_[--done_]->undo();
    return true;
}

bool UNDO_HISTORY::redo() {
    if (!can_redo())
        return false;
    steps_[done_++]->redo();
    return true;
}

void UNDO_HISTORY::clear() {
    steps_.clear();
    done_ = 0;
}
