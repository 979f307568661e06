// orve-lab's command line: every usage error gives exit 2 with a message
// naming the problem and the subcommand's usage, every file that cannot be
// read or written exit 1 with its path and the reason, and --help works on
// every subcommand and says what the man page says.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/support/lab_files.h"
#include "tests/support/run_program.h"
#include "tests/support/test_support.h"

namespace {

using orve_test::PROGRAM_RESULT;
using orve_test::run_lab;
using orve_test::TEMP_DIR;

// The subcommands for users, as the top usage line names them:
// "Usage: orve-lab SUBCOMMAND ...   (train, walk, ...)".
std::vector<std::string> listed_subcommands() {
    // The names are cut out of the top usage line itself, between the first '(' after "Usage:
    // orve-lab SUBCOMMAND" and the next ')', so the tests that loop over them follow the program
    // and need no list of their own.
    const std::string out = run_lab({"--help"}).out;
    const std::size_t open = out.find('(', out.find("Usage: orve-lab SUBCOMMAND"));
    const std::size_t close = out.find(')', open);
    std::vector<std::string> names;
    std::stringstream list(out.substr(open + 1, close - open - 1));
    // std::ws drops the blanks, and any line break of a wrapped usage, before each name, so
    // "train, walk" gives "train" and "walk". Blanks after a name would stay in it.
    for (std::string name; std::getline(list >> std::ws, name, ',');)
        names.push_back(name);
    return names;
}

// Gives each test a fresh directory holding a training set, a network trained on it, a layout and
// one sweep shard, along with builders for command lines that fail in exactly one place. The
// inputs are real, so a refusal comes from the argument or file under test and not from some other
// input.
class LabCommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        set = orve_test::write_set(dir, "set.trn", orve_test::learnable);
        // Training reads the set written just before, as the sweep below does, so the set has to
        // come first.
        net = orve_test::train_network_file(dir, set, "net.net");
        layout = orve_test::write_layout(dir, "layout.txt", 20, {{0, 0}});
        shard = dir.file("shard.csv");
        // One rate, one momentum, one tolerance and two seeds keep the sweep small, and shard 1/1
        // is the whole of it. The merge cases use the result as a valid input.
        PROGRAM_RESULT r =
            run_lab({"sweep", set, "--rate", "0.5", "--momentum", "0.9", "--tolerance", "0.1",
                     "--seeds", "1-2", "--max-epochs", "100", "--shard", "1/1", "-o", shard});
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // shard that was not made.
        ASSERT_EQ(r.exit_code, 0) << r.err;
    }
    // The arguments of a run that would work, with `name` set to `value`
    // (or left out when value is null).
    std::vector<std::string> train(const char* name, const char* value) {
        // Only the three options a training run cannot do without are listed here. Any other name,
        // such as --seed, is added at the end by with().
        return with({"train", set, "-o", out()},
                    {{"--rate", "0.5"}, {"--momentum", "0.9"}, {"--tolerance", "0.1"}}, name,
                    value);
    }
    std::vector<std::string> explore(const char* name, const char* value) {
        // No options are needed for this subcommand, so a name given here is added at the end, and
        // a null value changes nothing.
        return with({"explore", layout, "-o", out()}, {}, name, value);
    }
    std::vector<std::string> sweep(const char* name, const char* value) {
        // -o is not in the option list, so sweep("-o", "-") yields "-o OUT ... -o -". The cases
        // that pass -o expect the later one to be the one that counts.
        return with({"sweep", set, "-o", out()},
                    {{"--rate", "0.5"},
                     {"--momentum", "0.9"},
                     {"--tolerance", "0.1"},
                     {"--seeds", "1-2"},
                     {"--max-epochs", "10"}},
                    name, value);
    }
    // Builds the command line from the fixed arguments, then the options in their order, then
    // `name` if it was not among them. Both lists are taken by value, so they can be changed here
    // without touching the caller's. `name` must not be null; `value` may be.
    std::vector<std::string> with(std::vector<std::string> args,
                                  std::vector<std::pair<std::string, std::string>> options,
                                  const char* name, const char* value) {
        bool replaced = false;
        for (auto& [n, v] : options) {
            // This compares the text, since n is a std::string, so a literal from any caller
            // matches.
            if (n == name) {
                replaced = true;
                // A null value leaves out the option's name as well as its value: train("--rate",
                // nullptr) has no --rate at all, which is how the "is required" cases are made. An
                // empty string is different, and is passed on as an empty argument.
                if (!value)
                    continue;
                v = value;
            }
            args.push_back(n);
            args.push_back(v);
        }
        // Reached with a name that is not a default: train("--seed", "-1") ends in "--seed -1".
        // With a null value there is nothing to leave out, so nothing is added.
        if (!replaced && value) {
            args.push_back(name);
            args.push_back(value);
        }
        return args;
    }
    // The fixture never creates this file, so finding it after a refused run means that the run
    // wrote its output.
    std::string out() { return dir.file("out"); }

    TEMP_DIR dir;
    std::string set, net, layout, shard;
};

// The words of a text, each once separated by a blank.
std::string squeezed(const std::string& text) {
    // Reading by words drops leading and trailing white space and turns line breaks into single
    // blanks: "a\n   b " becomes "a b". Text of nothing but white space gives an empty string,
    // which the man page test uses to pass over empty lines.
    std::stringstream words(text);
    std::string out;
    for (std::string word; words >> word;)
        out += (out.empty() ? "" : " ") + word;
    return out;
}

// Used for failure traces only. Arguments are not quoted, so an empty one shows up as two blanks
// in a row.
std::string joined(const std::vector<std::string>& args) {
    std::string t;
    for (const std::string& a : args)
        t += a + " ";
    return t;
}

// Many rows sit right at the edge of a range. --seed 4294967296 is one more than the largest value
// allowed, --shard 0/3 and 4/3 lie on either side of 1 to 3, and --seeds 5-3 has its ends the
// wrong way round.
TEST_F(LabCommandLine, UsageErrorsSayWhatIsWrongAndExitWith2) {
    // Appends one more argument after the options, for an unexpected word or flag that has no
    // value and so cannot go through with().
    const auto plus = [](std::vector<std::string> args, const std::string& more) {
        args.push_back(more);
        return args;
    };
    // `says` is a part of the message, not the whole of it. When empty it matches any text, so the
    // bare sweep-row case rests on its usage line and the other checks in the loop.
    struct CASE {
        std::vector<std::string> args;
        std::string says;
        std::string usage; // the usage line that follows
    } cases[] = {
        {{}, "A subcommand is required", "Usage: orve-lab SUBCOMMAND"},
        {{"bogus"}, "bogus is not a subcommand", "Usage: orve-lab SUBCOMMAND"},
        {{"sweep-row"}, "", "Usage: orve-lab sweep-row"}, // the worker checks its options too
        {train("--rate", nullptr), "--rate is required", "Usage: orve-lab train"},
        {{"train", "--rate", "0.5", "--momentum", "0.9", "--tolerance", "0.1", "-o", "x.net"},
         "SET.trn is required",
         "Usage: orve-lab train"},
        {train("--rate", "0"), "--rate: 0 is not a number greater than 0", "Usage: orve-lab train"},
        {train("--momentum", "-0.5"), "--momentum: -0.5 is not a number greater than 0", ""},
        {train("--tolerance", "0.5x"), "--tolerance: 0.5x is not a number greater than 0", ""},
        {train("--rate", "nan"), "--rate: nan is not a number", ""},
        {train("--rate", "inf"), "--rate: inf is not a number", ""},
        // Too large to hold, empty, or with white space around it.
        {train("--rate", "1e400"), "--rate: 1e400 is out of range", ""},
        {train("--max-epochs", "99999999999999999999"),
         "--max-epochs: 99999999999999999999 is out of range", ""},
        {train("--rate", ""), "--rate: '' is not a number", ""},
        {train("--rate", " 0.25"), "--rate: ' 0.25' has white space before or after it", ""},
        {train("--tolerance", "0.1\t"), "--tolerance: '0.1\t' has white space", ""},
        {sweep("--shard", "1/3 "), "--shard: '1/3 ' has white space before or after it", ""},
        {sweep("--momentum", "0.9,1e999"), "--momentum: 0.9,1e999: 1e999 is out of range", ""},
        {{"walk", "x.net", "l.txt", "--format", ""}, "--format: '' is not text, json or csv", ""},
        {train("--seed", "-1"), "--seed: -1 is not a whole number from 0 to 4294967295", ""},
        {train("--seed", "4294967296"), "--seed: 4294967296 is not a whole number from 0", ""},
        {train("--seed", "1.5"), "--seed: 1.5 is not a whole number", ""},
        {train("--max-epochs", "0"), "--max-epochs: 0 is not a whole number of 1 or more", ""},
        {train("--max-epochs", "1e3"), "--max-epochs: 1e3 is not a whole number", ""},
        {train("--target-error", "0"), "--target-error: 0 is not a number greater than 0", ""},
        {train("--target-error", "-1"), "--target-error: -1 is not a number greater than 0", ""},
        {train("--bogus", "1"), "--bogus", "Usage: orve-lab train"},
        {{"train", "a.trn", "b.trn", "--rate", "0.5", "--momentum", "0.9", "--tolerance", "0.1",
          "-o", "x.net"},
         "b.trn",
         ""},
        {{"walk", "x.net"}, "LAYOUT.txt is required", "Usage: orve-lab walk"},
        {{"walk", "x.net", "l.txt", "--steps", "0"}, "--steps: 0 is not a whole number of 1", ""},
        {{"walk", "x.net", "l.txt", "--format", "xml"}, "--format: xml", ""},
        {{"walk", "x.net", "l.txt", "--start", "3"}, "--start: 3 is not X,Y", ""},
        {{"walk", "x.net", "l.txt", "--start", "a,b"}, "--start: a,b is not X,Y", ""},
        {{"explore", layout}, "-o is required", "Usage: orve-lab explore"},
        {{"explore", "-o", "x.net"}, "LAYOUT.txt is required", "Usage: orve-lab explore"},
        {explore("--episodes", "0"), "--episodes: 0 is not a whole number of 1 or more", ""},
        {explore("--episodes", "2147483648"), "--episodes: 2147483648 is not a whole number", ""},
        {explore("--steps", "1.5"), "--steps: 1.5 is not a whole number of 1 or more", ""},
        {explore("--epsilon", "0.3"), "--epsilon: 0.3 is not two numbers from 0 to 1", ""},
        {explore("--epsilon", "0.3-1.2"), "--epsilon: 0.3-1.2 is not two numbers from 0 to 1", ""},
        {explore("--discount", "1.5"), "--discount: 1.5 is not a number from 0 to 1", ""},
        {explore("--rate", "0"), "--rate: 0 is not a number greater than 0", ""},
        {explore("--momentum", "-1"), "--momentum: -1 is not a number of 0 or more", ""},
        {explore("--seed", "x"), "--seed: x is not a whole number from 0 to 4294967295", ""},
        {explore("--start", "1"), "--start: 1 is not X,Y", ""},
        {{"eval", "x.net", "s.trn"}, "--tolerance is required", "Usage: orve-lab eval"},
        {{"explain", "x.net", "s.trn"}, "--line is required", "Usage: orve-lab explain"},
        {{"explain", "x.net", "s.trn", "--line", "-1"},
         "--line: -1 is not a whole number of 0",
         ""},
        {{"explain", "x.net", "s.trn", "--line", "1.5"}, "--line: 1.5 is not a whole number", ""},
        {{"explain", "x.net", "s.trn", "--line", "0", "--format", "json"}, "--format: json", ""},
        {sweep("--max-epochs", nullptr), "--max-epochs is required", "Usage: orve-lab sweep"},
        {sweep("--seeds", nullptr), "--seeds is required", ""},
        {sweep("--rate", "0.1,,0.2"), "--rate: 0.1,,0.2 is not a comma-separated list", ""},
        {sweep("--rate", "0.1,"), "--rate: 0.1, is not a comma-separated list", ""},
        {sweep("--momentum", "0.9,0"), "--momentum: 0.9,0 is not a comma-separated list", ""},
        {sweep("--seeds", "5-3"), "--seeds: 5-3 is not A-B", ""},
        {sweep("--seeds", "1-4294967296"), "--seeds: 1-4294967296 is not A-B", ""},
        {sweep("--seeds", "-3"), "--seeds: -3 is not A-B", ""},
        {sweep("--jobs", "0"), "--jobs: 0 is not a whole number of 1 or more", ""},
        {sweep("--shard", "0/3"), "--shard: 0/3 is not K/N", ""},
        {sweep("--shard", "4/3"), "--shard: 4/3 is not K/N", ""},
        {sweep("--shard", "2"), "--shard: 2 is not K/N", ""},
        {sweep("--start", "0,0"), "--start requires --layout", ""},
        {sweep("--steps", "5"), "--steps requires --layout", ""},
        {{"merge", "a.csv"}, "-o is required", "Usage: orve-lab merge"},
        {{"merge", "-o", "x.csv"}, "SHARD.csv is required", ""},
        // CLI11's own words.
        {plus(train("--seed", "1"), "--bogus"), "The following argument was not expected: --bogus",
         ""},
        {plus(plus(train("--seed", "1"), "b.trn"), "c.trn"),
         "The following arguments were not expected: c.trn b.trn", ""},
        {{"train", "--rate"}, "--rate: 1 required R missing", ""},
        {sweep("--experiment", "e.orvx"), "SET.trn excludes --experiment", ""},
        {plus(train("--seed", "1"), "--quiet=abc"), "Could not convert: --quiet = abc", ""},
    };
    // Each row is run as a process of its own, and the same checks hold for all of them, whether
    // the message is the program's or comes from CLI11.
    for (const CASE& c : cases) {
        SCOPED_TRACE(joined(c.args));
        PROGRAM_RESULT r = run_lab(c.args, dir.path());
        EXPECT_EQ(r.exit_code, 2) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // A row without a usage of its own still has to show some usage line. The blank at the end
        // of the default means a subcommand or other word must follow the program's name.
        EXPECT_NE(r.err.find(c.usage.empty() ? "Usage: orve-lab " : c.usage), std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find("--help"), std::string::npos) << r.err;
        // Errors belong on stderr alone, so a script that reads stdout gets nothing from a refused
        // run.
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(orve_test::file_exists(out()));
    }
}

// Every option that takes a value, as --help lists them for every
// subcommand, refuses white space around its value before anything else,
// naming the option: one test for options added later too.
TEST_F(LabCommandLine, EveryOptionRefusesWhiteSpaceAroundItsValue) {
    const std::vector<std::string> subcommands = listed_subcommands();
    // Should the usage line no longer parse into names, the loop below would have little or
    // nothing to test and could still pass. This stops the test instead.
    ASSERT_GE(subcommands.size(), 5u);
    int options = 0;
    for (const std::string& sub : subcommands) {
        for (const std::string& line : orve_test::lines_of(run_lab({sub, "--help"}).out)) {
            // "  --rate R REQUIRED   the learning rate": a name, then its type.
            std::istringstream words(line.substr(0, line.find("   ")));
            // The words come from the part of the line before the first run of three blanks, so "
            // --rate R REQUIRED   the learning rate" gives "--rate" and "R". A line with no such
            // run is read whole, as happens when the help text stands on the next line.
            std::string name, type;
            // rfind with position 0 can match only at the start of the line, so this passes over
            // headings and the deeply indented lines of help text. It also passes over flags,
            // which have no second word before the help, and over names that hold a comma, which
            // could not be given to the program as one argument.
            if (line.rfind("  -", 0) != 0 || !(words >> name >> type) ||
                name.find(',') != name.npos)
                continue;
            SCOPED_TRACE(sub + " " + name);
            // Counted per subcommand, so an option that two subcommands share counts twice.
            ++options;
            // The rest of the command line is missing and x is no number, so for a required or
            // numeric option the expected message appears only if white space is checked before
            // both the missing arguments and the value's own form.
            for (const char* value : {" x", "x "}) {
                PROGRAM_RESULT r = run_lab({sub, name, value}, dir.path());
                EXPECT_EQ(r.exit_code, 2) << r.err;
                // For --rate and " x" this looks for "--rate: ' x' has white space before or after
                // it". The quotes make the blank visible to the user.
                EXPECT_NE(r.err.find(name + ": '" + value + "' has white space before or after it"),
                          std::string::npos)
                    << r.err;
            }
        }
    }
    // Like the check on the subcommands, this guards against a change in the help's layout that
    // would leave no line recognised and the loop with nothing to refuse.
    EXPECT_GE(options, 20);
}

// An output that is empty, "-" where it means nothing, the same file as an
// input or as another output: refused before any work, naming both options,
// and nothing written or replaced.
TEST_F(LabCommandLine, OutputsThatAreEmptyOrClashAreRefusedBeforeAnyWork) {
    // A copy of the set plays the file at risk, so that a run which did overwrite it would leave
    // the fixture's own set alone.
    const std::string set_copy = dir.file("victim.trn");
    orve_test::write_file(set_copy, orve_test::read_file(set));
    const std::string linked = dir.file("linked.trn");
    // A hard link is a second name for the same file with nothing in its path to show it, so
    // comparing paths, even resolved ones, would not find this clash.
    ASSERT_EQ(::link(set_copy.c_str(), linked.c_str()), 0);
    const std::string symlinked = dir.file("symlinked.csv");
    // Here the link points at the shard, so writing to it as the output of merge could reach the
    // very file that merge reads.
    ASSERT_EQ(::symlink(shard.c_str(), symlinked.c_str()), 0);
    // This file does not exist when the runs start, so a clash between two outputs that both name
    // it has to be found from the paths and not from the file on disk.
    const std::string absent = dir.file("absent.net");
    const std::string around = dir.file("no/../absent.net"); // the same file, another way
    const std::vector<std::string> base = {"--rate", "0.5",         "--momentum",
                                           "0.9",    "--tolerance", "0.1"};
    // Puts the outputs after a complete set of training options, so that the outputs are the only
    // thing wrong. An empty `input` stands for the fixture's set.
    const auto train_with = [&](std::vector<std::string> outputs, std::string input = {}) {
        std::vector<std::string> a = {"train", input.empty() ? set : input};
        a.insert(a.end(), base.begin(), base.end());
        a.insert(a.end(), outputs.begin(), outputs.end());
        return a;
    };
    // There is no usage column here: these rows check the message, the exit code and the files
    // left behind.
    struct CASE {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {train_with({"-o", ""}), "-o: '' is not a file name"},
        {train_with({"-o", out(), "--curve", ""}), "--curve: '' is not a file name"},
        {train_with({"-o", out(), "--progress", ""}), "--progress: '' is not a file name"},
        {train_with({"-o", out(), "--curve", "-"}), "--curve: - is not a file name here"},
        {sweep("-o", ""), "-o: '' is not a file name"},
        {sweep("-o", "-"), "-o: - is not a file name here"},
        {{"merge", shard, "-o", ""}, "-o: '' is not a file name"},
        {{"merge", shard, "-o", "-"}, "-o: - is not a file name here"},
        {{"eval", "", set, "--tolerance", "0.1"}, "NET.net: '' is not a file name"},
        {train_with({"-o", set_copy}, set_copy), "-o and SET.trn name the same file"},
        {train_with({"-o", linked}, set_copy), "-o and SET.trn name the same file"},
        {train_with({"-o", absent, "--curve", around}), "-o and --curve name the same file"},
        {train_with({"-o", out(), "--curve", absent, "--progress", absent}),
         "--progress and --curve name the same file"},
        {{"sweep", set_copy, "--rate", "0.5", "--momentum", "0.9", "--tolerance", "0.1", "--seeds",
          "1", "--max-epochs", "10", "-o", set_copy},
         "-o and SET.trn name the same file"},
        {{"sweep", set, "--rate", "0.5", "--momentum", "0.9", "--tolerance", "0.1", "--seeds", "1",
          "--max-epochs", "10", "--layout", layout, "-o", layout},
         "-o and --layout name the same file"},
        {{"merge", shard, "-o", symlinked}, "-o and SHARD.csv name the same file"},
    };
    // Taken before the first run and compared after the last, so damage done by any row is
    // noticed, even where that row printed the right message.
    const std::string set_bytes = orve_test::read_file(set_copy);
    const std::string shard_bytes = orve_test::read_file(shard);
    const std::string layout_bytes = orve_test::read_file(layout);
    for (const CASE& c : cases) {
        SCOPED_TRACE(joined(c.args));
        PROGRAM_RESULT r = run_lab(c.args, dir.path());
        EXPECT_EQ(r.exit_code, 2) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(orve_test::file_exists(out()));
        // The rows that name this file as an output must not create it, and a file left by one row
        // would also change what the next rows test.
        EXPECT_FALSE(orve_test::file_exists(absent));
    }
    // Covers the hard link too, since it shares its bytes with the copy. The shard below does the
    // same for the symbolic link.
    EXPECT_EQ(orve_test::read_file(set_copy), set_bytes);
    EXPECT_EQ(orve_test::read_file(shard), shard_bytes);
    EXPECT_EQ(orve_test::read_file(layout), layout_bytes);
}

// train -o - writes no network, only what else it was asked for.
TEST_F(LabCommandLine, TrainToDashWritesOnlyTheCurve) {
    PROGRAM_RESULT r = run_lab({"train", set, "--rate", "0.5", "--momentum", "0.9", "--tolerance",
                                "0.1", "-o", "-", "--curve", dir.file("curve.csv")},
                               dir.path());
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The header must be the very first thing in the file, with the column names in this order.
    EXPECT_EQ(orve_test::read_file(dir.file("curve.csv")).rfind("epoch,learned,error\n", 0), 0u);
    // The run must take "-" as a sign for no network and not as the name of a file to create.
    EXPECT_FALSE(orve_test::file_exists(dir.file("-")));
}

// A training set is read one record per line: a line that is no record
// refuses the file in every subcommand that reads one (the windows' reading
// would keep the lines before it and go on with a shorter set), and so does
// a file from which no record reads. Nothing is written.
TEST_F(LabCommandLine, ASetWithALineThatIsNoRecordIsRefusedWhereverItIsRead) {
    // An id and 12 numbers, eight inputs followed by four outputs. The same valid line is used on
    // both sides of the bad one.
    const std::string record = "3\t1\t0\t0\t0\t0\t0\t0\t1\t1\t0\t0\t0\n";
    const std::string shortened = dir.file("shortened.trn"), words = dir.file("words.trn");
    orve_test::write_file(shortened, record + record + "4 1 0 0 0 0 0 0 1 1,5 0 0 0\n" + record);
    orve_test::write_file(words, "hello world\n");
    const struct {
        std::string path, says;
    } files[] = {
        {shortened, shortened + ": line 3: \"1,5\" is not a number (output 1); 2 records read "
                                "before it\n"},
        {words, words + ": line 1: 2 values where a line item has an id and 12 numbers; 0 records "
                        "read before it\n"},
    };
    // Both files go through all three subcommands. eval is given the fixture's trained network, so
    // the set is the only input that can fail.
    for (const auto& f : files) {
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"train", f.path, "--rate", "0.5", "--momentum", "0.9",
                                       "--tolerance", "0.1", "-o", out()},
              std::vector<std::string>{"eval", net, f.path, "--tolerance", "0.1"},
              std::vector<std::string>{"sweep", f.path, "--rate", "0.5", "--momentum", "0.9",
                                       "--tolerance", "0.1", "--seeds", "1", "--max-epochs", "10",
                                       "-o", out()}}) {
            SCOPED_TRACE(joined(args));
            PROGRAM_RESULT r = run_lab(args, dir.path());
            EXPECT_EQ(r.exit_code, 1);
            // The whole of stderr is compared, so the subcommands must word the error alike and
            // add no usage text, as the command line itself was right.
            EXPECT_EQ(r.err, "orve-lab: " + f.says);
            EXPECT_EQ(r.out, "");
            EXPECT_FALSE(orve_test::file_exists(out()));
        }
    }
}

TEST_F(LabCommandLine, FilesThatCannotBeReadOrWrittenExitWith1AndNameThePath) {
    const std::string missing = dir.file("missing");
    // A directory serves as a path that exists but can be neither read nor replaced as a file.
    const std::string folder = dir.path();
    // Unlike the missing file, this one can be opened and fails only when its contents are read as
    // a network.
    const std::string bad_net = orve_test::data_path("net/bad_truncated_node.net");
    // Nothing in the fixture creates the directory "no", so an output inside it cannot be opened.
    const std::string results_elsewhere = dir.file("no/results.csv");
    // The arguments, and the path the message names, followed by the reason.
    const std::vector<std::pair<std::vector<std::string>, std::string>> table = {
        {{"train", missing, "--rate", "0.5", "--momentum", "0.9", "--tolerance", "0.1", "-o",
          out()},
         missing},
        {{"train", folder, "--rate", "0.5", "--momentum", "0.9", "--tolerance", "0.1", "-o", out()},
         folder},
        {{"train", set, "--rate", "0.5", "--momentum", "0.9", "--tolerance", "0.1", "-o", folder},
         folder},
        {{"train", set, "--rate", "0.5", "--momentum", "0.9", "--tolerance", "0.1", "-o", out(),
          "--curve", dir.file("no/curve.csv")},
         dir.file("no/curve.csv")},
        {{"explore", missing, "-o", out()}, missing},
        {{"explore", layout, "-o", folder}, folder},
        {{"walk", missing, layout}, missing},
        {{"walk", bad_net, layout}, bad_net},
        {{"walk", net, missing}, missing},
        {{"eval", net, missing, "--tolerance", "0.1"}, missing},
        {{"eval", bad_net, set, "--tolerance", "0.1"}, bad_net},
        {{"explain", missing, set, "--line", "0"}, missing},
        {{"explain", bad_net, set, "--line", "0"}, bad_net},
        {{"explain", net, missing, "--line", "0"}, missing},
        {{"explain", net, set, "--line", "0", "-o", folder}, folder},
        {sweep("--layout", missing.c_str()), missing},
        {{"sweep", missing, "--rate", "0.5", "--momentum", "0.9", "--tolerance", "0.1", "--seeds",
          "1", "--max-epochs", "10", "-o", out()},
         missing},
        {sweep("-o", results_elsewhere.c_str()), results_elsewhere},
        {{"merge", missing, "-o", out()}, missing},
        {{"merge", shard, "-o", folder}, folder},
    };
    // Every command line here is well formed, so the failure has to come from the files, which is
    // the difference between exit 1 and exit 2.
    for (const auto& [args, path] : table) {
        SCOPED_TRACE(joined(args));
        PROGRAM_RESULT r = run_lab(args, dir.path());
        EXPECT_EQ(r.exit_code, 1) << r.err;
        // "orve-lab: PATH: reason", the reason as the reader or the save
        // gives it (its words are theirs).
        const std::string head = "orve-lab: " + path + ": ";
        // The message must start with this text, not just contain it, so no other line may come
        // first.
        EXPECT_EQ(r.err.rfind(head, 0), 0u) << r.err;
        // More than one character has to follow the path, so a line break alone does not pass for
        // a reason.
        EXPECT_GT(r.err.size(), head.size() + 1) << "no reason";
        EXPECT_EQ(r.err.find("Usage:"), std::string::npos) << r.err;
        // This matters most where out() is itself a good path and another file fails, as with the
        // curve in a missing directory: the network must not be left behind.
        EXPECT_FALSE(orve_test::file_exists(out()));
    }
}

// The usage line of a subcommand's --help, its lines joined by single blanks.
std::string usage_of(const std::string& sub) {
    // Takes the text after "Usage: ", which is 7 characters long, up to the first empty line. A
    // usage wrapped over several lines is thus taken whole, and squeezed() undoes the wrapping.
    const std::string out = run_lab({sub, "--help"}).out;
    const std::size_t at = out.find("Usage: ");
    return squeezed(out.substr(at + 7, out.find("\n\n", at) - at - 7));
}

TEST(LabHelp, TheTopUsageNamesTheSubcommandsForUsers) {
    // Compares order as well as names. A new subcommand for users has to be added here, while the
    // man page test picks it up from the program.
    EXPECT_EQ(listed_subcommands(),
              (std::vector<std::string>{"train", "explore", "walk", "eval", "explain", "sweep",
                                        "merge", "run", "check"}));
}

TEST(LabHelp, HelpOnEverySubcommand) {
    PROGRAM_RESULT top = run_lab({"--help"});
    EXPECT_EQ(top.exit_code, 0);
    const std::vector<std::string> subs = listed_subcommands();
    ASSERT_FALSE(subs.empty()) << top.out;
    // Each name must start a line of the list, indented by two blanks. The blank after it keeps
    // "sweep" from being found in "sweep-row".
    for (const std::string& sub : subs)
        EXPECT_NE(top.out.find("\n  " + sub + " "), std::string::npos) << sub;
    EXPECT_EQ(top.out.find("sweep-row"), std::string::npos) << "the worker is not for users";

    for (const std::string& sub : subs) {
        SCOPED_TRACE(sub);
        PROGRAM_RESULT r = run_lab({sub, "--help"});
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(r.err, "");
        // The blank at the end means the usage must belong to this subcommand and not to one whose
        // name merely starts the same way.
        EXPECT_NE(r.out.find("Usage: orve-lab " + sub + " "), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("Options:"), std::string::npos);
    }
    // A name too long for its column puts its help on the next line rather
    // than running into it.
    const std::vector<std::string> sweep_help =
        orve_test::lines_of(run_lab({"sweep", "--help"}).out);
    // The whole line has to match, so it is found only if no help text follows the name on the
    // same line.
    const auto start =
        std::find(sweep_help.begin(), sweep_help.end(), "  --start X,Y Needs: --layout");
    // Has to be fatal, because the next check reads the line after the one found.
    ASSERT_NE(start, sweep_help.end());
    // The first character that is not a blank is at index 30, counted from 0, which is the column
    // where the help text starts.
    EXPECT_EQ(start[1].find_first_not_of(' '), 30u) << start[1];

    PROGRAM_RESULT version = run_lab({"--version"});
    EXPECT_EQ(version.exit_code, 0);
    EXPECT_EQ(version.out.rfind("orve-lab ", 0), 0u);
}

// The man page's synopsis, one paragraph per subcommand, is each
// subcommand's usage line word for word.
TEST(LabHelp, ManPageSynopsisIsEachSubcommandsUsage) {
    // Plain text on one line per paragraph: no wrapping, no hyphenation.
    const orve_test::PROGRAM_RESULT page = orve_test::run_program(
        {ORVE_GROFF, "-man", "-Tascii", "-P-cbou", "-rLL=2000n", ORVE_MAN_PAGE});
    ASSERT_EQ(page.exit_code, 0) << page.err;
    // Each heading is looked for with its line breaks, so the same word within a paragraph does
    // not match. "\nSYNOPSIS\n" is 10 characters long, the number skipped below to reach the
    // section's text.
    const std::size_t from = page.out.find("\nSYNOPSIS\n");
    const std::size_t to = page.out.find("\nDESCRIPTION\n");
    ASSERT_NE(from, std::string::npos);
    std::vector<std::string> synopsis;
    std::stringstream section(page.out.substr(from + 10, to - from - 10));
    // One line is one paragraph here because of the very long line length given to groff. Empty
    // lines between paragraphs are dropped, and squeezing evens out the indent and spacing.
    for (std::string line; std::getline(section, line);)
        if (!squeezed(line).empty())
            synopsis.push_back(squeezed(line));

    std::vector<std::string> usages;
    for (const std::string& sub : listed_subcommands())
        usages.push_back(usage_of(sub));
    // Comparing the lists whole also catches a subcommand missing from the page, one too many, or
    // the same ones in another order.
    EXPECT_EQ(synopsis, usages);
}

} // namespace
