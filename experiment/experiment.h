#pragma once
// An experiment: what another person needs of a session to see what was done
// and to do it again. The grid, the training set, the last trainer run with
// what makes it reproducible, the network that drives Bob and where it came
// from, the last walk since the run, and a note. The main window and orve-lab
// both fill one and restore from one; experiment/experiment_file.h reads and
// writes it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "environment/driver.h"
#include "environment/grid_world.h"
#include "training/trainer.h"
#include "training/training_set.h"

// Where the network that drives Bob came from.
enum class network_origin {
    trained,  // the last trainer run
    explored, // Bob's exploring
    lesson,   // weights kept from a lesson
    file      // Open Network
};
inline constexpr const char* network_origin_names[] = {"trained", "explored", "lesson", "file"};
inline const char* network_origin_name(network_origin origin) {
    return network_origin_names[static_cast<int>(origin)];
}

struct GRID_POSITION {
    int x = 0, y = 0;
    bool operator==(const GRID_POSITION&) const = default;
};

struct EXPERIMENT_GRID {
    static constexpr int side = GRID_WORLD::MAX_GRID_SIZE;
    int cell_size = GRID_WORLD::DEFAULT_CELL_SIZE;
    int grid_size = GRID_WORLD::DEFAULT_GRID_SIZE;
    std::array<int, side * side> cells{}; // row by row: cell (x, y) at y * side + x
    std::optional<GRID_POSITION> bob;     // none: off the board

    int cell(int x, int y) const { return cells[y * side + x]; }
    int& cell(int x, int y) { return cells[y * side + x]; }
    bool operator==(const EXPERIMENT_GRID&) const = default;
};

struct EXPERIMENT_LINE {
    int id = 0;
    double inputs[8] = {};
    double outputs[4] = {};
    bool operator==(const EXPERIMENT_LINE&) const = default;
};

// The last trainer run: the values as the user gave them (blank ones none),
// where the process stood as it began, how it ended and its curve.
struct EXPERIMENT_RUN {
    double learning_rate = 0.0;
    double momentum = 0.0;
    double tolerance = 0.0;
    std::optional<long long> max_epochs;
    std::optional<double> target_error;
    std::optional<std::uint32_t> seed;
    RUN_START start;
    TRAINING_OUTCOME outcome; // its count: the lines of the set it ran on
    // The curve hook's points: every 100 epochs and the last (CURVE_RECORDER).
    std::vector<EPOCH_REPORT> curve;

    // The values as the trainer takes them (the stop rules as the dialog
    // sets them).
    TRAINING_PARAMETERS parameters() const;
};

struct EXPERIMENT_NETWORK {
    std::string text; // the network file's text
    network_origin origin = network_origin::trained;
    // Of a trained network: the set was changed after its run; the grid after
    // the walk the experiment holds.
    bool set_changed = false;
    bool grid_changed = false;
};

struct EXPERIMENT_WALK {
    GRID_POSITION start;
    WALK_SUMMARY summary;
};

struct EXPERIMENT {
    // Of the program that wrote the file (this program's when it writes one).
    std::string program_version;
    EXPERIMENT_GRID grid;
    std::vector<EXPERIMENT_LINE> training_set;
    std::optional<EXPERIMENT_RUN> run;
    std::optional<EXPERIMENT_NETWORK> network;
    std::optional<EXPERIMENT_WALK> walk;
    std::string note;
};

// The note's limit, in bytes of UTF-8.
inline constexpr std::size_t max_note_bytes = 64 * 1024;

// ---- To and from the program's own objects ------------------------------------

EXPERIMENT_GRID grid_of(const GRID_WORLD& world);
// The world as the grid was: sizes, every cell, Bob; the counters at 0.
void restore_grid(const EXPERIMENT_GRID& grid, GRID_WORLD& world);
// The world as it stood when the walk began: the grid with Bob carried back
// from where the walk left him to its start (a walk only moves Bob's cell).
void restore_walk_start(const EXPERIMENT_GRID& grid, const EXPERIMENT_WALK& walk,
                        GRID_WORLD& world);

std::vector<EXPERIMENT_LINE> lines_of(const TRAINING_SET& set, int count);
// Clears the set and fills it with the lines.
void fill_training_set(const std::vector<EXPERIMENT_LINE>& lines, TRAINING_SET& set);

// ---- The curve ----------------------------------------------------------------

// The curve a run leaves in an experiment, the same in the window and in
// orve-lab, from the points of the trainer's curve hook (each progress
// line's, then the last epoch's): every point up to `max_points`; then every
// second one of those kept goes, and from there on only every second point
// is kept, and so on, so a run of any length keeps at most `max_points`
// points spread over it. The last point, the run's last epoch, always ends
// it.
class CURVE_RECORDER {
public:
    static constexpr std::size_t default_max_points = 20000;
    explicit CURVE_RECORDER(std::size_t max_points = default_max_points);

    void add(const EPOCH_REPORT& point);
    std::vector<EPOCH_REPORT> finish();

private:
    std::size_t max_points_;
    std::uint64_t stride_ = 1; // points kept: every stride-th
    std::uint64_t seen_ = 0;   // points so far
    std::vector<EPOCH_REPORT> points_;
    std::optional<EPOCH_REPORT> last_;
};

// ---- Reproducing it -----------------------------------------------------------

// Why the experiment's network cannot come again from its run, or none when
// it can: a network from elsewhere, a set changed since, no run.
std::optional<std::string> not_reproducible(const EXPERIMENT& experiment);

// The cells Bob stood on in the experiment's walk, its start first and the
// cell the walk ended on last: the walk made again by the experiment's
// network from its start (a walk is the same every time), for at most
// `max_steps` of its steps (a file may claim any number: the window must not
// walk for hours to draw a picture). Empty without a walk, or a network that
// reads and can drive Bob.
inline constexpr long long walk_path_steps = 100000;
std::vector<GRID_POSITION> walk_path(const EXPERIMENT& experiment,
                                     long long max_steps = walk_path_steps);
