// The network file: the two-layer worked example line for line, the exact
// round trip of a trained network, foreign line ends and exponents, nan and
// inf weights, and the decimal-comma locale.

#include "core/sanitizer.h"
#include "io/save_file.h"
#include "learning/network_file.h"
#include "tests/support/test_support.h"
#include "tests/support/training_loop.h"
#include "training/pattern.h"

#include <gtest/gtest.h>

#if defined(ORVE_ASAN)
#include <sanitizer/lsan_interface.h>
#endif

#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

namespace {

using orve_test::data_path;
using orve_test::read_file;

// Comparing the raw bit patterns is stricter than ==: 0.0 and -0.0 count as different, and a nan
// with the same bits counts as equal to itself.
std::uint64_t bits(double v) {
    return std::bit_cast<std::uint64_t>(v);
}

// Splits at line feeds only, so a carriage return would stay at the end of its line. A final line
// feed adds no empty last entry: "a\nb\n" gives two lines, which is what the line counts in the
// tests below rely on.
std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A fixed 0/1 set of 32 patterns of 8 inputs and 4 outputs.
std::vector<std::unique_ptr<PATTERN>> training_patterns() {
    std::vector<std::unique_ptr<PATTERN>> set;
    for (int p = 0; p < 32; ++p) {
        double in[8], out[4];
        // The inputs depend on p modulo 5 and the outputs on p modulo 4, so the set is the same in
        // each run and draws nothing from the generator. For p = 1 the first input is 7 % 5 = 2,
        // giving 0, and the second is 10 % 5 = 0, giving 1. Patterns 0 and 5 share their inputs
        // but ask for different outputs.
        for (int i = 0; i < 8; ++i)
            in[i] = ((p * 7 + i * 3) % 5) < 2 ? 1.0 : 0.0;
        for (int o = 0; o < 4; ++o)
            out[o] = (p % 4) == o ? 1.0 : 0.0;
        set.push_back(std::make_unique<PATTERN>(8, 4, p, in, out));
    }
    return set;
}

// Each call builds the set anew, so two networks trained by separate calls see equal patterns in
// the same order.
void train(BACKPROP_NETWORK& net, int epochs) {
    orve_test::train_epochs(net, training_patterns(), epochs);
}

// Every number the file keeps, compared bit for bit.
void expect_same_network(BASE_NETWORK& a, BASE_NETWORK& b) {
    // The counts are asserted before the loops because the same index is used on both networks. A
    // failed ASSERT leaves this helper only; the calling test goes on.
    ASSERT_EQ(a.get_node_count(), b.get_node_count());
    ASSERT_EQ(a.get_link_count(), b.get_link_count());
    EXPECT_EQ(a.get_id(), b.get_id());
    for (int i = 0; i < a.get_node_count(); ++i) {
        BASE_NODE* x = a.get_node(i);
        BASE_NODE* y = b.get_node(i);
        EXPECT_STREQ(x->get_name(), y->get_name());
        EXPECT_EQ(x->get_id(), y->get_id());
        ASSERT_EQ(x->value_count(), y->value_count());
        ASSERT_EQ(x->error_count(), y->error_count());
        for (int k = 0; k < x->value_count(); ++k)
            EXPECT_EQ(bits(x->get_value(k)), bits(y->get_value(k))) << "node " << i;
        for (int k = 0; k < x->error_count(); ++k)
            EXPECT_EQ(bits(x->get_error(k)), bits(y->get_error(k))) << "node " << i;
    }
    for (int i = 0; i < a.get_link_count(); ++i) {
        EXPECT_EQ(a.get_link(i)->get_id(), b.get_link(i)->get_id());
        // Only value 0 of a link, its weight, is compared. Value 1, the previous weight change, is
        // not kept in the file, so a trained network and its reloaded twin differ there.
        EXPECT_EQ(bits(a.get_link(i)->get_value(0)), bits(b.get_link(i)->get_value(0)))
            << "link " << i;
    }
}

// The network of the worked example: sizes 2 and 1, weights 0.5 and -0.25,
// run once on the inputs 1 and 0, not learned.
std::unique_ptr<GENERIC_BACKPROP_NETWORK> worked_example() {
    const int sizes[] = {2, 1};
    auto net = std::make_unique<GENERIC_BACKPROP_NETWORK>(0.5, 0.9, 2, sizes);
    // With the inputs 1 and 0 the output node sums 0.5 * 1 + -0.25 * 0 = 0.5, and the sigmoid of
    // 0.5 is 0.6224593..., the value expected in the third node's record.
    net->get_link(0)->set_value(0.5, 0);
    net->get_link(1)->set_value(-0.25, 0);
    const double in[] = {1.0, 0.0}, out[] = {0.0};
    PATTERN pattern(2, 1, 0, in, out);
    net->set_inputs(pattern);
    net->run(0);
    return net;
}

TEST(NetworkFile, TheWorkedExampleLineForLine) {
    auto net = worked_example();
    // The 17 lines are six of header (network id, layer count, two layer sizes, node count, link
    // count), three for each of the three nodes (id, values, errors) and one for each of the two
    // links (id, weight, the two node ids). Value and error lines begin with their count. The ids
    // hold only if nothing in the process has drawn ids earlier.
    const std::vector<std::string> expected = {
        "0",
        "2",
        "2",
        "1",
        "3",
        "2",
        "   1",
        "1 1",
        "1 0",
        "   2",
        "1 0",
        "1 0",
        "   3",
        "3 0.622459331201854593 0.5 0.900000000000000022",
        "1 0",
        "   0 0.5    1    3",
        "   1 -0.25    2    3",
    };
    const std::string text = network_file_text(*net);
    EXPECT_EQ(split_lines(text), expected);
    EXPECT_EQ(text, read_file(data_path("net/worked_example.net")));
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(text.find('\r'), std::string::npos);
}

TEST(NetworkFile, SaveThenOpenOfATrainedNetworkIsExact) {
    const int sizes[] = {8, 4, 4};
    GENERIC_BACKPROP_NETWORK net(0.5, 0.9, 3, sizes);
    train(net, 5);
    orve_test::TEMP_DIR dir;
    const std::string path = dir.file("ORVENet.net");
    std::string error;
    ASSERT_TRUE(save_network_file(net, path, error)) << error;
    const std::string written = read_file(path);
    EXPECT_EQ(written, network_file_text(net));
    // Seven header lines (id, layer count, three sizes, two counts), 16 nodes of three lines each,
    // and 8 * 4 + 4 * 4 = 48 links of one line each.
    EXPECT_EQ(split_lines(written).size(), 7u + 48u + 48u);

    auto opened = open_network_file(path, error);
    ASSERT_TRUE(opened) << error;
    EXPECT_EQ(opened->layer_count(), 3);
    EXPECT_EQ(opened->layer_size(0), 8);
    EXPECT_EQ(opened->layer_size(2), 4);
    // Nodes are numbered layer by layer: 8 inputs and 4 middle nodes come first, so the first
    // output has index 12.
    EXPECT_EQ(opened->first_output(), 12);
    expect_same_network(net, *opened);
    EXPECT_EQ(network_file_text(*opened), written);
    // The previous weight changes are not in the file.
    for (int i = 0; i < opened->get_link_count(); ++i)
        EXPECT_EQ(opened->get_link(i)->get_value(1), 0.0);
    // Link 47 is the last of the 48. Its nonzero change in the trained network shows that the
    // zeros found in the opened one come from the loading and not from a training that changed
    // nothing.
    EXPECT_NE(net.get_link(47)->get_value(1), 0.0);

    // The file constructors read the same.
    GENERIC_BACKPROP_NETWORK from_name(path.c_str());
    expect_same_network(net, from_name);
    // The base class has to read the file as well and build nodes of the same kinds; node 8 is the
    // first one after the eight inputs.
    BACKPROP_NETWORK base_from_name(path.c_str());
    expect_same_network(net, base_from_name);
    EXPECT_STREQ(base_from_name.get_node(8)->get_name(), "BP_MIDDLE_NODE");

    // Both go on learning the same way: loaded without momentum memory, so
    // compare two networks that were both loaded.
    train(from_name, 2);
    train(*opened, 2);
    expect_same_network(from_name, *opened);
}

TEST(NetworkFile, ACopyHoldsEveryNumberAndDrawsNothing) {
    const int sizes[] = {8, 4, 4};
    GENERIC_BACKPROP_NETWORK net(0.5, 0.9, 3, sizes);
    train(net, 5);
    // Taken just before the copy, to prove that copying uses up no random numbers. Otherwise a
    // copy would change the first weights of networks built later.
    const std::uint32_t generator = current_random_state();
    std::unique_ptr<GENERIC_BACKPROP_NETWORK> copy = copy_network(net);
    ASSERT_TRUE(copy);
    EXPECT_EQ(current_random_state(), generator);
    // The text contains the ids too, so the copy must carry the ids of the original and not fresh
    // ones.
    EXPECT_EQ(network_file_text(*copy), network_file_text(net));
    // Unlike a file, the copy keeps the previous changes, so both go on
    // learning alike.
    for (int i = 0; i < net.get_link_count(); ++i)
        EXPECT_EQ(std::bit_cast<std::uint64_t>(copy->get_link(i)->get_value(1)),
                  std::bit_cast<std::uint64_t>(net.get_link(i)->get_value(1)));
    train(net, 2);
    train(*copy, 2);
    EXPECT_EQ(network_file_text(*copy), network_file_text(net));
}

TEST(NetworkFile, ReadingIgnoresLayoutAndTheLinksNodeIds) {
    std::string text = read_file(data_path("net/worked_example.net"));
    std::string one_line = text;
    for (char& c : one_line)
        if (c == '\n')
            c = ' ';
    std::string spaced = "\n\n" + text + "\n\n\t\n";
    std::string swapped = text;
    // The searched text is nine characters long, the two padded node ids at the end of the first
    // link's line, and its replacement has the same length. The link line then reads "   0 0.5
    // 3    1".
    swapped.replace(swapped.find("   1    3"), 9, "   3    1");
    // Reading has to end after the number of links the header announces, so whatever follows the
    // last link must not cause an error.
    std::string trailing = text + "garbage 1 2 3\n";
    auto reference = worked_example();
    for (const std::string& variant : {one_line, spaced, swapped, trailing}) {
        std::string error;
        // The temporary array lives until the end of this declaration, long enough for the
        // constructor to read the sizes. The new network starts with ids and weights of its own,
        // which the reading must replace for the comparison below to hold.
        GENERIC_BACKPROP_NETWORK net(0.5, 0.9, 2, std::array<int, 2>{2, 1}.data());
        std::istringstream in(variant);
        ASSERT_TRUE(read_backprop_network(net, in, error)) << error;
        expect_same_network(*reference, net);
    }
}

TEST(NetworkFile, CrLfAndThreeDigitExponentsReadBitForBit) {
    std::string error;
    auto net = open_network_file(data_path("net/exponents_crlf_three_digit.net"), error);
    ASSERT_TRUE(net) << error;
    EXPECT_EQ(bits(net->get_node(0)->get_value(0)), bits(1e-5));
    EXPECT_EQ(bits(net->get_node(1)->get_value(0)), bits(-2.5e-300));
    EXPECT_EQ(bits(net->get_node(2)->get_value(0)), bits(5e-324)); // subnormal
    // The largest finite double; together with the smallest subnormal above it covers both ends of
    // the range.
    EXPECT_EQ(bits(net->get_node(2)->get_error(0)), bits(1.7976931348623157e308));
    EXPECT_EQ(bits(net->get_link(1)->get_value(0)), bits(-1e-100));
    // Written back, it is our own LF, two-digit file.
    EXPECT_EQ(network_file_text(*net), read_file(data_path("net/exponents_lf.net")));
}

TEST(NetworkFile, NanAndInfinityWeightsComeBack) {
    const int sizes[] = {2, 2};
    GENERIC_BACKPROP_NETWORK net(0.5, 0.9, 2, sizes);
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // However the four links are paired at the two outputs, each sum is nan: either inf + -inf and
    // nan + -nan, or each infinity meets a nan.
    net.get_link(0)->set_value(inf, 0);
    net.get_link(1)->set_value(-inf, 0);
    net.get_link(2)->set_value(nan, 0);
    net.get_link(3)->set_value(-nan, 0);
    // A diverged run: the outputs become nan as the sums do.
    const double in[] = {1.0, 1.0}, out[] = {1.0, 0.0};
    PATTERN pattern(2, 2, 0, in, out);
    net.set_inputs(pattern);
    net.run(0);

    const std::string text = network_file_text(net);
    // The blanks on both sides matter: they keep "-inf" from being taken for a positive infinity.
    EXPECT_NE(text.find(" inf "), std::string::npos) << text;
    EXPECT_NE(text.find(" -inf "), std::string::npos);
    EXPECT_NE(text.find("nan"), std::string::npos);
    EXPECT_NE(text.find("-nan"), std::string::npos);

    orve_test::TEMP_DIR dir;
    std::string error;
    ASSERT_TRUE(save_network_file(net, dir.file("diverged.net"), error)) << error;
    auto opened = open_network_file(dir.file("diverged.net"), error);
    ASSERT_TRUE(opened) << error;
    for (int i = 0; i < 4; ++i) {
        const double a = net.get_link(i)->get_value(0);
        const double b = opened->get_link(i)->get_value(0);
        // A nan is unequal even to itself, so nans are compared by kind and by sign, and == is
        // left to the infinities. signbit also tells nan from -nan.
        EXPECT_EQ(std::isnan(a), std::isnan(b));
        EXPECT_EQ(std::signbit(a), std::signbit(b));
        if (!std::isnan(a)) {
            EXPECT_EQ(a, b);
        }
    }
    // Nodes 0 and 1 are the inputs, so 2 and 3 are the outputs the run turned into nan.
    for (int i = 2; i < 4; ++i)
        EXPECT_TRUE(std::isnan(opened->get_node(i)->get_value(0)));
    EXPECT_EQ(network_file_text(*opened), text);
}

TEST(NetworkFile, LongIdsAreWrittenInFull) {
    // Ids are handed out by counters that do not go back when an object dies, so these short-lived
    // nodes and links push both counters to 10000.
    for (int i = 0; i < 10000; ++i) {
        BASE_NODE node(0, 0);
        BASE_LINK link(0);
    }
    const int sizes[] = {1, 1};
    GENERIC_BACKPROP_NETWORK net(0.5, 0.9, 2, sizes);
    net.get_link(0)->set_value(0.5, 0);
    const auto lines = split_lines(network_file_text(net));
    ASSERT_EQ(lines.size(), 13u);
    // The network takes its own id from the node counter, so it gets 10000 and its nodes 10001 and
    // 10002. Links count separately and start at 10000. These five-digit ids exceed the four
    // columns ids are padded to, and must be neither cut nor run together.
    EXPECT_EQ(lines[0], "10000");
    EXPECT_EQ(lines[6], "10001");
    EXPECT_EQ(lines[12], "10000 0.5 10001 10002");
}

TEST(NetworkFile, WrittenUnderADecimalCommaLocaleAsInTheCLocale) {
    const int sizes[] = {8, 4, 4};
    GENERIC_BACKPROP_NETWORK net(0.5, 0.9, 3, sizes);
    train(net, 3);
    // The reference is made before any locale is changed.
    const std::string c_text = network_file_text(net);
    orve_test::TEMP_DIR dir;
    std::string error;
    {
        orve_test::DECIMAL_COMMA_LOCALE comma;
        ASSERT_TRUE(comma.active()) << comma.why();
        // The C++ streams too, where the locale can be had.
        std::locale previous;
        bool streams_too = false;
        try {
#if defined(ORVE_ASAN)
            // glibc keeps a few bytes of every locale it loads through
            // LOCPATH; that is not ours to report.
            __lsan::ScopedDisabler glibc_keeps_these;
#endif
            // Naming a locale that is not installed throws std::runtime_error. The flag then stays
            // false and the check after the catch reports it, while the rest of the test still
            // runs.
            std::locale::global(std::locale("de_DE.UTF-8"));
            // A stream takes the global locale when it is constructed, so the probe has to be
            // created after the switch.
            std::ostringstream probe;
            probe << 0.5;
            streams_too = probe.str() == "0,5";
        } catch (const std::runtime_error&) {
        }
        EXPECT_TRUE(streams_too) << "the C++ streams kept the decimal point";
        EXPECT_EQ(network_file_text(net), c_text);
        ASSERT_TRUE(save_network_file(net, dir.file("comma.net"), error)) << error;
        auto opened = open_network_file(dir.file("comma.net"), error);
        ASSERT_TRUE(opened) << error;
        expect_same_network(net, *opened);
        std::locale::global(previous);
    }
    EXPECT_EQ(read_file(dir.file("comma.net")), c_text);
}

TEST(NetworkFile, SaveFailureIsReportedAndTheOldFileStays) {
    auto net = worked_example();
    orve_test::TEMP_DIR dir;
    const std::string path = dir.file("old.net");
    orve_test::write_file(path, "old contents\n");
    // The hook is asked at each step of a save, and a nonzero answer makes that step fail with
    // this error number. Here only the write step fails.
    io::set_save_fault_hook(
        [](io::save_step step) { return step == io::save_step::write ? 28 : 0; });
    std::string error;
    EXPECT_FALSE(save_network_file(*net, path, error));
    // Checks with EXPECT do not leave the test, so this line is reached even when the save wrongly
    // succeeds, and the hook cannot spoil later saves.
    io::set_save_fault_hook(nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(read_file(path), "old contents\n");
}

TEST(NetworkFile, OpenSaysWhyAMissingFileOrAFolderCannotBeRead) {
    orve_test::TEMP_DIR dir;
    std::string error;
    EXPECT_FALSE(open_network_file(dir.file("missing.net"), error));
    EXPECT_EQ(error, std::string("cannot open the file: ") + std::strerror(ENOENT));
    // On Linux a folder can be opened for reading and fails only at the first read, so the reason
    // has to be picked up there too and not just from the opening.
    EXPECT_FALSE(open_network_file(dir.path(), error));
    EXPECT_EQ(error, std::string("cannot open the file: ") + std::strerror(EISDIR));
    // A constructor has no way to hand back the error text; a file that cannot be read shows as a
    // network without layers and nodes.
    GENERIC_BACKPROP_NETWORK from_missing(dir.file("missing.net").c_str());
    EXPECT_EQ(from_missing.layer_count(), 0);
    EXPECT_EQ(from_missing.get_node_count(), 0);
}

} // namespace
