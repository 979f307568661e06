#pragma once
// What the main window keeps of a session for its experiment, as things
// happen: the last trainer run with the lines it ran on, the network that
// drives Bob as it came and where it came from, and the last walk since then
// with the grid as the walk left it. From that and the window's grid, set and
// note it makes the experiment to save; opening one makes the file's the
// session's. Whether the set or the grid changed since is found by comparing
// them with what the run and the walk saw, so every way of changing them
// (painting, the editor, Undo) counts, and changing them back does not.

#include <optional>
#include <string>
#include <vector>

#include "experiment/experiment.h"

class SESSION_RECORD {
public:
    // A trainer run has ended; it ran on `lines`. Its network follows with
    // network_taken.
    void run_ended(EXPERIMENT_RUN run, std::vector<EXPERIMENT_LINE> lines);
    // A network drives Bob from now on: its file text as it came, and where
    // from. The walk kept goes (another network made it), and so does a walk
    // in progress.
    void network_taken(network_origin origin, std::string text);

    // One walk (a run of the loop): begun on the world as it stands, a step
    // of it, ended on the world as it left it (`bad_move`: its last move was
    // refused).
    void walk_begun(const GRID_WORLD& world);
    void walk_step();
    void walk_ended(const GRID_WORLD& world, bool bad_move);

    // The session's experiment, with the window's grid, lines and note.
    EXPERIMENT experiment(const GRID_WORLD& world, std::vector<EXPERIMENT_LINE> lines,
                          std::string note) const;
    // What an opened experiment holds becomes the session's.
    void restore(const EXPERIMENT& experiment);

    const std::optional<EXPERIMENT_RUN>& run() const { return run_; }
    const std::optional<EXPERIMENT_WALK>& walk() const { return walk_; }

private:
    std::optional<EXPERIMENT_RUN> run_;
    std::vector<EXPERIMENT_LINE> run_lines_;
    std::optional<EXPERIMENT_NETWORK> network_;
    bool set_changed_ = false; // said so by an opened file

    std::optional<EXPERIMENT_WALK> walk_;
    EXPERIMENT_GRID walk_grid_; // as the walk left it
    bool grid_changed_ = false; // during the walk, or said so by an opened file

    // The walk in progress.
    bool walking_ = false;
    EXPERIMENT_WALK going_;
    EXPERIMENT_GRID going_grid_; // as it began
    int bad_moves_before_ = 0;
    double wall_hits_before_ = 0.0;
};
