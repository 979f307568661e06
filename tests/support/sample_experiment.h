#pragma once
// An experiment with every part filled, for the experiment file's tests: a
// real run on a small set (its start, ending and curve as the trainer gave
// them), its network's file text, a walk and a note.

#include "experiment/experiment.h"
#include "learning/network_file.h"
#include "tests/support/training_sets.h"

namespace orve_test {

inline EXPERIMENT sample_experiment() {
    EXPERIMENT e;
    e.note = "Task: teach Bob the corridor.\n\"Answer\": trained twice; caf\xc3\xa9.";
    e.grid.cell_size = 20;
    e.grid.grid_size = 12;
    for (int x = 0; x < 12; ++x)
        e.grid.cell(x, 3) = WALL;
    e.grid.cell(5, 5) = STARTING_POINT;
    e.grid.cell(49, 49) = 7; // any code a layout file may hold
    e.grid.cell(48, 49) = -3;
    e.grid.bob = GRID_POSITION{5, 5};

    const auto set = make_set(learnable);
    set->pattern_at(1).set_in_value(2, 0.1); // a number with a long binary form
    e.training_set = lines_of(*set, set->count());

    TRAINING_PARAMETERS p;
    p.learning_rate = 0.5;
    p.momentum = 0.9;
    p.tolerance = 0.2;
    p.seed = 3;
    p.rules.max_epochs = 350;
    CURVE_RECORDER curve;
    TRAINING_HOOKS hooks;
    hooks.curve = [&curve](const EPOCH_REPORT& r) { curve.add(r); };
    bool running = true;
    TRAINING_RESULT result = run_training(*set, p, running, hooks);
    EXPERIMENT_RUN run;
    run.learning_rate = p.learning_rate;
    run.momentum = p.momentum;
    run.tolerance = p.tolerance;
    run.seed = p.seed;
    run.max_epochs = p.rules.max_epochs;
    run.start = result.start;
    run.outcome = result.outcome;
    run.curve = curve.finish();
    e.run = run;
    e.network = EXPERIMENT_NETWORK{network_file_text(*result.network), network_origin::trained};
    e.walk = EXPERIMENT_WALK{{5, 4}, {12, walk_end::bad_move, 1, 3.0}};
    return e;
}

} // namespace orve_test
