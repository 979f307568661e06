#include "environment/walk.h"

namespace {

// The main window as the run loop sees it, without a window: time passes
// only when the loop waits, so no step waits for real. The driver tells
// every step it takes; the loop's turns are where the stop request of the
// step limit comes in, as a press of Stop Network would.
class WALK_HOST final : public DRIVER_HOST {
public:
    WALK_HOST(GRID_WORLD& world, GENERIC_BACKPROP_NETWORK& network, long long max_steps,
              const std::function<void(const WALK_STEP&)>& on_step,
              const std::function<void(const MESSAGE_BOX&)>& on_message)
        : world_(world), network_(network), max_steps_(max_steps), on_step_(on_step),
          on_message_(on_message), driver_(world, *this) {}

    WALK_SUMMARY run() {
        driver_.start_stop();
        WALK_SUMMARY s;
        s.steps = steps_;
        s.end = last_bad_ ? walk_end::bad_move : walk_end::steps;
        s.bad_moves = world_.bad_moves();
        s.wall_hits = world_.wall_hits();
        return s;
    }

private:
    std::uint32_t tick_count() override { return now_; }
    void pump_one_message(std::uint32_t max_wait_ms) override {
        now_ += max_wait_ms;
        if (steps_ >= max_steps_ && !stop_asked_) {
            stop_asked_ = true;
            driver_.start_stop(); // during a run: the stop request
        }
    }
    void step_taken(const STEP_RECORD& record, const GENERIC_BACKPROP_NETWORK&) override {
        WALK_STEP s;
        s.step = ++steps_;
        s.x = record.x;
        s.y = record.y;
        // The sensors the step read, the outputs it computed.
        for (int i = 0; i < GRID_WORLD::SENSOR_COUNT; ++i)
            s.sensors[i] = world_.sensor_value(i);
        for (int i = 0; i < 4; ++i)
            s.outputs[i] = driver_.output(i);
        s.winner = record.best;
        s.bad = !record.moved;
        s.new_x = s.bad ? s.x + direction_dx[s.winner] : world_.bob_x();
        s.new_y = s.bad ? s.y + direction_dy[s.winner] : world_.bob_y();
        last_bad_ = s.bad;
        on_step_(s);
    }
    void draw_grid() override {}
    void set_sensor_text(const std::string&) override {}
    void set_outputs_text(const std::string&) override {}
    void set_status_text(const std::string&) override {}
    void set_start_button_text(const std::string&) override {}
    void set_speed_button_text(const std::string&) override {}
    void enable_command(int, bool) override {}
    void message_box(const MESSAGE_BOX& box) override {
        if (on_message_)
            on_message_(box);
    }
    GENERIC_BACKPROP_NETWORK* network() override { return &network_; }

    GRID_WORLD& world_;
    GENERIC_BACKPROP_NETWORK& network_;
    const long long max_steps_;
    const std::function<void(const WALK_STEP&)>& on_step_;
    const std::function<void(const MESSAGE_BOX&)>& on_message_;
    DRIVER driver_;
    std::uint32_t now_ = 0;
    long long steps_ = 0;
    bool stop_asked_ = false;
    bool last_bad_ = false;
};

} // namespace

WALK_SUMMARY walk_bob(GENERIC_BACKPROP_NETWORK& network, GRID_WORLD& world, long long max_steps,
                      const std::function<void(const WALK_STEP&)>& on_step,
                      const std::function<void(const MESSAGE_BOX&)>& on_message) {
    WALK_HOST host(world, network, max_steps, on_step, on_message);
    return host.run();
}
