// orve-lab against the windows: train gives the network file and the
// progress text of the trainer dialog for the same set and values, explore
// the network and the summary of Let Bob Explore, and walk takes the steps
// of the main window's run on the same network and layout.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "environment/exploration.h"
#include "io/numbers.h"
#include "platform/application.h"
#include "platform/testing/testing.h"
#include "tests/support/epoch_watch.h"
#include "tests/support/grid_clicks.h"
#include "tests/support/lab_files.h"
#include "tests/support/run_program.h"
#include "tests/support/window_test.h"
#include "ui/VortleDlg.h"
#include "ui/resource.h"

using namespace platform;
namespace pt = platform::testing;
using orve_test::PROGRAM_RESULT;
using orve_test::read_file;
using orve_test::run_lab;

namespace {

class LabAgainstTheWindows : public ::testing::Test {
protected:
    void SetUp() override { window.open(); }
    void TearDown() override { pt::clear_scripts(); }

    // The editor's Open with the set file.
    void open_set(const std::string& path) {
        pt::on_next_modal([&](DIALOG& editor) {
            prompter.answer_file(path);
            pt::click(editor, IDC_TRAINING_OPEN);
            pt::click(editor, ID_CANCEL);
        });
        pt::choose_menu(window, IDM_TRAINING_SET_EDITOR);
    }

    // A run of the trainer dialog with the values (and the Seed, if any),
    // which must end by itself; its curve saved as dialog.csv. Returns the
    // progress box's text.
    std::string train_in_dialog(const char* rate, const char* momentum, const char* tolerance,
                                std::optional<std::uint32_t> seed) {
        std::string progress;
        bool capped = false;
        pt::on_next_modal([&](DIALOG& trainer) {
            for (auto [box, text] : {std::pair{IDC_TRAINER_LEARNING_RATE, rate},
                                     std::pair{IDC_TRAINER_MOMENTUM, momentum},
                                     std::pair{IDC_TRAINER_TOLERANCE, tolerance}}) {
                trainer.set_text(box, "");
                pt::type_text(trainer, box, text);
            }
            if (seed) {
                trainer.set_text(IDC_TRAINER_SEED, "");
                pt::type_text(trainer, IDC_TRAINER_SEED, std::to_string(*seed));
            }
            {
                orve_test::EPOCH_WATCH watch(window.network_trainer());
                pt::click(trainer, IDC_TRAINER_TRAIN);
                capped = watch.capped;
            }
            progress = trainer.text(IDC_TRAINER_PROGRESS);
            prompter.answer_file(dir.file("dialog.csv"));
            pt::click(trainer, IDC_TRAINER_SAVE_CSV);
            pt::click(trainer, IDC_TRAINER_CLOSE);
        });
        pt::choose_menu(window, IDM_NETWORK_TRAINER);
        EXPECT_FALSE(capped) << "the run did not end by itself";
        return progress;
    }

    std::string save_network(const std::string& name) {
        prompter.answer_file(dir.file(name));
        pt::choose_menu(window, IDM_SAVE_NETWORK);
        return read_file(dir.file(name));
    }

    orve_test::FAKE_CLOCK clock;
    APPLICATION app;
    pt::SCRIPTED_PROMPTER prompter;
    VortleDlg window;
    orve_test::TEMP_DIR dir;
};

// The dialog's run builds the first network of this fresh process, as
// orve-lab's run does in its own: the files agree byte for byte, ids and all.
class TrainAgainstTheDialog : public LabAgainstTheWindows,
                              public ::testing::WithParamInterface<std::optional<std::uint32_t>> {};

TEST_P(TrainAgainstTheDialog, SameNetworkFileProgressTextAndCurve) {
    const std::optional<std::uint32_t> seed = GetParam();
    const std::string set = orve_test::write_set(dir, "road.trn", orve_test::road);
    open_set(set);
    const std::string progress = train_in_dialog("0.5", "0.9", "0.1", seed);
    const std::string saved = save_network("dialog.net");
    ASSERT_FALSE(saved.empty());

    // No seed is seed 1: both give the dialog's network.
    std::vector<std::vector<std::string>> seeds = {{}};
    if (seed)
        seeds = {{"--seed", std::to_string(*seed)}};
    else
        seeds.push_back({"--seed", "1"});
    for (const std::vector<std::string>& s : seeds) {
        SCOPED_TRACE(s.empty() ? "no seed" : s[1]);
        std::vector<std::string> args = {"train",       set,
                                         "--rate",      "0.5",
                                         "--momentum",  "0.9",
                                         "--tolerance", "0.1",
                                         "-o",          dir.file("lab.net"),
                                         "--progress",  dir.file("lab.txt"),
                                         "--curve",     dir.file("lab.csv")};
        args.insert(args.end(), s.begin(), s.end());
        PROGRAM_RESULT r = run_lab(args);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(read_file(dir.file("lab.net")), saved);
        EXPECT_EQ(read_file(dir.file("lab.txt")), progress);
        // The curve ends at the run's last epoch: "... learned after 1,234
        // epochs" ends it with epoch 1233.
        const std::string csv = read_file(dir.file("lab.csv"));
        EXPECT_EQ(csv, read_file(dir.file("dialog.csv")));
        std::string ran = r.out.substr(r.out.find("after ") + 6);
        ran = ran.substr(0, ran.find(' '));
        ran.erase(std::remove(ran.begin(), ran.end(), ','), ran.end());
        const std::string last_row = csv.substr(csv.rfind('\n', csv.size() - 2) + 1);
        EXPECT_EQ(last_row.substr(0, last_row.find(',')), std::to_string(std::stol(ran) - 1))
            << r.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, TrainAgainstTheDialog,
                         ::testing::Values(std::nullopt, std::optional<std::uint32_t>(0),
                                           std::optional<std::uint32_t>(4294967295u)),
                         [](const auto& info) {
                             return info.param ? "Seed" + std::to_string(*info.param)
                                               : std::string("NoSeed");
                         });

// ---- walk --------------------------------------------------------------------------

// One step as the main window shows it: its status and outputs texts.
struct SHOWN {
    std::string status, outputs;
    bool operator==(const SHOWN&) const = default;
};

class WalkAgainstTheMainWindow : public LabAgainstTheWindows {
protected:
    void SetUp() override {
        LabAgainstTheWindows::SetUp();
        const std::string set = orve_test::write_set(dir, "road.trn", orve_test::road);
        net = orve_test::train_network_file(dir, set, "road.net");
        // The road with walls across it: the network meets situations it
        // never learned.
        layout = orve_test::write_layout(dir, "walls.txt", 20, {{0, 0}},
                                         {{9, 0}, {8, 2}, {12, 1}, {3, 4}, {15, 6}});
    }

    // Opens both files, puts Bob on the layout's starting point as a user
    // can (a starting point goes only onto an empty cell: first beside it,
    // then back), and runs the network, pressing Stop after `cap` steps.
    std::vector<SHOWN> run_in_window(long cap) {
        prompter.answer_file(net);
        pt::choose_menu(window, IDM_OPEN_NETWORK);
        prompter.answer_file(layout);
        pt::choose_menu(window, IDM_OPEN_LAYOUT);
        pt::choose_item(window, IDC_LEFT_KIND, STARTING_POINT);
        orve_test::click_cell(window, 1, 0);
        orve_test::click_cell(window, 0, 0);
        EXPECT_EQ(window.world().bob_x(), 0);
        EXPECT_EQ(window.world().bob_y(), 0);

        std::vector<SHOWN> shown;
        std::function<void()> watch = [&] {
            SHOWN now{window.text(IDC_STATUS_BOX), window.text(IDC_OUTPUTS_BOX)};
            if (!now.outputs.empty() && (shown.empty() || !(shown.back() == now)))
                shown.push_back(now);
            clock.now += 500; // the step delay passes
            if (static_cast<long>(shown.size()) == cap && window.driver().running())
                pt::click(window, IDC_START_STOP);
            pt::on_next_turn(watch);
        };
        pt::on_next_turn(watch);
        pt::click(window, IDC_START_STOP);
        pt::clear_scripts();
        // A bad move ends the loop before another turn: its texts are left.
        SHOWN last{window.text(IDC_STATUS_BOX), window.text(IDC_OUTPUTS_BOX)};
        if (shown.empty() || !(shown.back() == last))
            shown.push_back(last);
        return shown;
    }

    // orve-lab's steps, in the window's words.
    std::vector<SHOWN> as_shown(const nlohmann::json& steps) {
        std::vector<SHOWN> out;
        for (const nlohmann::json& s : steps) {
            const int x = s["x"], y = s["y"], nx = s["new_x"], ny = s["new_y"];
            const char* names[4] = {"North", "South", "East", "West"};
            int best = 0;
            while (s["winner"] != names[best])
                ++best;
            SHOWN w;
            w.status =
                s["bad"] == 1
                    ? io::format("The neural network has attempted\r\nto make a bad move."
                                 "\r\n\r\nNetwork operation has been terminated.\r\n"
                                 "(Attempted move to: %d,%d)",
                                 nx, ny)
                    : io::format("OldX = %d, OldY = %d\r\nNewX = %d, NewY = %d!", x, y, nx, ny);
            w.outputs = io::format("Prev. Outputs:\r\nNorth = %02.5f\r\nSouth = %02.5f\r\nEast = "
                                   "%02.5f\r\nWest = %02.5f\r\n( %d is best! )",
                                   s["north"].get<double>(), s["south"].get<double>(),
                                   s["east"].get<double>(), s["west"].get<double>(), best);
            out.push_back(w);
        }
        return out;
    }

    std::string net, layout;
};

TEST_F(WalkAgainstTheMainWindow, SameStepsAndTheSameEndAsTheRun) {
    PROGRAM_RESULT r = run_lab({"walk", net, layout, "--format", "json"});
    ASSERT_EQ(r.exit_code, 3) << "this layout should end in a bad move: " << r.err;
    const nlohmann::json doc = nlohmann::json::parse(r.out);
    ASSERT_GT(doc["steps"].size(), 3u);

    const std::vector<SHOWN> shown = run_in_window(100000);
    EXPECT_EQ(shown, as_shown(doc["steps"]));
    EXPECT_EQ(doc["end"], "bad_move");
    EXPECT_FALSE(window.driver().running());
    EXPECT_EQ(window.world().bad_moves(), doc["bad_moves"].get<int>());
    EXPECT_EQ(window.world().wall_hits(), doc["wall_hits"].get<double>());
    EXPECT_EQ(window.world().bob_x(), doc["steps"].back()["x"].get<int>());
    EXPECT_EQ(window.world().bob_y(), doc["steps"].back()["y"].get<int>());
}

TEST_F(WalkAgainstTheMainWindow, AStepLimitEndsLikeAStopPress) {
    PROGRAM_RESULT r = run_lab({"walk", net, layout, "--format", "json", "--steps", "3"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const nlohmann::json doc = nlohmann::json::parse(r.out);
    ASSERT_EQ(doc["steps"].size(), 3u);
    EXPECT_EQ(doc["end"], "steps");

    EXPECT_EQ(run_in_window(3), as_shown(doc["steps"]));
    EXPECT_EQ(window.world().bad_moves(), 0);
    EXPECT_EQ(window.world().wall_hits(), doc["wall_hits"].get<double>());
    EXPECT_EQ(window.world().bob_x(), doc["steps"][2]["new_x"].get<int>());
}

// ---- explore -----------------------------------------------------------------------

// The values typed into Let Bob Explore, each box left as it opens where a
// value is empty; the same values as orve-lab's options.
struct EXPLORE_CASE {
    const char* name;
    std::vector<std::pair<int, std::string>> boxes;
    std::vector<std::string> options;
};
void PrintTo(const EXPLORE_CASE& c, std::ostream* out) {
    *out << c.name;
}

class ExploreAgainstTheDialog : public LabAgainstTheWindows,
                                public ::testing::WithParamInterface<EXPLORE_CASE> {
protected:
    // The layout opened, Bob put on its starting point as a user can.
    std::string open_layout_with_bob() {
        const std::string layout = orve_test::write_layout(
            dir, "maze.txt", 9, {{2, 1}}, {{4, 0}, {4, 1}, {4, 2}, {1, 5}, {2, 5}});
        prompter.answer_file(layout);
        pt::choose_menu(window, IDM_OPEN_LAYOUT);
        pt::choose_item(window, IDC_LEFT_KIND, STARTING_POINT);
        for (int x : {3, 2})
            orve_test::click_cell(window, x, 1);
        EXPECT_EQ(window.world().bob_x(), 2);
        EXPECT_EQ(window.world().bob_y(), 1);
        return layout;
    }
};

TEST_P(ExploreAgainstTheDialog, SameNetworkFileAndSummary) {
    const EXPLORE_CASE& c = GetParam();
    const std::string layout = open_layout_with_bob();
    std::string summary;
    pt::on_next_modal([&](DIALOG& explorer) {
        for (const auto& [box, text] : c.boxes) {
            explorer.set_text(box, "");
            pt::type_text(explorer, box, text);
        }
        pt::click(explorer, IDC_EXPLORE_RUN);
        summary = explorer.text(IDC_EXPLORE_SUMMARY);
        pt::click(explorer, IDC_EXPLORE_CLOSE);
    });
    pt::choose_menu(window, IDM_LET_BOB_EXPLORE);
    ASSERT_EQ(summary.rfind("Explored ", 0), 0u) << summary;
    const std::string saved = save_network("dialog.net");
    ASSERT_FALSE(saved.empty());

    std::vector<std::vector<std::string>> variants = {{}};
    if (std::find(c.options.begin(), c.options.end(), "--seed") == c.options.end())
        variants.push_back({"--seed", "1"}); // no seed is seed 1 in a fresh process
    for (const std::vector<std::string>& extra : variants) {
        SCOPED_TRACE(extra.empty() ? "as given" : "--seed 1");
        std::vector<std::string> args = {"explore", layout, "-o", dir.file("lab.net")};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.insert(args.end(), extra.begin(), extra.end());
        const PROGRAM_RESULT r = run_lab(args);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(read_file(dir.file("lab.net")), saved);
        EXPECT_EQ(r.out, summary + "\n");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Values, ExploreAgainstTheDialog,
    ::testing::Values(
        // The boxes as they open, but fewer episodes; no seed.
        EXPLORE_CASE{"Defaults", {{IDC_EXPLORE_EPISODES, "80"}}, {"--episodes", "80"}},
        EXPLORE_CASE{"EveryValue",
                     {{IDC_EXPLORE_EPISODES, "60"},
                      {IDC_EXPLORE_STEPS, "40"},
                      {IDC_EXPLORE_FROM, "0.6"},
                      {IDC_EXPLORE_TO, "0.1"},
                      {IDC_EXPLORE_DISCOUNT, "0.75"},
                      {IDC_EXPLORE_RATE, "1.5"},
                      {IDC_EXPLORE_MOMENTUM, "0.5"},
                      {IDC_EXPLORE_SEED, "4294967295"}},
                     {"--episodes", "60", "--steps", "40", "--epsilon", "0.6-0.1", "--discount",
                      "0.75", "--rate", "1.5", "--momentum", "0.5", "--seed", "4294967295"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
