// One draw_grid of the main window at the largest grid: 50 x 50 cells of 30
// pixels (a 1551-pixel square), drawn off screen and copied to the picture.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "environment/grid_world.h"
#include "platform/application.h"
#include "ui/VortleDlg.h"

namespace {

void BM_draw_grid_50x30(benchmark::State& state) {
    VortleDlg window;
    window.open();
    GRID_WORLD& world = window.world();
    world.set_cell_size(30);
    world.set_grid_size(50);
    // A mixed picture: walls on every third cell, Bob in the middle.
    for (int x = 0; x < 50; ++x)
        for (int y = 0; y < 50; ++y)
            if ((x + y) % 3 == 0)
                world.set_cell(x, y, WALL);
    world.set_cell(25, 26, STARTING_POINT);
    window.grid_view().layout_view();
    for (auto _ : state)
        window.draw_grid();
    state.counters["side_px"] = window.grid_view().bitmap_side();
    window.destroy_window();
}
BENCHMARK(BM_draw_grid_50x30)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    platform::APPLICATION application;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
