// The example mazes: every one is in the menu's table with both its files,
// puts Bob on its start, and teaches what it says: a network trained on its
// set with the README's parameters (0.25, 0.9, 0.05) and a fixed seed walks
// Bob from the start for 200 steps without a bad move.

#include "environment/examples.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "environment/driver.h"
#include "environment/layout_file.h"
#include "tests/support/quiet_host.h"
#include "tests/support/test_support.h"
#include "training/trainer.h"

namespace {

class ExampleMaze : public ::testing::TestWithParam<EXAMPLE> {};

TEST_P(ExampleMaze, ATrainedNetworkWalksItFor200StepsWithoutABadMove) {
    const EXAMPLE& example = GetParam();
    const std::string folder = orve_test::examples_folder();

    GRID_WORLD world;
    ASSERT_TRUE(open_layout(world, example_layout_path(folder, example)).ok);
    ASSERT_TRUE(place_bob_on_start(world));
    TRAINING_SET set;
    bool full = false;
    std::string error;
    ASSERT_TRUE(open_training_set_file(set, example_training_path(folder, example), full, error))
        << error;
    ASSERT_GT(set.count(), 0);

    TRAINING_PARAMETERS parameters = example_parameters();
    parameters.rules.max_epochs = 100000; // a set that cannot be learned fails, never hangs
    bool running = true;
    TRAINING_RESULT trained = run_training(set, parameters, running, {});
    EXPECT_EQ(trained.outcome.ended, training_end::learned)
        << training_summary(trained.outcome, parameters);

    orve_test::QUIET_HOST host(trained.network.get());
    DRIVER driver(world, host);
    for (int step = 0; step < example_walk_steps; ++step)
        ASSERT_EQ(driver.step(), 1) << "step " << step << ": " << host.status;
    EXPECT_EQ(world.bad_moves(), 0);
}

INSTANTIATE_TEST_SUITE_P(All, ExampleMaze, ::testing::ValuesIn(examples()),
                         [](const auto& info) { return std::string(info.param.file); });

TEST(ExampleMazes, StartsAreTheLayoutsStartingPoints) {
    for (const EXAMPLE& example : examples()) {
        GRID_WORLD world;
        ASSERT_TRUE(
            open_layout(world, example_layout_path(orve_test::examples_folder(), example)).ok);
        EXPECT_FALSE(world.bob_on_board()); // a layout alone places no Bob
        ASSERT_TRUE(place_bob_on_start(world)) << example.file;
        int starts = 0;
        for (int x = 0; x < world.grid_size(); ++x)
            for (int y = 0; y < world.grid_size(); ++y)
                starts += world.cell(x, y) == STARTING_POINT;
        EXPECT_EQ(starts, 1) << example.file;
        EXPECT_EQ(world.cell(world.bob_x(), world.bob_y()), STARTING_POINT);
    }
    GRID_WORLD empty;
    EXPECT_FALSE(place_bob_on_start(empty));
    EXPECT_FALSE(empty.bob_on_board());
}

TEST(ExampleMazes, AreFoundInstalledOrBesideTheProgram) {
    namespace fs = std::filesystem;
    orve_test::TEMP_DIR dir;
    const fs::path root(dir.path());
    EXPECT_FALSE(find_examples_folder((root / "bin").string()).has_value());
    // The build tree: share/orve/examples beside the program.
    fs::create_directories(root / "build/share/orve/examples");
    EXPECT_EQ(find_examples_folder((root / "build").string()),
              (root / "build/share/orve/examples").string());
    // Installed: bin/orve and share/orve/examples under one prefix.
    fs::create_directories(root / "usr/bin");
    fs::create_directories(root / "usr/share/orve/examples");
    EXPECT_EQ(find_examples_folder((root / "usr/bin").string()),
              (root / "usr/share/orve/examples").string());
}

} // namespace
