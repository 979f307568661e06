// Processor time the run loop uses while Bob walks at the 400 ms pace: the
// loop sleeps in the event loop between steps, so it should cost next to
// nothing. Bob walks west across a 14-cell grid (13 moves, about 5.2 s) with
// a network whose outputs always tie, so West wins every step.

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "environment/grid_world.h"
#include "learning/backprop.h"
#include "platform/application.h"
#include "platform/testing.h"
#include "ui/VortleDlg.h"
#include "ui/resource.h"

namespace {

double processor_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace

int main() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    platform::APPLICATION application;
    VortleDlg window;
    window.open();

    const int sizes[] = {8, 4, 4};
    auto network = std::make_unique<GENERIC_BACKPROP_NETWORK>(0.5, 0.9, 3, sizes);
    for (int i = 0; i < network->get_link_count(); ++i)
        network->get_link(i)->set_value(0.0, 0);
    window.hand_over_network(std::move(network));

    GRID_WORLD& world = window.world();
    world.set_grid_size(14);
    window.layout_view();
    world.set_cell(13, 6, STARTING_POINT);

    const double cpu_before = processor_seconds();
    const auto wall_before = std::chrono::steady_clock::now();
    platform::testing::click(window, IDC_START_STOP); // returns after the bad move
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_before).count();
    const double cpu = processor_seconds() - cpu_before;

    std::printf("run loop at 400 ms: %d moves in %.2f s wall, %.1f ms processor time\n",
                13 - world.bob_x(), wall, cpu * 1000.0);
    std::printf("processor time per second of wall time: %.2f ms/s (%.2f %% of one core; target at "
                "most 2 %%)\n",
                cpu / wall * 1000.0, cpu / wall * 100.0);
    window.destroy_window();
    return wall >= 5.0 ? 0 : 1;
}
