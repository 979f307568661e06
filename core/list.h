#pragma once
// LIST: the doubly linked list of link references with a cursor in which
// every node keeps its in links and its out links. Traversal of links goes
// through the cursor: rewind, then count times current and next. The one
// exception is for_each_item, which looks at the links without moving the
// cursor, for checks that must leave every cursor where it stands.

#include "core/generation.h"

#include <cstddef>
#include <new>

class BASE_LINK;

class LIST {
public:
    LIST() = default;
    ~LIST() { clear(); }
    LIST(const LIST&) = delete;
    LIST& operator=(const LIST&) = delete;

    int count() const { return element_count; }
    // Makes no element current, then inserts: the link goes to the tail.
    int append(BASE_LINK* link);
    // Stores the link before the current element (at the front when the head
    // is current, at the tail when nothing is). The cursor does not move.
    // 1, or 0 when the element cannot be allocated.
    int insert(BASE_LINK* link);
    // Makes the first element holding the link current and returns its
    // position from 1; 0 and no current element when absent.
    int find(BASE_LINK* link);
    // find, then delete_current; 0 when the link is absent.
    int delete_item(BASE_LINK* link);
    // Destroys the current element's link and frees the element; no element
    // is current afterwards. 0 when nothing is current.
    int delete_current();
    // Unlinks and frees the current element but leaves its link alive (for
    // disconnect, which takes a link out of two lists and destroys it once).
    // No element is current afterwards. 0 when nothing is current.
    int remove_current();
    void rewind() { cursor = head; }
    BASE_LINK* current() const { return cursor ? cursor->item : nullptr; }
    // Advances the cursor; from the tail it wraps to the head. Without a
    // current element it makes the head current, as if the cursor had
    // wrapped (no caller does this).
    void next() {
        structure::cursor_moved();
        cursor = (cursor && cursor->next) ? cursor->next : head;
    }
    // Frees every element and leaves the links alive.
    void clear();
    // f(link) for every element from head to tail; the cursor stays.
    template <typename F> void for_each_item(F f) const {
        for (const ELEMENT* e = head; e; e = e->next)
            f(e->item);
    }

private:
    struct ELEMENT {
        ELEMENT* next;
        ELEMENT* prev;
        BASE_LINK* item;

        // Elements stored while a network builds live in its arena.
        static void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept;
        static void operator delete(void* p, std::size_t bytes) noexcept;
    };

    void unlink_current();

    ELEMENT* head = nullptr;
    ELEMENT* tail = nullptr;
    ELEMENT* cursor = nullptr;
    int element_count = 0;
};
