#pragma once
// The world Bob lives in: a square grid of cell codes, Bob's position, his
// eight neighbour sensors and the two run counters. Plain state with its
// rules; it draws nothing and knows no windows.

#include <string>

// Cell codes. A layout file may put any other integer into a cell: such a
// cell blocks Bob like a wall and its sensor reports its own code.
constexpr int EMPTY_SPACE = 0;
constexpr int WALL = 1;
constexpr int STARTING_POINT = 2;

// Sensor indexes, in the order every set of eight sensor values uses.
enum SENSOR { SENSOR_N, SENSOR_NE, SENSOR_E, SENSOR_SE, SENSOR_S, SENSOR_SW, SENSOR_W, SENSOR_NW };
// Their names, in the same order.
inline constexpr const char* sensor_names[] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};

class GRID_WORLD {
public:
    static constexpr int MAX_GRID_SIZE = 50; // side of the cell array
    static constexpr int MAX_CELL_SIZE = 30;
    static constexpr int DEFAULT_GRID_SIZE = 20;
    static constexpr int DEFAULT_CELL_SIZE = 15;
    static constexpr int SENSOR_COUNT = 8;

    // Cell size 15, grid size 20, every cell empty, Bob off the board,
    // sensors 0, counters 0.
    GRID_WORLD();

    // Empties all 2500 cells (also those outside the current grid), puts Bob
    // off the board and sets both counters to zero. Sizes stay.
    void clear_grid();
    // Cell size 15 and grid size 20, Bob off the board, then clear_grid. The
    // caller lays its view out again.
    void reset_grid();

    // Paints cell (x, y) of the current grid with kind (0, 1 or 2):
    // - a starting point (2) goes only onto an empty cell; it empties every
    //   other code-2 cell inside the current grid and puts Bob there;
    // - nothing ever overwrites a cell holding 2 (Bob's cell).
    // False when a starting point was refused (the caller then does not
    // redraw), or when (x, y) lies outside the current grid (nothing changes).
    bool set_cell(int x, int y, int kind);

    // Reads Bob's eight neighbours into the sensor values and builds the
    // sensor text. A neighbour beyond the edge of the current grid reads 1.0,
    // any other its cell code. With Bob off the board the values stay as they
    // were, the text says "Unavailable" and the result is false.
    // The caller puts sensor_text() into the sensor box after every call.
    bool read_sensors();
    const std::string& sensor_text() const { return sensor_text_; }
    double sensor_value(int index) const { return sensor_values_[index]; }
    const double* sensor_values() const { return sensor_values_; }

    // The code of cell [x][y], 0 <= x, y < 50 (inside the grid or not).
    int cell(int x, int y) const { return cells_[x][y]; }
    // Stores any code in cell [x][y] without the painting rules (layout
    // files, the driver's moves). Ignored outside the 50 x 50 array.
    void store_cell(int x, int y, int code);

    // Setting a size stores it (kept within 1..50 and 1..30) and changes no
    // cell; Bob stays where he is, even outside the grid.
    int grid_size() const { return grid_size_; }
    void set_grid_size(int size);
    int cell_size() const { return cell_size_; }
    void set_cell_size(int size);

    // Bob's cell, (-1, -1) when he is off the board.
    int bob_x() const { return bob_x_; }
    int bob_y() const { return bob_y_; }
    bool bob_on_board() const { return bob_x_ >= 0 && bob_y_ >= 0; }
    // Moves Bob's position alone (the driver carries the cell code itself).
    // Ignored unless both lie in 0..49, or both are -1.
    void set_bob(int x, int y);

    int bad_moves() const { return bad_moves_; }
    void add_bad_move() { ++bad_moves_; }
    // Both counters to zero (a new maze).
    void reset_counters();
    // Kept as a double and shown without decimals.
    double wall_hits() const { return wall_hits_; }
    void add_wall_hits(double hits) { wall_hits_ += hits; }

private:
    int cells_[MAX_GRID_SIZE][MAX_GRID_SIZE]; // [x][y]: x grows east, y south
    int grid_size_ = DEFAULT_GRID_SIZE;
    int cell_size_ = DEFAULT_CELL_SIZE;
    int bob_x_ = -1;
    int bob_y_ = -1;
    double sensor_values_[SENSOR_COUNT] = {};
    int bad_moves_ = 0;
    double wall_hits_ = 0.0;
    std::string sensor_text_;
};
