#pragma once
// ARENA: where a network's nodes, links, value and error sets and list
// elements live. A network opens a BUILDING scope on its arena while it
// creates its objects; every node, link, set and list element allocated
// inside the scope comes from the arena, one after the other in large
// chunks, with no per-object heap header. Outside any scope they come from
// the heap as usual.
//
// Objects are still destroyed one by one by their owners (the network, a
// list, a node reloading its sets). Freeing memory that lies in an arena
// chunk does nothing; the chunks go back to the heap together when the
// network releases its arena, after every object in them has been destroyed.
//
// Single-threaded, like the rest of the network library.

#include <cstddef>
#include <vector>

class ARENA {
public:
    ARENA() = default;
    ~ARENA() { release(); }
    ARENA(const ARENA&) = delete;
    ARENA& operator=(const ARENA&) = delete;

    // Gives every chunk back to the heap. Whatever was allocated here must
    // have been destroyed before.
    void release();
    // Exchanges the chunks of two arenas (the objects in them stay put).
    void swap(ARENA& other) noexcept;

    // Bytes held in chunks, used or not.
    std::size_t chunk_bytes() const { return held; }

    // While a BUILDING lives, allocate_object takes from its arena. Scopes
    // nest; the previous one comes back on destruction.
    class BUILDING {
    public:
        explicit BUILDING(ARENA& arena) : previous(current) { current = &arena; }
        ~BUILDING() { current = previous; }
        BUILDING(const BUILDING&) = delete;
        BUILDING& operator=(const BUILDING&) = delete;

    private:
        ARENA* previous;
    };

    // While a SET_RUN lives (inside a BUILDING on the same arena), the value
    // and error sets allocated come one after the other, with no gap, from a
    // chunk of their own reserved for `bytes`, the first on a 64-byte
    // boundary: the sets of the links a network builds in a row lie side by
    // side in link order, where a compiled pass can walk them. When the
    // chunk cannot be had, or is full, sets come from the arena as usual.
    class SET_RUN {
    public:
        SET_RUN(ARENA& arena, std::size_t bytes);
        ~SET_RUN();
        SET_RUN(const SET_RUN&) = delete;
        SET_RUN& operator=(const SET_RUN&) = delete;

    private:
        ARENA& arena;
    };

    // Memory for a node, link, set or list element: from the arena being
    // built, or from operator new outside any scope. Aligned to 8 bytes.
    // Null (never an exception) when no memory can be had.
    static void* allocate_object(std::size_t bytes) noexcept;
    // The same for a value or error set: from the arena's SET_RUN, if it has
    // one with room, else as allocate_object.
    static void* allocate_set(std::size_t bytes) noexcept;
    // Gives back what allocate_object gave: nothing happens for memory in an
    // arena chunk, the rest goes to operator delete.
    static void free_object(void* p, std::size_t bytes) noexcept;
    // The same when the size is not known (sets).
    static void free_object(void* p) noexcept;

    // True when p lies in a chunk of some live arena.
    static bool holds(const void* p) noexcept;

private:
    void* take(std::size_t bytes) noexcept;
    void* take_set(std::size_t bytes) noexcept;
    bool add_chunk(std::size_t at_least) noexcept;
    // A chunk of exactly `bytes`, held and poisoned; null when there is no
    // memory.
    char* new_chunk(std::size_t bytes) noexcept;

    static ARENA* current;

    std::vector<char*> chunks;
    char* next = nullptr;
    char* end = nullptr;
    std::size_t held = 0;
    std::size_t next_chunk = 0;
    // The SET_RUN's chunk, while one lives.
    char* set_next = nullptr;
    char* set_end = nullptr;
};
