/*
 * Exercises GRID_WORLD through its public calls: painting cells, reading the eight sensors,
 * limiting the sizes and clearing. Cells are written in two ways: set_cell applies the painting
 * rules and places Bob, while store_cell puts a raw code anywhere in the 50 x 50 array and leaves
 * Bob where he is. The sensor tests put Bob down with place_bob, call read_sensors, then collect
 * the stored values with sensors_of. The array stays 50 x 50 whatever the grid size, so cells
 * outside the current grid can still hold codes.
 */
#include "environment/grid_world.h"

#include <array>

#include <gtest/gtest.h>

namespace {

using SENSORS = std::array<double, 8>; // N, NE, E, SE, S, SW, W, NW

// Copies what the last successful read_sensors left behind and starts no reading itself, so call
// read_sensors first or old values are compared.
SENSORS sensors_of(const GRID_WORLD& w) {
    SENSORS s;
    for (int i = 0; i < 8; ++i)
        s[i] = w.sensor_value(i);
    return s;
}

// Puts Bob on (x, y) by painting a starting point there.
void place_bob(GRID_WORLD& w, int x, int y) {
    // The target must be an empty cell inside the current grid, or set_cell refuses it. A failed
    // ASSERT returns from this helper only: the calling test is marked as failed but runs on.
    ASSERT_TRUE(w.set_cell(x, y, STARTING_POINT));
    ASSERT_EQ(w.bob_x(), x);
    ASSERT_EQ(w.bob_y(), y);
}

TEST(GridWorld, StartsEmptyWithDefaultSizesAndBobOffTheBoard) {
    GRID_WORLD w;
    EXPECT_EQ(w.cell_size(), 15);
    EXPECT_EQ(w.grid_size(), 20);
    EXPECT_EQ(w.bob_x(), -1);
    EXPECT_EQ(w.bob_y(), -1);
    EXPECT_EQ(w.bad_moves(), 0);
    EXPECT_EQ(w.wall_hits(), 0.0);
    // Goes over the whole array, not just the default 20 x 20 grid, so cells that a larger grid
    // would take in are known to start empty.
    for (int x = 0; x < 50; ++x)
        for (int y = 0; y < 50; ++y)
            ASSERT_EQ(w.cell(x, y), EMPTY_SPACE) << x << "," << y;
}

struct SENSOR_CASE {
    const char* name;
    int grid_size;
    int x, y;
    SENSORS expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const SENSOR_CASE& c, std::ostream* os) {
    *os << c.name;
}

class SensorsOnEmptyGrid : public testing::TestWithParam<SENSOR_CASE> {};

TEST_P(SensorsOnEmptyGrid, EdgeReadsLikeAWall) {
    const SENSOR_CASE& c = GetParam();
    GRID_WORLD w;
    // The size has to come first: place_bob paints through set_cell, which refuses cells outside
    // the current grid, so (49, 49) needs the grid of 50 in place.
    w.set_grid_size(c.grid_size);
    place_bob(w, c.x, c.y);
    ASSERT_TRUE(w.read_sensors());
    EXPECT_EQ(sensors_of(w), c.expected);
}

// A sensor reads 1 when its neighbour is off the grid. At (19, 0), y - 1 is off for NW, N and NE,
// and x + 1 is off for NE, E and SE, which gives {1, 1, 1, 1, 0, 0, 0, 1}.
INSTANTIATE_TEST_SUITE_P(CornersAndEdges, SensorsOnEmptyGrid,
                         testing::Values(
                             //                                     N  NE E  SE S  SW W  NW
                             SENSOR_CASE{"NorthWest", 20, 0, 0, {1, 1, 0, 0, 0, 1, 1, 1}},
                             SENSOR_CASE{"NorthEast", 20, 19, 0, {1, 1, 1, 1, 0, 0, 0, 1}},
                             SENSOR_CASE{"SouthEast", 20, 19, 19, {0, 1, 1, 1, 1, 1, 0, 0}},
                             SENSOR_CASE{"SouthWest", 20, 0, 19, {0, 0, 0, 1, 1, 1, 1, 1}},
                             SENSOR_CASE{"NorthEdge", 20, 7, 0, {1, 1, 0, 0, 0, 0, 0, 1}},
                             SENSOR_CASE{"EastEdge", 20, 19, 7, {0, 1, 1, 1, 0, 0, 0, 0}},
                             SENSOR_CASE{"SouthEdge", 20, 7, 19, {0, 0, 0, 1, 1, 1, 0, 0}},
                             SENSOR_CASE{"WestEdge", 20, 0, 7, {0, 0, 0, 0, 0, 1, 1, 1}},
                             SENSOR_CASE{"Middle", 20, 7, 7, {0, 0, 0, 0, 0, 0, 0, 0}},
                             SENSOR_CASE{"OneCellGrid", 1, 0, 0, {1, 1, 1, 1, 1, 1, 1, 1}},
                             SENSOR_CASE{"FullGridCorner", 50, 49, 49, {0, 1, 1, 1, 1, 1, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GridWorld, SensorsReportTheCodesAroundBob) {
    GRID_WORLD w;
    place_bob(w, 5, 5);
    w.store_cell(5, 4, WALL);           // N
    w.store_cell(6, 4, STARTING_POINT); // NE: a stray code 2 reads 2
    w.store_cell(6, 5, 7);              // E: any other code reads as itself
    w.store_cell(4, 6, -3);             // SW
    w.store_cell(4, 4, 2147483647);     // NW
    ASSERT_TRUE(w.read_sensors());
    EXPECT_EQ(sensors_of(w), (SENSORS{1, 2, 7, 0, 0, -3, 0, 2147483647.0}));
    // The rows are NW N NE, then W and E with a gap for Bob, then SW S SE. Numbers are filled with
    // zeros to two characters, so 1 becomes 01, while -3 already has two.
    EXPECT_EQ(w.sensor_text(), "Input Sensors:\r\n2147483647 01 02\r\n00      07\r\n-3 00 00\r\n");
}

TEST(GridWorld, SensorTextAtTheNorthWestCorner) {
    GRID_WORLD w;
    place_bob(w, 0, 0);
    ASSERT_TRUE(w.read_sensors());
    EXPECT_EQ(w.sensor_text(), "Input Sensors:\r\n01 01 01\r\n01      00\r\n01 00 00\r\n");
}

TEST(GridWorld, SensorsUnavailableWithBobOffTheBoardKeepTheirValues) {
    GRID_WORLD w;
    place_bob(w, 0, 0);
    ASSERT_TRUE(w.read_sensors());
    const SENSORS before = sensors_of(w);
    // Clearing takes Bob off the board, so the next reading fails; it must change the text but not
    // the eight values.
    w.clear_grid();
    EXPECT_FALSE(w.read_sensors());
    EXPECT_EQ(w.sensor_text(), "Input Sensors:\r\n\r\nUnavailable");
    EXPECT_EQ(sensors_of(w), before);
}

TEST(GridWorld, ShrinkingTheGridBelowBobLeavesHimThereAndReadsTheNewEdge) {
    GRID_WORLD w;
    place_bob(w, 15, 15);
    w.store_cell(14, 15, WALL); // W: outside the new grid, still read by code
    w.set_grid_size(10);
    EXPECT_EQ(w.bob_x(), 15);
    EXPECT_EQ(w.bob_y(), 15);
    EXPECT_EQ(w.cell(15, 15), STARTING_POINT);
    // N (15, 14) and NW (14, 14) are empty and read 0; W reads 1 because of the stored wall, not
    // because of an edge.
    ASSERT_TRUE(w.read_sensors());
    // Every test on x + 1 or y + 1 now hits the edge; N, W and NW look at cells.
    EXPECT_EQ(sensors_of(w), (SENSORS{0, 1, 1, 1, 1, 1, 1, 0}));
}

TEST(GridWorld, SizesStayWithinTheirRanges) {
    GRID_WORLD w;
    // Sizes out of range move to the nearest limit and are not refused: 1 to 50 for the grid, 1 to
    // 30 for a cell.
    w.set_grid_size(51);
    w.set_cell_size(31);
    EXPECT_EQ(w.grid_size(), 50);
    EXPECT_EQ(w.cell_size(), 30);
    w.set_grid_size(0);
    w.set_cell_size(-4);
    EXPECT_EQ(w.grid_size(), 1);
    EXPECT_EQ(w.cell_size(), 1);
}

TEST(GridWorld, StartingPointGoesOnlyOntoEmptyCells) {
    GRID_WORLD w;
    w.store_cell(2, 2, WALL);
    EXPECT_FALSE(w.set_cell(2, 2, STARTING_POINT));
    EXPECT_EQ(w.cell(2, 2), WALL);
    EXPECT_FALSE(w.bob_on_board());

    place_bob(w, 3, 4);
    EXPECT_EQ(w.cell(3, 4), STARTING_POINT);
    // Onto Bob's own cell: refused, and nothing moves.
    EXPECT_FALSE(w.set_cell(3, 4, STARTING_POINT));
    EXPECT_EQ(w.cell(3, 4), STARTING_POINT);
    EXPECT_EQ(w.bob_x(), 3);
    EXPECT_EQ(w.bob_y(), 4);
}

TEST(GridWorld, WallOrEmptySpaceNeverOverwritesBobsCell) {
    GRID_WORLD w;
    place_bob(w, 3, 4);
    for (int kind : {WALL, EMPTY_SPACE}) {
        // The call returns true although the cell keeps its code, so the result does not tell
        // whether anything was painted.
        EXPECT_TRUE(w.set_cell(3, 4, kind));
        EXPECT_EQ(w.cell(3, 4), STARTING_POINT);
    }
    EXPECT_TRUE(w.set_cell(1, 1, WALL));
    EXPECT_EQ(w.cell(1, 1), WALL);
    EXPECT_TRUE(w.set_cell(1, 1, EMPTY_SPACE));
    EXPECT_EQ(w.cell(1, 1), EMPTY_SPACE);
}

TEST(GridWorld, NewStartingPointEmptiesOthersInsideTheGridOnly) {
    GRID_WORLD w;
    w.set_grid_size(50);
    place_bob(w, 40, 40);
    // Bob's first starting point at (40, 40) is now outside the grid. Placing him on (3, 4) sweeps
    // only the 20 x 20 cells, so the stray code at (5, 5) goes and the one at (40, 40) stays.
    w.set_grid_size(20);
    w.store_cell(5, 5, STARTING_POINT); // a stray one, as a layout can bring
    place_bob(w, 3, 4);
    EXPECT_EQ(w.cell(3, 4), STARTING_POINT);
    EXPECT_EQ(w.cell(5, 5), EMPTY_SPACE);
    EXPECT_EQ(w.cell(40, 40), STARTING_POINT);
}

TEST(GridWorld, PaintingOutsideTheCurrentGridChangesNothing) {
    GRID_WORLD w;
    // At the default size valid indexes run from 0 to 19; x = 20 is refused although the array has
    // room for it.
    EXPECT_FALSE(w.set_cell(20, 0, WALL));
    EXPECT_FALSE(w.set_cell(0, -1, WALL));
    EXPECT_FALSE(w.set_cell(25, 3, STARTING_POINT));
    EXPECT_EQ(w.cell(20, 0), EMPTY_SPACE);
    EXPECT_FALSE(w.bob_on_board());
}

TEST(GridWorld, ClearEmptiesEveryCellAndCountersButKeepsSizes) {
    GRID_WORLD w;
    w.set_grid_size(30);
    w.set_cell_size(9);
    place_bob(w, 1, 1);
    w.store_cell(49, 49, WALL); // outside the grid
    w.store_cell(25, 0, 5);
    w.add_bad_move();
    w.add_wall_hits(3);
    // clear_grid keeps the sizes 30 and 9, whereas reset_grid in the next test puts them back to
    // 20 and 15.
    w.clear_grid();
    EXPECT_EQ(w.cell(49, 49), EMPTY_SPACE);
    EXPECT_EQ(w.cell(25, 0), EMPTY_SPACE);
    EXPECT_EQ(w.cell(1, 1), EMPTY_SPACE);
    EXPECT_FALSE(w.bob_on_board());
    EXPECT_EQ(w.bad_moves(), 0);
    EXPECT_EQ(w.wall_hits(), 0.0);
    EXPECT_EQ(w.grid_size(), 30);
    EXPECT_EQ(w.cell_size(), 9);
}

TEST(GridWorld, ResetAlsoRestoresTheDefaultSizes) {
    GRID_WORLD w;
    w.set_grid_size(30);
    w.set_cell_size(9);
    place_bob(w, 1, 1);
    w.store_cell(40, 40, WALL);
    w.add_bad_move();
    w.reset_grid();
    EXPECT_EQ(w.grid_size(), 20);
    EXPECT_EQ(w.cell_size(), 15);
    EXPECT_FALSE(w.bob_on_board());
    EXPECT_EQ(w.cell(40, 40), EMPTY_SPACE);
    EXPECT_EQ(w.bad_moves(), 0);
}

} // namespace
