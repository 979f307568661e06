// The backpropagation units and the layered network: the arithmetic of one
// learning step, the topology, ids and the slot order.

#include "core/portable_exp.h"
#include "learning/backprop.h"
#include "training/pattern.h"

#include "tests/support/vtable_slot.h"
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <sstream>

namespace {

using orve_test::slot_of;

PATTERN make_pattern(std::initializer_list<double> in, std::initializer_list<double> out) {
    return PATTERN(static_cast<int>(in.size()), static_cast<int>(out.size()), 0, in.begin(),
                   out.begin());
}

TEST(Backprop, SlotOrderAndNoAddedMembers) {
    // Node slots 1-11, two destructor entries, then transfer and compute_error.
    EXPECT_EQ(slot_of(&BP_NODE::transfer), 14);
    EXPECT_EQ(slot_of(&BP_OUTPUT_NODE::compute_error), 15);
    EXPECT_EQ(slot_of(&BP_MIDDLE_NODE::compute_error), 15);
    EXPECT_EQ(slot_of(&BP_LINK::update_weight), 10);
    // Network: 1-11, destructors, create_network .. load_network, set_inputs,
    // then the three of BACKPROP_NETWORK.
    EXPECT_EQ(slot_of(&BACKPROP_NETWORK::create_network), 14);
    EXPECT_EQ(slot_of(&BACKPROP_NETWORK::load_inputs), 15);
    EXPECT_EQ(slot_of(&BACKPROP_NETWORK::save_network), 16);
    EXPECT_EQ(slot_of(&BACKPROP_NETWORK::load_network), 17);
    EXPECT_EQ(slot_of(&ADALINE_Network::set_inputs), 18);
    EXPECT_EQ(slot_of(&BACKPROP_NETWORK::set_targets), 19);
    EXPECT_EQ(slot_of(&BACKPROP_NETWORK::layer_count), 20);
    EXPECT_EQ(slot_of(&BACKPROP_NETWORK::layer_size), 21);
    EXPECT_EQ(sizeof(BP_MIDDLE_NODE), sizeof(BASE_NODE));
    EXPECT_EQ(sizeof(BP_LINK), sizeof(BASE_LINK));
    EXPECT_EQ(sizeof(GENERIC_BACKPROP_NETWORK), sizeof(BACKPROP_NETWORK));
}

TEST(Backprop, TransferIsTheLogistic) {
    BP_NODE node(1, 1);
    EXPECT_EQ(node.transfer(0.0), 0.5);
    EXPECT_EQ(node.transfer(-800.0), 0.0); // exp overflows, 1 / inf is 0
    EXPECT_EQ(node.transfer(800.0), 1.0);
    EXPECT_EQ(node.transfer(0.5), 0.622459331201854593);
}

TEST(Backprop, WorkedUpdateAndOutputError) {
    BP_OUTPUT_NODE dest(0.5, 0.9, 3, 1);
    INPUT_NODE source(1);
    BP_LINK link(2);
    connect(&source, &dest, &link);
    link.set_value(0.5, 0);
    link.set_value(0.1, 1);
    link.update_weight(0.02);
    EXPECT_DOUBLE_EQ(link.get_value(0), 0.61);
    EXPECT_EQ(link.get_value(1), 0.02); // the delta alone, not 0.11

    dest.set_value(0.8, 0);
    dest.set_error(1.0, 0); // the target
    EXPECT_DOUBLE_EQ(dest.compute_error(0), 0.032);
    source.set_value(0.0, 0); // no weight change beyond momentum
    dest.learn(0);
    EXPECT_DOUBLE_EQ(dest.get_error(0), 0.032); // the target is gone
    EXPECT_DOUBLE_EQ(link.get_value(0), 0.61 + 0.9 * 0.02);
    EXPECT_EQ(link.get_value(1), 0.0);

    // Saturated or on target: error term 0.
    dest.set_value(1.0, 0);
    dest.set_error(0.0, 0);
    EXPECT_EQ(dest.compute_error(0), 0.0);
    BP_MIDDLE_NODE hidden(0.5, 0.9, 3, 1);
    hidden.set_value(0.3, 0);
    EXPECT_EQ(hidden.compute_error(0), 0.0); // no out links: S = 0
}

TEST(Backprop, FreshLinkHasARandomWeightAndNoPreviousChange) {
    BP_LINK link(2);
    EXPECT_EQ(link.get_value(0), (41 / 32767.0) * 2.0 + -1.0); // the first draw
    EXPECT_EQ(link.get_value(1), 0.0);
    EXPECT_STREQ(link.get_name(), "BP_LINK");
}

TEST(Backprop, EightFourFourTopology) {
    const int sizes[] = {8, 4, 4};
    GENERIC_BACKPROP_NETWORK net(0.5, 0.9, 3, sizes);
    EXPECT_STREQ(net.get_name(), "GENERIC_BACKPROP_NETWORK");
    EXPECT_EQ(net.get_node_count(), 16);
    EXPECT_EQ(net.get_link_count(), 48);
    EXPECT_EQ(net.first_hidden(), 8);
    EXPECT_EQ(net.first_output(), 12);
    EXPECT_EQ(net.layer_count(), 3);
    EXPECT_EQ(net.layer_size(0), 8);
    EXPECT_EQ(net.layer_size(2), 4);
    EXPECT_EQ(net.layer_size(3), 0);
    EXPECT_EQ(net.layer_size(-1), 0);
    for (int i = 0; i < 8; ++i)
        EXPECT_STREQ(net.get_node(i)->get_name(), "INPUT_NODE");
    for (int i = 8; i < 12; ++i)
        EXPECT_STREQ(net.get_node(i)->get_name(), "BP_MIDDLE_NODE");
    for (int i = 12; i < 16; ++i)
        EXPECT_STREQ(net.get_node(i)->get_name(), "BP_OUTPUT_NODE");
    EXPECT_EQ(net.get_link(0)->source(), net.get_node(0));
    EXPECT_EQ(net.get_link(0)->dest(), net.get_node(8));
    EXPECT_EQ(net.get_link(1)->source(), net.get_node(1));
    EXPECT_EQ(net.get_link(1)->dest(), net.get_node(8));
    EXPECT_EQ(net.get_link(8)->source(), net.get_node(0));
    EXPECT_EQ(net.get_link(8)->dest(), net.get_node(9));
    EXPECT_EQ(net.get_link(32)->source(), net.get_node(8));
    EXPECT_EQ(net.get_link(32)->dest(), net.get_node(12));
    EXPECT_EQ(net.get_link(47)->source(), net.get_node(11));
    EXPECT_EQ(net.get_link(47)->dest(), net.get_node(15));
    // Ids: the network first, then its nodes and links in array order.
    EXPECT_EQ(net.get_id(), 0);
    EXPECT_EQ(net.get_node(15)->get_id(), 16);
    EXPECT_EQ(net.get_link(47)->get_id(), 47);
    // Every node shares the network's parameters.
    EXPECT_EQ(net.get_node(9)->get_value(1), 0.5);
    EXPECT_EQ(net.get_node(15)->get_value(2), 0.9);
    // In-link lists get their links in link order.
    LIST& in = net.get_node(9)->in_links();
    in.rewind();
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(in.current(), net.get_link(8 + k));
        in.next();
    }
}

TEST(Backprop, NodesAndLinksLiveInTheirNetworksArenaUntilItGoes) {
    const int sizes[] = {8, 4, 4};
    auto net = std::make_unique<GENERIC_BACKPROP_NETWORK>(0.5, 0.9, 3, sizes);
    EXPECT_FALSE(ARENA::holds(net.get()));
    for (int i = 0; i < net->get_node_count(); ++i)
        EXPECT_TRUE(ARENA::holds(net->get_node(i))) << "node " << i;
    for (int i = 0; i < net->get_link_count(); ++i)
        EXPECT_TRUE(ARENA::holds(net->get_link(i))) << "link " << i;

    // Reading a file into it rebuilds it in a fresh arena.
    std::stringstream file;
    net->save(file);
    net->load(file);
    ASSERT_EQ(net->get_link_count(), 48);
    const void* some_link = net->get_link(20);
    EXPECT_TRUE(ARENA::holds(some_link));

    // A second network built while the first lives has an arena of its own;
    // destroying the first gives back only the first's.
    GENERIC_BACKPROP_NETWORK other(0.5, 0.9, 3, sizes);
    net.reset();
    EXPECT_FALSE(ARENA::holds(some_link));
    EXPECT_TRUE(ARENA::holds(other.get_link(20)));
}

TEST(Backprop, IdsAcrossTwoNetworks) {
    const int sizes[] = {8, 4, 4};
    GENERIC_BACKPROP_NETWORK first(0.5, 0.9, 3, sizes);
    GENERIC_BACKPROP_NETWORK second(0.5, 0.9, 3, sizes);
    EXPECT_EQ(first.get_id(), 0);
    EXPECT_EQ(first.get_node(0)->get_id(), 1);
    EXPECT_EQ(first.get_node(15)->get_id(), 16);
    EXPECT_EQ(second.get_id(), 17);
    EXPECT_EQ(second.get_node(0)->get_id(), 18);
    EXPECT_EQ(second.get_node(15)->get_id(), 33);
    EXPECT_EQ(first.get_link(0)->get_id(), 0);
    EXPECT_EQ(second.get_link(0)->get_id(), 48);
    EXPECT_EQ(second.get_link(47)->get_id(), 95);
    // The generator runs on: the second network's weights are new draws.
    EXPECT_NE(first.get_link(0)->get_value(0), second.get_link(0)->get_value(0));
}

TEST(Backprop, VariadicAndArrayFormsBuildTheSameNetwork) {
    BACKPROP_NETWORK variadic(0.25, 0.5, 3, 2, 3, 1);
    EXPECT_STREQ(variadic.get_name(), "BACKPROP_NETWORK");
    EXPECT_EQ(variadic.get_node_count(), 6);
    EXPECT_EQ(variadic.get_link_count(), 9);
    EXPECT_EQ(variadic.layer_size(1), 3);
    const int sizes[] = {2, 3, 1};
    BACKPROP_NETWORK array(0.25, 0.5, 3, sizes);
    EXPECT_EQ(array.get_node_count(), 6);
    EXPECT_EQ(array.get_node(3)->get_value(1), 0.25);
}

TEST(Backprop, SizesThatCannotMakeANetworkLeaveItEmpty) {
    const int one_layer[] = {8};
    const int zero[] = {8, 0, 4};
    const int negative[] = {8, -3};
    const int huge[] = {2147483647, 2147483647};
    const int overflowing_links[] = {65536, 65536};
    struct CASE {
        int count;
        const int* sizes;
    } cases[] = {{1, one_layer}, {3, zero}, {2, negative}, {2, huge}, {2, overflowing_links}};
    for (const auto& c : cases) {
        GENERIC_BACKPROP_NETWORK net(0.5, 0.9, c.count, c.sizes);
        EXPECT_EQ(net.layer_count(), 0);
        EXPECT_EQ(net.get_node_count(), 0);
        EXPECT_EQ(net.get_link_count(), 0);
        // Everything a caller does on it stays inside the (empty) arrays.
        auto p = make_pattern({1, 0, 0, 0, 0, 0, 0, 1}, {1, 0, 0, 0});
        net.set_inputs(p);
        net.run(0);
        net.set_targets(p);
        net.learn(0);
        EXPECT_EQ(net.get_value(0), 0.0);
        EXPECT_EQ(net.get_error(0), 0.0);
        EXPECT_EQ(net.layer_size(0), 0);
    }
}

TEST(Backprop, ALearningStepMatchesTheHandWorkedNumbers) {
    // 2-1-1: inputs 1 and 0.5, hidden node h, output o, target 1, learning
    // rate 0.5, momentum 0.9, weights 0.5 and -0.25 into h and 0.75 into o.
    // The expected numbers were worked out separately, step by step:
    //   h = 1/(1+e^-0.375), o = 1/(1+e^-(0.75 h)), d_o = (1-o) o (1-o),
    //   w_ho += h (0.5 d_o), d_h = (1-h) h (d_o w_ho'), w_ih += x (0.5 d_h);
    // the second step adds, as momentum, 0.9 x the first step's change.
    const int sizes[] = {2, 1, 1};
    GENERIC_BACKPROP_NETWORK net(0.5, 0.9, 3, sizes);
    net.get_link(0)->set_value(0.5, 0);
    net.get_link(1)->set_value(-0.25, 0);
    net.get_link(2)->set_value(0.75, 0);
    auto pattern = make_pattern({1.0, 0.5}, {1.0});

    struct STEP {
        double h, o, delta_o, delta_h, w0, w1, w2;
    } steps[] = {
        {0.5926665999540697, 0.6093307548346474, 0.09299755821913151, 0.017456813321851634,
         0.5087284066609258, -0.24563579666953708, 0.7775582733168817},
        {0.5952978510221325, 0.6136968776172075, 0.09158204786648204, 0.018304564397171767,
         0.5257362548543449, -0.23713187257282753, 0.8296200174456365},
    };
    for (const auto& s : steps) {
        net.set_inputs(pattern);
        net.run(0);
        net.set_targets(pattern);
        EXPECT_EQ(net.get_error(0), 1.0); // the target, before learn
        net.learn(0);
        EXPECT_DOUBLE_EQ(net.get_node(2)->get_value(0), s.h);
        EXPECT_DOUBLE_EQ(net.get_value(0), s.o); // learn leaves the activations
        EXPECT_DOUBLE_EQ(net.get_error(0), s.delta_o);
        EXPECT_DOUBLE_EQ(net.get_node(2)->get_error(0), s.delta_h);
        EXPECT_DOUBLE_EQ(net.get_link(0)->get_value(0), s.w0);
        EXPECT_DOUBLE_EQ(net.get_link(1)->get_value(0), s.w1);
        EXPECT_DOUBLE_EQ(net.get_link(2)->get_value(0), s.w2);
    }
}

TEST(Backprop, TwoLayersLinkTheInputsStraightToTheOutputs) {
    const int sizes[] = {3, 2};
    GENERIC_BACKPROP_NETWORK net(0.5, 0.9, 2, sizes);
    EXPECT_EQ(net.first_hidden(), 3);
    EXPECT_EQ(net.first_output(), 3);
    EXPECT_EQ(net.get_link_count(), 6);
    auto pattern = make_pattern({1, 1, 1}, {1, 0});
    net.set_inputs(pattern);
    net.run(0);
    double sum = 0.0;
    for (int k = 0; k < 3; ++k)
        sum = net.get_link(k)->get_value(0) + sum;
    EXPECT_EQ(net.get_value(0), 1.0 / (portable_math::exp(-sum) + 1.0));
    // learn without a fresh set_targets takes error 0 (0 after a build) as
    // the target.
    net.learn(0);
    const double o = net.get_value(0);
    EXPECT_EQ(net.get_error(0), (1.0 - o) * o * (0.0 - o));
}

TEST(Backprop, SetInputsSetsOnlyTheInputNodes) {
    const int sizes[] = {8, 4, 4};
    GENERIC_BACKPROP_NETWORK net(0.5, 0.9, 3, sizes);
    auto pattern = make_pattern({1, 2, 3, 4, 5, 6, 7, 8}, {0.25, 0.5, 0.75, 1.0, 99.0});
    net.set_inputs(pattern);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(net.get_node(i)->get_value(0), i + 1.0);
    EXPECT_EQ(net.get_node(8)->get_value(0), 0.0);
    net.set_targets(pattern);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(net.get_error(i), 0.25 * (i + 1));
    net.set_error(-1.5, 3);
    EXPECT_EQ(net.get_node(15)->get_error(0), -1.5);
    // set_value addresses the node array: input k is index k.
    net.set_value(42.0, 2);
    EXPECT_EQ(net.get_node(2)->get_value(0), 42.0);
}

TEST(Backprop, OutputOfANaNNetworkStaysNaN) {
    const int sizes[] = {1, 1};
    GENERIC_BACKPROP_NETWORK net(0.5, 0.9, 2, sizes);
    net.get_link(0)->set_value(std::numeric_limits<double>::quiet_NaN(), 0);
    auto pattern = make_pattern({1}, {1});
    net.set_inputs(pattern);
    net.run(0);
    EXPECT_TRUE(std::isnan(net.get_value(0)));
}

} // namespace
