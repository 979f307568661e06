#pragma once
// Pieces the window tests share: a fake clock for the window layer and
// network files made for a test.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "learning/backprop.h"
#include "learning/network_file.h"
#include "platform/application.h"
#include "platform/types.h"
#include "tests/support/screen_size.h"
#include "tests/support/test_support.h"

namespace orve_test {

// Replaces the window layer's clock and wait for its lifetime: time stands
// still until the program waits, and a wait jumps straight to its deadline.
class FAKE_CLOCK {
public:
    explicit FAKE_CLOCK(std::uint32_t start = 5000) : now(start) {
        platform::set_clock([this] { return now; });
        platform::set_wait([this](std::uint32_t deadline) { now = deadline; });
    }
    ~FAKE_CLOCK() {
        platform::set_clock({});
        platform::set_wait({});
    }
    FAKE_CLOCK(const FAKE_CLOCK&) = delete;
    FAKE_CLOCK& operator=(const FAKE_CLOCK&) = delete;

    std::uint32_t now;
};

// The centre of grid cell (x, y) in a grid picture whose top left corner is
// `origin`: cells of `cell_size` pixels, with a one-pixel line before each.
inline platform::POINT grid_cell_centre(int cell_size, int x, int y, platform::POINT origin = {}) {
    const int s = cell_size;
    return {origin.x + x * (s + 1) + 1 + s / 2, origin.y + y * (s + 1) + 1 + s / 2};
}

// Writes a fresh network with these layers to dir/name and returns the path.
// With zero_weights every output is the same and the tie goes to West: Bob
// always walks west.
inline std::string write_network(const TEMP_DIR& dir, const std::string& name,
                                 std::vector<int> sizes = {8, 4, 4}, bool zero_weights = false) {
    GENERIC_BACKPROP_NETWORK net(0.5, 0.9, static_cast<int>(sizes.size()), sizes.data());
    if (zero_weights)
        for (int i = 0; i < net.get_link_count(); ++i)
            net.get_link(i)->set_value(0.0, 0);
    std::string path = dir.file(name);
    std::string error;
    EXPECT_TRUE(save_network_file(net, path, error)) << error;
    return path;
}

} // namespace orve_test
