#pragma once
// Timing in rounds: each side of a comparison runs once per round, in an
// order that changes from round to round, so that whatever changes the
// machine's speed while a benchmark runs (other work, the clock rate) falls
// on every side alike. Summaries are medians and quartiles of the rounds.

#include <algorithm>
#include <chrono>
#include <vector>

using bench_clock = std::chrono::steady_clock;

inline double seconds_since(bench_clock::time_point start) {
    return std::chrono::duration<double>(bench_clock::now() - start).count();
}

// The value a quarter (which = 1), half (2) or three quarters (3) of the way
// up the sorted values.
inline double quartile(std::vector<double> values, int which) {
    std::sort(values.begin(), values.end());
    return values[values.size() * which / 4];
}

inline double median(const std::vector<double>& values) {
    return quartile(values, 2);
}
