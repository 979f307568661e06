/*
 * Exercises the driver that walks Bob over a GRID_WORLD: picking the best of four outputs, making
 * or refusing a move, single steps, driving by hand and the timed run loop. FAKE_HOST plays the
 * window and keeps the clock, which moves on inside pump_one_message, so a whole run takes place
 * within one start_stop call and step times can be compared exactly. The host records what the
 * driver tells it, and the tests read those records. NETWORKS supplies networks whose weights fix
 * the outputs in advance. A run needs something to end it: a refused move, a scheduled start_stop,
 * or the loss of its network.
 */
#include "environment/driver.h"

#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "io/numbers.h"
#include "learning/backprop.h"
#include "tests/support/test_support.h"

namespace {

const double nan = std::numeric_limits<double>::quiet_NaN();

// --- best output ------------------------------------------------------------

struct BEST_CASE {
    // Indexed by direction code: north 0, south 1, east 2, west 3.
    double outputs[4];
    int best;
};

class BestOutput : public testing::TestWithParam<BEST_CASE> {};

// To win, an output must be strictly greater than those after it. For {0.9, NaN, 0.1, 0.1}, 0.9 >
// NaN is false, so north drops out; NaN > 0.1 is false, so south does too; east and west tie,
// which leaves west although 0.9 is the largest number.
TEST_P(BestOutput, LargestWinsTiesAndNaNGoToTheLaterIndex) {
    EXPECT_EQ(best_output(GetParam().outputs), GetParam().best);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BestOutput,
    testing::Values(BEST_CASE{{0.9, 0.1, 0.1, 0.1}, NORTH}, BEST_CASE{{0.1, 0.9, 0.1, 0.1}, SOUTH},
                    BEST_CASE{{0.1, 0.1, 0.9, 0.1}, EAST}, BEST_CASE{{0.1, 0.1, 0.1, 0.9}, WEST},
                    BEST_CASE{{0.9, 0.9, 0.1, 0.1}, SOUTH}, BEST_CASE{{0.2, 0.8, 0.8, 0.1}, EAST},
                    BEST_CASE{{0.5, 0.5, 0.5, 0.5}, WEST}, BEST_CASE{{0.9, 0.1, 0.9, 0.1}, EAST},
                    // A NaN loses every comparison it takes part in.
                    BEST_CASE{{nan, 0.5, 0.1, 0.1}, SOUTH}, BEST_CASE{{0.9, nan, 0.1, 0.1}, WEST},
                    BEST_CASE{{0.1, 0.2, nan, 0.1}, WEST}, BEST_CASE{{0.9, 0.1, 0.1, nan}, WEST},
                    BEST_CASE{{nan, nan, nan, nan}, WEST}));

// --- networks with fixed outputs ---------------------------------------------

// An 8-4-4 network file whose input weights are all 0, so every hidden node
// reads 0.5 whatever the sensors say, and whose four weights into output i
// are all `weight[i]`: output i is then 1 / (1 + e^(-2 weight[i])).
std::string fixed_network_text(const double weight[4]) {
    // The counts have to agree with the loops below: 8 + 4 + 4 = 16 nodes and 8 * 4 + 4 * 4 = 48
    // links.
    std::string text = "0\n3\n8\n4\n4\n16\n48\n";
    // Node ids run from 1 to 16. The first eight, the inputs, hold one value and one error; the
    // hidden and output nodes hold three values and one error.
    for (int node = 0; node < 16; ++node)
        text += io::format("%4d\n", node + 1) + (node < 8 ? "1 0\n1 0\n" : "3 0 0.5 0.9\n1 0\n");
    // A single counter numbers the links 0 to 47 across both loop nests. Each line holds the
    // link's id, weight, source id and destination id; the inputs are nodes 1 to 8, hidden 9 to
    // 12, outputs 13 to 16.
    int link = 0;
    for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 8; ++k, ++link)
            text += io::format("%4d 0 %4d %4d\n", link, k + 1, 9 + j);
    // Each output adds up four hidden values of 0.5, so weight 1 gives a sum of 2 and an output of
    // about 0.88080, while weight 0 gives 0.5.
    for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 4; ++k, ++link)
            text += io::format("%4d %.17g %4d %4d\n", link, weight[j], 9 + k, 13 + j);
    return text;
}

// Builds each network by writing its text to a file and opening that file, so the tests go through
// the same loading code as a saved network.
class NETWORKS {
public:
    // A network whose output `direction` is about 0.88 and the others 0.5.
    std::unique_ptr<GENERIC_BACKPROP_NETWORK> heading(int direction) {
        double w[4] = {0, 0, 0, 0};
        w[direction] = 1.0;
        return with_weights(w);
    }
    std::unique_ptr<GENERIC_BACKPROP_NETWORK> with_weights(const double w[4]) {
        // The running number gives each network its own file, so a test can hold several at once.
        const std::string path = dir_.file("net" + std::to_string(count_++) + ".net");
        orve_test::write_file(path, fixed_network_text(w));
        return std::make_unique<GENERIC_BACKPROP_NETWORK>(path.c_str());
    }

private:
    orve_test::TEMP_DIR dir_;
    int count_ = 0;
};

// --- a host with a fake clock ---------------------------------------------------

struct DRAW {
    // Counted from 0 whatever tick origin the host was given, so expected times do not depend on
    // it.
    std::uint64_t at; // fake time in ms since the host was made
    int bob_x, bob_y;
};

class FAKE_HOST : public DRIVER_HOST {
public:
    // The origin shifts what tick_count reports but not `now`. A start near the top of 32 bits
    // lets a test make the tick counter wrap in the middle of a run.
    explicit FAKE_HOST(GRID_WORLD& world, std::uint32_t tick_origin = 5000)
        : world_(world), origin_(tick_origin) {}

    // Set after construction, because the driver itself needs a reference to the host first.
    DRIVER* driver = nullptr;
    // Not owned. The driver gets it through network(), and null stands for no network loaded.
    // Tests change it in the middle of a run.
    GENERIC_BACKPROP_NETWORK* net = nullptr;
    bool grid_shown = true;

    // Something the user does at fake time `at`, handled as one message.
    void at(std::uint64_t time, std::function<void()> action) {
        // Keeps the queue sorted by time. Passing over equal times puts a new event behind those
        // already set for the same moment, so they run in the order they were added.
        auto it = events_.begin();
        while (it != events_.end() && it->first <= time)
            ++it;
        events_.insert(it, {time, std::move(action)});
    }

    std::uint64_t now = 0;
    std::vector<DRAW> draws;
    std::vector<std::uint64_t> step_times; // when the sensor box was written
    std::vector<std::string> sensor_texts;
    std::vector<std::string> outputs_texts;
    std::vector<std::string> status_texts;
    std::vector<std::string> start_texts;
    std::vector<std::string> speed_texts;
    std::vector<std::pair<int, bool>> commands;
    std::vector<MESSAGE_BOX> boxes;
    std::vector<std::string> start_text_during_box;
    int network_requests = 0;
    int spins = 0; // pumps that did not wait while a step waited to be drawn

    // The sum is formed in 64 bits and then cut to 32, so it wraps as a 32-bit tick counter does:
    // 0xFFFFFF00 + 256 reads 0.
    std::uint32_t tick_count() override { return static_cast<std::uint32_t>(origin_ + now); }

    void pump_one_message(std::uint32_t max_wait_ms) override {
        // Most waits move the clock without doing anything, so a run that nothing ends would loop
        // forever. The queue is cleared and start_stop called to get out of the loop with a
        // failure instead of a hang.
        if (++pumps_ > 100000) { // a loop that never ends: stop it and fail
            ADD_FAILURE() << "run loop did not end";
            events_.clear();
            driver->start_stop();
            return;
        }
        // A zero wait while a move is still undrawn means that the run loop is polling instead of
        // sleeping until the step is due.
        if (driver && driver->moved() && max_wait_ms == 0)
            ++spins;
        // An event due within the wait ends it early, with the clock at the event's time;
        // otherwise the full wait passes. At now = 0 with a wait of 401, an event at 200 returns
        // at 200 and leaves the driver to work out the rest.
        if (!events_.empty() && events_.front().first <= now + max_wait_ms) {
            // An event that is already overdue runs at the current time; the clock must not go
            // back.
            if (events_.front().first > now)
                now = events_.front().first;
            // Taken out of the queue before it is called, since an action may itself change the
            // queue or stop the run.
            auto action = std::move(events_.front().second);
            events_.pop_front();
            action();
            return;
        }
        now += max_wait_ms;
    }

    void draw_grid() override {
        // As the grid view does: nothing at all while the grid is hidden.
        if (!grid_shown)
            return;
        draws.push_back({now, world_.bob_x(), world_.bob_y()});
        // Drawing refreshes the sensors as a side effect. With the grid hidden this does not
        // happen, so the driver cannot rely on it for its readings.
        world_.read_sensors();
    }

    void set_outputs_text(const std::string& t) override { outputs_texts.push_back(t); }
    void set_status_text(const std::string& t) override { status_texts.push_back(t); }
    // A step writes the sensor box once, at its start, so the time noted here is the time of the
    // step.
    void set_sensor_text(const std::string& t) override {
        sensor_texts.push_back(t);
        step_times.push_back(now);
    }
    void set_start_button_text(const std::string& t) override { start_texts.push_back(t); }
    void set_speed_button_text(const std::string& t) override { speed_texts.push_back(t); }
    void enable_command(int id, bool enabled) override { commands.push_back({id, enabled}); }
    void message_box(const MESSAGE_BOX& box) override {
        boxes.push_back(box);
        // Keeps the caption shown while the box is open, which the driver may change back as soon
        // as the box closes.
        start_text_during_box.push_back(start_texts.empty() ? "" : start_texts.back());
    }
    GENERIC_BACKPROP_NETWORK* network() override {
        ++network_requests;
        return net;
    }
    // Each reported step, and whether the network's outputs then were the
    // ones the step showed.
    std::vector<STEP_RECORD> steps;
    std::vector<bool> outputs_held;
    void step_taken(const STEP_RECORD& step, const GENERIC_BACKPROP_NETWORK& network) override {
        steps.push_back(step);
        // True when the driver hands over the very network the host holds and its outputs still
        // equal the four the driver shows. The comparison uses ==, so a NaN output would read as
        // not held.
        bool held = &network == net;
        for (int i = 0; i < 4; ++i)
            held = held && network.get_value(i) == driver->output(i);
        outputs_held.push_back(held);
    }

private:
    GRID_WORLD& world_;
    std::uint32_t origin_;
    std::deque<std::pair<std::uint64_t, std::function<void()>>> events_;
    int pumps_ = 0;
};

class DriverTest : public testing::Test {
protected:
    // Declaration order matters: the host takes the world and the driver takes both, so each must
    // be constructed before the one that refers to it.
    GRID_WORLD world;
    FAKE_HOST host{world};
    DRIVER driver{world, host};
    NETWORKS networks;

    void SetUp() override { host.driver = &driver; }
    void place_bob(int x, int y) { ASSERT_TRUE(world.set_cell(x, y, STARTING_POINT)); }
};

std::string bad_move_text(int x, int y) {
    return io::format("The neural network has attempted\r\nto make a bad move.\r\n\r\n"
                      "Network operation has been terminated.\r\n(Attempted move to: %d,%d)",
                      x, y);
}

// Builds the expected text in a separate world that holds nothing but Bob, so it fits tests whose
// grid is otherwise empty.
std::string sensor_text_at(int grid_size, int x, int y) {
    GRID_WORLD w;
    w.set_grid_size(grid_size);
    w.set_cell(x, y, STARTING_POINT);
    w.read_sensors();
    return w.sensor_text();
}

// --- moves -------------------------------------------------------------------

struct MOVE_CASE {
    const char* name;
    int x, y; // Bob's cell on an empty 20-cell grid
    // Rows without an obstacle store code 0 at (0, 0), which changes nothing on an empty grid. No
    // row puts Bob on that cell.
    int blocker_x, blocker_y, blocker_code;
    int direction;
    int result;
    int to_x, to_y; // the target cell named in the status text
};

class MoveBob : public testing::TestWithParam<MOVE_CASE> {};

TEST_P(MoveBob, RefusesLeavingTheGridAndEnteringNonzeroCells) {
    const MOVE_CASE& c = GetParam();
    GRID_WORLD world;
    FAKE_HOST host(world);
    DRIVER driver(world, host);
    ASSERT_TRUE(world.set_cell(c.x, c.y, STARTING_POINT));
    // store_cell writes the bare code. A STARTING_POINT stored this way does not move Bob, unlike
    // one placed with set_cell, and that is what makes the stray starting point row possible.
    world.store_cell(c.blocker_x, c.blocker_y, c.blocker_code);
    // move_bob takes its wall hits from the sensors as last read, so they must be read for Bob's
    // present cell first.
    world.read_sensors();

    EXPECT_EQ(driver.move_bob(c.direction), c.result);
    ASSERT_EQ(host.status_texts.size(), 1u);
    if (c.result == 0) {
        EXPECT_EQ(host.status_texts[0], bad_move_text(c.to_x, c.to_y));
        EXPECT_EQ(world.bob_x(), c.x);
        EXPECT_EQ(world.bob_y(), c.y);
        EXPECT_EQ(world.cell(c.x, c.y), STARTING_POINT);
        // A refused move counts as bad and leaves Bob, his cell and the moved flag as they were.
        // Checking moved() matters because a set flag would make the run loop wait and redraw.
        EXPECT_EQ(world.bad_moves(), 1);
        EXPECT_FALSE(driver.moved());
    } else {
        EXPECT_EQ(host.status_texts[0], io::format("OldX = %d, OldY = %d\r\nNewX = %d, NewY = %d!",
                                                   c.x, c.y, c.to_x, c.to_y));
        EXPECT_EQ(world.bob_x(), c.to_x);
        EXPECT_EQ(world.bob_y(), c.to_y);
        EXPECT_EQ(world.cell(c.x, c.y), EMPTY_SPACE);
        EXPECT_EQ(world.cell(c.to_x, c.to_y), STARTING_POINT);
        EXPECT_EQ(world.bad_moves(), 0);
        EXPECT_TRUE(driver.moved());
    }
}

// Shared by both move suites. The edge rows use 0 and 19, the first and last index of a 20-cell
// grid, and the last rows show that any nonzero code blocks, a negative one included.
const MOVE_CASE move_cases[] = {
    {"North", 5, 5, 0, 0, 0, NORTH, 1, 5, 4},
    {"South", 5, 5, 0, 0, 0, SOUTH, 1, 5, 6},
    {"East", 5, 5, 0, 0, 0, EAST, 1, 6, 5},
    {"West", 5, 5, 0, 0, 0, WEST, 1, 4, 5},
    {"OffNorthEdge", 7, 0, 0, 0, 0, NORTH, 0, 7, -1},
    {"OffWestEdge", 0, 7, 0, 0, 0, WEST, 0, -1, 7},
    {"OffEastEdge", 19, 7, 0, 0, 0, EAST, 0, 20, 7},
    {"OffSouthEdge", 7, 19, 0, 0, 0, SOUTH, 0, 7, 20},
    {"IntoWall", 5, 5, 6, 5, WALL, EAST, 0, 6, 5},
    {"IntoStrayStartingPoint", 5, 5, 5, 6, STARTING_POINT, SOUTH, 0, 5, 6},
    {"IntoOtherCode", 5, 5, 4, 5, 7, WEST, 0, 4, 5},
    {"IntoNegativeCode", 5, 5, 5, 4, -1, NORTH, 0, 5, 4},
};

INSTANTIATE_TEST_SUITE_P(Cases, MoveBob, testing::ValuesIn(move_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Driving goes by the same rules as a network's move, says why a move was
// refused, and leaves the run's counters and moved flag alone.
class DriveBob : public testing::TestWithParam<MOVE_CASE> {};

TEST_P(DriveBob, MovesByTheRulesOfAStepWithoutTouchingTheCounters) {
    const MOVE_CASE& c = GetParam();
    GRID_WORLD world;
    FAKE_HOST host(world);
    DRIVER driver(world, host);
    ASSERT_TRUE(world.set_cell(c.x, c.y, STARTING_POINT));
    world.store_cell(c.blocker_x, c.blocker_y, c.blocker_code);
    // A copy taken before the drive provides the expected readings. The real world's sensors are
    // left unread, so drive has to read them itself, and do so before it moves Bob.
    GRID_WORLD before = world;
    before.read_sensors();

    DRIVEN_MOVE driven = driver.drive(c.direction);
    EXPECT_EQ(driven.direction, c.direction);
    EXPECT_EQ(driven.move.verdict == move_verdict::accepted, c.result == 1);
    EXPECT_EQ(driven.move.to_x, c.to_x);
    EXPECT_EQ(driven.move.to_y, c.to_y);
    for (int i = 0; i < GRID_WORLD::SENSOR_COUNT; ++i)
        EXPECT_EQ(driven.sensors[i], before.sensor_value(i)) << "sensor " << i;
    ASSERT_EQ(host.sensor_texts.size(), 1u);
    EXPECT_EQ(host.sensor_texts[0], before.sensor_text());
    ASSERT_EQ(host.status_texts.size(), 1u);
    if (c.result == 1) {
        EXPECT_EQ(host.status_texts[0], io::format("OldX = %d, OldY = %d\r\nNewX = %d, NewY = %d!",
                                                   c.x, c.y, c.to_x, c.to_y));
        EXPECT_EQ(world.bob_x(), c.to_x);
        EXPECT_EQ(world.cell(c.x, c.y), EMPTY_SPACE);
        EXPECT_EQ(world.cell(c.to_x, c.to_y), STARTING_POINT);
    } else {
        // Uses the default grid size of 20. A target outside the grid gives off_grid; a nonzero
        // code inside it gives blocked, and the text then says "a wall" whatever the code is.
        const bool edge = c.to_x < 0 || c.to_y < 0 || c.to_x >= 20 || c.to_y >= 20;
        EXPECT_EQ(driven.move.verdict, edge ? move_verdict::off_grid : move_verdict::blocked);
        EXPECT_EQ(host.status_texts[0],
                  io::format("Move %s refused:\r\n%s is in the way.\r\n(Attempted move to: %d,%d)",
                             direction_name(c.direction), edge ? "the edge of the grid" : "a wall",
                             c.to_x, c.to_y));
        EXPECT_EQ(world.bob_x(), c.x);
        EXPECT_EQ(world.bob_y(), c.y);
        EXPECT_EQ(world.cell(c.x, c.y), STARTING_POINT);
    }
    // The same refusals through move_bob raise the bad move count to 1; here they leave it at 0.
    EXPECT_EQ(world.bad_moves(), 0);
    EXPECT_EQ(world.wall_hits(), 0.0);
    EXPECT_FALSE(driver.moved());
}

INSTANTIATE_TEST_SUITE_P(Cases, DriveBob, testing::ValuesIn(move_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DriverTest, DrivingNeedsBobOnTheBoardAndNoRun) {
    // Without Bob there is no cell to leave, so the verdict is no_direction and the status box
    // says what to do first.
    DRIVEN_MOVE off = driver.drive(EAST);
    EXPECT_EQ(off.move.verdict, move_verdict::no_direction);
    EXPECT_EQ(host.status_texts.back(),
              "Bob is not on the board:\r\nplace a starting point first.");

    place_bob(3, 3);
    EXPECT_EQ(driver.drive(7).move.verdict, move_verdict::no_direction);
    EXPECT_EQ(world.bob_x(), 3);

    // A network run in progress owns Bob: a drive from inside its loop is
    // ignored.
    auto net = networks.heading(EAST);
    host.net = net.get();
    // Time 10 falls into the wait after the first step, so this runs inside the loop. The
    // start_stop that follows the drive finds a run going and therefore ends it.
    host.at(10, [&] {
        EXPECT_EQ(driver.drive(SOUTH).move.verdict, move_verdict::no_direction);
        driver.start_stop();
    });
    driver.start_stop();
    // The network heads east, so a changed y could have come from nothing but the ignored drive.
    EXPECT_EQ(world.bob_y(), 3);
}

TEST_F(DriverTest, DirectionOutsideTheFourCodesChangesNothing) {
    place_bob(3, 3);
    for (int d : {-1, 4, 1000}) {
        // The return value 0 is the same as for a refused move, but nothing is shown or counted.
        EXPECT_EQ(driver.move_bob(d), 0);
    }
    EXPECT_TRUE(host.status_texts.empty());
    EXPECT_EQ(world.bad_moves(), 0);
    EXPECT_EQ(world.bob_x(), 3);
}

TEST_F(DriverTest, WallHitsCountTheOrthogonalSensorsReadingOneOfTheCellLeft) {
    // (0, 0): N and W read the edge; stepping east adds 2.
    place_bob(0, 0);
    world.read_sensors();
    ASSERT_EQ(driver.move_bob(EAST), 1);
    // Cells beyond the edge read as 1, just like a wall, so a corner counts twice.
    EXPECT_EQ(world.wall_hits(), 2.0);
    EXPECT_EQ(world.cell(0, 0), EMPTY_SPACE);
    EXPECT_EQ(world.cell(1, 0), STARTING_POINT);

    // At (5, 5): a wall to the east counts, a stray 2 to the north, a code 7
    // to the west and walls on the diagonals do not.
    place_bob(5, 5);
    world.store_cell(6, 5, WALL);
    world.store_cell(5, 4, STARTING_POINT);
    world.store_cell(4, 5, 7);
    world.store_cell(4, 4, WALL);
    world.store_cell(6, 6, WALL);
    world.read_sensors();
    ASSERT_EQ(driver.move_bob(SOUTH), 1);
    // The earlier 2 plus 1 for the wall to the east. Hits belong to the cell being left and are
    // added when the move succeeds.
    EXPECT_EQ(world.wall_hits(), 3.0);
}

TEST_F(DriverTest, MovingBobOffTheBoardIsABadMove) {
    world.read_sensors();
    EXPECT_EQ(driver.move_bob(SOUTH), 0);
    // Bob off the board stands at -1,-1, so a step south aims at (-1, 0), which lies outside the
    // grid and is refused like any other such target.
    EXPECT_EQ(host.status_texts.back(), bad_move_text(-1, 0));
    EXPECT_FALSE(world.bob_on_board());
}

// --- one step ------------------------------------------------------------------

TEST_F(DriverTest, StepShowsSensorsAndOutputsAndMovesTheBestWay) {
    auto net = networks.heading(EAST);
    host.net = net.get();
    place_bob(0, 0);
    // step returns 1 when Bob moved, 0 when the move was refused and -1 when he is not on the
    // board.
    EXPECT_EQ(driver.step(), 1);
    ASSERT_EQ(host.sensor_texts.size(), 1u);
    EXPECT_EQ(host.sensor_texts[0], sensor_text_at(20, 0, 0));
    // The weight 1 gives a sum of 2, hence 1 / (1 + e^-2), about 0.88080. The comparison leaves
    // room for a few units in the last place, as std::exp need not match the network's own
    // arithmetic to the bit.
    const double high = 1.0 / (1.0 + std::exp(-2.0));
    EXPECT_DOUBLE_EQ(driver.output(EAST), high);
    EXPECT_EQ(driver.output(NORTH), 0.5);
    ASSERT_EQ(host.outputs_texts.size(), 1u);
    EXPECT_EQ(host.outputs_texts[0], "Prev. Outputs:\r\nNorth = 0.50000\r\nSouth = 0.50000\r\n"
                                     "East = 0.88080\r\nWest = 0.50000\r\n( 2 is best! )");
    EXPECT_EQ(world.bob_x(), 1);
    // The step read the sensors at (0, 0), where north and west lie beyond the edge, and added
    // both on leaving.
    EXPECT_EQ(world.wall_hits(), 2.0);
}

TEST_F(DriverTest, OutputsTextIgnoresTheProcessLocale) {
    // While this is in place, C formatting may write a decimal comma; the output text must keep
    // its points. Systems without such a locale skip the test.
    orve_test::DECIMAL_COMMA_LOCALE comma;
    if (!comma.active())
        GTEST_SKIP() << comma.why();
    auto net = networks.heading(EAST);
    host.net = net.get();
    place_bob(0, 0);
    driver.step();
    ASSERT_EQ(host.outputs_texts.size(), 1u);
    EXPECT_EQ(host.outputs_texts[0], "Prev. Outputs:\r\nNorth = 0.50000\r\nSouth = 0.50000\r\n"
                                     "East = 0.88080\r\nWest = 0.50000\r\n( 2 is best! )");
}

TEST_F(DriverTest, EqualOutputsGoWestAndNaNOutputsAreUsedAsTheyCome) {
    // All weights 0 make the four outputs exactly 0.5, and a tie goes to the last index, west.
    const double zero[4] = {0, 0, 0, 0};
    auto equal = networks.with_weights(zero);
    host.net = equal.get();
    place_bob(5, 5);
    EXPECT_EQ(driver.step(), 1);
    EXPECT_EQ(world.bob_x(), 4);
    EXPECT_NE(host.outputs_texts.back().find("( 3 is best! )"), std::string::npos);

    // The NaN weight makes the south output NaN while north still gets about 0.88.
    const double nan_south[4] = {1, nan, 0, 0};
    auto nan_net = networks.with_weights(nan_south);
    host.net = nan_net.get();
    EXPECT_EQ(driver.step(), 1);
    EXPECT_TRUE(std::isnan(driver.output(SOUTH)));
    EXPECT_EQ(world.bob_x(), 3); // (0.88, NaN, 0.5, 0.5) goes west
}

TEST_F(DriverTest, StepWithBobOffTheBoardAsksNoNetwork) {
    auto net = networks.heading(EAST);
    host.net = net.get();
    EXPECT_EQ(driver.step(), -1);
    // Bob's position is checked before the host is asked for a network, so a missing network
    // cannot matter here. The sensor box is still written.
    EXPECT_EQ(host.network_requests, 0);
    ASSERT_EQ(host.sensor_texts.size(), 1u);
    EXPECT_EQ(host.sensor_texts[0], "Input Sensors:\r\n\r\nUnavailable");
    EXPECT_TRUE(host.outputs_texts.empty());
    EXPECT_TRUE(host.status_texts.empty());
}

TEST_F(DriverTest, BadStepLeavesBobAndCountsIt) {
    auto net = networks.heading(NORTH);
    host.net = net.get();
    place_bob(6, 0);
    EXPECT_EQ(driver.step(), 0);
    EXPECT_EQ(host.status_texts.back(), bad_move_text(6, -1));
    EXPECT_EQ(world.bad_moves(), 1);
    EXPECT_EQ(world.bob_x(), 6);
    EXPECT_EQ(world.bob_y(), 0);
    // The north sensor reads the edge at (6, 0), but a refused move adds no wall hits.
    EXPECT_EQ(world.wall_hits(), 0.0);
}

// --- speed ---------------------------------------------------------------------

TEST_F(DriverTest, SpeedButtonTogglesTheDelayAndNamesTheNextChange) {
    EXPECT_EQ(driver.step_delay(), 400);
    driver.toggle_speed();
    EXPECT_EQ(driver.step_delay(), 100);
    driver.toggle_speed();
    EXPECT_EQ(driver.step_delay(), 400);
    // The caption tells what the next press will do: once the delay is down to 100, the button
    // offers "Slower!".
    EXPECT_EQ(host.speed_texts, (std::vector<std::string>{"Slower!", "Faster!"}));
}

TEST(InfoTexts, ShowBobAndTheCounters) {
    GRID_WORLD w;
    EXPECT_EQ(bob_position_text(w), "Bob's Pos: -1,-1");
    EXPECT_EQ(bad_moves_text(w), "Bad Moves: 0");
    EXPECT_EQ(wall_hits_text(w), "Wall Hits: 0");
    ASSERT_TRUE(w.set_cell(3, 14, STARTING_POINT));
    w.add_bad_move();
    w.add_bad_move();
    w.add_wall_hits(1234567);
    // Coordinates are padded to two digits; the -1 of a missing Bob fills both places by itself.
    EXPECT_EQ(bob_position_text(w), "Bob's Pos: 03,14");
    EXPECT_EQ(bad_moves_text(w), "Bad Moves: 2");
    // The counter is compared with doubles elsewhere, but its text must stay a whole number, not
    // turn into 1.23457e+06.
    EXPECT_EQ(wall_hits_text(w), "Wall Hits: 1234567");
}

// --- the run loop ----------------------------------------------------------------

// A run grays Open Network, Open Layout, Save Layout, Clear and Reset, in this
// order; a command locked later comes after them, and none twice.
TEST(RunLockedCommands, BeginWithTheFiveOfARunInTheirOrder) {
    const std::vector<int> locked(std::begin(RUN_LOCKED_COMMANDS), std::end(RUN_LOCKED_COMMANDS));
    const std::vector<int> five = {32781, 32773, 32774, 32775, 32771};
    // Must hold before the next line, which takes the first five elements.
    ASSERT_GE(locked.size(), five.size());
    EXPECT_EQ(std::vector<int>(locked.begin(), locked.begin() + 5), five);
    for (std::size_t i = 0; i < locked.size(); ++i) {
        EXPECT_TRUE(is_menu_command(locked[i])) << locked[i];
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(locked[i], locked[j]);
    }
}

TEST_F(DriverTest, RunWalksAtTheStepPaceUntilABadMove) {
    auto net = networks.heading(EAST);
    host.net = net.get();
    world.set_grid_size(4);
    place_bob(0, 2);
    // Returns after the whole run is over: the loop pumps messages inside this call.
    driver.start_stop();

    EXPECT_FALSE(driver.running());
    // Steps from x = 0, 1, 2 move; the step from 3 is refused.
    ASSERT_EQ(host.step_times, (std::vector<std::uint64_t>{0, 401, 802, 1203}));
    // Each move is drawn once more than 400 ms have passed since its step
    // began, then the closing redraw after the refused step.
    ASSERT_EQ(host.draws.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(host.draws[i].at, 401u * (i + 1));
        EXPECT_EQ(host.draws[i].bob_x, i + 1);
    }
    EXPECT_EQ(host.draws[3].at, 1203u);
    EXPECT_EQ(host.spins, 0);
    EXPECT_EQ(world.bob_x(), 3);
    EXPECT_EQ(world.bad_moves(), 1);
    EXPECT_EQ(host.status_texts.back(), bad_move_text(4, 2));
    EXPECT_EQ(host.start_texts, (std::vector<std::string>{"Stop Network", "Start Network"}));

    std::vector<std::pair<int, bool>> commands;
    // The run disables the whole list in order at its start and enables it in the same order at
    // its end, so each id appears twice.
    for (bool enabled : {false, true})
        for (int id : RUN_LOCKED_COMMANDS)
            commands.push_back({id, enabled});
    EXPECT_EQ(host.commands, commands);
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(DriverTest, EveryStepIsToldToTheHostWithItsRunCellAndMove) {
    auto net = networks.heading(EAST);
    host.net = net.get();
    world.set_grid_size(3);
    place_bob(0, 1);
    driver.start_stop(); // 0 -> 1 -> 2, then a bad move
    // Row 0 instead of row 1, so the y in the records tells the second run from the first.
    place_bob(0, 0);
    driver.start_stop();
    driver.step(); // outside a run
    // Runs are numbered from 1, and a step outside a run reports 0. The x is the cell the step
    // began on, so a refused step from x = 2 is reported with 2 as well.
    struct {
        long long run;
        int x;
        bool moved;
    } expected[] = {{1, 0, true}, {1, 1, true},  {1, 2, false}, {2, 0, true},
                    {2, 1, true}, {2, 2, false}, {0, 2, false}};
    ASSERT_EQ(host.steps.size(), std::size(expected));
    for (std::size_t i = 0; i < host.steps.size(); ++i) {
        EXPECT_EQ(host.steps[i].run, expected[i].run) << "step " << i;
        EXPECT_EQ(host.steps[i].x, expected[i].x) << "step " << i;
        EXPECT_EQ(host.steps[i].moved, expected[i].moved) << "step " << i;
        EXPECT_EQ(host.steps[i].best, EAST);
        EXPECT_TRUE(host.outputs_held[i]) << "step " << i;
    }
    EXPECT_EQ(host.steps[3].y, 0);
    EXPECT_EQ(driver.runs(), 2);

    host.net = nullptr; // a refused start is no run
    driver.start_stop();
    host.boxes.clear();
    EXPECT_EQ(driver.runs(), 2);
}

TEST_F(DriverTest, FastPaceAndTickCounterWrappingAround) {
    GRID_WORLD w;
    // The wait from 202 to 303 spans the wrap. The ticks there are 0xFFFFFFCA and 0x2F, and their
    // unsigned 32-bit difference is still 101; comparing against an absolute deadline could go
    // wrong.
    FAKE_HOST wrapping(w, 0xFFFFFF00u); // wraps 256 ms into the run
    DRIVER d(w, wrapping);
    wrapping.driver = &d;
    auto net = networks.heading(SOUTH);
    wrapping.net = net.get();
    w.set_grid_size(5);
    ASSERT_TRUE(w.set_cell(0, 0, STARTING_POINT));
    d.toggle_speed();
    d.start_stop();
    // Four moves take y from 0 to 4, and the step at 404 is refused at the edge, which ends the
    // run.
    EXPECT_EQ(wrapping.step_times, (std::vector<std::uint64_t>{0, 101, 202, 303, 404}));
    EXPECT_EQ(w.bob_y(), 4);
    EXPECT_EQ(wrapping.spins, 0);
}

TEST_F(DriverTest, StopDuringTheWaitEndsTheRunWithoutAnotherStep) {
    auto net = networks.heading(EAST);
    host.net = net.get();
    place_bob(0, 0);
    // The first step moved Bob at 0 and the next would come at 401, so the stop at 200 meets a
    // move that has not been drawn yet.
    host.at(200, [&] { driver.start_stop(); });
    driver.start_stop();

    EXPECT_FALSE(driver.running());
    EXPECT_EQ(host.step_times.size(), 1u);
    EXPECT_EQ(world.bob_x(), 1);
    // The one step is drawn by the closing redraw, at the time of the stop.
    ASSERT_EQ(host.draws.size(), 1u);
    EXPECT_EQ(host.draws[0].at, 200u);
    EXPECT_EQ(host.draws[0].bob_x, 1);
    EXPECT_EQ(host.start_texts.back(), "Start Network");
    // The last command of the list is enabled again, so an early stop unlocks the menu just as a
    // refused move does.
    EXPECT_EQ(host.commands.back(),
              (std::pair<int, bool>{std::end(RUN_LOCKED_COMMANDS)[-1], true}));
    EXPECT_EQ(world.bad_moves(), 0);
}

TEST_F(DriverTest, OtherEventsDuringTheWaitKeepThePace) {
    auto net = networks.heading(EAST);
    host.net = net.get();
    world.set_grid_size(3);
    place_bob(0, 0);
    int handled = 0;
    // Each event cuts a wait short. The remaining time must be worked out from the start of the
    // step, or every event would push the next step back.
    for (std::uint64_t t : {10, 20, 390, 400, 401})
        host.at(t, [&] { ++handled; });
    // This comes 49 ms after the step at 401, and the third step follows at 401 + 101 = 502, not
    // 802. The shorter delay thus applies to the wait in progress, counted from the start of its
    // step.
    host.at(450, [&] { driver.toggle_speed(); }); // 100 ms from the next wait
    driver.start_stop();
    EXPECT_EQ(handled, 5);
    EXPECT_EQ(host.step_times, (std::vector<std::uint64_t>{0, 401, 502}));
    EXPECT_EQ(host.spins, 0);
}

TEST_F(DriverTest, NetworkReplacedDuringARunDrivesTheNextSteps) {
    auto east = networks.heading(EAST);
    auto south = networks.heading(SOUTH);
    host.net = east.get();
    place_bob(0, 0);
    host.at(100, [&] {
        host.net = south.get();
        // A driver that kept the network pointer from one step to the next would now use freed
        // memory, so it has to ask the host again for each step.
        east.reset(); // the old network is gone
    });
    // Steps fall at 0 (east), 401 and 802 (both south). The stop at 900 adds the closing redraw,
    // which makes three draws and leaves Bob at (1, 2).
    host.at(900, [&] { driver.start_stop(); });
    driver.start_stop();
    ASSERT_EQ(host.draws.size(), 3u);
    EXPECT_EQ(host.draws[0].bob_x, 1);
    EXPECT_EQ(host.draws[0].bob_y, 0);
    EXPECT_EQ(host.draws[1].bob_x, 1);
    EXPECT_EQ(host.draws[1].bob_y, 1);
    EXPECT_EQ(world.bob_y(), 2);
}

TEST_F(DriverTest, StartingPointPlacedDuringARunMovesBob) {
    auto net = networks.heading(EAST);
    host.net = net.get();
    place_bob(0, 0);
    // By now the step at 0 has taken Bob to (1, 0). set_cell clears that cell and moves him, and
    // the step at 401 reads the sensors and starts from the new place.
    host.at(100, [&] { EXPECT_TRUE(world.set_cell(10, 10, STARTING_POINT)); });
    host.at(500, [&] { driver.start_stop(); });
    driver.start_stop();
    EXPECT_EQ(host.draws[0].bob_x, 10);
    EXPECT_EQ(host.sensor_texts[1], sensor_text_at(20, 10, 10));
    EXPECT_EQ(world.bob_x(), 11);
    EXPECT_EQ(world.bob_y(), 10);
    EXPECT_EQ(world.cell(1, 0), EMPTY_SPACE);
    EXPECT_EQ(world.cell(11, 10), STARTING_POINT);
}

TEST_F(DriverTest, SensorBoxFollowsEveryStepWhileTheGridIsHidden) {
    auto net = networks.heading(EAST);
    host.net = net.get();
    host.grid_shown = false;
    world.set_grid_size(3);
    place_bob(0, 1);
    driver.start_stop();
    EXPECT_TRUE(host.draws.empty());
    // No draw happened to refresh the sensors, so three different correct texts mean that each
    // step reads them itself.
    EXPECT_EQ(host.sensor_texts,
              (std::vector<std::string>{sensor_text_at(3, 0, 1), sensor_text_at(3, 1, 1),
                                        sensor_text_at(3, 2, 1)}));
    // Hidden or not, the pace is the same.
    EXPECT_EQ(host.step_times, (std::vector<std::uint64_t>{0, 401, 802}));
}

TEST_F(DriverTest, CountersCarryOverFromOneRunToTheNext) {
    auto net = networks.heading(NORTH);
    host.net = net.get();
    place_bob(0, 1);
    driver.start_stop();
    // The first run moves from (0, 1) to (0, 0) and is refused there; this second one is refused
    // at once. Starting a run resets neither counter.
    driver.start_stop();
    EXPECT_EQ(world.bad_moves(), 2);
    EXPECT_EQ(world.wall_hits(), 1.0); // W at (0, 1); the refused moves add none
}

TEST_F(DriverTest, StartWithoutANetworkShowsItsMessage) {
    place_bob(0, 0);
    driver.start_stop();
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0], (MESSAGE_BOX{"Can't run network because\nthe network is NOT loaded!",
                                          "ERROR!", message_icon::exclamation}));
    // The network is checked before anything is locked or relabelled, so a refused start leaves
    // nothing to undo.
    EXPECT_TRUE(host.commands.empty());
    EXPECT_TRUE(host.start_texts.empty());
    EXPECT_TRUE(host.sensor_texts.empty());
    EXPECT_FALSE(driver.running());
}

TEST_F(DriverTest, StartWithBobOffTheBoardCallsForTheMonkeyBoy) {
    auto net = networks.heading(EAST);
    host.net = net.get();
    driver.start_stop();
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0],
              (MESSAGE_BOX{"Bob is not on the board!\nThus you cannot run the network!", "ERROR!",
                           message_icon::exclamation}));
    // The caption changes for as long as the box is open and is back to "Start Network"
    // afterwards. No command is touched.
    EXPECT_EQ(host.start_text_during_box[0], "MONKEY BOY!!");
    EXPECT_EQ(host.start_texts.back(), "Start Network");
    EXPECT_TRUE(host.commands.empty());
    EXPECT_TRUE(host.sensor_texts.empty());
    EXPECT_FALSE(driver.running());
}

// A network that holds nan or an infinity (a diverged run's, which opens and
// saves as it is) chooses no move: the run does not start, and the box names
// the first such number. Links come first: their weights decide the moves.
TEST_F(DriverTest, StartWithANetworkThatIsNotFiniteShowsWhyAndDoesNotRun) {
    place_bob(0, 0);
    auto net = networks.heading(EAST);
    host.net = net.get();
    const BASE_LINK& third = *net->get_link(2);
    const BASE_NODE& output = *net->get_node(net->get_node_count() - 1);
    // Three numbers are spoilt: a node's error, the weight of link 2 and element 1 of link 5. The
    // first start must name link 2, since links come before nodes and lower indexes before higher
    // ones.
    net->get_node(net->get_node_count() - 1)->set_error(-INFINITY, 0);
    net->get_link(2)->set_value(std::nan(""), 0);
    net->get_link(5)->set_value(INFINITY, 1);
    const std::string first_link = io::format("%d", third.get_id());
    driver.start_stop();
    // With both links finite again, the second start gets past them and reaches the node's error
    // term. Any finite weight would do, as no step is taken.
    net->get_link(2)->set_value(0.5, 0);
    net->get_link(5)->set_value(0.0, 1);
    driver.start_stop();
    ASSERT_EQ(host.boxes.size(), 2u);
    EXPECT_EQ(host.boxes[0], (MESSAGE_BOX{not_finite_text, "ERROR!", message_icon::exclamation,
                                          "the weight of link " + first_link +
                                              " is nan: the network diverged in training"}));
    EXPECT_EQ(host.boxes[1].detail, io::format("the error term of node %d is -inf: the network "
                                               "diverged in training",
                                               output.get_id()));
    EXPECT_TRUE(host.commands.empty());
    EXPECT_TRUE(host.sensor_texts.empty());
    EXPECT_FALSE(driver.running());
    EXPECT_EQ(world.bob_x(), 0);
}

TEST_F(DriverTest, NetworkGoneDuringARunEndsIt) {
    auto net = networks.heading(EAST);
    host.net = net.get();
    place_bob(0, 0);
    // The network disappears during the wait after the first step. The next step asks the host,
    // gets null and ends the run.
    host.at(100, [&] {
        host.net = nullptr;
        net.reset();
    });
    driver.start_stop();
    EXPECT_FALSE(driver.running());
    EXPECT_EQ(world.bob_x(), 1);
    // Losing the network is not a bad move: the count stays 0, Bob keeps the cell he reached, and
    // the button returns to its idle caption.
    EXPECT_EQ(world.bad_moves(), 0);
    EXPECT_EQ(host.start_texts.back(), "Start Network");
}

} // namespace
