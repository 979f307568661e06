// orve-lab walk and eval as a script sees them: the three formats, the
// steps against the rules of the grid, where Bob starts, and eval against a
// forward pass of our own through the network file's weights.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "io/numbers.h"
#include "lab/walk.h"
#include "tests/support/lab_files.h"
#include "tests/support/run_program.h"
#include "tests/support/test_support.h"

namespace {

using nlohmann::json;
using orve_test::csv_fields;
using orve_test::lines_of;
using orve_test::PROGRAM_RESULT;
using orve_test::read_file;
using orve_test::run_lab;
using orve_test::TEMP_DIR;

// Googletest builds a new fixture for each TEST_F, so each test trains its own network and writes
// its own layout into its own temporary directory. The tests then run the program on those files
// through walk or run_lab and look only at its exit code, output and error text.
class LabWalk : public ::testing::Test {
protected:
    void SetUp() override {
        // The set is written first because its path is an argument of the training run. Later
        // tests reach the same file again as dir.file("road.trn").
        net = orve_test::train_network_file(dir, orve_test::write_set(dir, "road.trn", road),
                                            "road.net");
        // A grid of 20 x 20 with no walls and one starting point, so a walk on it needs no
        // --start.
        layout = orve_test::write_layout(dir, "empty.txt", 20, {{0, 0}});
    }
    // The command name, network and layout come first and the test's own options after them. An
    // empty `on` stands for the fixture's layout, so a test names a layout only when it needs
    // another.
    PROGRAM_RESULT walk(std::vector<std::string> extra, const std::string& on = "") {
        std::vector<std::string> args = {"walk", net, on.empty() ? layout : on};
        args.insert(args.end(), extra.begin(), extra.end());
        return run_lab(args);
    }
    const std::vector<orve_test::ROW>& road = orve_test::road;
    TEMP_DIR dir;
    std::string net, layout;
};

TEST_F(LabWalk, StepsByTheRulesOfTheGridUntilTheFirstBadMove) {
    // No --steps here: the walk has to end by itself on a bad move.
    PROGRAM_RESULT r = walk({"--format", "json"});
    ASSERT_EQ(r.exit_code, 3) << r.err; // a bad move ended it
    const json doc = json::parse(r.out);
    // A reference into doc, which must outlive it. Since doc is const, [] cannot add a missing
    // key, so the keys asked for must be in the output.
    const json& steps = doc["steps"];
    // Along the top row, down the east edge, then off the grid.
    ASSERT_EQ(steps.size(), 39u);
    // Nineteen moves take x from 0 to 19, nineteen more take y from 0 to 19, and the thirty-ninth
    // is the one bad move.
    EXPECT_EQ(doc["end"], "bad_move");
    EXPECT_EQ(doc["bad_moves"], 1);

    const char* sensor[8] = {"n", "ne", "e", "se", "s", "sw", "w", "nw"};
    // Offsets in the order of sensor[]. y grows downwards, so north is -1 and south +1.
    const int dx[8] = {0, 1, 1, 1, 0, -1, -1, -1}, dy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
    const char* names[4] = {"North", "South", "East", "West"};
    // In the order of names[], which is also the order of the outputs in o[] below. The index of
    // the winner picks from all three, so they must change together.
    const int mx[4] = {0, 0, 1, -1}, my[4] = {-1, 1, 0, 0};
    // The test's own idea of where Bob is, moved by the expected winner and compared with the
    // program's x and y at each step.
    int x = 0, y = 0, wall_hits = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const json& s = steps[i];
        SCOPED_TRACE("step " + std::to_string(i + 1));
        EXPECT_EQ(s["step"], i + 1);
        // Fatal, unlike the checks around it: once the two positions differ, the later steps would
        // only repeat the failure.
        ASSERT_EQ(s["x"], x);
        ASSERT_EQ(s["y"], y);
        // An empty grid: the sensors see only its edge.
        for (int k = 0; k < 8; ++k) {
            const int nx = x + dx[k], ny = y + dy[k];
            // At (0, 0) this expects 1 from n, ne, sw, w and nw, and 0 from e, se and s.
            EXPECT_EQ(s[sensor[k]], (nx < 0 || ny < 0 || nx >= 20 || ny >= 20) ? 1.0 : 0.0);
        }
        // The strongest output wins, a tie going to the later one.
        const double o[4] = {s["north"], s["south"], s["east"], s["west"]};
        // The strict > is what gives a tie to the later output. With 0.2, 0.9, 0.9, 0.1 best goes
        // 1, then 2 because 0.9 > 0.9 is false, and stays 2: East.
        int best = o[0] > o[1] ? 0 : 1;
        best = o[best] > o[2] ? best : 2;
        best = o[best] > o[3] ? best : 3;
        EXPECT_EQ(s["winner"], names[best]);
        // The cell the move aims at, reported even when it lies outside the grid.
        EXPECT_EQ(s["new_x"], x + mx[best]);
        EXPECT_EQ(s["new_y"], y + my[best]);
        // With no walls in the layout, the edge alone decides whether the move is bad.
        const bool off =
            x + mx[best] < 0 || y + my[best] < 0 || x + mx[best] >= 20 || y + my[best] >= 20;
        EXPECT_EQ(s["bad"], off ? 1 : 0);
        // A good move adds one hit for each straight sensor reading 1 in the cell being left;
        // diagonals do not count, nor does the bad step. Along this route that is 2 at (0, 0), 18
        // along the top, 2 at (19, 0) and 18 down the edge: 40.
        if (!off) {
            for (const char* straight : {"n", "e", "s", "w"})
                wall_hits += s[straight] == 1.0 ? 1 : 0;
            x += mx[best];
            y += my[best];
        }
    }
    // The bad move did not shift the position, so this is the last cell Bob stood on.
    EXPECT_EQ(x, 19);
    EXPECT_EQ(y, 19);
    EXPECT_EQ(doc["wall_hits"], wall_hits);
}

// The last line's counts grouped by thousands, as every count people read.
TEST(LabWalkSummary, GroupsThousands) {
    WALK_SUMMARY w;
    w.steps = 1234;
    w.wall_hits = 5000;
    EXPECT_EQ(lab::walk_summary_text(w),
              "end: all steps made after 1,234 steps (bad moves 0, wall hits 5,000)");
    w.steps = 1;
    w.end = walk_end::bad_move;
    w.bad_moves = 1;
    w.wall_hits = 0;
    EXPECT_EQ(lab::walk_summary_text(w), "end: a bad move after 1 step (bad moves 1, wall hits 0)");
}

TEST_F(LabWalk, TheThreeFormatsCarryTheSameSteps) {
    // 25 steps stay below the 38 good moves of the full walk, so the runs end by count and exit
    // with 0. The options come in both orders on purpose.
    PROGRAM_RESULT j = walk({"--format", "json", "--steps", "25"});
    PROGRAM_RESULT c = walk({"--steps", "25", "--format", "csv"});
    // Without --format the output is the text form.
    PROGRAM_RESULT t = walk({"--steps", "25"});
    for (const PROGRAM_RESULT* r : {&j, &c, &t})
        EXPECT_EQ(r->exit_code, 0) << r->err; // all 25 steps made
    const json doc = json::parse(j.out);
    EXPECT_EQ(doc["end"], "steps");
    const json& steps = doc["steps"];
    ASSERT_EQ(steps.size(), 25u);

    const std::vector<std::string> rows = lines_of(c.out);
    // The header and 25 steps.
    ASSERT_EQ(rows.size(), 26u);
    EXPECT_EQ(rows[0], "step,x,y,n,ne,e,se,s,sw,w,nw,north,south,east,west,winner,new_x,new_y,bad");
    // The header's names double as the JSON keys below, so a column renamed in one format alone
    // fails the test.
    const std::vector<std::string> columns = csv_fields(rows[0]);
    for (std::size_t i = 0; i < 25; ++i) {
        const std::vector<std::string> f = csv_fields(rows[i + 1]);
        ASSERT_EQ(f.size(), columns.size());
        for (std::size_t k = 0; k < f.size(); ++k) {
            const json& v = steps[i][columns[k]];
            // The winner is a string and is compared as it stands; the numbers are parsed first,
            // as the two formats may spell the same number differently.
            if (v.is_string()) {
                EXPECT_EQ(f[k], v.get<std::string>());
            } else {
                double d = 0;
                ASSERT_TRUE(io::parse_double(f[k], d)) << f[k];
                // Exact equality: the CSV text must read back as the same double that the JSON
                // gives.
                EXPECT_EQ(d, v.get<double>()) << columns[k] << " of step " << i + 1;
            }
        }
    }

    const std::vector<std::string> text = lines_of(t.out);
    // Here the 26 lines are the 25 steps and a closing summary, with no header, so step 1 is
    // text[0].
    ASSERT_EQ(text.size(), 26u);
    // rfind with position 0 matches only at the start of the line, which makes this a prefix
    // check.
    EXPECT_EQ(text[0].rfind("step 1: at 0,0, sensors N 1 NE 1 E 0", 0), 0u) << text[0];
    EXPECT_NE(text[0].find("best East, moved to 1,0"), std::string::npos) << text[0];
    EXPECT_EQ(text[25].rfind("end: all steps made after 25 steps (bad moves 0, wall hits ", 0), 0u)
        << text[25];
}

TEST_F(LabWalk, BobStartsWhereTheUserWouldPlaceHim) {
    // Two starting points: the layout alone does not say where Bob is.
    const std::string two = orve_test::write_layout(dir, "two.txt", 20, {{0, 0}, {5, 0}});
    const std::string none = orve_test::write_layout(dir, "none.txt", 20, {});
    const std::string wall = orve_test::write_layout(dir, "wall.txt", 20, {}, {{3, 3}});
    // One refused command line: `start` holds the extra arguments and `says` is a piece of the
    // expected error text.
    struct CASE {
        const char* name;
        std::string layout;
        std::vector<std::string> start;
        int exit_code;
        const char* says;
    } cases[] = {
        {"two starting points", two, {}, 2, "2 starting-point cells"},
        {"no starting point", none, {}, 2, "no starting-point cell"},
        {"a wall", wall, {"--start", "3,3"}, 2, "--start 3,3: the cell holds a wall"},
        {"outside the grid", none, {"--start", "20,0"}, 2, "outside the 20 x 20 grid"},
        {"below zero", none, {"--start", "0,-1"}, 2, "outside the 20 x 20 grid"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        PROGRAM_RESULT r = walk(c.start, c.layout);
        EXPECT_EQ(r.exit_code, c.exit_code);
        // Each refusal must give its own reason along with the usage text, and leave standard
        // output empty.
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("Usage: orve-lab walk"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }

    // Placed on (0, 0), Bob empties the other starting point, (5, 0), and
    // walks through it; left there, it would stop him at his fifth step.
    PROGRAM_RESULT r = walk({"--start", "0,0", "--format", "json", "--steps", "10"}, two);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // A copy, not a reference: the parsed document is a temporary that is gone after this line.
    const json steps = json::parse(r.out)["steps"];
    ASSERT_EQ(steps.size(), 10u);
    // Ten moves East from x 0 end at x 10, the fifth of them entering (5, 0).
    EXPECT_EQ(steps[9]["new_x"], 10);
    EXPECT_EQ(steps[9]["bad"], 0);
}

TEST_F(LabWalk, RefusesANetworkThatCannotDriveBob) {
    // A readable network of the wrong size, a damaged file and a file that does not exist. They
    // exit with 1, while the bad starting points above exit with 2.
    for (const std::string& file :
         {orve_test::data_path("net/trained_5_3_3_2.net"),
          orve_test::data_path("net/bad_truncated_link.net"), dir.file("missing.net")}) {
        SCOPED_TRACE(file);
        PROGRAM_RESULT r = run_lab({"walk", file, layout});
        EXPECT_EQ(r.exit_code, 1);
        // The path and the reader's reason, whatever its words.
        ASSERT_EQ(r.err.rfind("orve-lab: " + file + ": ", 0), 0u) << r.err;
        // Longer than the prefix and a newline together, so some reason must follow the path.
        EXPECT_GT(r.err.size(), ("orve-lab: " + file + ": \n").size());
        EXPECT_EQ(r.out, "");
    }
    // The loop accepts whatever reason is given; for the wrong size the message must also name the
    // sizes found.
    PROGRAM_RESULT r = run_lab({"walk", orve_test::data_path("net/trained_5_3_3_2.net"), layout});
    EXPECT_NE(r.err.find("5 inputs and 2 outputs"), std::string::npos) << r.err;
}

// A diverged run's network still opens, but it never drives Bob or answers:
// both refuse it before any output, naming its first number that is not
// finite.
TEST_F(LabWalk, ANetworkThatDivergedIsRefusedByWalkAndEval) {
    const std::string nan_net =
        orve_test::train_network_file(dir, dir.file("road.trn"), "nan.net", {"--rate", "1e300"}, 4);
    const std::regex says("orve-lab: " + nan_net +
                          ": the weight of link [0-9]+ is (nan|inf|-inf): the network diverged in "
                          "training\n");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"walk", nan_net, layout, "--format", "json"},
          std::vector<std::string>{"eval", nan_net, dir.file("road.trn"), "--tolerance", "0.5"}}) {
        SCOPED_TRACE(args[0]);
        PROGRAM_RESULT r = run_lab(args);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_TRUE(std::regex_match(r.err, says)) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

// ---- eval ------------------------------------------------------------------------

// The network file's own numbers: the first layer's node ids, then every
// link's weight, source and destination, in the file's order.
struct FILE_NETWORK {
    // The file's order matters: forward assigns inputs by position and computes the other nodes in
    // this sequence.
    std::vector<int> input_ids, other_ids; // other: hidden and output nodes, in file order
    struct LINK {
        double weight;
        int source, dest;
    };
    std::vector<LINK> links;
};

// Reads by whitespace, so line breaks do not matter. Failures are reported with EXPECT because the
// ASSERT macros cannot be used in a function that returns a value.
FILE_NETWORK read_network_numbers(const std::string& text) {
    std::istringstream in(text);
    FILE_NETWORK n;
    int id, layers, nodes, links;
    in >> id >> layers;
    std::vector<int> sizes(static_cast<std::size_t>(layers));
    for (int& s : sizes)
        in >> s;
    in >> nodes >> links;
    for (int i = 0; i < nodes; ++i) {
        int node_id, count;
        std::string value;
        in >> node_id;
        (i < sizes[0] ? n.input_ids : n.other_ids).push_back(node_id);
        // A node record carries two sets, each a count and then that many numbers. In "9 3 0.5
        // 0.25 0.75 1 0.125" the loop skips three values, then one. They are read as strings
        // because only the id is needed.
        for (int set = 0; set < 2; ++set) {
            in >> count;
            for (int k = 0; k < count; ++k)
                in >> value;
        }
    }
    for (int i = 0; i < links; ++i) {
        FILE_NETWORK::LINK l;
        std::string weight;
        in >> id >> weight >> l.source >> l.dest;
        // Parsed from its text by the same routine as the program's output, rather than by the
        // stream.
        EXPECT_TRUE(io::parse_double(weight, l.weight)) << weight;
        n.links.push_back(l);
    }
    // Reading past the end sets the fail flag, so one check here covers a file shorter than its
    // counts.
    EXPECT_FALSE(in.fail());
    return n;
}

// The logistic of the weighted sum at every hidden and output node, in the
// file's node order; the last four nodes are the outputs.
std::vector<double> forward(const FILE_NETWORK& n, const double inputs[8]) {
    // Keyed by node id, since links name their ends by id and not by position.
    std::map<int, double> value;
    for (int i = 0; i < 8; ++i)
        value[n.input_ids[static_cast<std::size_t>(i)]] = inputs[i];
    // A source must be computed before the nodes it feeds; at() throws if the file's order breaks
    // that.
    for (int node : n.other_ids) {
        double sum = 0;
        for (const FILE_NETWORK::LINK& l : n.links)
            if (l.dest == node)
                sum += l.weight * value.at(l.source);
        value[node] = 1.0 / (1.0 + std::exp(-sum));
    }
    std::vector<double> out;
    // Needs at least four nodes after the inputs, or the unsigned subtraction would wrap.
    for (std::size_t k = n.other_ids.size() - 4; k < n.other_ids.size(); ++k)
        out.push_back(value[n.other_ids[k]]);
    return out;
}

TEST(LabEval, GivesTheForwardPassOfTheNetworksWeights) {
    TEMP_DIR dir;
    const std::string set = orve_test::write_set(dir, "road.trn", orve_test::road);
    // A network that has learned only part of the set.
    const std::string net = orve_test::train_network_file(dir, set, "part.net",
                                                          {"--max-epochs", "10", "--seed", "7"}, 3);
    const FILE_NETWORK numbers = read_network_numbers(read_file(net));
    // Fully joined layers of 8, 4 and 4 nodes have 8 * 4 + 4 * 4 = 48 links.
    ASSERT_EQ(numbers.links.size(), 48u);

    // Must stay equal to the "0.3" passed on the command lines below.
    const double tolerance = 0.3;
    PROGRAM_RESULT c = run_lab({"eval", net, set, "--tolerance", "0.3", "--format", "csv"});
    ASSERT_EQ(c.exit_code, 0) << c.err;
    const std::vector<std::string> rows = lines_of(c.out);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0], "line,n,ne,e,se,s,sw,w,nw,target_north,target_south,target_east,"
                       "target_west,north,south,east,west,learned");
    int learned = 0;
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE("line " + std::to_string(i + 1));
        const std::vector<std::string> f = csv_fields(rows[i + 1]);
        // The line number, 8 sensors, 4 targets, 4 outputs and the learned mark: outputs start at
        // field 13 and the mark is field 17.
        ASSERT_EQ(f.size(), 18u);
        EXPECT_EQ(f[0], std::to_string(i + 1));
        const orve_test::ROW& row = orve_test::road[i];
        const std::vector<double> want = forward(numbers, row.in);
        bool within = true;
        for (int j = 0; j < 4; ++j) {
            double got = 0;
            ASSERT_TRUE(io::parse_double(f[static_cast<std::size_t>(13 + j)], got));
            // Not exact, because the two sides may add up the weighted sum in a different order
            // and round differently.
            EXPECT_NEAR(got, want[static_cast<std::size_t>(j)], 1e-12) << "output " << j;
            within =
                within && std::fabs(want[static_cast<std::size_t>(j)] - row.out[j]) < tolerance;
        }
        // A line is learned only when all four outputs lie strictly within the tolerance.
        EXPECT_EQ(f[17], within ? "1" : "0");
        learned += within;
    }
    // Between 1 and 4 lines must be learned, so that both values of the mark are seen.
    ASSERT_GT(learned, 0);
    ASSERT_LT(learned, 5) << "pick a run that learned only part of the set";

    PROGRAM_RESULT t = run_lab({"eval", net, set, "--tolerance", "0.3"});
    ASSERT_EQ(t.exit_code, 0);
    EXPECT_EQ(lines_of(t.out).back(), std::to_string(learned) + "/5");
    // The same run with its options before, between and after the paths.
    const json doc =
        json::parse(run_lab({"eval", "--format", "json", net, "--tolerance", "0.3", set}).out);
    EXPECT_EQ(doc["learned"], learned);
    EXPECT_EQ(doc["count"], 5);
    EXPECT_EQ(doc["lines"].size(), 5u);
}

TEST(LabEval, AnOutputExactlyTheToleranceAwayIsNotWithin) {
    TEMP_DIR dir;
    const std::string set = orve_test::write_set(dir, "one.trn", {orve_test::road[0]});
    const std::string net = orve_test::train_network_file(dir, set, "one.net");
    // This run only supplies the outputs; the tolerance that matters is derived from them below.
    PROGRAM_RESULT c = run_lab({"eval", net, set, "--tolerance", "1", "--format", "csv"});
    ASSERT_EQ(c.exit_code, 0) << c.err;
    const std::vector<std::string> f = csv_fields(lines_of(c.out).at(1));
    // The largest distance of an output from its target, exactly.
    double d = 0;
    for (int j = 0; j < 4; ++j) {
        double got = 0;
        ASSERT_TRUE(io::parse_double(f[static_cast<std::size_t>(13 + j)], got));
        // The farthest output decides the line, so d is the exact border between learned and not
        // learned.
        d = std::fmax(d, std::fabs(got - orve_test::road[0].out[j]));
    }
    // The tolerance goes through text, which must read back as the same double or the border would
    // be missed.
    auto learned_at = [&](double tolerance) {
        PROGRAM_RESULT r = run_lab({"eval", net, set, "--tolerance", io::shortest(tolerance)});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        return lines_of(r.out).back();
    };
    EXPECT_EQ(learned_at(d), "0/1");
    // The next double above d, the smallest change that can turn the answer.
    EXPECT_EQ(learned_at(std::nextafter(d, 1.0)), "1/1");
}

} // namespace
