// Epochs per second of the training run, with an idle hook that does
// nothing, on a fixed set of 32 patterns with 8 inputs and 4 outputs.

#include "bench/bench_set.h"
#include "bench/rate_reporter.h"
#include "training/trainer.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int epochs_per_run = 1001; // epochs 0 ... 1000

// Each iteration is one run of 1001 epochs on a fresh network, ended by its
// progress sink, with an idle hook that does nothing.
void BM_train_network(benchmark::State& state) {
    TRAINING_SET set;
    fill_bench_set(set);
    for (auto _ : state) {
        auto network = train_with_empty_hook(set, epochs_per_run);
        benchmark::DoNotOptimize(network->get_value(0));
    }
    state.SetItemsProcessed(state.iterations() * epochs_per_run);
}

} // namespace

BENCHMARK(BM_train_network)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RATE_REPORTER reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\ntrain_network, 8-4-4, 32 patterns, empty idle hook:\n");
    const double rate = reporter.rate["BM_train_network"];
    std::printf("  %.0f epochs per second (%.0f patterns per second)\n", rate,
                rate * bench_patterns);
    benchmark::Shutdown();
    return 0;
}
