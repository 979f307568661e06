#pragma once
// Learning by trying: a fresh 8-4-4 network, built as the trainer builds
// one, lets Bob walk episode after episode from one cell and learns from
// every move what it brought him. A move onto a cell he has not stood on in
// this episode is worth 1, onto one he has 0, and a bad move ends the
// episode with a target of 0. Exploring draws random moves now and then,
// less and less often as the episodes go on.
//
// One step, exactly (the window and orve-lab both explore through it):
//   1. read the sensors s; set_inputs(s), run(0): the outputs q(s);
//   2. draw k (random_integer, 0 to 32767); when k / 32768.0 < epsilon, draw
//      m and take the move m % 4, otherwise the strongest output by the
//      driver's rule (best_output); plan it with plan_move;
//   3. the chosen output's target: 0 for a bad move (Bob stays, the episode
//      ends); otherwise Bob moves and the target is (1 - g) r + g max q(s'),
//      g the discount, r 1 for a cell not yet visited in this episode and 0
//      for a visited one, q(s') the outputs at the new cell before learning;
//      the other three outputs' targets are their values in q(s);
//   4. set_inputs(s), run(0), set_targets, learn(0).
// Episode e (from 0) of N has epsilon a + (b - a) e / (N - 1) (a when N is
// 1), begins on the start cell with only that cell visited and ends at a bad
// move or after the step limit. Bad moves and wall hits are never counted:
// exploring is not a run.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "environment/driver.h"
#include "environment/grid_world.h"
#include "io/translate.h"
#include "learning/backprop.h"

// The dialog's fields and orve-lab's options, with their defaults.
struct EXPLORATION_PARAMETERS {
    int episodes = 500;
    int steps = 200; // per episode
    double epsilon_from = 0.3;
    double epsilon_to = 0.02;
    double discount = 0.9;
    // Chosen by bench/teach_or_explore_bench on the example mazes (the README
    // has the figures).
    double learning_rate = 3.0;
    double momentum = 0.9;
    // Set: the generator's state is set to it right before the network is
    // built, as the trainer's Seed is. None: it goes on where it stands.
    std::optional<std::uint32_t> seed;
};

// Episode e's epsilon (e from 0).
double episode_epsilon(const EXPLORATION_PARAMETERS& parameters, int episode);

// Everything one step drew and computed, in the order it did.
struct EXPLORATION_STEP {
    int episode = 0, step = 0; // both from 0
    int x = 0, y = 0;          // the cell the step began on
    double sensors[GRID_WORLD::SENSOR_COUNT] = {};
    double outputs[4] = {}; // q(s)
    double epsilon = 0.0;
    int draw = 0;                   // k
    std::optional<int> random_draw; // m, when the move was drawn at random
    int move = 0;                   // the direction taken
    MOVE planned;
    bool new_cell = false;       // r = 1 (an accepted move onto an unvisited cell)
    double next_outputs[4] = {}; // q(s'); zeros after a bad move
    double targets[4] = {};
};

// One episode as it ended.
struct EPISODE_REPORT {
    int episode = 0;  // from 0
    int steps = 0;    // moves made: the steps Bob survived
    int cells = 0;    // cells he stood on, his start included
    bool bad = false; // a bad move ended it (else the step limit)
    double epsilon = 0.0;

    bool operator==(const EPISODE_REPORT&) const = default;
};

// Every hook may be empty.
struct EXPLORATION_HOOKS {
    // After every step's learning; the world shows Bob where the step left
    // him, and the step's path so far is what the steps of this episode
    // give.
    std::function<void(const EXPLORATION_STEP&, const GRID_WORLD&)> step;
    // After every episode, with the network as it has learned so far.
    std::function<void(const EPISODE_REPORT&, GENERIC_BACKPROP_NETWORK&)> episode;
    // Once after every step; it may clear `running`.
    std::function<void()> idle;
};

// done: every episode ran; diverged: a weight became nan or infinite (the
// run stops at that step); stopped: `running` was cleared.
enum class exploration_end { done, diverged, stopped };

struct EXPLORATION_OUTCOME {
    exploration_end ended = exploration_end::done;
    int episodes = 0; // episodes ended, a diverged or stopped one included
    EPISODE_REPORT last;
};

// One step after another, episode after episode, on its own copy of the
// world.
class EXPLORER {
public:
    // `world` with Bob on the start cell; the network must stay alive.
    EXPLORER(GENERIC_BACKPROP_NETWORK& network, const GRID_WORLD& world,
             const EXPLORATION_PARAMETERS& parameters);

    // Puts Bob back on the start, with only that cell visited.
    void begin_episode(int episode);
    // One step as above; false when the episode has ended with it.
    bool step(EXPLORATION_STEP& record);

    const GRID_WORLD& world() const { return world_; }
    const EPISODE_REPORT& report() const { return report_; }

private:
    bool visit(int x, int y); // true for a cell not yet visited
    void outputs_at(const double* sensors, double* outputs);

    GENERIC_BACKPROP_NETWORK& network_;
    const GRID_WORLD start_;
    GRID_WORLD world_;
    EXPLORATION_PARAMETERS parameters_;
    EPISODE_REPORT report_;
    bool visited_[GRID_WORLD::MAX_GRID_SIZE][GRID_WORLD::MAX_GRID_SIZE] = {};
};

// The run's fresh network: the trainer's, with the seed (if set) first.
std::unique_ptr<GENERIC_BACKPROP_NETWORK>
new_exploration_network(const EXPLORATION_PARAMETERS& parameters);

// Every episode on `network`, until the last has ended, a weight is no longer
// finite or `running` is cleared (by the idle hook). `running` must be set to
// start and is cleared at the end. `world` has Bob on the start cell.
EXPLORATION_OUTCOME explore(GENERIC_BACKPROP_NETWORK& network, const GRID_WORLD& world,
                            const EXPLORATION_PARAMETERS& parameters, bool& running,
                            const EXPLORATION_HOOKS& hooks);

// True when every link's weight of the network is a finite number.
bool weights_finite(const GENERIC_BACKPROP_NETWORK& network);

// ---- Texts ------------------------------------------------------------------

// How a run ended, one sentence, for the dialog's summary line and
// orve-lab's stdout:
//   "Explored 500 episodes: the last survived 200 steps and visited 57 cells."
//   "Stopped by you after 120 episodes: the last survived ..."
//   "A weight became nan or infinite in episode 12, so the run stopped: ..."
std::string exploration_summary(const EXPLORATION_OUTCOME& outcome);
// An episode as the run goes, for the dialog's summary line and orve-lab's
// live line: "Episode 120 of 500: survived 34 steps, visited 20 cells."
std::string episode_progress_text(const EPISODE_REPORT& report, int episodes);

// ---- Fields -----------------------------------------------------------------
//
// Each takes the whole text (blanks around it allowed) and gives the value,
// or none when it is not a valid one.

std::optional<int> parse_positive_whole(std::string_view text); // 1 or more: episodes, steps
std::optional<double> parse_fraction(std::string_view text);    // 0 to 1: epsilon, the discount
std::optional<double> parse_momentum(std::string_view text);    // finite, 0 or more
// "A-B": two fractions, as orve-lab's --epsilon takes them.
std::optional<std::pair<double, double>> parse_epsilon_range(std::string_view text);

inline constexpr const char* positive_whole_range = io::tr_noop("a whole number of 1 or more");
inline constexpr const char* fraction_range = io::tr_noop("a number from 0 to 1");
inline constexpr const char* momentum_range = io::tr_noop("a number of 0 or more");
inline constexpr const char* epsilon_range_range =
    io::tr_noop("two numbers from 0 to 1, as 0.3-0.02");

// ---- The curve file ---------------------------------------------------------

// The header "episode,steps,cells,epsilon" and one row per episode, counted
// from 1 there; LF line ends, numbers in the C locale.
inline constexpr char exploration_csv_header[] = "episode,steps,cells,epsilon\n";
std::string exploration_csv_row(const EPISODE_REPORT& report);
