// Malformed network files: each is refused with a one-line reason, by
// open_network_file and the file constructors alike, and none makes the
// program allocate beyond the file's size class. Allocation is measured by
// counting every byte asked of the global operator new in this executable.

#include "tests/support/allocation_counter.h"

#include "learning/network_file.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

using orve_test::data_path;
using orve_test::read_file;

using orve_test::bytes_allocated;

// What a refused file may cost: its text once, the file stream's buffer, the
// few strings of the message.
std::size_t refusal_budget(std::size_t file_size) {
    return 2 * file_size + 32 * 1024;
}

struct CASE {
    const char* file;
    const char* reason; // a piece of the one-line message
};

const CASE cases[] = {
    {"bad_empty.net", "the file is empty"},
    {"bad_blank.net", "the file is empty"},
    {"bad_binary.net", "is not a whole number (the network id)"},
    {"bad_truncated_link.net",
     "line 17: the file ends before the destination node id of link record 2"},
    {"bad_truncated_node.net", "line 14: the file is too short for the 3 values of node record 3"},
    {"bad_counts_only.net", "line 6: the file is too short for 3 node records and 2 link records"},
    {"bad_text_for_weight.net", "line 17: \"abc\" is not a number (the weight of link record 2)"},
    {"bad_decimal_comma.net",
     "\"0,900000000000000022\" is not a number (value 3 of node record 3)"},
    {"bad_id_not_whole.net", "line 1: \"1.5\" is not a whole number (the network id)"},
    {"bad_layer_count_1.net", "line 2: the layer count is 1; a network needs at least 2 layers"},
    {"bad_layer_count_0.net", "the layer count is 0"},
    {"bad_layer_size_0.net", "line 4: layer 2 has 0 nodes; every layer needs at least 1"},
    {"bad_layer_size_negative.net", "layer 2 has -3 nodes"},
    {"bad_node_count.net", "line 5: the node count is 4 but the layers hold 3 nodes"},
    {"bad_link_count.net", "line 6: the link count is 3 but the layers need 2 links"},
    {"bad_hidden_one_value.net",
     "line 15: node record 3 (a hidden node) has 1 values; it needs at least 3"},
    {"bad_output_no_error.net", "node record 3 (an output node) has 0 errors; it needs at least 1"},
    {"bad_input_no_value.net", "node record 2 (an input node) has 0 values; it needs at least 1"},
    {"bad_value_count_huge.net",
     "line 8: the file is too short for the 2147483647 values of node record 1"},
    {"bad_sizes_near_2_31.net",
     "the node count is 2147483647 but the layers hold more than 2147483647 nodes"},
    {"bad_sizes_wrap_int.net",
     "the node count is -2147483648 but the layers hold more than 2147483647"},
    {"bad_sizes_wrap_int_three.net", "the node count is -1073741824 but the layers hold more"},
    {"bad_counts_agree_truncated.net",
     "line 6: the file is too short for 92681 node records and 2147441940 link records"},
    {"bad_layer_count_huge.net", "line 2: the file is too short for 2147483647 layer sizes"},
    {"bad_size_beyond_int.net",
     "line 3: \"99999999999\" is not a whole number (the size of layer 1 of 2)"},
};

TEST(MalformedNetworkFile, EachIsRefusedWithItsReasonAndNoAllocationBeyondItsSize) {
    std::size_t largest = 0;
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = data_path(std::string("net/") + c.file);
        ASSERT_TRUE(orve_test::file_exists(path));
        const std::size_t size = read_file(path).size();

        std::string error;
        std::unique_ptr<GENERIC_BACKPROP_NETWORK> net;
        const std::size_t opened = bytes_allocated([&] { net = open_network_file(path, error); });
        EXPECT_FALSE(net);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
        EXPECT_LE(opened, refusal_budget(size)) << size << " bytes of file";
        largest = std::max(largest, opened);

        // Read from a stream instead of the file, and with CR LF or lone CR
        // line ends: the same reason, on the same line.
        for (const char* line_end : {"\n", "\r\n", "\r"}) {
            std::string text;
            for (char c : read_file(path))
                text += c == '\n' ? std::string(line_end) : std::string(1, c);
            std::string from_stream;
            std::istringstream in(text);
            EXPECT_FALSE(read_network_file(in, from_stream));
            EXPECT_EQ(from_stream, error) << "line ends " << (line_end[0] == '\r' ? "CR" : "LF");
        }

        // The file constructors: refused means empty, and just as cheap.
        const std::size_t constructed = bytes_allocated([&] {
            GENERIC_BACKPROP_NETWORK generic(path.c_str());
            EXPECT_EQ(generic.layer_count(), 0);
            EXPECT_EQ(generic.layer_size(0), 0);
            EXPECT_EQ(generic.get_node_count(), 0);
            EXPECT_EQ(generic.get_link_count(), 0);
            EXPECT_EQ(generic.get_value(0), 0.0);
            generic.run(0);
            generic.learn(0);
        });
        EXPECT_LE(constructed, refusal_budget(size));
        BACKPROP_NETWORK base(path.c_str());
        EXPECT_EQ(base.layer_count(), 0);
        EXPECT_EQ(base.get_node_count(), 0);
    }
    std::printf("the most any refused file cost: %zu bytes\n", largest);
}

// The file is read in one pass, so a refusal at the last record comes after
// the new network was built: the old one, kept aside, comes back whole, with
// what the file does not hold (the previous weight changes) too.
TEST(MalformedNetworkFile, ARefusedLoadLeavesANetworkAsItWas) {
    const int sizes[] = {2, 1};
    GENERIC_BACKPROP_NETWORK net(0.5, 0.9, 2, sizes);
    net.get_link(1)->set_value(0.125, 1);
    const std::string before = network_file_text(net);
    for (const char* file : {"bad_hidden_one_value.net", "bad_truncated_link.net"}) {
        SCOPED_TRACE(file);
        std::istringstream bad(read_file(data_path(std::string("net/") + file)));
        std::string error;
        EXPECT_FALSE(read_backprop_network(net, bad, error));
        EXPECT_EQ(network_file_text(net), before);
        EXPECT_EQ(net.get_link(1)->get_value(1), 0.125);
        EXPECT_EQ(net.first_output(), 2);
    }
    ADALINE_Network adaline(2, 0.5);
    const std::string adaline_before = network_file_text(adaline);
    std::istringstream cut(adaline_before.substr(0, adaline_before.size() - 4));
    std::string error;
    EXPECT_FALSE(read_adaline_network(adaline, cut, error));
    EXPECT_NE(error.find("link record 3"), std::string::npos) << error;
    EXPECT_EQ(network_file_text(adaline), adaline_before);
}

// A valid file built of the shortest records there are: the network it holds
// still costs only a small multiple of the file's size.
TEST(MalformedNetworkFile, AValidFileCostsASmallMultipleOfItsSize) {
    const int in = 200, out = 200;
    const std::string text = orve_test::shortest_network_file(in, out);
    orve_test::TEMP_DIR dir;
    const std::string path = dir.file("short.net");
    orve_test::write_file(path, text);

    std::string error;
    std::unique_ptr<GENERIC_BACKPROP_NETWORK> net;
    const std::size_t bytes = bytes_allocated([&] { net = open_network_file(path, error); });
    ASSERT_TRUE(net) << error;
    EXPECT_EQ(net->get_link_count(), in * out);
    const double ratio = static_cast<double>(bytes) / static_cast<double>(text.size());
    std::printf("%zu bytes of file, %zu bytes allocated: %.1f times\n", text.size(), bytes, ratio);
    EXPECT_LE(ratio, 24.0);
}

// Damaged copies of good files (bytes changed, inserted, cut): each is either
// read into a whole network or refused into an empty one, never more than a
// small multiple of its size. Under the sanitizer preset this also shows that
// no read or write leaves an array.
TEST(MalformedNetworkFile, DamagedFilesAreReadWholeOrRefused) {
    const int sizes[] = {3, 2, 2};
    GENERIC_BACKPROP_NETWORK source(0.5, 0.9, 3, sizes);
    const std::string good[] = {read_file(data_path("net/worked_example.net")),
                                network_file_text(source)};
    const char alphabet[] = "0123456789 -+.e\n\rinfa,x";
    unsigned state = 12345;
    auto draw = [&state](unsigned n) {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % n;
    };
    int read = 0, refused = 0;
    for (const std::string& original : good) {
        for (int round = 0; round < 1500; ++round) {
            std::string text = original;
            const int edits = 1 + static_cast<int>(draw(3));
            for (int e = 0; e < edits; ++e) {
                const size_t at = draw(static_cast<unsigned>(text.size()));
                const char c = alphabet[draw(sizeof alphabet - 1)];
                switch (draw(4)) {
                case 0:
                    text[at] = c;
                    break;
                case 1:
                    text.insert(text.begin() + static_cast<long>(at), c);
                    break;
                case 2:
                    text.erase(at, 1 + draw(4));
                    break;
                default:
                    text.resize(at);
                    break;
                }
                if (text.empty())
                    text = "0";
            }
            BACKPROP_NETWORK net;
            std::string error;
            bool accepted = false;
            const std::size_t bytes = bytes_allocated([&] {
                std::istringstream in(text);
                accepted = read_backprop_network(net, in, error);
            });
            EXPECT_LE(bytes, 32 * text.size() + 32 * 1024) << text;
            if (accepted) {
                ++read;
                int nodes = 0, links = 0;
                std::vector<int> table;
                for (int i = 0; i < net.layer_count(); ++i)
                    table.push_back(net.layer_size(i));
                ASSERT_TRUE(layer_table_counts(net.layer_count(), table.data(), nodes, links));
                EXPECT_EQ(net.get_node_count(), nodes);
                EXPECT_EQ(net.get_link_count(), links);
                net.run(0);
                net.learn(0);
                network_file_text(net);
            } else {
                ++refused;
                EXPECT_FALSE(error.empty());
                EXPECT_EQ(net.layer_count(), 0);
                EXPECT_EQ(net.get_node_count(), 0);
            }
        }
    }
    std::printf("%d damaged files read, %d refused\n", read, refused);
    EXPECT_GT(read, 0);
    EXPECT_GT(refused, 0);
}

} // namespace
