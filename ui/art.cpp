/*
 * Keeps the icon as rows of palette letters and paints the About picture from plain fills and
 * framed rectangles. The large icon has no drawing of its own: it is derived from the small one,
 * so an edit to the small rows changes both. The picture is painted back to front on a surface
 * created anew at each call, so the order of the fills decides what stays visible.
 */
#include "ui/art.h"

#include <string>

namespace art {

namespace {

using platform::COLOR;
using platform::rgb;

// k black line, w white cell, g green (Bob), b blue wall, n navy
// background, y yellow (the network's links).
const std::vector<std::pair<char, COLOR>> palette = {
    {'k', rgb(0, 0, 0)},   {'w', rgb(255, 255, 255)}, {'g', rgb(0, 255, 0)},
    {'b', rgb(0, 0, 255)}, {'n', rgb(0, 0, 128)},     {'y', rgb(255, 255, 0)},
    {'d', rgb(0, 128, 0)}, {'s', rgb(192, 192, 192)},
};

// Grid lines run at rows and columns 0, 4, 8, 12 and 15, which leaves the last cells two pixels
// wide instead of three. The palette is read while this constant is initialised, so it has to be
// defined above.
const platform::PIXEL_ART small_icon{{
                                         "kkkkkkkkkkkkkkkk",
                                         "kwwwkwwwkbbbkwwk",
                                         "kwwwkwwwkbbbkwwk",
                                         "kwwwkwwwkbbbkwwk",
                                         "kkkkkkkkkkkkkkkk",
                                         "kwwwkgggkwwwkwwk",
                                         "kwwwkgdgkwwwkwwk",
                                         "kwwwkgggkwwwkwwk",
                                         "kkkkkkkkkkkkkkkk",
                                         "kbbbkwwwkwwwkwwk",
                                         "kbbbkwwwkwwwkwwk",
                                         "kbbbkwwwkwwwkwwk",
                                         "kkkkkkkkkkkkkkkk",
                                         "kwwwkwwwkbbbkwwk",
                                         "kwwwkwwwkbbbkwwk",
                                         "kkkkkkkkkkkkkkkk",
                                     },
                                     palette};

// Writes each letter twice and each widened row twice, so a row "kw" becomes two rows "kkww" and
// 16 x 16 becomes 32 x 32.
platform::PIXEL_ART doubled(const platform::PIXEL_ART& art) {
    platform::PIXEL_ART big;
    big.palette = art.palette;
    for (const std::string& row : art.rows) {
        std::string wide;
        for (char c : row)
            wide += std::string(2, c);
        big.rows.push_back(wide);
        big.rows.push_back(wide);
    }
    return big;
}

} // namespace

const platform::PIXEL_ART& icon_small() {
    return small_icon;
}

const platform::PIXEL_ART& icon_large() {
    // Built at the first call and kept, so the returned reference stays valid.
    static const platform::PIXEL_ART large = doubled(small_icon);
    return large;
}

void draw_about_picture(platform::SURFACE& surface) {
    using platform::STOCK_BLACK;
    using platform::STOCK_WHITE;
    surface.create(ABOUT_PICTURE_WIDTH, ABOUT_PICTURE_HEIGHT);
    surface.fill(0, 0, ABOUT_PICTURE_WIDTH, ABOUT_PICTURE_HEIGHT, rgb(0, 0, 128));

    // Top: a network of 8 inputs, 4 hidden and 4 output nodes as squares,
    // each hidden node joined to its neighbours by a yellow bar.
    const COLOR yellow = rgb(255, 255, 0);
    for (int i = 0; i < 8; ++i)
        surface.rectangle(11 + i * 17, 10, 11 + i * 17 + 9, 19, STOCK_WHITE, STOCK_BLACK);
    for (int i = 0; i < 4; ++i) {
        int x = 28 + i * 28;
        surface.fill(x + 3, 19, x + 6, 40, yellow);
        surface.rectangle(x, 40, x + 10, 50, rgb(0, 255, 0), STOCK_BLACK);
        surface.fill(x + 3, 50, x + 6, 70, yellow);
        surface.rectangle(x, 70, x + 10, 80, rgb(255, 0, 0), STOCK_BLACK);
    }
    // Painted after the green squares, so it crosses them; it ends at 122, the right edge of the
    // last one (112 + 10).
    surface.fill(28, 44, 122, 46, yellow);

    // Bottom: a grid world of 8 x 5 cells of 15 pixels with walls and Bob.
    const int cells_x = 8, cells_y = 5, s = 15, left = 7, top = 92;
    const char* world[cells_y] = {
        "11111111", "10000001", "10120101", "10000001", "11111111",
    };
    // The cells advance by 16 but colour only 15 pixels, so this black ground remains as the grid
    // lines.
    surface.fill(left, top, left + cells_x * (s + 1) + 1, top + cells_y * (s + 1) + 1, STOCK_BLACK);
    for (int y = 0; y < cells_y; ++y)
        for (int x = 0; x < cells_x; ++x) {
            char code = world[y][x];
            // Bob's '2' at x 3, y 2 gives a green cell with its corner at 56, 125.
            COLOR c = code == '0' ? STOCK_WHITE : code == '2' ? rgb(0, 255, 0) : rgb(0, 0, 255);
            int l = left + x * (s + 1) + 1, t = top + y * (s + 1) + 1;
            surface.fill(l, t, l + s, t + s, c);
        }
}

} // namespace art
