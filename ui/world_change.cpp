/*
 * Turns two snapshots of the grid world into a list of differences and plays it in either
 * direction. merge folds later differences into the same step, keeping the first before and the
 * last after. apply handles cells first, then sizes, then Bob, and move_bob relies on that order
 * because it reads cells already restored.
 */
#include "ui/world_change.h"

namespace {

constexpr int side = GRID_WORLD::MAX_GRID_SIZE;

} // namespace

WORLD_STATE WORLD_STATE::of(const GRID_WORLD& world) {
    WORLD_STATE state;
    // Covers the whole array, not just grid_size, so cells outside the current grid are kept too.
    for (int x = 0; x < side; ++x)
        for (int y = 0; y < side; ++y)
            state.cells[x * side + y] = world.cell(x, y);
    state.grid_size = world.grid_size();
    state.cell_size = world.cell_size();
    state.bob_x = world.bob_x();
    state.bob_y = world.bob_y();
    return state;
}

WORLD_CHANGE::WORLD_CHANGE(const WORLD_STATE& before, const WORLD_STATE& after)
    : sizes_before_{before.grid_size, before.cell_size}, sizes_after_{after.grid_size,
                                                                      after.cell_size},
      bob_before_{before.bob_x, before.bob_y}, bob_after_{after.bob_x, after.bob_y} {
    for (int x = 0; x < side; ++x)
        for (int y = 0; y < side; ++y) {
            const int was = before.cells[x * side + y], is = after.cells[x * side + y];
            if (was != is)
                cells_.push_back({x, y, was, is});
        }
}

bool WORLD_CHANGE::sizes_changed() const {
    return sizes_before_ != sizes_after_;
}

void WORLD_CHANGE::merge(const WORLD_CHANGE& later) {
    if (cells_.empty()) // the first part of a step: nothing to match
        cells_ = later.cells_;
    else
        merge_cells(later.cells_);
    if (later.sizes_changed()) {
        // An own before side is kept only if it differs from the after side; otherwise it may
        // still be the default 0, 0, so the later one is taken.
        if (!sizes_changed())
            sizes_before_ = later.sizes_before_;
        sizes_after_ = later.sizes_after_;
    }
    if (later.bob_changed()) {
        if (!bob_changed())
            bob_before_ = later.bob_before_;
        bob_after_ = later.bob_after_;
    }
}

void WORLD_CHANGE::merge_cells(const std::vector<CELL>& later) {
    for (const CELL& c : later) {
        bool found = false;
        for (CELL& mine : cells_)
            if (mine.x == c.x && mine.y == c.y) {
                mine.after = c.after;
                found = true;
            }
        if (!found)
            cells_.push_back(c);
    }
    // 0 to 1 followed by 1 to 3 becomes 0 to 3, but 0 to 1 followed by 1 to 0 ends as 0 to 0 and
    // is dropped.
    std::erase_if(cells_, [](const CELL& c) { return c.before == c.after; });
}

void WORLD_CHANGE::apply(GRID_WORLD& world, bool undo) const {
    for (const CELL& c : cells_) {
        const int left = undo ? c.after : c.before;
        if (world.cell(c.x, c.y) == left)
            world.store_cell(c.x, c.y, undo ? c.before : c.after);
    }
    if (sizes_changed()) {
        const SIZES& sizes = undo ? sizes_before_ : sizes_after_;
        world.set_grid_size(sizes.grid);
        world.set_cell_size(sizes.cell);
    }
    if (bob_changed())
        move_bob(world, undo ? bob_after_ : bob_before_, undo ? bob_before_ : bob_after_);
}

void WORLD_CHANGE::move_bob(GRID_WORLD& world, PLACE left, PLACE target) const {
    // Where the step left Bob, the cells above have already put him back;
    // only a Bob whom a run moved elsewhere since is lifted and set down.
    const PLACE now{world.bob_x(), world.bob_y()};
    bool lifted = false;
    // If a step moved Bob from (1,1) to (4,4) and a run took him on to (6,2), undo has left as
    // (4,4) and now as (6,2), so (6,2) is emptied before he is set at (1,1).
    if (world.bob_on_board() && now != left && world.cell(now.x, now.y) == STARTING_POINT) {
        world.store_cell(now.x, now.y, EMPTY_SPACE);
        lifted = true;
    }
    world.set_bob(target.x, target.y);
    // A target cell that holds another code keeps it.
    if (lifted && world.bob_on_board() && world.cell(target.x, target.y) == EMPTY_SPACE)
        world.store_cell(target.x, target.y, STARTING_POINT);
}
