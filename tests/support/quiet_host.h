#pragma once
// A driver host that shows nothing and never waits: for tests that step the
// driver themselves, as a run would, without a window.

#include <cstdint>
#include <string>

#include "environment/driver.h"

namespace orve_test {

class QUIET_HOST : public DRIVER_HOST {
public:
    explicit QUIET_HOST(GENERIC_BACKPROP_NETWORK* network = nullptr) : network_(network) {}
    std::uint32_t tick_count() override { return 0; }
    void pump_one_message(std::uint32_t) override {}
    void draw_grid() override {}
    void set_outputs_text(const std::string&) override {}
    void set_status_text(const std::string& text) override { status = text; }
    void set_sensor_text(const std::string&) override {}
    void set_start_button_text(const std::string&) override {}
    void set_speed_button_text(const std::string&) override {}
    void enable_command(int, bool) override {}
    void message_box(const MESSAGE_BOX&) override {}
    GENERIC_BACKPROP_NETWORK* network() override { return network_; }

    std::string status; // the last status text

private:
    GENERIC_BACKPROP_NETWORK* network_;
};

} // namespace orve_test
