#pragma once
// The structure generation: one process-wide count, bumped by every change
// that can make a compiled pass over a network wrong (learning/backprop_plan.h):
// a list element stored or removed, a link's source or destination set, a
// value or error set replaced, a node or link destroyed, a network loaded or
// released. A compiled pass keeps the generation it was compiled at and is
// compiled again when the count has moved on.
//
// Setting a value or a weight needs no bump of the generation: a compiled
// pass reads and writes the objects' own sets in place (the two counts below
// tell it when a cursor moved or a value was written).
//
// Single-threaded, like the rest of the network library. 64 bits never wrap.

#include <cstdint>

namespace structure {

inline std::uint64_t generation_count = 0;

inline std::uint64_t generation() {
    return generation_count;
}

inline void changed() {
    ++generation_count;
}

// The cursor count: bumped by everything that can take a list's cursor away
// from its head other than rewind (next, find, and the changes that leave no
// element current). A compiled pass that has rewound its lists keeps the
// count and rewinds them again only once it has moved: until then every
// cursor it rewound still stands at its head.
inline std::uint64_t cursor_count = 0;

inline std::uint64_t cursor_moves() {
    return cursor_count;
}

inline void cursor_moved() {
    ++cursor_count;
}

// The value count: bumped by every write of a node's value set from outside
// a compiled pass (set_value, a feed-forward node's own run). A compiled
// pass that keeps a copy of the node values keeps the count it copied at and
// reads the values afresh only once it has moved. Writing a node's set
// through values() from anywhere else calls values_written().
inline std::uint64_t value_count = 0;

inline std::uint64_t value_writes() {
    return value_count;
}

inline void values_written() {
    ++value_count;
}

} // namespace structure
