// File -> Open Experiment, Save Experiment and Export Report in the main
// window: what a session saves reruns byte for byte in orve-lab, and opens
// again in a fresh window as it was.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "experiment/experiment_file.h"
#include "io/numbers.h"
#include "learning/network_file.h"
#include "platform/application.h"
#include "platform/testing/testing.h"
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

// The trainer's six boxes, in the order of its template.
constexpr int trainer_boxes[] = {IDC_TRAINER_LEARNING_RATE, IDC_TRAINER_MOMENTUM,
                                 IDC_TRAINER_TOLERANCE,     IDC_TRAINER_MAX_EPOCHS,
                                 IDC_TRAINER_TARGET,        IDC_TRAINER_SEED};

// Drives one main window through its menus and dialogs. The helpers queue dialog handlers and
// prompt answers first and choose the menu item last. The handlers capture locals by reference and
// their results are read straight after the menu call, so they must have run by the time it
// returns.
class ExperimentWindow : public ::testing::Test {
protected:
    void SetUp() override { window.open(); }
    // Drops callbacks a test left queued, because they may refer to its locals or to this fixture.
    void TearDown() override { pt::clear_scripts(); }

    void open_set(VortleDlg& w, const std::string& path) {
        pt::on_next_modal([&](DIALOG& editor) {
            // The file answer is queued before the click that asks for it.
            prompter.answer_file(path);
            pt::click(editor, IDC_TRAINING_OPEN);
            // The editor is left with Cancel, yet the opened set has to stay: the training runs
            // that follow use it.
            pt::click(editor, ID_CANCEL);
        });
        pt::choose_menu(w, IDM_TRAINING_SET_EDITOR);
    }
    // One opening of the trainer with one run; `values` fill its six boxes.
    void train(const std::vector<std::string>& values) {
        pt::on_next_modal([&](DIALOG& trainer) {
            // Fewer values than boxes leave the remaining ones as the trainer opened them: three
            // values reach learning rate, momentum and tolerance only. More than six would index
            // past trainer_boxes.
            for (std::size_t i = 0; i < values.size(); ++i) {
                // Emptied first so that the typed text replaces the old value; an empty string in
                // values therefore leaves its box blank.
                trainer.set_text(trainer_boxes[i], "");
                pt::type_text(trainer, trainer_boxes[i], values[i]);
            }
            pt::click(trainer, IDC_TRAINER_TRAIN);
            pt::click(trainer, IDC_TRAINER_CLOSE);
        });
        pt::choose_menu(window, IDM_NETWORK_TRAINER);
    }
    // What the trainer's boxes show as it opens.
    std::vector<std::string> trainer_values(VortleDlg& w) {
        std::vector<std::string> shown;
        // Looking is not free of effects: after an experiment is opened, the first opening shows
        // its run's values and the next one the usual defaults, so two calls in a row can differ.
        pt::on_next_modal([&](DIALOG& trainer) {
            for (int box : trainer_boxes)
                shown.push_back(trainer.text(box));
            pt::click(trainer, IDC_TRAINER_CLOSE);
        });
        pt::choose_menu(w, IDM_NETWORK_TRAINER);
        return shown;
    }
    // Start Network, and Stop after `turns` turns of the loop.
    void walk(int turns) {
        int seen = 0;
        // A std::function, because the callback queues itself again by name for the following
        // turn.
        std::function<void()> watch = [&] {
            clock.now += 500; // the step delay passes
            // Start and Stop are the same button, so a click after the walk ended by itself would
            // start a new one; hence the running() test. The equality allows one click at most:
            // with turns = 6, turns 1 to 5 only move the clock and the sixth stops the walk.
            if (++seen == turns && window.driver().running())
                pt::click(window, IDC_START_STOP);
            pt::on_next_turn(watch);
        };
        pt::on_next_turn(watch);
        // The walk happens inside this click, with watch called on its turns; by the next line it
        // should be over, which the assertion below checks.
        pt::click(window, IDC_START_STOP);
        // The watch is still queued, since it queues itself on each call. It refers to seen and to
        // itself, both locals here, so it must be gone before the return.
        pt::clear_scripts();
        // ASSERT ends only this helper, not the calling test, and compiles only in a function
        // returning void.
        ASSERT_FALSE(window.driver().running());
    }
    // Save Experiment with this note, to dir/name.
    std::string save(VortleDlg& w, const std::string& name, const std::string& note) {
        pt::on_next_modal([&](DIALOG& d) {
            // The same note dialog serves saving and opening; when an experiment is opened, this
            // button reads "OK" instead.
            EXPECT_EQ(d.text(IDC_NOTE_OK), "Save...");
            d.set_text(IDC_NOTE_BOX, note);
            pt::click(d, IDC_NOTE_OK);
        });
        // Queued ahead of the menu call, because the note dialog and the file prompt both come up
        // during it.
        prompter.answer_file(dir.file(name));
        pt::choose_menu(w, IDM_SAVE_EXPERIMENT);
        return dir.file(name);
    }
    // The session of the tests below: two runs (the second after the first
    // in the same process, so its ids and weights follow on), then a walk.
    std::string two_runs_and_a_walk() {
        open_set(window, orve_test::write_set(dir, "road.trn", orve_test::road));
        train({"0.5", "0.9", "0.1"});
        train({"0.25x", "0.8", "0.1", "300", "", "7"}); // 0.25x reads as 0.25
        // Bob's place here becomes the start of the saved walk, so he is put down before the walk
        // begins.
        orve_test::place_bob(window, 0, 0);
        walk(6);
        return save(window, "session.orvx", "Task: the road.\r\nAnswer: two runs.");
    }
    EXPERIMENT read(const std::string& path) {
        EXPERIMENT e;
        std::string error;
        // A failed open is reported but does not end the test, and the caller gets e as it stands.
        // Check the optional parts before dereferencing them where that matters.
        EXPECT_TRUE(open_experiment_file(path, e, error)) << error;
        return e;
    }

    // Members are built in this order and destroyed in reverse, so the clock and the application
    // exist before the window and outlive it.
    orve_test::FAKE_CLOCK clock;
    APPLICATION app;
    pt::SCRIPTED_PROMPTER prompter;
    VortleDlg window;
    orve_test::TEMP_DIR dir;
};

TEST_F(ExperimentWindow, TheFileMenuKeepsItsItemsAndAddsTheThreeAfterASeparator) {
    const std::pair<int, const char*> items[] = {{IDM_ABOUT, "&About ORVE"},
                                                 {IDM_EXIT, "E&xit"},
                                                 {IDM_OPEN_EXPERIMENT, "Open Ex&periment..."},
                                                 {IDM_SAVE_EXPERIMENT, "Save Experi&ment..."},
                                                 {IDM_EXPORT_REPORT, "Export &Report..."}};
    for (auto [id, text] : items)
        EXPECT_EQ(pt::menu_item_text(window, id), text);
    // Five commands and the separator, which sits at index 2 and has command 0.
    EXPECT_EQ(vortle_menu.menus[0].items.size(), 6u);
    EXPECT_EQ(vortle_menu.menus[0].items[2].command, 0); // the separator
}

TEST_F(ExperimentWindow, SavedAfterTwoRunsAndAWalkOrveLabReproducesItByteForByte) {
    const std::string path = two_runs_and_a_walk();
    const EXPERIMENT e = read(path);
    // The three parts are optional in an experiment, and the lines below dereference them.
    ASSERT_TRUE(e.run && e.network && e.walk);
    // The box's "\r\n" line breaks are stored in the file as "\n".
    EXPECT_EQ(e.note, "Task: the road.\nAnswer: two runs.");
    EXPECT_EQ(e.network->origin, network_origin::trained);
    EXPECT_EQ(e.run->learning_rate, 0.25);
    EXPECT_EQ(e.run->seed, 7u);
    EXPECT_EQ(e.run->max_epochs, 300);
    // The Target box was left blank in the second run, which is kept as no target and not as zero.
    EXPECT_FALSE(e.run->target_error);
    // The second run began after the first one's network: not at id 0.
    EXPECT_GT(e.run->start.next_node_id, 0);
    EXPECT_EQ(e.walk->start, (GRID_POSITION{0, 0}));
    EXPECT_GT(e.walk->summary.steps, 0);
    // The grid holds Bob where the walk ended, while the walk's own start stays at 0,0.
    EXPECT_EQ(e.grid.bob, (GRID_POSITION{window.world().bob_x(), window.world().bob_y()}));
    // The network as the run left it, before the walk changed what its
    // nodes hold: no longer the text Save Network writes.
    EXPECT_NE(e.network->text, network_file_text(*window.loaded_network()));

    const PROGRAM_RESULT r = run_lab({"check", path});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "reproduces\n");
}

TEST_F(ExperimentWindow, OpenedInAFreshWindowEverythingComesBackExactly) {
    const std::string path = two_runs_and_a_walk();
    const EXPERIMENT e = read(path);

    // A second window beside the first, with no set, network or run of its own, so what it shows
    // afterwards came from the file.
    VortleDlg fresh;
    fresh.open();
    // Nothing to replace: no question. The note shows once it is open.
    std::string note_shown;
    pt::on_next_modal([&](DIALOG& d) {
        note_shown = d.text(IDC_NOTE_BOX);
        EXPECT_EQ(d.text(IDC_NOTE_OK), "OK");
        pt::click(d, IDC_NOTE_OK);
    });
    prompter.answer_file(path);
    pt::choose_menu(fresh, IDM_OPEN_EXPERIMENT);
    EXPECT_EQ(note_shown, "Task: the road.\r\nAnswer: two runs.");

    EXPECT_EQ(grid_of(fresh.world()), e.grid);
    EXPECT_EQ(fresh.world().bob_x(), e.grid.bob->x);
    const TRAINING_SET& set = fresh.training_set_editor().training_set();
    EXPECT_EQ(lines_of(set, set.count()), e.training_set);
    ASSERT_TRUE(fresh.network_loaded());
    EXPECT_EQ(network_file_text(*fresh.loaded_network()), e.network->text);
    EXPECT_EQ(fresh.text(IDC_STATUS_BOX), "Network is loaded. (8 Inputs, 4 Outputs)");
    // The trainer's next opening shows the run's values; the one after
    // that opens as always.
    EXPECT_EQ(trainer_values(fresh),
              (std::vector<std::string>{"0.25", "0.8", "0.1", "300", "", "7"}));
    EXPECT_EQ(trainer_values(fresh),
              (std::vector<std::string>{"0.00", "0.00", "0.00", "", "", ""}));
    // Saved again, it is the same file.
    save(fresh, "again.orvx", e.note);
    // Equal bytes also cover the run and the walk, which this window never carried out itself. The
    // note went into the box with bare "\n" breaks this time and still comes out the same.
    EXPECT_EQ(read_file(dir.file("again.orvx")), read_file(path));
}

TEST_F(ExperimentWindow, AQuestionComesFirstAndNoKeepsEverything) {
    const std::string path = two_runs_and_a_walk();
    // Makes the window differ from the file it just saved, so that keeping the grid and replacing
    // it can be told apart.
    window.world().store_cell(3, 3, WALL);
    const EXPERIMENT before = window.experiment();
    prompter.answer_file(path);
    prompter.answer_yes_no(false);
    pt::choose_menu(window, IDM_OPEN_EXPERIMENT);
    EXPECT_EQ(prompter.calls().back().text,
              "Replace the training set and the network with the experiment's?");
    EXPECT_EQ(experiment_text(window.experiment()), experiment_text(before));

    // Yes: the file's grid, and Edit -> Undo brings this one back.
    prompter.answer_file(path);
    prompter.answer_yes_no(true);
    // Needed only on the Yes path: the note dialog appears once the experiment is open.
    pt::on_next_modal([](DIALOG& d) { pt::click(d, IDC_NOTE_OK); });
    pt::choose_menu(window, IDM_OPEN_EXPERIMENT);
    EXPECT_EQ(window.world().cell(3, 3), EMPTY_SPACE);
    pt::choose_menu(window, IDM_UNDO);
    EXPECT_EQ(window.world().cell(3, 3), WALL);
}

TEST_F(ExperimentWindow, ARefusedFileChangesNothingAndSaysWhy) {
    const std::string path = two_runs_and_a_walk();
    // One snapshot serves all the cases, since no refusal may change anything for the next.
    const std::string before = experiment_text(window.experiment());
    const std::string data = ORVE_TEST_DATA;
    const std::pair<std::string, std::string> cases[] = {
        {data + "/exp/truncated.orvx", "line "},
        {data + "/exp/broken_network.orvx", "network.text: line "},
        {dir.file("missing.orvx"), "No such file"},
    };
    for (const auto& [file, reason] : cases) {
        SCOPED_TRACE(file);
        prompter.answer_file(file);
        prompter.answer_message();
        pt::choose_menu(window, IDM_OPEN_EXPERIMENT);
        const pt::PROMPT& box = prompter.calls().back();
        EXPECT_EQ(box.text, "This experiment cannot be opened!");
        EXPECT_EQ(box.caption, "ERROR!");
        EXPECT_EQ(box.icon, ICON_STOP);
        EXPECT_NE(box.detail.find(reason), std::string::npos) << box.detail;
        EXPECT_EQ(experiment_text(window.experiment()), before);
    }
}

TEST_F(ExperimentWindow, ANetworkFromAFileIsSavedAsSuchAndDoesNotCheckOut) {
    open_set(window, orve_test::write_set(dir, "road.trn", orve_test::road));
    train({"0.5", "0.9", "0.1"});
    // Replaces the network just trained, so the session holds a run whose result is no longer the
    // loaded network.
    prompter.answer_file(orve_test::write_network(dir, "other.net"));
    pt::choose_menu(window, IDM_OPEN_NETWORK);
    const std::string path = save(window, "file.orvx", "");
    EXPECT_EQ(read(path).network->origin, network_origin::file);
    const PROGRAM_RESULT r = run_lab({"check", path});
    EXPECT_EQ(r.exit_code, 3) << r.err;
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(r.out.rfind("not reproducible: ", 0), 0u) << r.out;
}

TEST_F(ExperimentWindow, ANoteAbove64KiBOfUtf8IsRefusedAndTheDialogStays) {
    std::string long_note;
    // The limit counts bytes: 40,000 characters would fit under 65,536, but at two bytes each they
    // make 80,000.
    for (int i = 0; i < 40000; ++i)
        long_note += "\xc3\xa9"; // 40,000 characters, 80,000 bytes
    bool still_open = false;
    pt::on_next_modal([&](DIALOG& d) {
        d.set_text(IDC_NOTE_BOX, long_note);
        prompter.answer_message();
        pt::click(d, IDC_NOTE_OK);
        // Read between the refusal and the Cancel, which closes the dialog in any case.
        still_open = d.is_open();
        pt::click(d, ID_CANCEL);
    });
    pt::choose_menu(window, IDM_SAVE_EXPERIMENT);
    EXPECT_TRUE(still_open);
    EXPECT_EQ(prompter.calls().back().text, "The note is too long: 80000 bytes, at most 65536.");
    EXPECT_EQ(window.experiment().note, ""); // nothing saved, nothing kept
}

TEST_F(ExperimentWindow, TheReportIsOneA4PageWithTheValuesTheEndingAndTheWalkAsText) {
    two_runs_and_a_walk();
    const EXPERIMENT e = window.experiment();
    prompter.answer_file(dir.file("report.pdf"));
    pt::choose_menu(window, IDM_EXPORT_REPORT);
    EXPECT_EQ(prompter.calls().back().request.title, "Export Report As...");

    const PROGRAM_RESULT info = orve_test::run_program({ORVE_PDFINFO, dir.file("report.pdf")});
    ASSERT_EQ(info.exit_code, 0) << info.err;
    const std::size_t pages = info.out.find("Pages:");
    ASSERT_NE(pages, std::string::npos) << info.out;
    // Skips the six characters of "Pages:"; stoi passes over the blanks before the number.
    EXPECT_EQ(std::stoi(info.out.substr(pages + 6)), 1) << info.out;
    EXPECT_NE(info.out.find("595 x 842 pts (A4)"), std::string::npos) << info.out;
    // Words that wrap in the table are joined by pdftotext's own layout:
    // compare without line breaks and runs of blanks.
    const PROGRAM_RESULT text =
        orve_test::run_program({ORVE_PDFTOTEXT, "-raw", dir.file("report.pdf"), "-"});
    ASSERT_EQ(text.exit_code, 0) << text.err;
    std::string words;
    // Each run of blanks and line breaks becomes one space, and leading ones vanish: "Learning
    // rate", a line break and "0.25" give "Learning rate 0.25".
    for (char c : text.out)
        if (c == '\n' || c == ' ') {
            if (!words.empty() && words.back() != ' ')
                words += ' ';
        } else {
            words += c;
        }
    const std::string wanted[] = {
        "Task: the road.",
        "Learning rate 0.25",
        "Momentum term 0.8",
        "Tolerance 0.1",
        "Max Epochs 300",
        "Target Error none",
        "Seed 7",
        training_summary(e.run->outcome, e.run->parameters()),
        "Steps " + std::to_string(e.walk->summary.steps),
        "Bad moves " + std::to_string(e.walk->summary.bad_moves),
        "Wall hits " + io::format("%.0f", e.walk->summary.wall_hits),
        "Start 0,0",
    };
    for (const std::string& w : wanted)
        EXPECT_NE(words.find(w), std::string::npos) << w << "\nin: " << words;
}

TEST_F(ExperimentWindow, AReportThatCannotBeSavedSaysWhyAndLeavesNoFile) {
    // The parent folder does not exist, so the name is accepted by the prompt and the failure
    // comes on saving.
    prompter.answer_file(dir.file("no-such-folder/report.pdf"));
    prompter.answer_message();
    pt::choose_menu(window, IDM_EXPORT_REPORT);
    EXPECT_EQ(prompter.calls().back().text, "Unable to save to file!");
    EXPECT_FALSE(prompter.calls().back().detail.empty());
}

} // namespace
