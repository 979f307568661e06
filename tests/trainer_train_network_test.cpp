#include "training/trainer.h"

#include "io/numbers.h"
#include "tests/support/training_sets.h"

#include <cmath>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const std::string closing = "\r\nNetwork training complete!";

using orve_test::contradicting;
using orve_test::fill;
using orve_test::learnable;
using orve_test::ROW;

// One training run, recorded. The idle hook counts the epochs and clears
// `running` after epoch `stop_after` (numbered from 0), as a press of Stop
// handled there would.
struct TRAINING {
    std::vector<std::string> texts;
    long idle_calls = 0;
    bool running = true;
    std::unique_ptr<GENERIC_BACKPROP_NETWORK> network;

    void go(const TRAINING_SET& set, double rate, double momentum, double tolerance,
            long stop_after) {
        network = train_network(
            set, rate, momentum, tolerance, running,
            [this](const std::string& text) { texts.push_back(text); },
            [this, stop_after] {
                if (idle_calls++ == stop_after)
                    running = false;
            });
    }
};

struct LINE {
    long epoch;
    int learned, count;
};

// Every text but the last must be a progress line; returns them parsed.
std::vector<LINE> progress_lines(const TRAINING& run) {
    static const std::regex line(R"((\d+)\.   (\d+)/(\d+)  Error: \d+\.\d{15}\r\n)");
    std::vector<LINE> lines;
    for (size_t i = 0; i + 1 < run.texts.size(); ++i) {
        std::smatch m;
        EXPECT_TRUE(std::regex_match(run.texts[i], m, line)) << run.texts[i];
        if (!m.empty())
            lines.push_back({std::stol(m[1]), std::stoi(m[2]), std::stoi(m[3])});
    }
    return lines;
}

TEST(TrainNetwork, StopTakesEffectAfterTheEpochInProgress) {
    struct CASE {
        long stop_after;
        std::vector<long> reported;
    };
    const CASE cases[] = {
        {0, {0}}, {99, {0}}, {100, {0, 100}}, {150, {0, 100}}, {250, {0, 100, 200}},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE("stop during epoch " + std::to_string(c.stop_after));
        TRAINING_SET set;
        fill(set, contradicting);
        TRAINING run;
        run.go(set, 0.5, 0.9, 0.1, c.stop_after);
        EXPECT_EQ(run.idle_calls, c.stop_after + 1);
        EXPECT_FALSE(run.running);
        ASSERT_FALSE(run.texts.empty());
        EXPECT_EQ(run.texts.back(), closing);
        std::vector<long> epochs;
        for (const LINE& l : progress_lines(run)) {
            epochs.push_back(l.epoch);
            EXPECT_EQ(l.count, 2);
        }
        EXPECT_EQ(epochs, c.reported);
        EXPECT_NE(run.network, nullptr);
    }
}

TEST(TrainNetwork, ContradictingPatternsNeverFinish) {
    TRAINING_SET set;
    fill(set, contradicting);
    TRAINING run;
    run.go(set, 0.5, 0.9, 0.25, 20000);
    EXPECT_EQ(run.idle_calls, 20001);
    std::vector<LINE> lines = progress_lines(run);
    ASSERT_EQ(lines.size(), 201u);
    for (const LINE& l : lines)
        EXPECT_LT(l.learned, 2) << "epoch " << l.epoch;
}

TEST(TrainNetwork, LearnableSetEndsByItselfWithItsOutputsWithinTolerance) {
    const double tolerance = 0.2;
    TRAINING_SET set;
    fill(set, learnable);
    TRAINING run;
    run.go(set, 0.5, 0.9, tolerance, 1000000); // the limit only guards against a hang
    EXPECT_LT(run.idle_calls, 1000000) << "never learned the set";
    EXPECT_FALSE(run.running);
    EXPECT_EQ(run.texts.back(), closing);
    for (const LINE& l : progress_lines(run))
        EXPECT_LT(l.learned, 4) << "learned at epoch " << l.epoch << " but went on";

    ASSERT_NE(run.network, nullptr);
    GENERIC_BACKPROP_NETWORK& net = *run.network;
    for (int p = 0; p < set.count(); ++p) {
        net.set_inputs(set.pattern_at(p));
        net.run(0);
        for (int j = 0; j < 4; ++j)
            EXPECT_LT(std::fabs(net.get_value(j) - set.pattern_at(p).out_value(j)), tolerance)
                << "pattern " << p << " output " << j;
    }
}

TEST(TrainNetwork, ProgressLineShowsTheLastPatternsError) {
    // Any output lies within 1 of a 0 or 1 target, so the first epoch learns
    // all three patterns and the run ends after it.
    TRAINING_SET set;
    fill(set, {learnable[0], learnable[1], learnable[2]});
    TRAINING run;
    run.go(set, 0.5, 0.9, 1.0, 1000);
    EXPECT_EQ(run.idle_calls, 1);
    EXPECT_FALSE(run.running);

    // The returned network is the one trained: its output nodes still hold
    // the forward pass and error terms of the last pattern.
    ASSERT_NE(run.network, nullptr);
    double error = 0.0;
    for (int j = 0; j < 4; ++j) {
        EXPECT_GT(run.network->get_value(j), 0.0);
        error += std::fabs(run.network->get_error(j));
    }
    EXPECT_GT(error, 0.0);
    EXPECT_EQ(run.texts,
              (std::vector<std::string>{io::format("0.   3/3  Error: %.15f\r\n", error), closing}));
}

TEST(TrainNetwork, NoEpochForAnEmptySetOrAStopBeforeTheStart) {
    struct CASE {
        const char* name;
        std::vector<ROW> rows;
        bool running;
    };
    const CASE cases[] = {
        {"empty set", {}, true},
        {"not running", learnable, false},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        TRAINING_SET set;
        fill(set, c.rows);
        TRAINING run;
        run.running = c.running;
        run.go(set, 0.25, 0.75, 0.1, 1000);
        EXPECT_EQ(run.texts, std::vector<std::string>{closing});
        EXPECT_EQ(run.idle_calls, 0);
        EXPECT_FALSE(run.running);

        // An 8-4-4 network that has never run.
        ASSERT_NE(run.network, nullptr);
        ASSERT_EQ(run.network->layer_count(), 3);
        EXPECT_EQ(run.network->layer_size(0), 8);
        EXPECT_EQ(run.network->layer_size(1), 4);
        EXPECT_EQ(run.network->layer_size(2), 4);
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(run.network->get_value(j), 0.0);
            EXPECT_EQ(run.network->get_error(j), 0.0);
        }
        // Every hidden and output node carries the learning rate and the
        // momentum term, in that order (activation first).
        std::ostringstream file;
        run.network->save(file);
        std::istringstream lines(file.str());
        int carrying = 0;
        for (std::string line; std::getline(lines, line);)
            carrying += line == "3 0 0.25 0.75" || line == "3 0 0.25 0.75\r";
        EXPECT_EQ(carrying, 8);
    }
}

// Runs `f` in a child process and returns what it returned. The child starts
// from this process's random generator state, so every child builds a network
// with the same initial weights.
template <class F> std::string in_child(F f) {
    int fds[2];
    if (pipe(fds) != 0)
        return "pipe failed";
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::string result = f();
        ssize_t written = write(fds[1], result.data(), result.size());
        _exit(written == static_cast<ssize_t>(result.size()) ? 0 : 1);
    }
    close(fds[1]);
    std::string result;
    char buffer[256];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return result;
}

TEST(TrainNetwork, AnOutputExactlyTheToleranceAwayIsNotWithin) {
    TRAINING_SET set;
    fill(set, {learnable[0]});
    auto first_epoch = [&set](double tolerance, bool distances) {
        TRAINING run;
        run.go(set, 0.5, 0.9, tolerance, 0);
        if (!distances)
            return run.texts.empty() ? std::string() : run.texts.front();
        // The largest distance of an output from its target in that epoch.
        double d = 0.0;
        for (int j = 0; j < 4; ++j)
            d = std::fmax(d, std::fabs(run.network->get_value(j) - set.pattern_at(0).out_value(j)));
        return io::format("%.17g", d);
    };
    std::string text = in_child([&] { return first_epoch(1.0, true); });
    double d = 0.0;
    ASSERT_TRUE(io::parse_double(text, d)) << text;
    ASSERT_GT(d, 0.0);

    std::string at = in_child([&] { return first_epoch(d, false); });
    std::string beyond = in_child([&] { return first_epoch(std::nextafter(d, 1.0), false); });
    EXPECT_EQ(at.substr(0, 9), "0.   0/1 ") << at;
    EXPECT_EQ(beyond.substr(0, 9), "0.   1/1 ") << beyond;
}

} // namespace
