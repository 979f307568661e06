// The network view's step history: a ring of the last 200 steps of a run,
// each with the values its network computed, the weights shared while they
// stay the same.

#include <gtest/gtest.h>

#include "learning/backprop.h"
#include "training/pattern.h"
#include "ui/step_history.h"

namespace {

class StepHistory : public ::testing::Test {
protected:
    // One step of run `run`: the network runs on inputs that say `k`.
    void step(long long run, int k) {
        double in[8] = {}, out[4] = {};
        in[k % 8] = 1.0;
        in[(k / 8) % 8] = 0.5;
        PATTERN pattern(8, 4, 0, in, out);
        net.set_inputs(pattern);
        net.run(0);
        history.record({run, k, -k, k % 4, k % 3 != 0}, net);
    }

    const int sizes[3] = {8, 4, 4};
    GENERIC_BACKPROP_NETWORK net{0.5, 0.9, 3, sizes};
    STEP_HISTORY history;
};

TEST_F(StepHistory, KeepsTheLast200StepsOfTheRun) {
    for (int k = 1; k <= 250; ++k)
        step(1, k);
    ASSERT_EQ(history.size(), STEP_HISTORY::capacity);
    EXPECT_EQ(history.at(0).number, 51);
    EXPECT_EQ(history.at(0).step.x, 51);
    EXPECT_EQ(history.at(199).number, 250);
    EXPECT_EQ(history.at(199).step.y, -250);
    EXPECT_EQ(history.at(199).step.best, 250 % 4);
    EXPECT_TRUE(history.at(199).step.moved);  // 250 is no multiple of 3
    EXPECT_FALSE(history.at(198).step.moved); // 249 is
}

TEST_F(StepHistory, EachStepShowsTheValuesItsNetworkComputed) {
    step(1, 3);
    const double output_after_3 = net.get_value(2);
    step(1, 12);
    NETWORK_SNAPSHOT first = history.snapshot_at(0), second = history.snapshot_at(1);
    EXPECT_EQ(first.nodes[3].value, 1.0); // input 3 was on
    EXPECT_EQ(second.nodes[3].value, 0.0);
    EXPECT_EQ(second.nodes[4].value, 1.0);
    EXPECT_EQ(first.nodes[14].value, output_after_3);
    EXPECT_EQ(second.nodes[14].value, net.get_value(2));
    EXPECT_NE(first.nodes[14].value, second.nodes[14].value);
}

TEST_F(StepHistory, WeightsAreSharedUntilTheyChange) {
    step(1, 1);
    step(1, 2);
    EXPECT_EQ(history.at(0).network, history.at(1).network);
    const double before = net.get_link(5)->get_value(0);
    net.get_link(5)->set_value(before + 1.0, 0); // a hand-over, say
    step(1, 3);
    EXPECT_NE(history.at(1).network, history.at(2).network);
    EXPECT_EQ(history.snapshot_at(1).links[5].weight, before);
    EXPECT_EQ(history.snapshot_at(2).links[5].weight, before + 1.0);
}

TEST_F(StepHistory, ANewRunStartsAfresh) {
    for (int k = 0; k < 5; ++k)
        step(1, k);
    step(2, 7);
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history.at(0).number, 1);
    EXPECT_EQ(history.at(0).step.run, 2);
    history.clear();
    EXPECT_TRUE(history.empty());
}

} // namespace
