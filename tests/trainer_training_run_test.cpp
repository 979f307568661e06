// The shared trainer core: stop rules at their boundaries, the seed, the
// divergence check, the summary texts, the fields and the curve file. Each
// test runs in a fresh process (gtest_discover_tests), so the generator
// starts at its fresh-process state.
#include "training/trainer.h"

#include "core/nodes.h"
#include "io/numbers.h"
#include "tests/support/training_sets.h"

#include <cmath>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A run's text must end with this tail however the run ended. The blank line it opens with also
// separates it from the progress lines.
const std::string closing = "\r\nNetwork training complete!";

using orve_test::contradicting;
using orve_test::learnable;
using orve_test::make_set;
using orve_test::ROW;

// Sets only the three numbers. The seed and the stop rules keep the defaults of
// TRAINING_PARAMETERS, which the tests rely on as "no seed" and "no rule".
TRAINING_PARAMETERS parameters(double rate, double momentum, double tolerance) {
    TRAINING_PARAMETERS p;
    p.learning_rate = rate;
    p.momentum = momentum;
    p.tolerance = tolerance;
    return p;
}

// One run through run_training, recorded. The idle hook counts the epochs
// and clears `running` after epoch `stop_after` (from 0), as a Stop press
// handled there would; it also guards against a run that never ends.
struct RECORDED {
    std::string text;
    std::vector<EPOCH_REPORT> curve;
    std::vector<EPOCH_REPORT> divergences;
    long idle_calls = 0;
    TRAINING_RESULT result;
};

RECORDED record(const TRAINING_SET& set, const TRAINING_PARAMETERS& p, long stop_after = 100000) {
    RECORDED rec;
    bool running = true;
    TRAINING_HOOKS hooks;
    hooks.progress = [&](const std::string& t) { rec.text += t; };
    hooks.curve = [&](const EPOCH_REPORT& r) { rec.curve.push_back(r); };
    hooks.diverged = [&](const EPOCH_REPORT& r) { rec.divergences.push_back(r); };
    hooks.idle = [&] {
        if (rec.idle_calls++ == stop_after)
            running = false;
    };
    rec.result = run_training(set, p, running, hooks);
    EXPECT_FALSE(running);
    return rec;
}

// Every link weight in link order: what the seed decides (ids aside).
std::vector<double> weights(const GENERIC_BACKPROP_NETWORK& net) {
    // The tests compare these vectors with plain equality, without a tolerance, so one differing
    // draw or training step is enough to tell two networks apart.
    std::vector<double> w;
    for (int i = 0; i < net.get_link_count(); ++i)
        w.push_back(net.get_link(i)->get_value(0));
    return w;
}

// Runs train_network and then run_training with no rules set, from the same generator state and
// with the same stop condition. Text, idle calls and final weights must agree exactly, so a change
// to one path that the other lacks shows up here.
TEST(TrainingRun, BlankRulesGiveTrainNetworksCallsTextAndNetwork) {
    struct CASE {
        const char* name;
        std::vector<ROW> rows;
        double tolerance;
        long stop_after;
    } cases[] = {
        {"stopped during epoch 250", contradicting, 0.1, 250},
        {"learned by itself", learnable, 0.2, 100000},
        {"empty set", {}, 0.1, 100000},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        const auto set = make_set(c.rows);
        set_random_state(1);
        std::string plain;
        long plain_idle = 0;
        bool running = true;
        auto plain_net = train_network(
            *set, 0.5, 0.9, c.tolerance, running, [&](const std::string& t) { plain += t; },
            [&] {
                // Same post-increment test as in record(), so both runs see the stop after the
                // same epoch.
                if (plain_idle++ == c.stop_after)
                    running = false;
            });
        EXPECT_FALSE(running);

        // The first run has drawn from the generator. Without this second reset the next network
        // would start from other weights and nothing below could match.
        set_random_state(1);
        RECORDED rec = record(*set, parameters(0.5, 0.9, c.tolerance), c.stop_after);
        EXPECT_EQ(rec.text, plain);
        EXPECT_EQ(rec.idle_calls, plain_idle);
        EXPECT_EQ(weights(*rec.result.network), weights(*plain_net));
        EXPECT_EQ(rec.text.substr(rec.text.size() - closing.size()), closing);
    }
}

TEST(TrainingRun, EndingsAtTheirBoundaries) {
    using enum training_end;
    const std::nullopt_t none = std::nullopt;
    const long never = 100000; // no Stop press
    const std::vector<ROW>& c2 = contradicting;
    const std::vector<ROW>& l4 = learnable;
    const std::vector<ROW> empty{};
    // A tolerance of 1.0 learns every line in epoch 0 (any output lies within
    // 1 of a 0 or 1 target); 100 is a target the first epoch reaches.
    struct CASE {
        const char* name;
        const std::vector<ROW>& rows;
        double tolerance;
        std::optional<long long> max_epochs;
        std::optional<double> target;
        long stop_after;
        training_end ended;
        long long epochs;
        std::vector<long long> curve; // its points' epochs: every 100th and the last
    } cases[] = {
        {"cap 1", c2, 0.1, 1, none, never, max_epochs, 1, {0}},
        {"cap 250", c2, 0.1, 250, none, never, max_epochs, 250, {0, 100, 200, 249}},
        {"cap 201", c2, 0.1, 201, none, never, max_epochs, 201, {0, 100, 200}},
        {"target in the first epoch", c2, 0.1, none, 100.0, never, target, 1, {0}},
        {"learned and cap on one epoch", l4, 1.0, 1, none, never, learned, 1, {0}},
        {"learned and target on one epoch", l4, 1.0, none, 100.0, never, learned, 1, {0}},
        {"target and cap on one epoch", c2, 0.1, 1, 100.0, never, target, 1, {0}},
        {"stop press before the cap", c2, 0.1, 1000, none, 150, stopped, 151, {0, 100, 150}},
        {"stop press on the cap's epoch", c2, 0.1, 151, none, 150, max_epochs, 151, {0, 100, 150}},
        {"empty set with a cap", empty, 0.1, 5, 0.5, never, learned, 0, {}},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        TRAINING_PARAMETERS p = parameters(0.5, 0.9, c.tolerance);
        p.rules.max_epochs = c.max_epochs;
        p.rules.target_error = c.target;
        p.rules.stop_on_divergence = true;
        RECORDED rec = record(*make_set(c.rows), p, c.stop_after);
        const TRAINING_OUTCOME& o = rec.result.outcome;
        EXPECT_EQ(training_end_name(o.ended), std::string(training_end_name(c.ended)));
        EXPECT_EQ(o.epochs, c.epochs);
        EXPECT_EQ(rec.idle_calls, c.epochs); // the idle hook once per epoch run
        EXPECT_EQ(o.count, static_cast<int>(c.rows.size()));
        std::vector<long long> curve;
        for (const EPOCH_REPORT& r : rec.curve)
            curve.push_back(r.epoch);
        EXPECT_EQ(curve, c.curve);
        // Its last point is the run's last epoch, with the outcome's numbers.
        if (!rec.curve.empty())
            EXPECT_EQ(rec.curve.back(), (EPOCH_REPORT{o.epochs - 1, o.learned, o.count, o.error}));
        // A rule's ending ends the text as a stop does: the closing line last.
        ASSERT_GE(rec.text.size(), closing.size());
        EXPECT_EQ(rec.text.substr(rec.text.size() - closing.size()), closing);
        ASSERT_NE(rec.result.network, nullptr);
    }
}

TEST(TrainingRun, TheTargetHoldsAtOrBelowTheErrorFigure) {
    // The error figure of epoch 0 with seed 5, then targets just at and just
    // below it.
    const auto set = make_set(contradicting);
    TRAINING_PARAMETERS p = parameters(0.5, 0.9, 0.1);
    // Each record() call below must replay the same epoch 0. Without a fixed seed every run would
    // draw new weights and `e` would not be its error.
    p.seed = 5;
    p.rules.max_epochs = 1;
    const double e = record(*set, p).result.outcome.error;
    // nextafter(e, 0.0) needs room below `e`; from 0 it would return 0 again and the last check
    // would test the same target twice.
    ASSERT_GT(e, 0.0);

    // The cap of 1 stays set, so both rules are tried on epoch 0. An error equal to the target
    // counts as reached, and target is named first.
    p.rules.target_error = e;
    EXPECT_EQ(record(*set, p).result.outcome.ended, training_end::target);
    // The nearest double below `e`: the error now misses the target by the smallest possible step,
    // and only the cap ends the run.
    p.rules.target_error = std::nextafter(e, 0.0);
    EXPECT_EQ(record(*set, p).result.outcome.ended, training_end::max_epochs);
}

// The first epoch whose error figure is not finite, found by an independent
// loop over the same network and set.
long long first_non_finite_epoch(const TRAINING_SET& set, double rate, std::uint32_t seed) {
    set_random_state(seed);
    const int layers[3] = {8, 4, 4};
    // Built directly after seeding, with the 0.9 momentum the calling test uses, so that it draws
    // the same starting weights as the run it is compared with.
    GENERIC_BACKPROP_NETWORK net(rate, 0.9, 3, layers);
    for (long long epoch = 0; epoch < 1000; ++epoch) {
        double error = 0.0;
        for (int i = 0; i < set.count(); ++i) {
            net.set_inputs(set.pattern_at(i));
            net.run(0);
            net.set_targets(set.pattern_at(i));
            net.learn(0);
            // Reset for every line, so the figure tested after the loop is the sum of the four
            // output errors of the last line alone, not a total over the set.
            error = 0.0;
            for (int j = 0; j < 4; ++j)
                error += std::fabs(net.get_error(j));
        }
        if (!std::isfinite(error))
            return epoch;
    }
    // No non-finite error within 1000 epochs. The caller asserts a result of at least 0 before
    // using it.
    return -1;
}

TEST(TrainingRun, ADivergingRunStopsAtItsFirstNanEpochOnlyWithTheRule) {
    const auto set = make_set(learnable);
    const long long first = first_non_finite_epoch(*set, 1e300, 3);
    ASSERT_GE(first, 0) << "1e300 never diverged";

    TRAINING_PARAMETERS p = parameters(1e300, 0.9, 0.1);
    p.seed = 3;
    p.rules.stop_on_divergence = true;
    RECORDED stopped = record(*set, p);
    EXPECT_EQ(stopped.result.outcome.ended, training_end::diverged);
    // `first` counts from 0 and `epochs` is how many ran: an error first lost at epoch 2 means 3
    // epochs.
    EXPECT_EQ(stopped.result.outcome.epochs, first + 1);
    EXPECT_EQ(stopped.result.outcome.diverged_at, first);
    EXPECT_FALSE(std::isfinite(stopped.result.outcome.error));
    ASSERT_EQ(stopped.divergences.size(), 1u);
    EXPECT_EQ(stopped.divergences[0].epoch, first);

    // With the epoch limit on that same epoch, diverged names the ending.
    p.rules.max_epochs = first + 1;
    EXPECT_EQ(record(*set, p).result.outcome.ended, training_end::diverged);

    // Without the rule the run goes on until stopped; the hook fired once.
    p.rules = {};
    // The stop comes 300 epochs after the error was lost. That stretch holds several multiples of
    // 100, so progress lines are printed with the broken error, while the divergence hook must
    // still fire only once.
    RECORDED going = record(*set, p, first + 300);
    EXPECT_EQ(going.result.outcome.ended, training_end::stopped);
    EXPECT_EQ(going.result.outcome.epochs, first + 301);
    ASSERT_EQ(going.divergences.size(), 1u);
    EXPECT_EQ(going.divergences[0].epoch, first);
    EXPECT_NE(going.text.find("Error: nan"), std::string::npos) << going.text;
}

TEST(TrainingRun, SeedOneInAFreshProcessIsTheRunWithoutASeed) {
    const auto set = make_set(learnable);
    TRAINING_PARAMETERS p = parameters(0.5, 0.9, 0.2);
    p.rules.max_epochs = 10;
    // This has to be the first run in the process: it has no seed, so it takes the generator as it
    // stands, and any earlier draw would break the comparison with seed 1.
    const std::vector<double> fresh = weights(*record(*set, p).result.network);
    p.seed = 1;
    const std::vector<double> seeded = weights(*record(*set, p).result.network);
    EXPECT_EQ(seeded, fresh);
    // Without a seed, the next run goes on from where the generator stands.
    p.seed.reset();
    EXPECT_NE(weights(*record(*set, p).result.network), fresh);
}

TEST(TrainingRun, TheSameSeedGivesTheSameWeightsAndEachSeedItsOwn) {
    const auto set = make_set(learnable);
    TRAINING_PARAMETERS p = parameters(0.5, 0.9, 0.2);
    p.rules.max_epochs = 1;
    std::vector<std::vector<double>> per_seed;
    // Both ends of the 32-bit range and the value next to 0. Zero is a real seed, not a sign for
    // "none".
    for (std::uint32_t seed : {0u, 1u, 4294967295u}) {
        SCOPED_TRACE(seed);
        p.seed = seed;
        RECORDED a = record(*set, p);
        // The first run has moved the generator on, so equal weights show that the seed is applied
        // at the start of each run.
        RECORDED b = record(*set, p);
        EXPECT_EQ(weights(*a.result.network), weights(*b.result.network));
        EXPECT_EQ(a.text, b.text);
        for (const std::vector<double>& other : per_seed)
            EXPECT_NE(weights(*a.result.network), other);
        // Stored only after the comparison, or the weights would be compared with themselves.
        per_seed.push_back(weights(*a.result.network));
    }
    // The network is built right after the state is set: an untrained
    // network's first weight is the seed's first draw.
    p.rules.max_epochs.reset();
    p.seed = 0;
    // An empty set runs no epoch, so the weight read here is still the one drawn at construction.
    EXPECT_EQ(record(*make_set({}), p).result.network->get_link(0)->get_value(0),
              scale_draw(38, -1.0, 1.0));
}

TEST(TrainingRun, ARunRecordsWhereItBeganAndAReplayFromThereBuildsItsNetwork) {
    const auto set = make_set(learnable);
    TRAINING_PARAMETERS p = parameters(0.5, 0.9, 0.2);
    p.rules.max_epochs = 20;
    record(*set, p); // a first run moves the generator and the ids on
    const std::uint32_t state = current_random_state();
    const int node = next_node_id(), link = next_link_id();
    RECORDED second = record(*set, p);
    EXPECT_EQ(second.result.start, (RUN_START{state, node, link}));
    // The network itself is the first node the run makes.
    EXPECT_EQ(second.result.network->get_id(), node);
    // With a seed, the state recorded is the seed's.
    p.seed = 7;
    EXPECT_EQ(record(*set, p).result.start.random_state, 7u);

    // A replay cannot turn the counters back...
    EXPECT_FALSE(replay_run_start(second.result.start));
    // ...but from a start still ahead it builds the same weights with ids
    // from there on, whatever ran before.
    const RUN_START ahead{state, next_node_id() + 100, next_link_id() + 300};
    record(*set, p);
    ASSERT_TRUE(replay_run_start(ahead));
    p.seed.reset();
    RECORDED replayed = record(*set, p);
    EXPECT_EQ(replayed.result.start, ahead);
    EXPECT_EQ(replayed.result.network->get_id(), ahead.next_node_id);
    EXPECT_EQ(replayed.result.network->get_link(0)->get_id(), ahead.next_link_id);
    EXPECT_EQ(weights(*replayed.result.network), weights(*second.result.network));
    EXPECT_EQ(replayed.text, second.text);
}

TEST(TrainingRun, SummariesSayHowTheRunEnded) {
    TRAINING_PARAMETERS p = parameters(0.5, 0.9, 0.1);
    p.rules.target_error = 0.01;
    auto outcome = [](training_end e, long long epochs, int learned, int count, double error) {
        TRAINING_OUTCOME o;
        o.ended = e;
        o.epochs = epochs;
        o.learned = learned;
        o.count = count;
        o.error = error;
        return o;
    };
    struct CASE {
        TRAINING_OUTCOME o;
        const char* text;
    } cases[] = {
        {outcome(training_end::learned, 1400, 16, 16, 0.0031),
         "All 16 lines learned after 1,400 epochs (error 0.0031)."},
        {outcome(training_end::learned, 1, 1, 1, 0.25),
         "The one line learned after 1 epoch (error 0.25)."},
        {outcome(training_end::stopped, 800, 12, 16, 0.094),
         "Stopped by you after 800 epochs: 12 of 16 lines learned, error 0.094."},
        {outcome(training_end::max_epochs, 1234567, 3, 4, 1.5),
         "Reached the epoch limit after 1,234,567 epochs: 3 of 4 lines learned, error 1.5."},
        {outcome(training_end::target, 200, 0, 1, 0.0099),
         "Reached the target error 0.01 after 200 epochs: 0 of 1 line learned, error 0.0099."},
        {outcome(training_end::learned, 0, 0, 0, 0.0), empty_set_text},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(training_summary(c.o, p), c.text);

    TRAINING_OUTCOME nan_run = outcome(training_end::diverged, 7, 0, 16, std::nan(""));
    nan_run.diverged_at = 6;
    EXPECT_EQ(training_summary(nan_run, p),
              "The error became nan at epoch 6, so the run stopped: the learning rate is far too "
              "large; try 0.25.");
    EXPECT_EQ(divergence_warning(1200, -std::nan(""), p).substr(0, 38),
              "The error became nan at epoch 1,200: t");
}

// The advice names what is out of range: the momentum term from 1 on, else
// the learning rate, with what to try instead.
TEST(TrainingRun, DivergenceAdviceNamesWhatIsOutOfRange) {
    const struct {
        double rate, momentum;
        const char* advice;
    } cases[] = {
        {0.5, 0.9, "the learning rate is far too large; press Stop and try 0.25."},
        {1e300, 0.9, "the learning rate is far too large; press Stop and try 0.25."},
        {0.0001, 1.5,
         "the momentum term 1.5 is 1 or more, so the weight changes grow without end; press Stop "
         "and try 0.9."},
        {5, 1,
         "the momentum term 1 is 1 or more, so the weight changes grow without end; press "
         "Stop and try 0.9."},
        {0.0001, 0.9,
         "the learning rate 0.0001 is too large for this set; press Stop and try 1e-05."},
        {0.25, 0.5, "the learning rate 0.25 is too large for this set; press Stop and try 0.025."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.advice);
        const TRAINING_PARAMETERS p = parameters(c.rate, c.momentum, 0.1);
        EXPECT_EQ(divergence_warning(6, INFINITY, p),
                  std::string("The error became inf at epoch 6: ") + c.advice);
        TRAINING_OUTCOME o;
        o.ended = training_end::diverged;
        o.epochs = 7;
        o.count = 3;
        o.error = std::nan("");
        o.diverged_at = 6;
        std::string summary_advice = c.advice;
        summary_advice.replace(summary_advice.find("press Stop and "), 15, "");
        EXPECT_EQ(training_summary(o, p),
                  "The error became nan at epoch 6, so the run stopped: " + summary_advice);
    }
}

TEST(TrainingRun, ContradictionsAreCountedBeforeARun) {
    TRAINING_SET set;
    // Values left out of the braces are zero, so all three lines below share one input row and
    // differ only in the output that is 1.
    const double wall_north[8] = {1}, north[4] = {1}, east[4] = {0, 0, 1}, south[4] = {0, 1};
    set.append(std::make_unique<PATTERN>(8, 4, 0, wall_north, south));
    EXPECT_EQ(contradiction_text(set), "");
    set.append(std::make_unique<PATTERN>(8, 4, 1, wall_north, east));
    // The text counts the lines involved, not the pairs: these two lines form one pair and read as
    // 2.
    EXPECT_EQ(contradiction_text(set),
              "2 lines contradict each other: the network cannot learn them all");
    set.append(std::make_unique<PATTERN>(8, 4, 2, wall_north, north));
    EXPECT_EQ(contradiction_text(set).substr(0, 8), "3 lines ");
    EXPECT_EQ(before_run_text(set), contradiction_text(set));
    EXPECT_EQ(before_run_text(TRAINING_SET()), empty_set_text);
}

TEST(TrainingRun, FieldsReadWholeValuesInTheirRanges) {
    EXPECT_TRUE(is_blank(""));
    EXPECT_TRUE(is_blank(" \t"));
    // The parsers below refuse an empty text as well, so only is_blank tells a field left empty
    // from a bad entry.
    EXPECT_FALSE(is_blank(" 1"));

    EXPECT_EQ(parse_max_epochs("1"), 1);
    EXPECT_EQ(parse_max_epochs(" 250 "), 250);
    // The largest signed 64-bit value is accepted; one more, in the list below, must be refused
    // and not clamped or wrapped.
    EXPECT_EQ(parse_max_epochs("9223372036854775807"), 9223372036854775807LL);
    for (const char* bad : {"0", "-1", "1.5", "1e3", "x", "", "9223372036854775808", "12x"})
        EXPECT_FALSE(parse_max_epochs(bad).has_value()) << bad;

    EXPECT_EQ(parse_target_error("0.01"), 0.01);
    EXPECT_EQ(parse_target_error("1e-300"), 1e-300);
    // "1e999" is too large for a double and must not come through as infinity. Zero is refused
    // too: a target has to be positive.
    for (const char* bad : {"0", "-0.5", "nan", "inf", "0.1x", "", "1e999"})
        EXPECT_FALSE(parse_target_error(bad).has_value()) << bad;

    EXPECT_EQ(parse_seed("0"), 0u);
    EXPECT_EQ(parse_seed("4294967295"), 4294967295u);
    // "-1" must not wrap round to 4294967295, nor "4294967296" to 0.
    for (const char* bad : {"-1", "4294967296", "1.0", "seed", ""})
        EXPECT_FALSE(parse_seed(bad).has_value()) << bad;
}

TEST(TrainingRun, TheCurveFileHoldsEveryProgressLineAndTheLastEpoch) {
    TRAINING_PARAMETERS p = parameters(0.5, 0.9, 0.1);
    p.rules.max_epochs = 1000;
    RECORDED rec = record(*make_set(contradicting), p);
    const std::string csv = curve_csv(rec.curve);

    // Row i of the file against progress line i.
    std::istringstream rows(csv), lines(rec.text);
    std::string row, line;
    ASSERT_TRUE(std::getline(rows, row));
    EXPECT_EQ(row, "epoch,learned,error");
    static const std::regex progress_line(R"((\d+)\.   (\d+)/2  Error: (\d+\.\d{15})\r)");
    int n = 0;
    while (std::getline(lines, line) && !line.empty() && line != "\r") {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, progress_line)) << line;
        ASSERT_TRUE(std::getline(rows, row));
        std::smatch r;
        ASSERT_TRUE(std::regex_match(row, r, std::regex(R"((\d+),(\d+),([^,]+))"))) << row;
        EXPECT_EQ(r[1], m[1]);
        EXPECT_EQ(r[2], m[2]);
        double error = 0;
        ASSERT_TRUE(io::parse_double(r[3].str(), error));
        EXPECT_EQ(error, rec.curve[n].error) << "not read back exactly";
        EXPECT_EQ(io::format("%.15f", error), m[3].str());
        ++n;
    }
    EXPECT_EQ(n, 10);
    // After the progress lines, the last epoch (999), which has none.
    const TRAINING_OUTCOME& o = rec.result.outcome;
    ASSERT_TRUE(std::getline(rows, row));
    EXPECT_EQ(row + "\n", curve_csv_row({999, o.learned, 2, o.error}));
    EXPECT_FALSE(std::getline(rows, row)) << "a row more";
    EXPECT_EQ(csv.find('\r'), std::string::npos);

    EXPECT_EQ(curve_csv({{0, 0, 2, std::nan("")}, {100, 1, 2, INFINITY}}),
              "epoch,learned,error\n0,0,nan\n100,1,inf\n");
}

} // namespace
