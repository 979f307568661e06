// The compiled pass against the object path: a network trained through
// run and learn (the compiled pass wherever it applies) must hold exactly
// what the same network driven node by node holds: every value, error and
// weight to the bit, every cursor where it stands, the same file. Each way
// the pass can go stale or not apply is a case.

#include "learning/backprop.h"
#include "learning/network_file.h"
#include "learning/plan_kernels.h"
#include "tests/support/training_loop.h"
#include "training/pattern.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using SET = std::vector<std::unique_ptr<PATTERN>>;

SET set_for(BACKPROP_NETWORK& net, int count) {
    return orve_test::fractional_patterns(net.layer_size(0), net.layer_size(net.layer_count() - 1),
                                          count);
}

// The object path: run and learn as BACKPROP_NETWORK does them node by node.
void walk_run(BACKPROP_NETWORK& net) {
    net.load_inputs();
    for (int i = net.first_hidden(); i < net.get_node_count(); ++i)
        net.get_node(i)->run(0);
}

void walk_learn(BACKPROP_NETWORK& net) {
    for (int i = net.get_node_count() - 1; i >= net.first_hidden(); --i)
        net.get_node(i)->learn(0);
}

// set_inputs and set_targets as the node classes' own operations do them.
void walk_set_inputs(BACKPROP_NETWORK& net, const PATTERN& p) {
    for (int i = 0; i < p.in_count() && i < net.get_node_count(); ++i)
        net.get_node(i)->set_value(p.in_value(i), 0);
}

void walk_set_targets(BACKPROP_NETWORK& net, const PATTERN& p) {
    for (int i = net.first_output(); i < net.get_node_count(); ++i)
        net.get_node(i)->set_error(p.out_value(i - net.first_output()), 0);
}

// One pattern of the trainer's sequence, through the network or node by
// node; `between` runs after run and before learn.
void step(
    BACKPROP_NETWORK& net, const PATTERN& p, bool walk,
    const std::function<void()>& between = [] {}) {
    walk ? walk_set_inputs(net, p) : net.set_inputs(p);
    walk ? walk_run(net) : net.run(0);
    between();
    walk ? walk_set_targets(net, p) : net.set_targets(p);
    walk ? walk_learn(net) : net.learn(0);
}

// The four calls of each pattern in one, learn_pattern.
void train_in_one_call(BACKPROP_NETWORK& net, const SET& set, int epochs) {
    for (int e = 0; e < epochs; ++e)
        for (const auto& p : set)
            net.learn_pattern(*p);
}

void train(BACKPROP_NETWORK& net, const SET& set, int epochs, bool walk) {
    for (int e = 0; e < epochs; ++e)
        for (const auto& p : set)
            step(net, *p, walk);
}

// A copy of the network through its file: the same ids and weights.
std::unique_ptr<GENERIC_BACKPROP_NETWORK> copy_of(const BACKPROP_NETWORK& net) {
    std::istringstream file(network_file_text(net));
    std::string error;
    auto copy = read_network_file(file, error);
    EXPECT_TRUE(copy) << error;
    return copy;
}

// Where the list's cursor stands: its position from 0, -1 for none.
int cursor_at(const LIST& list) {
    const BASE_LINK* current = list.current();
    int position = 0, found = -1;
    list.for_each_item([&](BASE_LINK* link) {
        if (link == current && found < 0)
            found = position;
        ++position;
    });
    return current ? found : -1;
}

bool same_bits(const double* a, const double* b, int count) {
    return count == 0 || std::memcmp(a, b, count * sizeof(double)) == 0;
}

// Every node's sets and cursors and every link's set, to the bit.
void expect_same(BACKPROP_NETWORK& a, BACKPROP_NETWORK& b, const std::string& when) {
    ASSERT_EQ(a.get_node_count(), b.get_node_count()) << when;
    ASSERT_EQ(a.get_link_count(), b.get_link_count()) << when;
    int differ = 0;
    for (int i = 0; i < a.get_node_count() && differ < 5; ++i) {
        BASE_NODE* x = a.get_node(i);
        BASE_NODE* y = b.get_node(i);
        const bool same = x->value_count() == y->value_count() &&
                          x->error_count() == y->error_count() &&
                          same_bits(x->values(), y->values(), x->value_count()) &&
                          same_bits(x->errors(), y->errors(), x->error_count());
        const bool cursors = cursor_at(x->in_links()) == cursor_at(y->in_links()) &&
                             cursor_at(x->out_links()) == cursor_at(y->out_links());
        if (!same || !cursors) {
            ++differ;
            ADD_FAILURE() << when << ": node " << i << (same ? "" : " sets") << " differ"
                          << (cursors ? "" : " (cursors)");
        }
    }
    for (int l = 0; l < a.get_link_count() && differ < 5; ++l) {
        BASE_LINK* x = a.get_link(l);
        BASE_LINK* y = b.get_link(l);
        if (!x || !y) {
            EXPECT_EQ(x == nullptr, y == nullptr) << when << ": link " << l;
            continue;
        }
        if (x->value_count() != y->value_count() ||
            !same_bits(x->values(), y->values(), x->value_count())) {
            ++differ;
            ADD_FAILURE() << when << ": link " << l << " differs";
        }
    }
}

std::unique_ptr<GENERIC_BACKPROP_NETWORK> built(std::vector<int> sizes) {
    return std::make_unique<GENERIC_BACKPROP_NETWORK>(0.5, 0.9, static_cast<int>(sizes.size()),
                                                      sizes.data());
}

// ------------------------------------------------------------ bit for bit

struct SIZED {
    const char* name;
    std::vector<int> sizes;
    int patterns; // per epoch
    bool wide;    // some layer is wide enough for the AVX2 kernels
    bool fixed;   // there is a kernel of its size
};

struct KERNEL_CHOICE {
    const char* name;
    PLAN_KERNELS allowed;
};

void PrintTo(const SIZED& c, std::ostream* os) {
    *os << c.name;
}

void PrintTo(const KERNEL_CHOICE& c, std::ostream* os) {
    *os << c.name;
}

const KERNEL_CHOICE kernel_choices[] = {{"sse2", {false, false}},
                                        {"small_sse2", {false, true}},
                                        {"avx2", {true, false}},
                                        {"small", {true, true}}};

class BitForBit : public testing::TestWithParam<std::tuple<SIZED, KERNEL_CHOICE>> {};

// Built and trained through the compiled pass, and its copies read from the
// file trained through it too (one by the four calls, one by learn_pattern),
// against the copy driven node by node; on each set of kernels, which must
// be the set the pass takes.
TEST_P(BitForBit, TrainedNetworksAndTheirFilesMatchTheObjectPath) {
    const auto& [c, kernels] = GetParam();
    if (kernels.allowed.avx2 && !plan_kernels::avx2_runs())
        GTEST_SKIP() << "this processor has no AVX2";
    auto compiled = built(c.sizes);
    auto loaded = copy_of(*compiled);
    auto in_one_call = copy_of(*compiled);
    auto walked = copy_of(*compiled);
    for (BACKPROP_NETWORK* net : {compiled.get(), loaded.get(), in_one_call.get()}) {
        net->allow_kernels(kernels.allowed);
        ASSERT_TRUE(net->takes_compiled_pass()); // a read network gets the same storage
        const bool small = kernels.allowed.small && c.fixed;
        EXPECT_EQ(net->compiled_kernels().avx2, kernels.allowed.avx2 && (c.wide || small));
        EXPECT_EQ(net->compiled_kernels().small, small);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(net->get_link(0)->values()) % 64, 0u);
    }
    const SET set = set_for(*compiled, c.patterns);
    train(*compiled, set, 300, false);
    train(*loaded, set, 300, false);
    train_in_one_call(*in_one_call, set, 300);
    train(*walked, set, 300, true);
    expect_same(*compiled, *walked, "built");
    expect_same(*loaded, *walked, "loaded");
    expect_same(*in_one_call, *walked, "learn_pattern");
    const std::string file = network_file_text(*walked);
    EXPECT_TRUE(network_file_text(*compiled) == file);
    EXPECT_TRUE(network_file_text(*loaded) == file);
    EXPECT_TRUE(network_file_text(*in_one_call) == file);
}

// The larger sizes train on fewer patterns an epoch, so that the node-by-node
// side stays quick under the sanitizers. The ragged sizes reach every tail of
// the wide kernels: inputs not a multiple of 4 (or odd), layers not a
// multiple of 8 nodes, hidden layers not a multiple of 4.
INSTANTIATE_TEST_SUITE_P(
    Sizes, BitForBit,
    testing::Combine(testing::Values(SIZED{"eight_four_four", {8, 4, 4}, 24, false, true},
                                     SIZED{"sixty_four", {64, 32, 8}, 4, true, false},
                                     SIZED{"two_fifty_six", {256, 128, 10}, 1, true, false},
                                     SIZED{"two_hidden", {5, 7, 3, 2}, 12, false, false},
                                     SIZED{"no_hidden", {3, 5}, 12, false, false},
                                     SIZED{"ragged", {19, 13, 9}, 6, true, false},
                                     SIZED{"ragged_two_hidden", {33, 21, 18, 5}, 4, true, false}),
                     testing::ValuesIn(kernel_choices)),
    [](const testing::TestParamInfo<BitForBit::ParamType>& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

// ---------------------------------------------------------- going stale

// What a change needs beyond the network: links it adds, which outlive the
// network's nodes.
struct KEPT {
    std::vector<std::unique_ptr<BASE_LINK>> links;
};

struct CHANGE {
    const char* what;
    std::function<void(BACKPROP_NETWORK&, KEPT&)> apply;
    bool compiled_after;
};

void PrintTo(const CHANGE& c, std::ostream* os) {
    *os << c.what;
}

// Takes `link` out of both of its nodes' lists without destroying it (the
// network's link array still owns it).
void take_out(BASE_LINK* link) {
    for (LIST* list : {&link->dest()->in_links(), &link->source()->out_links()})
        if (list->find(link))
            list->remove_current();
}

// At 8-4-4 the network takes either the layer kernels or a kernel of its
// size (SSE2 or AVX2): the changes below on each.
const KERNEL_CHOICE kernels_of_eight_four_four[] = {kernel_choices[0], kernel_choices[1],
                                                    kernel_choices[3]};

class Stale : public testing::TestWithParam<std::tuple<CHANGE, KERNEL_CHOICE>> {};

// 8-4-4: node 8 is the first hidden node, node 12 the first output; link 8
// joins input 0 to hidden node 9, link 32 hidden node 8 to output 12. The
// change comes between a run and its learn, on both networks alike.
TEST_P(Stale, AChangeGivesWhatItGivesTheObjectPath) {
    const auto& [c, kernels] = GetParam();
    if (kernels.allowed.avx2 && !plan_kernels::avx2_runs())
        GTEST_SKIP() << "this processor has no AVX2";
    KEPT kept_compiled, kept_walked; // before the networks: destroyed after them
    auto compiled = built({8, 4, 4});
    compiled->allow_kernels(kernels.allowed);
    auto walked = copy_of(*compiled);
    const SET set = set_for(*compiled, 6);
    // The walk moves cursors of its own network (and the process's count of
    // cursor moves): first, so that the compiled network's last steps before
    // the change have nothing left to rewind.
    train(*walked, set, 5, true);
    train(*compiled, set, 5, false);
    ASSERT_TRUE(compiled->takes_compiled_pass());

    step(*compiled, *set[0], false, [&] { c.apply(*compiled, kept_compiled); });
    step(*walked, *set[0], true, [&] { c.apply(*walked, kept_walked); });
    EXPECT_EQ(compiled->takes_compiled_pass(), c.compiled_after);
    expect_same(*compiled, *walked, "the step with the change");
    train(*compiled, set, 5, false);
    train(*walked, set, 5, true);
    expect_same(*compiled, *walked, "five epochs on");
    EXPECT_TRUE(network_file_text(*compiled) == network_file_text(*walked));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, Stale,
    testing::Combine(
        testing::Values(CHANGE{"values_set_from_outside",
                               [](BACKPROP_NETWORK& n, KEPT&) {
                                   n.get_node(3)->set_value(0.875, 0);  // an input
                                   n.get_node(9)->set_value(0.3125, 0); // a hidden activation
                                   n.get_node(13)->set_value(0.25, 1);  // an output's learning rate
                                   n.get_node(10)->set_value(0.5, 2);   // a hidden momentum term
                                   n.get_link(33)->set_value(-0.75, 0); // a weight
                                   n.get_link(5)->set_value(0.125, 1);  // a previous change
                               },
                               true},
                        CHANGE{"a_node_run_by_the_caller",
                               [](BACKPROP_NETWORK& n, KEPT&) {
                                   n.get_link(9)->set_value(0.5, 0); // into hidden node 9
                                   n.get_node(9)->run(0);
                               },
                               true},
                        CHANGE{"cursors_found_by_the_caller",
                               [](BACKPROP_NETWORK& n, KEPT&) {
                                   n.get_node(9)->in_links().find(n.get_link(11));
                                   n.get_node(10)->out_links().find(n.get_link(38));
                                   n.get_node(14)->in_links().find(nullptr);
                                   n.get_node(2)->out_links().find(n.get_link(18));
                               },
                               true},
                        CHANGE{"a_cursor_stepped_by_the_caller",
                               [](BACKPROP_NETWORK& n, KEPT&) {
                                   n.get_node(10)->out_links().rewind();
                                   n.get_node(10)->out_links().next();
                               },
                               true},
                        CHANGE{"a_node_set_replaced_by_load",
                               [](BACKPROP_NETWORK& n, KEPT&) {
                                   std::istringstream record("9\n3 0.5 0.25 0.75\n1 0.125\n");
                                   n.get_node(9)->load(record);
                               },
                               true},
                        CHANGE{"a_link_taken_out_of_its_lists",
                               [](BACKPROP_NETWORK& n, KEPT&) { take_out(n.get_link(8)); }, false},
                        CHANGE{"a_link_added",
                               [](BACKPROP_NETWORK& n, KEPT& kept) {
                                   kept.links.push_back(std::make_unique<BP_LINK>(2));
                                   kept.links.back()->set_value(0.375, 0);
                                   connect(n.get_node(1), n.get_node(11), kept.links.back().get());
                               },
                               false},
                        CHANGE{"a_second_copy_in_an_out_list",
                               [](BACKPROP_NETWORK& n, KEPT&) {
                                   n.get_node(8)->out_links().append(n.get_link(36));
                               },
                               false},
                        CHANGE{"a_link_moved_to_the_front",
                               [](BACKPROP_NETWORK& n, KEPT&) {
                                   LIST& in = n.get_node(12)->in_links();
                                   in.find(n.get_link(35));
                                   in.remove_current();
                                   in.rewind();
                                   in.insert(n.get_link(35));
                               },
                               false},
                        CHANGE{"a_destination_set_elsewhere",
                               [](BACKPROP_NETWORK& n, KEPT&) {
                                   n.get_node(15)->set_value(0.25, 2); // its momentum term
                                   n.get_link(32)->set_dest(n.get_node(15));
                               },
                               false},
                        CHANGE{"a_link_set_replaced_by_the_base_load",
                               [](BACKPROP_NETWORK& n, KEPT&) {
                                   std::istringstream record("40\n2 0.5 0.0625\n");
                                   n.get_link(40)->BASE_LINK::load(record);
                               },
                               false}),
        testing::ValuesIn(kernels_of_eight_four_four)),
    [](const testing::TestParamInfo<Stale::ParamType>& info) {
        return std::string(std::get<0>(info.param).what) + "_" + std::get<1>(info.param).name;
    });

// A network whose nodes a test can swap, and whose link array it can let go
// of a link that disconnect destroyed.
class OPEN_NETWORK : public BACKPROP_NETWORK {
public:
    OPEN_NETWORK() = default;

    // `node` takes the place of node `index`: its links, its values and
    // errors; the old node is destroyed.
    void swap_in(int index, BASE_NODE* node) {
        BASE_NODE* old = nodes[index];
        old->in_links().for_each_item([&](BASE_LINK* link) {
            node->in_links().append(link);
            link->set_dest(node);
        });
        old->out_links().for_each_item([&](BASE_LINK* link) {
            node->out_links().append(link);
            link->set_source(node);
        });
        for (int v = 0; v < old->value_count(); ++v)
            node->values()[v] = old->values()[v];
        node->errors()[0] = old->errors()[0];
        nodes[index] = node;
        delete old;
    }
    void forget_link(int index) { links[index] = nullptr; }
};

// A logistic of half the sum: a subclass with an operation of its own.
class SOFT_OUTPUT_NODE : public BP_OUTPUT_NODE {
public:
    SOFT_OUTPUT_NODE() : BP_OUTPUT_NODE(0.5, 0.9, 3, 1) {}
    double transfer(double sum) override { return BP_OUTPUT_NODE::transfer(sum * 0.5); }
};

struct OPEN_CHANGE {
    const char* what;
    std::function<void(OPEN_NETWORK&)> apply;
};

void PrintTo(const OPEN_CHANGE& c, std::ostream* os) {
    *os << c.what;
}

class NotCompiled : public testing::TestWithParam<OPEN_CHANGE> {};

TEST_P(NotCompiled, ANetworkOtherThanTheBuiltOneTakesTheObjectPath) {
    const OPEN_CHANGE& c = GetParam();
    auto source = built({8, 4, 4});
    const std::string file = network_file_text(*source);
    OPEN_NETWORK compiled, walked;
    for (OPEN_NETWORK* net : {&compiled, &walked}) {
        std::istringstream in(file);
        net->load(in);
        ASSERT_EQ(net->get_link_count(), 48);
        ASSERT_TRUE(net->takes_compiled_pass());
        c.apply(*net);
    }
    EXPECT_FALSE(compiled.takes_compiled_pass());
    const SET set = set_for(compiled, 6);
    train(compiled, set, 10, false);
    train(walked, set, 10, true);
    expect_same(compiled, walked, "ten epochs on");
}

INSTANTIATE_TEST_SUITE_P(
    Networks, NotCompiled,
    testing::Values(OPEN_CHANGE{"a_subclass_in_the_output_layer",
                                [](OPEN_NETWORK& n) { n.swap_in(13, new SOFT_OUTPUT_NODE()); }},
                    OPEN_CHANGE{
                        "an_output_node_in_the_hidden_layer",
                        [](OPEN_NETWORK& n) { n.swap_in(10, new BP_OUTPUT_NODE(0.5, 0.9, 3, 1)); }},
                    OPEN_CHANGE{"a_link_disconnected",
                                [](OPEN_NETWORK& n) {
                                    ASSERT_EQ(disconnect(n.get_node(4), n.get_node(9)), 1);
                                    n.forget_link(12); // input 4 to hidden node 9
                                }}),
    [](const testing::TestParamInfo<OPEN_CHANGE>& info) { return std::string(info.param.what); });

// --------------------------------------------- reloaded, rebuilt in place

TEST(Compiled, ANetworkReadAgainIntoTheSameObjectIsCompiledAfresh) {
    auto compiled = built({8, 4, 4});
    train(*compiled, set_for(*compiled, 6), 5, false);
    ASSERT_TRUE(compiled->takes_compiled_pass());

    auto other = built({5, 6, 3});
    train(*other, set_for(*other, 6), 3, true);
    std::istringstream file(network_file_text(*other));
    compiled->load(file);
    ASSERT_EQ(compiled->layer_size(1), 6);
    EXPECT_TRUE(compiled->takes_compiled_pass());

    auto walked = copy_of(*other); // read from the file too: no momentum memory
    const SET set = set_for(*other, 6);
    train(*compiled, set, 10, false);
    train(*walked, set, 10, true);
    expect_same(*compiled, *walked, "ten epochs on");
}

TEST(Compiled, ANetworkBuiltWhereAnotherWasDestroyedStartsAfresh) {
    alignas(GENERIC_BACKPROP_NETWORK) unsigned char storage[sizeof(GENERIC_BACKPROP_NETWORK)];
    const int first_sizes[] = {8, 4, 4};
    auto* first = ::new (storage) GENERIC_BACKPROP_NETWORK(0.5, 0.9, 3, first_sizes);
    train(*first, set_for(*first, 6), 5, false);
    first->~GENERIC_BACKPROP_NETWORK();

    const int second_sizes[] = {6, 5, 3};
    auto* second = ::new (storage) GENERIC_BACKPROP_NETWORK(0.5, 0.9, 3, second_sizes);
    auto walked = copy_of(*second);
    const SET set = set_for(*second, 6);
    train(*second, set, 10, false);
    train(*walked, set, 10, true);
    EXPECT_TRUE(second->takes_compiled_pass());
    expect_same(*second, *walked, "ten epochs on");
    second->~GENERIC_BACKPROP_NETWORK();
}

// --------------------------------------------------------------- cursors

class Cursors : public testing::TestWithParam<KERNEL_CHOICE> {};

TEST_P(Cursors, EndWhereTheObjectPathLeavesThem) {
    if (GetParam().allowed.avx2 && !plan_kernels::avx2_runs())
        GTEST_SKIP() << "this processor has no AVX2";
    auto compiled = built({8, 4, 4});
    compiled->allow_kernels(GetParam().allowed);
    auto walked = copy_of(*compiled);
    const SET set = set_for(*compiled, 3);
    for (BACKPROP_NETWORK* net : {compiled.get(), walked.get()}) {
        // Every kind of list, away from its head.
        net->get_node(0)->out_links().find(net->get_link(16)); // an input's out links
        net->get_node(9)->in_links().find(net->get_link(13));  // a hidden node's in links
        net->get_node(9)->out_links().find(net->get_link(41)); // and out links
        net->get_node(14)->in_links().find(net->get_link(42)); // an output's in links
        net->get_node(10)->out_links().find(nullptr);          // nothing current
    }
    for (const auto& p : set) {
        compiled->set_inputs(*p);
        walk_set_inputs(*walked, *p);
        compiled->run(0);
        walk_run(*walked);
        expect_same(*compiled, *walked, "after run");
        compiled->set_targets(*p);
        walk_set_targets(*walked, *p);
        compiled->learn(0);
        walk_learn(*walked);
        expect_same(*compiled, *walked, "after learn");
    }
    // After run alone a hidden node's out links stay where they were.
    compiled->get_node(9)->out_links().find(compiled->get_link(45));
    compiled->run(0);
    EXPECT_EQ(cursor_at(compiled->get_node(9)->out_links()), 3);
    EXPECT_EQ(cursor_at(compiled->get_node(9)->in_links()), 0);
}

INSTANTIATE_TEST_SUITE_P(Kernels, Cursors, testing::ValuesIn(kernels_of_eight_four_four),
                         [](const testing::TestParamInfo<KERNEL_CHOICE>& info) {
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------- learn_pattern

class OnePattern : public testing::TestWithParam<KERNEL_CHOICE> {};

// Patterns with fewer inputs than the input layer (the rest keep their
// values) and with more (they reach into nodes the run overwrites), through
// learn_pattern, against the object path.
TEST_P(OnePattern, ShortAndLongPatternsGiveWhatTheFourCallsGive) {
    if (GetParam().allowed.avx2 && !plan_kernels::avx2_runs())
        GTEST_SKIP() << "this processor has no AVX2";
    auto compiled = built({8, 4, 4});
    compiled->allow_kernels(GetParam().allowed);
    auto walked = copy_of(*compiled);
    const SET full = set_for(*compiled, 4);
    const SET short_ones = orve_test::fractional_patterns(5, 4, 4);
    const SET long_ones = orve_test::fractional_patterns(12, 4, 4);
    for (const SET* set : {&full, &short_ones, &long_ones, &full})
        for (const auto& p : *set) {
            compiled->learn_pattern(*p);
            step(*walked, *p, true);
        }
    expect_same(*compiled, *walked, "after the short and long patterns");
}

INSTANTIATE_TEST_SUITE_P(Kernels, OnePattern, testing::ValuesIn(kernels_of_eight_four_four),
                         [](const testing::TestParamInfo<KERNEL_CHOICE>& info) {
                             return std::string(info.param.name);
                         });

// A subclass whose set_targets asks for half of each target.
class HALF_TARGETS_NETWORK final : public BACKPROP_NETWORK {
public:
    HALF_TARGETS_NETWORK() : BACKPROP_NETWORK(0.5, 0.9, 3, 8, 4, 4) {}
    void set_targets(const PATTERN& pattern) override {
        for (int i = 0; i < 4; ++i)
            set_error(pattern.out_value(i) * 0.5, i);
    }
};

TEST(LearnPattern, ASubclassGetsItsOwnOperations) {
    HALF_TARGETS_NETWORK in_one_call, by_calls;
    for (int l = 0; l < by_calls.get_link_count(); ++l)
        by_calls.get_link(l)->set_value(in_one_call.get_link(l)->get_value(0), 0);
    const SET set = set_for(in_one_call, 6);
    train_in_one_call(in_one_call, set, 5);
    train(by_calls, set, 5, false);
    expect_same(in_one_call, by_calls, "five epochs on");
}

// A network with out links of its own takes its targets from them in learn:
// learn_pattern as the four calls.
TEST(LearnPattern, TargetsFromTheNetworksOwnLinksStillCount) {
    auto in_one_call = built({8, 4, 4});
    auto by_calls = copy_of(*in_one_call);
    std::vector<std::unique_ptr<BASE_NODE>> teachers;
    std::vector<std::unique_ptr<BASE_LINK>> links;
    for (BACKPROP_NETWORK* net : {in_one_call.get(), by_calls.get()}) {
        teachers.push_back(std::make_unique<BASE_NODE>(1, 1));
        teachers.back()->set_error(0.25, 0); // output 0 wants 0.25, whatever the pattern
        links.push_back(std::make_unique<BASE_LINK>(1));
        connect(net, teachers.back().get(), links.back().get());
    }
    const SET set = set_for(*in_one_call, 6);
    train_in_one_call(*in_one_call, set, 5);
    train(*by_calls, set, 5, false);
    expect_same(*in_one_call, *by_calls, "five epochs on");
}

} // namespace
