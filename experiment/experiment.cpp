/*
 * Carries a session's grid, training set and run values between the program's live objects and the
 * plain data of an experiment, thins a run's curve while it is recorded, and replays a saved walk.
 * Grid and training set each have a pair of functions, one for each direction. The replay builds
 * on them: walk_path reads the network back from its text, has restore_walk_start set up a world
 * of its own through restore_grid, and drives Bob there with walk_bob.
 */
#include "experiment/experiment.h"

#include <algorithm>
#include <memory>

#include "environment/walk.h"
#include "experiment/experiment_file.h"
#include "io/numbers.h"
#include "io/translate.h"

TRAINING_PARAMETERS EXPERIMENT_RUN::parameters() const {
    TRAINING_PARAMETERS p;
    p.learning_rate = learning_rate;
    p.momentum = momentum;
    p.tolerance = tolerance;
    p.seed = seed;
    p.rules.max_epochs = max_epochs;
    p.rules.target_error = target_error;
    // Asked only once both limits are stored, so that the answer is about this run's limits.
    p.rules.stop_on_divergence = p.rules.any_limit();
    return p;
}

EXPERIMENT_GRID grid_of(const GRID_WORLD& world) {
    EXPERIMENT_GRID g;
    g.cell_size = world.cell_size();
    g.grid_size = world.grid_size();
    // The whole board is copied whatever the grid size, so codes beyond a smaller grid survive
    // saving and restoring.
    for (int y = 0; y < EXPERIMENT_GRID::side; ++y)
        for (int x = 0; x < EXPERIMENT_GRID::side; ++x)
            g.cell(x, y) = world.cell(x, y);
    if (world.bob_on_board())
        g.bob = GRID_POSITION{world.bob_x(), world.bob_y()};
    return g;
}

void restore_grid(const EXPERIMENT_GRID& grid, GRID_WORLD& world) {
    world.clear_grid();
    world.set_cell_size(grid.cell_size);
    world.set_grid_size(grid.grid_size);
    for (int y = 0; y < EXPERIMENT_GRID::side; ++y)
        for (int x = 0; x < EXPERIMENT_GRID::side; ++x)
            world.store_cell(x, y, grid.cell(x, y));
    if (grid.bob)
        world.set_bob(grid.bob->x, grid.bob->y);
}

void restore_walk_start(const EXPERIMENT_GRID& grid, const EXPERIMENT_WALK& walk,
                        GRID_WORLD& world) {
    restore_grid(grid, world);
    if (grid.bob && *grid.bob == walk.start)
        return; // he never left it
    // Every accepted move empties the cell Bob leaves and takes the starting
    // point code to the next, so where he stands now was empty at the start.
    if (grid.bob)
        world.store_cell(grid.bob->x, grid.bob->y, EMPTY_SPACE);
    world.store_cell(walk.start.x, walk.start.y, STARTING_POINT);
    world.set_bob(walk.start.x, walk.start.y);
}

std::vector<EXPERIMENT_LINE> lines_of(const TRAINING_SET& set, int count) {
    std::vector<EXPERIMENT_LINE> lines;
    // A count above the set's size stops at its last pattern; zero or less gives no lines.
    for (int i = 0; i < count && i < set.count(); ++i) {
        const PATTERN& p = set.pattern_at(i);
        EXPERIMENT_LINE line;
        line.id = p.get_id();
        for (int k = 0; k < 8; ++k)
            line.inputs[k] = p.in_value(k);
        for (int k = 0; k < 4; ++k)
            line.outputs[k] = p.out_value(k);
        lines.push_back(line);
    }
    return lines;
}

void fill_training_set(const std::vector<EXPERIMENT_LINE>& lines, TRAINING_SET& set) {
    set.clear();
    for (const EXPERIMENT_LINE& line : lines)
        set.append(std::make_unique<PATTERN>(8, 4, line.id, line.inputs, line.outputs));
}

CURVE_RECORDER::CURVE_RECORDER(std::size_t max_points)
    : max_points_(max_points < 2 ? 2 : max_points) {}

void CURVE_RECORDER::add(const EPOCH_REPORT& point) {
    // Noted before the stride test, so that finish has the newest point even when it is skipped
    // here.
    last_ = point;
    if (seen_++ % stride_ != 0)
        return;
    points_.push_back(point);
    if (points_.size() < max_points_)
        return;
    // Full: keep every second point (the first stays) and take every second
    // one from now on.
    std::size_t kept = 0;
    // With room for 4, points 0 1 2 3 shrink to 0 2 and the stride becomes 2; 4 and 6 fill the
    // list again, which leaves 0 4 and stride 4. Kept indexes thus stay multiples of the stride.
    for (std::size_t i = 0; i < points_.size(); i += 2)
        points_[kept++] = points_[i];
    points_.resize(kept);
    stride_ *= 2;
}

std::vector<EPOCH_REPORT> CURVE_RECORDER::finish() {
    // Each add leaves the list below max_points_, the least being 2, so this extra point still
    // fits.
    if (last_ && (points_.empty() || points_.back().epoch != last_->epoch))
        points_.push_back(*last_);
    // Moves the points out without resetting stride or count, so call it once, after the last add.
    return std::move(points_);
}

std::optional<std::string> not_reproducible(const EXPERIMENT& e) {
    if (!e.network)
        return io::tr("the experiment holds no network");
    // The checks above each use of network keep it from being read when there is none; the first
    // reason found is the one given.
    if (e.network->origin != network_origin::trained)
        return io::format(
            io::tr("the network did not come from the trainer's run (its origin is %s)"),
            network_origin_name(e.network->origin));
    if (!e.run)
        return io::tr("the experiment holds no trainer run");
    if (e.network->set_changed)
        return io::tr("the training set was changed after the run");
    if (e.walk && e.network->grid_changed)
        return io::tr("the grid was changed after the walk");
    return std::nullopt;
}

std::vector<GRID_POSITION> walk_path(const EXPERIMENT& e, long long max_steps) {
    std::vector<GRID_POSITION> path;
    if (!e.walk || !e.network || e.walk->summary.steps < 1 || max_steps < 1)
        return path;
    std::string error;
    const std::unique_ptr<GENERIC_BACKPROP_NETWORK> network =
        read_experiment_network(*e.network, error);
    if (!network)
        return path;
    GRID_WORLD world;
    restore_walk_start(e.grid, *e.walk, world);
    path.push_back(e.walk->start);
    walk_bob(*network, world, std::min(e.walk->summary.steps, max_steps),
             [&path](const WALK_STEP& s) {
                 // A bad move leaves Bob where he was, so its target is no part of the path: three
                 // steps, the last one bad, give the start and two more cells.
                 if (!s.bad)
                     path.push_back({s.new_x, s.new_y});
             });
    return path;
}
