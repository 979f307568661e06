// Epochs per second of the training run, with an idle hook that does
// nothing, on a fixed set of 32 patterns with 8 inputs and 4 outputs.

#include "bench/bench_set.h"
#include "training/trainer.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kEpochsPerRun = 1001; // epochs 0 ... 1000

// Each iteration is one run of 1001 epochs on a fresh network, ended by its
// progress sink, with an idle hook that does nothing.
void BM_train_network(benchmark::State& state) {
    TRAINING_SET set;
    fill_bench_set(set);
    for (auto _ : state) {
        auto network = train_with_empty_hook(set, kEpochsPerRun);
        benchmark::DoNotOptimize(network->get_value(0));
    }
    state.SetItemsProcessed(state.iterations() * kEpochsPerRun);
}

// Keeps the epochs per second for the summary line.
class RATE_REPORTER : public benchmark::ConsoleReporter {
public:
    double rate = 0.0;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            auto it = run.counters.find("items_per_second");
            if (it != run.counters.end())
                rate = it->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

BENCHMARK(BM_train_network)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RATE_REPORTER reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\ntrain_network, 8-4-4, 32 patterns, empty idle hook:\n");
    std::printf("  %.0f epochs per second (%.0f patterns per second)\n", reporter.rate,
                reporter.rate * 32);
    benchmark::Shutdown();
    return 0;
}
