// Watching the trainer dialog learn, on real widgets: the stop rules and the
// seed from their boxes, the chart of the last five runs, the summary line,
// the exports, and the progress box that keeps its last 10,000 lines. With
// the new boxes blank the dialog runs exactly as the plain trainer does.
// Each test runs in a fresh process, so the generator starts afresh.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "core/nodes.h"
#include "io/numbers.h"
#include "platform/application.h"
#include "platform/testing/testing.h"
#include "tests/support/colour_vision.h"
#include "tests/support/epoch_watch.h"
#include "tests/support/test_support.h"
#include "tests/support/trainer_dialog.h"
#include "tests/support/training_sets.h"
#include "training/trainer.h"
#include "ui/TrainerDlg.h"
#include "ui/resource.h"

using namespace platform;
namespace pt = platform::testing;
using orve_test::EPOCH_WATCH;
using orve_test::type_into;

namespace {

const std::string closing_line = "\r\nNetwork training complete!";

// The boxes of one run; blank ones stay blank.
struct FIELDS {
    std::string rate = "0.5", momentum = "0.9", tolerance = "0.1";
    std::string max_epochs = "", target = "", seed = "";
};

// The numbers of the progress lines of a text, as the lines show them.
struct LINE {
    long long epoch;
    int learned, count;
    std::string error; // "%.15f"
};

std::vector<LINE> progress_lines(const std::string& text) {
    static const std::regex line(R"((\d+)\.   (\d+)/(\d+)  Error: (\S+)\r\n)");
    std::vector<LINE> out;
    for (std::sregex_iterator m(text.begin(), text.end(), line), end; m != end; ++m)
        out.push_back({std::stoll((*m)[1]), std::stoi((*m)[2]), std::stoi((*m)[3]), (*m)[4]});
    return out;
}

std::vector<double> weights(const GENERIC_BACKPROP_NETWORK& net) {
    std::vector<double> w;
    for (int i = 0; i < net.get_link_count(); ++i)
        w.push_back(net.get_link(i)->get_value(0));
    return w;
}

class Watch : public ::testing::Test {
protected:
    void open(const std::vector<orve_test::ROW>& rows) {
        orve_test::fill(set, rows);
        trainer.set_training_set(&set, set.count());
        trainer.open();
    }
    void fill_in(const FIELDS& f) {
        orve_test::enter_values(trainer, f.momentum, f.rate, f.tolerance);
        type_into(trainer, IDC_TRAINER_MAX_EPOCHS, f.max_epochs);
        type_into(trainer, IDC_TRAINER_TARGET, f.target);
        type_into(trainer, IDC_TRAINER_SEED, f.seed);
    }
    // Runs with these boxes; presses Stop after `stop_after` epochs if the
    // run has not ended by then. The epochs run.
    long run(const FIELDS& f, long stop_after = 100000, long act_at = -1,
             std::function<void()> act = {}) {
        fill_in(f);
        EPOCH_WATCH watch(trainer, act_at, std::move(act), stop_after);
        pt::click(trainer, IDC_TRAINER_TRAIN);
        stopped = watch.capped;
        return watch.epochs;
    }
    std::string summary() { return trainer.text(IDC_TRAINER_SUMMARY); }
    void TearDown() override { pt::clear_scripts(); }

    APPLICATION app;
    pt::SCRIPTED_PROMPTER prompter;
    TRAINING_SET set;
    TrainerDlg trainer{nullptr};
    bool stopped = false;
};

TEST_F(Watch, TheNewBoxesFollowTheOriginalControlsAndStartBlank) {
    // The controls the trainer always had keep their ids, texts, places,
    // sizes and order.
    struct {
        int id;
        const char* text;
        int x, y, width, height;
    } original[] = {
        {IDC_TRAINER_PROGRESS, "", 7, 7, 110, 57},
        {IDC_TRAINER_LEARNING_RATE_LABEL, "Learning Rate:", 121, 14, 59, 8},
        {IDC_TRAINER_LEARNING_RATE, "", 183, 10, 40, 14},
        {IDC_TRAINER_MOMENTUM_LABEL, "Momentum Term:", 121, 31, 59, 8},
        {IDC_TRAINER_MOMENTUM, "", 183, 28, 40, 14},
        {IDC_TRAINER_TOLERANCE_LABEL, "Tolerance:", 133, 48, 47, 8},
        {IDC_TRAINER_TOLERANCE, "", 183, 45, 40, 14},
        {IDC_TRAINER_TRAIN, "Train Network", 31, 68, 60, 14},
        {IDC_TRAINER_CLOSE, "Close", 173, 68, 50, 14},
    };
    const std::vector<CONTROL_TEMPLATE>& controls = trainer_template.controls;
    ASSERT_GT(controls.size(), std::size(original));
    for (std::size_t i = 0; i < std::size(original); ++i) {
        const CONTROL_TEMPLATE& c = controls[i];
        EXPECT_EQ(c.id, original[i].id);
        EXPECT_EQ(c.text, original[i].text);
        EXPECT_EQ((RECT{c.x, c.y, c.width, c.height}),
                  (RECT{original[i].x, original[i].y, original[i].width, original[i].height}))
            << c.id;
    }
    EXPECT_EQ(trainer_template.caption, "Dialog");

    open(orve_test::learnable); // the tab order: ui_keyboard_test
    for (int box : {IDC_TRAINER_MAX_EPOCHS, IDC_TRAINER_TARGET, IDC_TRAINER_SEED})
        EXPECT_EQ(trainer.text(box), "");
    EXPECT_EQ(summary(), "");
    // Nothing to save before a run.
    for (int button : {IDC_TRAINER_SAVE_PNG, IDC_TRAINER_SAVE_SVG, IDC_TRAINER_SAVE_CSV})
        EXPECT_FALSE(trainer.is_enabled(button));
}

TEST_F(Watch, WithTheNewBoxesBlankARunIsThePlainTrainersByteForByte) {
    open(orve_test::contradicting);
    set_random_state(12345);
    EXPECT_EQ(run(FIELDS{}, 250), 250);
    ASSERT_TRUE(stopped);
    const std::string in_box = trainer.text(IDC_TRAINER_PROGRESS);
    const std::vector<double> in_dialog = weights(*trainer.trained_network());

    set_random_state(12345);
    std::string text;
    bool running = true;
    long epochs = 0;
    auto network = train_network(
        set, 0.5, 0.9, 0.1, running, [&](const std::string& t) { text += t; },
        [&] { running = ++epochs < 250; });
    EXPECT_EQ(in_box, text);
    EXPECT_EQ(in_dialog, weights(*network));
    EXPECT_EQ(summary().rfind("Stopped by you after 250 epochs: 0 of 2 lines learned, error ", 0),
              0u)
        << summary();
}

TEST_F(Watch, StopRulesEndTheRunAtTheirBoundaries) {
    open(orve_test::contradicting);
    // The epoch limit 1, and a target the first epoch reaches.
    EXPECT_EQ(run({.max_epochs = "1"}), 1);
    EXPECT_FALSE(stopped);
    EXPECT_EQ(progress_lines(trainer.text(IDC_TRAINER_PROGRESS)).size(), 1u);
    EXPECT_EQ(summary().rfind("Reached the epoch limit after 1 epoch: 0 of 2 lines learned", 0), 0u)
        << summary();
    EXPECT_EQ(run({.target = "1e300"}), 1);
    EXPECT_EQ(summary().rfind("Reached the target error 1e+300 after 1 epoch: ", 0), 0u)
        << summary();
    // The closing line as after Stop, once per run.
    const std::string text = trainer.text(IDC_TRAINER_PROGRESS);
    EXPECT_EQ(text.substr(text.size() - closing_line.size()), closing_line);
    EXPECT_EQ(progress_lines(text).size(), 2u);
}

TEST_F(Watch, LearningEverythingNamesAnEndingThatFallsOnTheEpochLimit) {
    open(orve_test::learnable);
    const long epochs = run({.seed = "7"});
    ASSERT_FALSE(stopped);
    ASSERT_GT(epochs, 2);
    const std::string learned = summary();
    EXPECT_EQ(learned.rfind("All 4 lines learned after " + std::to_string(epochs) + " epochs", 0),
              0u)
        << learned;
    // The same run with its last epoch as the limit: learned names it.
    EXPECT_EQ(run({.max_epochs = std::to_string(epochs), .seed = "7"}), epochs);
    EXPECT_EQ(summary(), learned);
    // One epoch short, the limit ends it.
    EXPECT_EQ(run({.max_epochs = std::to_string(epochs - 1), .seed = "7"}), epochs - 1);
    EXPECT_EQ(summary().rfind("Reached the epoch limit after " + std::to_string(epochs - 1), 0), 0u)
        << summary();
}

TEST_F(Watch, RefusedBoxesNameTheFieldAndItsRange) {
    open(orve_test::contradicting);
    const std::string max = "Max Epochs must be a whole number of 1 or more, or blank for none.";
    const std::string target = "Target Error must be a number greater than 0, or blank for none.";
    const std::string seed = "Seed must be a whole number from 0 to 4294967295, or blank for none.";
    struct {
        FIELDS fields;
        std::string message;
        int focus;
    } cases[] = {
        {{.max_epochs = "0"}, max, IDC_TRAINER_MAX_EPOCHS},
        {{.max_epochs = "-5"}, max, IDC_TRAINER_MAX_EPOCHS},
        {{.max_epochs = "2.5"}, max, IDC_TRAINER_MAX_EPOCHS},
        {{.max_epochs = "10x"}, max, IDC_TRAINER_MAX_EPOCHS},
        {{.target = "0"}, target, IDC_TRAINER_TARGET},
        {{.target = "-0.1"}, target, IDC_TRAINER_TARGET},
        {{.target = "nan"}, target, IDC_TRAINER_TARGET},
        {{.target = "inf"}, target, IDC_TRAINER_TARGET},
        {{.target = "0.01 0.02"}, target, IDC_TRAINER_TARGET},
        {{.seed = "-1"}, seed, IDC_TRAINER_SEED},
        {{.seed = "4294967296"}, seed, IDC_TRAINER_SEED},
        {{.seed = "1.5"}, seed, IDC_TRAINER_SEED},
        {{.seed = "seven"}, seed, IDC_TRAINER_SEED},
        // The trainer's own three boxes come first.
        {{.momentum = "0", .max_epochs = "0"}, "Need a value for momentum!", IDC_TRAINER_MOMENTUM},
    };
    for (const auto& c : cases) {
        prompter.answer_message();
        EXPECT_EQ(run(c.fields), 0) << c.message;
        ASSERT_EQ(prompter.calls().size(), 1u);
        EXPECT_EQ(prompter.calls()[0].text, c.message);
        EXPECT_EQ(prompter.calls()[0].caption, "OOPS!");
        EXPECT_EQ(prompter.calls()[0].icon, ICON_EXCLAMATION);
        EXPECT_EQ(trainer.focus_id(), c.focus) << c.message;
        prompter.clear_calls();
    }
    EXPECT_EQ(trainer.trained_network(), nullptr);
    EXPECT_EQ(trainer.text(IDC_TRAINER_PROGRESS), "");

    // The ends of each range are taken, blanks around them too.
    for (const FIELDS& f :
         {FIELDS{.max_epochs = " 1 "}, FIELDS{.target = "1e-300"},
          FIELDS{.max_epochs = "1", .seed = "0"}, FIELDS{.max_epochs = "1", .seed = "4294967295"}})
        EXPECT_GE(run(f, 3), 1);
    EXPECT_TRUE(prompter.calls().empty());
}

TEST_F(Watch, ADivergingRunStopsAtItsFirstNanEpochOnlyWithAStopRule) {
    open(orve_test::learnable);
    const FIELDS diverging{.rate = "1e300", .seed = "3"};
    FIELDS capped = diverging;
    capped.max_epochs = "100000";
    const long epochs = run(capped);
    ASSERT_FALSE(stopped) << "the run did not stop by itself";
    const std::string first = std::to_string(epochs - 1); // the epoch that diverged
    EXPECT_EQ(summary().rfind("The error became ", 0), 0u) << summary();
    EXPECT_NE(summary().find(" at epoch " + first + ", so the run stopped"), std::string::npos)
        << summary();

    // Without a rule the run goes on; the summary warns at once.
    std::string during;
    EXPECT_EQ(run(diverging, epochs + 200, epochs, [&] { during = summary(); }), epochs + 200);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(during.rfind("The error became ", 0), 0u) << during;
    EXPECT_NE(
        during.find(" at epoch " + first + ": the learning rate is far too large; press Stop"),
        std::string::npos)
        << during;
    EXPECT_EQ(
        summary().rfind("Stopped by you after " + std::to_string(epochs + 200) + " epochs", 0), 0u)
        << summary();
}

TEST_F(Watch, ASeedGivesTheSameWeightsEveryTimeAndSeedOneThoseOfAFreshStart) {
    open(orve_test::learnable);
    // The first run of this process, no seed: the generator's fresh state.
    run({.max_epochs = "3"});
    const std::vector<double> fresh = weights(*trainer.trained_network());
    std::vector<std::vector<double>> seen;
    for (const char* seed : {"1", "0", "4294967295"}) {
        run({.max_epochs = "3", .seed = seed});
        const std::vector<double> once = weights(*trainer.trained_network());
        run({.max_epochs = "3", .seed = seed});
        EXPECT_EQ(weights(*trainer.trained_network()), once) << seed;
        for (const std::vector<double>& other : seen)
            EXPECT_NE(once, other) << seed;
        seen.push_back(once);
    }
    EXPECT_EQ(seen[0], fresh); // seed 1
}

TEST_F(Watch, TheChartShowsEveryReportOfTheLastFiveRuns) {
    open(orve_test::contradicting);
    std::string before;
    std::vector<RUN_CURVES> all;
    std::vector<std::string> names;
    for (int r = 0; r < 6; ++r) {
        before = trainer.text(IDC_TRAINER_PROGRESS);
        const std::string rate = io::shortest(0.1 * (r + 1)), seed = r == 5 ? "42" : "";
        run({.rate = rate, .seed = seed}, 101 + 100 * r);
        all.push_back(trainer.curves().back());
        names.push_back("rate " + rate + ", momentum 0.9\ntolerance 0.1, " +
                        (seed.empty() ? "no seed" : "seed " + seed));
    }
    // Five runs, two series each; the first run's are gone.
    ASSERT_EQ(trainer.curves().size(), 5u);
    EXPECT_EQ(trainer.chart_series_count(IDC_TRAINER_CHART), 10);
    EXPECT_EQ(trainer.curves().front().line, all[1].line);
    EXPECT_TRUE(trainer.chart_points(IDC_TRAINER_CHART, all[0].line).empty());

    // The last run's series hold the numbers of its progress lines.
    std::vector<LINE> lines =
        progress_lines(trainer.text(IDC_TRAINER_PROGRESS).substr(before.size()));
    ASSERT_EQ(lines.size(), 7u); // epochs 0 to 600 of 601
    std::vector<CHART_POINT> errors = trainer.chart_points(IDC_TRAINER_CHART, all[5].line);
    std::vector<CHART_POINT> learned = trainer.chart_points(IDC_TRAINER_CHART, all[5].pale);
    ASSERT_EQ(errors.size(), lines.size());
    ASSERT_EQ(learned.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(errors[i].x, lines[i].epoch);
        EXPECT_EQ(io::format("%.15f", errors[i].y), lines[i].error);
        EXPECT_EQ(learned[i], (CHART_POINT{errors[i].x, double(lines[i].learned)}));
    }
    // What is drawn (once the chart's time has come): the error on the log
    // axis, the lines learned against 0 to the set's size.
    trainer.redraw_chart(IDC_TRAINER_CHART);
    EXPECT_EQ(pt::chart_drawn(trainer, IDC_TRAINER_CHART, all[5].line).size(), lines.size());
    EXPECT_EQ(pt::chart_axis_range(trainer, IDC_TRAINER_CHART, 2), std::make_pair(0.0, 2.0));
    EXPECT_EQ(pt::chart_axis_range(trainer, IDC_TRAINER_CHART, 0).second, 600.0);

    // One legend entry per run, oldest first (the newest is drawn on top),
    // naming its parameters; five colours, the sixth run taking the first
    // run's, whose curves are gone.
    const std::vector<pt::LEGEND_ENTRY> legend = pt::chart_legend(trainer, IDC_TRAINER_CHART);
    ASSERT_EQ(legend.size(), 5u);
    // Each run has a line style of its own as well, and the colours stay
    // clearly apart under protanopia and deuteranopia too.
    for (std::size_t i = 0; i < legend.size(); ++i) {
        EXPECT_EQ(legend[i].text, names[i + 1]);
        for (std::size_t j = 0; j < i; ++j) {
            EXPECT_NE(legend[i].dashes, legend[j].dashes) << i << " " << j;
            for (orve_test::vision v : {orve_test::vision::normal, orve_test::vision::protanopia,
                                        orve_test::vision::deuteranopia})
                EXPECT_GE(orve_test::colour_distance(orve_test::as_seen(legend[i].colour, v),
                                                     orve_test::as_seen(legend[j].colour, v)),
                          10.0)
                    << i << " " << j << " vision " << int(v);
        }
    }
    // A new opening shows its own runs only, from the first colour again.
    pt::click(trainer, IDC_TRAINER_CLOSE);
    trainer.open();
    EXPECT_EQ(trainer.text(IDC_TRAINER_SEED), ""); // the last run's seed is gone too
    run({}, 1);
    trainer.redraw_chart(IDC_TRAINER_CHART);
    ASSERT_EQ(pt::chart_legend(trainer, IDC_TRAINER_CHART).size(), 1u);
    EXPECT_EQ(pt::chart_legend(trainer, IDC_TRAINER_CHART)[0].colour, legend.back().colour);
}

// At the dialog's size every label of the epoch axis shows whole, from a
// run of one epoch to one of two billion.
TEST_F(Watch, TheEpochAxisShowsEveryLabelWholeAtEveryRunLength) {
    open(orve_test::contradicting);
    for (double last : {0.0, 961.0, 3351.0, 99999.0, 299999.0, 1499999.0, 2147483647.0}) {
        const int s = trainer.add_chart_series(IDC_TRAINER_CHART, {"run", rgb(0, 0, 200)});
        for (int i = 0; i <= 100; ++i)
            trainer.add_chart_point(IDC_TRAINER_CHART, s, {last * i / 100, 0.5 / (1 + i)});
        trainer.redraw_chart(IDC_TRAINER_CHART);
        const std::vector<std::string> labels =
            pt::chart_axis_labels(trainer, IDC_TRAINER_CHART, 0);
        ASSERT_GE(labels.size(), 2u) << last;
        const std::vector<std::string> shown = pt::chart_texts_shown(trainer, IDC_TRAINER_CHART);
        for (const std::string& label : labels) {
            EXPECT_LE(label.size(), 4u) << label;
            EXPECT_NE(std::find(shown.begin(), shown.end(), label), shown.end())
                << label << " at " << last;
        }
        for (const std::string& text : shown)
            EXPECT_EQ(text.find("..."), std::string::npos) << text << " at " << last;
        trainer.remove_chart_series(IDC_TRAINER_CHART, s);
    }
}

TEST_F(Watch, ExportsSaveTheChartAndTheLastRunsCurve) {
    open(orve_test::contradicting);
    run({}, 150);
    const std::string first_run = trainer.text(IDC_TRAINER_PROGRESS);
    const long epochs = run({.rate = "0.25"}, 1234);
    const std::vector<LINE> lines =
        progress_lines(trainer.text(IDC_TRAINER_PROGRESS).substr(first_run.size()));
    ASSERT_EQ(lines.size(), 13u);

    orve_test::TEMP_DIR dir;
    prompter.answer_file(dir.file("curve.csv"));
    pt::click(trainer, IDC_TRAINER_SAVE_CSV);
    prompter.answer_file(dir.file("chart.png"));
    pt::click(trainer, IDC_TRAINER_SAVE_PNG);
    prompter.answer_file(dir.file("chart.svg"));
    pt::click(trainer, IDC_TRAINER_SAVE_SVG);
    ASSERT_EQ(prompter.calls().size(),
              3u); // no message: all saved (the dialogs: ui_file_dialogs_test)

    // The CSV: a header, then the numbers of each progress line of the last
    // run and of its last epoch, LF line ends, errors in their shortest exact
    // form.
    std::string expected = "epoch,learned,error\n";
    const std::string csv = orve_test::read_file(dir.file("curve.csv"));
    std::vector<std::string> rows;
    std::size_t at = csv.find('\n') + 1;
    EXPECT_EQ(csv.substr(0, at), expected);
    EXPECT_EQ(csv.find('\r'), std::string::npos);
    for (const LINE& line : lines) {
        std::size_t end = csv.find('\n', at);
        ASSERT_NE(end, std::string::npos);
        std::string row = csv.substr(at, end - at);
        std::string head = std::to_string(line.epoch) + "," + std::to_string(line.learned) + ",";
        ASSERT_EQ(row.rfind(head, 0), 0u) << row;
        double error = 0.0;
        ASSERT_TRUE(io::parse_double(row.substr(head.size()), error)) << row;
        EXPECT_EQ(io::format("%.15f", error), line.error);
        EXPECT_EQ(io::shortest(error), row.substr(head.size()));
        at = end + 1;
    }
    // The run's last epoch, which had no progress line, ends the file as it
    // ends both lines of the chart.
    const std::size_t end = csv.find('\n', at);
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(csv.substr(at, end - at).rfind(std::to_string(epochs - 1) + ",", 0), 0u)
        << csv.substr(at);
    EXPECT_EQ(end + 1, csv.size());
    for (int series : {trainer.curves().back().line, trainer.curves().back().pale})
        EXPECT_EQ(trainer.chart_points(IDC_TRAINER_CHART, series).back().x, epochs - 1);

    const std::string png = orve_test::read_file(dir.file("chart.png"));
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(std::system(("xmllint --noout " + dir.file("chart.svg")).c_str()), 0);

    // A save that cannot be made says why and writes nothing.
    prompter.clear_calls();
    prompter.answer_file(dir.file("no such folder/curve.csv"));
    prompter.answer_message();
    pt::click(trainer, IDC_TRAINER_SAVE_CSV);
    ASSERT_EQ(prompter.calls().size(), 2u);
    EXPECT_EQ(prompter.calls()[1].text, "Unable to save to file!");
    EXPECT_EQ(prompter.calls()[1].caption, "ERROR!");
    EXPECT_EQ(prompter.calls()[1].icon, ICON_STOP);
    EXPECT_NE(prompter.calls()[1].detail, "");
    EXPECT_FALSE(orve_test::file_exists(dir.file("no such folder")));
}

TEST_F(Watch, AnEmptySetIsNamedBeforeAndTrainNetworkStartsNoRun) {
    open({});
    EXPECT_EQ(summary(), empty_set_text);
    EXPECT_EQ(run({.seed = "7"}), 0);
    EXPECT_EQ(summary(), empty_set_no_run_text);
    EXPECT_EQ(trainer.text(IDC_TRAINER_PROGRESS), "");
    EXPECT_EQ(trainer.chart_series_count(IDC_TRAINER_CHART), 0);
    EXPECT_EQ(trainer.trained_network(), nullptr);
}

TEST_F(Watch, TheProgressBoxKeepsItsLast10000Lines) {
    open(orve_test::contradicting);
    // Lines for epochs 0 to 1,000,000, then the closing line: the first two
    // lines have left the top.
    fill_in({.max_epochs = "1000001"});
    pt::click(trainer, IDC_TRAINER_TRAIN);
    const std::string text = trainer.text(IDC_TRAINER_PROGRESS);
    std::vector<LINE> lines = progress_lines(text);
    ASSERT_EQ(lines.size(), 9999u);
    EXPECT_EQ(text.rfind("200.   ", 0), 0u) << text.substr(0, 40);
    EXPECT_EQ(lines.back().epoch, 1000000);
    EXPECT_EQ(text.substr(text.size() - closing_line.size()), closing_line);
    EXPECT_TRUE(pt::end_in_view(trainer, IDC_TRAINER_PROGRESS));
}

} // namespace
