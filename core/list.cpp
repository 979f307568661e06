/*
 * Edits the doubly linked list around one shared cursor: insertion and removal act where it
 * stands, and a search leaves it on the element found or on none. Deleting by link is a search
 * followed by a removal at the cursor, so the position passes between the methods through that
 * field. Changes to the elements bump the structure count, which makes compiled passes stale.
 */
#include "core/list.h"

#include "core/arena.h"
#include "core/generation.h"
#include "core/nodes.h"

#include <cstdio>
#include <new>

void* LIST::ELEMENT::operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
    return ARENA::allocate_object(bytes);
}

void LIST::ELEMENT::operator delete(void* p, std::size_t bytes) noexcept {
    ARENA::free_object(p, bytes);
}

int LIST::append(BASE_LINK* link) {
    structure::cursor_moved();
    cursor = nullptr;
    return insert(link);
}

int LIST::insert(BASE_LINK* link) {
    // Allocated before any pointer changes, so a failure leaves the elements and their count as
    // they were.
    ELEMENT* element = new (std::nothrow) ELEMENT{nullptr, nullptr, link};
    if (!element) {
        std::fputs("Unable to allocate Node...\n", stdout);
        return 0;
    }
    structure::changed();
    structure::cursor_moved(); // before the head, the cursor no longer is the head
    if (!cursor) {
        element->prev = tail;
        if (tail)
            tail->next = element;
        else
            head = element;
        tail = element;
    } else if (cursor == head) {
        element->next = head;
        head->prev = element;
        head = element;
    } else {
        // The cursor is neither null nor the head here, so its prev exists: inserting X with B
        // current turns A, B into A, X, B.
        element->prev = cursor->prev;
        element->next = cursor;
        cursor->prev->next = element;
        cursor->prev = element;
    }
    ++element_count;
    return 1;
}

int LIST::find(BASE_LINK* link) {
    structure::cursor_moved();
    cursor = nullptr;
    int position = 1;
    for (ELEMENT* e = head; e; e = e->next, ++position) {
        if (e->item == link) {
            cursor = e;
            return position;
        }
    }
    return 0;
}

int LIST::delete_item(BASE_LINK* link) {
    return find(link) ? delete_current() : 0;
}

void LIST::unlink_current() {
    structure::changed();
    structure::cursor_moved();
    ELEMENT* e = cursor;
    if (e == head) {
        if (e == tail)
            tail = nullptr;
        else
            e->next->prev = nullptr;
        // For a sole element next is null, so head and tail both end up null.
        head = e->next;
    } else if (e == tail) {
        e->prev->next = nullptr;
        tail = e->prev;
    } else {
        e->prev->next = e->next;
        e->next->prev = e->prev;
    }
    delete e;
    cursor = nullptr;
    --element_count;
}

int LIST::delete_current() {
    if (!cursor)
        return 0;
    // Must come before unlinking, which frees the element holding the link pointer.
    delete cursor->item; // as a BASE_LINK: its destructor is virtual
    unlink_current();
    return 1;
}

int LIST::remove_current() {
    if (!cursor)
        return 0;
    unlink_current();
    return 1;
}

void LIST::clear() {
    structure::changed();
    structure::cursor_moved();
    ELEMENT* e = head;
    while (e) {
        ELEMENT* following = e->next;
        delete e;
        e = following;
    }
    head = tail = cursor = nullptr;
    element_count = 0;
}
