// What an experiment keeps of the program's own objects, the curve a run
// leaves in it, and when its network can come again from its run.
#include "experiment/experiment.h"

#include "tests/support/sample_experiment.h"
#include "tests/support/training_sets.h"

#include <gtest/gtest.h>

namespace {

TEST(ExperimentRecord, TheGridAndTheSetComeBackAsTheyWere) {
    GRID_WORLD world;
    world.set_cell_size(22);
    world.set_grid_size(9);
    world.store_cell(2, 3, WALL);
    world.store_cell(40, 41, 9); // outside the grid, and a code of a layout file's own
    world.set_cell(4, 4, STARTING_POINT);
    world.add_bad_move();
    const EXPERIMENT_GRID grid = grid_of(world);
    EXPECT_EQ(grid.bob, (GRID_POSITION{4, 4}));

    GRID_WORLD restored;
    restored.set_cell(1, 1, STARTING_POINT); // whatever it held goes
    restore_grid(grid, restored);
    EXPECT_EQ(grid_of(restored), grid);
    EXPECT_EQ(restored.cell(40, 41), 9);
    EXPECT_EQ(restored.cell(1, 1), EMPTY_SPACE);
    EXPECT_EQ(restored.bad_moves(), 0);

    world.set_bob(-1, -1);
    EXPECT_FALSE(grid_of(world).bob);

    const auto set = orve_test::make_set(orve_test::learnable);
    TRAINING_SET copy;
    fill_training_set(lines_of(*set, 3), copy);
    ASSERT_EQ(copy.count(), 3);
    EXPECT_EQ(lines_of(copy, 3), lines_of(*set, 3));
}

TEST(ExperimentRecord, TheWalksStartIsTheGridWithBobCarriedBack) {
    EXPERIMENT_GRID grid;
    grid.cell(6, 2) = STARTING_POINT; // where the walk left him
    grid.bob = GRID_POSITION{6, 2};
    GRID_WORLD world;
    restore_walk_start(grid, EXPERIMENT_WALK{{3, 2}, {}}, world);
    EXPECT_EQ(world.cell(6, 2), EMPTY_SPACE);
    EXPECT_EQ(world.cell(3, 2), STARTING_POINT);
    EXPECT_EQ(world.bob_x(), 3);
    // A walk that never left its cell (a bad move at once) changes nothing.
    restore_walk_start(grid, EXPERIMENT_WALK{{6, 2}, {}}, world);
    EXPECT_EQ(grid_of(world), grid);
}

TEST(ExperimentRecord, TheCurveKeepsAtMostItsPointsAndEndsAtTheLastEpoch) {
    CURVE_RECORDER curve(4);
    for (long long epoch = 0; epoch <= 1000; epoch += 100)
        curve.add({epoch, 1, 3, 0.5});
    curve.add({1041, 3, 3, 0.01}); // the run's last epoch, which had no progress line
    std::vector<long long> epochs;
    for (const EPOCH_REPORT& r : curve.finish())
        epochs.push_back(r.epoch);
    // Full at 4 points twice: every fourth point kept, then the last.
    EXPECT_EQ(epochs, (std::vector<long long>{0, 400, 800, 1041}));

    // A last point that was kept anyway ends it once.
    CURVE_RECORDER whole;
    whole.add({0, 0, 3, 0.5});
    EXPECT_EQ(whole.finish().size(), 1u);
    EXPECT_TRUE(CURVE_RECORDER().finish().empty());
}

TEST(ExperimentRecord, OnlyAnUnchangedTrainedNetworkCanComeAgainFromItsRun) {
    struct CASE {
        const char* name;
        std::function<void(EXPERIMENT&)> change;
        std::optional<std::string> reason;
    } cases[] = {
        {"as trained", [](EXPERIMENT&) {}, std::nullopt},
        {"from a file", [](EXPERIMENT& e) { e.network->origin = network_origin::file; },
         "the network did not come from the trainer's run (its origin is file)"},
        {"explored", [](EXPERIMENT& e) { e.network->origin = network_origin::explored; },
         "the network did not come from the trainer's run (its origin is explored)"},
        {"set changed", [](EXPERIMENT& e) { e.network->set_changed = true; },
         "the training set was changed after the run"},
        {"grid changed after the walk", [](EXPERIMENT& e) { e.network->grid_changed = true; },
         "the grid was changed after the walk"},
        {"grid changed, no walk",
         [](EXPERIMENT& e) {
             e.network->grid_changed = true;
             e.walk.reset();
         },
         std::nullopt},
        {"no network", [](EXPERIMENT& e) { e.network.reset(); }, "the experiment holds no network"},
    };
    for (const CASE& c : cases) {
        EXPERIMENT e = orve_test::sample_experiment();
        c.change(e);
        EXPECT_EQ(not_reproducible(e), c.reason) << c.name;
    }
}

} // namespace
