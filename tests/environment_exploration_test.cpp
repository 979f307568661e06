// Learning by trying: each step's draws, move and targets against the rules
// worked out again beside the explorer (the generator, the strongest output,
// the target formula and the library's own learning step on a twin network),
// the epsilon of each episode, how a run ends, and the fields and texts.

#include "environment/exploration.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/nodes.h"
#include "training/pattern.h"

namespace {

// The process's generator, written out again.
struct LCG {
    // Unsigned 32-bit, so the multiplication in next() wraps modulo 2^32 by definition instead of
    // overflowing.
    std::uint32_t state;
    int next() {
        state = state * 214013u + 2531011u;
        // Bits 16 to 30 of the new state are the draw, so it lies in 0..32767; callers divide by
        // 32768.0 to get a value in [0, 1).
        return static_cast<int>((state >> 16) & 0x7FFF);
    }
};

// A 6 x 6 grid, a wall at (2, 2) and (3, 2), Bob at (1, 1).
GRID_WORLD small_world() {
    GRID_WORLD world;
    world.set_grid_size(6);
    world.store_cell(2, 2, WALL);
    world.store_cell(3, 2, WALL);
    world.set_cell(1, 1, STARTING_POINT);
    return world;
}

// The generator is set right before construction, so two calls with equal parameters and seed give
// networks with identical starting weights. The twin comparison depends on that.
std::unique_ptr<GENERIC_BACKPROP_NETWORK> seeded_network(const EXPLORATION_PARAMETERS& p,
                                                         std::uint32_t seed) {
    set_random_state(seed);
    const int layers[3] = {8, 4, 4};
    return std::make_unique<GENERIC_BACKPROP_NETWORK>(p.learning_rate, p.momentum, 3, layers);
}

// A forward pass without learning: PATTERN needs a target array, but set_targets is not called
// here, so the zeros have no effect. The network is left holding the activations of these sensors.
std::array<double, 4> outputs_of(GENERIC_BACKPROP_NETWORK& network, const double* sensors) {
    const double zeros[4] = {};
    const PATTERN p(8, 4, 0, sensors, zeros);
    network.set_inputs(p);
    network.run(0);
    return {network.get_value(0), network.get_value(1), network.get_value(2), network.get_value(3)};
}

// The largest output; a tie goes to the later one.
int strongest(const std::array<double, 4>& q) {
    // With outputs {0.5, 0.7, 0.7, 0.1}, best goes 0, 1, 2 and stays at 2, because >= lets an
    // equal later value take over.
    int best = 0;
    for (int i = 1; i < 4; ++i)
        if (q[i] >= q[best])
            best = i;
    return best;
}

// The comparison is exact, without tolerance, since both networks should do the same arithmetic in
// the same order. Slot 1, the last change, is compared as well: through the momentum term a
// difference there would reach the weights one step later.
void expect_same_weights(const GENERIC_BACKPROP_NETWORK& a, const GENERIC_BACKPROP_NETWORK& b) {
    ASSERT_EQ(a.get_link_count(), b.get_link_count());
    for (int i = 0; i < a.get_link_count(); ++i) {
        EXPECT_EQ(a.get_link(i)->get_value(0), b.get_link(i)->get_value(0)) << "weight " << i;
        EXPECT_EQ(a.get_link(i)->get_value(1), b.get_link(i)->get_value(1)) << "change " << i;
    }
}

// The explorer's rules worked out again: its own world, visited cells and a
// twin network that learns through the same library step.
struct TWIN {
    std::unique_ptr<GENERIC_BACKPROP_NETWORK> network;
    // `start` stays untouched as the template; `world` is the working copy and holds nothing
    // useful until begin() has run.
    GRID_WORLD start, world;
    std::set<std::pair<int, int>> visited;
    double discount = 0.0;

    // Resets the position and the visited cells but not the network, whose weights carry over from
    // episode to episode. The world is copied first because the visited set takes its first cell
    // from Bob's position in it.
    void begin() {
        world = start;
        visited = {{world.bob_x(), world.bob_y()}};
    }
};

// Tallies of the branches taken, so the test can show at the end that none of them was skipped.
struct SEEN {
    int random = 0, greedy = 0, bad = 0, fresh = 0, revisit = 0;
};

// One step of the explorer from generator state `state`, checked against
// the twin's. False when the episode has ended.
bool check_step(EXPLORER& explorer, TWIN& twin, GENERIC_BACKPROP_NETWORK& network,
                std::uint32_t state, double epsilon, SEEN& seen) {
    // The explorer draws from the process's generator, and the LCG below starts from the same
    // state, so it predicts those draws without disturbing them.
    set_random_state(state);
    EXPLORATION_STEP r;
    const bool going = explorer.step(r);

    LCG lcg{state};
    twin.world.read_sensors();
    // The readings are copied out because the twin reads its sensors again after the move, while
    // learning needs the ones from before it.
    double s[8];
    for (int i = 0; i < 8; ++i)
        s[i] = twin.world.sensor_value(i);
    const std::array<double, 4> q = outputs_of(*twin.network, s);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(r.outputs[i], q[i]);

    // One draw is used on every step to choose the branch; a second follows only for a random
    // move. Drawing in another order would give different numbers from the same state.
    const int k = lcg.next();
    EXPECT_EQ(r.draw, k);
    int move = 0;
    // The comparison is strict: epsilon 0 never moves at random and epsilon 1 always does. At 0.4
    // the limit is 13107.2, so draws 0 to 13107 are random.
    if (k / 32768.0 < epsilon) {
        const int m = lcg.next();
        EXPECT_EQ(r.random_draw, std::optional<int>(m));
        // 32768 is a multiple of 4, so the remainder favours no move.
        move = m % 4;
        ++seen.random;
    } else {
        EXPECT_FALSE(r.random_draw.has_value());
        move = strongest(q);
        ++seen.greedy;
    }
    EXPECT_EQ(r.move, move);

    // Indexed by move: 0 lowers y, 1 raises y, 2 raises x and 3 lowers x.
    const int dx[4] = {0, 0, 1, -1}, dy[4] = {-1, 1, 0, 0};
    const int x = twin.world.bob_x(), y = twin.world.bob_y();
    const int tx = x + dx[move], ty = y + dy[move], n = twin.world.grid_size();
    // The bounds come first, so short-circuiting keeps cell() from being asked about a position
    // outside the grid.
    const bool bad = tx < 0 || ty < 0 || tx >= n || ty >= n || twin.world.cell(tx, ty) != 0;
    // Targets start as the network's own outputs, so the three moves not taken have no error and
    // only the chosen output is taught.
    std::array<double, 4> t = q;
    if (bad) {
        // A bad move is worth 0 with no look ahead, and Bob stays where he was.
        t[move] = 0.0;
        ++seen.bad;
    } else {
        twin.world.store_cell(x, y, 0);
        twin.world.store_cell(tx, ty, 2);
        twin.world.set_bob(tx, ty);
        // insert() reports true only for a cell not yet in the set, which makes it both the test
        // and the record of a first visit.
        const bool fresh = twin.visited.insert({tx, ty}).second;
        ++(fresh ? seen.fresh : seen.revisit);
        EXPECT_EQ(r.new_cell, fresh);
        twin.world.read_sensors();
        // The look ahead uses the weights from before this step's learning, with the sensors read
        // at Bob's new cell.
        const std::array<double, 4> next = outputs_of(*twin.network, twin.world.sensor_values());
        const double g = twin.discount;
        // With discount 0.75 and a best next output of 0.6, a fresh cell gives 0.25 * 1 + 0.75 *
        // 0.6 = 0.7 and a revisited one 0.45. The factor (1 - g) keeps the target within 0..1 as
        // long as the outputs are.
        t[move] =
            (1 - g) * (fresh ? 1.0 : 0.0) + g * std::max({next[0], next[1], next[2], next[3]});
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(r.targets[i], t[i]) << "output " << i;

    const PATTERN p(8, 4, 0, s, t.data());
    twin.network->set_inputs(p);
    // The pass is run again because the look ahead left the activations of the next position in
    // the network; learn() must work on those that belong to `s`.
    twin.network->run(0);
    twin.network->set_targets(p);
    twin.network->learn(0);
    expect_same_weights(network, *twin.network);
    EXPECT_EQ(explorer.world().bob_x(), twin.world.bob_x());
    EXPECT_EQ(explorer.world().bob_y(), twin.world.bob_y());
    EXPECT_EQ(going, !bad);
    return going;
}

TEST(Exploration, EachStepDrawsMovesAndLearnsByTheRules) {
    EXPLORATION_PARAMETERS p;
    p.epsilon_from = p.epsilon_to = 0.4; // both branches often
    p.discount = 0.75;
    p.learning_rate = 0.5;
    p.momentum = 0.5;
    p.steps = 1000; // only bad moves end these episodes
    const auto network = seeded_network(p, 7);
    // Both networks come from seed 7, so they agree before the first step; the two empty braces
    // are `world` and `visited`, filled by begin().
    TWIN twin{seeded_network(p, 7), small_world(), {}, {}, p.discount};
    EXPLORER explorer(*network, twin.start, p);

    SEEN seen;
    std::uint32_t state = 12345;
    for (int episode = 0; episode < 40; ++episode) {
        explorer.begin_episode(episode);
        twin.begin();
        EXPECT_EQ(explorer.report().cells, 1);
        // Stopping at the first failure keeps one mismatch from repeating through the rest of the
        // walk, since the twins would stay apart from then on.
        while (check_step(explorer, twin, *network, state, p.epsilon_from, seen) &&
               !testing::Test::HasFailure())
            state = state * 2654435761u + 1;
        // The loop body does not run after the step that ends an episode, so the state is advanced
        // here too; otherwise the next episode would begin with the same draws.
        state = state * 2654435761u + 1;
        ASSERT_FALSE(testing::Test::HasFailure()) << "episode " << episode;
        EXPECT_EQ(explorer.report().cells, static_cast<int>(twin.visited.size()));
    }
    // Every branch of the rules was taken.
    EXPECT_GT(seen.random, 0);
    EXPECT_GT(seen.greedy, 0);
    // One bad move per episode: 40 episodes, none of them ended by the 1000-step limit.
    EXPECT_EQ(seen.bad, 40);
    EXPECT_GT(seen.fresh, 0);
    EXPECT_GT(seen.revisit, 0);
}

TEST(Exploration, ADrawOfExactlyEpsilonTakesTheStrongestOutput) {
    const std::uint32_t state = 4242;
    const int k = LCG{state}.next();
    for (bool above : {false, true}) {
        EXPLORATION_PARAMETERS p;
        // k / 32768.0 is exact in a double, so epsilon can equal the draw precisely. nextafter
        // gives the smallest value above it, which is enough to make the move random.
        p.epsilon_from = p.epsilon_to = above ? std::nextafter(k / 32768.0, 1.0) : k / 32768.0;
        const auto network = seeded_network(p, 5);
        EXPLORER explorer(*network, small_world(), p);
        explorer.begin_episode(0);
        // Set after the network is built, as building it uses the generator too; the step's first
        // draw is then the predicted k.
        set_random_state(state);
        EXPLORATION_STEP r;
        explorer.step(r);
        EXPECT_EQ(r.draw, k);
        EXPECT_EQ(r.random_draw.has_value(), above);
    }
}

TEST(Exploration, EpsilonFallsLinearlyOverTheEpisodes) {
    EXPLORATION_PARAMETERS p;
    p.epsilon_from = 0.3;
    p.epsilon_to = 0.02;
    p.episodes = 5;
    EXPECT_EQ(episode_epsilon(p, 0), 0.3);
    // The divisor is episodes - 1, so the last episode gets the final value: here 0.3 - 0.28 * 2 /
    // 4 = 0.16. The expected values are written as the formula so that they round the same way.
    EXPECT_EQ(episode_epsilon(p, 2), 0.3 + (0.02 - 0.3) * 2 / 4);
    EXPECT_EQ(episode_epsilon(p, 4), 0.3 + (0.02 - 0.3) * 4 / 4);
    // With one episode that divisor would be 0, so this case needs its own answer.
    p.episodes = 1;
    EXPECT_EQ(episode_epsilon(p, 0), 0.3) << "one episode has the first value";
    p.episodes = 3;
    p.epsilon_from = 0.1;
    p.epsilon_to = 0.5; // rising is allowed too
    EXPECT_EQ(episode_epsilon(p, 1), 0.1 + (0.5 - 0.1) * 1 / 2);
}

// ---- The run ----------------------------------------------------------------

struct RUN {
    EXPLORATION_OUTCOME outcome;
    std::vector<EPISODE_REPORT> episodes;
    std::vector<EXPLORATION_STEP> steps;
};

// Runs a whole exploration and records each hook call. The default of -1 never equals a step
// count, so such a run ends by itself.
RUN run(const EXPLORATION_PARAMETERS& p, const GRID_WORLD& world, int stop_after_steps = -1) {
    RUN result;
    const auto network = new_exploration_network(p);
    bool running = true;
    EXPLORATION_HOOKS hooks;
    hooks.step = [&](const EXPLORATION_STEP& s, const GRID_WORLD& w) {
        result.steps.push_back(s);
        // The world the hook sees has Bob where the step left him.
        const bool moved = s.planned.verdict == move_verdict::accepted;
        EXPECT_EQ(w.bob_x(), moved ? s.planned.to_x : s.x);
        EXPECT_EQ(w.bob_y(), moved ? s.planned.to_y : s.y);
    };
    hooks.episode = [&](const EPISODE_REPORT& r, GENERIC_BACKPROP_NETWORK& n) {
        EXPECT_EQ(&n, network.get());
        result.episodes.push_back(r);
    };
    hooks.idle = [&] {
        // The test for equality relies on idle being called between steps; if two steps passed
        // without a call, the count could be missed.
        if (static_cast<int>(result.steps.size()) == stop_after_steps)
            running = false;
    };
    result.outcome = explore(*network, world, p, running, hooks);
    // explore() clears the flag however it ended, not just when the hook did.
    EXPECT_FALSE(running);
    return result;
}

TEST(Exploration, EpisodesEndAtABadMoveOrTheStepLimitAndLeaveTheWorldAlone) {
    EXPLORATION_PARAMETERS p;
    p.episodes = 60;
    p.steps = 7;
    p.seed = 3;
    const GRID_WORLD world = small_world();
    const RUN r = run(p, world);
    EXPECT_EQ(r.outcome.ended, exploration_end::done);
    EXPECT_EQ(r.outcome.episodes, 60);
    ASSERT_EQ(r.episodes.size(), 60u);
    EXPECT_EQ(r.outcome.last, r.episodes.back());

    // `at` moves once through the flat list of steps across all episodes, which works because each
    // episode's steps are contiguous and in report order.
    std::size_t at = 0;
    int limited = 0;
    for (const EPISODE_REPORT& e : r.episodes) {
        SCOPED_TRACE(e.episode);
        EXPECT_EQ(e.epsilon, episode_epsilon(p, e.episode));
        // Its steps: every one but a bad last one moved Bob, from the start.
        int moves = 0, fresh = 0;
        bool first = true;
        for (; at < r.steps.size() && r.steps[at].episode == e.episode; ++at, first = false) {
            const EXPLORATION_STEP& s = r.steps[at];
            if (first) {
                EXPECT_EQ(std::pair(s.x, s.y), std::pair(1, 1));
            }
            if (s.planned.verdict == move_verdict::accepted)
                ++moves;
            fresh += s.new_cell ? 1 : 0;
        }
        EXPECT_EQ(e.steps, moves);
        EXPECT_EQ(e.cells, 1 + fresh);
        EXPECT_LE(e.steps, 7);
        // A bad move is not counted as a step, so a bad seventh try leaves 6. Reaching 7 means the
        // limit ended the episode.
        EXPECT_EQ(e.bad, e.steps < 7);
        limited += e.bad ? 0 : 1;
    }
    // No step may be left over that belongs to no reported episode.
    EXPECT_EQ(at, r.steps.size());
    EXPECT_GT(limited, 0) << "some episode reached the step limit";
    EXPECT_EQ(world.bob_x(), 1);
    // The episodes had bad moves, yet the caller's world counts none: the run works on its own
    // copy.
    EXPECT_EQ(world.bad_moves(), 0);
    EXPECT_EQ(world.wall_hits(), 0.0);
}

TEST(Exploration, TheSeedGivesTheSameRunAndNoSeedGoesOnFromTheGenerator) {
    EXPLORATION_PARAMETERS p;
    p.episodes = 20;
    p.seed = 11;
    const RUN a = run(p, small_world());
    const RUN b = run(p, small_world());
    EXPECT_EQ(a.episodes, b.episodes);
    p.seed.reset();
    // Setting the generator to 11 by hand must match a seed of 11, starting weights included.
    set_random_state(11);
    const RUN c = run(p, small_world());
    EXPECT_EQ(a.episodes, c.episodes);
}

TEST(Exploration, ClearingRunningStopsAtThatStep) {
    EXPLORATION_PARAMETERS p;
    p.seed = 1;
    const RUN r = run(p, small_world(), 25);
    EXPECT_EQ(r.outcome.ended, exploration_end::stopped);
    EXPECT_EQ(r.steps.size(), 25u);
    // The episode cut short by the stop is reported and counted like the others.
    EXPECT_EQ(r.outcome.episodes, static_cast<int>(r.episodes.size()));
    EXPECT_EQ(r.outcome.last.episode, r.steps.back().episode);

    // Cleared before the run: no episode.
    const auto network = new_exploration_network(p);
    bool running = false;
    // Empty hooks are allowed; the run goes without them.
    const EXPLORATION_OUTCOME none = explore(*network, small_world(), p, running, {});
    EXPECT_EQ(none.ended, exploration_end::stopped);
    EXPECT_EQ(none.episodes, 0);
}

TEST(Exploration, AWeightThatIsNoLongerFiniteEndsTheRunAtThatStep) {
    EXPLORATION_PARAMETERS p;
    p.seed = 1;
    // Factors this large overflow the weight changes within a few steps, and the run must end
    // there instead of training on with nan.
    p.learning_rate = 1e308;
    p.momentum = 1e308;
    const RUN r = run(p, small_world());
    EXPECT_EQ(r.outcome.ended, exploration_end::diverged);
    EXPECT_EQ(r.outcome.episodes, static_cast<int>(r.episodes.size()));
    ASSERT_FALSE(r.steps.empty());
    EXPECT_LT(r.steps.size(), 10u);
}

TEST(Exploration, WeightsFiniteLooksAtEveryLink) {
    const int layers[3] = {8, 4, 4};
    GENERIC_BACKPROP_NETWORK network(0.5, 0.5, 3, layers);
    EXPECT_TRUE(weights_finite(network));
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), HUGE_VAL, -HUGE_VAL}) {
        for (int link : {0, network.get_link_count() - 1}) {
            // Each value is put back afterwards, so every check sees exactly one bad weight, at
            // the first or the last link.
            const double kept = network.get_link(link)->get_value(0);
            network.get_link(link)->set_value(bad, 0);
            EXPECT_FALSE(weights_finite(network)) << link << " " << bad;
            network.get_link(link)->set_value(kept, 0);
        }
    }
    EXPECT_TRUE(weights_finite(network));
}

// ---- Texts and fields -------------------------------------------------------

TEST(Exploration, SummariesSayHowTheRunEnded) {
    EXPLORATION_OUTCOME o;
    o.episodes = 500;
    // The fields are episode, steps, cells, bad and epsilon. The episode counts from 0, so 499 is
    // the 500th.
    o.last = {499, 200, 57, false, 0.02};
    EXPECT_EQ(exploration_summary(o),
              "Explored 500 episodes: the last survived 200 steps and visited 57 cells.");
    o.ended = exploration_end::stopped;
    o.episodes = 1;
    o.last = {0, 1, 1, true, 0.3};
    EXPECT_EQ(exploration_summary(o),
              "Stopped by you after 1 episode: the last survived 1 step and visited 1 cell.");
    o.episodes = 17561;
    o.last = {17560, 1200, 57, false, 0.3};
    EXPECT_EQ(exploration_summary(o), "Stopped by you after 17,561 episodes: the last survived "
                                      "1,200 steps and visited 57 cells.");
    // With no episode finished, the figures still held in `last` must not appear in the text.
    o.episodes = 0;
    EXPECT_EQ(exploration_summary(o), "Stopped by you before the first episode.");
    EXPECT_EQ(episode_progress_text({119, 1, 20, false, 0.2}, 1500),
              "Episode 120 of 1,500: survived 1 step, visited 20 cells.");
    o.ended = exploration_end::diverged;
    o.episodes = 12;
    // The diverged text names the episode from `last`, counted from one: 11 becomes 12.
    o.last.episode = 11;
    EXPECT_EQ(exploration_summary(o),
              "A weight became nan or infinite in episode 12, so the run stopped: try a smaller "
              "learning rate or momentum term.");
}

TEST(Exploration, CurveRowsCountEpisodesFromOne) {
    EXPECT_STREQ(exploration_csv_header, "episode,steps,cells,epsilon\n");
    EXPECT_EQ(exploration_csv_row({0, 12, 9, true, 0.3}), "1,12,9,0.3\n");
    // 0.1 + 0.2 is not the double 0.3, and the row writes enough digits to tell them apart while
    // 0.3 itself stays short.
    EXPECT_EQ(exploration_csv_row({499, 200, 57, false, 0.1 + 0.2}),
              "500,200,57,0.30000000000000004\n");
}

TEST(Exploration, FieldsReadTheirRanges) {
    EXPECT_EQ(parse_positive_whole(" 500 "), 500);
    // The largest 32-bit int is accepted; one more is refused rather than wrapped.
    EXPECT_EQ(parse_positive_whole("2147483647"), 2147483647);
    for (const char* no : {"0", "-1", "2147483648", "1.5", "", "x"})
        EXPECT_FALSE(parse_positive_whole(no)) << no;

    EXPECT_EQ(parse_fraction("0"), 0.0);
    EXPECT_EQ(parse_fraction("1"), 1.0);
    for (const char* no : {"-0.1", "1.01", "nan", "inf", ""})
        EXPECT_FALSE(parse_fraction(no)) << no;

    EXPECT_EQ(parse_momentum("0"), 0.0);
    // Unlike a fraction, the momentum term has no upper limit of 1; it must be finite and not
    // negative.
    EXPECT_EQ(parse_momentum("2.5"), 2.5);
    for (const char* no : {"-0.1", "nan", "inf", "x"})
        EXPECT_FALSE(parse_momentum(no)) << no;

    using RANGE = std::optional<std::pair<double, double>>;
    EXPECT_EQ(parse_epsilon_range("0.3-0.02"), RANGE(std::pair(0.3, 0.02)));
    // A minus after e or E belongs to the exponent, so the range splits at the second of the
    // three: 1e-3 and 5E-1.
    EXPECT_EQ(parse_epsilon_range(" 1e-3-5E-1 "), RANGE(std::pair(0.001, 0.5)));
    EXPECT_EQ(parse_epsilon_range("0-1"), RANGE(std::pair(0.0, 1.0)));
    // Both ends are needed, each unsigned and within 0..1, and a third part is refused.
    for (const char* no : {"0.3", "0.3-", "-0.3-0.1", "0.3--0.1", "0.3-1.5", "a-b", "0.3-0.1-0.2"})
        EXPECT_FALSE(parse_epsilon_range(no)) << no;
}

} // namespace
