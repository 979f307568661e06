// Memory of the trainer dialog on a run that never ends by itself: two
// lines that contradict each other, 10,000,000 epochs through the real
// dialog (offscreen), its progress box and chart fed as a user would see
// them. Resident memory is sampled every 1,000,000 epochs.
//
// What may still grow once the progress box holds its 10,000 lines (after
// 1,000,000 epochs) is the chart's points: two series of one point per
// progress line, at most 100,000 each, so at most 3.2 MB in all. The run
// fails when the resident memory grows by more than the chart's new points,
// plus 3 MB of allocator slack (runs differ by about 1.5 MB), between
// 2,000,000 epochs and the end. Before the progress box kept its last lines,
// the dialog grew by about 7.7 MB every 1,000,000 epochs.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/application.h"
#include "platform/testing/testing.h"
#include "tests/support/trainer_dialog.h"
#include "ui/TrainerDlg.h"
#include "ui/resource.h"

namespace pt = platform::testing;

namespace {

constexpr long epochs = 10000000;
constexpr long sample_every = 1000000;
constexpr double slack_mb = 3.0;

double resident_mb() {
    long pages = 0, resident = 0;
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f || std::fscanf(f, "%ld %ld", &pages, &resident) != 2) {
        std::fprintf(stderr, "cannot read /proc/self/statm\n");
        std::exit(1);
    }
    std::fclose(f);
    return resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

struct SAMPLE {
    long epoch;
    double resident_mb;
    double seconds;
};

// Takes a sample every `sample_every` turns of the idle hook (one turn per
// epoch). Queueing the turn holds one pointer, so it allocates nothing.
struct SAMPLER {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    long turns = 0;
    std::vector<SAMPLE> samples;
    void queue() {
        pt::on_next_turn([this] { turn(); });
    }
    void turn() {
        if (++turns % sample_every == 0)
            samples.push_back({turns, resident_mb(), seconds()});
        if (turns < epochs)
            queue();
    }
    double seconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
};

void add_line(TRAINING_SET& set, double first_out) {
    const double in[8] = {1, 0, 1, 0, 0, 0, 0, 0};
    const double out[4] = {first_out, 1 - first_out, 0, 0};
    set.append(std::make_unique<PATTERN>(8, 4, set.count(), in, out));
}

} // namespace

int main() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    platform::APPLICATION app;
    TRAINING_SET set;
    add_line(set, 1);
    add_line(set, 0); // the same sensors, another move
    TrainerDlg trainer(nullptr);
    trainer.set_training_set(&set, set.count());
    trainer.open();
    orve_test::enter_values(trainer, "0.9", "0.5", "0.1");
    orve_test::type_into(trainer, IDC_TRAINER_MAX_EPOCHS, std::to_string(epochs));
    for (int pass = 0; pass < 5; ++pass) // showing and painting take a few passes
        platform::pump_messages();

    const double before = resident_mb();
    SAMPLER sampler;
    sampler.queue();
    pt::click(trainer, IDC_TRAINER_TRAIN); // ends at the epoch limit
    if (sampler.turns != epochs || trainer.running()) {
        std::fprintf(stderr, "the run did not end at its epoch limit\n");
        return 1;
    }

    std::printf("trainer dialog, 2 contradicting lines, %ld epochs, offscreen\n", epochs);
    std::printf("  resident before the run: %7.1f MB\n", before);
    for (const SAMPLE& s : sampler.samples)
        std::printf("  after %8ld epochs: %7.1f MB  (%5.1f s)\n", s.epoch, s.resident_mb,
                    s.seconds);
    const std::string text = trainer.text(IDC_TRAINER_PROGRESS);
    long lines = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos;
         at = text.find("\r\n", at + 2))
        ++lines;
    const RUN_CURVES& curves = trainer.curves().back();
    const std::size_t points = trainer.chart_points(IDC_TRAINER_CHART, curves.line).size() +
                               trainer.chart_points(IDC_TRAINER_CHART, curves.pale).size();
    std::printf("  progress box: %ld line ends; chart: %zu points\n", lines, points);

    // From 2,000,000 epochs on, only the chart's points may add to it.
    const SAMPLE& from = sampler.samples[1];
    const SAMPLE& to = sampler.samples.back();
    const double grown = to.resident_mb - from.resident_mb;
    const double chart_mb =
        2.0 * (to.epoch - from.epoch) / 100 * sizeof(platform::CHART_POINT) / 1e6;
    std::printf("  grown from %ld to %ld epochs: %.1f MB (the chart's new points: %.1f MB)\n",
                from.epoch, to.epoch, grown, chart_mb);
    if (grown > chart_mb + slack_mb) {
        std::printf("  FAILED: memory kept growing\n");
        return 1;
    }
    std::printf("  memory stopped growing\n");
    return 0;
}
