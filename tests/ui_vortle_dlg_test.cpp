// The main window and its grid view on real widgets, with the scripted
// prompter and a fake clock.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "io/save_file.h"
#include "learning/backprop.h"
#include "learning/network_file.h"
#include "platform/application.h"
#include "platform/testing/testing.h"
#include "tests/support/colour_vision.h"
#include "tests/support/test_support.h"
#include "tests/support/window_test.h"
#include "ui/VortleDlg.h"
#include "ui/resource.h"

using namespace platform;
namespace pt = platform::testing;
using orve_test::TEMP_DIR;
using orve_test::write_network;

namespace {

// Expected at the centre of a starting point's cell, Bob's own included; the tests compare it with
// the pixels read back.
constexpr COLOR green = rgb(0, 255, 0);

// Each test gets its own fixture, with a window that SetUp has already opened. A test scripts its
// answers or callbacks first, then sends a mouse, key or menu event, and then reads the world, the
// texts and the pixels. The order matters, because the prompts and modal dialogs run inside the
// call that triggers them.
class MainWindow : public ::testing::Test {
protected:
    void SetUp() override { window.open(); }
    // The save fault hook and the scripts are set through free functions and not held by the
    // fixture, so they would outlive it. Clearing them here keeps a failing save or an unused
    // callback from reaching the next test, even when an ASSERT leaves the body early.
    void TearDown() override {
        io::set_save_fault_hook({});
        pt::clear_scripts();
    }

    // A point of the picture in the window's client coordinates.
    POINT at_picture(int px, int py) {
        // The rectangle is asked for on each call because hiding the grid moves the picture
        // outside the window, so a stored origin would go stale.
        RECT r = window.control_rect(IDC_GRID_PICTURE);
        return {r.left + px, r.top + py};
    }
    // A cell's column and row in the grid, not pixels; it names the two ends of a stroke.
    struct CELL_AT {
        int x, y;
    };
    // Centre of cell (x, y) in picture coordinates.
    POINT cell_centre(int x, int y) {
        // Cells repeat every s + 1 pixels, one of them a grid line, and the + 1 steps over the
        // line before the cell. With s = 15, cell (1, 0) has its centre at 1 * 16 + 1 + 7 = 24
        // across and 8 down. The size is read from the world each time, so the result follows the
        // spinner.
        int s = window.world().cell_size();
        return {x * (s + 1) + 1 + s / 2, y * (s + 1) + 1 + s / 2};
    }
    // Presses and releases on the same point with no move between, so one cell is painted with the
    // kind chosen for that button.
    void click_cell(int x, int y, bool right = false) {
        POINT c = cell_centre(x, y);
        pt::mouse(window, right ? RIGHT_DOWN : LEFT_DOWN, at_picture(c.x, c.y));
        pt::mouse(window, right ? RIGHT_UP : LEFT_UP, at_picture(c.x, c.y));
    }
    // Bob is placed by painting a starting point with the left button. Afterwards the left list is
    // set to WALL, whatever it showed before, so a test that wants another kind has to choose it
    // again. A click onto a wall is refused and leaves Bob where he was.
    void place_bob(int x, int y) {
        pt::choose_item(window, IDC_LEFT_KIND, STARTING_POINT);
        click_cell(x, y);
        pt::choose_item(window, IDC_LEFT_KIND, WALL);
    }
    // Chooses the file in Open Network; `message` scripts the box that follows.
    void open_network(const std::string& path, bool message = false) {
        // The answers are queued before the menu command because the file dialog, and the box
        // after it, are answered while choose_menu runs. Pass true for `message` when the file is
        // expected to be refused.
        prompter.answer_file(path);
        if (message)
            prompter.answer_message();
        pt::choose_menu(window, IDM_OPEN_NETWORK);
    }
    // Needs at least one recorded call, since back() on an empty container is undefined. It gives
    // whichever prompt came last, a file dialog or a message box, so tests also use it to show
    // that no box followed.
    const pt::PROMPT& last_call() { return prompter.calls().back(); }

    // Members are built in this order and destroyed in reverse. The clock, screen, application and
    // prompter therefore exist before the window and outlive it, and the temporary directory goes
    // first.
    orve_test::FAKE_CLOCK clock;
    // Room for the largest grid, so the window keeps its own size rule.
    orve_test::SCREEN_SIZE screen{2400, 2000};
    APPLICATION app;
    pt::SCRIPTED_PROMPTER prompter;
    VortleDlg window;
    TEMP_DIR dir;
};

// ---- opening ---------------------------------------------------------------

TEST_F(MainWindow, OpensWithTheStartingTexts) {
    // Id 0 stands for the window itself, so its text is the caption.
    struct {
        int id;
        const char* text;
    } texts[] = {
        {0, "ORVE"},
        {IDC_STATUS_BOX, "No neural network currently loaded."},
        {IDC_CELL_SIZE_BOX, "15"},
        {IDC_GRID_SIZE_BOX, "20"},
        {IDC_SHOW_GRID, "Hide Grid <<"},
        {IDC_START_STOP, "Start Network"},
        {IDC_SPEED, "Faster!"},
        {IDC_BOB_LABEL, "Bob's Pos: -1,-1"},
        {IDC_SENSOR_BOX, "Input Sensors:\r\n\r\nUnavailable"},
        {IDC_BAD_MOVES, "Bad Moves: 0"},
        {IDC_WALL_HITS, "Wall Hits: 0"},
        {IDC_OUTPUTS_BOX, ""},
    };
    for (const auto& t : texts)
        EXPECT_EQ(window.text(t.id), t.text) << "control " << t.id;
    EXPECT_EQ(window.selection(IDC_LEFT_KIND), WALL);
    EXPECT_EQ(window.selection(IDC_RIGHT_KIND), EMPTY_SPACE);
    EXPECT_EQ(window.position(IDC_CELL_SIZE_SPIN), 15);
    EXPECT_EQ(window.position(IDC_GRID_SIZE_SPIN), 20);
    // 20 cells of 15 pixels with a line each, and one closing line: 20 * 16 + 1 = 321.
    EXPECT_EQ(window.grid_view().bitmap_side(), 321);
    EXPECT_EQ(window.control_rect(IDC_GRID_PICTURE).width, 321);
    // With the grid shown, the window is as wide as its collapsed form plus the picture plus 15
    // pixels.
    EXPECT_EQ(window.window_size().width, window.grid_view().collapsed_size().width + 321 + 15);
    EXPECT_FALSE(window.network_loaded());
    EXPECT_EQ(
        pt::menu_titles(window),
        (std::vector<std::string>{"&File", "Network", "&Training Set", "&Grid", "&Edit", "&View"}));
    EXPECT_EQ(pt::icon_width(window), 32);
    // The size boxes are cyan, the info boxes white.
    RECT box = window.control_rect(IDC_CELL_SIZE_BOX);
    EXPECT_EQ(pt::control_pixel(window, IDC_CELL_SIZE_BOX, 3, box.height / 2), rgb(0, 255, 255));
    RECT status = window.control_rect(IDC_STATUS_BOX);
    EXPECT_EQ(pt::control_pixel(window, IDC_STATUS_BOX, status.width - 30, status.height - 5),
              STOCK_WHITE);
    // Opening the window asks the user nothing.
    EXPECT_TRUE(prompter.calls().empty());
}

// Dialogs commonly end on Enter or Escape, so both keys are tried with the focus on different
// kinds of control. The list gets Escape alone; the other two get both keys.
TEST_F(MainWindow, EnterAndEscapeNeverCloseIt) {
    for (int focus : {IDC_LEFT_KIND, IDC_CELL_SIZE_SPIN, IDC_BOB_LABEL}) {
        window.set_focus(focus);
        pt::press_key(window, pt::KEY_ESCAPE);
        EXPECT_TRUE(window.is_open());
        if (focus != IDC_LEFT_KIND) {
            pt::press_key(window, pt::KEY_ENTER);
            EXPECT_TRUE(window.is_open());
        }
    }
    // The close box still closes it after all those Escape presses.
    pt::close_box(window);
    EXPECT_FALSE(window.is_open());
}

// The counterpart of the refusal during a run: with no run going, Exit closes at once and shows no
// box.
TEST_F(MainWindow, ExitClosesItWhenNoRunIsGoing) {
    pt::choose_menu(window, IDM_EXIT);
    EXPECT_FALSE(window.is_open());
    EXPECT_TRUE(prompter.calls().empty());
}

TEST_F(MainWindow, AboutBoxClosesOnEnterEscapeAndCloseBoxWithTheSameContents) {
    // Collects one entry for each showing of the box, so the three can be compared at the end.
    std::vector<std::string> seen;
    // Registers a callback for the next modal dialog, so it has to be called before the menu
    // command that opens the box. `key` and `use_close_box` are captured by value because the
    // callback runs after this lambda has returned; `seen` outlives it and is captured by
    // reference. `key` is ignored when the close box is used.
    auto look_then = [&](pt::key_code key, bool use_close_box) {
        pt::on_next_modal([&seen, key, use_close_box](DIALOG& about) {
            // The picture is there, in the middle of its control (its navy
            // background between the network and the grid).
            RECT picture = about.control_rect(IDC_ABOUT_PICTURE);
            EXPECT_EQ(
                pt::control_pixel(about, IDC_ABOUT_PICTURE, picture.width / 2, picture.height / 2),
                rgb(0, 0, 128));
            // The version text and the caption are joined by a bar, so one comparison covers both;
            // the part before the bar is cut out again below.
            seen.push_back(about.text(IDC_ABOUT_VERSION) + "|" + about.text(0));
            if (use_close_box)
                pt::close_box(about);
            else
                pt::press_key(about, key);
        });
    };
    look_then(pt::KEY_ESCAPE, false);
    pt::choose_menu(window, IDM_ABOUT);
    look_then(pt::KEY_ENTER, false);
    pt::choose_menu(window, IDM_ABOUT);
    look_then(pt::KEY_ESCAPE, true);
    pt::choose_menu(window, IDM_ABOUT);
    // An ASSERT, because the entries are indexed next and a box that did not open would leave too
    // few of them.
    ASSERT_EQ(seen.size(), 3u);
    // The version of the build (CMakeLists.txt's project()) in the box's own
    // words.
    EXPECT_EQ(seen[0].substr(0, seen[0].find('|')),
              "ORVE\nVersion 1.0.0.1\n\nA small laboratory for neural-network control of an "
              "agent in a grid world.");
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[1], seen[2]);
    EXPECT_FALSE(window.about_box().is_open());
    EXPECT_TRUE(window.is_open());
}

TEST_F(MainWindow, TrainingCommandsShowTheirDialogs) {
    std::vector<std::string> captions;
    // Notes the caption and ends the dialog from inside. Without that the modal dialog would stay
    // up and the menu command would not return. It is registered again before the second command
    // because one registration serves one dialog.
    auto close = [&](DIALOG& dialog) {
        captions.push_back(dialog.text(0));
        dialog.end_dialog(2);
    };
    pt::on_next_modal(close);
    pt::choose_menu(window, IDM_TRAINING_SET_EDITOR);
    pt::on_next_modal(close);
    pt::choose_menu(window, IDM_NETWORK_TRAINER);
    EXPECT_EQ(captions, (std::vector<std::string>{"Training Set Editor", "Dialog"}));
    EXPECT_TRUE(window.is_open());
    // The trainer closed without a run: nothing was handed over.
    EXPECT_EQ(window.loaded_network(), nullptr);
}

// ---- the grid view -----------------------------------------------------------

TEST_F(MainWindow, CellAtPointFollowsTheGridLines) {
    // Lines lie at multiples of 16. Across, a point on a line misses: 16 is a miss and 17 is
    // column 1. Down, a line counts with the row above it, so 16 still gives row 0, but the top
    // line at 0 has no row above and misses. 320 is the last vertical line and 321 is past the
    // picture. For a miss, x and y are not compared.
    struct {
        int px, py;
        bool hit;
        int x, y;
    } cases[] = {
        {16, 5, false, 0, 0},                       // on the line between cells 0 and 1
        {17, 5, true, 1, 0},   {5, 16, true, 0, 0}, // a horizontal line belongs to the cell above
        {0, 5, false, 0, 0},   {5, 0, false, 0, 0}, {320, 5, false, 0, 0},
        {5, 321, false, 0, 0}, {1, 1, true, 0, 0},  {319, 319, true, 19, 19},
    };
    for (const auto& c : cases) {
        auto cell = window.grid_view().cell_at_point(c.px, c.py);
        // An ASSERT, so that an empty result is not dereferenced below.
        ASSERT_EQ(cell.has_value(), c.hit) << c.px << "," << c.py;
        if (c.hit) {
            EXPECT_EQ(*cell, (GRID_VIEW::CELL{c.x, c.y})) << c.px << "," << c.py;
        }
    }
}

// Follows one painting from press to release and then checks the world, the memory surface and the
// screen in turn.
TEST_F(MainWindow, PaintsWithBothButtonsAndByDragging) {
    // Left paints walls; a point on a grid line paints nothing.
    pt::mouse(window, LEFT_DOWN, at_picture(16, 5));
    pt::mouse(window, LEFT_UP, at_picture(16, 5));
    // Pixel 16 lies between cells 0 and 1, so both neighbours are checked.
    EXPECT_EQ(window.world().cell(0, 0), EMPTY_SPACE);
    EXPECT_EQ(window.world().cell(1, 0), EMPTY_SPACE);
    pt::mouse(window, LEFT_DOWN, at_picture(17, 5));
    // The mouse is captured from the press that paints until the release, so the window goes on
    // receiving the moves of the drag.
    EXPECT_TRUE(window.has_capture());
    // Drag along row 0 to cell 3.
    for (int px = 18; px <= 3 * 16 + 8; px += 4)
        pt::mouse(window, MOUSE_MOVE, at_picture(px, 5));
    // The moves run from 18 to 54 in steps of 4. The last ones fall in cell 3, which covers pixels
    // 49 to 63, and none lands on the lines at 32 and 48.
    pt::mouse(window, LEFT_UP, at_picture(3 * 16 + 8, 5));
    EXPECT_FALSE(window.has_capture());
    for (int x = 1; x <= 3; ++x)
        EXPECT_EQ(window.world().cell(x, 0), WALL) << x;
    EXPECT_EQ(window.world().cell(4, 0), EMPTY_SPACE);
    // A move without a button paints nothing.
    pt::mouse(window, MOUSE_MOVE, at_picture(cell_centre(5, 0).x, 5));
    EXPECT_EQ(window.world().cell(5, 0), EMPTY_SPACE);

    // Right paints empty space over a wall.
    click_cell(2, 0, true);
    EXPECT_EQ(window.world().cell(2, 0), EMPTY_SPACE);
    // The kinds follow the lists.
    pt::choose_item(window, IDC_RIGHT_KIND, WALL);
    // The right button now paints walls, which shows that the kind comes from the list and is not
    // fixed to the button.
    click_cell(7, 7, true);
    EXPECT_EQ(window.world().cell(7, 7), WALL);

    // What was painted is on the surface and on screen.
    POINT wall = cell_centre(1, 0), empty = cell_centre(2, 0);
    // The memory surface and the control are read separately, so a cell that was drawn but did not
    // reach the screen would fail as well as one that was not drawn.
    EXPECT_EQ(window.grid_view().memory_surface().pixel(wall.x, wall.y), STOCK_BLACK);
    EXPECT_EQ(window.grid_view().memory_surface().pixel(empty.x, empty.y), STOCK_WHITE);
    EXPECT_EQ(pt::control_pixel(window, IDC_GRID_PICTURE, wall.x, wall.y), STOCK_BLACK);
    EXPECT_EQ(pt::control_pixel(window, IDC_GRID_PICTURE, empty.x, empty.y), STOCK_WHITE);
    EXPECT_EQ(pt::control_pixel(window, IDC_GRID_PICTURE, 16, 5), STOCK_BLACK); // grid line
}

TEST_F(MainWindow, BobIsToldFromAnotherStartingPointWithoutColour) {
    place_bob(2, 2);
    window.world().store_cell(6, 6, STARTING_POINT); // a starting point Bob is not on
    // The second starting point went straight into the world and not through the mouse, so the
    // view is asked to draw it.
    window.grid_view().draw_grid();
    const int s = window.world().cell_size();
    // dx and dy count from the cell's first inner pixel, after its grid line, and run from 0 to s
    // - 1.
    auto pixel = [&](int x, int y, int dx, int dy) {
        return pt::control_pixel(window, IDC_GRID_PICTURE, x * (s + 1) + 1 + dx,
                                 y * (s + 1) + 1 + dy);
    };
    // A black ring inside Bob's cell, its centre green as a starting point's.
    EXPECT_EQ(pixel(2, 2, s / 5, s / 2), STOCK_BLACK);
    // With s = 15 the ring is sampled at (3, 7) and (7, 3) and the centre at (7, 7). The same kind
    // of points in cell (6, 6) have to be plain green.
    EXPECT_EQ(pixel(2, 2, s / 2, s / 5), STOCK_BLACK);
    EXPECT_EQ(pixel(2, 2, s / 2, s / 2), green);
    for (POINT at : {POINT{s / 5, s / 2}, POINT{s / 2, s / 2}, POINT{1, 1}})
        EXPECT_EQ(pixel(6, 6, at.x, at.y), green) << at.x << "," << at.y;
}

// In cells too small for the ring, Bob's mark still holds: seen as dark and
// light alone, under normal vision, protanopia and deuteranopia, his cell
// with the grid lines round it is not another starting point's, and not a
// wall's.
TEST_F(MainWindow, BobIsToldFromAnotherStartingPointInTheSmallestCellsToo) {
    using orve_test::vision;
    // Bob is placed while the cells still have their starting size, before the loop shrinks them.
    place_bob(2, 2);
    window.world().store_cell(6, 6, STARTING_POINT);
    // Covers each size below the one from which the ring is drawn; at that size and above the ring
    // tells Bob apart.
    for (int s = 1; s < GRID_VIEW::bob_ring_min_cell; ++s) {
        window.world().set_cell_size(s);
        // The layout has to come before the drawing, because it fits the bitmap and the picture to
        // the new cell size.
        window.grid_view().layout_view();
        window.grid_view().draw_grid();
        for (vision v : {vision::normal, vision::protanopia, vision::deuteranopia}) {
            SCOPED_TRACE("cell size " + std::to_string(s) + ", vision " +
                         std::to_string(static_cast<int>(v)));
            // Which pixels of the cell and its grid lines look black.
            auto dark = [&](int x, int y) {
                // One entry per pixel of a square of side s + 2, row by row: the cell and the line
                // on each side of it. At s = 1 that is 3 by 3, so 9 entries. The square starts at
                // x * (s + 1), on the line before the cell.
                std::vector<bool> mask;
                for (int dy = 0; dy < s + 2; ++dy)
                    for (int dx = 0; dx < s + 2; ++dx) {
                        const COLOR c = pt::control_pixel(window, IDC_GRID_PICTURE,
                                                          x * (s + 1) + dx, y * (s + 1) + dy);
                        // The pixel is first changed to what the given vision would see and then
                        // counts as black if it lies within a distance of 10 from black. Hue is
                        // lost here on purpose: two cells that differ in colour alone give equal
                        // masks.
                        mask.push_back(
                            orve_test::colour_distance(orve_test::as_seen(c, v), STOCK_BLACK) < 10);
                    }
                return mask;
            };
            // Both masks have the same size and pixel order, so comparing them compares the cells
            // pixel by pixel.
            const std::vector<bool> bob = dark(2, 2), other = dark(6, 6);
            EXPECT_NE(bob, other);
            // A wall with black lines round it is black throughout, which is a mask filled with
            // true.
            EXPECT_NE(bob, std::vector<bool>(bob.size(), true)) << "Bob looks like a wall";
        }
    }
}

// With just one move between press and release, the cells on the way have to be worked out from
// the two ends. Straight strokes are checked cell by cell, a slanted one by its nearness to the
// line and by its connectedness.
TEST_F(MainWindow, AFastStrokePaintsEveryCellItCrossesAsOnePaintStep) {
    // Each stroke is reported as its two ends only, as a fast hand gives.
    auto stroke = [&](CELL_AT from, CELL_AT to, bool right = false) {
        POINT a = cell_centre(from.x, from.y), b = cell_centre(to.x, to.y);
        pt::mouse(window, right ? RIGHT_DOWN : LEFT_DOWN, at_picture(a.x, a.y));
        pt::mouse(window, MOUSE_MOVE, at_picture(b.x, b.y));
        pt::mouse(window, right ? RIGHT_UP : LEFT_UP, at_picture(b.x, b.y));
    };
    // A reference to the live history, so the count read later includes the strokes made after
    // this line.
    const UNDO_HISTORY& steps = window.history().steps();
    stroke({0, 2}, {19, 2});
    for (int x = 0; x < 20; ++x)
        EXPECT_EQ(window.world().cell(x, 2), WALL) << x;
    // Drawn from the bottom up, so a stroke towards smaller coordinates is covered too. It crosses
    // the wall already at (5, 2).
    stroke({5, 19}, {5, 0});
    for (int y = 0; y < 20; ++y)
        EXPECT_EQ(window.world().cell(5, y), WALL) << y;
    // Forty painted positions, yet two steps: one for each press and release.
    EXPECT_EQ(steps.undo_count(), 2u);
    EXPECT_EQ(steps.undo_name(), "Paint");

    // A slant: the walls form an unbroken chain from end to end, every one
    // of them on the way (within a cell of the straight line).
    pt::choose_menu(window, IDM_CLEAR);
    stroke({1, 1}, {12, 7});
    std::set<std::pair<int, int>> walls;
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 20; ++y)
            if (window.world().cell(x, y) == WALL) {
                // Each wall found must be near the line from (1, 1) to (12, 7), which goes 11
                // across and 6 down. The expression is 11 times the vertical distance from it, so
                // the limit of 11 means one cell. Cell (6, 4) gives 11 * 3 - 6 * 5 = 3, about a
                // quarter of a cell.
                walls.insert({x, y});
                EXPECT_LE(std::abs(11 * (y - 1) - 6 * (x - 1)), 11) << x << "," << y;
            }
    // A flood fill from the stroke's start, in waves over the eight neighbours of each cell.
    // `reached` holds all cells found so far and `next` the newest wave. A cell enters a wave only
    // when its insertion into `reached` succeeds, so none is visited twice and the loop ends.
    std::set<std::pair<int, int>> reached{{1, 1}}, next{{1, 1}};
    while (!next.empty()) {
        std::set<std::pair<int, int>> found;
        for (auto [x, y] : next)
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    if (walls.count({x + dx, y + dy}) && reached.insert({x + dx, y + dy}).second)
                        found.insert({x + dx, y + dy});
        next = found;
    }
    // Equality covers two failures: a wall cut off from the chain would be missing from `reached`,
    // and if (1, 1) were not a wall it would be missing from `walls`.
    EXPECT_EQ(reached, walls);
    EXPECT_TRUE(walls.count({12, 7}));
    // The chain spans columns 1 to 12 and moves at most one column per cell, so fewer than 12
    // cells could not connect its ends.
    EXPECT_GE(walls.size(), 12u);

    // The right button's stroke empties them again; Undo takes the whole
    // stroke back at once.
    stroke({1, 1}, {12, 7}, true);
    for (auto [x, y] : walls)
        EXPECT_EQ(window.world().cell(x, y), EMPTY_SPACE) << x << "," << y;
    pt::choose_menu(window, IDM_UNDO);
    for (auto [x, y] : walls)
        EXPECT_EQ(window.world().cell(x, y), WALL) << x << "," << y;
}

// Bob exists once, so painting a starting point moves him instead of adding a second one. The test
// drags him past a wall and then tries to paint over him and to put him on a wall.
TEST_F(MainWindow, StartingPointRulesWhenDragging) {
    click_cell(3, 0); // a wall in Bob's way
    place_bob(0, 0);
    EXPECT_EQ(window.world().bob_x(), 0);
    // Coordinates on the board are padded to two digits; off the board the label shows -1,-1.
    EXPECT_EQ(window.text(IDC_BOB_LABEL), "Bob's Pos: 00,00");
    POINT bob = cell_centre(0, 0);
    EXPECT_EQ(pt::control_pixel(window, IDC_GRID_PICTURE, bob.x, bob.y), green);

    // Dragging a starting point moves Bob along the empty cells; the wall
    // stops him, and he stays where he last could go.
    pt::choose_item(window, IDC_LEFT_KIND, STARTING_POINT);
    pt::mouse(window, LEFT_DOWN, at_picture(cell_centre(0, 0).x, 5));
    // One move per cell: 1 and 2 take Bob along, 3 is refused because of the wall, and 4 is empty
    // and takes him again.
    for (int x = 1; x <= 4; ++x)
        pt::mouse(window, MOUSE_MOVE, at_picture(cell_centre(x, 0).x, 5));
    pt::mouse(window, LEFT_UP, at_picture(cell_centre(4, 0).x, 5));
    EXPECT_EQ(window.world().bob_x(), 4); // jumped the wall onto the empty cell beyond
    EXPECT_EQ(window.world().cell(3, 0), WALL);
    EXPECT_EQ(window.world().cell(2, 0), EMPTY_SPACE);
    EXPECT_EQ(window.world().cell(4, 0), STARTING_POINT);

    // Walls and empty space never overwrite Bob's cell.
    pt::choose_item(window, IDC_LEFT_KIND, WALL);
    // The left button tries a wall and the next line's right button tries empty space.
    click_cell(4, 0);
    click_cell(4, 0, true);
    EXPECT_EQ(window.world().cell(4, 0), STARTING_POINT);
    // A starting point onto a wall is refused.
    place_bob(3, 0);
    EXPECT_EQ(window.world().bob_x(), 4);
}

TEST_F(MainWindow, SpinnersChangeTheSizesTheWindowAndTheBitmap) {
    // Read once before the changes; the collapsed width serves as the fixed part of the window
    // width checked below.
    int collapsed = window.grid_view().collapsed_size().width;
    window.set_focus(IDC_CELL_SIZE_SPIN);
    pt::press_key(window, pt::KEY_UP);
    EXPECT_EQ(window.world().cell_size(), 16);
    EXPECT_EQ(window.text(IDC_CELL_SIZE_BOX), "16");
    EXPECT_EQ(window.grid_view().bitmap_side(), 20 * 17 + 1);
    EXPECT_EQ(window.control_rect(IDC_GRID_PICTURE).width, 341);
    EXPECT_EQ(window.window_size().width, collapsed + 341 + 15);
    EXPECT_EQ(window.focus_id(), IDC_CELL_SIZE_SPIN);

    window.set_focus(IDC_GRID_SIZE_SPIN);
    // 20 plus 40 presses would be 60, so the value has to stop at the limit of 50.
    for (int i = 0; i < 40; ++i) // beyond the top of the range
        pt::press_key(window, pt::KEY_UP);
    EXPECT_EQ(window.world().grid_size(), 50);
    EXPECT_EQ(window.text(IDC_GRID_SIZE_BOX), "50");
    EXPECT_EQ(window.grid_view().bitmap_side(), 50 * 17 + 1);
    // The expected height is the collapsed one with 228 dialog units taken out and the picture's
    // 50 * 17 + 1 = 851 pixels put in, but at least the collapsed height.
    EXPECT_EQ(window.window_size().height,
              std::max(window.grid_view().collapsed_size().height,
                       window.grid_view().collapsed_size().height -
                           window.dialog_units_to_pixels({0, 0, 0, 228}).height + 851));

    // The side is grid * (cell + 1) + 1: 20 * 16 + 1 = 321, 50 * 31 + 1 = 1551 and 1 * 2 + 1 = 3.
    // The 1 by 1 case has to stay last, because the check after the loop reads the window as that
    // case leaves it.
    struct {
        int cell, grid, side;
    } sides[] = {{15, 20, 321}, {30, 50, 1551}, {1, 1, 3}};
    for (const auto& s : sides) {
        // The sizes are set in the world and not through the spinners, so the layout is called by
        // hand to carry them to the bitmap, the picture and the window.
        window.world().set_cell_size(s.cell);
        window.world().set_grid_size(s.grid);
        window.grid_view().layout_view();
        EXPECT_EQ(window.grid_view().bitmap_side(), s.side);
        EXPECT_EQ(window.grid_view().memory_surface().width(), s.side);
        EXPECT_EQ(window.control_rect(IDC_GRID_PICTURE).height, s.side);
    }
    // The smallest grid never makes the window smaller than collapsed.
    EXPECT_EQ(window.window_size().height, window.grid_view().collapsed_size().height);
}

TEST_F(MainWindow, GrowingTheGridShowsKeptCellsAgain) {
    click_cell(19, 19);
    window.set_focus(IDC_GRID_SIZE_SPIN);
    pt::press_key(window, pt::KEY_DOWN);
    EXPECT_EQ(window.world().grid_size(), 19);
    // Shrinking the grid hides the last row and column but does not erase them, so the wall can
    // still be read outside the current grid.
    EXPECT_EQ(window.world().cell(19, 19), WALL);
    pt::press_key(window, pt::KEY_UP);
    POINT c = cell_centre(19, 19);
    // Reading the surface shows that growing the grid also redraws the kept cell, not merely that
    // the world still holds it.
    EXPECT_EQ(window.grid_view().memory_surface().pixel(c.x, c.y), STOCK_BLACK);
}

TEST_F(MainWindow, ShowAndHideGrid) {
    place_bob(2, 2);
    // Kept to show that hiding and showing again gives back exactly the same window size.
    SIZE wide = window.window_size();
    pt::click(window, IDC_SHOW_GRID);
    EXPECT_FALSE(window.grid_view().grid_shown());
    EXPECT_EQ(window.text(IDC_SHOW_GRID), "Show Grid >>");
    EXPECT_EQ(window.window_size(), window.grid_view().collapsed_size());
    // The picture is given no width while hidden, and its origin is moved too, as the next check
    // shows.
    EXPECT_EQ(window.control_rect(IDC_GRID_PICTURE).width, 0);
    // The picture's place now lies outside the window.
    EXPECT_GE(window.control_rect(IDC_GRID_PICTURE).left, window.client_size().width);

    // While hidden the mouse paints nothing and Bob's label stays.
    pt::mouse(window, LEFT_DOWN, at_picture(cell_centre(5, 5).x, cell_centre(5, 5).y));
    pt::mouse(window, LEFT_UP, at_picture(cell_centre(5, 5).x, cell_centre(5, 5).y));
    EXPECT_EQ(window.world().cell(5, 5), EMPTY_SPACE);
    // A press that paints nothing must not take the mouse either.
    EXPECT_FALSE(window.has_capture());

    pt::click(window, IDC_SHOW_GRID);
    EXPECT_TRUE(window.grid_view().grid_shown());
    EXPECT_EQ(window.text(IDC_SHOW_GRID), "Hide Grid <<");
    EXPECT_EQ(window.window_size(), wide);
    POINT bob = cell_centre(2, 2);
    EXPECT_EQ(pt::control_pixel(window, IDC_GRID_PICTURE, bob.x, bob.y), green);
}

// Hiding the grid in mid-drag has to end the painting state itself, because the release arrives
// when the picture is no longer there. Otherwise later moves would go on painting with no button
// held. The test tries this for the left button and then for the right.
TEST_F(MainWindow, HidingTheGridDuringADragEndsThePainting) {
    // The grid is hidden from the keyboard while the left button paints.
    pt::mouse(window, LEFT_DOWN, at_picture(cell_centre(1, 1).x, cell_centre(1, 1).y));
    ASSERT_EQ(window.world().cell(1, 1), WALL);
    pt::click(window, IDC_SHOW_GRID);
    ASSERT_FALSE(window.grid_view().grid_shown());
    // Moves over the hidden picture paint nothing, not even after a smaller
    // grid was chosen meanwhile.
    window.set_focus(IDC_GRID_SIZE_SPIN);
    // The grid shrinks to 19, which leaves cell (19, 19), used by the next moves, outside it.
    pt::press_key(window, pt::KEY_DOWN);
    pt::mouse(window, MOUSE_MOVE, at_picture(cell_centre(2, 1).x, cell_centre(2, 1).y));
    pt::mouse(window, MOUSE_MOVE, at_picture(cell_centre(19, 19).x, cell_centre(19, 19).y));
    pt::mouse(window, LEFT_UP, at_picture(cell_centre(19, 19).x, cell_centre(19, 19).y));
    EXPECT_EQ(window.world().cell(2, 1), EMPTY_SPACE);
    EXPECT_EQ(window.world().cell(19, 19), EMPTY_SPACE);

    // With the grid shown again and no button held, the mouse only moves.
    pt::click(window, IDC_SHOW_GRID);
    for (int x = 3; x <= 6; ++x)
        pt::mouse(window, MOUSE_MOVE, at_picture(cell_centre(x, 1).x, cell_centre(x, 1).y));
    // Starts at 2 so that it also covers the cell the mouse passed while the grid was hidden.
    for (int x = 2; x <= 6; ++x)
        EXPECT_EQ(window.world().cell(x, 1), EMPTY_SPACE) << x;
    // The right button alike.
    pt::mouse(window, RIGHT_DOWN, at_picture(cell_centre(1, 1).x, cell_centre(1, 1).y));
    // The press itself still paints: it empties the wall left by the first drag, so the right
    // button is painting when the grid is hidden.
    EXPECT_EQ(window.world().cell(1, 1), EMPTY_SPACE);
    pt::click(window, IDC_SHOW_GRID);
    pt::mouse(window, RIGHT_UP, at_picture(cell_centre(1, 1).x, cell_centre(1, 1).y));
    pt::click(window, IDC_SHOW_GRID);
    // Empty space painted on an empty cell would not show. With walls chosen for the right button,
    // painting that had not ended would leave a mark at (4, 4).
    pt::choose_item(window, IDC_RIGHT_KIND, WALL);
    pt::mouse(window, MOUSE_MOVE, at_picture(cell_centre(4, 4).x, cell_centre(4, 4).y));
    EXPECT_EQ(window.world().cell(4, 4), EMPTY_SPACE);
}

// Clear empties the board and keeps the sizes; Reset puts the sizes back as well. The cell size is
// therefore changed first, so that the two can be told apart.
TEST_F(MainWindow, ClearAndResetTexts) {
    window.set_focus(IDC_CELL_SIZE_SPIN);
    pt::press_key(window, pt::KEY_UP);
    click_cell(1, 1);
    place_bob(2, 2);
    // Takes the place of the outputs a run would have left, so that Clear has something to remove.
    window.set_text(IDC_OUTPUTS_BOX, "old outputs");

    pt::choose_menu(window, IDM_CLEAR);
    EXPECT_EQ(window.world().cell(1, 1), EMPTY_SPACE);
    EXPECT_EQ(window.world().bob_x(), -1);
    EXPECT_EQ(window.world().cell_size(), 16); // Clear keeps the sizes
    EXPECT_EQ(window.text(IDC_OUTPUTS_BOX), "");
    EXPECT_EQ(window.text(IDC_STATUS_BOX), "No neural network currently loaded.");
    // The redraw after Clear fills the counters again while the grid shows.
    EXPECT_EQ(window.text(IDC_BAD_MOVES), "Bad Moves: 0");
    EXPECT_EQ(window.text(IDC_BOB_LABEL), "Bob's Pos: -1,-1");

    pt::click(window, IDC_SHOW_GRID);
    pt::choose_menu(window, IDM_CLEAR);
    // Clear blanks the numbers, and the redraw that would fill them in is skipped while the grid
    // is hidden, so the bare captions stay.
    EXPECT_EQ(window.text(IDC_BAD_MOVES), "Bad Moves:");
    EXPECT_EQ(window.text(IDC_WALL_HITS), "Wall Hits:");
    pt::click(window, IDC_SHOW_GRID);

    open_network(write_network(dir, "a.net", {8, 4, 4}));
    pt::choose_menu(window, IDM_CLEAR);
    // Opening the file had put the numbers of inputs and outputs in this text; Clear replaces it
    // with the short form.
    EXPECT_EQ(window.text(IDC_STATUS_BOX), "Network is loaded.");

    place_bob(3, 3);
    pt::choose_menu(window, IDM_RESET);
    EXPECT_EQ(window.world().cell_size(), 15);
    EXPECT_EQ(window.world().grid_size(), 20);
    EXPECT_EQ(window.text(IDC_CELL_SIZE_BOX), "15");
    EXPECT_EQ(window.position(IDC_CELL_SIZE_SPIN), 15);
    EXPECT_EQ(window.grid_view().bitmap_side(), 321);
    EXPECT_EQ(window.world().bob_x(), -1);
    EXPECT_EQ(window.world().cell(3, 3), EMPTY_SPACE);
}

// The text boxes do not keep the focus. A size box passes it to its spinner, and the information
// boxes pass it to Bob's label.
TEST_F(MainWindow, FocusRules) {
    pt::click_into(window, IDC_CELL_SIZE_BOX);
    EXPECT_EQ(window.focus_id(), IDC_CELL_SIZE_SPIN);
    pt::press_key(window, pt::KEY_UP); // the arrow keys work at once
    EXPECT_EQ(window.world().cell_size(), 16);
    pt::click_into(window, IDC_GRID_SIZE_BOX);
    EXPECT_EQ(window.focus_id(), IDC_GRID_SIZE_SPIN);
    for (int box : {IDC_SENSOR_BOX, IDC_OUTPUTS_BOX, IDC_STATUS_BOX}) {
        // The focus is moved away before each click, so that a result left by the previous round
        // cannot satisfy the check.
        window.set_focus(IDC_LEFT_KIND);
        pt::click_into(window, box);
        EXPECT_EQ(window.focus_id(), IDC_BOB_LABEL) << box;
    }
}

TEST_F(MainWindow, MinimizedAndRestored) {
    SIZE wide = window.window_size();
    pt::minimize(window);
    pt::paint(window); // draws the icon; must not touch the grid
    pt::restore(window);
    EXPECT_EQ(window.window_size(), wide);
}

// ---- the network files ------------------------------------------------------

TEST_F(MainWindow, OpenNetworkAcceptsOnly8In4Out) {
    open_network(write_network(dir, "good.net", {8, 4, 4}));
    // This first prompt is looked at before any further file is opened, while it is still the one
    // recorded call.
    const pt::PROMPT& request = prompter.calls()[0];
    EXPECT_EQ(request.request.title, "Open Network...");
    EXPECT_EQ(request.request.selected_filter, 2);
    EXPECT_EQ(request.request.filters.at(2).second, "*.net");
    EXPECT_EQ(request.request.default_extension, "net");
    ASSERT_TRUE(window.network_loaded());
    EXPECT_EQ(window.text(IDC_STATUS_BOX), "Network is loaded. (8 Inputs, 4 Outputs)");
    // Kept to compare addresses at the end: the same network object must still be loaded after all
    // the refused files.
    GENERIC_BACKPROP_NETWORK* loaded = window.loaded_network();

    // Neither an incompatible nor a refused file unloads it; the status box
    // keeps its text.
    window.set_text(IDC_STATUS_BOX, "before");
    open_network(write_network(dir, "eight_two.net", {8, 3, 2}), true);
    EXPECT_EQ(last_call().text,
              "This network file is incompatible with ORVE!\n\nORVE requires 8 input nodes and "
              "4 output nodes.\nThis file has 8 input nodes and 2 output nodes!");
    EXPECT_EQ(last_call().caption, "ERROR!");
    EXPECT_EQ(last_call().icon, ICON_NONE);

    std::string bad = dir.file("bad.net");
    orve_test::write_file(bad, "3\n8\n4\nnot a network\n");
    open_network(bad, true);
    EXPECT_EQ(last_call().text, "This is not a valid network file!");
    EXPECT_EQ(last_call().caption, "ERROR!");
    EXPECT_EQ(last_call().icon, ICON_STOP);

    // A missing file and a directory are two ways for opening to fail, and both must give the same
    // message.
    for (const std::string& unopenable : {dir.file("missing.net"), dir.path()}) {
        open_network(unopenable, true);
        EXPECT_EQ(last_call().text, "Unable to open file!");
        EXPECT_EQ(last_call().icon, ICON_STOP);
    }

    prompter.answer_file(std::nullopt); // cancel
    pt::choose_menu(window, IDM_OPEN_NETWORK);

    EXPECT_TRUE(window.network_loaded());
    EXPECT_EQ(window.loaded_network(), loaded);
    EXPECT_EQ(window.text(IDC_STATUS_BOX), "before");
    // Each scripted answer was used up, so each refused file really did show its box.
    EXPECT_EQ(prompter.unused(), 0u);
}

// Here the wrong file comes first, so there is no earlier network that could hide a mistaken load.
TEST_F(MainWindow, An8In2OutFileLoadsNothingWhenNothingWasLoaded) {
    open_network(write_network(dir, "eight_two.net", {8, 2}), true);
    EXPECT_FALSE(window.network_loaded());
    // With Bob on the board, the absent network is the one thing left that can stop the run.
    place_bob(1, 1);
    prompter.answer_message();
    pt::click(window, IDC_START_STOP);
    EXPECT_EQ(last_call().text, "Can't run network because\nthe network is NOT loaded!");
}

TEST_F(MainWindow, SaveNetworkWithoutANetworkShowsNoFileDialog) {
    prompter.answer_message();
    pt::choose_menu(window, IDM_SAVE_NETWORK);
    // The one recorded call is the message box, which shows that the check for a network comes
    // before the file dialog. It is an ASSERT because the last call is read next.
    ASSERT_EQ(prompter.calls().size(), 1u);
    EXPECT_EQ(last_call().text, "No network currently loaded!");
    EXPECT_EQ(last_call().caption, "ERROR!");
    EXPECT_EQ(last_call().icon, ICON_EXCLAMATION);
}

TEST_F(MainWindow, SaveNetworkWritesTheFileOrReportsAndKeepsTheOldOne) {
    std::string source = write_network(dir, "source.net", {8, 4, 4});
    open_network(source);
    std::string target = dir.file("ORVENet.net");
    prompter.answer_file(target);
    pt::choose_menu(window, IDM_SAVE_NETWORK);
    const pt::PROMPT& request = last_call();
    EXPECT_TRUE(request.request.save);
    EXPECT_EQ(request.request.title, "Save Network As...");
    EXPECT_EQ(request.request.initial_name, "ORVENet.net");
    EXPECT_TRUE(request.request.confirm_overwrite);
    EXPECT_EQ(window.text(IDC_STATUS_BOX), "Neural Network Saved");
    // The network is read from one file and written to another, and the two must agree in their
    // whole contents.
    EXPECT_EQ(orve_test::read_file(target), orve_test::read_file(source));

    // A save that fails while writing is reported and leaves the old file.
    orve_test::write_file(target, "old contents");
    window.set_text(IDC_STATUS_BOX, "unchanged");
    // The hook is asked at each step of a save. A nonzero result at the write step makes the save
    // fail there, and 0 lets the other steps go on.
    io::set_save_fault_hook(
        [](io::save_step step) { return step == io::save_step::write ? 28 : 0; });
    prompter.answer_file(target);
    prompter.answer_message();
    pt::choose_menu(window, IDM_SAVE_NETWORK);
    EXPECT_EQ(last_call().text, "Unable to save to file!");
    EXPECT_EQ(last_call().caption, "ERROR!");
    EXPECT_EQ(last_call().icon, ICON_STOP);
    EXPECT_EQ(window.text(IDC_STATUS_BOX), "unchanged");
    // A failed save must leave the file as it was, not cut short or half written.
    EXPECT_EQ(orve_test::read_file(target), "old contents");
}

// ---- layouts -----------------------------------------------------------------

TEST_F(MainWindow, SaveAndOpenLayout) {
    click_cell(4, 5);
    window.set_focus(IDC_CELL_SIZE_SPIN);
    pt::press_key(window, pt::KEY_UP); // cell size 16
    std::string path = dir.file("Layout.txt");
    prompter.answer_file(path);
    prompter.answer_message();
    pt::choose_menu(window, IDM_SAVE_LAYOUT);
    // The first call is the file dialog and the last one the box that confirms the saving.
    EXPECT_EQ(prompter.calls()[0].request.initial_name, "Layout.txt");
    EXPECT_EQ(prompter.calls()[0].request.selected_filter, 1);
    EXPECT_EQ(last_call().text, "ORVE layout data saved to:\n\n" + path);
    EXPECT_EQ(last_call().caption, "Saved!");
    EXPECT_EQ(last_call().icon, ICON_INFORMATION);

    // Reset removes the wall and the changed cell size, so what is found after opening must have
    // come from the file.
    pt::choose_menu(window, IDM_RESET);
    prompter.answer_file(path);
    pt::choose_menu(window, IDM_OPEN_LAYOUT);
    // The last call is still the file dialog, so a layout without faults opens with no box after
    // it.
    EXPECT_EQ(last_call().request.title, "Open Layout...");
    EXPECT_EQ(window.world().cell(4, 5), WALL);
    EXPECT_EQ(window.text(IDC_CELL_SIZE_BOX), "16");
    EXPECT_EQ(window.position(IDC_CELL_SIZE_SPIN), 16);
    EXPECT_EQ(window.grid_view().bitmap_side(), 20 * 17 + 1);

    prompter.answer_file(dir.file("none.txt"));
    prompter.answer_message();
    pt::choose_menu(window, IDM_OPEN_LAYOUT);
    EXPECT_EQ(last_call().text, "Unable to open file!");
}

// The file has one unreadable value and too few rows. The test shows that both are reported, that
// the rest is still read, and that cells beyond the end of the file keep what they held.
TEST_F(MainWindow, OpenLayoutWarnsOfWhatItPassedOverAndReadsTheFileAsEver) {
    click_cell(4, 5); // a wall the file does not reach
    std::string zeros;
    // A row has 50 fields, as many as the largest grid is wide, even though this layout uses 20.
    for (int x = 0; x < 50; ++x)
        zeros += "0,";
    const std::string path = dir.file("odd.txt");
    orve_test::write_file(path,
                          "15,20\n" + zeros + "\nabc,1," + zeros.substr(4) + "\n" + zeros + "\n");
    prompter.answer_file(path);
    prompter.answer_message();
    pt::choose_menu(window, IDM_OPEN_LAYOUT);
    // The file dialog and one warning: both faults share a single box.
    ASSERT_EQ(prompter.calls().size(), 2u);
    EXPECT_EQ(last_call().text, "A layout with 2 faults was read from\n" + path);
    EXPECT_EQ(last_call().caption, "WARNING!");
    EXPECT_EQ(last_call().icon, ICON_EXCLAMATION);
    EXPECT_EQ(last_call().detail, "line 3: 'abc' read as 0; 47 rows missing");
    // Read as the lenient reader always read it, and drawn before the box.
    EXPECT_EQ(window.world().cell(0, 1), EMPTY_SPACE);
    EXPECT_EQ(window.world().cell(1, 1), WALL);
    EXPECT_EQ(window.world().cell(4, 5), WALL);
    POINT wall = cell_centre(1, 1);
    EXPECT_EQ(pt::control_pixel(window, IDC_GRID_PICTURE, wall.x, wall.y), STOCK_BLACK);
    // Undo takes the whole reading back.
    EXPECT_EQ(pt::menu_item_text(window, IDM_UNDO), "&Undo Open Layout");
    // The reading counts as one step, so a single Undo removes the wall at (1, 1) and keeps the
    // one painted earlier at (4, 5).
    pt::choose_menu(window, IDM_UNDO);
    EXPECT_EQ(window.world().cell(1, 1), EMPTY_SPACE);
    EXPECT_EQ(window.world().cell(4, 5), WALL);
}

// ---- the run -----------------------------------------------------------------

TEST_F(MainWindow, StartWithoutNetworkOrBob) {
    // Both the network and Bob are missing here, and the network is the one reported.
    prompter.answer_message();
    pt::click(window, IDC_START_STOP);
    EXPECT_EQ(last_call().text, "Can't run network because\nthe network is NOT loaded!");
    EXPECT_EQ(last_call().caption, "ERROR!");
    EXPECT_EQ(last_call().icon, ICON_EXCLAMATION);

    open_network(write_network(dir, "a.net", {8, 4, 4}));
    std::string caption_during;
    // The callback runs while the box is up, which is the one time the changed button caption can
    // be seen; afterwards it is back to normal.
    prompter.answer_message([&] { caption_during = window.text(IDC_START_STOP); });
    pt::click(window, IDC_START_STOP);
    EXPECT_EQ(last_call().text, "Bob is not on the board!\nThus you cannot run the network!");
    EXPECT_EQ(last_call().caption, "ERROR!");
    EXPECT_EQ(last_call().icon, ICON_EXCLAMATION);
    EXPECT_EQ(caption_during, "MONKEY BOY!!");
    EXPECT_EQ(window.text(IDC_START_STOP), "Start Network");
    EXPECT_FALSE(window.driver().running());
}

// The network steps west each time. From (3, 0) Bob goes to columns 2, 1 and 0, and the fourth
// attempt, to -1, is a bad move and ends the run.
TEST_F(MainWindow, ShortRunEndsOnABadMove) {
    open_network(write_network(dir, "west.net", {8, 4, 4}, true));
    place_bob(3, 0);
    std::vector<bool> grayed_during;
    std::string button_during;
    // This runs during the run itself, from the turn after the first step. The locked commands and
    // the button caption have to be caught here because both are restored by the time the click
    // returns.
    pt::on_next_turn([&] {
        for (int command : RUN_LOCKED_COMMANDS)
            grayed_during.push_back(!window.is_menu_item_enabled(command));
        button_during = window.text(IDC_START_STOP);
    });
    std::uint32_t started = clock.now;
    // Returns when the run is over, so everything below sees the final state.
    pt::click(window, IDC_START_STOP);

    EXPECT_EQ(button_during, "Stop Network");
    // One true for each locked command, so a single command left enabled makes the vectors differ.
    EXPECT_EQ(grayed_during, std::vector<bool>(std::size(RUN_LOCKED_COMMANDS), true));
    EXPECT_FALSE(window.driver().running());
    EXPECT_EQ(window.world().bob_x(), 0);
    EXPECT_EQ(window.world().bob_y(), 0);
    EXPECT_EQ(window.text(IDC_STATUS_BOX),
              "The neural network has attempted\r\nto make a bad move.\r\n\r\n"
              "Network operation has been terminated.\r\n(Attempted move to: -1,0)");
    EXPECT_EQ(window.text(IDC_BAD_MOVES), "Bad Moves: 1");
    EXPECT_EQ(window.text(IDC_WALL_HITS), "Wall Hits: 3"); // the north edge, three moves
    EXPECT_EQ(window.text(IDC_BOB_LABEL), "Bob's Pos: 00,00");
    EXPECT_NE(window.text(IDC_OUTPUTS_BOX).find("( 3 is best! )"), std::string::npos);
    EXPECT_EQ(window.text(IDC_START_STOP), "Start Network");
    for (int command : RUN_LOCKED_COMMANDS)
        EXPECT_TRUE(window.is_menu_item_enabled(command)) << command;
    // Three moves, each drawn once more than 400 ms had passed.
    EXPECT_GT(clock.now - started, 3u * 400u);
    // At most 1206 ms in all, 2 ms of slack for each wait. A fourth wait, for the refused move,
    // would go past it.
    EXPECT_LE(clock.now - started, 3u * 402u);
    POINT bob = cell_centre(0, 0);
    EXPECT_EQ(pt::control_pixel(window, IDC_GRID_PICTURE, bob.x, bob.y), green);
}

TEST_F(MainWindow, StopRequestAndExitDuringARun) {
    open_network(write_network(dir, "west.net", {8, 4, 4}, true));
    // Bob starts at the east edge, far enough from the west one that the run cannot end by itself
    // before the callback stops it.
    place_bob(19, 5);
    // Turn 1 (the wait after the first step): Exit is refused, then Stop.
    pt::on_next_turn([&] {
        // Two close requests are refused in this callback and each needs an answer. One was queued
        // before the run began and this is the other.
        prompter.answer_message();
        pt::choose_menu(window, IDM_EXIT);
        EXPECT_TRUE(window.is_open());
        EXPECT_TRUE(window.driver().running());
        pt::close_box(window); // the close box is a close request too
        // Stops the run from inside the click that started it; that outer click returns once the
        // driver notices the request.
        pt::click(window, IDC_START_STOP);
    });
    prompter.answer_message();
    pt::click(window, IDC_START_STOP);
    EXPECT_EQ(prompter.calls()[1].text, "Please stop the network before closing the program.");
    EXPECT_EQ(prompter.calls()[1].caption, "STOP!");
    EXPECT_EQ(prompter.calls()[1].icon, ICON_EXCLAMATION);
    // The file dialog and two refusals, one for Exit and one for the close box. The stop itself
    // shows no box.
    EXPECT_EQ(prompter.calls().size(), 3u);
    EXPECT_TRUE(window.is_open());
    EXPECT_FALSE(window.driver().running());
    EXPECT_EQ(window.world().bob_x(), 18); // one step, and no other
    EXPECT_EQ(window.text(IDC_BOB_LABEL), "Bob's Pos: 18,05");
    EXPECT_EQ(window.text(IDC_START_STOP), "Start Network");
    EXPECT_EQ(window.world().bad_moves(), 0);
    // Now the window closes.
    pt::choose_menu(window, IDM_EXIT);
    EXPECT_FALSE(window.is_open());
}

TEST_F(MainWindow, SpeedButton) {
    pt::click(window, IDC_SPEED);
    EXPECT_EQ(window.text(IDC_SPEED), "Slower!");
    EXPECT_EQ(window.driver().step_delay(), 100);
    pt::click(window, IDC_SPEED);
    EXPECT_EQ(window.text(IDC_SPEED), "Faster!");
    EXPECT_EQ(window.driver().step_delay(), 400);

    // During a run the new pace applies from the next wait on.
    open_network(write_network(dir, "west.net", {8, 4, 4}, true));
    place_bob(2, 3);
    // The button is pressed while the run is waiting, so the pace changes in the middle of the
    // run.
    pt::on_next_turn([&] { pt::click(window, IDC_SPEED); });
    std::uint32_t started = clock.now;
    pt::click(window, IDC_START_STOP);
    EXPECT_EQ(window.world().bad_moves(), 1);
    // 204 ms for the moves from column 2 to 1 and from 1 to 0. A single wait at the slow pace
    // would already take more than 400.
    EXPECT_LE(clock.now - started, 2u * 102u); // two moves at the fast pace
}

// The network is exchanged while the driver is running. The driver must take the loaded network
// afresh for its steps and not hold on to the one it started with.
TEST_F(MainWindow, HandOverDuringARunDrivesTheNextSteps) {
    open_network(write_network(dir, "a.net", {8, 4, 4}));
    window.set_text(IDC_STATUS_BOX, "kept");
    GENERIC_BACKPROP_NETWORK* first = window.loaded_network();
    place_bob(5, 5);
    std::string west = write_network(dir, "west.net", {8, 4, 4}, true);
    pt::on_next_turn([&] {
        std::string error;
        // The network that was read goes straight to the window, in the middle of the run.
        window.hand_over_network(open_network_file(west, error));
    });
    pt::click(window, IDC_START_STOP); // runs until a bad move
    // The old pointer is compared by address and not followed, because its network has been
    // replaced.
    EXPECT_NE(window.loaded_network(), first);
    EXPECT_TRUE(window.network_loaded());
    EXPECT_EQ(window.world().bob_x(), 0); // the west walker took over
    EXPECT_EQ(window.world().bad_moves(), 1);
}

// The world goes on changing while the grid is hidden, but the label and the counters are filled
// in by the drawing and so stay as they were until the grid is shown.
TEST_F(MainWindow, HiddenGridRunLeavesBobsLabelAndCountersAlone) {
    open_network(write_network(dir, "west.net", {8, 4, 4}, true));
    // Two steps take Bob to (0, 0), where the third is refused. The sensors read there are his
    // eight neighbours with a gap for Bob himself: 01 for the five beyond the north and west
    // edges, 00 for the three empty cells inside.
    place_bob(2, 0);
    pt::click(window, IDC_SHOW_GRID);
    pt::on_next_turn([&] { pt::paint(window); }); // a paint while hidden draws nothing
    pt::click(window, IDC_START_STOP);
    EXPECT_EQ(window.world().bob_x(), 0);
    EXPECT_EQ(window.world().bad_moves(), 1);
    // Still the place where Bob stood before the grid was hidden, although the world has him in
    // column 0.
    EXPECT_EQ(window.text(IDC_BOB_LABEL), "Bob's Pos: 02,00");
    EXPECT_EQ(window.text(IDC_BAD_MOVES), "Bad Moves: 0");
    EXPECT_EQ(window.text(IDC_WALL_HITS), "Wall Hits: 0");
    // The sensor box follows each step: the last one began on (0, 0).
    EXPECT_EQ(window.text(IDC_SENSOR_BOX),
              "Input Sensors:\r\n01 01 01\r\n01      00\r\n01 00 00\r\n");
    // Showing the grid draws it again, which brings the label and the counters up to date.
    pt::click(window, IDC_SHOW_GRID);
    EXPECT_EQ(window.text(IDC_BOB_LABEL), "Bob's Pos: 00,00");
    EXPECT_EQ(window.text(IDC_BAD_MOVES), "Bad Moves: 1");
}

// Bob's position can be changed by hand between two steps, and the next step has to start from the
// new place.
TEST_F(MainWindow, PaintingDuringARunMovesBob) {
    open_network(write_network(dir, "west.net", {8, 4, 4}, true));
    place_bob(2, 0);
    pt::on_next_turn([&] {
        // Bob is on (1, 0) now; a new starting point takes him to row 9.
        pt::choose_item(window, IDC_LEFT_KIND, STARTING_POINT);
        // Takes Bob from (1, 0) to (10, 9). The run then goes on west along row 9 and ends at
        // column 0.
        click_cell(10, 9);
    });
    pt::click(window, IDC_START_STOP);
    EXPECT_EQ(window.world().bob_y(), 9);
    EXPECT_EQ(window.world().bob_x(), 0);
    // The cell Bob was taken from is emptied, so no second starting point stays behind.
    EXPECT_EQ(window.world().cell(1, 0), EMPTY_SPACE);
}

} // namespace
