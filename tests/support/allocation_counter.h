#pragma once
// Counts what the program asks of the global operator new: the allocations
// alive now and every byte requested so far. Include this header in exactly
// one source file of a program: it replaces the global operator new and
// delete there (malloc and free underneath).

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

// g++ cannot see that the replaced new and delete pair malloc with free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace orve_test {
inline std::atomic<long long> live_allocations{0};
inline std::atomic<std::size_t> requested_bytes{0};

inline void* counted_alloc(std::size_t size) noexcept {
    void* p = std::malloc(size ? size : 1);
    if (p) {
        ++live_allocations;
        requested_bytes += size;
    }
    return p;
}
inline void counted_free(void* p) noexcept {
    if (p) {
        --live_allocations;
        std::free(p);
    }
}

// Bytes asked of operator new while f runs.
template <typename F> std::size_t bytes_allocated(F f) {
    const std::size_t before = requested_bytes;
    f();
    return requested_bytes - before;
}
} // namespace orve_test

void* operator new(std::size_t size) {
    if (void* p = orve_test::counted_alloc(size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return orve_test::counted_alloc(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return orve_test::counted_alloc(size);
}
void operator delete(void* p) noexcept {
    orve_test::counted_free(p);
}
void operator delete[](void* p) noexcept {
    orve_test::counted_free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    orve_test::counted_free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    orve_test::counted_free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    orve_test::counted_free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    orve_test::counted_free(p);
}
