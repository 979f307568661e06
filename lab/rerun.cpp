/*
 * Repeats a recorded training run and its walk, and returns a new experiment with the results. The
 * order matters: the recorded start state is replayed first, then the training set is filled, the
 * network trained, and Bob walked with that network. Reading the embedded network is kept in a
 * separate function so that the caller can put it off until the rerun is over.
 */
#include "lab/rerun.h"

#include <memory>

#include "experiment/experiment_file.h"
#include "io/numbers.h"
#include "io/translate.h"
#include "lab/lab.h"
#include "lab/terminal.h"
#include "lab/walk.h"
#include "learning/network_file.h"

namespace lab {

EXPERIMENT load_experiment(const std::string& path) {
    EXPERIMENT e;
    std::string error;
    if (!open_experiment_file(path, e, error))
        fail(exit_error, about(path, error));
    return e;
}

// The network read is dropped, as only success matters here. An experiment without one passes.
void check_network(const std::string& path, const EXPERIMENT& experiment) {
    std::string error;
    if (experiment.network && !read_experiment_network(*experiment.network, error))
        fail(exit_error, about(path, error));
}

namespace {

// The recorded run made again. Its stop rules are the user's; it stops on
// divergence where the recorded run did, and where that run was stopped by
// hand it stops after as many epochs.
TRAINING_RESULT train_again(const EXPERIMENT_RUN& run, const TRAINING_SET& set,
                            std::vector<EPOCH_REPORT>& curve) {
    TRAINING_PARAMETERS p = run.parameters();
    // The seed is the random state recorded at the run's start, whatever the parameters hold.
    p.seed = run.start.random_state;
    p.rules.stop_on_divergence = run.outcome.ended == training_end::diverged;
    const bool stopped_by_hand = run.outcome.ended == training_end::stopped;
    long long epochs = 0;
    // A run stopped by hand before its first epoch must not train at all, so the flag starts out
    // false.
    bool running = !(stopped_by_hand && run.outcome.epochs == 0);
    bool signalled = false;
    CURVE_RECORDER recorder;
    TRAINING_HOOKS hooks;
    hooks.curve = [&recorder](const EPOCH_REPORT& r) { recorder.add(r); };
    // Each idle call counts as one epoch for a run stopped by hand: with 3 recorded epochs the
    // third call clears the flag. A signal clears it too, but is noted apart, because it must end
    // in a failure and not in a result.
    hooks.idle = [&] {
        if (stop_requested())
            running = false, signalled = true;
        if (stopped_by_hand && ++epochs >= run.outcome.epochs)
            running = false;
    };
    TRAINING_RESULT result = run_training(set, p, running, hooks);
    if (signalled)
        fail(exit_signalled, io::tr("stopped; nothing was written"));
    curve = recorder.finish();
    return result;
}

} // namespace

EXPERIMENT rerun(const std::string& path, const EXPERIMENT& experiment, rerun_walk walk,
                 std::optional<long long> steps) {
    if (!experiment.run)
        fail(exit_error, about(path, io::tr("the experiment holds no trainer run to make again")));
    const EXPERIMENT_RUN& run = *experiment.run;
    if (!replay_run_start(run.start))
        fail(exit_error,
             about(path, io::tr("a network was built before the rerun in this process")));
    TRAINING_SET set;
    fill_training_set(experiment.training_set, set);

    // Changes go to a copy: `run` still refers to the recorded run while `made` is overwritten.
    EXPERIMENT again = experiment;
    EXPERIMENT_RUN& made = *again.run;
    const TRAINING_RESULT result = train_again(run, set, made.curve);
    made.start = result.start;
    made.outcome = result.outcome;
    again.network = EXPERIMENT_NETWORK{network_file_text(*result.network), network_origin::trained};

    // The old walk is dropped from the copy only; its start and step count are still read from
    // `experiment` below. If no start is found, the result has no walk and keeps the recorded
    // grid.
    again.walk.reset();
    GRID_WORLD world;
    std::optional<GRID_POSITION> start;
    if (experiment.walk) {
        restore_walk_start(experiment.grid, *experiment.walk, world);
        start = experiment.walk->start;
    } else if (walk == rerun_walk::also_from_bob && experiment.grid.bob) {
        restore_grid(experiment.grid, world);
        start = experiment.grid.bob;
    }
    if (start) {
        // With no steps given, a recorded walk of 40 steps sets a limit of 40.
        const long long limit = steps             ? *steps
                                : experiment.walk ? experiment.walk->summary.steps
                                                  : 1000;
        const WALK_SUMMARY walked =
            walk_bob_or_fail(*result.network, world, limit, [](const WALK_STEP&) {});
        again.walk = EXPERIMENT_WALK{*start, walked};
        again.grid = grid_of(world);
    }
    return again;
}

} // namespace lab
