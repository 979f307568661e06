// The network snapshot against a forward pass and error terms worked out
// here, independently of the network's own arithmetic, for a fixed network
// and input.

#include "learning/backprop.h"
#include "learning/network_snapshot.h"
#include "training/pattern.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

double sigmoid(double x) {
    return 1.0 / (1.0 + std::exp(-x));
}

// A 3-2-2 network with weights 0.1 * (k + 1) * (-1)^k by link number k.
double weight(int k) {
    // The factors are 0.1, -0.2, 0.3 and so on to -1.0 for link 9. No two are equal in size, so a
    // mixed-up link changes the sums.
    return 0.1 * (k + 1) * (k % 2 == 0 ? 1.0 : -1.0);
}

// Each test starts from a network with known weights that has run once on known inputs and has not
// learned yet.
struct FixedNetwork : ::testing::Test {
    FixedNetwork() : net(0.5, 0.9, 3, sizes) {
        for (int k = 0; k < net.get_link_count(); ++k)
            net.get_link(k)->set_value(weight(k), 0);
        const double out[] = {1.0, 0.0};
        PATTERN pattern(3, 2, 0, in, out);
        net.set_inputs(pattern);
        net.run(0);
    }
    // sizes has to stay declared before net: members are initialised in the order of declaration,
    // and the constructor of net reads the sizes.
    const int sizes[3] = {3, 2, 2};
    const double in[3] = {1.0, 0.0, 0.5};
    GENERIC_BACKPROP_NETWORK net;
};

TEST_F(FixedNetwork, ValuesAreThoseOfAnIndependentForwardPass) {
    // Link (source k of layer i, destination j of layer i + 1) is number
    // (links of the earlier layers) + j * size(i) + k.
    double hidden[2], output[2];
    for (int j = 0; j < 2; ++j) {
        // For hidden node 0 the sum is 1 * 0.1 + 0 * -0.2 + 0.5 * 0.3 = 0.25; for hidden node 1 it
        // is -0.4 + 0 - 0.3 = -0.7.
        double sum = 0.0;
        for (int k = 0; k < 3; ++k)
            sum += in[k] * weight(j * 3 + k);
        hidden[j] = sigmoid(sum);
    }
    for (int j = 0; j < 2; ++j) {
        double sum = 0.0;
        for (int k = 0; k < 2; ++k)
            sum += hidden[k] * weight(6 + j * 2 + k);
        output[j] = sigmoid(sum);
    }

    NETWORK_SNAPSHOT s = take_snapshot(net);
    EXPECT_EQ(s.kind, snapshot_kind::backprop);
    EXPECT_EQ(s.layers, (std::vector<int>{3, 2, 2}));
    EXPECT_EQ(s.inputs(), 3);
    EXPECT_EQ(s.outputs(), 2);
    ASSERT_EQ(s.nodes.size(), 7u);
    ASSERT_EQ(s.links.size(), 10u);
    const double expected[7] = {in[0], in[1], in[2], hidden[0], hidden[1], output[0], output[1]};
    for (int i = 0; i < 7; ++i) {
        // A small tolerance is allowed because the network may add or round in another order than
        // the sums above.
        EXPECT_NEAR(s.nodes[i].value, expected[i], 1e-12) << "node " << i;
        EXPECT_EQ(s.nodes[i].id, net.get_node(i)->get_id());
        EXPECT_EQ(s.nodes[i].learns, i >= 3) << "node " << i;
        EXPECT_FALSE(s.nodes[i].bias);
    }
    for (int k = 0; k < 10; ++k) {
        const bool first = k < 6;
        // This undoes the numbering: link 4 gives j = 1 and src = 1, so it runs from node 1 to
        // node 4; link 8 gives j = 1 and src = 0, so it runs from node 3 to node 6.
        const int j = first ? k / 3 : (k - 6) / 2, src = first ? k % 3 : (k - 6) % 2;
        EXPECT_EQ(s.links[k].source, first ? src : 3 + src) << "link " << k;
        EXPECT_EQ(s.links[k].dest, first ? 3 + j : 5 + j) << "link " << k;
        // Weights are compared exactly, since the snapshot only copies them and calculates
        // nothing.
        EXPECT_EQ(s.links[k].weight, weight(k));
        EXPECT_EQ(s.layer_of(s.links[k].dest), s.layer_of(s.links[k].source) + 1);
    }
    EXPECT_EQ(s.layer_start(2), 5);
    EXPECT_EQ(s.layer_of(4), 1);
}

TEST_F(FixedNetwork, RefreshTakesTheErrorTermsAndNewWeightsAfterLearning) {
    NETWORK_SNAPSHOT s = take_snapshot(net);
    // The outputs are kept before learning, because the refresh below overwrites the snapshot and
    // the expected error terms need the outputs of the run.
    std::vector<double> o = {s.nodes[5].value, s.nodes[6].value};
    const double out[] = {1.0, 0.0};
    PATTERN pattern(3, 2, 0, in, out);
    net.set_targets(pattern);
    net.learn(0);
    ASSERT_TRUE(refresh_snapshot(s, net));
    // The error term of an output node is the slope of the sigmoid, o * (1 - o), times the
    // distance from the target.
    for (int i = 0; i < 2; ++i)
        EXPECT_NEAR(s.nodes[5 + i].error, (1.0 - o[i]) * o[i] * (out[i] - o[i]), 1e-12);
    EXPECT_NE(s.nodes[3].error, 0.0); // the hidden nodes' terms are taken too
    EXPECT_EQ(s.nodes[0].error, 0.0); // inputs learn nothing
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(s.links[k].weight, net.get_link(k)->get_value(0)) << "link " << k;
    // Without this check the comparison above would also pass if learning had moved no weight.
    EXPECT_NE(s.links[9].weight, weight(9));
}

TEST_F(FixedNetwork, TakingOrRefreshingChangesNothingInTheNetwork) {
    const double before = net.get_value(0);
    const double w = net.get_link(3)->get_value(0);
    NETWORK_SNAPSHOT s = take_snapshot(net);
    refresh_snapshot(s, net);
    EXPECT_EQ(net.get_value(0), before);
    EXPECT_EQ(net.get_link(3)->get_value(0), w);
}

TEST(NetworkSnapshot, RefreshRefusesAnotherShape) {
    const int a[] = {3, 2, 2}, b[] = {3, 3, 2};
    GENERIC_BACKPROP_NETWORK first(0.5, 0.9, 3, a), other(0.5, 0.9, 3, b);
    // Five inputs, the bias and the output make 7 nodes, so comparing node counts alone would let
    // this network through.
    ADALINE_Network adaline(5); // 7 nodes, as many as the 3-2-2 network
    NETWORK_SNAPSHOT s = take_snapshot(first);
    // The copy shows that a refused refresh leaves the old snapshot as it was.
    const NETWORK_SNAPSHOT kept = s;
    EXPECT_FALSE(refresh_snapshot(s, other));
    EXPECT_FALSE(refresh_snapshot(s, adaline));
    EXPECT_EQ(s.links.size(), kept.links.size());
    EXPECT_EQ(s.nodes[0].id, kept.nodes[0].id);

    // Another network of the same shape: its own ids and weights.
    GENERIC_BACKPROP_NETWORK same(0.5, 0.9, 3, a);
    // Only the shape has to match. Ids are not compared but replaced, so the snapshot now
    // describes the other network.
    ASSERT_TRUE(refresh_snapshot(s, same));
    EXPECT_EQ(s.nodes[0].id, same.get_node(0)->get_id());
    EXPECT_EQ(s.links[4].weight, same.get_link(4)->get_value(0));
}

TEST(NetworkSnapshot, AnAdalineHasItsBiasLastAmongTheInputs) {
    ADALINE_Network net(2, 0.25);
    net.get_link(0)->set_value(0.5, 0);
    net.get_link(1)->set_value(-1.0, 0);
    net.get_link(2)->set_value(-0.75, 0);
    const double in[] = {1.0, 0.5}, out[] = {0.0};
    PATTERN pattern(2, 1, 0, in, out);
    net.set_inputs(pattern);
    net.run(0); // 0.5 - 0.5 - 0.75 < 0: -1
    NETWORK_SNAPSHOT s = take_snapshot(net);
    EXPECT_EQ(s.kind, snapshot_kind::adaline);
    // The bias counts as a node of the first layer, which gives 3, while inputs() leaves it out
    // and gives 2.
    EXPECT_EQ(s.layers, (std::vector<int>{3, 1}));
    EXPECT_EQ(s.inputs(), 2);
    EXPECT_EQ(s.outputs(), 1);
    EXPECT_TRUE(s.nodes[2].bias);
    EXPECT_EQ(s.nodes[2].value, 1.0);
    EXPECT_FALSE(s.nodes[2].learns);
    EXPECT_TRUE(s.nodes[3].learns);
    // The sum is -0.75, but the node's value is the thresholded answer, -1.
    EXPECT_EQ(s.nodes[3].value, -1.0);
    EXPECT_EQ(s.links[2].source, 2);
    EXPECT_EQ(s.links[2].dest, 3);
    EXPECT_EQ(s.links[2].weight, -0.75);
}

TEST(NetworkSnapshot, AnEmptyNetworkGivesAnEmptySnapshot) {
    // An adaline built without arguments has no layers, so inputs() and outputs() must give 0
    // instead of reaching into an empty list.
    ADALINE_Network empty;
    NETWORK_SNAPSHOT s = take_snapshot(empty);
    EXPECT_TRUE(s.layers.empty());
    EXPECT_TRUE(s.nodes.empty());
    EXPECT_EQ(s.inputs(), 0);
    EXPECT_EQ(s.outputs(), 0);
}

} // namespace
