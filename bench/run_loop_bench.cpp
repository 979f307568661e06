// Processor time the run loop uses while Bob walks at the 400 ms pace: the
// loop sleeps in the event loop between steps, so it should cost next to
// nothing, and no more with the network view open (it draws every step).
// Bob walks west across a 14-cell grid (13 moves, about 5.2 s) with a
// network whose outputs always tie, so West wins every step; once with the
// view closed, once with it open.

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "environment/grid_world.h"
#include "learning/backprop.h"
#include "platform/application.h"
#include "platform/testing/testing.h"
#include "ui/VortleDlg.h"
#include "ui/resource.h"

namespace {

double processor_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct WALK {
    int moves = 0;
    double wall = 0.0, processor = 0.0;
};

// One walk from the east edge of row 6 to the bad move at the west edge.
WALK walk(VortleDlg& window) {
    GRID_WORLD& world = window.world();
    world.set_cell(13, 6, STARTING_POINT);
    window.draw_grid();
    const double cpu_before = processor_seconds();
    const auto wall_before = std::chrono::steady_clock::now();
    platform::testing::click(window, IDC_START_STOP); // returns after the bad move
    WALK w;
    w.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_before).count();
    w.processor = processor_seconds() - cpu_before;
    w.moves = 13 - world.bob_x();
    return w;
}

void report(const char* what, const WALK& w, double target_percent) {
    const double percent = w.processor / w.wall * 100.0;
    std::printf("run loop at 400 ms, %s: %d moves in %.2f s wall, %.1f ms processor time, "
                "%.2f %% of one core (target: below %.0f %%)%s\n",
                what, w.moves, w.wall, w.processor * 1000.0, percent, target_percent,
                percent < target_percent ? "" : "  ABOVE THE TARGET");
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
    window.world().set_grid_size(14);
    window.grid_view().layout_view();

    const WALK closed = walk(window);
    report("network view closed", closed, 2.0);
    platform::testing::choose_menu(window, IDM_NETWORK_VIEW);
    const WALK open = walk(window);
    report("network view open", open, 3.0);
    std::printf("the view's drawing costs %.2f ms of processor time per step\n",
                (open.processor - closed.processor) * 1000.0 / 14);
    window.destroy_window();
    return closed.wall >= 5.0 && open.wall >= 5.0 ? 0 : 1;
}
