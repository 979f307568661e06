// orve-lab's command line: every usage error gives exit 2 with a message
// naming the problem and the subcommand's usage, every file that cannot be
// read or written exit 1 with its path and the reason, and --help works on
// every subcommand and says what the man page says.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/lab_files.h"
#include "tests/support/run_program.h"
#include "tests/support/test_support.h"

namespace {

using orve_test::PROGRAM_RESULT;
using orve_test::run_lab;
using orve_test::TEMP_DIR;

class LabCommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        set = orve_test::write_set(dir, "set.trn", orve_test::learnable);
        net = orve_test::train_network_file(dir, set, "net.net");
        layout = orve_test::write_layout(dir, "layout.txt", 20, {{0, 0}});
        shard = dir.file("shard.csv");
        PROGRAM_RESULT r =
            run_lab({"sweep", set, "--rate", "0.5", "--momentum", "0.9", "--tolerance", "0.1",
                     "--seeds", "1-2", "--max-epochs", "100", "--shard", "1/1", "-o", shard});
        ASSERT_EQ(r.exit_code, 0) << r.err;
    }
    // The arguments of a run that would work, with `name` set to `value`
    // (or left out when value is null).
    std::vector<std::string> train(const char* name, const char* value) {
        return with({"train", set, "-o", out()},
                    {{"--rate", "0.5"}, {"--momentum", "0.9"}, {"--tolerance", "0.1"}}, name,
                    value);
    }
    std::vector<std::string> sweep(const char* name, const char* value) {
        return with({"sweep", set, "-o", out()},
                    {{"--rate", "0.5"},
                     {"--momentum", "0.9"},
                     {"--tolerance", "0.1"},
                     {"--seeds", "1-2"},
                     {"--max-epochs", "10"}},
                    name, value);
    }
    std::vector<std::string> with(std::vector<std::string> args,
                                  std::vector<std::pair<std::string, std::string>> options,
                                  const char* name, const char* value) {
        bool replaced = false;
        for (auto& [n, v] : options) {
            if (n == name) {
                replaced = true;
                if (!value)
                    continue;
                v = value;
            }
            args.push_back(n);
            args.push_back(v);
        }
        if (!replaced && value) {
            args.push_back(name);
            args.push_back(value);
        }
        return args;
    }
    std::string out() { return dir.file("out"); }

    TEMP_DIR dir;
    std::string set, net, layout, shard;
};

// The words of a text, each once separated by a blank.
std::string squeezed(const std::string& text) {
    std::stringstream words(text);
    std::string out;
    for (std::string word; words >> word;)
        out += (out.empty() ? "" : " ") + word;
    return out;
}

std::string joined(const std::vector<std::string>& args) {
    std::string t;
    for (const std::string& a : args)
        t += a + " ";
    return t;
}

TEST_F(LabCommandLine, UsageErrorsSayWhatIsWrongAndExitWith2) {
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
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(joined(c.args));
        PROGRAM_RESULT r = run_lab(c.args, dir.path());
        EXPECT_EQ(r.exit_code, 2) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.usage.empty() ? "Usage: orve-lab " : c.usage), std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find("--help"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(orve_test::file_exists(out()));
    }
}

TEST_F(LabCommandLine, FilesThatCannotBeReadOrWrittenExitWith1AndNameThePath) {
    const std::string missing = dir.file("missing");
    const std::string folder = dir.path();
    const std::string bad_net = orve_test::data_path("net/bad_truncated_node.net");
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
    for (const auto& [args, path] : table) {
        SCOPED_TRACE(joined(args));
        PROGRAM_RESULT r = run_lab(args, dir.path());
        EXPECT_EQ(r.exit_code, 1) << r.err;
        // "orve-lab: PATH: reason", the reason as the reader or the save
        // gives it (its words are theirs).
        const std::string head = "orve-lab: " + path + ": ";
        EXPECT_EQ(r.err.rfind(head, 0), 0u) << r.err;
        EXPECT_GT(r.err.size(), head.size() + 1) << "no reason";
        EXPECT_EQ(r.err.find("Usage:"), std::string::npos) << r.err;
        EXPECT_FALSE(orve_test::file_exists(out()));
    }
}

// The subcommands for users, as the top usage line names them:
// "Usage: orve-lab SUBCOMMAND ...   (train, walk, ...)".
std::vector<std::string> listed_subcommands() {
    const std::string out = run_lab({"--help"}).out;
    const std::size_t open = out.find('(', out.find("Usage: orve-lab SUBCOMMAND"));
    const std::size_t close = out.find(')', open);
    std::vector<std::string> names;
    std::stringstream list(out.substr(open + 1, close - open - 1));
    for (std::string name; std::getline(list >> std::ws, name, ',');)
        names.push_back(name);
    return names;
}

// The usage line of a subcommand's --help, its lines joined by single blanks.
std::string usage_of(const std::string& sub) {
    const std::string out = run_lab({sub, "--help"}).out;
    const std::size_t at = out.find("Usage: ");
    return squeezed(out.substr(at + 7, out.find("\n\n", at) - at - 7));
}

TEST(LabHelp, TheTopUsageNamesTheSubcommandsForUsers) {
    EXPECT_EQ(listed_subcommands(),
              (std::vector<std::string>{"train", "walk", "eval", "explain", "sweep", "merge"}));
}

TEST(LabHelp, HelpOnEverySubcommand) {
    PROGRAM_RESULT top = run_lab({"--help"});
    EXPECT_EQ(top.exit_code, 0);
    const std::vector<std::string> subs = listed_subcommands();
    ASSERT_FALSE(subs.empty()) << top.out;
    for (const std::string& sub : subs)
        EXPECT_NE(top.out.find("\n  " + sub + " "), std::string::npos) << sub;
    EXPECT_EQ(top.out.find("sweep-row"), std::string::npos) << "the worker is not for users";

    for (const std::string& sub : subs) {
        SCOPED_TRACE(sub);
        PROGRAM_RESULT r = run_lab({sub, "--help"});
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_NE(r.out.find("Usage: orve-lab " + sub + " "), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("Options:"), std::string::npos);
    }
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
    const std::size_t from = page.out.find("\nSYNOPSIS\n");
    const std::size_t to = page.out.find("\nDESCRIPTION\n");
    ASSERT_NE(from, std::string::npos);
    std::vector<std::string> synopsis;
    std::stringstream section(page.out.substr(from + 10, to - from - 10));
    for (std::string line; std::getline(section, line);)
        if (!squeezed(line).empty())
            synopsis.push_back(squeezed(line));

    std::vector<std::string> usages;
    for (const std::string& sub : listed_subcommands())
        usages.push_back(usage_of(sub));
    EXPECT_EQ(synopsis, usages);
}

} // namespace
