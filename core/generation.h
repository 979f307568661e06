#pragma once
// The structure generation: one process-wide count, bumped by every change
// that can make a compiled pass over a network wrong (learning/backprop_plan.h):
// a list element stored or removed, a link's source or destination set, a
// value or error set replaced, a node or link destroyed, a network loaded or
// released. A compiled pass keeps the generation it was compiled at and is
// compiled again when the count has moved on.
//
// Setting a value or a weight needs no bump: a compiled pass reads and writes
// the objects' own sets in place.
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

} // namespace structure
