#pragma once
// The vtable slot of a virtual member function, counted from 1, for tests
// that check the order of a class's virtual operations.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

namespace orve_test {

// Itanium C++ ABI (g++, clang on Linux): a pointer to a virtual member
// function holds 1 + the byte offset of its vtable entry.
template <typename F> int slot_of(F member) {
    struct {
        std::uintptr_t ptr;
        std::ptrdiff_t adj;
    } raw;
    static_assert(sizeof(member) == sizeof(raw));
    std::memcpy(&raw, &member, sizeof raw);
    EXPECT_EQ(raw.ptr % sizeof(void*), 1u) << "not a virtual function";
    return static_cast<int>((raw.ptr - 1) / sizeof(void*)) + 1;
}

} // namespace orve_test
