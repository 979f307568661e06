// A long training run gives back every allocation it made.
#include "tests/support/allocation_counter.h"

#include "learning/backprop.h"
#include "training/trainer.h"
#include "training/training_set.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

TEST(TrainerEndurance, AHundredThousandEpochsLeaveNoAllocationBehind) {
    // Equal inputs, different outputs: the run never ends by itself.
    TRAINING_SET set;
    const double in[8] = {1, 0, 0, 0, 1, 0, 0, 0};
    const double north[4] = {1, 0, 0, 0};
    const double south[4] = {0, 1, 0, 0};
    set.append(std::make_unique<PATTERN>(8, 4, 0, in, north));
    set.append(std::make_unique<PATTERN>(8, 4, 1, in, south));

    // Taken after the set is filled, so the patterns count on both sides and only what the block
    // below leaves behind can make a difference.
    const long long before = orve_test::live_allocations;
    long long epochs = 0;
    size_t lines = 0;
    {
        // The inner scope destroys the text, the callbacks and the network before the final count;
        // any of them still alive would look like a leak.
        bool running = true;
        std::string text;
        auto network = train_network(
            set, 0.5, 0.9, 0.1, running,
            [&](const std::string& piece) {
                text += piece;
                ++lines;
            },
            [&] {
                // The 100000th call belongs to epoch 99999, counted from 0.
                if (++epochs == 100000)
                    running = false;
            });
        ASSERT_NE(network, nullptr);
        EXPECT_FALSE(running);
        // 99900 is the last multiple of 100 before the stop, and even there neither pattern counts
        // as learned.
        EXPECT_NE(text.find("99900.   0/2"), std::string::npos);
    }
    EXPECT_EQ(epochs, 100000);
    EXPECT_EQ(lines, 1000u + 1u); // epochs 0, 100, ... 99900 and the closing line
    EXPECT_EQ(orve_test::live_allocations, before);
}

} // namespace
