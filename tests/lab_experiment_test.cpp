// orve-lab run, check and sweep --experiment as a script sees them: a run
// made in another process (this one, after other runs, as a long session
// would) is made again byte for byte; every way a file can fail to reproduce
// gets its own exit code and names where; a sweep takes its set, layout and
// start from the experiment; and every example ships as an experiment that
// reproduces.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "environment/examples.h"
#include "environment/layout_file.h"
#include "experiment/experiment_file.h"
#include "learning/network_file.h"
#include "tests/support/lab_files.h"
#include "tests/support/run_program.h"
#include "tests/support/test_support.h"

namespace {

using nlohmann::json;
using orve_test::PROGRAM_RESULT;
using orve_test::read_file;
using orve_test::run_lab;
using orve_test::TEMP_DIR;
using orve_test::write_file;

// The road of lab_files.h on an empty grid, Bob on (0, 0), trained here
// after a first run, so its ids and generator state are not a fresh
// process's.
EXPERIMENT road_experiment() {
    const auto set = orve_test::make_set(orve_test::road);
    TRAINING_PARAMETERS p;
    p.learning_rate = 0.5;
    p.momentum = 0.9;
    p.tolerance = 0.1;
    bool running = true;
    run_training(*set, p, running, {}); // an earlier run of the session
    running = true;
    CURVE_RECORDER curve;
    TRAINING_HOOKS hooks;
    hooks.curve = [&curve](const EPOCH_REPORT& r) { curve.add(r); };
    TRAINING_RESULT result = run_training(*set, p, running, hooks);

    EXPERIMENT e;
    e.grid.cell(0, 0) = STARTING_POINT;
    e.grid.bob = GRID_POSITION{0, 0};
    e.training_set = lines_of(*set, set->count());
    EXPERIMENT_RUN run;
    run.learning_rate = p.learning_rate;
    run.momentum = p.momentum;
    run.tolerance = p.tolerance;
    run.start = result.start;
    run.outcome = result.outcome;
    run.curve = curve.finish();
    e.run = run;
    e.network = EXPERIMENT_NETWORK{network_file_text(*result.network), network_origin::trained};
    return e;
}

class LabExperiment : public ::testing::Test {
protected:
    void SetUp() override {
        original = road_experiment();
        in = dir.file("road.orvx");
        write_file(in, experiment_text(original));
        made = dir.file("made.orvx");
        PROGRAM_RESULT r = run_lab({"run", in, "-o", made});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        said = r.out;
    }
    // The made file with one change to its JSON, as a new file.
    std::string edited(const std::function<void(json&)>& edit) {
        json d = json::parse(read_file(made));
        edit(d);
        const std::string path = dir.file("edited" + std::to_string(++edits) + ".orvx");
        write_file(path, d.dump(2));
        return path;
    }

    TEMP_DIR dir;
    EXPERIMENT original;
    std::string in, made, said;
    int edits = 0;
};

TEST_F(LabExperiment, RunMakesTheSameNetworkAndCurveThenWalksFromBob) {
    EXPERIMENT again;
    std::string error;
    ASSERT_TRUE(open_experiment_file(made, again, error)) << error;
    // The other process numbered and weighted the network exactly as this
    // one did, after its earlier run.
    EXPECT_EQ(again.network->text, original.network->text);
    EXPECT_EQ(again.run->start, original.run->start);
    ASSERT_TRUE(again.walk);
    EXPERIMENT walked = original;
    walked.walk = again.walk;
    EXPECT_EQ(first_difference(walked, again), std::nullopt); // the ending and curve too
    // Along the top row, down the east edge, then off the grid, as walk does.
    EXPECT_EQ(again.walk->start, (GRID_POSITION{0, 0}));
    EXPECT_EQ(again.walk->summary.steps, 39);
    EXPECT_EQ(again.walk->summary.end, walk_end::bad_move);
    EXPECT_EQ(again.grid.bob, (GRID_POSITION{19, 19}));
    EXPECT_EQ(said, training_summary(original.run->outcome, original.run->parameters()) +
                        "\nend: a bad move after 39 steps (bad moves 1, wall hits 40)\n");

    // --steps bounds the walk.
    PROGRAM_RESULT r = run_lab({"run", in, "-o", dir.file("short.orvx"), "--steps", "5"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    ASSERT_TRUE(open_experiment_file(dir.file("short.orvx"), again, error)) << error;
    EXPECT_EQ(again.walk->summary, (WALK_SUMMARY{5, walk_end::steps, 0, 6.0}));
}

TEST_F(LabExperiment, CheckSaysWhetherItReproducesAndWhereNot) {
    struct CASE {
        const char* name;
        std::function<void(json&)> edit;
        int exit_code;
        std::string out;
    } cases[] = {
        {"as made", [](json&) {}, 0, "reproduces\n"},
        {"the walk's figures", [](json& d) { d["walk"]["wall_hits"] = 41; }, 1,
         "differs: walk.wall_hits: the file has 41, the rerun 40\n"},
        {"the walk's start moved", [](json& d) { d["walk"]["start"]["x"] = 1; }, 1,
         "differs: walk.steps: the file has 39, the rerun 38\n"},
        {"a curve point", [](json& d) { d["run"]["curve"][0]["learned"] = 4; }, 1,
         "differs: run.curve[0]: "},
        {"a weight",
         [](json& d) {
             // A digit of the last link's weight.
             std::string t = d["network"]["text"];
             const std::size_t at = t.find('.', t.rfind('\n', t.size() - 2)) + 1;
             t[at] = t[at] == '1' ? '2' : '1';
             d["network"]["text"] = t;
         },
         1, "differs: network.text line "},
        {"from a file", [](json& d) { d["network"]["origin"] = "file"; }, 3,
         "not reproducible: the network did not come from the trainer's run (its origin is "
         "file)\n"},
        {"a lesson", [](json& d) { d["network"]["origin"] = "lesson"; }, 3,
         "not reproducible: the network did not come from the trainer's run (its origin is "
         "lesson)\n"},
        {"the set changed", [](json& d) { d["network"]["changed_since"] = {"set"}; }, 3,
         "not reproducible: the training set was changed after the run\n"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        PROGRAM_RESULT r = run_lab({"check", edited(c.edit)});
        EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
        EXPECT_EQ(r.out.substr(0, c.out.size()), c.out);
        EXPECT_EQ(r.err, "");
    }
    // The file as written before any walk checks out too.
    EXPECT_EQ(run_lab({"check", in}).out, "reproduces\n");
}

TEST_F(LabExperiment, AFileThatDoesNotReadIsExitOneWithItsReason) {
    const std::string broken = edited([](json& d) {
        std::string t = d["network"]["text"];
        t.replace(0, t.find('\n'), "x");
        d["network"]["text"] = t;
    });
    struct CASE {
        std::string path, err;
    } cases[] = {
        {edited([](json& d) { d["grid"]["cell_size"] = 0; }),
         "grid.cell_size: 0 is not a whole number from 1 to 30"},
        {broken, "network.text: line 1: "},
        {dir.file("none.orvx"), "cannot open the file: No such file or directory"},
    };
    for (const CASE& c : cases) {
        for (const char* sub : {"check", "run"}) {
            SCOPED_TRACE(std::string(sub) + " " + c.err);
            std::vector<std::string> args = {sub, c.path};
            if (std::string(sub) == "run")
                args.insert(args.end(), {"-o", dir.file("out.orvx")});
            PROGRAM_RESULT r = run_lab(args);
            EXPECT_EQ(r.exit_code, 1);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err.substr(0, ("orve-lab: " + c.path + ": " + c.err).size()),
                      "orve-lab: " + c.path + ": " + c.err);
            EXPECT_FALSE(orve_test::file_exists(dir.file("out.orvx")));
        }
    }
}

TEST_F(LabExperiment, ASweepTakesTheSetLayoutAndStartFromTheExperiment) {
    // The walk of the made file began at (0, 0); Bob now stands at its end.
    const std::string set = orve_test::write_set(dir, "road.trn", orve_test::road);
    const std::string layout = orve_test::write_layout(dir, "empty.txt", 20, {{0, 0}});
    const std::vector<std::string> values = {"--rate",       "0.5,1", "--momentum", "0.9",
                                             "--tolerance",  "0.1",   "--seeds",    "1-2",
                                             "--max-epochs", "2000",  "--steps",    "30"};
    std::vector<std::string> from_files = {"sweep", set,  "--layout",
                                           layout,  "-o", dir.file("files.csv")};
    std::vector<std::string> from_experiment = {"sweep", "--experiment", made, "-o",
                                                dir.file("experiment.csv")};
    from_files.insert(from_files.end(), values.begin(), values.end());
    from_experiment.insert(from_experiment.end(), values.begin(), values.end());
    ASSERT_EQ(run_lab(from_files).exit_code, 0);
    PROGRAM_RESULT r = run_lab(from_experiment);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(read_file(dir.file("experiment.csv")), read_file(dir.file("files.csv")));
    EXPECT_EQ(orve_test::lines_of(read_file(dir.file("files.csv"))).size(), 5u);

    // It takes the place of the set, --layout and --start.
    for (std::vector<std::string> extra :
         {std::vector<std::string>{set}, {"--layout", layout}, {"--start", "0,0"}}) {
        std::vector<std::string> args = from_experiment;
        args.insert(args.end(), extra.begin(), extra.end());
        EXPECT_EQ(run_lab(args).exit_code, 2) << extra[0];
    }
}

TEST(LabExperiments, EveryExampleShipsAsAnExperimentThatReproduces) {
#ifndef ORVE_BUILT_EXAMPLES
    GTEST_SKIP() << "the examples' experiments are made with the window layer's build";
#else
    const std::string source = orve_test::examples_folder();
    for (const EXAMPLE& example : examples()) {
        SCOPED_TRACE(example.file);
        const std::string path = example_experiment_path(ORVE_BUILT_EXAMPLES, example);
        PROGRAM_RESULT r = run_lab({"check", path});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.out, "reproduces\n");

        EXPERIMENT e;
        std::string error;
        ASSERT_TRUE(open_experiment_file(path, e, error)) << error;
        // The example's own files, Bob on its start before the walk.
        GRID_WORLD world, walked;
        ASSERT_TRUE(open_layout(world, example_layout_path(source, example)).ok);
        ASSERT_TRUE(place_bob_on_start(world));
        ASSERT_TRUE(e.walk);
        restore_walk_start(e.grid, *e.walk, walked);
        EXPECT_EQ(grid_of(walked), grid_of(world));
        TRAINING_SET set;
        bool full = false;
        ASSERT_TRUE(
            open_training_set_file(set, example_training_path(source, example), full, error));
        EXPECT_EQ(e.training_set, lines_of(set, set.count()));
        // The README's parameters with seed 1, learned, and a walk with no bad move.
        EXPECT_EQ(e.run->parameters().learning_rate, example_parameters().learning_rate);
        EXPECT_EQ(e.run->momentum, example_parameters().momentum);
        EXPECT_EQ(e.run->tolerance, example_parameters().tolerance);
        EXPECT_EQ(e.run->seed, 1u);
        EXPECT_EQ(e.run->outcome.ended, training_end::learned);
        EXPECT_EQ(e.walk->summary.steps, example_walk_steps);
        EXPECT_EQ(e.walk->summary.bad_moves, 0);
        EXPECT_FALSE(e.note.empty());
    }
#endif
}

} // namespace
