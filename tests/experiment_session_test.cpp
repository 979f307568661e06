// What a session keeps for its experiment as the user trains, walks,
// paints and edits, and the walk an experiment's path is drawn from.
#include "experiment/session.h"

#include <gtest/gtest.h>

#include "environment/walk.h"
#include "experiment/experiment_file.h"
#include "learning/network_file.h"
#include "tests/support/lab_files.h"
#include "tests/support/sample_experiment.h"
#include "tests/support/training_sets.h"

namespace {

// A session after a real run on the road set, its network taken, and the
// grid: the road's first row, Bob at its west end.
struct SessionOnTheRoad : ::testing::Test {
    void SetUp() override {
        set = orve_test::make_set(orve_test::road);
        TRAINING_PARAMETERS p;
        p.learning_rate = 0.5;
        p.momentum = 0.9;
        p.tolerance = 0.1;
        bool running = true;
        TRAINING_RESULT result = run_training(*set, p, running, {});
        EXPERIMENT_RUN run;
        run.learning_rate = 0.5;
        run.momentum = 0.9;
        run.tolerance = 0.1;
        run.start = result.start;
        run.outcome = result.outcome;
        record.run_ended(run, lines());
        network = std::move(result.network);
        record.network_taken(network_origin::trained, network_file_text(*network));
        world.set_grid_size(20);
        world.set_cell(0, 0, STARTING_POINT);
    }
    std::vector<EXPERIMENT_LINE> lines() const { return lines_of(*set, set->count()); }
    EXPERIMENT now() const { return record.experiment(world, lines(), "note"); }
    // A walk of the window's: begun, its steps counted, ended.
    void walk(long long steps) {
        record.walk_begun(world);
        const WALK_SUMMARY s =
            walk_bob(*network, world, steps, [this](const WALK_STEP&) { record.walk_step(); });
        record.walk_ended(world, s.end == walk_end::bad_move);
    }

    std::unique_ptr<TRAINING_SET> set;
    std::unique_ptr<GENERIC_BACKPROP_NETWORK> network;
    SESSION_RECORD record;
    GRID_WORLD world;
};

TEST_F(SessionOnTheRoad, AWalkKeepsItsOwnFiguresAndItsPathComesAgain) {
    world.add_bad_move(); // counters of earlier walks go on
    walk(6);
    const EXPERIMENT e = now();
    ASSERT_TRUE(e.walk);
    EXPECT_EQ(e.walk->start, (GRID_POSITION{0, 0}));
    EXPECT_EQ(e.walk->summary.steps, 6);
    EXPECT_EQ(e.walk->summary.bad_moves, world.bad_moves() - 1);
    EXPECT_EQ(e.grid.bob, (GRID_POSITION{world.bob_x(), world.bob_y()}));
    EXPECT_FALSE(not_reproducible(e)) << *not_reproducible(e);

    // The path: the start, then one cell per accepted move, ending where Bob is.
    const std::vector<GRID_POSITION> path = walk_path(e);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), e.walk->start);
    EXPECT_EQ(path.back(), *e.grid.bob);
    EXPECT_EQ(static_cast<long long>(path.size()) - 1,
              e.walk->summary.steps - (e.walk->summary.end == walk_end::bad_move ? 1 : 0));
    // A walk longer than the limit is made again only as far as it goes.
    const std::vector<GRID_POSITION> first = walk_path(e, 2);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(std::vector<GRID_POSITION>(path.begin(), path.begin() + 3), first);
}

TEST_F(SessionOnTheRoad, ChangesSinceTheRunAndTheWalkAreFoundAndChangingBackUndoesThem) {
    walk(3);
    // The set: one value changed, then back.
    set->pattern_at(0).set_in_value(0, 0.5);
    EXPECT_TRUE(now().network->set_changed);
    EXPECT_TRUE(not_reproducible(now()));
    set->pattern_at(0).set_in_value(0, orve_test::road[0].in[0]);
    EXPECT_FALSE(now().network->set_changed);
    // The grid after the walk: a wall, then gone again.
    world.store_cell(10, 10, WALL);
    EXPECT_TRUE(now().network->grid_changed);
    world.store_cell(10, 10, EMPTY_SPACE);
    EXPECT_FALSE(now().network->grid_changed);
    EXPECT_FALSE(not_reproducible(now()));
}

TEST_F(SessionOnTheRoad, PaintingDuringAWalkMakesItNotReproducible) {
    record.walk_begun(world);
    record.walk_step();
    world.store_cell(5, 5, WALL); // painted between two steps
    record.walk_ended(world, false);
    EXPECT_TRUE(now().network->grid_changed);
}

TEST_F(SessionOnTheRoad, ANetworkTakenEndsTheWalkAndSaysWhereItCameFrom) {
    walk(2);
    record.network_taken(network_origin::lesson, "text");
    EXPECT_FALSE(now().walk);
    EXPECT_EQ(now().network->origin, network_origin::lesson);
    // A hand-over during a walk: that walk was not the new network's.
    record.walk_begun(world);
    record.walk_step();
    record.network_taken(network_origin::file, "other");
    record.walk_ended(world, false);
    EXPECT_FALSE(now().walk);
    // The run stays the last run.
    ASSERT_TRUE(now().run);
    EXPECT_EQ(now().run->learning_rate, 0.5);
}

TEST(SessionRecord, AnOpenedExperimentSavesAgainAsItWas) {
    // What the file says changed stays changed, whatever the window holds.
    for (bool changed : {false, true}) {
        EXPERIMENT e = orve_test::sample_experiment();
        e.network->set_changed = changed;
        e.network->grid_changed = changed;
        SESSION_RECORD record;
        record.restore(e);
        GRID_WORLD world;
        restore_grid(e.grid, world);
        const EXPERIMENT again = record.experiment(world, e.training_set, e.note);
        EXPECT_EQ(experiment_text(again), experiment_text(e));
    }
}

} // namespace
