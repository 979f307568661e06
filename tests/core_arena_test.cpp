// ARENA: what is allocated inside a building scope lives in the arena, what
// is allocated outside comes from the heap, and freeing either kind is safe.
// AddressSanitizer and LeakSanitizer check the rest when the suite runs under
// them: a heap object the arena mistook for its own would leak, an arena
// object given to the heap would be a bad free.

#include "core/arena.h"
#include "core/nodes.h"
#include "core/sanitizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>
#include <utility>
#include <vector>

namespace {

bool in_arena(const void* p) {
    return ARENA::holds(p);
}

TEST(Arena, ObjectsBuiltInsideAScopeLiveInTheArenaAndOutsideOnTheHeap) {
    ARENA arena;
    BASE_NODE* inside = nullptr;
    BASE_LINK* inside_link = nullptr;
    {
        ARENA::BUILDING building(arena);
        inside = new BASE_NODE(3, 1);
        inside_link = new BASE_LINK(2);
        connect(inside, inside, inside_link);
    }
    auto outside = std::make_unique<BASE_NODE>(3, 1);

    EXPECT_TRUE(in_arena(inside));
    EXPECT_TRUE(in_arena(inside_link));
    EXPECT_FALSE(in_arena(outside.get()));
    EXPECT_GT(arena.chunk_bytes(), 0u);

    // A list element stored outside the scope, into a node inside the arena,
    // comes from the heap; destroying the node frees both kinds.
    BASE_LINK* late = new BASE_LINK(1);
    connect(inside, outside.get(), late);
    EXPECT_FALSE(in_arena(late));
    EXPECT_EQ(inside->out_links().count(), 2);

    // Sets work as usual in the arena: zeros, then what is stored.
    EXPECT_EQ(inside->get_value(2), 0.0);
    inside->set_value(0.25, 2);
    EXPECT_EQ(inside->get_value(2), 0.25);

    delete late; // heap: given back to operator delete
    outside->in_links().clear();
    delete inside_link; // arena: nothing to do until the arena goes
    delete inside;
    arena.release();
    EXPECT_EQ(arena.chunk_bytes(), 0u);
}

TEST(Arena, AllocationsAreAlignedDistinctAndGrowIntoNewChunks) {
    ARENA arena;
    std::vector<std::pair<std::uintptr_t, std::size_t>> taken;
    {
        ARENA::BUILDING building(arena);
        // Odd sizes, many chunks' worth, and one larger than any chunk.
        for (std::size_t size : {1u, 7u, 24u, 48u, 100u})
            for (int i = 0; i < 4000; ++i) {
                void* p = ARENA::allocate_object(size);
                ASSERT_NE(p, nullptr);
                std::memset(p, 0xA5, size);
                taken.emplace_back(reinterpret_cast<std::uintptr_t>(p), size);
            }
        void* big = ARENA::allocate_object(std::size_t(3) << 20);
        ASSERT_NE(big, nullptr);
        std::memset(big, 0, std::size_t(3) << 20);
        taken.emplace_back(reinterpret_cast<std::uintptr_t>(big), std::size_t(3) << 20);
    }
    std::sort(taken.begin(), taken.end());
    for (std::size_t i = 0; i < taken.size(); ++i) {
        EXPECT_EQ(taken[i].first % 8, 0u);
        EXPECT_TRUE(in_arena(reinterpret_cast<void*>(taken[i].first)));
        EXPECT_TRUE(in_arena(reinterpret_cast<void*>(taken[i].first + taken[i].second - 1)));
        if (i + 1 < taken.size()) {
            ASSERT_LE(taken[i].first + taken[i].second, taken[i + 1].first) << "overlap";
        }
    }
    const void* first = reinterpret_cast<void*>(taken.front().first);
    arena.release();
    EXPECT_FALSE(in_arena(first));
}

TEST(Arena, ScopesNestAndEndWithTheirBlock) {
    ARENA outer, inner;
    void* a = nullptr;
    void* b = nullptr;
    void* c = nullptr;
    {
        ARENA::BUILDING building_outer(outer);
        a = ARENA::allocate_object(16);
        {
            ARENA::BUILDING building_inner(inner);
            b = ARENA::allocate_object(16);
        }
        c = ARENA::allocate_object(16);
    }
    void* d = ARENA::allocate_object(16);
    EXPECT_TRUE(in_arena(a));
    EXPECT_TRUE(in_arena(b));
    EXPECT_TRUE(in_arena(c));
    EXPECT_FALSE(in_arena(d));
    inner.release();
    EXPECT_FALSE(in_arena(b));
    EXPECT_TRUE(in_arena(a)); // the other arena's chunks are untouched
    ARENA::free_object(d, 16);
    ARENA::free_object(a, 16);
}

TEST(Arena, ALinkOfTheArenaCanBeDisconnectedAndANodeReloaded) {
    ARENA arena;
    BASE_NODE* a = nullptr;
    BASE_NODE* b = nullptr;
    {
        ARENA::BUILDING building(arena);
        a = new BASE_NODE(1, 1);
        b = new BASE_NODE(1, 1);
        connect(a, b, new BASE_LINK(1));
        connect(a, b, new BASE_LINK(1));
    }
    EXPECT_EQ(disconnect(a, b), 1);
    EXPECT_EQ(a->out_links().count(), 1);
    EXPECT_EQ(b->in_links().count(), 1);

    // load drops the sets in the arena and takes new ones from the heap,
    // which the node's destruction gives back.
    std::istringstream record("7\n2 0.5 0.25\n1 -1\n");
    a->load(record);
    EXPECT_EQ(a->get_id(), 7);
    EXPECT_EQ(a->value_count(), 2);
    EXPECT_EQ(a->get_value(1), 0.25);
    EXPECT_EQ(a->get_error(0), -1.0);

    a->out_links().rewind();
    BASE_LINK* remaining = a->out_links().current();
    b->in_links().clear();
    a->out_links().clear();
    delete remaining;
    delete a;
    delete b;
}

TEST(Arena, SetsOfARunLieSideBySideWhateverIsBuiltBetweenThem) {
    ARENA arena;
    std::vector<BASE_LINK*> links;
    BASE_NODE* between = nullptr;
    BASE_LINK* after = nullptr;
    {
        ARENA::BUILDING building(arena);
        {
            // Room for five sets of two; the sixth link's set no longer fits.
            ARENA::SET_RUN sets(arena, 5 * 2 * sizeof(double));
            for (int i = 0; i < 6; ++i) {
                links.push_back(new BASE_LINK(2));
                if (i == 1)
                    between = new BASE_NODE(1, 1); // its sets come from the run too
            }
        }
        after = new BASE_LINK(2);
    }
    const double* first = links[0]->values();
    EXPECT_EQ(links[1]->values(), first + 2);
    EXPECT_EQ(between->values(), first + 4);
    EXPECT_EQ(between->errors(), first + 5);
    EXPECT_EQ(links[2]->values(), first + 6);
    EXPECT_EQ(links[3]->values(), first + 8);
    // Full: the rest come from the arena's ordinary chunks, still zeroed.
    for (BASE_LINK* link : {links[4], links[5], after}) {
        EXPECT_TRUE(in_arena(link->values()));
        EXPECT_TRUE(link->values() < first || link->values() >= first + 10);
        EXPECT_EQ(link->get_value(1), 0.0);
    }
    for (BASE_LINK* link : links)
        delete link;
    delete after;
    delete between;
}

// Whatever the heap gives the run's chunk, its first set starts a cache line:
// runs of several sizes, each after objects of the arena's own chunks.
TEST(Arena, TheFirstSetOfARunStartsOnA64ByteBoundary) {
    ARENA arena;
    std::vector<std::unique_ptr<BASE_LINK>> links;
    {
        ARENA::BUILDING building(arena);
        for (int run = 1; run <= 8; ++run) {
            links.push_back(std::make_unique<BASE_LINK>(run)); // outside any run
            ARENA::SET_RUN sets(arena, run * 2 * sizeof(double));
            links.push_back(std::make_unique<BASE_LINK>(2));
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(links.back()->values()) % 64, 0u)
                << "run " << run;
        }
    }
}

// Memory given back inside the arena, and the unused rest of a chunk, stay
// off limits until the arena is released.
TEST(ArenaDeathTest, UseAfterFreeInsideTheArenaIsCaughtUnderAddressSanitizer) {
#if defined(ORVE_ASAN)
    ARENA arena;
    BASE_LINK* link = nullptr;
    {
        ARENA::BUILDING building(arena);
        link = new BASE_LINK(2);
    }
    volatile const char* inside = reinterpret_cast<const char*>(link) + 8;
    delete link;
    EXPECT_DEATH((void)*inside, "use-after-poison");
    arena.release();
#else
    GTEST_SKIP() << "needs AddressSanitizer";
#endif
}

} // namespace
