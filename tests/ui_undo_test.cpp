// Undo and redo in the two histories: the main window's Edit menu (and
// Ctrl+Z, Ctrl+Shift+Z, Ctrl+Y) for the grid, Bob and recorded moves, and
// the training set editor's Ctrl+Z and Ctrl+Y for its own changes; each
// kind of change, a long mixed sequence compared after every step, and the
// two histories meeting on the same lines.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "environment/layout_file.h"
#include "platform/application.h"
#include "platform/testing/testing.h"
#include "tests/support/grid_clicks.h"
#include "tests/support/window_test.h"
#include "ui/VortleDlg.h"
#include "ui/resource.h"
#include "ui/world_change.h"

using namespace platform;
namespace pt = platform::testing;
using orve_test::TEMP_DIR;

namespace {

using LINES = std::vector<TRAINING_LINES::VALUES>;

// Copies the values out in set order, so a list taken before a change can still be compared after
// it.
LINES lines_of(const TRAINING_SET& set) {
    LINES all;
    for (int i = 0; i < set.count(); ++i)
        all.push_back(TRAINING_LINES::values_of(set.pattern_at(i)));
    return all;
}

// What the main window's history has to bring back: the world and the training lines together. The
// defaulted comparison counts the order of the lines too, so equal lines in another order make two
// states differ.
struct STATE {
    WORLD_STATE world;
    LINES lines;
    bool operator==(const STATE&) const = default;
};

// The real main window under a scripted prompter. The members' order matters: the clock, the
// screen, the application and the prompter are made before the window and destroyed after it, and
// `dir` comes before `layout`, whose initializer writes into it.
class MainHistory : public ::testing::Test {
protected:
    void SetUp() override { window.open(); }
    void TearDown() override { pt::clear_scripts(); }

    void click_cell(int x, int y, bool right = false) {
        orve_test::click_cell(window, x, y, right ? RIGHT_DOWN : LEFT_DOWN,
                              right ? RIGHT_UP : LEFT_UP);
    }
    // Sends one move for each cell after the first, then lets go on the last: drag(1, 4, 1)
    // presses on cell 1, moves over 2, 3 and 4 and releases on 4. With x0 equal to x1 there is no
    // move, only a press and a release.
    void drag(int x0, int x1, int y) {
        pt::mouse(window, LEFT_DOWN, orve_test::cell_point(window, x0, y));
        for (int x = x0 + 1; x <= x1; ++x)
            pt::mouse(window, MOUSE_MOVE, orve_test::cell_point(window, x, y));
        pt::mouse(window, LEFT_UP, orve_test::cell_point(window, x1, y));
    }
    // The left button places the kind chosen in the list, so the choice goes back to WALL
    // afterwards; otherwise the next click_cell or drag would place Bob again instead of painting.
    void place_bob(int x, int y) {
        pt::choose_item(window, IDC_LEFT_KIND, STARTING_POINT);
        click_cell(x, y);
        pt::choose_item(window, IDC_LEFT_KIND, WALL);
    }
    // The key goes to the control with the focus, so this takes the focus away from the grid. The
    // focus checks in the first test are skipped after such a step.
    void spin(int spinner, const char* key) {
        window.set_focus(spinner);
        pt::send_keys(window, key);
    }
    // Drives Bob one cell, recording the move or not.
    void drive(const char* key, bool record) {
        // Driving and recording stay on between calls, so each menu command is chosen only when
        // the window is not yet in the wanted mode.
        if (!window.driving())
            pt::choose_menu(window, IDM_DRIVE_BOB);
        if (window.recording() != record)
            pt::choose_menu(window, IDM_RECORD_MOVES);
        // A spinner or a list may have the focus from an earlier step; the arrow key has to reach
        // the grid.
        window.set_focus(IDC_GRID_PICTURE);
        pt::send_keys(window, key);
    }
    void open_layout() {
        // The answer is queued first, because the menu command asks for the file while it runs.
        prompter.answer_file(layout);
        pt::choose_menu(window, IDM_OPEN_LAYOUT);
    }
    STATE state() {
        return {WORLD_STATE::of(window.world()),
                lines_of(window.training_set_editor().training_set())};
    }
    std::string undo_text() { return pt::menu_item_text(window, IDM_UNDO); }
    std::string redo_text() { return pt::menu_item_text(window, IDM_REDO); }

    orve_test::FAKE_CLOCK clock;
    orve_test::SCREEN_SIZE screen{2400, 2000};
    APPLICATION app;
    pt::SCRIPTED_PROMPTER prompter;
    VortleDlg window;
    TEMP_DIR dir;
    // A layout file made anew for each test: a 14 by 14 grid with a wall across the whole of row
    // 7. It is written by save_layout itself, so it is in the form that Open Layout reads.
    std::string layout = [this] {
        GRID_WORLD w;
        w.set_cell_size(12);
        w.set_grid_size(14);
        for (int x = 0; x < 14; ++x)
            w.store_cell(x, 7, WALL);
        std::string path = dir.file("Layout.txt");
        save_layout(w, path);
        return path;
    }();
};

TEST_F(MainHistory, EachKindOfChangeIsOneStepTheMenuNames) {
    EXPECT_FALSE(window.is_menu_item_enabled(IDM_UNDO));
    EXPECT_FALSE(window.is_menu_item_enabled(IDM_REDO));
    EXPECT_EQ(undo_text(), "&Undo");
    // The order matters, since each change starts from the result of the ones before: Bob must be
    // placed before he can move, and the recorded move goes down so that the check after the loop
    // can look for a change of y by one.
    const std::vector<std::pair<std::string, std::function<void()>>> steps = {
        {"Paint", [&] { drag(1, 4, 1); }},
        {"Place Bob", [&] { place_bob(3, 3); }},
        {"Cell Size", [&] { spin(IDC_CELL_SIZE_SPIN, "up"); }},
        {"Grid Size", [&] { spin(IDC_GRID_SIZE_SPIN, "down"); }},
        {"Move Bob", [&] { drive("right", false); }},
        {"Record Move", [&] { drive("down", true); }},
        {"Clear", [&] { pt::choose_menu(window, IDM_CLEAR); }},
        {"Open Layout", [&] { open_layout(); }},
        {"Reset", [&] { pt::choose_menu(window, IDM_RESET); }},
    };
    for (const auto& [name, change] : steps) {
        const STATE before = state();
        change();
        const STATE after = state();
        // A change that did nothing would let the comparisons after undo and redo pass without
        // testing anything.
        ASSERT_FALSE(after == before) << name;
        EXPECT_EQ(undo_text(), "&Undo " + name);
        EXPECT_TRUE(window.is_menu_item_enabled(IDM_UNDO));
        EXPECT_FALSE(window.is_menu_item_enabled(IDM_REDO));

        // The status box says what was undone and redone; a grid with the
        // focus keeps it, with its frame.
        const bool grid_focused = window.focus_id() == IDC_GRID_PICTURE;
        // Checks nothing unless the grid had the focus before the keys were sent. The pixel at the
        // left edge, 50 down, lies where the focus frame is drawn; black there means the frame is
        // gone.
        auto keeps_focus = [&](const char* after_keys) {
            if (!grid_focused)
                return;
            EXPECT_EQ(window.focus_id(), IDC_GRID_PICTURE) << after_keys << " " << name;
            EXPECT_NE(pt::control_pixel(window, IDC_GRID_PICTURE, 0, 50), STOCK_BLACK)
                << "no focus frame after " << after_keys << " " << name;
        };
        pt::send_keys(window, "ctrl+z");
        EXPECT_EQ(state(), before) << "undo " << name;
        EXPECT_EQ(redo_text(), "&Redo " + name);
        EXPECT_EQ(window.text(IDC_STATUS_BOX), "Undone: " + name);
        keeps_focus("ctrl+z");
        pt::send_keys(window, "ctrl+shift+z");
        EXPECT_EQ(state(), after) << "redo " << name;
        EXPECT_EQ(window.text(IDC_STATUS_BOX), "Redone: " + name);
        keeps_focus("ctrl+shift+z");
        // The second round tries the other redo key, Ctrl+Y, and leaves the change redone, so the
        // next step builds on it.
        pt::send_keys(window, "ctrl+z ctrl+y");
        EXPECT_EQ(state(), after) << "undo and redo " << name;
        EXPECT_EQ(window.text(IDC_STATUS_BOX), "Redone: " + name);
        keeps_focus("ctrl+y");
    }
    // A recorded move takes its line back with Bob.
    while (undo_text() != "&Undo Record Move")
        pt::choose_menu(window, IDM_UNDO);
    const int lines = window.training_set_editor().training_set().count();
    const int bob_y = window.world().bob_y();
    pt::choose_menu(window, IDM_UNDO);
    EXPECT_EQ(window.training_set_editor().training_set().count(), lines - 1);
    EXPECT_EQ(window.world().bob_y(), bob_y - 1);
    EXPECT_EQ(window.training_count(), lines - 1);
}

TEST_F(MainHistory, AMixedSequenceOf120StepsComesBackStepByStep) {
    // A fixed seed, so that a failing step comes up again on the next run.
    std::srand(16);
    // states[i] is the state after i steps and names[i] the name of step i + 1, so 120 steps give
    // 121 states and 120 names.
    std::vector<STATE> states{state()};
    place_bob(2, 2);
    std::vector<std::string> names{"Place Bob"};
    states.push_back(state());
    while (window.history().steps().undo_count() < 120) {
        const std::size_t steps = window.history().steps().undo_count();
        // Read anew each round, because the grid size spinner, Reset or an opened layout may have
        // changed it; x and y must lie in the present grid.
        const int n = window.world().grid_size();
        const int x = std::rand() % n, y = std::rand() % n;
        const char* keys[] = {"up", "down", "left", "right"};
        // Repeated labels weight the draw: of 20 values, 3 are left clicks, 4 plain moves and 3
        // recorded moves, while 18 and 19 fall to the default and open the layout.
        switch (std::rand() % 20) {
        case 0:
        case 1:
        case 2:
            click_cell(x, y);
            break;
        case 3:
            click_cell(x, y, true);
            break;
        case 4:
        case 5:
            // Covers up to four cells, cut off at the left edge: x = 10 drags from 7 to 10, x = 2
            // only from 0 to 2.
            drag(std::max(0, x - 3), x, y);
            break;
        case 6:
            place_bob(x, y);
            break;
        case 7:
        case 8:
        case 9:
        case 10:
            drive(keys[std::rand() % 4], false);
            break;
        case 11:
        case 12:
        case 13:
            drive(keys[std::rand() % 4], true);
            break;
        case 14:
            spin(IDC_CELL_SIZE_SPIN, std::rand() % 2 ? "up" : "down");
            break;
        case 15:
            spin(IDC_GRID_SIZE_SPIN, std::rand() % 2 ? "up" : "down");
            break;
        case 16:
            pt::choose_menu(window, IDM_CLEAR);
            break;
        case 17:
            pt::choose_menu(window, IDM_RESET);
            break;
        default:
            open_layout();
            break;
        }
        // A draw that changes nothing adds no step and must leave no state either, or the two
        // lists would no longer match the history. An action that made two steps at once would
        // leave too few states, which the size check below catches.
        if (window.history().steps().undo_count() > steps) {
            states.push_back(state());
            names.push_back(window.history().steps().undo_name());
        }
    }
    // The first state is the one before placing Bob, the first step.
    ASSERT_EQ(states.size(), 121u);
    // The test comes before the decrement, so i runs from 119 down to 0 inside the body without
    // the unsigned index wrapping there. Undoing step i + 1 must give states[i].
    for (std::size_t i = 120; i-- > 0;) {
        EXPECT_EQ(undo_text(), "&Undo " + names[i]);
        pt::send_keys(window, "ctrl+z");
        ASSERT_EQ(state(), states[i]) << "undoing step " << i + 1 << ", " << names[i];
    }
    EXPECT_FALSE(window.is_menu_item_enabled(IDM_UNDO));
    for (std::size_t i = 1; i <= 120; ++i) {
        pt::send_keys(window, "ctrl+y");
        ASSERT_EQ(state(), states[i]) << "redoing step " << i << ", " << names[i - 1];
    }
    EXPECT_FALSE(window.is_menu_item_enabled(IDM_REDO));
}

TEST_F(MainHistory, AMoveDrivenDuringADragIsAStepBetweenTwoPaints) {
    place_bob(5, 5);
    // Driving once turns the mode on and gives the grid the focus, so the key sent in the middle
    // of the drag reaches Bob.
    drive("right", false);
    pt::choose_menu(window, IDM_UNDO); // a history of the drag alone
    pt::mouse(window, LEFT_DOWN, orve_test::cell_point(window, 1, 1));
    pt::mouse(window, MOUSE_MOVE, orve_test::cell_point(window, 2, 1));
    pt::send_keys(window, "down"); // the button still held
    pt::mouse(window, MOUSE_MOVE, orve_test::cell_point(window, 3, 1));
    pt::mouse(window, LEFT_UP, orve_test::cell_point(window, 3, 1));
    EXPECT_EQ(undo_text(), "&Undo Paint");
    pt::choose_menu(window, IDM_UNDO);
    // The move has split the drag: the second paint holds only cell 3, painted after the key, and
    // cells 1 and 2 belong to the first.
    EXPECT_EQ(window.world().cell(3, 1), EMPTY_SPACE);
    EXPECT_EQ(window.world().cell(2, 1), WALL);
    EXPECT_EQ(undo_text(), "&Undo Move Bob");
    pt::choose_menu(window, IDM_UNDO);
    EXPECT_EQ(window.world().bob_y(), 5);
    EXPECT_EQ(undo_text(), "&Undo Paint");
    pt::choose_menu(window, IDM_UNDO);
    EXPECT_EQ(window.world().cell(1, 1), EMPTY_SPACE);
    EXPECT_EQ(window.world().cell(2, 1), EMPTY_SPACE);
}

TEST_F(MainHistory, TheTwoHistoriesMeetOnTheSameLines) {
    // The wall stands just above Bob's first cell, so the two moves to the right start from
    // different surroundings. It is stored straight into the world, not painted with the mouse.
    window.world().store_cell(5, 4, WALL);
    place_bob(5, 5);
    drive("right", true);
    drive("right", true);
    drive("down", true);
    ASSERT_EQ(window.training_set_editor().training_set().count(), 3);
    const LINES recorded = state().lines;

    // In the editor: the second recorded line edited, the third removed.
    pt::on_next_modal([](DIALOG& editor) {
        // The line dialog opens from within the editor, so its script is set inside the editor's
        // script, before the click on Edit that needs it.
        pt::on_next_modal([](DIALOG& line) {
            line.set_text(IDC_LINE_IN_N, "");
            pt::type_text(line, IDC_LINE_IN_N, "1");
            pt::click(line, IDC_LINE_OK);
        });
        pt::choose_item(editor, IDC_TRAINING_LIST, 1);
        pt::click(editor, IDC_TRAINING_EDIT);
        // The edit comes before the removal, and the removed line is the last, so index 1 is still
        // the edited line afterwards.
        pt::choose_item(editor, IDC_TRAINING_LIST, 2);
        pt::click(editor, IDC_TRAINING_REMOVE);
        pt::click(editor, ID_CANCEL);
    });
    pt::choose_menu(window, IDM_TRAINING_SET_EDITOR);
    const LINES edited = state().lines;
    ASSERT_EQ(edited.size(), 2u);

    // The main window's undo: Bob goes back each time; the removed line is
    // gone already, the edited one is the user's and stays, the untouched
    // first one leaves.
    pt::send_keys(window, "ctrl+z ctrl+z ctrl+z");
    EXPECT_EQ(window.world().bob_x(), 5);
    EXPECT_EQ(window.world().bob_y(), 5);
    // `edited` holds the first recorded line and then the changed second one; only the latter may
    // be left.
    EXPECT_EQ(state().lines, LINES{edited[1]});
    EXPECT_EQ(window.training_count(), 1);

    // The editor's undo brings back the removed line and the edit's values;
    // the main window's redo then adds only the line missing.
    pt::on_next_modal([](DIALOG& editor) {
        // The first undo restores the removed third line, the second the old values of the second
        // line. The first line is still missing until the main window's redo.
        pt::send_keys(editor, "ctrl+z ctrl+z");
        pt::click(editor, ID_CANCEL);
    });
    pt::choose_menu(window, IDM_TRAINING_SET_EDITOR);
    pt::send_keys(window, "ctrl+y ctrl+y ctrl+y");
    LINES now = state().lines;
    // The first line comes back after the other two are already there, so its place may differ
    // from the recorded order. Sorting compares the lines alone, and a doubled line would still
    // show.
    std::sort(now.begin(), now.end());
    LINES want = recorded;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(now, want);
    EXPECT_EQ(window.world().bob_y(), 6);
}

// ---- the editor's own history -------------------------------------------------

class EditorHistory : public ::testing::Test {
protected:
    void SetUp() override { editor.open(); }
    void TearDown() override { pt::clear_scripts(); }

    // Adds a line with `n` as its IDC_LINE_IN_N value. The script must be waiting before the
    // click, because the click runs the line dialog.
    void add(const char* n) {
        pt::on_next_modal([n](DIALOG& line) {
            line.set_text(IDC_LINE_IN_N, "");
            pt::type_text(line, IDC_LINE_IN_N, n);
            pt::click(line, IDC_LINE_OK);
        });
        pt::click(editor, IDC_TRAINING_ADD);
    }
    void open(const std::string& path) {
        prompter.answer_file(path);
        pt::click(editor, IDC_TRAINING_OPEN);
    }
    // The list's rows as displayed, read apart from the training set, so that a list not refreshed
    // after undo or redo is noticed.
    std::vector<std::string> shown() {
        std::vector<std::string> all;
        for (int i = 0; i < editor.line_count(IDC_TRAINING_LIST); ++i)
            all.push_back(editor.line_text(IDC_TRAINING_LIST, i));
        return all;
    }

    // Made before the editor, which here stands alone without a parent window.
    APPLICATION app;
    pt::SCRIPTED_PROMPTER prompter;
    TrainingDlg editor{nullptr};
    TEMP_DIR dir;
};

TEST_F(EditorHistory, CtrlZAndCtrlYWalkAddEditRemoveClearAndOpen) {
    const std::string file = dir.file("two.trn");
    // The ids 7 and 8 differ from the 0 and 1 that the added lines get, so the id check at the end
    // can tell the opened lines from the added ones.
    orve_test::write_file(file, "7\t1\t1\t0\t0\t0\t0\t0\t0\t1\t0\t0\t0\n"
                                "8\t0\t1\t1\t0\t0\t0\t0\t0\t0\t1\t0\t0\n");
    std::vector<LINES> states{lines_of(editor.training_set())};
    std::vector<std::vector<std::string>> lists{shown()};
    const std::vector<std::function<void()>> steps = {
        [&] { add("1"); },
        [&] { add("0"); },
        [&] { open(file); },
        [&] {
            pt::on_next_modal([](DIALOG& line) {
                line.set_text(IDC_LINE_OUT_E, "");
                pt::type_text(line, IDC_LINE_OUT_E, "1");
                pt::click(line, IDC_LINE_OK);
            });
            pt::choose_item(editor, IDC_TRAINING_LIST, 1);
            pt::click(editor, IDC_TRAINING_EDIT);
        },
        [&] {
            pt::choose_item(editor, IDC_TRAINING_LIST, 0);
            pt::click(editor, IDC_TRAINING_REMOVE);
        },
        [&] { pt::click(editor, IDC_TRAINING_CLEAR); },
        [&] { add("1"); },
    };
    for (const auto& step : steps) {
        step();
        states.push_back(lines_of(editor.training_set()));
        lists.push_back(shown());
    }
    // Each action is one step, the opening of a file with two lines included.
    ASSERT_EQ(editor.history().undo_count(), steps.size());
    for (std::size_t i = steps.size(); i-- > 0;) {
        pt::send_keys(editor, "ctrl+z");
        EXPECT_EQ(lines_of(editor.training_set()), states[i]) << "undoing step " << i + 1;
        EXPECT_EQ(shown(), lists[i]);
    }
    for (std::size_t i = 1; i <= steps.size(); ++i) {
        pt::send_keys(editor, "ctrl+y");
        EXPECT_EQ(lines_of(editor.training_set()), states[i]) << "redoing step " << i;
        EXPECT_EQ(shown(), lists[i]);
    }
    // Back to before the Remove: the lines come back with their ids.
    pt::send_keys(editor, "ctrl+z ctrl+z ctrl+z");
    std::vector<int> ids;
    for (int i = 0; i < editor.training_set().count(); ++i)
        ids.push_back(editor.training_set().pattern_at(i).get_id());
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 7, 8}));
    EXPECT_TRUE(prompter.unused() == 0);
}

TEST_F(EditorHistory, AHundredStepsAndMoreEachWay) {
    const std::string file = dir.file("one.trn");
    orve_test::write_file(file, "0\t1\t0\t0\t0\t0\t0\t0\t0\t0\t1\t0\t0\n");
    // Opening adds the file's one line to those already there, so the count of lines equals the
    // number of steps done, and one number checks each undo and redo below.
    for (int i = 0; i < 105; ++i)
        open(file);
    ASSERT_EQ(editor.training_set().count(), 105);
    for (int i = 104; i >= 0; --i) {
        pt::send_keys(editor, "ctrl+z");
        ASSERT_EQ(editor.training_set().count(), i);
    }
    for (int i = 1; i <= 105; ++i) {
        pt::send_keys(editor, "ctrl+y");
        ASSERT_EQ(editor.training_set().count(), i);
    }
    // The list box must have followed all 210 undo and redo steps as well.
    EXPECT_EQ(editor.line_count(IDC_TRAINING_LIST), 105);
}

} // namespace
