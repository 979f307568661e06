// The structure generation moves on with every change a compiled pass could
// be wrong about, and stands still for what it reads in place: values,
// weights and cursors.

#include "core/base_network.h"
#include "core/generation.h"
#include "core/nodes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>

namespace {

// Two nodes joined by two links, and a spare link, for each case to change.
struct WIRED {
    // The sizes match the records loaded below, two values and one error, so a load there moves
    // the generation on even though no size changes.
    BASE_NODE a{2, 1};
    BASE_NODE b{2, 1};
    // Plain pointers, because some cases destroy a link through a list or disconnect. Whatever is
    // left is freed through the out list of a, so a case must not take a living link out of that
    // list.
    BASE_LINK* p = new BASE_LINK(2);
    BASE_LINK* q = new BASE_LINK(2);
    // Owned here, outside both lists at first. A case that lets a list destroy it must release it,
    // or it would be deleted twice.
    std::unique_ptr<BASE_LINK> spare = std::make_unique<BASE_LINK>(2);
    WIRED() {
        connect(&a, &b, p);
        connect(&a, &b, q);
    }
    ~WIRED() {
        // What the lists still hold; a disconnected link is gone already.
        a.out_links().for_each_item([](BASE_LINK* link) { delete link; });
    }
};

struct CASE {
    const char* what;
    std::function<void(WIRED&)> change;
    bool moves_on;
    // Runs before the generation is sampled, so the setup a case needs is not counted as its
    // change. The delete_item case appends the spare link here, which would move the generation by
    // itself.
    std::function<void(WIRED&)> prepare = [](WIRED&) {};
};

TEST(Generation, MovesOnForEveryStructuralChangeAndOnlyThen) {
    const CASE cases[] = {
        {"append", [](WIRED& w) { w.a.in_links().append(w.spare.get()); }, true},
        {"insert", [](WIRED& w) { w.b.in_links().rewind(), w.b.in_links().insert(w.spare.get()); },
         true},
        {"delete_item", [](WIRED& w) { w.b.in_links().delete_item(w.spare.release()); }, true,
         [](WIRED& w) { w.b.in_links().append(w.spare.get()); }},
        {"remove_current",
         [](WIRED& w) {
             // Nothing is current after the appends, so the rewind picks p. It leaves only the in
             // list of b; the out list of a still holds it for the destructor.
             w.b.in_links().rewind();
             w.b.in_links().remove_current();
         },
         true},
        {"clear", [](WIRED& w) { w.b.in_links().clear(); }, true},
        {"disconnect", [](WIRED& w) { disconnect(&w.a, &w.b); }, true},
        {"set_source", [](WIRED& w) { w.p->set_source(&w.b); }, true},
        {"set_dest", [](WIRED& w) { w.p->set_dest(&w.a); }, true},
        {"node load",
         [](WIRED& w) {
             std::istringstream record("5\n2 0.5 0.25\n1 0\n");
             w.a.load(record);
         },
         true},
        {"link load",
         [](WIRED& w) {
             std::istringstream record("9\n2 0.5 0.25\n");
             w.p->load(record);
         },
         true},
        {"a link destroyed", [](WIRED& w) { w.spare.reset(); }, true},
        {"a node destroyed", [](WIRED&) { BASE_NODE gone(1, 1); }, true},
        {"a network destroyed", [](WIRED&) { BASE_NETWORK gone; }, true},
        {"set_value and set_error",
         [](WIRED& w) {
             w.a.set_value(0.75, 1);
             w.a.set_error(0.5, 0);
             w.p->set_value(0.125, 0);
             w.p->update_weight(0.25);
         },
         false},
        {"cursor moves",
         [](WIRED& w) {
             w.b.in_links().rewind();
             w.b.in_links().next();
             w.a.out_links().find(w.q);
             // The spare link is in no list, so this search fails and leaves nothing current. A
             // failed search is still only a cursor move.
             w.a.out_links().find(w.spare.get());
         },
         false},
        {"reading", [](WIRED& w) { w.p->weighted_source_value(0), w.a.out_links().count(); },
         false},
        {"a failed load",
         [](WIRED& w) {
             // Two values are announced and one is given, so the load fails and leaves the node as
             // it was, and the generation with it.
             std::istringstream record("5\n2 0.5");
             w.a.load(record);
         },
         false},
    };
    for (const CASE& c : cases) {
        // A new pair for each case, since many changes destroy links or empty lists. Its own
        // connects happen before the sample below.
        WIRED wired;
        c.prepare(wired);
        const std::uint64_t before = structure::generation();
        c.change(wired);
        // Only a difference is asked for, not a step of one, because a single change may move the
        // generation more than once.
        EXPECT_EQ(structure::generation() != before, c.moves_on) << c.what;
    }
}

} // namespace
