#include "core/arena.h"

#include <algorithm>
#include <new>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define ORVE_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define ORVE_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define ORVE_POISON(p, n) ((void)(p), (void)(n))
#define ORVE_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {

// Chunks grow from 4 KiB to 1 MiB, so a small network wastes little and a
// large one needs few chunks. Each request stays a little under the power of
// two, leaving room for the heap's own header.
constexpr std::size_t first_chunk = 4096;
constexpr std::size_t largest_chunk = std::size_t(1) << 20;
constexpr std::size_t heap_header_room = 64;
constexpr std::size_t alignment = 8;

// Every live chunk of every arena as [begin, end), sorted by begin, so that
// free_object can tell arena memory from heap memory. Never destroyed: a
// network destroyed during static destruction still finds it.
std::vector<std::pair<const char*, const char*>>& live_chunks() {
    static auto* chunks = new std::vector<std::pair<const char*, const char*>>;
    return *chunks;
}

std::size_t rounded(std::size_t bytes) {
    return (bytes + alignment - 1) & ~(alignment - 1);
}

} // namespace

ARENA* ARENA::current = nullptr;

void ARENA::release() {
    auto& live = live_chunks();
    for (char* chunk : chunks) {
        auto it =
            std::lower_bound(live.begin(), live.end(), chunk,
                             [](const auto& range, const char* p) { return range.first < p; });
        if (it != live.end() && it->first == chunk) {
            ORVE_UNPOISON(chunk, static_cast<std::size_t>(it->second - it->first));
            live.erase(it);
        }
        ::operator delete(chunk);
    }
    chunks.clear();
    chunks.shrink_to_fit();
    next = end = nullptr;
    held = 0;
    next_chunk = 0;
}

bool ARENA::add_chunk(std::size_t at_least) noexcept {
    std::size_t size = next_chunk ? next_chunk : first_chunk;
    while (size - heap_header_room < at_least && size < largest_chunk)
        size *= 2;
    std::size_t bytes = size - heap_header_room;
    if (bytes < at_least)
        bytes = at_least; // a single object larger than a chunk gets its own
    char* chunk = static_cast<char*>(::operator new(bytes, std::nothrow));
    if (!chunk)
        return false;
    try {
        chunks.push_back(chunk);
        auto& live = live_chunks();
        auto it =
            std::lower_bound(live.begin(), live.end(), chunk,
                             [](const auto& range, const char* p) { return range.first < p; });
        live.insert(it, {chunk, chunk + bytes});
    } catch (const std::bad_alloc&) {
        if (!chunks.empty() && chunks.back() == chunk)
            chunks.pop_back();
        ::operator delete(chunk);
        return false;
    }
    ORVE_POISON(chunk, bytes);
    next = chunk;
    end = chunk + bytes;
    held += bytes;
    next_chunk = size < largest_chunk ? size * 2 : largest_chunk;
    return true;
}

void* ARENA::take(std::size_t bytes) noexcept {
    bytes = rounded(bytes ? bytes : 1);
    if (static_cast<std::size_t>(end - next) < bytes && !add_chunk(bytes))
        return nullptr;
    void* p = next;
    next += bytes;
    ORVE_UNPOISON(p, bytes);
    return p;
}

void* ARENA::allocate_object(std::size_t bytes) noexcept {
    if (current)
        return current->take(bytes);
    return ::operator new(bytes, std::nothrow);
}

bool ARENA::holds(const void* p) noexcept {
    const auto& live = live_chunks();
    if (live.empty() || !p)
        return false;
    const char* c = static_cast<const char*>(p);
    // The last chunk that begins at or before p.
    auto it = std::upper_bound(live.begin(), live.end(), c,
                               [](const char* q, const auto& range) { return q < range.first; });
    if (it == live.begin())
        return false;
    --it;
    return c < it->second;
}

void ARENA::free_object(void* p, std::size_t bytes) noexcept {
    if (!p)
        return;
    if (holds(p)) {
        // Stays in its chunk until the arena is released; any later use of
        // it is caught under AddressSanitizer.
        ORVE_POISON(p, rounded(bytes ? bytes : 1));
        return;
    }
    ::operator delete(p);
}

void ARENA::free_object(void* p) noexcept {
    if (p && !holds(p))
        ::operator delete(p);
}
