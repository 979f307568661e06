#pragma once
// Whether a network holds only finite numbers. A network file may hold nan
// or an infinity (a diverged run's file opens, and saves, as it is), but such
// a network never chooses a move or gives an answer: its outputs would be
// nan, and the move chosen from them meaningless.

#include <optional>
#include <string>

class BASE_NETWORK;

// The first number of the network that is not finite, links first (their
// weights decide the outputs), then nodes, each in the network's order:
// "the weight of link 12 is nan: the network diverged in training". None
// when every number is finite.
std::optional<std::string> non_finite_number(const BASE_NETWORK& network);
