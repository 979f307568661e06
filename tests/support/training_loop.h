#pragma once
// The trainer's sequence, for tests that train a network directly.

#include "learning/backprop.h"
#include "training/pattern.h"

#include <memory>
#include <vector>

namespace orve_test {

// set_inputs, run, set_targets and learn for every pattern of every epoch.
inline void train_epochs(BACKPROP_NETWORK& net, const std::vector<std::unique_ptr<PATTERN>>& set,
                         int epochs) {
    for (int e = 0; e < epochs; ++e)
        for (const auto& p : set) {
            net.set_inputs(*p);
            net.run(0);
            net.set_targets(*p);
            net.learn(0);
        }
}

} // namespace orve_test
