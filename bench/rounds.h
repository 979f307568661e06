#pragma once
// Timing in rounds: each side of a comparison runs once per round, in an
// order that changes from round to round, so that whatever changes the
// machine's speed while a benchmark runs (other work, the clock rate) falls
// on every side alike. Summaries are medians and quartiles of the rounds.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <sched.h>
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

// Keeps the process on the core it runs on now, so that no comparison
// straddles a move between cores (and their caches). The core, or -1 when
// the system refuses.
inline int pin_to_this_core() {
    const int core = sched_getcpu();
    if (core < 0)
        return -1;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(core, &one);
    return sched_setaffinity(0, sizeof one, &one) == 0 ? core : -1;
}

// The system's load average over the last minute: how much other work there
// was beside a figure.
inline double load_average() {
    double load[1] = {0.0};
    return getloadavg(load, 1) == 1 ? load[0] : -1.0;
}
