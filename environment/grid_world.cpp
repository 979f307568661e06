#include "environment/grid_world.h"

#include "io/numbers.h"
#include "io/translate.h"

GRID_WORLD::GRID_WORLD() {
    clear_grid();
}

void GRID_WORLD::clear_grid() {
    for (auto& column : cells_)
        for (int& code : column)
            code = EMPTY_SPACE;
    bob_x_ = -1;
    bob_y_ = -1;
    reset_counters();
}

void GRID_WORLD::reset_counters() {
    bad_moves_ = 0;
    wall_hits_ = 0.0;
}

void GRID_WORLD::reset_grid() {
    cell_size_ = DEFAULT_CELL_SIZE;
    grid_size_ = DEFAULT_GRID_SIZE;
    clear_grid();
}

bool GRID_WORLD::set_cell(int x, int y, int kind) {
    if (x < 0 || y < 0 || x >= grid_size_ || y >= grid_size_)
        return false;
    if (kind == STARTING_POINT) {
        if (cells_[x][y] != EMPTY_SPACE)
            return false;
        // Only the current grid is searched: a starting point left outside
        // a shrunken grid stays.
        for (int i = 0; i < grid_size_; ++i)
            for (int j = 0; j < grid_size_; ++j)
                if (cells_[i][j] == STARTING_POINT)
                    cells_[i][j] = EMPTY_SPACE;
        cells_[x][y] = STARTING_POINT;
        bob_x_ = x;
        bob_y_ = y;
    }
    if (cells_[x][y] != STARTING_POINT)
        cells_[x][y] = kind;
    return true;
}

bool GRID_WORLD::read_sensors() {
    if (!bob_on_board()) {
        sensor_text_ = io::tr("Input Sensors:\r\n\r\nUnavailable");
        return false;
    }
    const int x = bob_x_;
    const int y = bob_y_;
    const int n = grid_size_;
    // The edge reads like a wall. Bob may stand outside a shrunken grid; the
    // tests below then still keep every index inside the 50 x 50 array,
    // because his coordinates never exceed 49 and n never exceeds 50.
    auto look = [&](bool beyond, int cx, int cy) {
        return beyond ? 1.0 : static_cast<double>(cells_[cx][cy]);
    };
    double* s = sensor_values_;
    s[SENSOR_N] = look(y - 1 < 0, x, y - 1);
    s[SENSOR_NE] = look(x + 1 >= n || y - 1 < 0, x + 1, y - 1);
    s[SENSOR_E] = look(x + 1 >= n, x + 1, y);
    s[SENSOR_SE] = look(x + 1 >= n || y + 1 >= n, x + 1, y + 1);
    s[SENSOR_S] = look(y + 1 >= n, x, y + 1);
    s[SENSOR_SW] = look(x - 1 < 0 || y + 1 >= n, x - 1, y + 1);
    s[SENSOR_W] = look(x - 1 < 0, x - 1, y);
    s[SENSOR_NW] = look(x - 1 < 0 || y - 1 < 0, x - 1, y - 1);

    // A compass around Bob's own place, which is six blanks wide.
    sensor_text_ =
        io::format(io::tr("Input Sensors:\r\n%02.0f %02.0f %02.0f\r\n%02.0f      %02.0f\r\n"
                          "%02.0f %02.0f %02.0f\r\n"),
                   s[SENSOR_NW], s[SENSOR_N], s[SENSOR_NE], s[SENSOR_W], s[SENSOR_E], s[SENSOR_SW],
                   s[SENSOR_S], s[SENSOR_SE]);
    return true;
}

void GRID_WORLD::store_cell(int x, int y, int code) {
    if (x < 0 || y < 0 || x >= MAX_GRID_SIZE || y >= MAX_GRID_SIZE)
        return;
    cells_[x][y] = code;
}

void GRID_WORLD::set_grid_size(int size) {
    grid_size_ = size < 1 ? 1 : size > MAX_GRID_SIZE ? MAX_GRID_SIZE : size;
}

void GRID_WORLD::set_cell_size(int size) {
    cell_size_ = size < 1 ? 1 : size > MAX_CELL_SIZE ? MAX_CELL_SIZE : size;
}

void GRID_WORLD::set_bob(int x, int y) {
    const bool off = x == -1 && y == -1;
    const bool on = x >= 0 && y >= 0 && x < MAX_GRID_SIZE && y < MAX_GRID_SIZE;
    if (!off && !on)
        return;
    bob_x_ = x;
    bob_y_ = y;
}
