// orve-lab sweep and merge: the rows in their fixed order, the same bytes
// whatever --jobs is, each row what train and walk give for its values,
// shards merged back into the one-process file, and merge's refusals.

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "io/numbers.h"
#include "tests/support/lab_files.h"
#include "tests/support/run_program.h"
#include "tests/support/test_support.h"

namespace {

using orve_test::csv_fields;
using orve_test::lines_of;
using orve_test::PROGRAM_RESULT;
using orve_test::read_file;
using orve_test::run_lab;
using orve_test::TEMP_DIR;

// Runs orve-lab through run_lab and compares the files and messages it leaves. gtest builds a new
// fixture for each test, so each one has its own directory with a training set and a layout in it,
// and a file name used in one test cannot clash with another's. sweep() is for runs that must
// succeed silently; tests that expect a warning or a refusal call run_lab or run_program
// themselves.
class LabSweep : public ::testing::Test {
protected:
    void SetUp() override {
        set = orve_test::write_set(dir, "road.trn", orve_test::road);
        layout = orve_test::write_layout(dir, "empty.txt", 20, {{0, 0}});
    }
    // 2 rates x 1 momentum x 2 tolerances x 3 seeds = 12 rows, each walked.
    std::vector<std::string> sweep_args(const std::string& out, std::vector<std::string> extra) {
        std::vector<std::string> a = {"sweep",      set,    "--rate",       "0.5,1",
                                      "--momentum", "0.9",  "--tolerance",  "0.1,0.2",
                                      "--seeds",    "1-3",  "--max-epochs", "3000",
                                      "--layout",   layout, "-o",           out};
        // The extras go last because a later value of an option replaces an earlier one:
        // {"--seeds", "2-4"} turns the default seeds 1-3 into 2-4 and leaves the plan at 12 rows.
        a.insert(a.end(), extra.begin(), extra.end());
        return a;
    }
    // Runs the sweep into a file of that name in dir and returns the file's text, so callers can
    // compare bytes. The checks are EXPECTs because gtest's ASSERT can only be used in a function
    // returning void; after a failed run the caller still gets whatever read_file gives.
    std::string sweep(const std::string& name, std::vector<std::string> extra) {
        PROGRAM_RESULT r = run_lab(sweep_args(dir.file(name), extra));
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, "");
        return read_file(dir.file(name));
    }

    TEMP_DIR dir;
    std::string set, layout;
};

TEST_F(LabSweep, RowsComeInTheFixedOrderWithTheSameBytesWhateverTheJobs) {
    const std::string one = sweep("one.csv", {"--jobs", "1"});
    const std::string four = sweep("four.csv", {"--jobs", "4"});
    EXPECT_EQ(four, one);
    // Without --jobs the number of workers is the program's choice, and that choice must not show
    // in the file either.
    EXPECT_EQ(sweep("default.csv", {}), one);

    const std::vector<std::string> rows = lines_of(one);
    // The header and 12 rows. This is an ASSERT because the loops below index rows up to 12.
    ASSERT_EQ(rows.size(), 13u);
    // The last four columns are there because sweep_args gives a layout; a sweep without one ends
    // its header at "ended".
    EXPECT_EQ(rows[0], "rate,momentum,tolerance,seed,epochs,learned,count,error,ended,"
                       "walk_steps,walk_end,bad_moves,wall_hits");
    // Rate, then momentum, then tolerance, then seed, the seed turning fastest.
    std::size_t i = 1;
    for (const char* rate : {"0.5", "1"})
        for (const char* tolerance : {"0.1", "0.2"})
            for (const char* seed : {"1", "2", "3"}) {
                SCOPED_TRACE(rows[i]);
                // i moves on here, after the trace line has used it, so the trace and the fields
                // belong to the same row.
                const std::vector<std::string> f = csv_fields(rows[i++]);
                ASSERT_EQ(f.size(), 13u);
                // Fields are compared as text, so the way a number is written counts too: a rate
                // of 1 must appear as "1", not "1.0".
                EXPECT_EQ(f[0], rate);
                EXPECT_EQ(f[1], "0.9");
                EXPECT_EQ(f[2], tolerance);
                EXPECT_EQ(f[3], seed);
                // The count column is the number of lines in the set, 5 for road, whatever the
                // row's other values are.
                EXPECT_EQ(f[6], "5");
                EXPECT_EQ(f[8], "learned");
            }
}

TEST_F(LabSweep, EveryRowIsWhatTrainAndWalkGiveForItsValues) {
    const std::vector<std::string> rows = lines_of(sweep("rows.csv", {}));
    // One row from each half of the plan. Row 1 is rate 0.5, tolerance 0.1, seed 1. Row 8 is the
    // eighth combination: six rows of rate 0.5 come first, then seed 1 of rate 1, so it is rate 1,
    // tolerance 0.1, seed 2.
    for (std::size_t r : {1u, 8u}) {
        const std::vector<std::string> f = csv_fields(rows[r]);
        SCOPED_TRACE(rows[r]);
        const std::string net = dir.file("row" + std::to_string(r) + ".net");
        // The values are handed to train as the row spells them, so the test also shows that the
        // row's text is enough to repeat the run. The epoch limit has to equal the one in
        // sweep_args, or the two runs could end differently.
        PROGRAM_RESULT train =
            run_lab({"train", set, "--rate", f[0], "--momentum", f[1], "--tolerance", f[2],
                     "--seed", f[3], "--max-epochs", "3000", "-o", net});
        ASSERT_EQ(train.exit_code, 0) << train.err;
        // "All 5 lines learned after 363 epochs (error 0.0015)."
        double error = 0;
        // The row holds the error in a longer form than the summary, so it is parsed and rounded
        // to two significant digits before the comparison.
        ASSERT_TRUE(io::parse_double(f[7], error));
        // The epoch count is pasted in as the row has it, without separators. The summary groups
        // longer counts with commas, so the rows chosen above must be ones that learn in fewer
        // than 1000 epochs.
        EXPECT_EQ(train.out, "All 5 lines learned after " + f[4] + " epochs (error " +
                                 io::format("%.2g", error) + ").\n");

        PROGRAM_RESULT walk = run_lab({"walk", net, layout, "--format", "json"});
        const nlohmann::json doc = nlohmann::json::parse(walk.out);
        // The row's walk_steps is the length of the JSON steps array, not a field of its own
        // there.
        EXPECT_EQ(std::to_string(doc["steps"].size()), f[9]);
        EXPECT_EQ(doc["end"], f[10]);
        EXPECT_EQ(std::to_string(doc["bad_moves"].get<int>()), f[11]);
        EXPECT_EQ(std::to_string(doc["wall_hits"].get<int>()), f[12]);
        // walk tells a bad move by exit code 3, so the row's walk_end also foretells the exit
        // code.
        EXPECT_EQ(walk.exit_code, f[10] == "bad_move" ? 3 : 0);
    }
}

TEST_F(LabSweep, EndingsOtherThanLearnedAreRows) {
    // One rate so large that the error becomes nan in the first epoch, and one ordinary rate that
    // can't reach the tiny target within 20 epochs. The sweep itself still succeeds with exit code
    // 0: such endings are results, not failures.
    PROGRAM_RESULT r = run_lab({"sweep", set, "--rate", "1e300,0.5", "--momentum", "0.9",
                                "--tolerance", "0.1", "--seeds", "4", "--max-epochs", "20",
                                "--target-error", "1e-9", "-o", dir.file("endings.csv")});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::vector<std::string> rows = lines_of(read_file(dir.file("endings.csv")));
    ASSERT_EQ(rows.size(), 3u);
    // No layout was given, so the header has nine columns and none for a walk.
    EXPECT_EQ(rows[0], "rate,momentum,tolerance,seed,epochs,learned,count,error,ended");
    // The rate typed as 1e300 is written back as 1e+300. The run counts its one epoch, has learned
    // 0 of 5 lines and keeps nan as its error.
    EXPECT_EQ(rows[1], "1e+300,0.9,0.1,4,1,0,5,nan,diverged");
    EXPECT_EQ(csv_fields(rows[2])[8], "max_epochs");
    EXPECT_EQ(csv_fields(rows[2])[4], "20");

    // A diverged network cannot walk: its walk's columns are empty.
    r = run_lab({"sweep", set, "--rate", "1e300,0.5", "--momentum", "0.9", "--tolerance", "0.1",
                 "--seeds", "4", "--max-epochs", "20", "--layout", layout, "-o",
                 dir.file("walked.csv")});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::vector<std::string> walked = lines_of(read_file(dir.file("walked.csv")));
    ASSERT_EQ(walked.size(), 3u);
    // Four commas after "diverged" make four empty fields, so 9 + 4 = 13 and the row still fits
    // the header.
    EXPECT_EQ(walked[1], "1e+300,0.9,0.1,4,1,0,5,nan,diverged,,,,");
    // This run has no target error, so how the second row ended is left open; only its full width
    // is checked.
    EXPECT_EQ(csv_fields(walked[2]).size(), 13u);
}

TEST_F(LabSweep, ThreeShardsMergeIntoTheOneProcessFile) {
    const std::string whole = sweep("whole.csv", {});
    std::vector<std::string> shards;
    for (int k = 1; k <= 3; ++k) {
        const std::string name = "shard" + std::to_string(k) + ".csv";
        // Two jobs inside a shard check that the workers don't disturb the order of a shard's rows
        // either.
        const std::string text = sweep(name, {"--shard", std::to_string(k) + "/3", "--jobs", "2"});
        shards.push_back(dir.file(name));
        // Its title, the plan, the numbered header, and rows k - 1, k + 2, ...
        const std::vector<std::string> lines = lines_of(text);
        // One title, eight plan lines, one header and 12 / 3 = 4 rows.
        ASSERT_EQ(lines.size(), 14u);
        // regex_match has to match the whole line, so nothing may follow the shard number. The 17
        // fixed characters and the 16 hash digits make up the 33 characters compared between
        // shards after the loop; what comes after them differs from shard to shard.
        EXPECT_TRUE(std::regex_match(
            lines[0],
            std::regex("# orve-lab sweep [0-9a-f]{16} rows 12 shard " + std::to_string(k) + "/3")))
            << lines[0];
        const std::vector<std::string> plan(lines.begin() + 1, lines.begin() + 9);
        EXPECT_EQ(plan[0], "# rate 0.5,1");
        EXPECT_EQ(plan[1], "# momentum 0.9");
        EXPECT_EQ(plan[2], "# tolerance 0.1,0.2");
        EXPECT_EQ(plan[3], "# seeds 1-3");
        EXPECT_EQ(plan[4], "# max-epochs 3000");
        // Options that were not given are still written into the plan, here as "none", and below
        // as the walk's 1000 steps and its start.
        EXPECT_EQ(plan[5], "# target-error none");
        EXPECT_TRUE(std::regex_match(plan[6], std::regex("# set [0-9a-f]{16}"))) << plan[6];
        EXPECT_TRUE(std::regex_match(plan[7], std::regex("# layout [0-9a-f]{16} steps 1000 start "
                                                         "none")))
            << plan[7];
        // A shard's rows carry their number in the whole sweep in an extra first column, which is
        // what lets merge put them back in order.
        EXPECT_EQ(lines[9], "row," + lines_of(whole)[0]);
        for (std::size_t j = 0; j < 4; ++j)
            EXPECT_EQ(lines[10 + j],
                      std::to_string(k - 1 + 3 * j) + "," + lines_of(whole)[1 + k - 1 + 3 * j]);
    }
    // The same sweep's title in every shard.
    EXPECT_EQ(lines_of(read_file(shards[0]))[0].substr(0, 33),
              lines_of(read_file(shards[2]))[0].substr(0, 33));

    // The shards are given as 3, 1, 2, so the output can only be right if merge orders by row
    // number and not by argument.
    PROGRAM_RESULT m = run_lab({"merge", shards[2], shards[0], shards[1], "-o", dir.file("m.csv")});
    ASSERT_EQ(m.exit_code, 0) << m.err;
    EXPECT_EQ(m.out, "");
    // Byte for byte the same: the title, the plan and the row column are all gone again.
    EXPECT_EQ(read_file(dir.file("m.csv")), whole);

    // Shards that went through other editors: CR LF and lone CR line ends.
    for (const char* end : {"\r\n", "\r"}) {
        // end is a const char*, so it is compared through a std::string; == on two pointers would
        // compare addresses.
        SCOPED_TRACE(end == std::string("\r") ? "CR" : "CR LF");
        const std::string first = dir.file("ends.csv");
        // Only the first shard is rewritten while the others keep LF, so one merge reads two kinds
        // of line end. The output must still equal the whole file, with its own line ends.
        orve_test::write_file(first,
                              std::regex_replace(read_file(shards[0]), std::regex("\n"), end));
        m = run_lab({"merge", first, shards[1], shards[2], "-o", dir.file("ends-m.csv")});
        ASSERT_EQ(m.exit_code, 0) << m.err;
        EXPECT_EQ(read_file(dir.file("ends-m.csv")), whole);
    }
}

// A 4 GiB file that is all hole, and a shard whose third line never ends:
// each refused at its first long line, in little more memory than a merge
// that reads nothing (the sanitizers' own share included).
TEST_F(LabSweep, MergeRefusesAHugeLineAtOnceInLittleMemory) {
    const std::string shard = sweep("s1.csv", {"--shard", "1/3"});
    const std::string sparse = dir.file("sparse.csv"), endless = dir.file("endless.csv");
    orve_test::write_file(sparse, "");
    // Growing an empty file with truncate leaves a hole that reads as zero bytes, so the file
    // holds no line end at all and takes next to no disk space. The 4 becomes an off_t before the
    // shift, since 4 << 30 does not fit an int.
    ASSERT_EQ(::truncate(sparse.c_str(), off_t(4) << 30), 0) << std::strerror(errno);
    // The cut falls just after the line end in front of row 0, which keeps the title, plan and
    // header valid. Merge therefore reads ten good lines before it meets 200 MiB of sevens without
    // an end.
    orve_test::write_file(endless,
                          shard.substr(0, shard.find("\n0,") + 1) + std::string(200 << 20, '7'));
    // Shard 1/3 has 14 lines, 4 of them rows, so the endless line takes the place of the first
    // row: 14 - 4 + 1 = 11.
    const std::string endless_line = std::to_string(lines_of(shard).size() - 4 + 1);
    const auto merge = [&](const std::string& path) {
        return orve_test::run_program(20,
                                      {ORVE_LAB_PROGRAM, "merge", path, "-o", dir.file("m.csv")});
    };
    // A merge of a file that doesn't exist gives the memory the program needs just to start. Only
    // the growth over this figure is judged, so the limit below holds with and without sanitizers.
    const long baseline_kb = merge(dir.file("missing.csv")).peak_kb;
    // A peak of 0 would mean nothing was measured, and the comparisons below would say nothing.
    ASSERT_GT(baseline_kb, 0);
    const struct {
        std::string path, says;
    } cases[] = {
        {sparse, sparse + ": line 1: a line longer than 4096 characters"},
        {endless, endless + ": line " + endless_line + ": a line longer than 4096 characters"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const orve_test::CHILD_END end = merge(c.path);
        EXPECT_TRUE(end.exited);
        EXPECT_EQ(end.status, 1);
        // Peaks are in KiB, so the limit is 64 MiB. Reading the 200 MiB line into memory before
        // measuring it would go over that.
        EXPECT_LT(end.peak_kb - baseline_kb, 64 * 1024);
        // The merge is run a second time because the first gave its exit status and peak memory,
        // while run_lab gives the text on stderr.
        EXPECT_NE(run_lab({"merge", c.path, "-o", dir.file("m.csv")}).err.find(c.says),
                  std::string::npos);
        std::printf("merge of %s: peak %ld KiB (one that reads nothing: %ld KiB)\n", c.path.c_str(),
                    end.peak_kb, baseline_kb);
    }
    EXPECT_FALSE(orve_test::file_exists(dir.file("m.csv")));
}

TEST_F(LabSweep, MergeRefusesMissingAndDuplicateRowsAndOtherSweeps) {
    const std::string whole = sweep("whole.csv", {});
    for (int k = 1; k <= 3; ++k)
        sweep("s" + std::to_string(k) + ".csv", {"--shard", std::to_string(k) + "/3"});
    // The same values but other seeds: another sweep.
    sweep("other.csv", {"--shard", "1/3", "--seeds", "2-4"});
    const std::string s1 = dir.file("s1.csv"), s2 = dir.file("s2.csv"), s3 = dir.file("s3.csv");
    // Shard 2 with its row 4 twice.
    const std::string second = read_file(s2);
    // Searching for the line end together with "4," finds the row number only at the start of a
    // line, not a 4 inside another row; the 1 then steps over that line end. Row 4 is in shard
    // 2/3, which holds rows 1, 4, 7 and 10.
    const std::size_t row4 = second.find("\n4,") + 1;
    const std::string row4_line = second.substr(row4, second.find('\n', row4) + 1 - row4);
    orve_test::write_file(dir.file("damaged.csv"), second + row4_line);

    // files are passed to merge in this order, and says is a part of the message expected. With
    // shard 2 left out the first gap is row 1, and no file can be named, so the message gives the
    // shard it belongs to. A shard given twice is reported against itself, under the same path on
    // both sides.
    struct CASE {
        std::vector<std::string> files;
        std::string says;
    } cases[] = {
        {{s1, s3}, "row 1 is missing: it belongs to shard 2/3"},
        {{s1, s2, s3, s2}, s2 + ": row 1 is already in " + s2},
        {{s1, dir.file("damaged.csv"), s3}, dir.file("damaged.csv") + ": row 4 is already in"},
        {{s1, dir.file("other.csv"), s2, s3}, dir.file("other.csv") + ": a shard of another sweep"},
        {{s1, dir.file("whole.csv")}, dir.file("whole.csv") + ": not a shard"},
    };
    // An output file from before must survive each refusal, so merge may not touch it until all
    // its input has been accepted.
    orve_test::write_file(dir.file("merged.csv"), "left alone");
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.says);
        std::vector<std::string> args = {"merge"};
        args.insert(args.end(), c.files.begin(), c.files.end());
        args.insert(args.end(), {"-o", dir.file("merged.csv")});
        PROGRAM_RESULT r = run_lab(args);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(read_file(dir.file("merged.csv")), "left alone");
    }
    // Row 4 missing from the damaged shard: named with that file.
    std::string holed = second;
    // Shard 2 is given this time, only with a gap, so the message can name the file itself instead
    // of the shard to look for.
    holed.erase(row4, row4_line.size());
    orve_test::write_file(dir.file("holed.csv"), holed);
    PROGRAM_RESULT r = run_lab({"merge", s1, dir.file("holed.csv"), s3, "-o", dir.file("m.csv")});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find(dir.file("holed.csv") + ": row 4 is missing"), std::string::npos) << r.err;
}

// merge checks every row against the plan its shard carries: a shard cut
// short, a row whose values or fields were edited, and a plan edited to
// match an edited row are each refused, naming the file and the row.
TEST_F(LabSweep, MergeRefusesACutOrEditedShardNamingTheFileAndTheRow) {
    const std::string s1 = dir.file("s1.csv"), s2 = dir.file("s2.csv");
    sweep("s1.csv", {"--shard", "1/2"});
    const std::string second = sweep("s2.csv", {"--shard", "2/2"});
    const std::vector<std::string> lines = lines_of(second);
    ASSERT_EQ(lines.size(), 10u + 6u);
    // Row 3 (line 12): 0.5,0.9,0.2,1,... walked.
    const std::string row3 = lines[11];
    // Row 3 follows the three seeds of tolerance 0.1, so it starts tolerance 0.2 again at seed 1.
    // The messages expected below quote these values.
    ASSERT_EQ(row3.rfind("3,0.5,0.9,0.2,1,", 0), 0u) << row3;
    const auto with_row3 = [&](const std::string& edited) {
        std::string text = second;
        text.replace(text.find(row3), row3.size(), edited);
        return text;
    };
    // field counts the leading row number as 0, so 1 is the rate, 4 the seed, 5 the epochs, 8 the
    // error, 9 the ending and 11 walk_end. The commas come out right because the first field is
    // not empty: t is empty only before it.
    const auto field_replaced = [&](std::size_t field, const std::string& value) {
        std::vector<std::string> f = csv_fields(row3);
        f[field] = value;
        std::string t;
        for (const std::string& v : f)
            t += (t.empty() ? "" : ",") + v;
        return with_row3(t);
    };
    std::string plan_edited = field_replaced(1, "0.25");
    // "# rate 0.5,1" is 12 characters long. Plan and row now agree on 0.25, so only the hash in
    // the title can show the change.
    plan_edited.replace(plan_edited.find("# rate 0.5,1"), 12, "# rate 0.25,1");
    // says is all of the message after the path. Cutting two bytes takes the last line end and the
    // character before it. The error "0,1" splits into two fields, and the message counts fields
    // without the row number: 14 against 13. Row 2 is an even row, so it belongs to shard 1/2.
    const struct {
        std::string name, text, says;
    } cases[] = {
        {"cut by two bytes", second.substr(0, second.size() - 2),
         "line 16: the file ends without a line end: it was cut short"},
        {"an edited rate", field_replaced(1, "0.25"),
         "line 12: row 3: the rate is \"0.25\", not 0.5 as the sweep's plan gives"},
        {"an edited seed", field_replaced(4, "2"),
         "line 12: row 3: the seed is \"2\", not 1 as the sweep's plan gives"},
        {"an edited ending", field_replaced(9, "learnt"),
         "line 12: row 3: ended \"learnt\" is not learned, target, max_epochs or diverged"},
        {"epochs that are no count", field_replaced(5, "3.5"),
         "line 12: row 3: epochs \"3.5\" is not a whole number from 0 to 3000"},
        {"an error that is no number", field_replaced(8, "0,1"),
         "line 12: row 3: 14 fields where the header has 13"},
        {"a walk's end edited", field_replaced(11, "far"),
         "line 12: row 3: walk_end \"far\" is not bad_move or steps"},
        {"a row of another shard", with_row3("2" + row3.substr(1)),
         "line 12: row 2 does not belong to shard 2/2"},
        {"a plan edited to match", plan_edited,
         "line 1: the sweep's name does not match its plan (the plan was edited)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("edited.csv");
        orve_test::write_file(path, c.text);
        PROGRAM_RESULT r = run_lab({"merge", s1, path, "-o", dir.file("m.csv")});
        EXPECT_EQ(r.exit_code, 1);
        // The whole of stderr is compared, so merge has to stop at the first thing it finds and
        // say just that one line.
        EXPECT_EQ(r.err, "orve-lab: " + path + ": " + c.says + "\n");
        // No case may leave an output behind. The merge that succeeds writes the same m.csv, so it
        // has to stay after this loop.
        EXPECT_FALSE(orve_test::file_exists(dir.file("m.csv")));
    }
    // The shards as written merge.
    PROGRAM_RESULT r = run_lab({"merge", s1, s2, "-o", dir.file("m.csv")});
    EXPECT_EQ(r.exit_code, 0) << r.err;
}

// A set with more lines than the editor holds, or none, is told once on
// stderr, by the sweep, not again by each of its workers.
TEST_F(LabSweep, ASetTooLongOrEmptyIsToldOnceNotByEveryRun) {
    std::string lines;
    for (int i = 0; i < 1005; ++i)
        lines += std::to_string(i) + "\t1\t1\t0\t0\t0\t1\t1\t1\t0\t0\t1\t0\n";
    orve_test::write_file(dir.file("long.trn"), lines);
    orve_test::write_file(dir.file("none.trn"), "");
    for (const char* name : {"long.trn", "none.trn"}) {
        SCOPED_TRACE(name);
        // run_lab is called directly because sweep() expects an empty stderr. Three runs shared by
        // two workers give a warning that is repeated by run or by worker the chance to show up as
        // extra lines.
        PROGRAM_RESULT r = run_lab({"sweep", dir.file(name), "--rate", "0.5", "--momentum", "0.9",
                                    "--tolerance", "0.1", "--seeds", "1-3", "--max-epochs", "1",
                                    "--jobs", "2", "-o", dir.file("told.csv")});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(lines_of(r.err).size(), 1u) << r.err;
        EXPECT_EQ(r.err.rfind("orve-lab: warning: " + dir.file(name) + ": ", 0), 0u) << r.err;
        // The header and one row for each of the three seeds: a warning about the set doesn't cost
        // any rows, even when the set is empty.
        EXPECT_EQ(lines_of(read_file(dir.file("told.csv"))).size(), 4u);
    }
}

// The sweep names its set by a hash of the set's bytes taken a piece at a
// time, so a set padded with 128 MiB of blanks (which its reader skips)
// costs it little memory; a FIFO given to merge is refused at once, not
// waited on. Each run has 20 seconds, so a hang fails here.
TEST_F(LabSweep, TheSweepHashesAHugeSetInLittleMemoryAndMergeRefusesAFifoAtOnce) {
    // Puts the program's path in front, so args[1] is the subcommand named when a run fails to end
    // by itself.
    const auto lab = [&](std::vector<std::string> args) {
        args.insert(args.begin(), ORVE_LAB_PROGRAM);
        const orve_test::CHILD_END end = orve_test::run_program(20, args);
        EXPECT_TRUE(end.exited) << args[1] << " did not end by itself";
        return end;
    };
    const long baseline_kb =
        lab({"merge", dir.file("missing.csv"), "-o", dir.file("m.csv")}).peak_kb;
    ASSERT_GT(baseline_kb, 0);

    const std::string fifo = dir.file("fifo.csv");
    // Nothing opens the other end of this FIFO, so a plain blocking open for reading would wait
    // for a writer until the time limit.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(lab({"merge", fifo, "-o", dir.file("m.csv")}).status, 1);
    EXPECT_NE(run_lab({"merge", fifo, "-o", dir.file("m.csv")}).err.find("not a regular file"),
              std::string::npos);

    // Written a MiB at a time: a forked child starts with the test's own
    // resident memory, and under the sanitizers a freed 128 MiB string
    // stays resident (in their quarantine), so it would count as the sweep's.
    orve_test::write_file(dir.file("padded.trn"), read_file(set));
    {
        // The block closes the stream before the sweep starts, and the flush is asserted so that a
        // full disk fails here and not as a puzzling result later.
        std::ofstream padded(dir.file("padded.trn"), std::ios::binary | std::ios::app);
        const std::string blanks(std::size_t(1) << 20, ' ');
        for (int mib = 0; mib < 128; ++mib)
            padded << blanks;
        ASSERT_TRUE(padded.flush());
    }
    // The run is given as shard 1/1 because a shard's plan carries the hash of the set. The file
    // then has one title, eight plan lines, a header and one row, 11 lines in all.
    const orve_test::CHILD_END swept =
        lab({"sweep", dir.file("padded.trn"), "--rate", "0.5", "--momentum", "0.9", "--tolerance",
             "0.1", "--seeds", "1", "--max-epochs", "10", "--shard", "1/1", "-o",
             dir.file("padded.csv")});
    EXPECT_EQ(swept.status, 0);
    // The limit is half of the 128 MiB padding, so holding the whole set in memory would exceed
    // it.
    EXPECT_LT(swept.peak_kb - baseline_kb, 64 * 1024);
    EXPECT_EQ(lines_of(read_file(dir.file("padded.csv"))).size(), 11u);
    EXPECT_FALSE(orve_test::file_exists(dir.file("m.csv")));
}

} // namespace
