// The ADALINE network: its element, its links, its file and the file's checks.

#include "learning/adaline.h"
#include "learning/network_file.h"
#include "tests/support/test_support.h"
#include "training/pattern.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <sstream>

namespace {

// An element fed by each input and by a bias node: 2 + 1 + 1 nodes and one link for each of the
// first three. Nodes are indexed from 0 in that order, so the element is last.
TEST(Adaline, TwoInputsGiveFourNodesAndThreeLinks) {
    ADALINE_Network net(2, 0.25); // id 0, nodes 1..4, links 0..2
    EXPECT_STREQ(net.get_name(), "ADALINE_Network");
    ASSERT_EQ(net.get_node_count(), 4);
    ASSERT_EQ(net.get_link_count(), 3);
    EXPECT_STREQ(net.get_node(0)->get_name(), "INPUT_NODE");
    EXPECT_STREQ(net.get_node(1)->get_name(), "INPUT_NODE");
    EXPECT_STREQ(net.get_node(2)->get_name(), "BIAS_NODE");
    EXPECT_STREQ(net.get_node(3)->get_name(), "ADALINE_NODE");
    EXPECT_STREQ(net.get_link(0)->get_name(), "ADALINE_LINK");
    EXPECT_EQ(net.get_link(2)->source(), net.get_node(2)); // the bias link
    EXPECT_EQ(net.get_link(2)->dest(), net.get_node(3));
    // On the element, value 0 is the activation and value 1 the learning rate.
    EXPECT_EQ(net.get_node(3)->get_value(1), 0.25);
    EXPECT_EQ(net.get_link(0)->value_count(), 1);
    // The formula maps 0..32767 onto -1..1, and 41 gives about -0.9975. The comparison is exact,
    // so the starting weight must be computed in the same order of operations.
    EXPECT_EQ(net.get_link(0)->get_value(0), (41 / 32767.0) * 2.0 + -1.0);
}

// The step lies at zero, and zero itself belongs to the upper side.
TEST(Adaline, TransferIsAThreshold) {
    ADALINE_NODE node;
    EXPECT_EQ(node.transfer(0.0), 1.0);
    EXPECT_EQ(node.transfer(-0.0000001), -1.0);
    // Comparisons of order with nan are false, so it ends on the lower side.
    EXPECT_EQ(node.transfer(std::nan("")), -1.0);
    EXPECT_EQ(node.transfer(3.0), 1.0);
}

TEST(Adaline, RunAndLearn) {
    ADALINE_Network net(2, 0.25);
    // Fixed weights replace the starting ones. All numbers here are exact in binary, so the checks
    // can use equality.
    net.get_link(0)->set_value(0.5, 0);
    net.get_link(1)->set_value(-1.0, 0);
    net.get_link(2)->set_value(0.25, 0);
    const double in[] = {1.0, 0.5}, out[] = {0.0};
    PATTERN pattern(2, 1, 0, in, out);
    net.set_inputs(pattern);
    net.run(0); // 0.5 - 0.5 + 0.25 = 0.25: +1
    EXPECT_EQ(net.get_value(0), 1.0);
    EXPECT_EQ(net.get_value(5), 1.0); // the index is ignored
    net.learn(0);                     // error -2, every weight moves by (x * 0.25) * -2
    EXPECT_EQ(net.get_node(3)->get_error(0), -2.0);
    // With inputs 1 and 0.5 and a bias of 1 the changes are -0.5, -0.25 and -0.5: from 0.5 to 0,
    // from -1 to -1.25 and from 0.25 to -0.25.
    EXPECT_EQ(net.get_link(0)->get_value(0), 0.0);
    EXPECT_EQ(net.get_link(1)->get_value(0), -1.25);
    EXPECT_EQ(net.get_link(2)->get_value(0), -0.25);

    // learn uses whatever value 0 holds: -1 moves the weights up.
    net.get_node(3)->set_value(-1.0, 0);
    // The error now has the other sign: 1 * 0.25 * 2 = 0.5 lifts link 0 from 0 back to 0.5.
    net.learn(0);
    EXPECT_EQ(net.get_link(0)->get_value(0), 0.5);

    // Learning rate 0: the error term is stored, the weights stay.
    ADALINE_Network still(1);
    // Taken before run and learn, as the weight to compare with afterwards.
    const double w = still.get_link(0)->get_value(0);
    still.run(0);
    still.learn(0);
    EXPECT_EQ(still.get_link(0)->get_value(0), w);
    // With one input the bias is node 1 and the element node 2.
    EXPECT_EQ(still.get_node(2)->get_error(0), -2.0);
}

TEST(Adaline, TheFileRoundTrips) {
    // Three inputs, the bias and the element make 5 nodes and 4 links.
    ADALINE_Network net(3, 0.1);
    const double in[] = {1.0, 0.0, 1.0}, out[] = {0.0};
    PATTERN pattern(3, 1, 0, in, out);
    for (int i = 0; i < 4; ++i)
        net.get_link(i)->set_value(0.5, 0);
    net.set_inputs(pattern);
    net.run(0);
    // The sum of 1.5 gives +1 and an error of -2, so the links with input 1 go to about 0.3, which
    // binary cannot hold exactly. That makes the round trip a real test of the digits written.
    net.learn(0);
    std::ostringstream text;
    net.save(text);
    // id, counts, then the records: the bias node keeps 1, the element its
    // activation and learning rate.
    EXPECT_EQ(text.str().substr(0, 7), "0\n5\n4\n ");
    // A node record is its id, then the values and the errors, each led by their count. The ids
    // start at 1, so the element at index 4 has id 5.
    EXPECT_NE(text.str().find("   4\n1 1\n1 0\n   5\n2 1 0.100000000000000006\n1 -2\n"),
              std::string::npos)
        << text.str();

    orve_test::TEMP_DIR dir;
    std::string error;
    ASSERT_TRUE(save_adaline_file(net, dir.file("a.net"), error)) << error;
    auto opened = open_adaline_file(dir.file("a.net"), error);
    ASSERT_TRUE(opened) << error;
    std::ostringstream again;
    opened->save(again);
    // Saving what was read must give the same text, so nothing is lost or added on the way.
    EXPECT_EQ(again.str(), text.str());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(std::bit_cast<unsigned long long>(opened->get_link(i)->get_value(0)),
                  std::bit_cast<unsigned long long>(net.get_link(i)->get_value(0)));
    // The constructor that takes a file name is a second way in and must read the same network.
    ADALINE_Network from_name(dir.file("a.net").c_str());
    EXPECT_EQ(from_name.get_node_count(), 5);
    EXPECT_EQ(from_name.get_node(4)->get_value(1), 0.1);
}

TEST(Adaline, MalformedFilesAreRefused) {
    // `text` is a whole file and `reason` a piece of the message expected for it. Each text is
    // sound up to the fault it is there for: in the last one the link count is rightly one less
    // than the node count, so only the missing records can refuse it.
    struct CASE {
        const char* text;
        const char* reason;
    } cases[] = {
        {"", "the file is empty"},
        {"0\n1\n0\n", "line 2: the node count is 1; an ADALINE network needs at least 2 nodes"},
        {"0\n3\n3\n", "line 3: the link count is 3 but 3 nodes take 2 links"},
        {"0\n2\n1\n   1\n1 1\n1 0\n   2\n1 1\n1 0\n   0 0.5 1 2\n",
         "node record 2 (the ADALINE node) has 1 values; it needs at least 2"},
        {"0\n2\n1\n   1\n1 1\n1 0\n   2\n2 1 0.5\n1 0\n   0 0.5 1\n",
         "ends before the destination node id of link record 1"},
        {"0\n2147483647\n2147483646\n   1\n",
         "line 3: the file is too short for 2147483647 node records and 2147483646 link records"},
    };
    orve_test::TEMP_DIR dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The same file is overwritten for each case.
        orve_test::write_file(dir.file("bad.net"), c.text);
        std::string error;
        EXPECT_FALSE(open_adaline_file(dir.file("bad.net"), error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // The constructor has no error text to hand back; a refused file shows as a network
        // without nodes, on which get_value gives 0 and run and learn must still be callable.
        ADALINE_Network net(dir.file("bad.net").c_str());
        EXPECT_EQ(net.get_node_count(), 0);
        EXPECT_EQ(net.get_value(0), 0.0);
        net.run(0);
        net.learn(0);
    }
    // A backpropagation file is not an ADALINE file.
    std::string error;
    EXPECT_FALSE(open_adaline_file(orve_test::data_path("net/worked_example.net"), error));
}

} // namespace
