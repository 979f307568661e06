// Epochs per second inside the real trainer dialog, whose idle hook lets the
// window's events in after every epoch, beside train_network with an idle
// hook that does nothing, on the same set of 32 patterns.
//
// The two are timed in turn, one run of each per round, so that whatever
// changes the machine's speed while the benchmark runs (other work, the
// clock rate) falls on both alike; the summary gives the medians of the
// rounds.
//
// A dialog run costs a little more than its epochs: the click that starts it
// and the one that stops it repaint the button at once, and the closing
// line goes into the progress box; about 0.3 ms in all. The chart draws at
// most 10 times a second, and the first draw after a quiet spell waits a
// tenth of a second: runs of 10,001 epochs (under a tenth of a second here)
// show the loop's rate with the chart drawn once, after the run; runs of
// 100,001 epochs show it with the chart drawing while the run goes on; runs
// of 1,001 epochs show how much the fixed costs weigh in a run of 10 ms.
//
// Then the dialog alone beside the dialog with the network view open and
// watching (as the main window lets it): the view takes the network at every
// progress report and draws it at most 30 times a second.

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "bench/bench_set.h"
#include "bench/rounds.h"
#include "platform/application.h"
#include "platform/testing/testing.h"
#include "training/trainer.h"
#include "ui/NetworkViewDlg.h"
#include "ui/TrainerDlg.h"
#include "ui/resource.h"

namespace pt = platform::testing;

namespace {

// The tolerance is too small for any output to count as within, so a run
// goes on until it is stopped; both sides stop it after its last epoch
// (`epochs` is a multiple of 100, plus one).

// train_network on its own: the progress sink stops the run at the line for
// the last epoch, and the idle hook does nothing. Seconds for the run.
double time_plain_run(const TRAINING_SET& set, int epochs) {
    bench_clock::time_point start = bench_clock::now();
    std::unique_ptr<GENERIC_BACKPROP_NETWORK> network = train_with_empty_hook(set, epochs);
    double seconds = seconds_since(start);
    if (network == nullptr || !(network->get_value(0) >= 0.0)) {
        std::fprintf(stderr, "train_network built no network\n");
        std::exit(1);
    }
    return seconds;
}

// The trainer dialog: opened, its boxes filled in and painted as a user sees
// them, its Train button clicked; the progress lines go to its progress box
// and its idle hook pumps the window's events after every epoch. The turn
// that the pump takes after the last epoch clicks Train/Stop, which the
// dialog's re-entered handler turns into a stop request. Seconds from the
// click until the handler has returned. Minimized, the dialog draws neither
// its chart nor anything else: what is left is the loop and its texts.
double time_dialog_run(TrainerDlg& trainer, const TRAINING_SET& set, int epochs, bool minimized) {
    trainer.set_training_set(&set, set.count());
    trainer.open(); // a fresh opening, so the progress box starts empty
    trainer.set_text(IDC_TRAINER_MOMENTUM, "0.9");
    trainer.set_text(IDC_TRAINER_LEARNING_RATE, "0.5");
    trainer.set_text(IDC_TRAINER_TOLERANCE, "1e-12");
    for (int pass = 0; pass < 5; ++pass) // showing and painting take a few passes
        platform::pump_messages();
    if (minimized) {
        pt::minimize(trainer);
        for (int pass = 0; pass < 5; ++pass)
            platform::pump_messages();
    }

    // Counts the turns; the action queued for each turn holds one pointer,
    // so queueing it allocates nothing and the count costs the dialog as
    // little as it can.
    struct COUNTER {
        TrainerDlg* trainer;
        int last;
        int epochs = 0;
        void queue() {
            pt::on_next_turn([this] { turn(); });
        }
        void turn() {
            if (++epochs == last)
                pt::click(*trainer, IDC_TRAINER_TRAIN);
            else
                queue();
        }
    } counter{&trainer, epochs};
    counter.queue();

    bench_clock::time_point start = bench_clock::now();
    pt::click(trainer, IDC_TRAINER_TRAIN);
    double seconds = seconds_since(start);
    if (counter.epochs != epochs || trainer.trained_network() == nullptr) {
        std::fprintf(stderr, "the dialog's run did not end after its last epoch\n");
        std::exit(1);
    }
    trainer.destroy_window();
    return seconds;
}

// Rounds of one run of each side; prints the medians.
void compare(TrainerDlg& trainer, const TRAINING_SET& set, int epochs, int rounds, bool minimized,
             const char* note) {
    std::vector<double> plain, dialog, ratio;
    const double load_before = load_average();
    for (int round = 0; round < rounds; ++round) {
        // Which side goes first alternates.
        double p, d;
        if (round % 2 == 0) {
            p = time_plain_run(set, epochs);
            d = time_dialog_run(trainer, set, epochs, minimized);
        } else {
            d = time_dialog_run(trainer, set, epochs, minimized);
            p = time_plain_run(set, epochs);
        }
        plain.push_back(epochs / p);
        dialog.push_back(epochs / d);
        ratio.push_back(p / d);
    }
    std::printf("training loop, 8-4-4, 32 patterns, runs of %d epochs, %d rounds, medians%s; "
                "load %.1f to %.1f:\n",
                epochs, rounds, minimized ? ", the dialog minimized (nothing drawn)" : "",
                load_before, load_average());
    std::printf("  train_network, empty idle hook:           %8.0f epochs per second\n",
                median(plain));
    std::printf("  trainer dialog, events after every epoch: %8.0f epochs per second\n",
                median(dialog));
    std::printf("  dialog / plain: %.3f, quartiles %.3f and %.3f%s\n", median(ratio),
                quartile(ratio, 1), quartile(ratio, 3), note);
}

// What the idle hook costs when nothing is pending: passes of the pump with
// the dialog open and painted, in nanoseconds per pass (median of rounds).
void time_idle_pass(TrainerDlg& trainer, const TRAINING_SET& set) {
    trainer.set_training_set(&set, set.count());
    trainer.open();
    for (int pass = 0; pass < 5; ++pass)
        platform::pump_messages();
    constexpr int passes = 100000;
    std::vector<double> nanoseconds;
    for (int round = 0; round < 21; ++round) {
        const bench_clock::time_point start = bench_clock::now();
        for (int pass = 0; pass < passes; ++pass)
            platform::pump_messages();
        nanoseconds.push_back(seconds_since(start) * 1e9 / passes);
    }
    trainer.destroy_window();
    std::printf("idle hook with nothing pending (one pass of the pump, the dialog open): %.0f ns, "
                "quartiles %.0f and %.0f\n",
                median(nanoseconds), quartile(nanoseconds, 1), quartile(nanoseconds, 3));
}

// Rounds of a dialog run without and with the network view watching; prints
// the medians.
void compare_view(TrainerDlg& trainer, NetworkViewDlg& view, const TRAINING_SET& set, int epochs,
                  int rounds) {
    std::vector<double> alone, watched, ratio;
    auto watched_run = [&] {
        view.open();
        trainer.watch_training(
            [&view](const GENERIC_BACKPROP_NETWORK& net) { view.show_training(net); });
        double seconds = time_dialog_run(trainer, set, epochs, false);
        trainer.watch_training({});
        view.destroy_window();
        return seconds;
    };
    for (int round = 0; round < rounds; ++round) {
        double a, w;
        if (round % 2 == 0) {
            a = time_dialog_run(trainer, set, epochs, false);
            w = watched_run();
        } else {
            w = watched_run();
            a = time_dialog_run(trainer, set, epochs, false);
        }
        alone.push_back(epochs / a);
        watched.push_back(epochs / w);
        ratio.push_back(a / w);
    }
    std::printf("trainer dialog, runs of %d epochs, %d rounds, medians:\n", epochs, rounds);
    std::printf("  alone:                          %8.0f epochs per second\n", median(alone));
    std::printf("  with the network view watching: %8.0f epochs per second\n", median(watched));
    std::printf("  watched / alone: %.3f, quartiles %.3f and %.3f\n", median(ratio),
                quartile(ratio, 1), quartile(ratio, 3));
}

} // namespace

int main() {
    // Headless unless a display was asked for.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    platform::APPLICATION app;
    TRAINING_SET set;
    fill_bench_set(set);
    TrainerDlg trainer(nullptr);

    // One run of each first, unmeasured: the first opening of the dialog
    // loads fonts and styles.
    time_plain_run(set, 101);
    time_dialog_run(trainer, set, 101, false);

    compare(trainer, set, 10001, 21, false, " (target at least 0.9)");
    compare(trainer, set, 100001, 7, false, " (target at least 0.9)");
    compare(trainer, set, 1001, 101, false, "");
    compare(trainer, set, 10001, 21, true, "");
    time_idle_pass(trainer, set);

    NetworkViewDlg view(nullptr);
    compare_view(trainer, view, set, 10001, 21);
    return 0;
}
