#pragma once
// Reading what the subcommands work on. Each loader fails (lab::fail) with
// exit 1 and "PATH: reason", the reason as the file's reader gives it.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "environment/grid_world.h"
#include "learning/backprop.h"
#include "training/training_set.h"

namespace lab {

// "orve-lab: warning: PATH: text" on stderr.
void warn(const std::string& path, const std::string& text);

// The training set file, read strictly: one record per line, any line that
// is not one refuses the file (open_training_set_file_strictly), so that no
// table is built on a silently shortened set. A file of more than 1000
// records gives its first 1000 and a warning, unless `quiet`.
// With `stopped`, a reading that it stops fails with "reading was stopped".
std::unique_ptr<TRAINING_SET> load_training_set(const std::string& path, bool quiet = false,
                                                bool (*stopped)() = nullptr);

// A network file; with `drives_bob`, only one of 8 inputs and 4 outputs, as
// the main window requires, that holds no nan or infinity.
std::unique_ptr<GENERIC_BACKPROP_NETWORK> load_network(const std::string& path, bool drives_bob);

// A layout file read into a fresh world, as Open Layout reads it.
std::unique_ptr<GRID_WORLD> load_layout(const std::string& path, bool (*stopped)() = nullptr);

// Hands a file's bytes to `take` piece by piece, in order (a file of any
// size, read in pieces of at most 64 KiB).
void read_pieces(const std::string& path, const std::function<void(std::string_view)>& take);

struct CELL {
    int x = 0, y = 0;
};

// "X,Y" as two whole numbers; none when the text is not that.
std::optional<CELL> parse_cell(const std::string& text);

// Puts Bob on `start` as the user places a starting point (every other
// starting-point cell inside the grid is emptied); without a start, on the
// layout's one starting-point cell. A usage failure (exit 2) when the cell
// lies outside the grid or holds a wall, or without a start when the layout
// has no or several starting-point cells.
void place_bob(GRID_WORLD& world, const std::string& layout_path, std::optional<CELL> start);

} // namespace lab
