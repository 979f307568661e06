/*
 * Trains a network by letting Bob walk a grid, and turns runs and typed fields into text and
 * values. explore drives an EXPLORER: begin_episode must come before the first step, since it
 * restores the world, the visited cells and the report that step then updates. Each step runs the
 * network, picks a move, builds targets from the result and learns at once, so the next step
 * already uses the changed weights. The report passes through the hooks and the outcome to the
 * text functions.
 */
#include "environment/exploration.h"

#include <climits>
#include <cmath>

#include "core/nodes.h"
#include "io/numbers.h"
#include "io/translate.h"
#include "training/pattern.h"
#include "training/trainer.h"

double episode_epsilon(const EXPLORATION_PARAMETERS& p, int episode) {
    const double a = p.epsilon_from;
    const double b = p.epsilon_to;
    // A single episode would divide by zero below. With three episodes from 0.3 to 0.02, the
    // middle one gets 0.3 - 0.28 * 1 / 2 = 0.16.
    if (p.episodes <= 1)
        return a;
    return a + (b - a) * episode / (p.episodes - 1);
}

// The world is copied twice: start_ stays untouched so that every episode can begin from it, while
// world_ takes the moves. The network is only referenced, so learning changes the caller's object.
EXPLORER::EXPLORER(GENERIC_BACKPROP_NETWORK& network, const GRID_WORLD& world,
                   const EXPLORATION_PARAMETERS& parameters)
    : network_(network), start_(world), world_(world), parameters_(parameters) {}

void EXPLORER::begin_episode(int episode) {
    world_ = start_;
    for (auto& column : visited_)
        for (bool& cell : column)
            cell = false;
    report_ = EPISODE_REPORT{};
    report_.episode = episode;
    report_.epsilon = episode_epsilon(parameters_, episode);
    // Runs after the report is reset because visit adds to its cell count, which therefore starts
    // at 1. Bob must be on the board, as his coordinates index visited_ unchecked.
    visit(world_.bob_x(), world_.bob_y());
}

bool EXPLORER::visit(int x, int y) {
    if (visited_[x][y])
        return false;
    visited_[x][y] = true;
    ++report_.cells;
    return true;
}

void EXPLORER::outputs_at(const double* sensors, double* outputs) {
    const double no_outputs[4] = {};
    // A pattern carries targets too; the zeros are placeholders, since nothing is learned here.
    // The run replaces the network's inputs and outputs, so step has to present its own sensors
    // again before learning.
    const PATTERN pattern(GRID_WORLD::SENSOR_COUNT, 4, 0, sensors, no_outputs);
    network_.set_inputs(pattern);
    network_.run(0);
    for (int i = 0; i < 4; ++i)
        outputs[i] = network_.get_value(i);
}

bool EXPLORER::step(EXPLORATION_STEP& r) {
    r = EXPLORATION_STEP{};
    r.episode = report_.episode;
    r.step = report_.steps;
    r.x = world_.bob_x();
    r.y = world_.bob_y();
    r.epsilon = report_.epsilon;
    world_.read_sensors();
    for (int i = 0; i < GRID_WORLD::SENSOR_COUNT; ++i)
        r.sensors[i] = world_.sensor_value(i);
    outputs_at(r.sensors, r.outputs);

    r.draw = random_integer();
    // The quotient stays below 1, so epsilon 0 never explores and epsilon 1 always does. At 0.3
    // the draws 0 to 9830 explore. The second number is drawn only then, so the generator advances
    // by one or two per step.
    if (r.draw / 32768.0 < r.epsilon) {
        r.random_draw = random_integer();
        r.move = *r.random_draw % 4;
    } else {
        r.move = best_output(r.outputs);
    }
    r.planned = plan_move(world_, r.move);

    // A target equal to its output leaves no error, so only the chosen move's output is corrected.
    for (int i = 0; i < 4; ++i)
        r.targets[i] = r.outputs[i];
    const bool bad = r.planned.verdict != move_verdict::accepted;
    if (bad) {
        r.targets[r.move] = 0.0;
        report_.bad = true;
    } else {
        carry_bob(world_, r.planned);
        r.new_cell = visit(r.planned.to_x, r.planned.to_y);
        ++report_.steps;
        world_.read_sensors();
        outputs_at(world_.sensor_values(), r.next_outputs);
        const double reward = r.new_cell ? 1.0 : 0.0;
        const double g = parameters_.discount;
        // The factor 1 - g makes this a weighted mean, so the target stays within 0 to 1 when the
        // outputs do. With g = 0.9 and a best next output of 0.5, a new cell gives 0.1 + 0.45 =
        // 0.55 and a visited one 0.45.
        r.targets[r.move] = (1.0 - g) * reward + g * r.next_outputs[best_output(r.next_outputs)];
    }

    const PATTERN pattern(GRID_WORLD::SENSOR_COUNT, 4, 0, r.sensors, r.targets);
    network_.set_inputs(pattern);
    // After an accepted move the network still holds the run for the new cell, so the old sensors
    // are run again before learning.
    network_.run(0);
    network_.set_targets(pattern);
    network_.learn(0);
    // Reaching the step limit ends the episode without a zero target: that last move was learned
    // like any other accepted one.
    return !bad && report_.steps < parameters_.steps;
}

std::unique_ptr<GENERIC_BACKPROP_NETWORK> new_exploration_network(const EXPLORATION_PARAMETERS& p) {
    // Fields not set here keep the trainer's defaults.
    TRAINING_PARAMETERS t;
    t.learning_rate = p.learning_rate;
    t.momentum = p.momentum;
    t.seed = p.seed;
    return new_training_network(t);
}

bool weights_finite(const GENERIC_BACKPROP_NETWORK& network) {
    for (int i = 0; i < network.get_link_count(); ++i)
        if (!std::isfinite(network.get_link(i)->get_value(0)))
            return false;
    return true;
}

EXPLORATION_OUTCOME explore(GENERIC_BACKPROP_NETWORK& network, const GRID_WORLD& world,
                            const EXPLORATION_PARAMETERS& parameters, bool& running,
                            const EXPLORATION_HOOKS& hooks) {
    EXPLORATION_OUTCOME o;
    EXPLORER explorer(network, world, parameters);
    EXPLORATION_STEP record;
    for (int e = 0; e < parameters.episodes && running; ++e) {
        explorer.begin_episode(e);
        bool going = true;
        while (going) {
            going = explorer.step(record);
            if (hooks.step)
                hooks.step(record, explorer.world());
            // Checked after the step hook, so the hook also receives the step that broke the
            // weights. The idle hook still runs afterwards.
            if (!weights_finite(network)) {
                o.ended = exploration_end::diverged;
                going = false;
            }
            if (hooks.idle)
                hooks.idle();
            // A stop during an episode's final step isn't marked here, because that episode ended
            // by itself; the loop condition then prevents the next one.
            if (going && !running) {
                o.ended = exploration_end::stopped;
                going = false;
            }
        }
        ++o.episodes;
        o.last = explorer.report();
        // Also called for an episode cut short by divergence or a stop.
        if (hooks.episode)
            hooks.episode(o.last, network);
        if (o.ended != exploration_end::done)
            break;
    }
    // Also catches a stop that arrived as an episode was ending. If that was the last episode, the
    // count is complete and the run remains done.
    if (o.ended == exploration_end::done && o.episodes < parameters.episodes)
        o.ended = exploration_end::stopped; // cleared before the first episode
    running = false;
    return o;
}

// ---- Texts ------------------------------------------------------------------

namespace {

// "1 step", "1,200 steps"
std::string steps_text(int n) {
    return io::format(io::tr_plural("%s step", "%s steps", static_cast<unsigned long>(n)),
                      io::grouped(n).c_str());
}

std::string cells_text(int n) {
    return io::format(io::tr_plural("%s cell", "%s cells", static_cast<unsigned long>(n)),
                      io::grouped(n).c_str());
}

std::string episodes_text(int n) {
    return io::format(io::tr_plural("%s episode", "%s episodes", static_cast<unsigned long>(n)),
                      io::grouped(n).c_str());
}

// "the last survived 200 steps and visited 57 cells"
std::string last_text(const EPISODE_REPORT& r) {
    // The temporary strings live until the whole call has finished, so their c_str pointers stay
    // valid inside format.
    return io::format(io::tr("the last survived %s and visited %s"), steps_text(r.steps).c_str(),
                      cells_text(r.cells).c_str());
}

} // namespace

std::string exploration_summary(const EXPLORATION_OUTCOME& o) {
    switch (o.ended) {
    case exploration_end::done:
        return io::format(io::tr("Explored %s: %s."), episodes_text(o.episodes).c_str(),
                          last_text(o.last).c_str());
    case exploration_end::diverged:
        return io::format(io::tr("A weight became nan or infinite in episode %s, so the run "
                                 "stopped: try a smaller learning rate or momentum term."),
                          io::grouped(o.last.episode + 1).c_str());
    case exploration_end::stopped:
        break;
    }
    // Without an episode, o.last holds only default values and must not be reported.
    if (o.episodes == 0)
        return io::tr("Stopped by you before the first episode.");
    return io::format(io::tr("Stopped by you after %s: %s."), episodes_text(o.episodes).c_str(),
                      last_text(o.last).c_str());
}

std::string episode_progress_text(const EPISODE_REPORT& r, int episodes) {
    return io::format(io::tr("Episode %s of %s: survived %s, visited %s."),
                      io::grouped(r.episode + 1).c_str(), io::grouped(episodes).c_str(),
                      steps_text(r.steps).c_str(), cells_text(r.cells).c_str());
}

// ---- Fields -----------------------------------------------------------------

std::optional<int> parse_positive_whole(std::string_view text) {
    long long v = 0;
    // The range is tested on the wider type, before the cast to int could change the value.
    if (!io::parse_long(io::trimmed(text), v) || v < 1 || v > INT_MAX)
        return std::nullopt;
    return static_cast<int>(v);
}

std::optional<double> parse_fraction(std::string_view text) {
    double v = 0.0;
    // Written as a negated range so that nan, which fails every comparison, is rejected too.
    if (!io::parse_double(io::trimmed(text), v) || !(v >= 0.0 && v <= 1.0))
        return std::nullopt;
    return v;
}

std::optional<double> parse_momentum(std::string_view text) {
    double v = 0.0;
    if (!io::parse_double(io::trimmed(text), v) || !std::isfinite(v) || v < 0.0)
        return std::nullopt;
    return v;
}

std::optional<std::pair<double, double>> parse_epsilon_range(std::string_view text) {
    text = io::trimmed(text);
    // The dash between the two, not one of an exponent ("1e-3"): the first
    // dash after a character that is no 'e'.
    for (std::size_t i = 1; i < text.size(); ++i) {
        // Starting at index 1 keeps a leading minus from being the separator and makes i - 1
        // valid. In "1e-3-0" the dash at 2 is skipped and the one at 4 splits the text.
        if (text[i] != '-' || text[i - 1] == 'e' || text[i - 1] == 'E')
            continue;
        const auto a = parse_fraction(text.substr(0, i));
        const auto b = parse_fraction(text.substr(i + 1));
        if (a && b)
            return std::pair{*a, *b};
        // The first separating dash decides; later ones aren't tried, so "0.3--0.1" fails on its
        // negative second half.
        return std::nullopt;
    }
    return std::nullopt;
}

// ---- The curve file ---------------------------------------------------------

std::string exploration_csv_row(const EPISODE_REPORT& r) {
    // Plain %d keeps digit grouping out, since a grouping comma would split a column. Episode 0
    // with 34 steps and 20 cells starts the row "1,34,20,".
    return io::format("%d,%d,%d,", r.episode + 1, r.steps, r.cells) + io::shortest(r.epsilon) +
           '\n';
}
