#pragma once
// The column and field names that walk's and eval's tables share: the eight
// sensors (the network's inputs) and the four outputs, in their order.

namespace lab {

inline constexpr const char* sensor_columns[8] = {"n", "ne", "e", "se", "s", "sw", "w", "nw"};
inline constexpr const char* output_columns[4] = {"north", "south", "east", "west"};

} // namespace lab
