#include "training/contradictions.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

namespace {

// A line seeing a wall on the sensors given (N, NE, ... NW) and moving in
// direction `move` (North, South, East, West).
std::unique_ptr<PATTERN> line(std::vector<int> walls, int move, int id = 0) {
    double in[8] = {}, out[4] = {};
    for (int s : walls)
        in[s] = 1;
    out[move] = 1;
    return std::make_unique<PATTERN>(8, 4, id, in, out);
}

TEST(Contradictions, AreLinesWithTheSameInputsAndAnotherMove) {
    TRAINING_SET set;
    set.append(line({0, 1}, 1));    // 0: walls N, NE, goes South
    set.append(line({0, 1}, 1, 7)); // 1: the same line (another id): no contradiction
    set.append(line({2}, 3));       // 2: alone
    set.append(line({0, 1}, 2));    // 3: as 0 and 1, but East
    set.append(line({4}, 0));       // 4: alone
    set.append(line({4}, 0));       // 5: equal to 4
    EXPECT_EQ(contradicting_lines(set), (std::vector<bool>{true, true, false, true, false, false}));
    EXPECT_EQ(count_contradictions(set), 3);

    set.remove_at(3);
    EXPECT_EQ(count_contradictions(set), 0);
    set.append(line({2}, 0));
    EXPECT_EQ(contradicting_lines(set),
              (std::vector<bool>{false, false, true, false, false, true}));
    EXPECT_EQ(count_contradictions(set), 2);
}

TEST(Contradictions, CompareEveryValueNotOnlyTheFlags) {
    // 5 and 1 both show as "01" in the editor, but the network sees two
    // different inputs, so they ask for nothing impossible.
    TRAINING_SET set;
    double five[8] = {5}, one[8] = {1}, north[4] = {1}, south[4] = {0, 1};
    set.append(std::make_unique<PATTERN>(8, 4, 0, five, north));
    set.append(std::make_unique<PATTERN>(8, 4, 1, one, south));
    EXPECT_EQ(count_contradictions(set), 0);
    // A NaN equals nothing, not even itself.
    double nan_in[8] = {std::numeric_limits<double>::quiet_NaN()};
    set.append(std::make_unique<PATTERN>(8, 4, 2, nan_in, north));
    set.append(std::make_unique<PATTERN>(8, 4, 3, nan_in, south));
    EXPECT_EQ(count_contradictions(set), 0);
}

TEST(Contradictions, FindLineLooksForInputsAndOutputs) {
    TRAINING_SET set;
    set.append(line({0}, 1));
    set.append(line({0}, 2));
    set.append(line({0}, 2, 9));
    EXPECT_EQ(find_line(set, *line({0}, 2, 42)), 1); // the first; ids do not count
    EXPECT_EQ(find_line(set, *line({0}, 3)), -1);
    EXPECT_EQ(find_line(set, *line({1}, 1)), -1);
    EXPECT_TRUE(same_inputs(*line({0}, 1), *line({0}, 3)));
    EXPECT_FALSE(same_line(*line({0}, 1), *line({0}, 3)));
}

} // namespace
