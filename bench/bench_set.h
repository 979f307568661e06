#pragma once
// The training data every benchmark uses: 32 patterns of 0s and 1s with one
// wanted direction each. Pattern p has input i on when ((p >> (i % 5)) + i)
// is odd, and wants output p % 4.

#include <memory>
#include <string>

#include "training/pattern.h"
#include "training/trainer.h"
#include "training/training_set.h"

constexpr int bench_patterns = 32;

inline double bench_input(int p, int i) {
    return ((p >> (i % 5)) + i) & 1 ? 1.0 : 0.0;
}
inline double bench_output(int p, int o) {
    return (p % 4) == o ? 1.0 : 0.0;
}

inline void fill_bench_set(TRAINING_SET& set) {
    for (int p = 0; p < bench_patterns; ++p) {
        double in[8], out[4];
        for (int i = 0; i < 8; ++i)
            in[i] = bench_input(p, i);
        for (int o = 0; o < 4; ++o)
            out[o] = bench_output(p, o);
        set.append(std::make_unique<PATTERN>(8, 4, p, in, out));
    }
}

// One training run of `epochs` epochs (a multiple of 100, plus one) with an
// idle hook that does nothing. The tolerance is too small for any output to
// count as within, so the run would go on for ever; the progress sink ends
// it at the line for the last epoch, which stops the run after that epoch.
inline std::unique_ptr<GENERIC_BACKPROP_NETWORK> train_with_empty_hook(const TRAINING_SET& set,
                                                                       int epochs) {
    const int lines_per_run = (epochs - 1) / 100 + 1;
    bool running = true;
    int lines = 0;
    return train_network(
        set, 0.5, 0.9, 1e-12, running,
        [&](const std::string&) {
            if (++lines == lines_per_run)
                running = false;
        },
        [] {});
}
