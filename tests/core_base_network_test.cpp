// BASE_NETWORK: teardown, the two network sections of the file, notify and
// print order.

#include "core/base_network.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Both notify overrides append to this one log, so its order is the order of visits across nodes
// and links together. Nothing here empties it, so a test that compares the whole log needs it
// empty at the start.
std::vector<std::string> log_lines;
int nodes_destroyed = 0;
int links_destroyed = 0;

class LOGGING_NODE : public BASE_NODE {
public:
    LOGGING_NODE() : BASE_NODE(1, 1) {}
    ~LOGGING_NODE() override { ++nodes_destroyed; }
    void notify(int code) override {
        log_lines.push_back("node " + std::to_string(get_id()) + " " + std::to_string(code));
    }
};

class LOGGING_LINK : public BASE_LINK {
public:
    LOGGING_LINK() : BASE_LINK(1) {}
    ~LOGGING_LINK() override { ++links_destroyed; }
    void notify(int code) override {
        log_lines.push_back("link " + std::to_string(get_id()) + " " + std::to_string(code));
    }
};

// Two nodes joined by one link; a none entry in the node array when asked.
class TWO_NODE_NETWORK : public BASE_NETWORK {
public:
    // The counts must be set before create_network, which sizes both arrays from them. The hole
    // adds a slot but no node: three slots, two nodes, one link.
    explicit TWO_NODE_NETWORK(bool with_hole = false) : with_hole_(with_hole) {
        node_count = with_hole ? 3 : 2;
        link_count = 1;
        create_network();
    }
    void create_network() override {
        // The trailing parentheses set every slot to null. With a hole, slot 1 is never assigned,
        // so this is what makes it a none entry and not a wild pointer for teardown to follow.
        nodes.reset(new BASE_NODE*[node_count]());
        links.reset(new BASE_LINK*[link_count]());
        nodes[0] = new LOGGING_NODE;
        nodes[with_hole_ ? 2 : 1] = new LOGGING_NODE;
        links[0] = new LOGGING_LINK;
        connect(nodes[0], nodes[with_hole_ ? 2 : 1], links[0]);
    }

private:
    bool with_hole_;
};

TEST(BaseNetwork, AFreshNetworkIsEmpty) {
    BASE_NETWORK network;
    EXPECT_EQ(network.get_node_count(), 0);
    EXPECT_EQ(network.get_link_count(), 0);
    EXPECT_STREQ(network.get_name(), "BASE_NETWORK");
    EXPECT_EQ(network.value_count(), 0);
    EXPECT_EQ(network.error_count(), 0);
    std::ostringstream out;
    network.save_network(out);
    EXPECT_EQ(out.str(), "0\n0\n");
    std::ostringstream printed;
    network.print(printed);
    EXPECT_EQ(printed.str(), "");
    // The plain base builds nothing: loading counts leaves no counts behind.
    std::istringstream in("5 3");
    network.load_network(in);
    EXPECT_EQ(network.get_node_count(), 0);
}

TEST(BaseNetwork, NotifyVisitsNodesThenLinksInArrayOrder) {
    // The network takes its id in the base constructor, before create_network makes the nodes.
    // Links count separately, hence link 0 beside network 0.
    TWO_NODE_NETWORK network; // network id 0, nodes 1 and 2, link 0
    network.notify(3);
    EXPECT_EQ(log_lines, (std::vector<std::string>{"node 1 3", "node 2 3", "link 0 3"}));
}

TEST(BaseNetwork, TeardownDestroysEveryNodeAndLinkAndSkipsNoneEntries) {
    // The counters are shared by the process, so they start from zero here. The network lives in a
    // block of its own so that its destructor has run before they are read.
    nodes_destroyed = links_destroyed = 0;
    { TWO_NODE_NETWORK network(true); }
    EXPECT_EQ(nodes_destroyed, 2);
    EXPECT_EQ(links_destroyed, 1);
}

TEST(BaseNetwork, SaveAndLoadNetworkGoThroughEveryNodeAndLink) {
    TWO_NODE_NETWORK network; // ids: network 0, nodes 1, 2; link 0
    network.get_node(0)->set_value(0.5, 0);
    network.get_link(0)->set_value(-0.25, 0);
    std::ostringstream out;
    network.save_network(out);
    // First the node count and the link count, then a record for each: the id padded to four
    // places, the value set, and for nodes the error set. Each set starts with its size, so "1
    // 0.5" is one value, 0.5. A link has no error set, so its record is a line shorter.
    EXPECT_EQ(out.str(), "2\n1\n   1\n1 0.5\n1 0\n   2\n1 0\n1 0\n   0\n1 -0.25\n");

    // The copy starts with other ids than the saved ones, so finding 1 and 0 below shows that the
    // records replaced them.
    TWO_NODE_NETWORK copy; // ids: network 3, nodes 4, 5; link 1
    std::istringstream in(out.str());
    copy.load_network(in);
    ASSERT_EQ(copy.get_node_count(), 2);
    EXPECT_EQ(copy.get_node(0)->get_id(), 1);
    EXPECT_EQ(copy.get_node(0)->get_value(0), 0.5);
    EXPECT_EQ(copy.get_link(0)->get_id(), 0);
    EXPECT_EQ(copy.get_link(0)->get_value(0), -0.25);
    // The wiring comes from create_network: the loaded link joins the new nodes.
    EXPECT_EQ(copy.get_link(0)->source(), copy.get_node(0));
    EXPECT_EQ(copy.get_link(0)->dest(), copy.get_node(1));
}

TEST(BaseNetwork, PrintIsEveryNodesBlockInOrder) {
    TWO_NODE_NETWORK network;
    std::ostringstream out;
    network.print(out);
    // The one link is printed twice, as an out link under node 1 and as an in link under node 2,
    // and each time it names the node at the other end.
    EXPECT_EQ(out.str(),
              "Node ID: 1   Node Name: BASE_NODE\nValue Set: 0 \nError Set: 0 \n"
              "   Out Link ID: 0  Link Name: BASE_LINK  Dest Node  : 2  Value Set: 0 \n\n"
              "Node ID: 2   Node Name: BASE_NODE\nValue Set: 0 \nError Set: 0 \n"
              "   In Link ID : 0  Link Name: BASE_LINK  Source Node: 1  Value Set: 0 \n\n");
}

TEST(BaseNetwork, IdsOfANodeANetworkAndANode) {
    BASE_NODE first(0, 0);
    BASE_NETWORK network;
    BASE_NODE second(0, 0);
    EXPECT_EQ(first.get_id(), 0);
    EXPECT_EQ(network.get_id(), 1);
    EXPECT_EQ(second.get_id(), 2);
}

} // namespace
