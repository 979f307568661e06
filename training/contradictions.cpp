#include "training/contradictions.h"

namespace {

bool same_values(int count, double (PATTERN::*value)(int) const, const PATTERN& a,
                 const PATTERN& b) {
    for (int i = 0; i < count; ++i)
        if (!((a.*value)(i) == (b.*value)(i)))
            return false;
    return true;
}

} // namespace

bool same_inputs(const PATTERN& a, const PATTERN& b) {
    return a.in_count() == b.in_count() && same_values(a.in_count(), &PATTERN::in_value, a, b);
}

bool same_line(const PATTERN& a, const PATTERN& b) {
    return same_inputs(a, b) && a.out_count() == b.out_count() &&
           same_values(a.out_count(), &PATTERN::out_value, a, b);
}

int find_line(const TRAINING_SET& set, const PATTERN& line) {
    for (int i = 0; i < set.count(); ++i)
        if (same_line(set.pattern_at(i), line))
            return i;
    return -1;
}

std::vector<bool> contradicting_lines(const TRAINING_SET& set) {
    // At most 1000 lines: comparing every pair stays well under a
    // millisecond's worth of work per hundred lines, and needs no order on
    // doubles (a NaN value equals nothing, here as in the network).
    std::vector<bool> marked(static_cast<std::size_t>(set.count()), false);
    for (int i = 0; i < set.count(); ++i)
        for (int j = i + 1; j < set.count(); ++j) {
            const PATTERN& a = set.pattern_at(i);
            const PATTERN& b = set.pattern_at(j);
            if (same_inputs(a, b) && !same_line(a, b))
                marked[i] = marked[j] = true;
        }
    return marked;
}

int count_contradictions(const TRAINING_SET& set) {
    int count = 0;
    for (bool marked : contradicting_lines(set))
        count += marked ? 1 : 0;
    return count;
}
