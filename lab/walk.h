#pragma once
// orve-lab walk: the loaded network walks Bob through a layout exactly as
// the main window's run does, through the driver's own run loop, with no
// delay between steps.

#include <functional>
#include <optional>
#include <string>

#include "environment/driver.h"
#include "environment/grid_world.h"
#include "environment/walk.h"
#include "lab/command.h"
#include "lab/inputs.h"
#include "lab/output.h"
#include "learning/backprop.h"

namespace lab {

struct WALK_OPTIONS {
    std::string network_path;
    std::string layout_path;
    std::optional<CELL> start;
    long long steps = 1000;
    output_format format = output_format::text;
};

// Runs the driver's run loop (environment/walk.h); a box the driver would
// show fails the walk (exit 1) with its text.
WALK_SUMMARY walk_bob_or_fail(GENERIC_BACKPROP_NETWORK& network, GRID_WORLD& world,
                              long long max_steps,
                              const std::function<void(const WALK_STEP&)>& on_step);

// "end: a bad move after 12 steps (bad moves 1, wall hits 3)", or "all steps
// made" for a walk that ended without one: the last line of walk's text.
std::string walk_summary_text(const WALK_SUMMARY& summary);

// orve-lab walk and its options.
SUBCOMMAND add_walk(CLI::App& program);
int run_walk(const WALK_OPTIONS& options);

} // namespace lab
