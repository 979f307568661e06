#pragma once
// The trainer's sequence, for tests that train a network directly.

#include "learning/backprop.h"
#include "training/pattern.h"

#include <memory>
#include <vector>

namespace orve_test {

// `count` patterns of fractional inputs and 0/1 targets, so that every
// product and sum of a training step carries bits a change of order would
// change.
inline std::vector<std::unique_ptr<PATTERN>> fractional_patterns(int inputs, int outputs,
                                                                 int count) {
    std::vector<std::unique_ptr<PATTERN>> set;
    for (int p = 0; p < count; ++p) {
        std::vector<double> in(inputs), out(outputs);
        for (int i = 0; i < inputs; ++i)
            in[i] = ((p * 7 + i * 3) % 11) / 10.0;
        for (int o = 0; o < outputs; ++o)
            out[o] = (p % outputs) == o ? 1.0 : 0.0;
        set.push_back(std::make_unique<PATTERN>(inputs, outputs, p, in.data(), out.data()));
    }
    return set;
}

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
