// The main window on a screen with two device pixels per logical pixel
// (QT_SCALE_FACTOR=2 on the offscreen platform): the window and its text
// are drawn at the screen's resolution, the grid bitmap is made of whole
// device pixels, and sizes, mouse points and cells stay in logical pixels.

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <tuple>

#include "platform/application.h"
#include "platform/testing/testing.h"
#include "tests/support/window_test.h"
#include "ui/VortleDlg.h"
#include "ui/resource.h"

using namespace platform;
namespace pt = platform::testing;

namespace {

// Before any toolkit object exists: the ratio is read once, at start.
const bool scaled = [] { return setenv("QT_SCALE_FACTOR", "2", 1) == 0; }();

constexpr COLOR green = rgb(0, 255, 0);

class HighDpi : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scaled);
        window.open();
    }
    POINT at_picture(int px, int py) {
        RECT r = window.control_rect(IDC_GRID_PICTURE);
        return {r.left + px, r.top + py};
    }
    void click(POINT p, mouse_event down = LEFT_DOWN, mouse_event up = LEFT_UP) {
        pt::mouse(window, down, p);
        pt::mouse(window, up, p);
    }

    // 1200 x 1000 logical pixels: the window fits as at ratio 1.
    orve_test::SCREEN_SIZE screen{2400, 2000};
    APPLICATION app;
    pt::SCRIPTED_PROMPTER prompter;
    VortleDlg window;
};

TEST_F(HighDpi, WindowIsDrawnAtTwiceItsLogicalSize) {
    pt::DEVICE_IMAGE shot = pt::grab_window(window);
    ASSERT_EQ(shot.ratio, 2.0);
    EXPECT_EQ(shot.width, 2 * window.window_size().width);
    EXPECT_EQ(shot.height, 2 * window.window_size().height);
    // The layout is in logical pixels, as at ratio 1.
    EXPECT_EQ(window.grid_view().bitmap_side(), 321);
    EXPECT_EQ(window.control_rect(IDC_GRID_PICTURE).width, 321);
    EXPECT_EQ(window.control_rect(IDC_GRID_PICTURE).height, 321);
    EXPECT_EQ(window.window_size().width, window.grid_view().collapsed_size().width + 321 + 15);
}

TEST_F(HighDpi, TextIsRenderedAtDeviceResolution) {
    // Text drawn at the logical size and then magnified would come out in
    // solid 2 x 2 blocks; text drawn for the screen has finer detail.
    pt::DEVICE_IMAGE label = pt::grab_control(window, IDC_LEFT_LABEL);
    ASSERT_EQ(label.ratio, 2.0);
    int fine = 0;
    for (int y = 0; y + 1 < label.height; y += 2)
        for (int x = 0; x + 1 < label.width; x += 2) {
            COLOR c = label.at(x, y);
            if (!(label.at(x + 1, y) == c && label.at(x, y + 1) == c &&
                  label.at(x + 1, y + 1) == c))
                ++fine;
        }
    EXPECT_GT(fine, 20);
}

TEST_F(HighDpi, GridBitmapIsCrispAndMatchesTheLogicalCells) {
    click(at_picture(17, 5)); // a wall in cell (1, 0)
    pt::choose_item(window, IDC_LEFT_KIND, STARTING_POINT);
    click(at_picture(40, 40)); // Bob in cell (2, 2)
    ASSERT_EQ(window.world().cell(2, 2), STARTING_POINT);

    const SURFACE& memory = window.grid_view().memory_surface();
    EXPECT_EQ(memory.device_pixel_ratio(), 2.0);
    EXPECT_EQ(memory.width(), 321);
    pt::DEVICE_IMAGE picture = pt::grab_control(window, IDC_GRID_PICTURE);
    ASSERT_EQ(picture.width, 642);
    ASSERT_EQ(picture.height, 642);
    // Every logical pixel is a solid 2 x 2 block of its own colour: lines one
    // logical pixel wide are two device pixels wide, with no blended edges.
    std::set<std::tuple<int, int, int>> colours;
    int mismatches = 0;
    for (int y = 0; y < 321; ++y)
        for (int x = 0; x < 321; ++x) {
            COLOR want = memory.pixel(x, y);
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    COLOR got = picture.at(2 * x + dx, 2 * y + dy);
                    colours.insert({got.r, got.g, got.b});
                    if (!(got == want))
                        ++mismatches;
                }
        }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(colours,
              (std::set<std::tuple<int, int, int>>{{0, 0, 0}, {255, 255, 255}, {0, 255, 0}}));
    // The cells where the mouse painted, and the line between them.
    EXPECT_EQ(memory.pixel(17, 5), STOCK_BLACK);    // the wall
    EXPECT_EQ(memory.pixel(40, 40), green);         // Bob
    EXPECT_EQ(memory.pixel(5, 5), STOCK_WHITE);     // empty cell (0, 0)
    EXPECT_EQ(picture.at(2 * 16, 10), STOCK_BLACK); // the line at column 16
    EXPECT_EQ(picture.at(2 * 16 + 1, 10), STOCK_BLACK);
    EXPECT_EQ(picture.at(2 * 16 + 2, 10), STOCK_BLACK); // the wall's first column
    EXPECT_EQ(picture.at(2 * 15 + 1, 10), STOCK_WHITE); // cell (0, 0)'s last column
}

TEST_F(HighDpi, MousePointsHitTheSameCellsAsAtRatioOne) {
    // Cell size 15: picture point (16, 5) is on a line, (17, 5) is cell
    // (1, 0), (5, 16) belongs to cell (0, 0).
    EXPECT_FALSE(window.grid_view().cell_at_point(16, 5).has_value());
    EXPECT_EQ(window.grid_view().cell_at_point(17, 5), (GRID_VIEW::CELL{1, 0}));
    EXPECT_EQ(window.grid_view().cell_at_point(319, 319), (GRID_VIEW::CELL{19, 19}));
    click(at_picture(16, 5));
    EXPECT_EQ(window.world().cell(0, 0), EMPTY_SPACE);
    EXPECT_EQ(window.world().cell(1, 0), EMPTY_SPACE);
    click(at_picture(17, 5));
    EXPECT_EQ(window.world().cell(1, 0), WALL);
    click(at_picture(5, 16));
    EXPECT_EQ(window.world().cell(0, 0), WALL);
    click(at_picture(319, 319));
    EXPECT_EQ(window.world().cell(19, 19), WALL);
}

// On a small screen (1024 x 768 device pixels, 512 x 384 logical) the
// window is no larger than the screen's room: its client area scrolls, the
// controls keep their places in it, and the keyboard brings each into view.
class SmallScreen : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scaled);
        window.open();
    }
    static bool inside(const RECT& part, const RECT& whole) {
        return part.left >= whole.left && part.top >= whole.top &&
               part.left + part.width <= whole.left + whole.width &&
               part.top + part.height <= whole.top + whole.height;
    }

    orve_test::SCREEN_SIZE screen{1024, 768};
    APPLICATION app;
    pt::SCRIPTED_PROMPTER prompter;
    VortleDlg window;
};

TEST_F(SmallScreen, TheClientScrollsSoEveryControlCanBeReached) {
    const RECT frame = pt::window_frame(window);
    EXPECT_LE(frame.left + frame.width, 512);
    EXPECT_LE(frame.top + frame.height, 384);
    // The window keeps its own sizes; the screen shows the top of it.
    const SIZE client = window.client_size();
    RECT shown = pt::client_in_view(window);
    EXPECT_GT(client.height, shown.height);
    EXPECT_EQ(shown.top, 0);
    EXPECT_EQ(window.window_size().width, window.grid_view().collapsed_size().width +
                                              window.control_rect(IDC_GRID_PICTURE).width + 15);
    EXPECT_FALSE(inside(window.control_rect(IDC_SPEED), shown));

    // Tab reaches every stop, each shown whole when it has the focus.
    std::set<int> reached;
    for (int i = 0; i < 40 && !reached.count(IDC_SPEED); ++i) {
        pt::send_keys(window, "tab");
        const int id = window.focus_id();
        reached.insert(id);
        EXPECT_TRUE(inside(window.control_rect(id), pt::client_in_view(window))) << id;
    }
    EXPECT_TRUE(reached.count(IDC_SPEED));
    EXPECT_TRUE(reached.count(IDC_START_STOP));

    // The wheel over the client (here between two controls) scrolls it too,
    // from its top to its bottom.
    const RECT start = window.control_rect(IDC_START_STOP);
    auto turn_wheel = [&](int down) {
        for (int i = 0; i < 20; ++i)
            pt::wheel(window, {start.left + start.width + 4, start.top + start.height / 2}, down);
    };
    turn_wheel(-1);
    EXPECT_EQ(pt::client_in_view(window).top, 0);
    turn_wheel(1);
    shown = pt::client_in_view(window);
    EXPECT_EQ(shown.top + shown.height, client.height);
    EXPECT_TRUE(inside(window.control_rect(IDC_WALL_HITS), shown));
}

} // namespace
