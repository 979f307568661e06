// orve-lab explain: the worksheet of the line at a position counted from 0,
// for the network the file holds, and with -o the network after that one
// line, byte for byte what the library's own step writes.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "learning/network_file.h"
#include "tests/support/lab_files.h"
#include "tests/support/run_program.h"
#include "tests/support/test_support.h"
#include "training/training_set.h"
#include "training/worksheet.h"

namespace {

using orve_test::PROGRAM_RESULT;
using orve_test::run_lab;
using orve_test::TEMP_DIR;

// Gives each test its own temporary folder with a set file and a network file trained on it for at
// most three epochs. The tests run the program on those two files, then load the same files
// through the library, work out the expected output there and compare the two as text. Both
// loaders read from disk at each call, so weights moved by one calculation never leak into the
// next.
class LabExplain : public ::testing::Test {
protected:
    void SetUp() override {
        set = orve_test::write_set(dir, "set.trn", orve_test::road);
        net = orve_test::train_network_file(dir, set, "net.net", {"--max-epochs", "3"}, 3);
    }
    // Uses EXPECT_TRUE because gtest's ASSERT macros return nothing and so cannot stand in a
    // function that returns a value.
    std::unique_ptr<GENERIC_BACKPROP_NETWORK> open_net() const {
        std::string error;
        auto n = open_network_file(net, error);
        EXPECT_TRUE(n) << error;
        return n;
    }
    std::unique_ptr<TRAINING_SET> open_set() const {
        auto s = std::make_unique<TRAINING_SET>();
        bool full = false;
        std::string error;
        EXPECT_TRUE(open_training_set_file(*s, set, full, error)) << error;
        return s;
    }
    TEMP_DIR dir;
    std::string set, net;
};

TEST_F(LabExplain, TheLinesWorksheetAndTheNetworkAfterIt) {
    const std::string after = dir.file("after.net");
    PROGRAM_RESULT r = run_lab({"explain", net, set, "--line", "2", "-o", after});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");

    // Position 2 is the set's third line; the steps are those of the file's
    // network, with its own learning rates and momentum terms.
    const std::unique_ptr<TRAINING_SET> lines = open_set();
    // This reference points into the loaded set, so `lines` has to stay alive as long as `line` is
    // used.
    const PATTERN& line = lines->pattern_at(2);
    std::unique_ptr<GENERIC_BACKPROP_NETWORK> stepped = open_net();
    EXPECT_EQ(r.out, worksheet_csv(learn_in_steps(*stepped, line)));
    // One header row, then one row per step: 76 here, the same count the text format gives without
    // a header.
    EXPECT_EQ(orve_test::lines_of(r.out).size(), 1u + 76u);
    // Row 0 is the header and inputs count from 0, so row 3 belongs to input 2.
    EXPECT_EQ(orve_test::csv_fields(orve_test::lines_of(r.out)[3])[8], "1") << "input 2 of line 2";

    // -o: what set_inputs, run, set_targets, learn and save write.
    std::unique_ptr<GENERIC_BACKPROP_NETWORK> library = open_net();
    // The order matters: run needs the inputs, and learn needs both the outputs of run and the
    // targets.
    library->set_inputs(line);
    library->run(0);
    library->set_targets(line);
    library->learn(0);
    EXPECT_EQ(orve_test::read_file(after), network_file_text(*library));
    // Shows that the line really moved the weights; a plain copy of the input network would fail
    // here.
    EXPECT_NE(orve_test::read_file(after), orve_test::read_file(net));
}

TEST_F(LabExplain, TextIsOneLinePerStepAndNothingIsWrittenWithoutO) {
    // A directory iterator is used up by counting, so the count after the run takes a new one.
    const auto before = std::distance(std::filesystem::directory_iterator(dir.path()), {});
    PROGRAM_RESULT r = run_lab({"explain", net, set, "--line", "0", "--format", "text"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::unique_ptr<GENERIC_BACKPROP_NETWORK> stepped = open_net();
    EXPECT_EQ(r.out, worksheet_text(learn_in_steps(*stepped, open_set()->pattern_at(0)),
                                    lesson_digits::six));
    EXPECT_EQ(orve_test::lines_of(r.out).size(), 76u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), before);
}

TEST_F(LabExplain, ALineBeyondTheSetIsAUsageErrorThatSaysWhichThereAre) {
    const std::string after = dir.file("after.net");
    // The road set has five lines, so 5 is the first position past the end and catches a bound
    // that is off by one.
    PROGRAM_RESULT r = run_lab({"explain", net, set, "--line", "5", "-o", after});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_NE(r.err.find("--line 5: " + set + ": the training set has 5 lines (positions 0 to 4)"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(orve_test::file_exists(after));

    // With no lines there is no range of positions to name, so even position 0 gets a message of
    // its own.
    const std::string empty = orve_test::write_set(dir, "empty.trn", {});
    r = run_lab({"explain", net, empty, "--line", "0"});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_NE(r.err.find(empty + ": the training set is empty"), std::string::npos) << r.err;
}

// The set and the position are valid here, so the network's shape is the sole ground for refusal.
// It exits with 1, as against 2 for a bad --line.
TEST_F(LabExplain, RefusesANetworkThatCannotDriveBob) {
    const std::string file = orve_test::data_path("net/trained_5_3_3_2.net");
    PROGRAM_RESULT r = run_lab({"explain", file, set, "--line", "0"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find(file + ": the network has 5 inputs and 2 outputs"), std::string::npos)
        << r.err;
    EXPECT_EQ(r.out, "");
}

} // namespace
