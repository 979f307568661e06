#include "core/arena.h"

#include "core/sanitizer.h"

#include <cstdint>
#include <new>
#include <utility>

// Poisoning for AddressSanitizer.
#if defined(ORVE_ASAN)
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
// A SET_RUN's first set starts on a cache line (and on a boundary of the
// widest vector loads), so that where a network lands in memory does not
// change how its sets fall into lines.
constexpr std::size_t set_run_alignment = 64;

// Every live chunk of every arena as [begin, end), sorted by begin, so that
// free_object can tell arena memory from heap memory. Constant-initialised
// with no destructor, so a network destroyed during static destruction still
// finds it; its buffer is given back when the last chunk goes, so no arena
// alive means no memory held here.
struct RANGE {
    const char* begin;
    const char* end;
};

struct LIVE_CHUNKS {
    RANGE* ranges;
    std::size_t count;
    std::size_t capacity;

    // The first range whose begin is above p.
    std::size_t above(const char* p) const {
        std::size_t low = 0, high = count;
        while (low < high) {
            const std::size_t mid = low + (high - low) / 2;
            if (ranges[mid].begin <= p)
                low = mid + 1;
            else
                high = mid;
        }
        return low;
    }

    bool insert(const char* begin, const char* end) noexcept {
        if (count == capacity) {
            const std::size_t grown = capacity ? capacity * 2 : 16;
            auto* bigger = static_cast<RANGE*>(::operator new(grown * sizeof(RANGE), std::nothrow));
            if (!bigger)
                return false;
            for (std::size_t i = 0; i < count; ++i)
                bigger[i] = ranges[i];
            ::operator delete(ranges);
            ranges = bigger;
            capacity = grown;
        }
        const std::size_t at = above(begin);
        for (std::size_t i = count; i > at; --i)
            ranges[i] = ranges[i - 1];
        ranges[at] = {begin, end};
        ++count;
        return true;
    }

    void erase(const char* begin) noexcept {
        const std::size_t at = above(begin);
        if (at == 0 || ranges[at - 1].begin != begin)
            return;
        for (std::size_t i = at - 1; i + 1 < count; ++i)
            ranges[i] = ranges[i + 1];
        if (--count == 0) {
            ::operator delete(ranges);
            ranges = nullptr;
            capacity = 0;
        }
    }

    // The range holding p, or null.
    const RANGE* find(const char* p) const noexcept {
        const std::size_t at = above(p);
        if (at == 0 || p >= ranges[at - 1].end)
            return nullptr;
        return &ranges[at - 1];
    }
};

constinit LIVE_CHUNKS live_chunks{nullptr, 0, 0};

std::size_t rounded(std::size_t bytes) {
    return (bytes + alignment - 1) & ~(alignment - 1);
}

} // namespace

ARENA* ARENA::current = nullptr;

void ARENA::release() {
    for (char* chunk : chunks) {
        if (const RANGE* range = live_chunks.find(chunk))
            ORVE_UNPOISON(chunk, static_cast<std::size_t>(range->end - range->begin));
        live_chunks.erase(chunk);
        ::operator delete(chunk);
    }
    chunks.clear();
    chunks.shrink_to_fit();
    next = end = nullptr;
    set_next = set_end = nullptr;
    held = 0;
    next_chunk = 0;
}

void ARENA::swap(ARENA& other) noexcept {
    chunks.swap(other.chunks);
    std::swap(next, other.next);
    std::swap(end, other.end);
    std::swap(held, other.held);
    std::swap(next_chunk, other.next_chunk);
    std::swap(set_next, other.set_next);
    std::swap(set_end, other.set_end);
}

char* ARENA::new_chunk(std::size_t bytes) noexcept {
    char* chunk = static_cast<char*>(::operator new(bytes, std::nothrow));
    if (!chunk)
        return nullptr;
    try {
        chunks.push_back(chunk);
    } catch (const std::bad_alloc&) {
        ::operator delete(chunk);
        return nullptr;
    }
    if (!live_chunks.insert(chunk, chunk + bytes)) {
        chunks.pop_back();
        ::operator delete(chunk);
        return nullptr;
    }
    ORVE_POISON(chunk, bytes);
    held += bytes;
    return chunk;
}

bool ARENA::add_chunk(std::size_t at_least) noexcept {
    std::size_t size = next_chunk ? next_chunk : first_chunk;
    while (size - heap_header_room < at_least && size < largest_chunk)
        size *= 2;
    std::size_t bytes = size - heap_header_room;
    if (bytes < at_least)
        bytes = at_least; // a single object larger than a chunk gets its own
    char* chunk = new_chunk(bytes);
    if (!chunk)
        return false;
    next = chunk;
    end = chunk + bytes;
    next_chunk = size < largest_chunk ? size * 2 : largest_chunk;
    return true;
}

ARENA::SET_RUN::SET_RUN(ARENA& arena, std::size_t bytes) : arena(arena) {
    // A chunk of its own, so the objects built meanwhile do not land between
    // the sets and the arena's current chunk is not cut short.
    // operator new gives at least `alignment`: room for the way up to the
    // next boundary.
    const std::size_t room = rounded(bytes) + set_run_alignment - alignment;
    if (char* chunk = bytes ? arena.new_chunk(room) : nullptr) {
        const std::size_t misalignment =
            reinterpret_cast<std::uintptr_t>(chunk) & (set_run_alignment - 1);
        arena.set_next = misalignment ? chunk + (set_run_alignment - misalignment) : chunk;
        arena.set_end = arena.set_next + rounded(bytes);
    }
}

ARENA::SET_RUN::~SET_RUN() {
    arena.set_next = arena.set_end = nullptr;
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

void* ARENA::take_set(std::size_t bytes) noexcept {
    bytes = rounded(bytes ? bytes : 1);
    if (static_cast<std::size_t>(set_end - set_next) < bytes)
        return take(bytes);
    void* p = set_next;
    set_next += bytes;
    ORVE_UNPOISON(p, bytes);
    return p;
}

void* ARENA::allocate_object(std::size_t bytes) noexcept {
    if (current)
        return current->take(bytes);
    return ::operator new(bytes, std::nothrow);
}

void* ARENA::allocate_set(std::size_t bytes) noexcept {
    if (current)
        return current->take_set(bytes);
    return ::operator new(bytes, std::nothrow);
}

bool ARENA::holds(const void* p) noexcept {
    return p && live_chunks.find(static_cast<const char*>(p)) != nullptr;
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
