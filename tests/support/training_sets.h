#pragma once
// Small training sets for the trainer tests.

#include "training/training_set.h"

#include <memory>
#include <vector>

namespace orve_test {

struct ROW {
    double in[8];
    double out[4];
};

// Appends the rows to the set, each with id = its position.
inline void fill(TRAINING_SET& set, const std::vector<ROW>& rows) {
    for (const ROW& r : rows)
        set.append(std::make_unique<PATTERN>(8, 4, set.count(), r.in, r.out));
}

inline std::unique_ptr<TRAINING_SET> make_set(const std::vector<ROW>& rows) {
    auto set = std::make_unique<TRAINING_SET>();
    fill(*set, rows);
    return set;
}

// A wall on one side: go the other way (outputs North, South, East, West).
inline const std::vector<ROW> learnable = {
    {{1, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 0, 0}},
    {{0, 0, 0, 0, 1, 0, 0, 0}, {1, 0, 0, 0}},
    {{0, 0, 1, 0, 0, 0, 0, 0}, {0, 0, 0, 1}},
    {{0, 0, 0, 0, 0, 0, 1, 0}, {0, 0, 1, 0}},
};

// Equal inputs, different outputs: never both within any useful tolerance.
inline const std::vector<ROW> contradicting = {
    {{1, 0, 1, 0, 0, 0, 0, 0}, {1, 0, 0, 0}},
    {{1, 0, 1, 0, 0, 0, 0, 0}, {0, 1, 0, 0}},
};

} // namespace orve_test
