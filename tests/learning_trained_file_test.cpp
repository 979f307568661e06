// Trained networks pinned byte for byte: a network built from sizes (or
// opened from a file) and trained a fixed number of epochs on a fixed set
// must save exactly the committed file. Any change to the order or kind of
// the arithmetic, to the wiring or to how objects are built shows up here.
//
// The files hold node and link ids and the first weights of a fresh process
// (ids and the generator are process-wide): CTest runs each case in its own
// process.

#include "learning/network_file.h"
#include "tests/support/test_support.h"
#include "tests/support/training_loop.h"
#include "training/pattern.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using orve_test::data_path;
using orve_test::read_file;

// The trainer's sequence on a set sized for the network.
void train(BACKPROP_NETWORK& net, int epochs) {
    const int inputs = net.layer_size(0);
    const int outputs = net.layer_size(net.layer_count() - 1);
    orve_test::train_epochs(net, orve_test::fractional_patterns(inputs, outputs, 24), epochs);
}

struct PINNED {
    const char* name;
    std::vector<int> sizes; // empty: open the file `from` instead
    const char* from;
    int epochs;
    const char* fixture;
};

void PrintTo(const PINNED& c, std::ostream* os) {
    *os << c.name;
}

class TrainedFile : public testing::TestWithParam<PINNED> {};

TEST_P(TrainedFile, SavesTheCommittedFileByteForByte) {
    const PINNED& c = GetParam();
    std::unique_ptr<GENERIC_BACKPROP_NETWORK> net;
    if (c.sizes.empty()) {
        std::string error;
        net = open_network_file(data_path(c.from), error);
        ASSERT_TRUE(net) << error;
    } else {
        net = std::make_unique<GENERIC_BACKPROP_NETWORK>(0.5, 0.9, static_cast<int>(c.sizes.size()),
                                                         c.sizes.data());
    }
    train(*net, c.epochs);
    const std::string text = network_file_text(*net);
    const std::string expected = read_file(data_path(c.fixture));
    if (text != expected) {
        // Left beside the test for a diff against the fixture.
        std::ofstream(std::string(c.name) + ".actual.net", std::ios::binary) << text;
    }
    ASSERT_FALSE(expected.empty());
    EXPECT_TRUE(text == expected) << "the trained network differs from " << c.fixture
                                  << "; written to " << c.name << ".actual.net";
}

INSTANTIATE_TEST_SUITE_P(
    Pinned, TrainedFile,
    testing::Values(
        // The trainer's network.
        PINNED{"eight_four_four", {8, 4, 4}, nullptr, 300, "net/trained_8_4_4.net"},
        // Two hidden layers: the hidden sum reads weights one layer further
        // on that the same step has already changed.
        PINNED{"two_hidden", {5, 3, 3, 2}, nullptr, 200, "net/trained_5_3_3_2.net"},
        // Opened from a file (no momentum memory), then trained on.
        PINNED{"opened", {}, "net/trained_8_4_4.net", 50, "net/trained_8_4_4_opened.net"}),
    [](const testing::TestParamInfo<PINNED>& info) { return std::string(info.param.name); });

} // namespace
