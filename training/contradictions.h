#pragma once
// Lines of a training set that ask the network for two answers at once: the
// same inputs with different outputs. No network can learn both, so the
// editor marks them and the trainer counts them before a run.

#include <vector>

#include "training/training_set.h"

// The inputs of both patterns are equal, value for value.
bool same_inputs(const PATTERN& a, const PATTERN& b);
// Inputs and outputs are equal, value for value (the ids may differ).
bool same_line(const PATTERN& a, const PATTERN& b);

// The position of the first line equal to `line` (same_line); -1 when none.
int find_line(const TRAINING_SET& set, const PATTERN& line);

// By position: true for a line whose inputs equal those of another line
// whose outputs differ. Lines that are merely equal do not contradict.
std::vector<bool> contradicting_lines(const TRAINING_SET& set);
// How many lines contradict another line (0, or at least 2).
int count_contradictions(const TRAINING_SET& set);
