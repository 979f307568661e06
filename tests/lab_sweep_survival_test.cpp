// A long sweep survives what happens to long jobs: a signal at any moment,
// a lost worker, the sweep itself killed, its set edited while it runs, an
// open-file limit below --jobs. Finished rows are kept in the journal, and
// --resume runs only the rest, to the file an uninterrupted sweep writes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/support/lab_files.h"
#include "tests/support/run_program.h"
#include "tests/support/test_support.h"

namespace {

using orve_test::lines_of;
using orve_test::PROGRAM_RESULT;
using orve_test::read_file;
using orve_test::run_lab;
using orve_test::TEMP_DIR;

// The processes whose parent is `pid`.
std::vector<pid_t> children_of(pid_t pid) {
    std::vector<pid_t> found;
    DIR* proc = ::opendir("/proc");
    while (const dirent* e = proc ? ::readdir(proc) : nullptr) {
        const std::string stat = read_file(std::string("/proc/") + e->d_name + "/stat");
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream rest(stat.substr(close + 2));
        char state = 0;
        pid_t parent = 0;
        if (rest >> state >> parent && parent == pid)
            found.push_back(static_cast<pid_t>(std::stoi(e->d_name)));
    }
    if (proc)
        ::closedir(proc);
    return found;
}

// Whether the process has ended (gone, or a zombie nobody has reaped yet).
bool ended(pid_t pid) {
    const std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t close = stat.rfind(')');
    return close == std::string::npos || stat[close + 2] == 'Z';
}

// Waits up to `seconds` for `done`.
template <typename DONE> bool within(double seconds, DONE done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Whether the process catches the signal now (its handler is in place).
bool catches(pid_t pid, int signal) {
    for (const std::string& line : lines_of(read_file("/proc/" + std::to_string(pid) + "/status")))
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

class SweepSurvival : public ::testing::Test {
protected:
    void SetUp() override {
        set = orve_test::write_set(dir, "road.trn", orve_test::road);
        contradicting = orve_test::write_set(dir, "c.trn", orve_test::contradicting);
    }
    // 2 rates x 2 tolerances x 3 seeds = 12 quick rows.
    std::vector<std::string> quick(const std::string& out, std::vector<std::string> extra = {}) {
        std::vector<std::string> a = {
            "sweep",   set,       "--rate", "0.5,1",        "--momentum", "0.9", "--tolerance",
            "0.1,0.2", "--seeds", "1-3",    "--max-epochs", "3000",       "-o",  out};
        a.insert(a.end(), extra.begin(), extra.end());
        return a;
    }
    // Row 0 diverges at once; the others run until stopped.
    std::vector<std::string> endless(const std::string& out, std::vector<std::string> extra = {}) {
        std::vector<std::string> a = {"sweep",
                                      contradicting,
                                      "--rate",
                                      "1e300,0.5,0.25",
                                      "--momentum",
                                      "0.9",
                                      "--tolerance",
                                      "0.1",
                                      "--seeds",
                                      "1",
                                      "--max-epochs",
                                      "60000000",
                                      "--progress-lines",
                                      "-o",
                                      out};
        a.insert(a.end(), extra.begin(), extra.end());
        return a;
    }
    std::string whole() {
        PROGRAM_RESULT r = run_lab(quick(dir.file("whole.csv")));
        EXPECT_EQ(r.exit_code, 0) << r.err;
        return read_file(dir.file("whole.csv"));
    }
    // What the folder holds, by name.
    std::vector<std::string> entries() {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TEMP_DIR dir;
    std::string set, contradicting;
};

// The journal of a sweep that lost its last rows, and one more row cut in
// the middle by the kill: --resume keeps the rows it holds (an edited row
// stays as edited, so it was not run again), runs the rest and writes the
// uninterrupted sweep's file; the journal goes.
TEST_F(SweepSurvival, ResumeRunsOnlyTheRowsTheJournalLacks) {
    const std::string all = whole();
    PROGRAM_RESULT r = run_lab(quick(dir.file("shard.csv"), {"--shard", "1/1"}));
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::vector<std::string> shard = lines_of(read_file(dir.file("shard.csv")));
    ASSERT_EQ(shard.size(), 10u + 12u);
    std::string journal;
    for (std::size_t i = 0; i < 10 + 5; ++i)
        journal += shard[i] + "\n";
    const std::string out = dir.file("resumed.csv");
    const std::string cut = shard[15].substr(0, shard[15].size() - 3);
    for (const bool edited : {false, true}) {
        SCOPED_TRACE(edited ? "an edited row" : "as written");
        std::string text = journal + cut;
        const std::string row3 = shard[13];
        const std::string edited_row3 = row3.substr(0, row3.rfind(',')) + ",max_epochs";
        if (edited)
            text.replace(text.find(row3), row3.size(), edited_row3);
        orve_test::write_file(out + ".journal", text);
        r = run_lab(quick(out, {"--resume", "--jobs", "3"}));
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.err, "");
        std::string expected = all;
        if (edited)
            expected.replace(expected.find(row3.substr(2)), row3.size() - 2, edited_row3.substr(2));
        EXPECT_EQ(read_file(out), expected);
        EXPECT_FALSE(orve_test::file_exists(out + ".journal"));
    }
    // --resume with no journal: the whole sweep.
    r = run_lab(quick(dir.file("fresh.csv"), {"--resume"}));
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(read_file(dir.file("fresh.csv")), all);
}

// A journal with finished rows is never overwritten: without --resume it is
// refused, and one of another sweep (another plan or set, or shard) is
// refused by --resume, naming it. Neither writes the output.
TEST_F(SweepSurvival, AJournalOfAnotherSweepOrWithoutResumeIsRefused) {
    PROGRAM_RESULT r = run_lab(quick(dir.file("shard.csv"), {"--shard", "1/1"}));
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string journal = read_file(dir.file("shard.csv"));
    const std::string out = dir.file("r.csv");
    orve_test::write_file(out + ".journal", journal);
    const std::string other_set = orve_test::write_set(dir, "other.trn", orve_test::learnable);
    std::vector<std::string> other_set_args = quick(out, {"--resume"});
    other_set_args[1] = other_set;
    const struct {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {quick(out), "an interrupted sweep's journal with 12 finished rows; run the sweep again "
                     "with --resume"},
        {quick(out, {"--resume", "--seeds", "1-4"}), "the journal of another sweep"},
        {quick(out, {"--resume", "--shard", "1/2"}), "the journal of another sweep"},
        {other_set_args, "the journal of another sweep"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        r = run_lab(c.args);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.err.rfind("orve-lab: " + out + ".journal: " + c.says, 0), 0u) << r.err;
        EXPECT_FALSE(orve_test::file_exists(out));
        EXPECT_EQ(read_file(out + ".journal"), journal);
    }
}

// SIGINT or SIGTERM while the sweep reads a large set, before any worker:
// exit 130, no output and no journal.
TEST_F(SweepSurvival, ASignalWhileTheSetIsReadEndsTheSweepAt130) {
    const std::string padded = dir.file("padded.trn");
    orve_test::write_file(padded, read_file(set));
    {
        std::ofstream blanks(padded, std::ios::binary | std::ios::app);
        const std::string mib(std::size_t(1) << 20, ' ');
        for (int i = 0; i < 512; ++i)
            blanks << mib;
    }
    std::vector<std::string> args = quick(dir.file("r.csv"));
    args[1] = padded;
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        bool sent = false;
        PROGRAM_RESULT r = orve_test::run_lab_started(args, "", [&](pid_t pid) {
            if (within(10, [&] { return catches(pid, signal); }))
                sent = ::kill(pid, signal) == 0;
        });
        ASSERT_TRUE(sent);
        EXPECT_EQ(r.exit_code, 130) << r.err;
        EXPECT_EQ(r.err, "orve-lab: sweep stopped; nothing was written\n");
        EXPECT_EQ(entries(), (std::vector<std::string>{"c.trn", "padded.trn", "road.trn"}));
    }
}

// SIGTERM while rows run: every worker stops, the output is not written,
// the finished row is kept in the journal, and --resume finishes the sweep.
TEST_F(SweepSurvival, ASignalStopsEveryRunAndKeepsTheFinishedRows) {
    const std::string out = dir.file("stopped.csv");
    std::vector<pid_t> workers;
    PROGRAM_RESULT r = orve_test::run_lab_on_terminal(
        endless(out, {"--jobs", "3"}), "", [&](const std::string& text, pid_t pid) {
            if (workers.empty() && text.find("sweep: 1 of 3 rows done") != std::string::npos &&
                within(10, [&] { return children_of(pid).size() == 2; })) {
                workers = children_of(pid);
                ::kill(pid, SIGTERM);
            }
        });
    ASSERT_EQ(workers.size(), 2u) << r.err;
    EXPECT_EQ(r.exit_code, 130);
    EXPECT_NE(r.err.find("sweep stopped; its 1 finished row is kept in " + out +
                         ".journal (run "
                         "the sweep again with --resume)"),
              std::string::npos)
        << r.err;
    for (pid_t w : workers)
        EXPECT_TRUE(ended(w));
    EXPECT_FALSE(orve_test::file_exists(out));
    const std::vector<std::string> journal = lines_of(read_file(out + ".journal"));
    ASSERT_EQ(journal.size(), 11u);
    EXPECT_EQ(journal[10], "0,1e+300,0.9,0.1,1,1,0,2,nan,diverged");
}

// The sweep killed outright: its workers end at once (they asked the
// kernel to end them with it), the journal keeps the finished row, the
// sweep's unfinished output stays a hidden file of its own that no later
// sweep removes and merge never reads as a shard.
TEST_F(SweepSurvival, WorkersDieWithTheirKilledSweep) {
    const std::string out = dir.file("killed.csv");
    std::vector<pid_t> workers;
    bool died = false;
    PROGRAM_RESULT r = orve_test::run_lab_on_terminal(
        endless(out, {"--jobs", "3", "--shard", "1/1"}), "",
        [&](const std::string& text, pid_t pid) {
            if (workers.empty() && text.find("sweep: 1 of 3 rows done") != std::string::npos &&
                within(10, [&] { return children_of(pid).size() == 2; })) {
                workers = children_of(pid);
                ::kill(pid, SIGKILL);
                // While the run still holds the terminal: an orphan would.
                died =
                    within(5, [&] { return std::all_of(workers.begin(), workers.end(), ended); });
                for (pid_t w : workers)
                    ::kill(w, SIGKILL); // should the test fail, no orphan runs on
            }
        });
    ASSERT_EQ(workers.size(), 2u) << r.err;
    EXPECT_EQ(r.exit_code, 128 + SIGKILL);
    EXPECT_TRUE(died) << "the workers outlived their sweep";
    std::vector<std::string> left;
    for (const std::string& name : entries())
        if (name.rfind(".orve-", 0) == 0)
            left.push_back(name);
    ASSERT_EQ(left.size(), 1u) << "the killed sweep's unfinished output";

    // Another sweep in the same folder leaves it, and merge of the shards
    // by a pattern never meets it.
    r = run_lab(quick(dir.file("other.csv")));
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(orve_test::file_exists(dir.file(left[0])));
    r = run_lab(endless(out, {"--shard", "1/1", "--resume", "--rate", "1e300"}));
    EXPECT_EQ(r.exit_code, 1) << "another plan's sweep";
    EXPECT_NE(r.err.find("the journal of another sweep"), std::string::npos) << r.err;
}

// A worker started after its sweep has gone (its parent is no longer the
// sweep it was given) ends at once, before it reads anything; one whose
// sweep is there reads its input.
TEST_F(SweepSurvival, AWorkerWhoseSweepIsGoneEndsAtOnce) {
    const std::vector<std::string> row = {"--rate=0.5", "--momentum=0.9", "--tolerance=0.1",
                                          "--seed=1", "--max-epochs=10"};
    for (const bool gone : {true, false}) {
        SCOPED_TRACE(gone ? "gone" : "there");
        std::vector<std::string> args = {"sweep-row",
                                         "--parent=" + std::to_string(gone ? 1 : ::getpid())};
        args.insert(args.end(), row.begin(), row.end());
        PROGRAM_RESULT r = run_lab(args); // stdin: /dev/null
        EXPECT_EQ(r.out, "");
        if (gone) {
            EXPECT_EQ(r.exit_code, 130);
            EXPECT_EQ(r.err, "");
        } else {
            EXPECT_EQ(r.exit_code, 1);
            EXPECT_EQ(r.err, "orve-lab: the sweep's input: expected the set\n");
        }
    }
}

// A worker lost to a signal is named as such; the rows finished before it
// are kept, and --resume finishes the sweep.
TEST_F(SweepSurvival, ALostWorkerIsKilledBySignalNotAnExitCode) {
    const std::string out = dir.file("lost.csv");
    std::vector<pid_t> workers;
    PROGRAM_RESULT r = orve_test::run_lab_on_terminal(
        endless(out, {"--jobs", "2"}), "", [&](const std::string& text, pid_t pid) {
            if (workers.empty() && text.find("sweep: 1 of 3 rows done") != std::string::npos &&
                within(10, [&] { return children_of(pid).size() == 2; })) {
                workers = children_of(pid);
                ::kill(workers[0], SIGKILL);
            }
        });
    ASSERT_FALSE(workers.empty()) << r.err;
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("failed (worker killed by signal 9); its 1 finished row is kept in " +
                         out + ".journal"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("137"), std::string::npos) << r.err;
    for (pid_t w : workers)
        EXPECT_TRUE(within(5, [&] { return ended(w); }));
    EXPECT_EQ(lines_of(read_file(out + ".journal")).size(), 11u);
}

// The set is read once, by the sweep: replacing it while rows run changes
// none of them.
TEST_F(SweepSurvival, EditingTheSetDuringASweepChangesNoRow) {
    const std::string before = whole();
    const std::string copy = dir.file("edited.trn");
    orve_test::write_file(copy, read_file(set));
    std::vector<std::string> args =
        quick(dir.file("during.csv"), {"--jobs", "1", "--progress-lines"});
    args[1] = copy;
    bool edited = false;
    PROGRAM_RESULT r =
        orve_test::run_lab_on_terminal(args, "", [&](const std::string& text, pid_t) {
            if (!edited && text.find("sweep: 1 of 12 rows done") != std::string::npos) {
                orve_test::write_file(copy, "1 0 0 0 0 0 0 0 0 1 0 0 0\n");
                edited = true;
            }
        });
    ASSERT_TRUE(edited);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(read_file(dir.file("during.csv")), before);
}

// More jobs than the open-file limit lets start: said once, and the sweep
// runs as many as it can, to the same file.
TEST_F(SweepSurvival, JobsBeyondTheOpenFileLimitAreClamped) {
    const std::string all = whole();
    std::vector<std::string> args = quick(dir.file("clamped.csv"), {"--jobs", "1000"});
    args.insert(args.begin(), ORVE_LAB_PROGRAM);
    std::string command = "ulimit -n 30 && exec";
    for (const std::string& a : args)
        command += " '" + a + "'";
    PROGRAM_RESULT r = orve_test::run_program({"/bin/sh", "-c", command});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    ASSERT_EQ(lines_of(r.err).size(), 1u) << r.err;
    EXPECT_NE(r.err.find("orve-lab: warning: --jobs 1000 is more than the open-file limit lets run "
                         "at once; running "),
              std::string::npos)
        << r.err;
    EXPECT_EQ(read_file(dir.file("clamped.csv")), all);
}

// --progress-lines: "N of M rows done" as rows end, the first and the last
// always, none closer than 10 seconds between them otherwise.
TEST_F(SweepSurvival, ProgressLinesSayHowFarTheSweepIs) {
    const auto start = std::chrono::steady_clock::now();
    PROGRAM_RESULT r = run_lab(quick(dir.file("p.csv"), {"--progress-lines", "--jobs", "2"}));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::vector<std::string> lines = lines_of(r.err);
    ASSERT_GE(lines.size(), 2u) << r.err;
    EXPECT_EQ(lines.front(), "sweep: 1 of 12 rows done");
    EXPECT_EQ(lines.back(), "sweep: 12 of 12 rows done");
    EXPECT_LE(lines.size(), 2u + static_cast<std::size_t>(seconds / 10)) << r.err;
}

} // namespace
