#pragma once
// The main window's grid as a user paints it: with the mouse on a cell's
// centre, in the kind the left or right list holds.

#include "environment/grid_world.h"
#include "platform/testing/testing.h"
#include "tests/support/window_test.h"
#include "ui/VortleDlg.h"
#include "ui/resource.h"

namespace orve_test {

// The centre of grid cell (x, y) in the window's coordinates.
inline platform::POINT cell_point(VortleDlg& window, int x, int y) {
    const platform::RECT r = window.control_rect(IDC_GRID_PICTURE);
    return grid_cell_centre(window.world().cell_size(), x, y, {r.left, r.top});
}

// A press and a release on cell (x, y), of the left button unless asked.
inline void click_cell(VortleDlg& window, int x, int y,
                       platform::mouse_event down = platform::LEFT_DOWN,
                       platform::mouse_event up = platform::LEFT_UP) {
    platform::testing::mouse(window, down, cell_point(window, x, y));
    platform::testing::mouse(window, up, cell_point(window, x, y));
}

// Bob on (x, y), painted with the left button as a starting point; the left
// list holds Wall again after, as it does when the window opens.
inline void place_bob(VortleDlg& window, int x, int y) {
    platform::testing::choose_item(window, IDC_LEFT_KIND, STARTING_POINT);
    click_cell(window, x, y);
    platform::testing::choose_item(window, IDC_LEFT_KIND, WALL);
}

} // namespace orve_test
