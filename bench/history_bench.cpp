// What the teaching features cost where they could be felt: recording and
// undoing a step of the main window's history on a full 50 x 50 grid (a
// Clear of every cell, one painted cell, a driven move), and marking the
// contradictions of a full training set of 1000 lines, which the editor
// does at every refresh and the trainer before every run.

#include <benchmark/benchmark.h>

#include <memory>

#include "environment/driver.h"
#include "tests/support/quiet_host.h"
#include "training/contradictions.h"
#include "ui/main_history.h"

namespace {

// Walls on every third cell of the largest grid, Bob in the middle.
void fill(GRID_WORLD& world) {
    world.set_grid_size(50);
    for (int x = 0; x < 50; ++x)
        for (int y = 0; y < 50; ++y)
            if ((x + y) % 3 == 0)
                world.set_cell(x, y, WALL);
    world.store_cell(25, 25, EMPTY_SPACE);
    world.store_cell(26, 25, EMPTY_SPACE);
    world.set_cell(25, 25, STARTING_POINT);
}

void BM_clear_recorded_and_undone(benchmark::State& state) {
    GRID_WORLD world;
    TRAINING_LINES lines;
    MAIN_HISTORY history(world, lines);
    fill(world);
    for (auto _ : state) {
        history.record("Clear", [&] { world.clear_grid(); });
        history.undo();
    }
    state.counters["cells"] = 2500;
}
BENCHMARK(BM_clear_recorded_and_undone)->Unit(benchmark::kMicrosecond);

void BM_paint_recorded(benchmark::State& state) {
    GRID_WORLD world;
    TRAINING_LINES lines;
    MAIN_HISTORY history(world, lines);
    fill(world);
    int kind = EMPTY_SPACE;
    for (auto _ : state) {
        kind = kind == WALL ? EMPTY_SPACE : WALL;
        history.record("Paint", [&] { world.set_cell(10, 11, kind); });
    }
}
BENCHMARK(BM_paint_recorded)->Unit(benchmark::kMicrosecond);

void BM_driven_move_recorded(benchmark::State& state) {
    GRID_WORLD world;
    TRAINING_LINES lines;
    MAIN_HISTORY history(world, lines);
    orve_test::QUIET_HOST host;
    DRIVER driver(world, host);
    fill(world);
    int direction = EAST;
    for (auto _ : state) {
        history.record("Move Bob", [&] { driver.drive(direction); });
        direction = direction == EAST ? WEST : EAST;
    }
}
BENCHMARK(BM_driven_move_recorded)->Unit(benchmark::kMicrosecond);

void BM_contradictions_of_a_full_set(benchmark::State& state) {
    TRAINING_SET set;
    // 1000 lines over 250 sensor patterns, four moves each: every line
    // contradicts three others, the most work the marking can have.
    for (int i = 0; i < TRAINING_SET::capacity; ++i) {
        double in[8], out[4] = {};
        for (int s = 0; s < 8; ++s)
            in[s] = ((i / 4) >> s) & 1;
        out[i % 4] = 1;
        set.append(std::make_unique<PATTERN>(8, 4, i, in, out));
    }
    int marked = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(marked = count_contradictions(set));
    state.counters["marked"] = marked;
}
BENCHMARK(BM_contradictions_of_a_full_set)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
