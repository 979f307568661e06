// The experiment file: what it writes, that it reads back byte for byte, and
// every malformed file refused with a reason that names the field, in
// bounded memory, leaving what it was read into as it was.
#include "experiment/experiment_file.h"

#include "io/numbers.h"
#include "orve_version.h"
#include "tests/support/sample_experiment.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <functional>
#include <string>

namespace {

using json = nlohmann::json;
using orve_test::sample_experiment;
using orve_test::TEMP_DIR;

TEST(ExperimentFile, ReadsBackByteForByte) {
    EXPERIMENT e = sample_experiment();
    // A curve point whose error is not a number, as after a diverged run.
    e.run->curve.back().error = std::nan("");
    // A negative zero keeps its sign.
    e.training_set[0].inputs[7] = -0.0;
    // The text is taken after both edits above, so the nan and the negative zero are among the
    // bytes that must come back.
    const std::string text = experiment_text(e);
    EXPERIMENT read;
    std::string error;
    ASSERT_TRUE(read_experiment(text, read, error)) << error;
    // Writing out what was read and comparing the texts covers the nan too. Comparing the values
    // would fail there, since a nan is not equal to itself.
    EXPECT_EQ(experiment_text(read), text);
    EXPECT_EQ(read.program_version, orve::version);
    EXPECT_EQ(read.grid, e.grid);
    // Doubles compared with == treat -0.0 and 0.0 as equal, so the sign is checked separately with
    // signbit below.
    EXPECT_EQ(read.training_set, e.training_set);
    EXPECT_EQ(read.note, e.note);
    EXPECT_EQ(read.run->start, e.run->start);
    EXPECT_TRUE(std::isnan(read.run->curve.back().error));
    EXPECT_TRUE(std::signbit(read.training_set[0].inputs[7]));
    EXPECT_EQ(read.walk->summary, e.walk->summary);
    // The embedded network is the network file itself.
    const auto network = read_experiment_network(*read.network, error);
    ASSERT_TRUE(network) << error;
    // The network is built from the embedded text and then written out again, so equality shows
    // that the text, line feeds included, went through the JSON string unharmed.
    EXPECT_EQ(network_file_text(*network), e.network->text);
}

TEST(ExperimentFile, IsJsonWithLineFeedsAndShortestNumbers) {
    const EXPERIMENT e = sample_experiment();
    const std::string text = experiment_text(e);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(text.back(), '\n');
    // Field values are checked on the parsed document, but line endings and the spelling of
    // numbers on the raw text, because parsing discards both.
    const json document = json::parse(text);
    EXPECT_EQ(document["format"], "orve-experiment");
    EXPECT_EQ(document["format_version"], 1);
    EXPECT_EQ(document["run"]["seed"], 3);
    EXPECT_TRUE(document["run"]["target_error"].is_null()); // blank stays blank
    EXPECT_EQ(document["grid"]["cells"][3][0], WALL);       // rows are y, items x
    EXPECT_EQ(document["grid"]["cells"][49][49], 7);
    // 0.1 has to appear as 0.1 and not as 0.10000000000000001, and whole values without a decimal
    // point.
    EXPECT_NE(text.find("\"inputs\": [0, 0, 0.1, 0, 1, 0, 0, 0]"), std::string::npos) << text;
    EXPECT_EQ(document["network"]["changed_since"], json::array());
    // The same bytes in a decimal-comma locale.
    orve_test::DECIMAL_COMMA_LOCALE comma;
    // The skip leaves the test at once, so it stands after the other checks: without such a locale
    // only the comparison below is lost.
    if (!comma.active())
        GTEST_SKIP() << comma.why();
    // A failed EXPECT_EQ would print both whole texts; this form reports only that they differ.
    EXPECT_TRUE(experiment_text(e) == text);
}

// The sample's text with one change made to its JSON.
std::string edited(const std::function<void(json&)>& edit) {
    // nlohmann::json keeps the keys of an object sorted, so the text returned has its fields in
    // alphabetical order, whatever order the writer used. The cases built on it therefore need a
    // reader that does not depend on field order.
    json document = json::parse(experiment_text(sample_experiment()));
    edit(document);
    return document.dump(1);
}

// Reads into a fresh experiment on each call, so no case can affect the next. A text that is
// accepted by mistake is recorded as a failure here, and the caller still gets whatever the error
// string holds.
std::string reason_for(const std::string& text) {
    EXPERIMENT e;
    std::string error;
    EXPECT_FALSE(read_experiment(text, e, error));
    return error;
}

TEST(ExperimentFile, RefusesEveryMalformedFieldNamingIt) {
    // Every case edits its own copy of a valid sample, so the named fault is what the reader
    // meets. Limits are probed one step outside: 31 for a range of 1 to 30, 50 for 0 to 49, 65537
    // bytes for 65536.
    struct CASE {
        const char* name;
        // An edit may set a value that JSON cannot hold: 1e308 * 10 is infinite, and
        // nlohmann::json writes it as null, which the reader then reports as not a finite number.
        std::function<void(json&)> edit;
        // The whole message is compared, not a part of it. Its path counts list items from 0, so
        // grid.cells[4][7] is the cell at y 4, x 7.
        std::string reason;
    } cases[] = {
        {"not an experiment",
         [](json& d) {
             // The inner pair begins with a string, so nlohmann::json makes the object {"a": 1}
             // and not a list. It passes the object check and is refused for its missing format.
             d = json{{"a", 1}};
         },
         "format: missing or not \"orve-experiment\": this is not an ORVE experiment"},
        {"a list", [](json& d) { d = json::array({1}); }, "the file: not an object"},
        {"newer format", [](json& d) { d["format_version"] = 2; },
         "format_version: the file is of a newer version than this program reads (1)"},
        {"unknown field", [](json& d) { d["grid"]["colour"] = "red"; },
         "grid.colour: not a field of an experiment"},
        {"missing field", [](json& d) { d["run"].erase("tolerance"); }, "run.tolerance: missing"},
        {"note not text", [](json& d) { d["note"] = 3; }, "note: not a text"},
        {"note too long", [](json& d) { d["note"] = std::string(65537, 'a'); },
         "note: 65537 bytes; it holds at most 65536"},
        {"cell size a text", [](json& d) { d["grid"]["cell_size"] = "15"; },
         "grid.cell_size: not a whole number"},
        {"cell size out of range", [](json& d) { d["grid"]["cell_size"] = 31; },
         "grid.cell_size: 31 is not a whole number from 1 to 30"},
        {"grid size 0", [](json& d) { d["grid"]["grid_size"] = 0; },
         "grid.grid_size: 0 is not a whole number from 1 to 50"},
        {"cell code beyond 32 bits", [](json& d) { d["grid"]["cells"][4][7] = 4294967296LL; },
         "grid.cells[4][7]: 4294967296 is not a cell code (a 32-bit whole number)"},
        {"cell code a fraction", [](json& d) { d["grid"]["cells"][0][0] = 0.5; },
         "grid.cells[0][0]: not a whole number"},
        {"a row short", [](json& d) { d["grid"]["cells"][9].erase(0); },
         "grid.cells[9]: 49 cells; it holds 50"},
        {"Bob off the array", [](json& d) { d["grid"]["bob"]["y"] = 50; },
         "grid.bob.y: 50 is not a whole number from 0 to 49"},
        {"an input a text", [](json& d) { d["training_set"][2]["inputs"][3] = "x"; },
         "training_set[2].inputs[3]: not a finite number"},
        {"an input too large", [](json& d) { d["training_set"][1]["outputs"][0] = 1e308 * 10; },
         "training_set[1].outputs[0]: not a finite number"},
        {"seven inputs", [](json& d) { d["training_set"][0]["inputs"].erase(7); },
         "training_set[0].inputs: 7 inputs; it holds 8"},
        {"a set of 1,001 lines",
         [](json& d) {
             // The line is copied before the next statement replaces the list it lives in.
             json line = d["training_set"][0];
             d["training_set"] = json::array();
             for (int i = 0; i < 1001; ++i)
                 d["training_set"].push_back(line);
         },
         "training_set: 1001 lines; it holds at most 1000"},
        {"rate 0", [](json& d) { d["run"]["learning_rate"] = 0; },
         "run.learning_rate: 0 is not a number greater than 0"},
        {"seed negative", [](json& d) { d["run"]["seed"] = -1; },
         "run.seed: -1 is not a whole number from 0 to 4294967295"},
        {"max epochs 0", [](json& d) { d["run"]["max_epochs"] = 0; },
         "run.max_epochs: 0 is not a whole number of 1 or more"},
        {"unknown ending", [](json& d) { d["run"]["ended"] = "tired"; },
         "run.ended: \"tired\" is not learned, target, diverged, max_epochs or stopped"},
        {"learned more than the lines", [](json& d) { d["run"]["learned"] = 5; },
         "run.learned: 5 is not a count from 0 to the run's lines"},
        {"curve out of order", [](json& d) { d["run"]["curve"][1]["epoch"] = 0; },
         "run.curve[1].epoch: 0 is not an epoch of the run after the point before (1 to 115)"},
        {"curve error negative", [](json& d) { d["run"]["curve"][0]["error"] = -1; },
         "run.curve[0].error: not a number of 0 or more, \"nan\" or \"inf\""},
        {"unknown origin", [](json& d) { d["network"]["origin"] = "magic"; },
         "network.origin: \"magic\" is not trained, explored, lesson or file"},
        {"trained without a run", [](json& d) { d["run"] = nullptr; },
         "network.origin: trained, but the experiment holds no run"},
        {"a change twice",
         [](json& d) {
             // Two bare strings become a list: nlohmann::json makes an object from braces only
             // when every element is itself a pair starting with a string. The repeat is reported
             // at index 1, the second mention.
             d["network"]["changed_since"] = {"set", "set"};
         },
         "network.changed_since[1]: named twice"},
        {"walk ending unknown", [](json& d) { d["walk"]["ended"] = "fell"; },
         "walk.ended: \"fell\" is not bad_move or steps"},
        {"nested too deep",
         [](json& d) { d["note"] = json::array({json::array({json::array({json::array({1})})})}); },
         "the file nests deeper than an experiment does"},
    };
    // The last case shows that depth is judged before fields, or its reason would be "note: not a
    // text". An experiment nests four levels, as in the file, training_set, a line and its inputs;
    // the four lists under note make five.
    for (const CASE& c : cases)
        EXPECT_EQ(reason_for(edited(c.edit)), c.reason) << c.name;
}

TEST(ExperimentFile, RefusesBrokenTextWithItsLineAndColumn) {
    const std::string text = experiment_text(sample_experiment());
    // rfind with position 0 can match only at the very start, so this asks whether the reason
    // begins with "line ".
    EXPECT_EQ(reason_for(text.substr(0, text.size() / 2)).rfind("line ", 0), 0u);
    EXPECT_NE(reason_for(text.substr(0, text.size() / 2)).find("unexpected end of input"),
              std::string::npos);
    // On the second line the first comma is character 28 and the stray one character 29, so the
    // column counts from 1 and points at the offending character.
    EXPECT_NE(reason_for("{\n\"format\": \"orve-experiment\",,\n}")
                  .find("line 2, column 29: syntax error"),
              std::string::npos);
    EXPECT_NE(reason_for("").find("unexpected end of input"), std::string::npos);
    // A number too large to hold is refused, not thrown through the reader.
    EXPECT_EQ(reason_for("{\n\"format\": 0.0275e768\n}"), "number overflow parsing '0.0275e768'");
}

TEST(ExperimentFile, TheEmbeddedNetworkIsReadByTheNetworkReaderWithItsLine) {
    EXPERIMENT e = sample_experiment();
    std::string text = e.network->text;
    // The third line is the first layer's size.
    const std::size_t third = text.find('\n', text.find('\n') + 1) + 1;
    text.replace(third, text.find('\n', third) - third, "abc");
    EXPERIMENT_NETWORK broken{text, network_origin::trained};
    std::string error;
    EXPECT_FALSE(read_experiment_network(broken, error));
    EXPECT_EQ(error.rfind("network.text: line 3: ", 0), 0u) << error;

    // This network is well formed but has the wrong shape, so the refusal comes from the check on
    // its inputs and outputs and carries no line number.
    EXPERIMENT_NETWORK small{orve_test::shortest_network_file(2, 3), network_origin::file};
    EXPECT_FALSE(read_experiment_network(small, error));
    EXPECT_EQ(error, "network.text: the network has 2 inputs and 3 outputs; Bob needs 8 and 4");
}

TEST(ExperimentFile, TheFixturesReadOrAreRefusedForTheirFault) {
    EXPERIMENT e;
    std::string error;
    ASSERT_TRUE(open_experiment_file(orve_test::data_path("exp/lesson.orvx"), e, error)) << error;
    EXPECT_EQ(e.run->outcome.ended, training_end::learned);
    ASSERT_TRUE(read_experiment_network(*e.network, error)) << error;
    EXPECT_FALSE(open_experiment_file(orve_test::data_path("exp/truncated.orvx"), e, error));
    EXPECT_NE(error.find("unexpected end of input"), std::string::npos) << error;
    // Opening succeeds although the embedded network is broken: its text is not parsed until
    // read_experiment_network is called, so a caller has to handle that second failure as well.
    ASSERT_TRUE(open_experiment_file(orve_test::data_path("exp/broken_network.orvx"), e, error));
    EXPECT_FALSE(read_experiment_network(*e.network, error));
    EXPECT_EQ(error.rfind("network.text: line 3: ", 0), 0u) << error;
}

TEST(ExperimentFile, ARefusedFileChangesNothing) {
    EXPERIMENT held = sample_experiment();
    // The state is recorded as text, so the comparison at the end covers everything the writer
    // puts out and not just the walk that was refused.
    const std::string before = experiment_text(held);
    std::string error;
    EXPECT_FALSE(read_experiment(edited([](json& d) { d["walk"]["steps"] = -1; }), held, error));
    EXPECT_EQ(error, "walk.steps: -1 is not a whole number of 0 or more");
    EXPECT_EQ(experiment_text(held), before);
}

// Reads one file in a fresh child: 0 when it read, 1 when refused.
struct OPENED {
    // Handed over through the void pointer that the child's entry function takes. The child works
    // on its own copy of memory, so an error it stores is not seen by the test, which judges by
    // exit status alone.
    std::string path;
    std::string error;
};
int open_in_child(void* context) {
    auto* o = static_cast<OPENED*>(context);
    EXPERIMENT e;
    return open_experiment_file(o->path, e, o->error) ? 0 : 1;
}

// A large file written piece by piece: the test's own process never holds it,
// so the child that reads it starts small (a forked child's peak counts what
// it shares with its parent).
void write_in_pieces(const std::string& path, const std::string& head, const std::string& piece,
                     int pieces, const std::string& tail) {
    // Binary mode keeps the byte count exact on every platform, which matters for files measured
    // against a size limit.
    std::ofstream out(path, std::ios::binary);
    out << head;
    for (int i = 0; i < pieces; ++i)
        out << piece;
    out << tail;
    // ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper; the
    // calling test carries on.
    ASSERT_TRUE(out.good());
}

TEST(ExperimentFile, HostileFilesCostBoundedMemory) {
    TEMP_DIR dir;
    {
        const std::string path = dir.file("blank.orvx");
        // 100 pieces of 1,000,000 blanks make 100,000,000 bytes, above the limit of 67,108,864,
        // while the test itself holds a single piece.
        write_in_pieces(path, "", std::string(1'000'000, ' '), 100, "");
        OPENED o{path, ""};
        const orve_test::CHILD_END end = orve_test::in_child(20, open_in_child, &o);
        ASSERT_TRUE(end.exited);
        EXPECT_EQ(end.status, 1);
        // The bound is well under the file's 100 MB, so loading the file before checking its size
        // would exceed it.
        EXPECT_LT(end.peak_kb, 40'000) << "a file refused by its size was read";
    }
    {
        // 60 MB of "0,": a value tree of the whole file would take a
        // gigabyte; the limit on values refuses it at its first megabyte.
        std::string zeros;
        // Ends at exactly 1,000,000 characters, which is 500,000 values per piece.
        while (zeros.size() < 1'000'000)
            zeros += "0,";
        const std::string path = dir.file("zeros.orvx");
        // The file comes to 60,000,003 bytes, under the size limit, so that check cannot be what
        // refuses it. The final 0 after the last comma keeps the list valid JSON, so a syntax
        // error cannot be the cause either.
        write_in_pieces(path, "[", zeros, 60, "0]");
        OPENED o{path, ""};
        const orve_test::CHILD_END end = orve_test::in_child(30, open_in_child, &o);
        ASSERT_TRUE(end.exited);
        EXPECT_EQ(end.status, 1);
        EXPECT_LT(end.peak_kb, 200'000);
    }
    // Above 64 MiB: the reason says so.
    const std::string big = dir.file("big.orvx");
    // One byte over the limit: 64 * 1024 * 1024 + 1 = 67,108,865. This string is held whole in the
    // test's process, so it has to come after the children above, whose peaks would otherwise
    // include it.
    orve_test::write_file(big, std::string(max_experiment_bytes + 1, ' '));
    EXPERIMENT e;
    std::string error;
    EXPECT_FALSE(open_experiment_file(big, e, error));
    EXPECT_EQ(error, "the file is 67108865 bytes; an experiment file holds at most 64 MiB");
}

TEST(ExperimentFile, SavesThroughTheSafePathAndOpensAgain) {
    TEMP_DIR dir;
    const std::string path = dir.file("lesson.orvx");
    const EXPERIMENT e = sample_experiment();
    std::string error;
    ASSERT_TRUE(save_experiment_file(e, path, error)) << error;
    EXPECT_EQ(orve_test::read_file(path), experiment_text(e));
    EXPERIMENT read;
    ASSERT_TRUE(open_experiment_file(path, read, error)) << error;
    EXPECT_EQ(experiment_text(read), experiment_text(e));
    // A path that exists but is no regular file must also end in a reason. The last words are the
    // system's own text for the error.
    EXPECT_FALSE(open_experiment_file(dir.path(), read, error));
    EXPECT_EQ(error, "cannot open the file: Is a directory");
}

} // namespace
