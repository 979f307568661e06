#include "training/trainer.h"

#include "io/numbers.h"

#include <cmath>

namespace {
constexpr int report_interval = 100;
} // namespace

std::unique_ptr<GENERIC_BACKPROP_NETWORK>
train_network(const TRAINING_SET& set, double learning_rate, double momentum, double tolerance,
              bool& running, const std::function<void(const std::string&)>& progress,
              const std::function<void()>& idle) {
    const int layers[3] = {8, 4, 4};
    auto network = std::make_unique<GENERIC_BACKPROP_NETWORK>(learning_rate, momentum, 3, layers);

    // 64 bits: two patterns that contradict each other keep a run going for
    // as long as the user lets it, past the range of an int.
    long long epoch = 0;
    int learned = 0;
    while (running && learned < set.count()) {
        learned = 0;
        double error = 0.0;
        for (int position = 0; position < set.count(); ++position) {
            const PATTERN& p = set.pattern_at(position);
            network->set_inputs(p);
            network->run(0);
            network->set_targets(p);
            network->learn(0);

            int within = 0;
            error = 0.0;
            for (int j = 0; j < 4; ++j) {
                if (std::fabs(network->get_value(j) - p.out_value(j)) < tolerance)
                    ++within;
                error += std::fabs(network->get_error(j));
            }
            if (within == 4)
                ++learned;
        }
        if (epoch % report_interval == 0)
            progress(io::format("%.0f.   %d/%d  Error: %.15f\r\n", static_cast<double>(epoch),
                                learned, set.count(), error));
        ++epoch;
        idle();
    }
    progress("\r\nNetwork training complete!");
    running = false;
    return network;
}
