#pragma once
// What one step of the main window's history did to the grid world: the
// cells it changed, the two sizes and Bob's place, before and after. Undo
// puts back the before side and redo the after side, each where it still
// applies: a network run, which is no step of the history, may have moved
// Bob through the world since.

#include <array>
#include <vector>

#include "environment/grid_world.h"

// The part of the world the history keeps: every cell, the sizes and Bob.
// The run counters (bad moves, wall hits) belong to network runs and stay.
struct WORLD_STATE {
    std::array<int, GRID_WORLD::MAX_GRID_SIZE * GRID_WORLD::MAX_GRID_SIZE> cells{};
    int grid_size = 0, cell_size = 0;
    int bob_x = -1, bob_y = -1;

    static WORLD_STATE of(const GRID_WORLD& world);
    bool operator==(const WORLD_STATE&) const = default;
};

class WORLD_CHANGE {
public:
    WORLD_CHANGE() = default;
    // What changed between the two states.
    WORLD_CHANGE(const WORLD_STATE& before, const WORLD_STATE& after);

    bool empty() const { return cells_.empty() && !sizes_changed() && !bob_changed(); }
    bool sizes_changed() const;
    bool bob_changed() const { return bob_before_ != bob_after_; }
    // Adds what a later part of the same step changed (one drag is many
    // painted points): the earliest before and the latest after of each
    // cell, size and of Bob.
    void merge(const WORLD_CHANGE& later);

    // Puts back the before side (undo) or the after side (redo):
    // - a cell gets its other code only if it still holds the code this side
    //   left it with (a run may have walked Bob over it since);
    // - the sizes get theirs;
    // - if the step moved Bob, he goes to his place on the other side; if a
    //   run had put him somewhere else since, he is lifted from there first
    //   (that cell emptied) and his new cell, if empty, gets his code 2.
    void undo(GRID_WORLD& world) const { apply(world, true); }
    void redo(GRID_WORLD& world) const { apply(world, false); }

private:
    struct CELL {
        int x, y, before, after;
    };
    struct SIZES {
        int grid = 0, cell = 0;
        bool operator==(const SIZES&) const = default;
    };
    struct PLACE {
        int x = -1, y = -1;
        bool operator==(const PLACE&) const = default;
    };
    void merge_cells(const std::vector<CELL>& later);
    void apply(GRID_WORLD& world, bool undo) const;
    void move_bob(GRID_WORLD& world, PLACE left, PLACE target) const;

    std::vector<CELL> cells_;
    SIZES sizes_before_, sizes_after_;
    PLACE bob_before_, bob_after_;
};
