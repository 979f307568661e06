// orve-lab explore as a script sees it: the network is the exploring run's
// own byte for byte, the curve has a row per episode, a weight that is no
// longer finite ends it with 4, a signal with 130, and Bob's start is
// checked as walk checks it.

#include <gtest/gtest.h>

#include <csignal>
#include <regex>
#include <string>
#include <vector>

#include "environment/examples.h"
#include "environment/exploration.h"
#include "environment/layout_file.h"
#include "io/numbers.h"
#include "learning/network_file.h"
#include "tests/support/lab_files.h"
#include "tests/support/run_program.h"
#include "tests/support/test_support.h"

namespace {

using orve_test::lines_of;
using orve_test::PROGRAM_RESULT;
using orve_test::read_file;
using orve_test::run_lab;
using orve_test::TEMP_DIR;

// An 8 x 8 grid with a short wall, Bob's start at (1, 1).
std::string write_maze(const TEMP_DIR& dir) {
    // The start checks below depend on this shape: (3, 3) has to be a wall, and with a side of 8
    // the coordinates end at 7.
    return orve_test::write_layout(dir, "maze.txt", 8, {{1, 1}}, {{3, 2}, {3, 3}, {3, 4}});
}

TEST(LabExplore, TheNetworkIsTheRunsOwnByteForByteAndTheCurveHasEveryEpisode) {
    TEMP_DIR dir;
    const std::string layout = write_maze(dir);

    // The same run in this fresh process first, before any other network
    // takes ids.
    GRID_WORLD world;
    ASSERT_TRUE(open_layout(world, layout).ok);
    ASSERT_TRUE(place_bob_on_start(world));
    // Each value set here is repeated in the command line below. Change one without the other and
    // the two runs part ways.
    EXPLORATION_PARAMETERS p;
    p.episodes = 40;
    p.steps = 30;
    p.epsilon_from = 0.5;
    p.epsilon_to = 0.1;
    p.discount = 0.8;
    p.learning_rate = 1.5;
    p.momentum = 0.25;
    p.seed = 9;
    const auto network = new_exploration_network(p);
    bool running = true;
    // The expected curve is built up as text, the header first and then a row from the hook as
    // each episode ends, so it can be compared with the program's file in one go.
    std::string curve = exploration_csv_header;
    EXPLORATION_HOOKS hooks;
    hooks.episode = [&](const EPISODE_REPORT& r, GENERIC_BACKPROP_NETWORK&) {
        curve += exploration_csv_row(r);
    };
    const EXPLORATION_OUTCOME outcome = explore(*network, world, p, running, hooks);

    const PROGRAM_RESULT r =
        run_lab({"explore", layout,      "--episodes",        "40",         "--steps",
                 "30",      "--epsilon", "0.5-0.1",           "--discount", "0.8",
                 "--rate",  "1.5",       "--momentum",        "0.25",       "--seed",
                 "9",       "-o",        dir.file("net.net"), "--curve",    dir.file("curve.csv")});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, exploration_summary(outcome) + "\n");
    EXPECT_EQ(read_file(dir.file("net.net")), network_file_text(*network));
    EXPECT_EQ(read_file(dir.file("curve.csv")), curve);

    const std::vector<std::string> rows = lines_of(curve);
    // The header and 40 episodes. The rfind calls with position 0 test only the start of a row, so
    // they check that episodes are numbered from 1 to 40.
    ASSERT_EQ(rows.size(), 41u);
    EXPECT_EQ(rows[1].rfind("1,", 0), 0u);
    EXPECT_EQ(rows[40].rfind("40,", 0), 0u);
    // Epsilon, the last column, moves in a straight line over the episodes: the first has 0/39 of
    // the way behind it and the last 39/39. The sum is written out rather than given as 0.1
    // because floating-point rounding may leave it a hair off, and the comparison is of text.
    EXPECT_EQ(orve_test::csv_fields(rows[40]).back(), io::shortest(0.5 + (0.1 - 0.5) * 39 / 39));
}

TEST(LabExplore, TheDefaultsAreTheDialogsAndNoSeedIsSeedOne) {
    TEMP_DIR dir;
    const std::string layout = write_maze(dir);
    // Runs explore with the extra options and returns the network file's text. Each call writes
    // over the same file, so the text has to be taken before the next call.
    const auto net = [&](std::vector<std::string> extra) {
        std::vector<std::string> a = {"explore", layout, "--quiet", "-o", dir.file("n.net")};
        a.insert(a.end(), extra.begin(), extra.end());
        const PROGRAM_RESULT r = run_lab(a);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.out, "") << "--quiet";
        return read_file(dir.file("n.net"));
    };
    // The expected defaults come from a default-constructed struct, so this test follows when a
    // default changes there.
    const EXPLORATION_PARAMETERS d;
    const std::string plain = net({});
    EXPECT_EQ(net({"--seed", "1"}), plain);
    // Spelling out the defaults has to give the same bytes, which also means that each number must
    // come through its text form unchanged.
    EXPECT_EQ(net({"--episodes", std::to_string(d.episodes), "--steps", std::to_string(d.steps),
                   "--epsilon", io::shortest(d.epsilon_from) + "-" + io::shortest(d.epsilon_to),
                   "--discount", io::shortest(d.discount), "--rate", io::shortest(d.learning_rate),
                   "--momentum", io::shortest(d.momentum)}),
              plain);
    // Without these two unequal cases, the equalities above would also hold for a program that
    // ignored its options.
    EXPECT_NE(net({"--seed", "2"}), plain);
    EXPECT_NE(net({"--start", "5,5"}), plain) << "another start, another run";
}

TEST(LabExplore, DashAsTheNetworkWritesOnlyTheCurve) {
    TEMP_DIR dir;
    // The run gets the temporary folder as its working directory, so a file literally named "-"
    // would turn up where the last check looks for it.
    const PROGRAM_RESULT r = run_lab({"explore", write_maze(dir), "--episodes", "3", "--quiet",
                                      "-o", "-", "--curve", dir.file("curve.csv")},
                                     dir.path());
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(lines_of(read_file(dir.file("curve.csv"))).size(), 4u);
    EXPECT_FALSE(orve_test::file_exists(dir.file("-")));
}

TEST(LabExplore, AWeightThatIsNoLongerFiniteExitsWith4AndTheFilesAreWritten) {
    TEMP_DIR dir;
    // 1e308 is still a finite double, so the options can be read as numbers, but it lies close to
    // the type's upper limit and the weights overflow within the first episode.
    const PROGRAM_RESULT r =
        run_lab({"explore", write_maze(dir), "--rate", "1e308", "--momentum", "1e308", "-o",
                 dir.file("net.net"), "--curve", dir.file("curve.csv")});
    EXPECT_EQ(r.exit_code, 4) << r.err;
    EXPECT_EQ(r.out.rfind("A weight became nan or infinite in episode 1,", 0), 0u) << r.out;
    // The header and one row: the episode in which the weight overflowed is still recorded.
    EXPECT_EQ(lines_of(read_file(dir.file("curve.csv"))).size(), 2u);
    std::string error;
    const auto network = open_network_file(dir.file("net.net"), error);
    ASSERT_TRUE(network) << error << ": a diverged run's file still opens";
    // The non-finite values survive being saved and read back, so the file shows the state the run
    // ended in.
    EXPECT_FALSE(weights_finite(*network));
}

TEST(LabExplore, BobsStartIsCheckedAsWalkChecksIt) {
    TEMP_DIR dir;
    const std::string layout = write_maze(dir);
    // No starting-point cell at all, so without --start there is nowhere to put Bob.
    const std::string no_start = orve_test::write_layout(dir, "empty.txt", 8, {});
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"explore", layout, "--start", "3,3"}, "wall"},
        {{"explore", layout, "--start", "8,0"}, "outside"},
        {{"explore", no_start}, "no starting-point cell"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        // An output path is given so that a refused start can be seen to leave no network file
        // behind.
        args.insert(args.end(), {"-o", dir.file("out.net")});
        const PROGRAM_RESULT r = run_lab(args);
        EXPECT_EQ(r.exit_code, 2) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_FALSE(orve_test::file_exists(dir.file("out.net")));
    }
}

TEST(LabExplore, ASignalStopsTheRunAndTheFilesAreStillWritten) {
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        TEMP_DIR dir;
        // The callback can be called again as more terminal text arrives; this flag makes sure
        // that one signal is sent and no more.
        bool sent = false;
        const PROGRAM_RESULT r = orve_test::run_lab_on_terminal(
            {"explore", write_maze(dir), "--episodes", "2000000000", "-o", dir.file("net.net"),
             "--curve", dir.file("curve.csv")},
            "", [&](const std::string& terminal, pid_t pid) {
                // The live line shows that episodes are under way, so the signal lands during the
                // run and not during startup.
                if (!sent && terminal.find("Episode ") != std::string::npos) {
                    kill(pid, signal);
                    sent = true;
                }
            });
        ASSERT_TRUE(sent) << "no live line on the terminal: " << r.err;
        // Both signals give the same code; it is not 128 plus the signal number, which would be
        // 143 for SIGTERM.
        EXPECT_EQ(r.exit_code, 130);
        std::smatch m;
        ASSERT_TRUE(
            std::regex_search(r.out, m, std::regex(R"(^Stopped by you after (\d+) episode)")))
            << r.out;
        // The match refers to text inside r.out, so r has to outlive it.
        const std::size_t episodes = std::stoul(m[1]);
        // The curve and the summary must agree on where the run stopped: after 12 episodes, say,
        // the file has 13 lines with its header.
        EXPECT_EQ(lines_of(read_file(dir.file("curve.csv"))).size(), episodes + 1);
        EXPECT_TRUE(orve_test::file_exists(dir.file("net.net")));
    }
}

} // namespace
