/*
 * Loads the files that subcommands work on, and settles where Bob starts. The loaders share one
 * pattern: open the file, read it, and turn a refusal into a failure that names the path, so
 * callers get a usable object and need no check of their own. parse_cell turns the text of a start
 * into coordinates without judging them. place_bob then checks them against the loaded layout, or
 * finds the start in the layout itself.
 */
#include "lab/inputs.h"

#include <cstdio>
#include <vector>

#include "environment/driver.h"
#include "environment/layout_file.h"
#include "io/numbers.h"
#include "io/read_file.h"
#include "io/translate.h"
#include "lab/lab.h"
#include "learning/finite_check.h"
#include "learning/network_file.h"

namespace lab {

// Goes to stderr, which keeps stdout for results, and lets the run go on.
void warn(const std::string& path, const std::string& text) {
    std::fprintf(stderr, "%s\n",
                 io::format(io::tr("orve-lab: warning: %s"), about(path, text).c_str()).c_str());
}

std::unique_ptr<TRAINING_SET> load_training_set(const std::string& path, bool quiet,
                                                bool (*stopped)()) {
    auto set = std::make_unique<TRAINING_SET>();
    bool full = false;
    io::TEXT_INPUT in;
    std::string error;
    if (!io::open_for_reading(path, in, error))
        fail(exit_error, about(path, error));
    in.stop_when(stopped);
    if (!read_training_set_strictly(*set, in, full))
        fail(exit_error, about(path, in.reason()));
    // Reached only after a successful read: a full set is still usable, so this warns where a bad
    // line fails.
    if (full && !quiet)
        warn(path, io::format(io::tr("the training set is full (%d lines): the lines after them "
                                     "were not read"),
                              TRAINING_SET::capacity));
    return set;
}

// The checks run from cheap to thorough: the file opens, the shape fits, the numbers are finite.
// Without drives_bob the last two are skipped, so such a caller must not assume 8 inputs, 4
// outputs or finite weights.
std::unique_ptr<GENERIC_BACKPROP_NETWORK> load_network(const std::string& path, bool drives_bob) {
    std::string error;
    std::unique_ptr<GENERIC_BACKPROP_NETWORK> network = open_network_file(path, error);
    if (!network)
        fail(exit_error, about(path, error));
    if (drives_bob && !can_drive_bob(*network))
        fail(exit_error,
             about(
                 path,
                 io::format(io::tr("the network has %d inputs and %d outputs; Bob needs %d and %d"),
                            network->layer_size(0), network->layer_size(network->layer_count() - 1),
                            driver_inputs, driver_outputs)));
    // Outputs of nan would choose a move or an answer that means nothing.
    if (drives_bob)
        if (const std::optional<std::string> why = non_finite_number(*network))
            fail(exit_error, about(path, *why));
    return network;
}

std::unique_ptr<GRID_WORLD> load_layout(const std::string& path, bool (*stopped)()) {
    auto world = std::make_unique<GRID_WORLD>();
    io::TEXT_INPUT in;
    std::string error;
    if (!io::open_for_reading(path, in, error))
        fail(exit_error, about(path, error));
    in.stop_when(stopped);
    read_layout(*world, in);
    // Failure is read from the input's own state, so this check has to follow read_layout.
    if (in.refused())
        fail(exit_error, about(path, in.reason()));
    return world;
}

// The view passed to take points into a buffer that the next read overwrites, so take must copy
// what it wants to keep.
void read_pieces(const std::string& path, const std::function<void(std::string_view)>& take) {
    io::TEXT_INPUT in;
    std::string error;
    if (!io::open_for_reading(path, in, error))
        fail(exit_error, about(path, error));
    char piece[65536];
    for (std::streamsize n; (n = in.rdbuf()->sgetn(piece, sizeof piece)) > 0;)
        take({piece, static_cast<std::size_t>(n)});
    // A refusal shows up only after the loop, when earlier pieces have already been handed over.
    // What take has gathered counts as complete only once this function returns.
    if (in.refused())
        fail(exit_error, about(path, in.reason()));
}

// "3,4" gives x = 3 and y = 4, split at the first comma. The range is not checked here, since the
// grid's size is unknown until a layout is loaded; place_bob does that.
std::optional<CELL> parse_cell(const std::string& text) {
    const std::size_t comma = text.find(',');
    CELL c;
    if (comma == std::string::npos || !io::parse_int(text.substr(0, comma), c.x) ||
        !io::parse_int(text.substr(comma + 1), c.y))
        return std::nullopt;
    return c;
}

namespace {

// The starting-point cells inside the current grid.
std::vector<CELL> starting_points(const GRID_WORLD& world) {
    std::vector<CELL> found;
    for (int y = 0; y < world.grid_size(); ++y)
        for (int x = 0; x < world.grid_size(); ++x)
            if (world.cell(x, y) == STARTING_POINT)
                found.push_back({x, y});
    return found;
}

// Succeeds for exactly one starting point. With none or several the choice would be a guess, so
// the user is asked to name the cell.
CELL default_start(const GRID_WORLD& world, const std::string& layout_path) {
    const std::vector<CELL> found = starting_points(world);
    if (found.size() != 1)
        fail(exit_usage,
             about(layout_path,
                   found.empty() ? std::string(io::tr("the layout has no starting-point cell; say "
                                                      "where Bob starts with --start X,Y"))
                                 : io::format(io::tr("the layout has %zu starting-point cells; say "
                                                     "where Bob starts with --start X,Y"),
                                              found.size())));
    return found[0];
}

} // namespace

void place_bob(GRID_WORLD& world, const std::string& layout_path, std::optional<CELL> start) {
    const CELL c = start ? *start : default_start(world, layout_path);
    const std::string where = io::format(io::verbatim("--start %d,%d"), c.x, c.y);
    const int n = world.grid_size();
    // Must come before the cell is looked up below. On a grid of size 10, 9 is the last valid
    // coordinate and 10 is refused.
    if (c.x < 0 || c.y < 0 || c.x >= n || c.y >= n)
        fail(exit_usage,
             io::format(io::tr("%s: the cell lies outside the %d x %d grid (cells 0 to %d)"),
                        where.c_str(), n, n, n - 1));
    // Anything but empty or a starting point is refused; a wall is named as such, and other codes
    // share one wording.
    const int code = world.cell(c.x, c.y);
    if (code != EMPTY_SPACE && code != STARTING_POINT)
        fail(exit_usage,
             io::format(io::tr("%s: the cell holds %s; Bob starts on an empty cell "
                               "or a starting point"),
                        where.c_str(), code == WALL ? io::tr("a wall") : io::tr("a blocked code")));
    // A starting point goes only onto an empty cell: the user would have
    // emptied this one by placing Bob elsewhere first, which ends the same.
    world.store_cell(c.x, c.y, EMPTY_SPACE);
    world.set_cell(c.x, c.y, STARTING_POINT);
}

} // namespace lab
