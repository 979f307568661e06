// orve-lab train as a script sees it: the files it writes, its summary line,
// its exit codes at the stop rules' boundaries, the seed, and a stop by a
// signal in the middle of a run.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "io/numbers.h"
#include "learning/network_file.h"
#include "tests/support/lab_files.h"
#include "tests/support/run_program.h"
#include "tests/support/test_support.h"
#include "tests/support/training_sets.h"
#include "training/trainer.h"

namespace {

using orve_test::PROGRAM_RESULT;
using orve_test::read_file;
using orve_test::run_lab;
using orve_test::TEMP_DIR;

// Progress text ends with this and with no line end after it. Its leading CR LF comes on top of
// the last progress line's own, so cutting it off leaves complete lines.
const std::string closing = "\r\nNetwork training complete!";

// Gives each run a network, a progress and a curve file under the same three names in dir, which
// the tests then read back. A second run in the same directory therefore replaces the first one's
// files.
std::vector<std::string> train_args(const TEMP_DIR& dir, const std::string& set,
                                    std::vector<std::string> extra) {
    std::vector<std::string> a = {"train",       set,
                                  "--rate",      "0.5",
                                  "--momentum",  "0.9",
                                  "--tolerance", "0.1",
                                  "-o",          dir.file("net.net"),
                                  "--progress",  dir.file("progress.txt"),
                                  "--curve",     dir.file("curve.csv")};
    a.insert(a.end(), extra.begin(), extra.end());
    return a;
}

// The epochs of the progress lines, checking each line's form; the text
// must end with the closing line.
std::vector<long> progress_epochs(const std::string& text) {
    EXPECT_GE(text.size(), closing.size());
    // The size check above doesn't stop the function, so the min keeps substr's start inside a
    // text shorter than the closing line.
    EXPECT_EQ(text.substr(text.size() - std::min(text.size(), closing.size())), closing);
    // Built once, as the function runs for many texts. It wants exactly fifteen decimals, or nan
    // with or without a sign, and the CR that getline leaves at the end of the line.
    static const std::regex line(R"((\d+)\.   \d+/\d+  Error: (\d+\.\d{15}|nan|-nan)\r)");
    std::vector<long> epochs;
    // For a text shorter than the closing line the unsigned difference wraps to a huge count, and
    // substr then just takes the whole text.
    std::istringstream in(text.substr(0, text.size() - closing.size()));
    for (std::string l; std::getline(in, l);) {
        std::smatch m;
        EXPECT_TRUE(std::regex_match(l, m, line)) << l;
        // After a failed match m is empty, and stol on its missing group would throw; the line has
        // already been reported.
        if (!m.empty())
            epochs.push_back(std::stol(m[1]));
    }
    return epochs;
}

// The epochs a run's summary says it ran ("... after 1,234 epochs ..."); 1
// for a run that diverged in its first epoch ("at epoch 0").
long long epochs_run(const std::string& summary) {
    std::smatch m;
    // The s is optional because a single epoch is written "1 epoch". With neither this form nor
    // "at epoch 0," the result is -1, which expect_curve_matches_progress rejects.
    if (!std::regex_search(summary, m, std::regex(R"(after ([\d,]+) epochs?)")))
        return summary.find("at epoch 0,") != std::string::npos ? 1 : -1;
    std::string digits = m[1];
    digits.erase(std::remove(digits.begin(), digits.end(), ','), digits.end());
    return std::stoll(digits);
}

// The curve's rows against the progress lines: the same epochs, learned
// counts and (to the fifteen decimals shown) errors; then, when the run's
// last epoch had no progress line, one row for it.
void expect_curve_matches_progress(const std::string& curve, const std::string& progress,
                                   long long epochs) {
    // Reads both texts side by side, one curve row for each progress line. The function returns
    // void, so it can use ASSERT and stop at the first row that is missing.
    std::istringstream rows(curve);
    std::string row;
    ASSERT_TRUE(std::getline(rows, row));
    EXPECT_EQ(row, "epoch,learned,error");
    std::istringstream lines(progress.substr(0, progress.size() - closing.size()));
    for (std::string line; std::getline(lines, line);) {
        ASSERT_TRUE(std::getline(rows, row)) << "no row for " << line;
        std::smatch m, r;
        ASSERT_TRUE(std::regex_match(line, m, std::regex(R"((\d+)\.   (\d+)/\d+  Error: (.*)\r)")));
        // The error is matched as any text because it may be nan.
        ASSERT_TRUE(std::regex_match(row, r, std::regex(R"((\d+),(\d+),(.*))")));
        EXPECT_EQ(r[1], m[1]);
        EXPECT_EQ(r[2], m[2]);
        double error = 0;
        ASSERT_TRUE(io::parse_double(r[3].str(), error)) << row;
        // The curve's error is parsed and printed again with fifteen decimals, since the two files
        // need not write the same number with the same digits.
        EXPECT_EQ(io::format("%.15f", error), m[3].str());
    }
    ASSERT_GE(epochs, 0);
    // Epochs are numbered from 0 and reported at each hundredth. After 250 epochs the last is 249,
    // which has no progress line, so the curve needs one more row for it. After 201 epochs the
    // last is 200, which already has its row, and a second one would be caught below.
    if (epochs > 0 && (epochs - 1) % 100 != 0) {
        ASSERT_TRUE(std::getline(rows, row)) << "no row for the last epoch";
        EXPECT_EQ(row.substr(0, row.find(',')), std::to_string(epochs - 1));
    }
    EXPECT_FALSE(std::getline(rows, row)) << "a row without its line: " << row;
}

TEST(LabTrain, EndingsExitCodesAndSummaries) {
    using orve_test::contradicting;
    using orve_test::learnable;
    // An empty reported list means the epochs are not known beforehand and are not compared. When
    // learning and the epoch limit fall on the same epoch, learning wins: exit code 0 and the "All
    // 4 lines learned" summary, not 3.
    struct CASE {
        const char* name;
        const std::vector<orve_test::ROW>& rows;
        std::vector<std::string> extra;
        int exit_code;
        std::vector<long> reported;
        const char* summary; // its start
    } cases[] = {
        {"cap 1",
         contradicting,
         {"--max-epochs", "1"},
         3,
         {0},
         "Reached the epoch limit after 1 epoch: 0 of 2 lines learned, error "},
        {"cap 250",
         contradicting,
         {"--max-epochs", "250"},
         3,
         {0, 100, 200},
         "Reached the epoch limit after 250 epochs: "},
        {"target in the first epoch",
         contradicting,
         {"--target-error", "100"},
         0,
         {0},
         "Reached the target error 100 after 1 epoch: 0 of 2 lines learned, error "},
        {"learned and cap on one epoch",
         learnable,
         {"--tolerance", "1", "--max-epochs", "1"},
         0,
         {0},
         "All 4 lines learned after 1 epoch (error "},
        {"diverged",
         contradicting,
         {"--rate", "1e300", "--max-epochs", "1000"},
         4,
         {0},
         "The error became nan at epoch 0, so the run stopped: "},
        {"learned by itself", learnable, {}, 0, {}, "All 4 lines learned after "},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        TEMP_DIR dir;
        std::string set = orve_test::write_set(dir, "set.trn", c.rows);
        // A later value of an option replaces an earlier one, so the extras
        // can change the defaults of train_args.
        PROGRAM_RESULT r = run_lab(train_args(dir, set, c.extra));
        EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
        EXPECT_EQ(r.err, "") << "stderr is not a terminal: nothing but errors";
        // rfind with position 0 can only match at the start, so this tests for a prefix; the epoch
        // counts and errors that follow are left open.
        EXPECT_EQ(r.out.rfind(c.summary, 0), 0u) << r.out;
        EXPECT_EQ(r.out.back(), '\n');
        // Together with the check before it: the first line end is also the last character, so
        // there is exactly one line.
        EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << "one summary line";

        const std::string progress = read_file(dir.file("progress.txt"));
        std::vector<long> epochs = progress_epochs(progress);
        if (!c.reported.empty()) {
            EXPECT_EQ(epochs, c.reported);
        }
        // For the diverged run epochs_run gives 1, so the last epoch is 0. That one already has
        // its progress line, and no extra curve row is expected.
        expect_curve_matches_progress(read_file(dir.file("curve.csv")), progress,
                                      epochs_run(r.out));
        std::string error;
        // The network must be written and readable after each ending, even one where the error
        // became nan.
        auto net = open_network_file(dir.file("net.net"), error);
        ASSERT_NE(net, nullptr) << error;
        EXPECT_EQ(net->layer_count(), 3);
    }
}

TEST(LabTrain, QuietLeavesOutTheSummaryButNotTheErrors) {
    TEMP_DIR dir;
    std::string set = orve_test::write_set(dir, "set.trn", orve_test::learnable);
    PROGRAM_RESULT quiet = run_lab(train_args(dir, set, {"--quiet"}));
    EXPECT_EQ(quiet.exit_code, 0);
    EXPECT_EQ(quiet.out, "");
    // none.trn was never created, so the run fails, and --quiet must not hide why.
    PROGRAM_RESULT failing = run_lab(train_args(dir, dir.file("none.trn"), {"--quiet"}));
    EXPECT_EQ(failing.exit_code, 1);
    EXPECT_NE(failing.err.find("none.trn: "), std::string::npos) << failing.err;

    // On a terminal the live line shows from the first report on, but not
    // with --quiet.
    for (bool with_quiet : {false, true}) {
        SCOPED_TRACE(with_quiet ? "--quiet" : "not quiet");
        // run_lab gives the program no terminal on stderr, where the live line is left out anyway,
        // so --quiet can only be told apart here. The callback does nothing: the run ends by
        // itself when the set is learned.
        PROGRAM_RESULT r = orve_test::run_lab_on_terminal(
            train_args(dir, set,
                       with_quiet ? std::vector<std::string>{"--quiet"}
                                  : std::vector<std::string>{}),
            "", [](const std::string&, pid_t) {});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.err.find("epochs/s") != std::string::npos, !with_quiet) << r.err;
        EXPECT_EQ(r.out.empty(), with_quiet) << r.out;
    }
}

// Nothing to learn counts as success, with exit code 0, and the output files are still written:
// the progress text is only the closing line and the curve only its header.
TEST(LabTrain, AnEmptySetEndsAtOnceWithAWarning) {
    TEMP_DIR dir;
    std::string set = dir.file("empty.trn");
    orve_test::write_file(set, "");
    PROGRAM_RESULT r = run_lab(train_args(dir, set, {}));
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, std::string(empty_set_text) + "\n");
    EXPECT_NE(r.err.find("warning"), std::string::npos);
    EXPECT_NE(r.err.find("empty.trn"), std::string::npos) << r.err;
    EXPECT_EQ(read_file(dir.file("progress.txt")), closing);
    EXPECT_EQ(read_file(dir.file("curve.csv")), "epoch,learned,error\n");
    std::string error;
    auto net = open_network_file(dir.file("net.net"), error);
    ASSERT_NE(net, nullptr) << error;
    // The input layer has its 8 units although there was no line to take a size from.
    EXPECT_EQ(net->layer_size(0), 8);
}

// The first network this test process builds is the first of a fresh
// process, as orve-lab's is: the same file byte for byte, ids included.
TEST(LabTrain, WritesTheTrainersNetworkAndProgressText) {
    TEMP_DIR dir;
    std::string set = orve_test::write_set(dir, "set.trn", orve_test::learnable);
    std::string text;
    bool running = true;
    // The rate, momentum and tolerance repeat the defaults in train_args and have to change with
    // them. Keep this ahead of anything else here that builds a network, since the ids in the file
    // depend on it.
    auto network = train_network(
        *orve_test::make_set(orve_test::learnable), 0.5, 0.9, 0.1, running,
        [&](const std::string& t) { text += t; }, [] {});
    PROGRAM_RESULT r = run_lab(train_args(dir, set, {}));
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(read_file(dir.file("progress.txt")), text);
    // Compared as file text, so weights, layout and ids must all agree with the network trained in
    // this process.
    EXPECT_EQ(read_file(dir.file("net.net")), network_file_text(*network));
}

TEST(LabTrain, NoSeedIsSeedOneAndEachSeedGivesItsOwnNetwork) {
    TEMP_DIR dir;
    std::string set = orve_test::write_set(dir, "set.trn", orve_test::learnable);
    // Each call overwrites net.net, so the text is returned and not the path. Exit code 3 shows
    // that the limit of 50 epochs ended the run, which makes all the networks compared here
    // equally long trained.
    auto net_with = [&](std::vector<std::string> seed) {
        std::vector<std::string> extra = {"--max-epochs", "50"};
        extra.insert(extra.end(), seed.begin(), seed.end());
        PROGRAM_RESULT r = run_lab(train_args(dir, set, extra));
        EXPECT_EQ(r.exit_code, 3) << r.err;
        return read_file(dir.file("net.net"));
    };
    const std::string none = net_with({});
    EXPECT_EQ(net_with({"--seed", "1"}), none);
    const std::string zero = net_with({"--seed", "0"});
    // 4294967295 is 2^32 - 1, the largest 32-bit unsigned value. It must give a network of its
    // own, so it may not end up as seed 0 or as the default.
    const std::string top = net_with({"--seed", "4294967295"});
    EXPECT_NE(zero, none);
    EXPECT_NE(top, none);
    EXPECT_NE(top, zero);
    EXPECT_EQ(net_with({"--seed", "4294967295"}), top) << "a seed gives the same network again";
}

TEST(LabTrain, ASignalStopsTheRunAfterItsEpochAndTheFilesAreStillWritten) {
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        TEMP_DIR dir;
        // Never learned: only the signal ends this run.
        std::string set = orve_test::write_set(dir, "set.trn", orve_test::contradicting);
        bool sent = false;
        // The callback gets what the terminal has shown so far and the program's process id. It
        // can be called again after the live line has appeared, so sent keeps it to one signal.
        PROGRAM_RESULT r = orve_test::run_lab_on_terminal(
            train_args(dir, set, {}), "", [&](const std::string& terminal, pid_t pid) {
                // The live line shows the run is under way.
                if (!sent && terminal.find("epochs/s") != std::string::npos) {
                    kill(pid, signal);
                    sent = true;
                }
            });
        // Checked before the exit code: if the signal was never sent, the results below would say
        // nothing about stopping.
        ASSERT_TRUE(sent) << "no live line on the terminal: " << r.err;
        // Both signals give 130, so a script sees one code for a stopped run whichever signal it
        // used.
        EXPECT_EQ(r.exit_code, 130);
        EXPECT_NE(r.err.find("\r"), std::string::npos) << "the line is rewritten in place";

        std::smatch m;
        ASSERT_TRUE(
            std::regex_search(r.out, m, std::regex(R"(^Stopped by you after ([\d,]+) epochs?)")))
            << r.out;
        const long epochs = static_cast<long>(epochs_run(r.out));
        ASSERT_GT(epochs, 0);

        const std::string progress = read_file(dir.file("progress.txt"));
        const std::vector<long> reported = progress_epochs(progress);
        // The number of hundreds begun, rounded up: 250 epochs give (250 + 99) / 100 = 3 reports,
        // at 0, 100 and 200. The signal may arrive at any epoch, so the expected values are worked
        // out from the summary.
        ASSERT_EQ(reported.size(), static_cast<size_t>((epochs + 99) / 100));
        // Integer division drops the rest: for 250 epochs, 249 / 100 * 100 = 200.
        EXPECT_EQ(reported.back(), (epochs - 1) / 100 * 100);
        // A stopped run owes the same files as one that ended by itself, including the curve's row
        // for the last epoch.
        expect_curve_matches_progress(read_file(dir.file("curve.csv")), progress, epochs);
        std::string error;
        EXPECT_NE(open_network_file(dir.file("net.net"), error), nullptr) << error;
    }
}

TEST(LabTrain, AFailedOutputLeavesNoOtherFileBehind) {
    TEMP_DIR dir;
    std::string set = orve_test::write_set(dir, "set.trn", orve_test::learnable);
    // A curve from before shows whether a failed run has already replaced an output that could
    // have been written.
    orve_test::write_file(dir.file("curve.csv"), "old curve");
    // The directory "missing" doesn't exist, so the network can't be written while the other two
    // outputs could be. One failing output must hold back all three.
    PROGRAM_RESULT r = run_lab({"train", set, "--rate", "0.5", "--momentum", "0.9", "--tolerance",
                                "0.1", "-o", dir.file("missing/net.net"), "--progress",
                                dir.file("progress.txt"), "--curve", dir.file("curve.csv")});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find(dir.file("missing/net.net") + ": "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("No such file or directory"), std::string::npos) << r.err;
    EXPECT_FALSE(orve_test::file_exists(dir.file("progress.txt")));
    EXPECT_EQ(read_file(dir.file("curve.csv")), "old curve");
    // Counting the entries also finds files under names the test doesn't know, such as a temporary
    // file left by a half-finished write.
    int entries = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path()))
        ++entries;
    EXPECT_EQ(entries, 2) << "only the set and the old curve";
}

} // namespace
