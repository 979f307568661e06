#pragma once
// The training data every benchmark uses: 32 patterns of 0s and 1s with one
// wanted direction each. Pattern p has input i on when ((p >> (i % 5)) + i)
// is odd, and wants output p % 4.

#include <memory>

#include "training/pattern.h"
#include "training/training_set.h"

constexpr int kBenchPatterns = 32;

inline double bench_input(int p, int i) { return ((p >> (i % 5)) + i) & 1 ? 1.0 : 0.0; }
inline double bench_output(int p, int o) { return (p % 4) == o ? 1.0 : 0.0; }

inline void fill_bench_set(TRAINING_SET& set) {
    for (int p = 0; p < kBenchPatterns; ++p) {
        double in[8], out[4];
        for (int i = 0; i < 8; ++i)
            in[i] = bench_input(p, i);
        for (int o = 0; o < 4; ++o)
            out[o] = bench_output(p, o);
        set.append(std::make_unique<PATTERN>(8, 4, p, in, out));
    }
}
