/*
 * Keeps the last run, network and finished walk of a session and puts them together with the
 * current grid and lines on request. A walk is gathered in going_ and reaches walk_ only in
 * walk_ended, so experiment() does not show one in progress. walk_begun has to come first: without
 * it, or with Bob off the board, the other two walk calls do nothing.
 */
#include "experiment/session.h"

void SESSION_RECORD::run_ended(EXPERIMENT_RUN run, std::vector<EXPERIMENT_LINE> lines) {
    run_ = std::move(run);
    run_lines_ = std::move(lines);
    set_changed_ = false;
}

void SESSION_RECORD::network_taken(network_origin origin, std::string text) {
    network_ = EXPERIMENT_NETWORK{std::move(text), origin};
    walk_.reset();
    walking_ = false;
    grid_changed_ = false;
}

void SESSION_RECORD::walk_begun(const GRID_WORLD& world) {
    walking_ = world.bob_on_board();
    if (!walking_)
        return;
    going_ = EXPERIMENT_WALK{{world.bob_x(), world.bob_y()}, {}};
    going_grid_ = grid_of(world);
    bad_moves_before_ = world.bad_moves();
    wall_hits_before_ = world.wall_hits();
}

void SESSION_RECORD::walk_step() {
    if (walking_)
        ++going_.summary.steps;
}

void SESSION_RECORD::walk_ended(const GRID_WORLD& world, bool bad_move) {
    if (!walking_)
        return;
    walking_ = false;
    going_.summary.end = bad_move ? walk_end::bad_move : walk_end::steps;
    // The walk's own share of the counters, which go on over walks.
    going_.summary.bad_moves = world.bad_moves() - bad_moves_before_;
    // A walk begun at 12 wall hits and ended at 15 has 3.
    going_.summary.wall_hits = world.wall_hits() - wall_hits_before_;
    walk_ = going_;
    walk_grid_ = grid_of(world);
    // A rerun starts from the grid as the walk left it with Bob carried back:
    // if that is not the grid the walk began on, it was painted meanwhile.
    GRID_WORLD start;
    restore_walk_start(walk_grid_, *walk_, start);
    grid_changed_ = grid_of(start) != going_grid_;
}

EXPERIMENT SESSION_RECORD::experiment(const GRID_WORLD& world, std::vector<EXPERIMENT_LINE> lines,
                                      std::string note) const {
    EXPERIMENT e;
    e.grid = grid_of(world);
    e.training_set = std::move(lines);
    e.run = run_;
    e.network = network_;
    e.walk = walk_;
    e.note = std::move(note);
    if (e.network) {
        // The kept flag outweighs the comparison: once an opened file says the set changed, equal
        // lines do not clear it before the next run_ended.
        e.network->set_changed = run_ && (set_changed_ || e.training_set != run_lines_);
        e.network->grid_changed = walk_ && (grid_changed_ || e.grid != walk_grid_);
    }
    return e;
}

void SESSION_RECORD::restore(const EXPERIMENT& e) {
    run_ = e.run;
    // The file's lines and grid become the base for later comparisons, standing in for what the
    // run and walk saw.
    run_lines_ = e.training_set;
    network_ = e.network;
    set_changed_ = e.network && e.network->set_changed;
    walk_ = e.walk;
    walk_grid_ = e.grid;
    grid_changed_ = e.network && e.network->grid_changed;
    walking_ = false;
    // experiment() works both flags out afresh for the copy it returns.
    if (network_)
        network_->set_changed = network_->grid_changed = false; // kept above
}
