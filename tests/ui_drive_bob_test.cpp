// Teaching by driving: Grid -> Drive Bob gives the grid the keyboard focus
// and the arrow keys move Bob by the rules of a network's step; Grid ->
// Record Moves turns every accepted move into a training line. All through
// the real key events of the offscreen platform.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/testing/testing.h"
#include "tests/support/colour_vision.h"
#include "tests/support/grid_clicks.h"
#include "tests/support/window_test.h"
#include "training/contradictions.h"
#include "training/trainer.h"
#include "ui/VortleDlg.h"
#include "ui/resource.h"

using namespace platform;
namespace pt = platform::testing;

namespace {

class Driving : public ::testing::Test {
protected:
    void SetUp() override { window.open(); }
    void TearDown() override { pt::clear_scripts(); }

    // What Bob's sensors read where he stands now.
    GRID_WORLD looking() {
        GRID_WORLD w = window.world();
        w.read_sensors();
        return w;
    }
    TRAINING_SET& set() { return window.training_set_editor().training_set(); }
    bool at(int x, int y) { return window.world().bob_x() == x && window.world().bob_y() == y; }

    orve_test::FAKE_CLOCK clock;
    orve_test::SCREEN_SIZE screen{2400, 2000};
    APPLICATION app;
    pt::SCRIPTED_PROMPTER prompter;
    VortleDlg window;
};

TEST_F(Driving, ArrowKeysMoveBobByTheRulesOfAStep) {
    orve_test::place_bob(window, 5, 5);
    window.world().store_cell(7, 5, WALL);
    EXPECT_FALSE(window.is_menu_item_enabled(IDM_RECORD_MOVES)); // only while driving

    pt::send_keys(window, "alt+g d");
    EXPECT_TRUE(window.driving());
    EXPECT_TRUE(window.is_menu_item_checked(IDM_DRIVE_BOB));
    EXPECT_TRUE(window.is_menu_item_enabled(IDM_RECORD_MOVES));
    EXPECT_EQ(window.focus_id(), IDC_GRID_PICTURE);
    // Drawn with a focus frame over the grid's black border.
    EXPECT_NE(pt::control_pixel(window, IDC_GRID_PICTURE, 0, 50), STOCK_BLACK);

    pt::send_keys(window, "right");
    EXPECT_TRUE(at(6, 5));
    EXPECT_EQ(window.text(IDC_STATUS_BOX), "OldX = 5, OldY = 5\r\nNewX = 6, NewY = 5!");
    EXPECT_EQ(window.text(IDC_BOB_LABEL), "Bob's Pos: 06,05");
    EXPECT_EQ(window.text(IDC_SENSOR_BOX), looking().sensor_text());
    EXPECT_EQ(window.world().cell(5, 5), EMPTY_SPACE);
    EXPECT_EQ(window.world().cell(6, 5), STARTING_POINT);

    pt::send_keys(window, "right"); // the wall at (7, 5)
    EXPECT_TRUE(at(6, 5));
    EXPECT_EQ(window.text(IDC_STATUS_BOX),
              "Move East refused:\r\na wall is in the way.\r\n(Attempted move to: 7,5)");

    pt::send_keys(window, "up up up up up up"); // five to row 0, then the edge
    EXPECT_TRUE(at(6, 0));
    EXPECT_EQ(
        window.text(IDC_STATUS_BOX),
        "Move North refused:\r\nthe edge of the grid is in the way.\r\n(Attempted move to: 6,-1)");
    pt::send_keys(window, "left down");
    EXPECT_TRUE(at(5, 1));
    // Driven moves belong to no run: the counters stay.
    EXPECT_EQ(window.world().bad_moves(), 0);
    EXPECT_EQ(window.world().wall_hits(), 0.0);
    EXPECT_EQ(window.text(IDC_BAD_MOVES), "Bad Moves: 0");
    EXPECT_EQ(window.text(IDC_WALL_HITS), "Wall Hits: 0");
    EXPECT_TRUE(prompter.calls().empty());
}

TEST_F(Driving, TheArrowKeysKeepTheirWorkElsewhereAndTabLeavesTheGrid) {
    orve_test::place_bob(window, 5, 5);
    pt::send_keys(window, "alt+g d");
    window.set_focus(IDC_CELL_SIZE_SPIN);
    pt::send_keys(window, "up");
    EXPECT_EQ(window.world().cell_size(), 16);
    EXPECT_TRUE(at(5, 5));

    // The grid is the last Tab stop; Tab goes on from it to the first.
    window.set_focus(IDC_SPEED);
    pt::send_keys(window, "tab");
    EXPECT_EQ(window.focus_id(), IDC_GRID_PICTURE);
    pt::send_keys(window, "tab");
    EXPECT_EQ(window.focus_id(), IDC_LEFT_KIND);
    pt::send_keys(window, "down"); // the list's own arrow
    EXPECT_EQ(window.selection(IDC_LEFT_KIND), STARTING_POINT);
    EXPECT_TRUE(at(5, 5));
    pt::choose_item(window, IDC_LEFT_KIND, WALL);
    pt::send_keys(window, "shift+tab");
    EXPECT_EQ(window.focus_id(), IDC_GRID_PICTURE);

    // A click on the grid gives it the focus back (the right button paints
    // empty space on an empty cell: nothing changes).
    window.set_focus(IDC_START_STOP);
    orve_test::click_cell(window, 1, 1, RIGHT_DOWN, RIGHT_UP);
    EXPECT_EQ(window.focus_id(), IDC_GRID_PICTURE);
    pt::send_keys(window, "down");
    EXPECT_TRUE(at(5, 6));

    // Off again: the grid is no Tab stop and takes no arrows.
    pt::send_keys(window, "alt+g d");
    EXPECT_FALSE(window.driving());
    EXPECT_NE(window.focus_id(), IDC_GRID_PICTURE);
    window.set_focus(IDC_SPEED);
    pt::send_keys(window, "tab");
    EXPECT_EQ(window.focus_id(), IDC_LEFT_KIND);
}

TEST_F(Driving, StartNetworkTurnsDrivingOffAndARunGraysIt) {
    orve_test::TEMP_DIR dir;
    prompter.answer_file(orve_test::write_network(dir, "west.net", {8, 4, 4}, true));
    pt::choose_menu(window, IDM_OPEN_NETWORK);
    orve_test::place_bob(window, 10, 10);
    pt::send_keys(window, "alt+g d alt+g m");
    ASSERT_TRUE(window.recording());

    bool grayed = false, driving = true, undo = true;
    pt::on_next_turn([&] {
        grayed = !window.is_menu_item_enabled(IDM_DRIVE_BOB) &&
                 !window.is_menu_item_enabled(IDM_RECORD_MOVES);
        driving = window.driving();
        undo = window.is_menu_item_enabled(IDM_UNDO);
        pt::choose_menu(window, IDM_DRIVE_BOB); // grayed: nothing
        pt::click(window, IDC_START_STOP);
    });
    pt::click(window, IDC_START_STOP);
    EXPECT_TRUE(grayed);
    EXPECT_FALSE(driving);
    EXPECT_FALSE(undo);
    EXPECT_FALSE(window.driving());
    EXPECT_FALSE(window.recording());
    EXPECT_FALSE(window.is_menu_item_checked(IDM_DRIVE_BOB));
    EXPECT_TRUE(window.is_menu_item_enabled(IDM_DRIVE_BOB));
    EXPECT_TRUE(window.is_menu_item_enabled(IDM_UNDO)); // placing Bob
}

TEST_F(Driving, RecordedMovesBecomeLinesOnceEachAndContradictionsAreMarked) {
    // A wall north of (5, 5), so that it and (6, 5) look different.
    window.world().store_cell(5, 4, WALL);
    orve_test::place_bob(window, 5, 5);
    pt::send_keys(window, "alt+g d alt+g m");
    EXPECT_TRUE(window.is_menu_item_checked(IDM_RECORD_MOVES));
    const GRID_WORLD at_start = looking();

    pt::send_keys(window, "right");
    ASSERT_EQ(set().count(), 1);
    const PATTERN& first = set().pattern_at(0);
    EXPECT_EQ(first.get_id(), 0);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(first.in_value(i), at_start.sensor_value(i)) << "sensor " << i;
    for (int j = 0; j < 4; ++j)
        EXPECT_EQ(first.out_value(j), j == EAST ? 1.0 : 0.0);
    // The status box says so under the move, with the line's number as the
    // editor shows it.
    EXPECT_EQ(window.text(IDC_STATUS_BOX), "OldX = 5, OldY = 5\r\nNewX = 6, NewY = 5!\r\n"
                                           "Recorded line 0: sensors 1 0 0 0 0 0 0 0, move East");
    // The trainer sees it at once, though the editor was never opened.
    EXPECT_EQ(window.training_count(), 1);
    EXPECT_EQ(window.training_set(), &set());

    pt::send_keys(window, "left"); // a second line, moving west
    EXPECT_NE(window.text(IDC_STATUS_BOX).find("\r\nRecorded line 1: sensors "), std::string::npos);
    pt::send_keys(window, "right"); // the first line again: not added
    EXPECT_EQ(window.text(IDC_STATUS_BOX), "OldX = 5, OldY = 5\r\nNewX = 6, NewY = 5!\r\n"
                                           "Line 0 holds this move already: not recorded again.");
    pt::send_keys(window, "left");
    EXPECT_EQ(set().count(), 2);
    window.world().store_cell(5, 7, WALL); // two cells south: unchanged sensors
    pt::send_keys(window, "down");         // from (5, 5) as the first line, but south
    EXPECT_EQ(set().count(), 3);
    pt::send_keys(window, "down"); // refused (the wall at (5, 7)): nothing
    EXPECT_TRUE(at(5, 6));
    EXPECT_EQ(set().count(), 3);
    EXPECT_EQ(window.training_count(), 3);
    EXPECT_EQ(count_contradictions(set()), 2);
    // The trainer's summary line counts them before a run.
    std::string summary;
    pt::on_next_modal([&](DIALOG& trainer) {
        summary = trainer.text(IDC_TRAINER_SUMMARY);
        pt::click(trainer, IDC_TRAINER_CLOSE);
    });
    pt::choose_menu(window, IDM_NETWORK_TRAINER);
    EXPECT_EQ(summary, "2 lines contradict each other: the network cannot learn them all");

    // In the editor: the lines as typed lines would read, the two
    // contradicting ones coloured and marked with a "!", the texts as they
    // were.
    std::vector<std::string> texts;
    std::vector<bool> marked, with_mark;
    pt::on_next_modal([&](DIALOG& editor) {
        for (int i = 0; i < editor.line_count(IDC_TRAINING_LIST); ++i) {
            texts.push_back(editor.line_text(IDC_TRAINING_LIST, i));
            marked.push_back(editor.line_background(IDC_TRAINING_LIST, i) ==
                             TrainingDlg::contradiction_colour);
            with_mark.push_back(editor.line_marked(IDC_TRAINING_LIST, i));
        }
        pt::click(editor, ID_CANCEL);
    });
    pt::choose_menu(window, IDM_TRAINING_SET_EDITOR);
    ASSERT_EQ(texts.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(texts[i], TrainingDlg::list_line(i, set().pattern_at(i)));
    EXPECT_EQ(marked, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(with_mark, marked);
    // The colour alone stays apart from the list's white under the common
    // colour blindnesses too.
    for (orve_test::vision v : {orve_test::vision::protanopia, orve_test::vision::deuteranopia})
        EXPECT_GE(
            orve_test::colour_distance(orve_test::as_seen(TrainingDlg::contradiction_colour, v),
                                       orve_test::as_seen(STOCK_WHITE, v)),
            10.0);
}

TEST_F(Driving, RecordingStopsAtTheFullSetAndSaysSoOnce) {
    for (int i = 0; i < TRAINING_SET::capacity - 1; ++i) {
        double in[8] = {static_cast<double>(i + 10)}, out[4] = {1};
        set().append(std::make_unique<PATTERN>(8, 4, i, in, out));
    }
    orve_test::place_bob(window, 5, 5);
    pt::send_keys(window, "alt+g d alt+g m");
    prompter.answer_message();
    pt::send_keys(window, "right"); // the 1000th line
    EXPECT_EQ(set().count(), TRAINING_SET::capacity);
    EXPECT_FALSE(window.recording());
    EXPECT_FALSE(window.is_menu_item_checked(IDM_RECORD_MOVES));
    ASSERT_EQ(prompter.calls().size(), 1u);
    EXPECT_EQ(prompter.calls()[0].text, "The training set is full (1000 lines).");
    EXPECT_EQ(prompter.calls()[0].detail, "Record Moves has been turned off.");
    pt::send_keys(window, "right left"); // still driving, recording no more
    EXPECT_TRUE(at(6, 5));
    EXPECT_EQ(prompter.calls().size(), 1u);
}

} // namespace
