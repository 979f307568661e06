#pragma once
// Files for the orve-lab tests, written by the program's own writers: a
// training set, a layout and a trained network.

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "environment/grid_world.h"
#include "environment/layout_file.h"
#include "tests/support/run_program.h"
#include "tests/support/test_support.h"
#include "tests/support/training_sets.h"

namespace orve_test {

// A text's lines, without their line feeds.
inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    return lines;
}

// The comma-separated fields of a CSV line (no quoting in our files).
inline std::vector<std::string> csv_fields(const std::string& line) {
    std::vector<std::string> f;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, ',');)
        f.push_back(field);
    return f;
}

inline std::string write_set(const TEMP_DIR& dir, const std::string& name,
                             const std::vector<ROW>& rows) {
    std::string path = dir.file(name);
    std::string error;
    EXPECT_TRUE(save_training_set_file(*make_set(rows), path, error)) << error;
    return path;
}

// Along the top row eastwards, then down the east edge of an empty grid: the
// five situations Bob meets on that road from (0, 0). At the south-east
// corner the set says South, which leaves the grid.
inline const std::vector<ROW> road = {
    {{1, 1, 0, 0, 0, 1, 1, 1}, {0, 0, 1, 0}}, // north-west corner: East
    {{1, 1, 0, 0, 0, 0, 0, 1}, {0, 0, 1, 0}}, // north edge: East
    {{1, 1, 1, 1, 0, 0, 0, 1}, {0, 1, 0, 0}}, // north-east corner: South
    {{0, 1, 1, 1, 0, 0, 0, 0}, {0, 1, 0, 0}}, // east edge: South
    {{0, 1, 1, 1, 1, 1, 0, 0}, {0, 1, 0, 0}}, // south-east corner: South
};

// An empty grid of `size` cells with the starting points given.
inline std::string write_layout(const TEMP_DIR& dir, const std::string& name, int size,
                                const std::vector<std::pair<int, int>>& starts,
                                const std::vector<std::pair<int, int>>& walls = {}) {
    GRID_WORLD world;
    world.set_grid_size(size);
    for (auto [x, y] : starts)
        world.store_cell(x, y, STARTING_POINT);
    for (auto [x, y] : walls)
        world.store_cell(x, y, WALL);
    std::string path = dir.file(name);
    write_file(path, layout_text(world));
    return path;
}

// orve-lab train at rate 0.5, momentum 0.9 and tolerance 0.1 and the extra
// options, expected to end with `exit_code`; returns the network's path.
inline std::string train_network_file(const TEMP_DIR& dir, const std::string& set,
                                      const std::string& name, std::vector<std::string> extra = {},
                                      int exit_code = 0) {
    std::vector<std::string> args = {"train", set,           "--rate", "0.5", "--momentum",
                                     "0.9",   "--tolerance", "0.1",    "-o",  dir.file(name)};
    args.insert(args.end(), extra.begin(), extra.end());
    PROGRAM_RESULT r = run_lab(args);
    EXPECT_EQ(r.exit_code, exit_code) << r.err;
    return dir.file(name);
}

} // namespace orve_test
