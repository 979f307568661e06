// A long walk gives back every allocation it made.
#include "tests/support/allocation_counter.h"

#include "environment/driver.h"
#include "environment/grid_world.h"
#include "learning/backprop.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace {

// A host whose clock moves only when the driver waits, and that asks for a
// stop once the walk has made `steps_wanted` moves.
class WALK_HOST : public DRIVER_HOST {
public:
    WALK_HOST(GRID_WORLD& world, GENERIC_BACKPROP_NETWORK& network)
        : world_(world), network_(network) {}
    void attach(DRIVER* driver) { driver_ = driver; }

    std::uint32_t tick_count() override { return clock_; }
    void pump_one_message(std::uint32_t max_wait_ms) override {
        clock_ += max_wait_ms; // sleeping until the deadline
        if (moves >= steps_wanted && driver_->running() && !driver_->stop_requested())
            driver_->start_stop();
    }
    void draw_grid() override {
        world_.read_sensors();
        sensor_ = world_.sensor_text();
    }
    void set_outputs_text(const std::string& text) override { outputs_ = text; }
    void set_status_text(const std::string& text) override {
        status_ = text;
        if (text.rfind("OldX", 0) == 0)
            ++moves;
    }
    void set_sensor_text(const std::string& text) override { sensor_ = text; }
    void set_start_button_text(const std::string& text) override { button_ = text; }
    void set_speed_button_text(const std::string& text) override { speed_ = text; }
    void enable_command(int, bool) override {}
    void message_box(const MESSAGE_BOX& box) override { ADD_FAILURE() << box.text; }
    GENERIC_BACKPROP_NETWORK* network() override { return &network_; }

    long long moves = 0;
    long long steps_wanted = 0;

private:
    GRID_WORLD& world_;
    GENERIC_BACKPROP_NETWORK& network_;
    DRIVER* driver_ = nullptr;
    std::uint32_t clock_ = 0;
    std::string outputs_, status_, sensor_, button_, speed_;
};

// An 8-4-4 network that sends Bob east when his west sensor reads a wall and
// west when his east sensor does: in a two-cell corridor he walks to and fro.
void set_corridor_weights(GENERIC_BACKPROP_NETWORK& network) {
    for (int i = 0; i < network.get_link_count(); ++i)
        network.get_link(i)->set_value(0.0, 0);
    auto in_to_hidden = [&](int input, int hidden, double w) {
        network.get_link(hidden * 8 + input)->set_value(w, 0);
    };
    auto hidden_to_out = [&](int hidden, int output, double w) {
        network.get_link(32 + output * 4 + hidden)->set_value(w, 0);
    };
    in_to_hidden(6, 0, 10.0); // hidden 0 follows the W sensor
    in_to_hidden(2, 1, 10.0); // hidden 1 follows the E sensor
    hidden_to_out(0, EAST, 10.0);
    hidden_to_out(1, EAST, -10.0);
    hidden_to_out(1, WEST, 10.0);
    hidden_to_out(0, WEST, -10.0);
}

TEST(DriverEndurance, TenThousandStepsLeaveNoAllocationBehind) {
    GRID_WORLD world;
    world.set_grid_size(2);
    world.set_cell(0, 1, WALL);
    world.set_cell(1, 1, WALL);
    ASSERT_TRUE(world.set_cell(0, 0, STARTING_POINT));
    const int sizes[3] = {8, 4, 4};
    GENERIC_BACKPROP_NETWORK network(0.5, 0.9, 3, sizes);
    set_corridor_weights(network);

    WALK_HOST host(world, network);
    DRIVER driver(world, host);
    host.attach(&driver);

    // A short walk first, so every text the host keeps has its buffer.
    host.steps_wanted = 4;
    driver.start_stop();
    ASSERT_EQ(host.moves, 4);

    const long long before = orve_test::live_allocations;
    host.moves = 0;
    host.steps_wanted = 10000;
    driver.start_stop();
    EXPECT_EQ(host.moves, 10000);
    EXPECT_FALSE(driver.running());
    EXPECT_EQ(world.bad_moves(), 0);
    EXPECT_EQ(world.bob_y(), 0);
    EXPECT_EQ(orve_test::live_allocations, before);
}

} // namespace
