// Writes every example maze as an experiment, at build time: its layout with
// Bob on its starting point, its training set, a run with the README's
// parameters and seed 1, the network that run trains, its curve, and a walk
// from the start. The run and the walk are made exactly as orve-lab run makes
// them, so `orve-lab check` reproduces each file.
//
//   orve_make_example_experiments EXAMPLES_FOLDER OUTPUT_FOLDER

#include <cstdio>
#include <string>

#include "core/nodes.h"
#include "environment/examples.h"
#include "environment/layout_file.h"
#include "experiment/experiment_file.h"
#include "lab/lab.h"
#include "lab/rerun.h"

namespace {

// The menu's text without its mnemonic.
std::string title(const EXAMPLE& example) {
    std::string t;
    for (const char* c = example.menu_text; *c; ++c)
        if (*c != '&')
            t += *c;
    return t;
}

// The example as the window has it after Grid -> Open Example (its set
// taken), with the run still to make.
EXPERIMENT unmade(const std::string& folder, const EXAMPLE& example) {
    GRID_WORLD world;
    if (!open_layout(world, example_layout_path(folder, example)).ok || !place_bob_on_start(world))
        lab::fail(lab::exit_error,
                  example_layout_path(folder, example) + ": no layout with a start");
    TRAINING_SET set;
    bool full = false;
    std::string error;
    if (!open_training_set_file(set, example_training_path(folder, example), full, error))
        lab::fail(lab::exit_error, error);
    EXPERIMENT e;
    e.note = title(example) + ": one of ORVE's example mazes. Train with learning rate 0.25, "
                              "momentum 0.9 and tolerance 0.05 (seed 1), then Start Network: Bob "
                              "walks round the maze without a bad move.";
    e.grid = grid_of(world);
    e.training_set = lines_of(set, set.count());
    const TRAINING_PARAMETERS p = example_parameters();
    EXPERIMENT_RUN run;
    run.learning_rate = p.learning_rate;
    run.momentum = p.momentum;
    run.tolerance = p.tolerance;
    run.seed = p.seed;
    run.start = {*p.seed, next_node_id(), next_link_id()};
    run.outcome.ended = training_end::learned; // no stop but the run's own
    e.run = run;
    return e;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s EXAMPLES_FOLDER OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    try {
        for (const EXAMPLE& example : examples()) {
            const std::string path = example_experiment_path(argv[2], example);
            EXPERIMENT e = lab::rerun(path, unmade(argv[1], example),
                                      lab::rerun_walk::also_from_bob, example_walk_steps);
            std::string error;
            if (!save_experiment_file(e, path, error))
                lab::fail(lab::exit_error, path + ": " + error);
        }
    } catch (const lab::FAILURE& f) {
        std::fprintf(stderr, "%s: %s\n", argv[0], f.message.c_str());
        return 1;
    }
    return 0;
}
