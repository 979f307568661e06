// LIST: the cursor semantics every traversal of links depends on.

#include "core/list.h"
#include "core/nodes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Reads the list the way the nodes do: rewind, then count rounds of current
// and next.
std::vector<BASE_LINK*> walk(LIST& list) {
    std::vector<BASE_LINK*> seen;
    list.rewind();
    for (int i = 0, n = list.count(); i < n; ++i) {
        seen.push_back(list.current());
        list.next();
    }
    return seen;
}

// Counts its own destructions, so a test sees which links a list destroyed.
int destroyed = 0;
class COUNTED_LINK : public BASE_LINK {
public:
    COUNTED_LINK() : BASE_LINK(1) {}
    ~COUNTED_LINK() override { ++destroyed; }
};

TEST(List, AppendToAnEmptyListMakesHeadAndTailWithNothingCurrent) {
    LIST list;
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.current(), nullptr);
    list.rewind();
    EXPECT_EQ(list.current(), nullptr);
    BASE_LINK a(1);
    EXPECT_EQ(list.append(&a), 1);
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(list.current(), nullptr);
    list.rewind();
    EXPECT_EQ(list.current(), &a);
    list.next(); // the tail wraps to the head, which is the same element
    EXPECT_EQ(list.current(), &a);
    list.clear();
}

TEST(List, TraversalVisitsEachOnceAndLeavesTheHeadCurrent) {
    LIST list;
    BASE_LINK a(1), b(1), c(1);
    list.append(&a);
    list.append(&b);
    list.append(&c);
    EXPECT_EQ(walk(list), (std::vector<BASE_LINK*>{&a, &b, &c}));
    EXPECT_EQ(list.current(), &a);
    list.clear();
}

TEST(List, InsertGoesBeforeTheCurrentElementAndTheCursorStays) {
    LIST list;
    BASE_LINK a(1), b(1), c(1), x(1), y(1), z(1);
    list.append(&a);
    list.append(&b);
    list.append(&c);

    list.rewind();
    EXPECT_EQ(list.insert(&x), 1); // head current: x goes to the front
    EXPECT_EQ(list.current(), &a);
    EXPECT_EQ(list.count(), 4);

    EXPECT_EQ(list.find(&b), 3);
    EXPECT_EQ(list.insert(&y), 1); // y just before b, b stays current
    EXPECT_EQ(list.current(), &b);

    EXPECT_EQ(list.find(&c), 5); // the tail current: before the tail
    list.insert(&z);
    EXPECT_EQ(list.current(), &c);
    EXPECT_EQ(walk(list), (std::vector<BASE_LINK*>{&x, &a, &y, &b, &z, &c}));

    // Walking backwards from the tail through prev is covered by deleting
    // from the middle and the ends: every neighbour must have been joined.
    list.clear();
}

TEST(List, FindReturnsTheFirstPositionOrNothing) {
    LIST list;
    BASE_LINK a(1), b(1), missing(1);
    EXPECT_EQ(list.find(&a), 0);
    EXPECT_EQ(list.current(), nullptr);
    list.append(&a);
    list.append(&b);
    list.append(&a); // stored twice
    EXPECT_EQ(list.find(&a), 1);
    EXPECT_EQ(list.current(), &a);
    EXPECT_EQ(list.find(&b), 2);
    EXPECT_EQ(list.find(&missing), 0);
    EXPECT_EQ(list.current(), nullptr);
    // Our choice for a case no caller produces: next without a
    // current element makes the head current, as a wrap from the tail does.
    list.next();
    EXPECT_EQ(list.current(), &a);
    list.clear();
}

TEST(List, DeleteCurrentDestroysTheLinkAndUnlinksEveryPosition) {
    destroyed = 0;
    {
        LIST list;
        EXPECT_EQ(list.delete_current(), 0);
        auto* only = new COUNTED_LINK;
        list.append(only);
        list.rewind();
        EXPECT_EQ(list.delete_current(), 1);
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(list.count(), 0);
        EXPECT_EQ(list.current(), nullptr);
        list.rewind();
        EXPECT_EQ(list.current(), nullptr);

        // Head of two: the other becomes head and tail.
        auto* first = new COUNTED_LINK;
        auto* second = new COUNTED_LINK;
        list.append(first);
        list.append(second);
        list.rewind();
        EXPECT_EQ(list.delete_current(), 1);
        EXPECT_EQ(list.current(), nullptr);
        EXPECT_EQ(walk(list), std::vector<BASE_LINK*>{second});
        BASE_LINK after(1);
        list.append(&after); // the tail is right: append lands after second
        EXPECT_EQ(walk(list), (std::vector<BASE_LINK*>{second, &after}));

        // Middle, then tail.
        auto* third = new COUNTED_LINK;
        list.append(third);
        EXPECT_EQ(list.find(&after), 2);
        list.remove_current(); // out without destroying
        EXPECT_EQ(walk(list), (std::vector<BASE_LINK*>{second, third}));
        EXPECT_EQ(list.find(third), 2);
        EXPECT_EQ(list.delete_current(), 1);
        EXPECT_EQ(walk(list), std::vector<BASE_LINK*>{second});
        list.append(&after); // tail fixed after deleting the tail
        EXPECT_EQ(walk(list), (std::vector<BASE_LINK*>{second, &after}));
        EXPECT_EQ(destroyed, 3); // only, first, third
        list.delete_item(second);
        list.clear();
    }
    EXPECT_EQ(destroyed, 4);
}

TEST(List, DeleteItemOfAnAbsentLinkDestroysNothing) {
    destroyed = 0;
    LIST list;
    COUNTED_LINK kept;
    COUNTED_LINK absent;
    list.append(&kept);
    EXPECT_EQ(list.delete_item(&absent), 0);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(list.count(), 1);
    list.clear();
}

TEST(List, ClearLeavesTheLinksAlive) {
    destroyed = 0;
    COUNTED_LINK a, b, c;
    a.set_value(0.5, 0);
    {
        LIST list;
        list.append(&a);
        list.append(&b);
        list.append(&c);
        list.clear();
        EXPECT_EQ(list.count(), 0);
        EXPECT_EQ(list.current(), nullptr);
        list.append(&c);
        EXPECT_EQ(walk(list), std::vector<BASE_LINK*>{&c});
    } // destruction clears again
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(a.get_value(0), 0.5);
}

} // namespace
