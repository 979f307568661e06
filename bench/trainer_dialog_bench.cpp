// Epochs per second inside the real trainer dialog, whose idle hook lets the
// window's events in after every epoch, beside train_network with an idle
// hook that does nothing, on the same set of 32 patterns.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_set.h"
#include "platform/application.h"
#include "platform/testing.h"
#include "training/trainer.h"
#include "ui/TrainerDlg.h"
#include "ui/resource.h"

namespace pt = platform::testing;

namespace {

constexpr int kEpochsPerRun = 1001; // epochs 0 ... 1000

TRAINING_SET& bench_set() {
    static TRAINING_SET set;
    if (set.count() == 0)
        fill_bench_set(set);
    return set;
}

// The tolerance is too small for any output to count as within, so a run
// goes on until it is stopped; both sides stop it after epoch 1000.

// train_network on its own: the progress sink stops the run at the line for
// epoch 1000, and the idle hook does nothing.
void BM_train_network_empty_idle(benchmark::State& state) {
    const TRAINING_SET& set = bench_set();
    for (auto _ : state) {
        auto network = train_with_empty_hook(set, kEpochsPerRun);
        benchmark::DoNotOptimize(network->get_value(0));
    }
    state.SetItemsProcessed(state.iterations() * kEpochsPerRun);
}

// The trainer dialog: its boxes filled in, its Train button clicked; the
// progress lines go to its progress box and its idle hook pumps the window's
// events after every epoch. The turn that the pump takes after epoch 1000
// clicks Train/Stop, which the dialog's re-entered handler turns into a stop
// request.
void BM_trainer_dialog(benchmark::State& state) {
    TrainerDlg trainer(nullptr);
    const TRAINING_SET& set = bench_set();
    long epochs = 0;
    std::function<void()> count_epoch = [&] {
        if (++epochs == kEpochsPerRun)
            pt::click(trainer, IDC_TRAINER_TRAIN);
        else
            pt::on_next_turn(count_epoch);
    };
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh opening every run, so the progress box starts empty.
        trainer.set_training_set(&set, set.count());
        trainer.open();
        trainer.set_text(IDC_TRAINER_MOMENTUM, "0.9");
        trainer.set_text(IDC_TRAINER_LEARNING_RATE, "0.5");
        trainer.set_text(IDC_TRAINER_TOLERANCE, "1e-12");
        epochs = 0;
        pt::on_next_turn(count_epoch);
        state.ResumeTiming();

        pt::click(trainer, IDC_TRAINER_TRAIN);

        state.PauseTiming();
        if (epochs != kEpochsPerRun || trainer.trained_network() == nullptr) {
            state.SkipWithError("the run did not end after epoch 1000");
            break;
        }
        trainer.destroy_window();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kEpochsPerRun);
}

// Keeps the median epochs per second of each benchmark for the summary: the
// machine may be busy with other work, so each one runs several times.
class RATE_REPORTER : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> rate;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            auto it = run.counters.find("items_per_second");
            if (it != run.counters.end() && !run.error_occurred && run.aggregate_name == "median")
                rate[run.run_name.function_name] = it->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

BENCHMARK(BM_train_network_empty_idle)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_trainer_dialog)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    // Headless unless a display was asked for.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    platform::APPLICATION app;
    benchmark::Initialize(&argc, argv);
    RATE_REPORTER reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double plain = reporter.rate["BM_train_network_empty_idle"];
    double dialog = reporter.rate["BM_trainer_dialog"];
    std::printf("\ntraining loop, 8-4-4, 32 patterns, 1001 epochs per run, median of 7:\n");
    std::printf("  train_network, empty idle hook:          %8.0f epochs per second\n", plain);
    std::printf("  trainer dialog, events after every epoch: %8.0f epochs per second\n", dialog);
    if (plain > 0)
        std::printf("  dialog / plain: %.3f (target at least 0.9)\n", dialog / plain);
    benchmark::Shutdown();
    return 0;
}
