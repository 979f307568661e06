// The off-screen surface: rectangles with brush and pen, clipping, and the
// copy to a picture control in one piece.

#include <gtest/gtest.h>

#include "platform/application.h"
#include "platform/dialog.h"
#include "platform/surface.h"
#include "platform/testing/testing.h"

using namespace platform;

namespace {

constexpr COLOR green = rgb(0, 255, 0);
constexpr COLOR red = rgb(255, 0, 0);

TEST(PlatformSurface, RectangleFillsWithBrushAndOutlinesWithPen) {
    APPLICATION app;
    SURFACE s(10, 10);
    // A new surface starts out black, which is what the STOCK_BLACK cases below rely on to show
    // that a pixel was left untouched.
    EXPECT_EQ(s.pixel(5, 5), STOCK_BLACK);
    // Covers x 2 to 5 and y 3 to 7: the outermost pixels take the pen, so (5,5) is red, while the
    // brush fills only x 3 to 4 and y 4 to 6.
    s.rectangle(2, 3, 6, 8, green, red); // right and bottom excluded
    struct {
        int x, y;
        COLOR want;
    } cases[] = {
        {1, 3, STOCK_BLACK}, {2, 3, red},   {5, 3, red}, {6, 3, STOCK_BLACK}, {2, 7, red},
        {3, 4, green},       {4, 6, green}, {5, 5, red}, {3, 8, STOCK_BLACK}, {3, 2, STOCK_BLACK},
    };
    for (const auto& c : cases)
        EXPECT_EQ(s.pixel(c.x, c.y), c.want) << c.x << "," << c.y;
}

TEST(PlatformSurface, RectanglesAreClippedToTheSurface) {
    APPLICATION app;
    SURFACE s(4, 4);
    s.fill(-10, -10, 100, 100, STOCK_WHITE);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(s.pixel(x, y), STOCK_WHITE);
    // Left equals right, so the width is zero and nothing is drawn, even though y runs from 3 past
    // the bottom edge.
    s.fill(3, 3, 3, 10, green); // empty
    EXPECT_EQ(s.pixel(3, 3), STOCK_WHITE);
    // Creating again on a live surface replaces its size and contents: the white from the first
    // fill is gone.
    s.create(2, 2);
    EXPECT_EQ(s.width(), 2);
    EXPECT_EQ(s.pixel(1, 1), STOCK_BLACK);
    s.release();
    EXPECT_FALSE(s.valid());
}

TEST(PlatformSurface, PictureShowsTheSurfaceOnlyOnceCopied) {
    APPLICATION app;
    const DIALOG_TEMPLATE t{1, "Picture", 200, 200, {{1000, BLACK_FRAME, "", 10, 10, 2, 100}}};
    DIALOG d(t, nullptr);
    d.open();
    // The template makes the frame only 2 units wide; at 20 by 20 it matches the surface and holds
    // every point sampled below.
    d.set_control_size(1000, 20, 20);
    EXPECT_EQ(platform::testing::control_pixel(d, 1000, 5, 5),
              STOCK_BLACK); // the frame's own black
    SURFACE s(20, 20);
    s.fill(0, 0, 20, 20, STOCK_WHITE);
    s.fill(5, 5, 10, 10, green);
    // The surface is already white at (1,1), so black here proves that drawing alone does not
    // reach the control.
    EXPECT_EQ(platform::testing::control_pixel(d, 1000, 1, 1), STOCK_BLACK);
    d.show_surface(1000, s);
    EXPECT_EQ(platform::testing::control_pixel(d, 1000, 1, 1), STOCK_WHITE);
    EXPECT_EQ(platform::testing::control_pixel(d, 1000, 7, 7), green);
    // Drawing afterwards changes nothing on screen until the next copy.
    s.fill(0, 0, 20, 20, red);
    EXPECT_EQ(platform::testing::control_pixel(d, 1000, 1, 1), STOCK_WHITE);
}

TEST(PlatformSurface, BackgroundColourShowsInTheControl) {
    APPLICATION app;
    const DIALOG_TEMPLATE t{1, "Colours", 100, 60, {{1028, EDIT, "", 10, 10, 30, 14, READ_ONLY}}};
    DIALOG d(t, nullptr);
    d.open();
    d.set_background(1028, rgb(0, 255, 255));
    // Only the size is used, because control_pixel counts from the control's own corner; the
    // middle keeps clear of any border.
    RECT r = d.control_rect(1028);
    EXPECT_EQ(platform::testing::control_pixel(d, 1028, r.width / 2, r.height / 2),
              rgb(0, 255, 255));
}

} // namespace
