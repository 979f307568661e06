// Nodes and links: ids, the generator, wiring, the feed-forward sum, the
// node record and the slot order of the virtual operations.

#include "core/base_network.h"
#include "core/nodes.h"
#include "io/numbers.h"

#include "tests/support/vtable_slot.h"
#include <gtest/gtest.h>

#include <cstdint>
#include <iomanip>
#include <locale>
#include <sstream>

namespace {

using orve_test::slot_of;

// These numbers pin the declaration order of the virtual functions: inserting, removing or
// swapping one shifts the slots after it. Slots in a node's table are counted from 1 here, and a
// new virtual in BASE_NODE would also push the first own operation of both derived classes below
// past 14.
TEST(Nodes, VirtualOperationsStandInTheirSlots) {
    EXPECT_EQ(slot_of(&BASE_NODE::run), 1);
    EXPECT_EQ(slot_of(&BASE_NODE::learn), 2);
    EXPECT_EQ(slot_of(&BASE_NODE::notify), 3);
    EXPECT_EQ(slot_of(&BASE_NODE::load), 4);
    EXPECT_EQ(slot_of(&BASE_NODE::save), 5);
    EXPECT_EQ(slot_of(&BASE_NODE::get_value), 6);
    EXPECT_EQ(slot_of(&BASE_NODE::set_value), 7);
    EXPECT_EQ(slot_of(&BASE_NODE::get_error), 8);
    EXPECT_EQ(slot_of(&BASE_NODE::set_error), 9);
    EXPECT_EQ(slot_of(&BASE_NODE::get_name), 10);
    EXPECT_EQ(slot_of(&BASE_NODE::print), 11);
    // Slots 12 and 13 are the two destructor entries, outside the slots.
    EXPECT_EQ(slot_of(&FEED_FORWARD_NODE::transfer), 14);
    // Slot 14 again, as for transfer above: BASE_NETWORK and FEED_FORWARD_NODE each extend the
    // node table on their own, so their first added operations share a number without clashing.
    EXPECT_EQ(slot_of(&BASE_NETWORK::create_network), 14);
    EXPECT_EQ(slot_of(&BASE_NETWORK::load_inputs), 15);
    EXPECT_EQ(slot_of(&BASE_NETWORK::save_network), 16);
    EXPECT_EQ(slot_of(&BASE_NETWORK::load_network), 17);

    // Links have a table of their own, so the count starts over at 1 and runs without a gap to
    // notify at 20.
    EXPECT_EQ(slot_of(&BASE_LINK::save), 1);
    EXPECT_EQ(slot_of(&BASE_LINK::load), 2);
    EXPECT_EQ(slot_of(&BASE_LINK::get_value), 3);
    EXPECT_EQ(slot_of(&BASE_LINK::set_value), 4);
    EXPECT_EQ(slot_of(&BASE_LINK::set_source), 5);
    EXPECT_EQ(slot_of(&BASE_LINK::set_dest), 6);
    EXPECT_EQ(slot_of(&BASE_LINK::source), 7);
    EXPECT_EQ(slot_of(&BASE_LINK::dest), 8);
    EXPECT_EQ(slot_of(&BASE_LINK::get_name), 9);
    EXPECT_EQ(slot_of(&BASE_LINK::update_weight), 10);
    EXPECT_EQ(slot_of(&BASE_LINK::source_value), 11);
    EXPECT_EQ(slot_of(&BASE_LINK::dest_value), 12);
    EXPECT_EQ(slot_of(&BASE_LINK::source_error), 13);
    EXPECT_EQ(slot_of(&BASE_LINK::dest_error), 14);
    EXPECT_EQ(slot_of(&BASE_LINK::weighted_source_value), 15);
    EXPECT_EQ(slot_of(&BASE_LINK::weighted_dest_value), 16);
    EXPECT_EQ(slot_of(&BASE_LINK::weighted_source_error), 17);
    EXPECT_EQ(slot_of(&BASE_LINK::weighted_dest_error), 18);
    EXPECT_EQ(slot_of(&BASE_LINK::value_count), 19);
    EXPECT_EQ(slot_of(&BASE_LINK::notify), 20);

    // Subclasses add no data members.
    EXPECT_EQ(sizeof(INPUT_NODE), sizeof(BASE_NODE));
    EXPECT_EQ(sizeof(BIAS_NODE), sizeof(BASE_NODE));
    EXPECT_EQ(sizeof(FEED_FORWARD_NODE), sizeof(BASE_NODE));
}

// Nodes and links count separately, so node 0 and link 0 exist side by side. The order of the
// declarations matters: the network made between the two nodes takes 1 and pushes the second node
// to 2.
TEST(Nodes, IdsComeFromTwoCountersStartingAtZero) {
    // Each test runs in its own process, so the counters start fresh here.
    BASE_NODE first(1, 1);
    BASE_NETWORK network; // a network is a node and takes an id too
    BASE_NODE second(1, 1);
    BASE_LINK link0(1), link1(1);
    EXPECT_EQ(first.get_id(), 0);
    EXPECT_EQ(network.get_id(), 1);
    EXPECT_EQ(second.get_id(), 2);
    EXPECT_EQ(link0.get_id(), 0);
    EXPECT_EQ(link1.get_id(), 1);
    // load overwrites an id and leaves the counters alone.
    std::istringstream record("  77\n1 0\n1 0\n");
    // The record reads as id 77, then one value of 0, then one error of 0.
    second.load(record);
    EXPECT_EQ(second.get_id(), 77);
    // The fourth node made in this process gets 3, not 78, which shows that the loaded id did not
    // feed back into the counter.
    EXPECT_EQ(INPUT_NODE(1).get_id(), 3);
}

// advance_ids moves both counters or neither. That keeps new ids above those already handed out,
// so a refused call must not leave one counter ahead of the other.
TEST(Nodes, CountersMoveOnButNeverBack) {
    EXPECT_EQ(next_node_id(), 0);
    EXPECT_EQ(next_link_id(), 0);
    BASE_NODE first(1, 1);
    BASE_LINK link(1);
    EXPECT_EQ(next_node_id(), 1);
    EXPECT_EQ(next_link_id(), 1);
    // Moved on: the next objects take those ids.
    ASSERT_TRUE(advance_ids(40, 7));
    // Each temporary uses up the id it reports, so the counters now stand at 41 and 8, exactly the
    // pair that the next advance_ids call passes.
    EXPECT_EQ(BASE_NODE(1, 1).get_id(), 40);
    EXPECT_EQ(BASE_LINK(1).get_id(), 7);
    // Staying where they are is allowed; going back is not, for either one,
    // and then neither moves.
    EXPECT_TRUE(advance_ids(41, 8));
    // Here the node id lies behind (40 < 41) while the link id lies ahead; the next line has it
    // the other way round. The counters still read 41 and 8 afterwards, so no half of a refused
    // call was applied.
    EXPECT_FALSE(advance_ids(40, 9));
    EXPECT_FALSE(advance_ids(50, 7));
    EXPECT_EQ(next_node_id(), 41);
    EXPECT_EQ(next_link_id(), 8);
}

TEST(Nodes, TheStateReadBackGivesTheSameDraws) {
    // One draw first, so that the state read back is not the starting one. Otherwise a
    // set_random_state that merely reset the generator would pass.
    random_integer();
    // The state has to be read before a and b are drawn, because each draw changes it; restoring
    // it replays both.
    const std::uint32_t state = current_random_state();
    const int a = random_integer(), b = random_integer();
    set_random_state(state);
    EXPECT_EQ(random_integer(), a);
    EXPECT_EQ(random_integer(), b);
}

// This relies on a fresh process whose generator still stands at its starting state. One extra
// draw before the loop would shift the whole sequence by one place.
TEST(Nodes, TheGeneratorIsTheClassicCLcg) {
    // The first draws of the C library generator with the seed 1.
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int e : expected)
        EXPECT_EQ(random_integer(), e);
}

// Worked for state 1: 214013 + 2531011 = 2745024, and 2745024 / 65536 = 41.9, so the draw is 41.
// State 0 leaves 2531011, which gives 38. State 4294967295 acts as -1 in the modular arithmetic:
// 2531011 - 214013 = 2316998, which gives 35.
TEST(Nodes, SettingTheStateGivesThatStatesDraws) {
    // state * 214013 + 2531011, taken mod 2^32, then bits 16 to 30.
    struct CASE {
        std::uint32_t state;
        int first, second;
    } cases[] = {{1, 41, 18467}, {0, 38, 7719}, {4294967295u, 35, 29739}};
    for (const CASE& c : cases) {
        random_integer(); // wherever the generator stood before
        set_random_state(c.state);
        EXPECT_EQ(random_integer(), c.first) << c.state;
        EXPECT_EQ(random_integer(), c.second) << c.state;
    }
}

// scale_draw maps a draw d to d / 32767 * (high - low) + low. A draw of 32767 would land exactly
// on high, so it is folded to 0 and yields low, which keeps the range half open.
TEST(Nodes, RandomBetweenReachesLowButNeverHigh) {
    EXPECT_EQ(scale_draw(0, -1.0, 1.0), -1.0);
    EXPECT_EQ(scale_draw(32767, -1.0, 1.0), -1.0); // 32767 counts as 0
    // The largest draw that counts as itself: -1 + 2 * 32766 / 32767 is about 0.99994, still below
    // high.
    EXPECT_EQ(scale_draw(32766, -1.0, 1.0), -1.0 + 2.0 * 32766 / 32767);
    EXPECT_LT(scale_draw(32766, -1.0, 1.0), 1.0);
    // The first weight of every run: draw 41.
    EXPECT_EQ(random_between(-1.0, 1.0), (41 / 32767.0) * 2.0 + -1.0);
}

TEST(Nodes, ZeroCountsGiveEmptySetsAndTheRecordSaysSo) {
    // One zero and one negative count: both must end as empty sets, and the -3 must not reach the
    // record.
    BASE_NODE empty(0, -3);
    EXPECT_EQ(empty.value_count(), 0);
    EXPECT_EQ(empty.error_count(), 0);
    std::ostringstream out;
    empty.save(out);
    // The id is padded to four columns; each set is a line with its count, and nothing follows a
    // count of 0.
    EXPECT_EQ(out.str(), "   0\n0\n0\n");
}

// A negative count in a record loads as an empty set, and what follows it is
// the next field, not values of the set.
TEST(Nodes, NegativeStoredCountsLoadAsEmptySets) {
    // The node starts with two values and two errors, so the zero counts checked below can come
    // from load alone.
    BASE_NODE node(2, 2);
    std::istringstream node_record("7\n-2\n-1\n");
    node.load(node_record);
    EXPECT_FALSE(node_record.fail());
    EXPECT_EQ(node.get_id(), 7);
    EXPECT_EQ(node.value_count(), 0);
    EXPECT_EQ(node.error_count(), 0);
    std::ostringstream saved;
    node.save(saved);
    // The stored -2 and -1 are not carried along: saving again writes 0 for both sets.
    EXPECT_EQ(saved.str(), "   7\n0\n0\n");

    BASE_LINK link(3);
    // Read as id 4, count -5, then a 9 that belongs to whoever reads next. Had load taken the 9 as
    // a weight, the read_int below would find nothing.
    std::istringstream link_record("4 -5 9");
    link.load(link_record);
    EXPECT_EQ(link.get_id(), 4);
    EXPECT_EQ(link.value_count(), 0);
    int next = 0;
    EXPECT_TRUE(io::read_int(link_record, next));
    EXPECT_EQ(next, 9);
}

TEST(Nodes, NodeRecordWritesIdValuesAndErrors) {
    // Uses up node ids 0 to 12343, so that the node made next gets a five-digit id.
    for (int i = 0; i < 12344; ++i)
        BASE_NODE skipped(0, 0);
    BASE_NODE node(3, 1); // id 12344: wider than the field, written in full
    node.set_value(0.5, 0);
    node.set_value(0.9, 1);
    node.set_value(-0.00001, 2);
    node.set_error(-2.0, 0);
    std::ostringstream out;
    node.save(out);
    // Values are written with up to 18 significant digits, so 0.9 appears as 0.900000000000000022
    // and reads back as the very same double. Numbers with a short exact form, such as 0.5 and -2,
    // stay short.
    EXPECT_EQ(out.str(), "12344\n3 0.5 0.900000000000000022 -1.00000000000000008e-05\n1 -2\n");

    // The copy begins with one value, one error and the id 12345, so load has to resize the value
    // set as well as replace the id.
    BASE_NODE copy(1, 1);
    std::istringstream in(out.str());
    copy.load(in);
    EXPECT_EQ(copy.get_id(), 12344);
    // ASSERT rather than EXPECT: with fewer than three values, the reads of elements 1 and 2 below
    // would run past the set.
    ASSERT_EQ(copy.value_count(), 3);
    EXPECT_EQ(copy.get_value(1), 0.9);
    EXPECT_EQ(copy.get_value(2), -0.00001);
    ASSERT_EQ(copy.error_count(), 1);
    EXPECT_EQ(copy.get_error(0), -2.0);

    // An incomplete record changes nothing.
    std::istringstream cut("5\n3 1 2\n");
    // The count promises three values and two follow. The id 5 was readable by then, yet the node
    // keeps 12344, so load must take over its fields after the whole record has been read. The
    // failed stream is how a caller learns of it.
    copy.load(cut);
    EXPECT_EQ(copy.get_id(), 12344);
    EXPECT_EQ(copy.value_count(), 3);
    EXPECT_TRUE(cut.fail());
}

TEST(Nodes, BiasNodeKeepsItsBiasAgainstSetValueButNotLoad) {
    BIAS_NODE bias(1.0);
    EXPECT_STREQ(bias.get_name(), "BIAS_NODE");
    // Index 3 lies beyond the single value the node holds; a bias node answers with its bias
    // whatever the index.
    EXPECT_EQ(bias.get_value(3), 1.0);
    bias.set_value(0.25, 0);
    EXPECT_EQ(bias.get_value(0), 1.0);
    // Record: id 0, one value 0.25, one error 0. Load replaces the stored value itself, so a
    // network file decides the bias even though set_value cannot change it.
    std::istringstream in("0 1 0.25 1 0");
    bias.load(in);
    EXPECT_EQ(bias.get_value(0), 0.25);
}

// connect does three things: it appends the link to the source's out list, appends it to the
// destination's in list, and sets both ends in the link.
TEST(Nodes, ConnectAppendsInConnectionOrder) {
    BASE_NODE a(1, 1), b(1, 1), c(1, 1);
    BASE_LINK p(1), q(1);
    connect(&a, &b, &p);
    connect(&a, &c, &q);
    LIST& out = a.out_links();
    ASSERT_EQ(out.count(), 2);
    // LIST carries its own cursor, so a walk has to rewind before it reads current, and two walks
    // over the same list would disturb each other.
    out.rewind();
    EXPECT_EQ(out.current(), &p);
    out.next();
    EXPECT_EQ(out.current(), &q);
    EXPECT_EQ(b.in_links().count(), 1);
    EXPECT_EQ(c.in_links().count(), 1);
    EXPECT_EQ(p.source(), &a);
    EXPECT_EQ(p.dest(), &b);
    EXPECT_EQ(q.dest(), &c);
}

TEST(Nodes, FeedForwardRunSumsWeightedSourceValueZero) {
    FEED_FORWARD_NODE lonely(1, 1);
    lonely.set_value(7.0, 0);
    // Without incoming links the sum is 0, and run overwrites the 7.0 with it instead of leaving
    // the old value.
    lonely.run(0);
    EXPECT_EQ(lonely.get_value(0), 0.0); // transfer(0.0)

    INPUT_NODE one(2), half(1);
    one.set_value(1.0, 0);
    one.set_value(100.0, 1); // never read: links read element 0
    half.set_value(0.5, 0);
    FEED_FORWARD_NODE sum(2, 1);
    BASE_LINK p(1), q(1);
    p.set_value(0.25, 0);
    q.set_value(0.5, 0);
    connect(&one, &sum, &p);
    connect(&half, &sum, &q);
    sum.set_value(9.0, 0);
    // 1.0 * 0.25 + 0.5 * 0.5 = 0.5. The argument of run picks the element that is written: element
    // 1 takes the sum while element 0 keeps its 9.0 until run(0).
    sum.run(1);
    EXPECT_EQ(sum.get_value(1), 0.5);
    EXPECT_EQ(sum.get_value(0), 9.0);
    sum.run(0);
    EXPECT_EQ(sum.get_value(0), 0.5);
}

TEST(Nodes, LinkArithmetic) {
    BASE_LINK link(2);
    link.set_value(0.5, 0);
    link.set_value(0.2, 1);
    // Adds to element 0, the weight, and leaves element 1 at 0.2.
    link.update_weight(0.1);
    EXPECT_EQ(link.get_value(0), 0.5 + 0.1);
    EXPECT_EQ(link.get_value(1), 0.2);

    BASE_NODE from(1, 1), to(1, 1);
    from.set_value(0.25, 0);
    from.set_error(4.0, 0);
    to.set_value(3.0, 0);
    to.set_error(-0.2, 0);
    BASE_LINK w(1);
    w.set_value(0.5, 0);
    connect(&from, &to, &w);
    // Each weighted form multiplies the weight 0.5 by one number from one end: -0.2 gives -0.1,
    // 4.0 gives 2.0, 0.25 gives 0.125 and 3.0 gives 1.5. Distinct inputs make a mix-up of ends, or
    // of value and error, show.
    EXPECT_EQ(w.weighted_dest_error(0), -0.1);
    EXPECT_EQ(w.weighted_source_error(0), 2.0);
    EXPECT_EQ(w.weighted_source_value(0), 0.125);
    EXPECT_EQ(w.weighted_dest_value(0), 1.5);
    EXPECT_EQ(w.source_value(0), 0.25);
    EXPECT_EQ(w.dest_value(0), 3.0);
    EXPECT_EQ(w.source_error(0), 4.0);
    EXPECT_EQ(w.dest_error(0), -0.2);
    EXPECT_EQ(w.value_count(), 1);
    EXPECT_STREQ(w.get_name(), "BASE_LINK");

    // A link sees a node subclass's get_value.
    BIAS_NODE bias(1.0);
    BASE_LINK from_bias(1);
    from_bias.set_value(0.75, 0);
    connect(&bias, &to, &from_bias);
    // The index 3 goes to the source node, while the weight still comes from element 0. The bias
    // node answers 1.0 for it, so 1.0 * 0.75 = 0.75.
    EXPECT_EQ(from_bias.weighted_source_value(3), 0.75);
}

TEST(Nodes, BaseLinkRecordRoundTrips) {
    BASE_LINK link(2);
    link.set_value(0.5, 0);
    link.set_value(-0.25, 1);
    std::ostringstream out;
    link.save(out);
    EXPECT_EQ(out.str(), "   0\n2 0.5 -0.25\n");
    // The copy is made with no weights and the id 1, so both the id 0 and the two weights below
    // must have come from the record.
    BASE_LINK copy(0);
    std::istringstream in(out.str());
    copy.load(in);
    EXPECT_EQ(copy.get_id(), 0);
    ASSERT_EQ(copy.value_count(), 2);
    EXPECT_EQ(copy.get_value(1), -0.25);
}

TEST(Nodes, DisconnectRemovesTheFirstLinkToTheDestination) {
    BASE_NODE a(1, 1), b(1, 1), c(1, 1);
    // On the heap because disconnect deletes the link it removes. Links on the stack, as in the
    // other tests, must not be handed to it.
    auto* p = new BASE_LINK(1);
    auto* q = new BASE_LINK(1);
    connect(&a, &b, p);
    connect(&a, &c, q);
    // The result is the number of links removed. Direction counts: a leads to c, so asking for c
    // to a finds nothing, and both refusals leave the lists as they were.
    EXPECT_EQ(disconnect(&b, &c), 0);
    EXPECT_EQ(disconnect(&c, &a), 0);
    EXPECT_EQ(a.out_links().count(), 2);

    EXPECT_EQ(disconnect(&a, &b), 1); // p is destroyed (ASan would see a double free)
    EXPECT_EQ(a.out_links().count(), 1);
    // The link must leave the destination's list too, or b would keep a pointer to a deleted link.
    EXPECT_EQ(b.in_links().count(), 0);
    a.out_links().rewind();
    EXPECT_EQ(a.out_links().current(), q);
    EXPECT_EQ(disconnect(&a, &c), 1);
    EXPECT_EQ(a.out_links().count(), 0);
    EXPECT_EQ(c.in_links().count(), 0);
}

TEST(Nodes, PrintLaysOutTheNodeAndItsLinks) {
    // Ids: nodes 0..9, links 0..7 (the ones made here).
    BASE_NODE lonely(0, 0); // node 0
    std::ostringstream empty;
    lonely.print(empty);
    EXPECT_EQ(empty.str(), "Node ID: 0   Node Name: BASE_NODE\nValue Set: \nError Set: \n\n");

    BASE_NODE n1(0, 0);          // 1
    FEED_FORWARD_NODE two(2, 1); // 2
    // Unnamed nodes used up for their ids; the ids in the expected text depend on this exact order
    // of construction.
    for (int i = 3; i < 9; ++i)
        BASE_NODE(0, 0); // 3 .. 8
    INPUT_NODE nine(1);  // 9
    BIAS_NODE bias(1.0); // 10
    for (int i = 0; i < 7; ++i)
        BASE_LINK(0);   // links 0 .. 6
    BASE_LINK seven(1); // link 7
    seven.set_value(0.25, 0);
    // This one link is printed twice: as an out link of node 2 and as an in link of node 9, each
    // time naming the node at the other end.
    connect(&two, &nine, &seven);
    BASE_LINK eight(2); // link 8, into node 2
    eight.set_value(1.0 / 3.0, 0);
    eight.set_value(-1234567.0, 1);
    connect(&bias, &two, &eight);
    two.set_value(0.1234567, 0);
    two.set_value(1e-7, 1);
    two.set_error(-2.5, 0);

    std::ostringstream out;
    two.print(out);
    // An untouched stream prints six significant digits, so 0.1234567 becomes 0.123457 and
    // -1234567 becomes -1.23457e+06. In links come before out links.
    EXPECT_EQ(out.str(),
              "Node ID: 2   Node Name: FEED_FORWARD_NODE\n"
              "Value Set: 0.123457 1e-07 \n"
              "Error Set: -2.5 \n"
              "   In Link ID : 8  Link Name: BASE_LINK  Source Node: 10  Value Set: 0.333333 "
              "-1.23457e+06 \n"
              "   Out Link ID: 7  Link Name: BASE_LINK  Dest Node  : 9  Value Set: 0.25 \n"
              "\n");
    std::ostringstream in_side;
    nine.print(in_side);
    EXPECT_EQ(in_side.str(),
              "Node ID: 9   Node Name: INPUT_NODE\n"
              "Value Set: 0 \n"
              "Error Set: 0 \n"
              "   In Link ID : 7  Link Name: BASE_LINK  Source Node: 2  Value Set: 0.25 \n"
              "\n");
    std::ostringstream bias_text;
    bias.print(bias_text);
    // rfind with position 0 can match at the start alone, so a result of 0 means that the text
    // begins with this prefix.
    EXPECT_EQ(
        bias_text.str().rfind("Node ID: 10   Node Name: BIAS_NODE\nValue Set: 1 \nError Set: 0 \n"
                              "   Out Link ID: 8",
                              0),
        0u);
    // print leaves every list with its head current, as traversal does.
    EXPECT_EQ(two.in_links().current(), &eight);
}

// A stream whose own locale writes a decimal comma.
struct COMMA : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST(Nodes, PrintTakesTheStreamsFloatingPointSettings) {
    FEED_FORWARD_NODE from(1, 0);
    FEED_FORWARD_NODE node(2, 1);
    BASE_LINK link(1);
    link.set_value(0.25, 0);
    connect(&from, &node, &link);
    node.set_value(0.123456789, 0);
    node.set_value(1234.5, 1);
    node.set_error(-0.5, 0);

    struct CASE {
        const char* settings;
        // A plain function pointer is enough, since the lambdas in the table capture nothing.
        void (*apply)(std::ostream&);
        const char* values;
        const char* error;
        const char* weight;
    };
    // The last row differs from the others: precision and notation are taken from the stream, but
    // its decimal comma is not, so the numbers keep their points.
    const CASE cases[] = {
        {"precision 3", [](std::ostream& o) { o << std::setprecision(3); }, "0.123 1.23e+03 ",
         "-0.5 ", "0.25 "},
        {"fixed, precision 2", [](std::ostream& o) { o << std::fixed << std::setprecision(2); },
         "0.12 1234.50 ", "-0.50 ", "0.25 "},
        {"scientific, upper case",
         [](std::ostream& o) { o << std::scientific << std::uppercase << std::setprecision(1); },
         "1.2E-01 1.2E+03 ", "-5.0E-01 ", "2.5E-01 "},
        {"a decimal-comma locale on the stream",
         [](std::ostream& o) { o.imbue(std::locale(std::locale::classic(), new COMMA)); },
         "0.123457 1234.5 ", "-0.5 ", "0.25 "},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.settings);
        std::ostringstream out;
        c.apply(out);
        node.print(out);
        const std::string text = out.str();
        // The leading newline picks out the node's own value line. The link's values also follow
        // "Value Set: ", but after two spaces on the link's line, which is what the third search
        // uses.
        EXPECT_NE(text.find(std::string("\nValue Set: ") + c.values + "\n"), std::string::npos)
            << text;
        EXPECT_NE(text.find(std::string("\nError Set: ") + c.error + "\n"), std::string::npos)
            << text;
        EXPECT_NE(text.find(std::string("  Value Set: ") + c.weight + "\n"), std::string::npos)
            << text;
        // Ids stay whole decimal numbers whatever the settings.
        EXPECT_EQ(text.rfind("Node ID: " + std::to_string(node.get_id()) + "   Node Name: ", 0), 0u)
            << text;
    }
}

} // namespace
