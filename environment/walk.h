#pragma once
// A walk without a window: the driver's own run loop with Bob placed in a
// world, every step taken at once (time passes only when the loop waits), up
// to a step limit, which comes in as a press of Stop Network would. orve-lab
// walks this way, and so does a replay of an experiment's walk.

#include <functional>

#include "environment/driver.h"
#include "environment/grid_world.h"
#include "environment/message_box.h"

// One step as the run made it.
struct WALK_STEP {
    long long step = 0; // from 1
    int x = 0, y = 0;   // the cell Bob stood on
    double sensors[8] = {};
    double outputs[4] = {};
    int winner = 0;           // a direction code
    int new_x = 0, new_y = 0; // the cell he moved to or, on a bad move, tried to reach
    bool bad = false;
};

// Runs the run loop until a bad move or `max_steps` (>= 1) steps;
// `on_step` sees each step as it is made, `on_message` (may be empty) any
// box the driver shows instead of a step (no network that can run, Bob off
// the board), after which the walk has ended.
WALK_SUMMARY walk_bob(GENERIC_BACKPROP_NETWORK& network, GRID_WORLD& world, long long max_steps,
                      const std::function<void(const WALK_STEP&)>& on_step,
                      const std::function<void(const MESSAGE_BOX&)>& on_message = {});
