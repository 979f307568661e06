// The main window's history underneath the window: what a step did to the
// world, undone and redone exactly, and where a network run moved Bob in
// between, undone where it still applies.

#include "ui/world_change.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "environment/driver.h"
#include "tests/support/quiet_host.h"
#include "ui/main_history.h"

namespace {

class WorldHistory : public ::testing::Test {
protected:
    GRID_WORLD world;
    TRAINING_LINES lines;
    MAIN_HISTORY history{world, lines};
    orve_test::QUIET_HOST host;
    DRIVER driver{world, host};

    // A network's move: no step of the history.
    void run_move(int direction) {
        world.read_sensors();
        driver.move_bob(direction);
    }
};

TEST_F(WorldHistory, EveryKindOfStepComesBackExactly) {
    std::vector<WORLD_STATE> states{WORLD_STATE::of(world)};
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"Paint", [&] { world.set_cell(3, 3, WALL); }},
        {"Place Bob", [&] { world.set_cell(5, 5, STARTING_POINT); }},
        {"Place Bob", [&] { world.set_cell(6, 5, STARTING_POINT); }},
        {"Grid Size", [&] { world.set_grid_size(4); }}, // Bob now outside the grid
        {"Grid Size", [&] { world.set_grid_size(30); }},
        {"Cell Size", [&] { world.set_cell_size(7); }},
        {"Move Bob", [&] { driver.drive(SOUTH); }},
        {"Open Layout",
         [&] { // a layout that overwrites Bob's cell
             for (int x = 0; x < 50; ++x)
                 world.store_cell(x, 6, x % 3);
         }},
        {"Clear", [&] { world.clear_grid(); }},
        {"Reset", [&] { world.reset_grid(); }},
    };
    for (const auto& [name, change] : steps) {
        history.record(name, change);
        states.push_back(WORLD_STATE::of(world));
    }
    ASSERT_EQ(history.steps().undo_count(), steps.size());
    EXPECT_EQ(history.steps().undo_name(), "Reset");
    for (std::size_t i = steps.size(); i-- > 0;) {
        ASSERT_TRUE(history.undo());
        EXPECT_EQ(WORLD_STATE::of(world), states[i]) << "after undoing " << steps[i].first;
    }
    EXPECT_FALSE(history.undo());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        ASSERT_TRUE(history.redo());
        EXPECT_EQ(WORLD_STATE::of(world), states[i + 1]) << "after redoing " << steps[i].first;
    }
    EXPECT_FALSE(history.redo());
}

TEST_F(WorldHistory, AStepThatChangesNothingIsNoStep) {
    world.set_cell(2, 2, WALL);
    history.record("Paint", [&] { world.set_cell(2, 2, WALL); });
    history.record("Place Bob", [&] { world.set_cell(2, 2, STARTING_POINT); }); // refused
    EXPECT_FALSE(history.steps().can_undo());
    // A drag that paints a cell and paints it back is no step either.
    history.open_step("Paint");
    history.record("", [&] { world.set_cell(4, 4, WALL); });
    history.record("", [&] { world.set_cell(4, 4, EMPTY_SPACE); });
    history.close_step();
    EXPECT_FALSE(history.steps().can_undo());
}

TEST_F(WorldHistory, ADragIsOneStep) {
    const WORLD_STATE before = WORLD_STATE::of(world);
    history.open_step("Paint");
    for (int x = 0; x < 6; ++x)
        history.record("", [&] { world.set_cell(x, 1, WALL); });
    history.close_step();
    const WORLD_STATE painted = WORLD_STATE::of(world);
    EXPECT_EQ(history.steps().undo_count(), 1u);
    history.undo();
    EXPECT_EQ(WORLD_STATE::of(world), before);
    history.redo();
    EXPECT_EQ(WORLD_STATE::of(world), painted);
}

TEST_F(WorldHistory, UndoAfterARunPutsBobBackWithoutASecondStart) {
    history.record("Place Bob", [&] { world.set_cell(1, 1, STARTING_POINT); });
    history.record("Place Bob", [&] { world.set_cell(4, 1, STARTING_POINT); });
    history.record("Paint", [&] { world.set_cell(9, 9, WALL); });
    for (int i = 0; i < 3; ++i) // the run walks Bob to (4, 4)
        run_move(SOUTH);
    ASSERT_EQ(world.bob_y(), 4);

    // The paint comes off; Bob stays where the run left him.
    history.undo();
    EXPECT_EQ(world.cell(9, 9), EMPTY_SPACE);
    EXPECT_EQ(world.bob_x(), 4);
    EXPECT_EQ(world.bob_y(), 4);
    // The second placing comes off: Bob goes back to (1, 1), lifted from
    // where the run left him, and only one cell holds the starting point.
    history.undo();
    EXPECT_EQ(world.bob_x(), 1);
    EXPECT_EQ(world.bob_y(), 1);
    EXPECT_EQ(world.cell(1, 1), STARTING_POINT);
    EXPECT_EQ(world.cell(4, 4), EMPTY_SPACE);
    EXPECT_EQ(world.cell(4, 1), EMPTY_SPACE);
    // Redone, he stands where it put him.
    history.redo();
    EXPECT_EQ(world.cell(4, 1), STARTING_POINT);
    EXPECT_EQ(world.cell(1, 1), EMPTY_SPACE);
}

TEST_F(WorldHistory, APaintedCellBobHasWalkedOntoSinceKeepsHim) {
    world.store_cell(3, 2, WALL);
    history.record("Place Bob", [&] { world.set_cell(3, 3, STARTING_POINT); });
    history.record("Paint", [&] { world.set_cell(3, 2, EMPTY_SPACE); });
    run_move(NORTH); // onto the cell the paint emptied
    history.undo();  // the paint's wall would land on Bob: it does not
    EXPECT_EQ(world.cell(3, 2), STARTING_POINT);
    EXPECT_EQ(world.bob_y(), 2);
}

TEST_F(WorldHistory, RandomSequencesComeBackExactly) {
    std::srand(7);
    for (int round = 0; round < 20; ++round) {
        MAIN_HISTORY steps(world, lines);
        std::vector<WORLD_STATE> states{WORLD_STATE::of(world)};
        for (int i = 0; i < 40; ++i) {
            const int x = std::rand() % 50, y = std::rand() % 50, pick = std::rand() % 8;
            const int n = world.grid_size();
            steps.record("step", [&] {
                switch (pick) {
                case 0:
                    world.set_cell(x % n, y % n, STARTING_POINT);
                    break;
                case 1:
                    world.set_grid_size(1 + x);
                    break;
                case 2:
                    world.set_cell_size(1 + y % 30);
                    break;
                case 3:
                    driver.drive(x % 4);
                    break;
                case 4:
                    world.store_cell(x, y, y % 4); // as a layout file may
                    break;
                default:
                    world.set_cell(x % n, y % n, x % 2);
                    break;
                }
            });
            if (!(WORLD_STATE::of(world) == states.back()))
                states.push_back(WORLD_STATE::of(world));
        }
        ASSERT_EQ(steps.steps().undo_count(), states.size() - 1);
        for (std::size_t i = states.size() - 1; i-- > 0;) {
            steps.undo();
            ASSERT_EQ(WORLD_STATE::of(world), states[i]) << "round " << round << ", state " << i;
        }
        for (std::size_t i = 1; i < states.size(); ++i) {
            steps.redo();
            ASSERT_EQ(WORLD_STATE::of(world), states[i]) << "round " << round << ", state " << i;
        }
    }
}

TEST(UndoHistory, KeepsItsLimitAndForgetsTheRedoSideOnANewStep) {
    struct COUNT_STEP : UNDO_STEP {
        COUNT_STEP(int& value, int by) : UNDO_STEP("Add " + std::to_string(by)), v(value), d(by) {}
        void undo() override { v -= d; }
        void redo() override { v += d; }
        int& v;
        int d;
    };
    int value = 0;
    UNDO_HISTORY history(100);
    for (int i = 1; i <= 150; ++i) {
        value += i;
        history.push(std::make_unique<COUNT_STEP>(value, i));
    }
    EXPECT_EQ(history.undo_count(), 100u);
    EXPECT_EQ(history.undo_name(), "Add 150");
    while (history.undo())
        ;
    EXPECT_EQ(value, 50 * 51 / 2); // the oldest 50 steps were dropped
    EXPECT_EQ(history.redo_count(), 100u);
    history.redo();
    EXPECT_EQ(history.redo_name(), "Add 52");
    value += 1000;
    history.push(std::make_unique<COUNT_STEP>(value, 1000));
    EXPECT_FALSE(history.can_redo());
    EXPECT_EQ(history.undo_count(), 2u);
    EXPECT_EQ(history.undo_name(), "Add 1000");
}

} // namespace
