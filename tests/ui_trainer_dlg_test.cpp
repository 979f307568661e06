// The trainer dialog on real widgets: its three checks, runs that end by
// themselves or on a stop request, the progress box, and the hand-over of
// the trained network to the main window. Each epoch's idle hook takes one
// scripted turn, so the tests count epochs and act between two of them.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "learning/backprop.h"
#include "learning/network_file.h"
#include "platform/application.h"
#include "platform/testing/testing.h"
#include "tests/support/epoch_watch.h"
#include "tests/support/grid_clicks.h"
#include "tests/support/test_support.h"
#include "tests/support/trainer_dialog.h"
#include "tests/support/window_test.h"
#include "ui/TrainerDlg.h"
#include "ui/VortleDlg.h"
#include "ui/resource.h"

using namespace platform;
namespace pt = platform::testing;
using orve_test::enter_values;
using orve_test::EPOCH_WATCH;
using orve_test::TEMP_DIR;

namespace {

const char* const closing_line = "\r\nNetwork training complete!";

void add_pattern(TRAINING_SET& set, std::initializer_list<double> in,
                 std::initializer_list<double> out) {
    double i[8] = {}, o[4] = {};
    std::copy(in.begin(), in.end(), i);
    std::copy(out.begin(), out.end(), o);
    set.append(std::make_unique<PATTERN>(8, 4, set.count(), i, o));
}

// Bob on the top row, turning south at the east edge: five situations that
// a fresh network learns in a few hundred epochs.
void learnable_set(TRAINING_SET& set) {
    add_pattern(set, {1, 1, 0, 0, 0, 1, 1, 1}, {0, 0, 1, 0});
    add_pattern(set, {1, 1, 0, 0, 0, 0, 0, 1}, {0, 0, 1, 0});
    add_pattern(set, {1, 1, 1, 1, 0, 0, 0, 1}, {0, 1, 0, 0});
    add_pattern(set, {0, 1, 1, 1, 0, 0, 0, 0}, {0, 1, 0, 0});
    add_pattern(set, {0, 1, 1, 1, 1, 1, 0, 0}, {0, 1, 0, 0});
}

// Equal inputs, different outputs: never learned, the run goes on until it
// is stopped.
void contradictory_set(TRAINING_SET& set) {
    add_pattern(set, {1, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0});
    add_pattern(set, {1, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 0, 0});
}

// Checks the progress text of one run of `epochs` epochs on a set of
// `count` patterns: a line for epochs 0, 100, 200 ... then the closing line.
void expect_progress(const std::string& text, long epochs, int count) {
    static const std::regex line(R"((\d+)\.   (\d+)/(\d+)  Error: \d+\.\d{15})");
    std::size_t at = 0;
    long want_epoch = 0;
    for (; want_epoch < epochs; want_epoch += 100) {
        std::size_t end = text.find("\r\n", at);
        ASSERT_NE(end, std::string::npos) << "no line for epoch " << want_epoch;
        std::smatch m;
        std::string one = text.substr(at, end - at);
        ASSERT_TRUE(std::regex_match(one, m, line)) << '"' << one << '"';
        EXPECT_EQ(std::stol(m[1]), want_epoch);
        EXPECT_LE(std::stoi(m[2]), count);
        EXPECT_EQ(std::stoi(m[3]), count);
        at = end + 2;
    }
    EXPECT_EQ(text.substr(at), closing_line);
}

// The network gives every pattern of the set its wanted winner.
void expect_learned(GENERIC_BACKPROP_NETWORK& net, const TRAINING_SET& set) {
    for (int p = 0; p < set.count(); ++p) {
        const PATTERN& pattern = set.pattern_at(p);
        net.set_inputs(pattern);
        net.run(0);
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(net.get_value(j), pattern.out_value(j), 0.5) << "pattern " << p;
    }
}

// ---- the dialog on its own -----------------------------------------------------

class Trainer : public ::testing::Test {
protected:
    void open() {
        trainer.set_training_set(&set, set.count());
        trainer.open();
    }
    void TearDown() override { pt::clear_scripts(); }

    APPLICATION app;
    pt::SCRIPTED_PROMPTER prompter;
    TRAINING_SET set;
    TrainerDlg trainer{nullptr};
};

TEST_F(Trainer, RefusesMissingValuesInOrderAndMovesTheFocus) {
    learnable_set(set);
    open();
    EXPECT_EQ(trainer.text(0), "Dialog");
    for (int box : {IDC_TRAINER_LEARNING_RATE, IDC_TRAINER_MOMENTUM, IDC_TRAINER_TOLERANCE})
        EXPECT_EQ(trainer.text(box), "0.00");
    EXPECT_EQ(trainer.text(IDC_TRAINER_PROGRESS), "");

    struct {
        const char *momentum, *rate, *tolerance;
        const char* message;
        int focus;
    } cases[] = {
        {"0.00", "0.00", "0.00", "Need a value for momentum!", IDC_TRAINER_MOMENTUM},
        {"x", "0.5", "0.1", "Need a value for momentum!", IDC_TRAINER_MOMENTUM},
        {"-1", "0.5", "0.1", "Need a value for momentum!", IDC_TRAINER_MOMENTUM},
        {"nan", "0.5", "0.1", "Need a value for momentum!", IDC_TRAINER_MOMENTUM},
        {"0.9", "", "0.1", "Need a value for learning rate!", IDC_TRAINER_LEARNING_RATE},
        {"0.9", "inf", "0.1", "Need a value for learning rate!", IDC_TRAINER_LEARNING_RATE},
        {"0.9", "1e999", "0.1", "Need a value for learning rate!", IDC_TRAINER_LEARNING_RATE},
        {"0.9", "0.5", "0", "Need a value for tolerance!", IDC_TRAINER_TOLERANCE},
        {"0.9", "0.5", "-inf", "Need a value for tolerance!", IDC_TRAINER_TOLERANCE},
        {"0.9", "0.5", ".x", "Need a value for tolerance!", IDC_TRAINER_TOLERANCE},
    };
    EPOCH_WATCH watch(trainer, -1, {}, 1); // a run that should not start ends at once
    for (const auto& c : cases) {
        enter_values(trainer, c.momentum, c.rate, c.tolerance);
        trainer.set_focus(IDC_TRAINER_PROGRESS);
        prompter.answer_message();
        pt::click(trainer, IDC_TRAINER_TRAIN);
        std::string label = std::string(c.momentum) + " " + c.rate + " " + c.tolerance;
        ASSERT_FALSE(prompter.calls().empty());
        EXPECT_EQ(prompter.calls().back().text, c.message) << label;
        EXPECT_EQ(prompter.calls().back().caption, "OOPS!");
        EXPECT_EQ(prompter.calls().back().icon, ICON_EXCLAMATION);
        EXPECT_EQ(trainer.focus_id(), c.focus) << label;
        prompter.clear_calls();
    }
    // No run started: no network, nothing written, nothing to hand over.
    EXPECT_EQ(watch.epochs, 0);
    EXPECT_EQ(trainer.trained_network(), nullptr);
    EXPECT_EQ(trainer.text(IDC_TRAINER_PROGRESS), "");
    EXPECT_EQ(trainer.text(IDC_TRAINER_TRAIN), "Train Network");
    EXPECT_EQ(prompter.unused(), 0u);
}

TEST_F(Trainer, ARunOnALearnableSetEndsByItself) {
    learnable_set(set);
    open();
    enter_values(trainer, "0.9x", "0.5 ", "0.05x"); // leading numbers count
    std::string button_during;
    bool running_during = false;
    EPOCH_WATCH watch(trainer, 1, [&] {
        button_during = trainer.text(IDC_TRAINER_TRAIN);
        running_during = trainer.running();
    });
    pt::click(trainer, IDC_TRAINER_TRAIN);

    EXPECT_FALSE(watch.capped);
    EXPECT_GT(watch.epochs, 100); // long enough for two progress lines
    EXPECT_EQ(button_during, "Stop Training");
    EXPECT_TRUE(running_during);
    EXPECT_FALSE(trainer.running());
    EXPECT_EQ(trainer.text(IDC_TRAINER_TRAIN), "Train Network");
    EXPECT_EQ(trainer.momentum(), 0.9);
    EXPECT_EQ(trainer.learning_rate(), 0.5);
    EXPECT_EQ(trainer.tolerance(), 0.05);
    expect_progress(trainer.text(IDC_TRAINER_PROGRESS), watch.epochs, set.count());
    std::unique_ptr<GENERIC_BACKPROP_NETWORK> net = trainer.take_trained_network();
    ASSERT_NE(net, nullptr);
    EXPECT_EQ(net->layer_count(), 3);
    expect_learned(*net, set);
    EXPECT_TRUE(prompter.calls().empty());
}

TEST_F(Trainer, AWatcherSeesTheNetworkInTrainingAtEveryProgressText) {
    learnable_set(set);
    open();
    enter_values(trainer, "0.9", "0.5", "0.05");
    std::vector<const GENERIC_BACKPROP_NETWORK*> seen;
    std::vector<double> weights; // link 0's weight at each call
    trainer.watch_training([&](const GENERIC_BACKPROP_NETWORK& net) {
        seen.push_back(&net);
        weights.push_back(net.get_link(0)->get_value(0));
    });
    EPOCH_WATCH watch(trainer, 1);
    pt::click(trainer, IDC_TRAINER_TRAIN);

    ASSERT_FALSE(watch.capped);
    // One call per progress line (epochs 0, 100, ...) and one for the closing
    // line, all with the network the run hands over, changing as it learns.
    EXPECT_EQ(static_cast<long>(seen.size()), (watch.epochs + 99) / 100 + 1);
    const GENERIC_BACKPROP_NETWORK* trained = trainer.trained_network();
    for (const GENERIC_BACKPROP_NETWORK* net : seen)
        EXPECT_EQ(net, trained);
    EXPECT_NE(weights.front(), weights.back());
    EXPECT_EQ(weights.back(), trained->get_link(0)->get_value(0));
}

TEST_F(Trainer, ValuesAndProgressUseTheDecimalPointInAnyLocale) {
    orve_test::DECIMAL_COMMA_LOCALE comma;
    if (!comma.active())
        GTEST_SKIP() << comma.why();
    learnable_set(set);
    open();
    enter_values(trainer, "0.9", "0.5", "0.05");
    EPOCH_WATCH watch(trainer);
    pt::click(trainer, IDC_TRAINER_TRAIN);
    EXPECT_TRUE(prompter.calls().empty()); // nothing refused
    EXPECT_EQ(trainer.momentum(), 0.9);
    EXPECT_EQ(trainer.tolerance(), 0.05);
    EXPECT_FALSE(watch.capped);
    expect_progress(trainer.text(IDC_TRAINER_PROGRESS), watch.epochs, set.count());
}

TEST_F(Trainer, AStopEndsTheRunAfterItsEpochAndTheNextPressStartsAgain) {
    contradictory_set(set);
    open();
    enter_values(trainer, "0.9", "0.5", "0.1");
    {
        EPOCH_WATCH watch(trainer, 150, [&] { pt::click(trainer, IDC_TRAINER_TRAIN); });
        pt::click(trainer, IDC_TRAINER_TRAIN);
        EXPECT_EQ(watch.epochs, 150); // the epoch in progress was the last
        EXPECT_FALSE(watch.capped);
    }
    std::string first = trainer.text(IDC_TRAINER_PROGRESS);
    expect_progress(first, 150, 2); // epochs 0 and 100 only
    EXPECT_EQ(trainer.text(IDC_TRAINER_TRAIN), "Train Network");
    const GENERIC_BACKPROP_NETWORK* first_net = trainer.trained_network();
    ASSERT_NE(first_net, nullptr);

    {
        EPOCH_WATCH watch(trainer, 3, [&] { pt::click(trainer, IDC_TRAINER_TRAIN); });
        pt::click(trainer, IDC_TRAINER_TRAIN);
        EXPECT_EQ(watch.epochs, 3);
    }
    // Both runs' lines stay, one after the other; the second run built a
    // network of its own.
    std::string all = trainer.text(IDC_TRAINER_PROGRESS);
    ASSERT_EQ(all.substr(0, first.size()), first);
    expect_progress(all.substr(first.size()), 3, 2);
    EXPECT_NE(trainer.trained_network(), nullptr);
    EXPECT_NE(trainer.trained_network(), first_net);
}

// The progress box takes no typing; a click into it or a selection of all
// its text changes nothing of where the next run's lines go: to the end, the
// selection staying as it was, for copying.
TEST_F(Trainer, TheProgressBoxIsReadOnlyAndEveryLineGoesToItsEnd) {
    contradictory_set(set);
    open();
    enter_values(trainer, "0.9", "0.5", "0.1");
    auto run_for = [&](long epochs) {
        EPOCH_WATCH watch(trainer, epochs, [&] { pt::click(trainer, IDC_TRAINER_TRAIN); });
        pt::click(trainer, IDC_TRAINER_TRAIN);
    };
    run_for(550); // more lines than the box shows
    const std::string first = trainer.text(IDC_TRAINER_PROGRESS);
    pt::click_into(trainer, IDC_TRAINER_PROGRESS); // the caret in the middle of the lines
    pt::type_text(trainer, IDC_TRAINER_PROGRESS, "typed");
    EXPECT_EQ(trainer.text(IDC_TRAINER_PROGRESS), first);
    run_for(3);
    const std::string both = trainer.text(IDC_TRAINER_PROGRESS);
    ASSERT_EQ(both.substr(0, first.size()), first);
    expect_progress(both.substr(first.size()), 3, 2);

    pt::send_keys(trainer, "ctrl+a");
    EXPECT_EQ(pt::selected_text(trainer, IDC_TRAINER_PROGRESS), both);
    run_for(3);
    const std::string all = trainer.text(IDC_TRAINER_PROGRESS);
    ASSERT_EQ(all.substr(0, both.size()), both);
    expect_progress(all.substr(both.size()), 3, 2);
    EXPECT_EQ(pt::selected_text(trainer, IDC_TRAINER_PROGRESS), both);
}

// The box takes the held lines only once 50 ms have passed since it last
// took some, and everything as the run ends.
TEST_F(Trainer, ProgressReachesTheBoxAtMostEvery50MsAndWhollyAtTheEnd) {
    orve_test::FAKE_CLOCK clock; // stands still unless moved
    contradictory_set(set);
    open();
    enter_values(trainer, "0.9", "0.5", "0.1");
    std::string after_150, after_250;
    long epochs = 0;
    std::function<void()> turn = [&] {
        ++epochs;
        if (epochs == 150) {
            after_150 = trainer.text(IDC_TRAINER_PROGRESS);
            clock.now += 50;
        }
        if (epochs == 250)
            after_250 = trainer.text(IDC_TRAINER_PROGRESS);
        if (epochs == 350)
            pt::click(trainer, IDC_TRAINER_TRAIN);
        else
            pt::on_next_turn(turn);
    };
    pt::on_next_turn(turn);
    pt::click(trainer, IDC_TRAINER_TRAIN);

    EXPECT_EQ(after_150, ""); // the lines for 0 and 100 held
    // The line for 200 came 50 ms on and brought the held ones.
    expect_progress(after_250 + closing_line, 201, 2);
    expect_progress(trainer.text(IDC_TRAINER_PROGRESS), 350, 2);
}

// ---- with the main window -------------------------------------------------------

class WithMainWindow : public ::testing::Test {
protected:
    void SetUp() override { window.open(); }
    void TearDown() override { pt::clear_scripts(); }
    TrainerDlg& trainer() { return window.network_trainer(); }
    TRAINING_SET& editor_set() { return window.training_set_editor().training_set(); }
    // Opens the editor and closes it, which gives the main window its set.
    void open_and_close_editor() {
        pt::on_next_modal([](DIALOG& editor) { pt::click(editor, ID_CANCEL); });
        pt::choose_menu(window, IDM_TRAINING_SET_EDITOR);
    }
    void open_network(const std::string& path) {
        prompter.answer_file(path);
        pt::choose_menu(window, IDM_OPEN_NETWORK);
    }

    orve_test::FAKE_CLOCK clock;
    APPLICATION app;
    pt::SCRIPTED_PROMPTER prompter;
    VortleDlg window;
    TEMP_DIR dir;
};

TEST_F(WithMainWindow, OpeningAndClosingWithoutARunKeepsTheNetwork) {
    open_network(orve_test::write_network(dir, "a.net"));
    GENERIC_BACKPROP_NETWORK* loaded = window.loaded_network();
    std::string status = window.text(IDC_STATUS_BOX);
    // Escape alone never closes it; Close, the close box and Enter (which
    // presses the default Close button) do.
    std::vector<bool> open_after_escape;
    for (auto close : std::vector<std::function<void(DIALOG&)>>{
             [](DIALOG& d) { pt::click(d, IDC_TRAINER_CLOSE); },
             [](DIALOG& d) { pt::close_box(d); },
             [](DIALOG& d) {
                 d.set_focus(IDC_TRAINER_TOLERANCE);
                 pt::press_key(d, pt::KEY_ENTER);
             }}) {
        pt::on_next_modal([&, close](DIALOG& d) {
            enter_values(d, "0.9", "0.5", "0.1");
            pt::press_key(d, pt::KEY_ESCAPE);
            open_after_escape.push_back(d.is_open());
            close(d);
        });
        pt::choose_menu(window, IDM_NETWORK_TRAINER);
        EXPECT_EQ(window.loaded_network(), loaded);
        EXPECT_TRUE(window.network_loaded());
        EXPECT_EQ(window.text(IDC_STATUS_BOX), status);
    }
    EXPECT_EQ(open_after_escape, std::vector<bool>(3, true));
    EXPECT_FALSE(trainer().is_open());
}

TEST_F(WithMainWindow, TwoRunsInOneOpeningKeepBothLinesAndHandOverTheSecond) {
    learnable_set(editor_set());
    open_and_close_editor();
    const GENERIC_BACKPROP_NETWORK *first = nullptr, *second = nullptr;
    std::string after_first, after_second;
    long first_epochs = 0, second_epochs = 0;
    pt::on_next_modal([&](DIALOG& d) {
        enter_values(d, "0.9", "0.5", "0.05");
        {
            EPOCH_WATCH watch(trainer());
            pt::click(d, IDC_TRAINER_TRAIN);
            first_epochs = watch.capped ? -1 : watch.epochs;
        }
        first = trainer().trained_network();
        after_first = d.text(IDC_TRAINER_PROGRESS);
        enter_values(d, "0.9", "0.5", "0.1");
        {
            EPOCH_WATCH watch(trainer());
            pt::click(d, IDC_TRAINER_TRAIN);
            second_epochs = watch.capped ? -1 : watch.epochs;
        }
        second = trainer().trained_network();
        after_second = d.text(IDC_TRAINER_PROGRESS);
        pt::click(d, IDC_TRAINER_CLOSE);
    });
    pt::choose_menu(window, IDM_NETWORK_TRAINER);

    ASSERT_GT(first_epochs, 0);
    ASSERT_GT(second_epochs, 0);
    expect_progress(after_first, first_epochs, 5);
    ASSERT_EQ(after_second.substr(0, after_first.size()), after_first);
    expect_progress(after_second.substr(after_first.size()), second_epochs, 5);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(window.loaded_network(), second);
    EXPECT_TRUE(window.network_loaded());
    // The status said no network was loaded: now it says one is.
    EXPECT_EQ(window.text(IDC_STATUS_BOX), "Network is loaded. (8 Inputs, 4 Outputs)");

    // The next opening starts afresh and, without a run, hands nothing over.
    std::string progress_then, momentum_then;
    pt::on_next_modal([&](DIALOG& d) {
        progress_then = d.text(IDC_TRAINER_PROGRESS);
        momentum_then = d.text(IDC_TRAINER_MOMENTUM);
        pt::click(d, IDC_TRAINER_CLOSE);
    });
    pt::choose_menu(window, IDM_NETWORK_TRAINER);
    EXPECT_EQ(progress_then, "");
    EXPECT_EQ(momentum_then, "0.00");
    EXPECT_EQ(window.loaded_network(), second);
}

TEST_F(WithMainWindow, AHandOverKeepsAnyStatusButTheOneThatSaysNoNetworkIsLoaded) {
    contradictory_set(editor_set());
    open_and_close_editor();
    auto train_and_close = [&] {
        pt::on_next_modal([&](DIALOG& d) {
            enter_values(d, "0.9", "0.5", "0.1");
            EPOCH_WATCH watch(trainer(), 3, [&] { pt::click(d, IDC_TRAINER_TRAIN); });
            pt::click(d, IDC_TRAINER_TRAIN);
            pt::click(d, IDC_TRAINER_CLOSE);
        });
        pt::choose_menu(window, IDM_NETWORK_TRAINER);
    };
    open_network(orve_test::write_network(dir, "a.net"));
    prompter.answer_file(dir.file("saved.net"));
    pt::choose_menu(window, IDM_SAVE_NETWORK);
    ASSERT_EQ(window.text(IDC_STATUS_BOX), "Neural Network Saved");
    GENERIC_BACKPROP_NETWORK* opened = window.loaded_network();
    train_and_close();
    EXPECT_NE(window.loaded_network(), opened);
    EXPECT_EQ(window.text(IDC_STATUS_BOX), "Neural Network Saved");
}

TEST_F(WithMainWindow, ClosingDuringARunStopsItAndHandsOverItsNetwork) {
    contradictory_set(editor_set());
    open_and_close_editor();
    for (bool close_box : {false, true}) {
        GENERIC_BACKPROP_NETWORK* before = window.loaded_network();
        long epochs = 0;
        std::string progress;
        pt::on_next_modal([&](DIALOG& d) {
            enter_values(d, "0.9", "0.5", "0.1");
            EPOCH_WATCH watch(trainer(), 5, [&] {
                if (close_box)
                    pt::close_box(d);
                else
                    pt::click(d, IDC_TRAINER_CLOSE);
            });
            pt::click(d, IDC_TRAINER_TRAIN);
            epochs = watch.capped ? -1 : watch.epochs;
            progress = d.text(IDC_TRAINER_PROGRESS);
        });
        pt::choose_menu(window, IDM_NETWORK_TRAINER);
        EXPECT_EQ(epochs, 5) << close_box;
        expect_progress(progress, 5, 2);
        EXPECT_FALSE(trainer().is_open());
        EXPECT_FALSE(trainer().running());
        EXPECT_TRUE(window.network_loaded());
        EXPECT_NE(window.loaded_network(), nullptr);
        EXPECT_NE(window.loaded_network(), before);
    }
}

TEST_F(WithMainWindow, TrainNetworkOnAnEmptySetBuildsNoNetworkAndHandsNothingOver) {
    // The editor was never opened: the trainer sees an empty set. Before a
    // network is loaded and after, the press trains nothing and says why.
    for (bool loaded : {false, true}) {
        if (loaded)
            open_network(orve_test::write_network(dir, "a.net"));
        GENERIC_BACKPROP_NETWORK* before = window.loaded_network();
        const std::string status = window.text(IDC_STATUS_BOX);
        std::string progress, summary;
        pt::on_next_modal([&](DIALOG& d) {
            enter_values(d, "0.9", "0.5", "0.1");
            EPOCH_WATCH watch(trainer());
            pt::click(d, IDC_TRAINER_TRAIN);
            EXPECT_EQ(watch.epochs, 0);
            EXPECT_EQ(d.text(IDC_TRAINER_TRAIN), "Train Network");
            progress = d.text(IDC_TRAINER_PROGRESS);
            summary = d.text(IDC_TRAINER_SUMMARY);
            EXPECT_FALSE(d.is_enabled(IDC_TRAINER_SAVE_CSV)); // no run to save
            pt::click(d, IDC_TRAINER_CLOSE);
        });
        pt::choose_menu(window, IDM_NETWORK_TRAINER);
        EXPECT_EQ(progress, "");
        EXPECT_EQ(summary, empty_set_no_run_text);
        EXPECT_EQ(window.network_loaded(), loaded);
        EXPECT_EQ(window.loaded_network(), before);
        EXPECT_EQ(window.text(IDC_STATUS_BOX), status);
    }
}

TEST_F(WithMainWindow, ANetworkTrainedDuringARunOfBobDrivesTheFollowingSteps) {
    // East in the open and at the east edge: once trained, Bob walks east
    // until he tries to leave the grid.
    add_pattern(editor_set(), {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 1, 0});
    add_pattern(editor_set(), {0, 1, 1, 1, 0, 0, 0, 0}, {0, 0, 1, 0});
    open_and_close_editor();
    open_network(orve_test::write_network(dir, "west.net", {8, 4, 4}, true));
    orve_test::place_bob(window, 10, 5);

    int bob_x_when_trained = -1;
    long epochs = 0;
    pt::on_next_turn([&] {
        bob_x_when_trained = window.world().bob_x();
        pt::on_next_modal([&](DIALOG& d) {
            enter_values(d, "0.9", "0.5", "0.1");
            EPOCH_WATCH watch(trainer());
            pt::click(d, IDC_TRAINER_TRAIN);
            epochs = watch.capped ? -1 : watch.epochs;
            pt::click(d, IDC_TRAINER_CLOSE);
        });
        pt::choose_menu(window, IDM_NETWORK_TRAINER);
    });
    pt::click(window, IDC_START_STOP); // runs until a bad move

    EXPECT_EQ(bob_x_when_trained, 9); // one step west with the loaded network
    EXPECT_GT(epochs, 0);
    EXPECT_FALSE(window.driver().running());
    EXPECT_EQ(window.world().bob_x(), 19);
    EXPECT_EQ(window.world().bob_y(), 5);
    EXPECT_EQ(window.world().bad_moves(), 1);
    EXPECT_NE(window.text(IDC_STATUS_BOX).find("(Attempted move to: 20,5)"), std::string::npos);
}

} // namespace
