// The grid always fits: on a screen of 1600 x 1000 set by the test, cell
// size 30 and grid size 50 would make the window 1877 x 1591 by the grid
// view's size rule. It stops at the screen's available area instead, and
// the grid scrolls in what room is left; painting, placing Bob and dragging
// hit the right cells at every scroll position, and the cells are drawn
// where they are hit. Sizes that fit keep the rule exactly.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/application.h"
#include "platform/testing/testing.h"
#include "tests/support/window_test.h"
#include "ui/VortleDlg.h"
#include "ui/resource.h"

using namespace platform;
namespace pt = platform::testing;

namespace {

constexpr COLOR green = rgb(0, 255, 0);

class GridFit : public ::testing::Test {
protected:
    void SetUp() override { window.open(); }
    void TearDown() override { pt::clear_scripts(); }

    // The Part's rule for the window's size at the current sizes.
    SIZE by_the_rule() {
        int side = window.grid_view().bitmap_side();
        int extra = window.grid_view().collapsed_size().height -
                    window.dialog_units_to_pixels({0, 0, 0, 228}).height;
        return {window.grid_view().collapsed_size().width + side + 15,
                std::max(window.grid_view().collapsed_size().height, extra + side)};
    }
    void grow_to_the_largest_grid() {
        window.set_focus(IDC_CELL_SIZE_SPIN);
        for (int i = 0; i < 15; ++i)
            pt::send_keys(window, "up");
        window.set_focus(IDC_GRID_SIZE_SPIN);
        for (int i = 0; i < 30; ++i)
            pt::send_keys(window, "up");
    }
    // Where the picture's point lies in the client area now, if it is in view.
    std::optional<POINT> on_screen(POINT picture_point) {
        RECT view = window.control_rect(IDC_GRID_PICTURE);
        POINT origin = window.client_to_control(IDC_GRID_PICTURE, {view.left, view.top});
        POINT client{view.left + picture_point.x - origin.x, view.top + picture_point.y - origin.y};
        if (!window.shows_point(IDC_GRID_PICTURE, client))
            return std::nullopt;
        return client;
    }
    POINT centre(int x, int y) {
        return orve_test::grid_cell_centre(window.world().cell_size(), x, y);
    }
    // The cell's centre as the screen shows it now, in view coordinates.
    COLOR shown(int x, int y) {
        std::optional<POINT> at = on_screen(centre(x, y));
        RECT view = window.control_rect(IDC_GRID_PICTURE);
        return at ? pt::control_pixel(window, IDC_GRID_PICTURE, at->x - view.left, at->y - view.top)
                  : COLOR{1, 2, 3};
    }
    void click(POINT client, mouse_event down = LEFT_DOWN, mouse_event up = LEFT_UP) {
        pt::mouse(window, down, client);
        pt::mouse(window, up, client);
    }

    orve_test::FAKE_CLOCK clock;
    orve_test::SCREEN_SIZE screen{1600, 1000};
    APPLICATION app;
    pt::SCRIPTED_PROMPTER prompter;
    VortleDlg window;
};

TEST_F(GridFit, SizesThatFitKeepTheRuleExactly) {
    EXPECT_EQ(window.window_size(), by_the_rule());
    EXPECT_EQ(window.control_rect(IDC_GRID_PICTURE).width, 321);
    EXPECT_EQ(window.control_rect(IDC_GRID_PICTURE).height, 321);
    EXPECT_TRUE(on_screen({320, 320}).has_value()); // no scroll bar takes room
    EXPECT_EQ(
        window.client_to_control(IDC_GRID_PICTURE, {window.control_rect(IDC_GRID_PICTURE).left,
                                                    window.control_rect(IDC_GRID_PICTURE).top}),
        (POINT{0, 0}));
}

TEST_F(GridFit, TheLargestGridScrollsInAWindowThatFitsTheScreen) {
    grow_to_the_largest_grid();
    ASSERT_EQ(window.grid_view().bitmap_side(), 1551);
    const SIZE rule = by_the_rule(), room = *window.available_window_size();
    ASSERT_GT(rule.width, room.width);
    ASSERT_GT(rule.height, room.height);
    EXPECT_EQ(window.window_size(), room);
    // What the window could not grow by comes off the grid's view.
    RECT view = window.control_rect(IDC_GRID_PICTURE);
    EXPECT_EQ(view.width, 1551 - (rule.width - room.width));
    EXPECT_EQ(view.height, 1551 - (rule.height - room.height));
    EXPECT_EQ(window.grid_view().memory_surface().width(), 1551);

    // Clicks, a drag and placing Bob at known cells after scrolling with the
    // wheel: each lands on its own cell and is drawn there.
    POINT middle{view.left + view.width / 2, view.top + view.height / 2};
    const int scrolls[][2] = {{0, 0}, {6, 0}, {6, 5}, {40, 40}};
    for (const auto& notches : scrolls) {
        pt::wheel(window, middle, notches[0], notches[1]);
        POINT origin = window.client_to_control(IDC_GRID_PICTURE, {view.left, view.top});
        // The cells under a few points of the view, found from the scroll
        // position alone: (origin + offset) / 31 with cell size 30.
        for (POINT offset : {POINT{40, 40}, POINT{view.width / 2, view.height / 3},
                             POINT{view.width - 60, view.height - 60}}) {
            const int x = (origin.x + offset.x) / 31, y = (origin.y + offset.y) / 31;
            std::optional<POINT> at = on_screen(centre(x, y));
            ASSERT_TRUE(at.has_value()) << x << "," << y;
            EXPECT_EQ(shown(x, y), STOCK_WHITE);
            click(*at);
            EXPECT_EQ(window.world().cell(x, y), WALL)
                << "at scroll " << origin.x << "," << origin.y;
            EXPECT_EQ(shown(x, y), STOCK_BLACK);
            click(*at, RIGHT_DOWN, RIGHT_UP);
            EXPECT_EQ(window.world().cell(x, y), EMPTY_SPACE);
        }
    }
    POINT origin = window.client_to_control(IDC_GRID_PICTURE, {view.left, view.top});
    EXPECT_GT(origin.x, 0);
    EXPECT_GT(origin.y, 0);

    // A drag along a row.
    const int row = (origin.y + 100) / 31, first = (origin.x + 100) / 31;
    pt::mouse(window, LEFT_DOWN, *on_screen(centre(first, row)));
    for (int x = first + 1; x < first + 4; ++x)
        pt::mouse(window, MOUSE_MOVE, *on_screen(centre(x, row)));
    pt::mouse(window, LEFT_UP, *on_screen(centre(first + 3, row)));
    for (int x = first; x < first + 4; ++x)
        EXPECT_EQ(window.world().cell(x, row), WALL) << x;
    EXPECT_EQ(window.world().cell(first + 4, row), EMPTY_SPACE);
    EXPECT_EQ(window.world().cell(first - 1, row), EMPTY_SPACE);

    // Placing Bob.
    pt::choose_item(window, IDC_LEFT_KIND, STARTING_POINT);
    click(*on_screen(centre(first, row + 2)));
    EXPECT_EQ(window.world().bob_x(), first);
    EXPECT_EQ(window.world().bob_y(), row + 2);
    EXPECT_EQ(shown(first, row + 2), green);

    // A drag that leaves the view paints nothing it does not show.
    pt::choose_item(window, IDC_LEFT_KIND, WALL);
    const int before = [&] {
        int walls = 0;
        for (int x = 0; x < 50; ++x)
            for (int y = 0; y < 50; ++y)
                walls += window.world().cell(x, y) == WALL;
        return walls;
    }();
    pt::mouse(window, LEFT_DOWN, {view.left + view.width - 2, view.top + 5}); // on a scroll bar
    pt::mouse(window, MOUSE_MOVE, {view.left + view.width + 5, view.top + 5});
    pt::mouse(window, LEFT_UP, {view.left + view.width + 5, view.top + 5});
    int after = 0;
    for (int x = 0; x < 50; ++x)
        for (int y = 0; y < 50; ++y)
            after += window.world().cell(x, y) == WALL;
    EXPECT_EQ(after, before);
}

TEST_F(GridFit, ADrivenBobStaysInView) {
    grow_to_the_largest_grid();
    pt::choose_item(window, IDC_LEFT_KIND, STARTING_POINT);
    click(*on_screen(centre(2, 2)));
    pt::send_keys(window, "alt+g d");
    ASSERT_EQ(window.focus_id(), IDC_GRID_PICTURE);
    // Right to the far column, then down to the last row: the view follows
    // him, as little as it takes to show two cells round him (as far as the
    // grid goes).
    auto in_view_round = [&](int bx, int by) {
        for (int x = std::max(0, bx - 2); x <= std::min(49, bx + 2); ++x)
            for (int y = std::max(0, by - 2); y <= std::min(49, by + 2); ++y)
                if (!on_screen(centre(x, y)))
                    return false;
        return true;
    };
    for (int x = 3; x < 50; ++x) {
        pt::send_keys(window, "right");
        ASSERT_EQ(window.world().bob_x(), x);
        ASSERT_EQ(shown(x, 2), green) << "Bob at " << x << ",2 out of view";
        ASSERT_TRUE(in_view_round(x, 2)) << "Bob at " << x << ",2";
    }
    for (int y = 3; y < 50; ++y) {
        pt::send_keys(window, "down");
        ASSERT_EQ(shown(49, y), green) << "Bob at 49," << y << " out of view";
        ASSERT_TRUE(in_view_round(49, y)) << "Bob at 49," << y;
    }
    // Back up one row: he is in view already, so the view stays.
    RECT view = window.control_rect(IDC_GRID_PICTURE);
    const POINT origin = window.client_to_control(IDC_GRID_PICTURE, {view.left, view.top});
    pt::send_keys(window, "up");
    EXPECT_EQ(window.client_to_control(IDC_GRID_PICTURE, {view.left, view.top}), origin);
}

TEST_F(GridFit, BackToSizesThatFitTheRuleHoldsAgain) {
    grow_to_the_largest_grid();
    pt::choose_menu(window, IDM_RESET);
    EXPECT_EQ(window.window_size(), by_the_rule());
    EXPECT_EQ(window.control_rect(IDC_GRID_PICTURE).width, 321);
    EXPECT_TRUE(on_screen({320, 320}).has_value());
    // Hiding and showing the grid keeps to the screen as well.
    grow_to_the_largest_grid();
    pt::click(window, IDC_SHOW_GRID);
    EXPECT_EQ(window.window_size(), window.grid_view().collapsed_size());
    pt::click(window, IDC_SHOW_GRID);
    EXPECT_EQ(window.window_size(), *window.available_window_size());
}

TEST_F(GridFit, AWindowThatGrowsPastTheScreensEdgeComesBackOntoIt) {
    // Where it fits, it stays where the user put it.
    pt::move_window(window, {600, 300});
    const RECT small = pt::window_frame(window);
    EXPECT_EQ(small.left, 600);
    EXPECT_EQ(small.top, 300);
    window.set_focus(IDC_GRID_SIZE_SPIN);
    pt::send_keys(window, "up");
    EXPECT_EQ(pt::window_frame(window).left, 600);
    EXPECT_EQ(pt::window_frame(window).top, 300);

    // Grown to the screen's size, it comes back onto the screen, so that
    // its scroll bars and lower controls can be reached.
    grow_to_the_largest_grid();
    const RECT big = pt::window_frame(window);
    EXPECT_GE(big.left, 0);
    EXPECT_GE(big.top, 0);
    EXPECT_LE(big.left + big.width, 1600);
    EXPECT_LE(big.top + big.height, 1000);

    // Back to a size that fits: it stays where it came to.
    pt::choose_menu(window, IDM_RESET);
    EXPECT_EQ(pt::window_frame(window).left, big.left);
    EXPECT_EQ(pt::window_frame(window).top, big.top);
}

} // namespace
