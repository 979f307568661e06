/*
 * Teaches a backprop network one training line and writes down every stage as a LESSON_STEP. The
 * stages run in a fixed order: inputs, forward run, targets, then from the last node back to the
 * first hidden one an error step followed by its weight updates. The network really changes while
 * the steps are recorded. LESSON keeps one copy from before the line and one that learns, plus a
 * snapshot of the start, so any point in between can be rebuilt by replaying recorded steps
 * without running a network.
 */
#include "training/lesson.h"

#include "learning/network_file.h"

#include <unordered_map>

namespace {

// Where each node and link of the network stands in its arrays.
struct INDEXES {
    // Keyed by address, so the tables hold only while the network keeps the same node and link
    // objects.
    explicit INDEXES(const BACKPROP_NETWORK& network) {
        for (int i = 0; i < network.get_node_count(); ++i)
            nodes[network.get_node(i)] = i;
        for (int i = 0; i < network.get_link_count(); ++i)
            links[network.get_link(i)] = i;
    }
    std::unordered_map<const BASE_NODE*, int> nodes;
    std::unordered_map<const BASE_LINK*, int> links;
};

// set_inputs, node by node: value 0 of input node i <- the line's input i.
void set_inputs_in_steps(BACKPROP_NETWORK& network, const PATTERN& line,
                         std::vector<LESSON_STEP>& steps) {
    // The smaller count wins: with three input nodes and a line of two inputs, node 2 keeps its
    // old value and gets no step.
    const int inputs =
        network.layer_size(0) < line.in_count() ? network.layer_size(0) : line.in_count();
    for (int i = 0; i < inputs; ++i) {
        BASE_NODE* node = network.get_node(i);
        node->set_value(line.in_value(i), 0);
        LESSON_STEP& s = steps.emplace_back();
        s.phase = lesson_phase::inputs;
        s.node = i;
        s.node_id = node->get_id();
        s.value = node->get_value(0);
    }
}

// run(0): each hidden and output node's own run, in node order. The sum is
// added up as the node adds it, term + sum over its in links in list order.
void run_in_steps(BACKPROP_NETWORK& network, std::vector<LESSON_STEP>& steps) {
    for (int i = network.first_hidden(); i < network.get_node_count(); ++i) {
        BASE_NODE* node = network.get_node(i);
        LESSON_STEP& s = steps.emplace_back();
        s.phase = lesson_phase::forward;
        s.output = i >= network.first_output();
        s.node = i;
        s.node_id = node->get_id();
        node->in_links().for_each_item([&s](BASE_LINK* link) {
            const LESSON_TERM term{link->get_value(0), link->source_value(0)};
            s.terms.push_back(term);
            // Doubles round at each addition, so the order is kept. Weights 0.5 and 2 with sources
            // 1 and 3 give 0.5, then 6.5.
            s.sum = term.right * term.left + s.sum;
        });
        node->run(0);
        s.value = node->get_value(0);
    }
}

// set_targets, node by node: error 0 of output node k <- the line's output k.
void set_targets_in_steps(BACKPROP_NETWORK& network, const PATTERN& line,
                          std::vector<LESSON_STEP>& steps) {
    for (int i = network.first_output(); i < network.get_node_count(); ++i) {
        BASE_NODE* node = network.get_node(i);
        // Error slot 0 holds the target only until error_step replaces it with the error term.
        node->set_error(line.out_value(i - network.first_output()), 0);
        LESSON_STEP& s = steps.emplace_back();
        s.phase = lesson_phase::targets;
        s.output = true;
        s.node = i;
        s.node_id = node->get_id();
        s.target = node->get_error(0);
    }
}

// The first half of the node's learn: error 0 <- compute_error(0).
LESSON_STEP error_step(BACKPROP_NETWORK& network, int i, BP_OUTPUT_NODE& node) {
    LESSON_STEP s;
    s.phase = lesson_phase::error;
    s.output = i >= network.first_output();
    s.node = i;
    s.node_id = node.get_id();
    s.value = node.get_value(0);
    if (s.output) {
        // Copied now because set_error below overwrites the slot the target sits in.
        s.target = node.get_error(0);
    } else {
        // The weights as the later nodes have just left them.
        node.out_links().for_each_item([&s](BASE_LINK* link) {
            const LESSON_TERM term{link->dest_error(0), link->get_value(0)};
            s.terms.push_back(term);
            s.sum = s.sum + term.left * term.right;
        });
    }
    node.set_error(node.compute_error(0), 0);
    s.error_term = node.get_error(0);
    return s;
}

// The second half: each in link, in list order, gets
// update_weight(source_value(0) × (learning rate × error term)).
void update_in_steps(const INDEXES& indexes, const LESSON_STEP error, BP_OUTPUT_NODE& node,
                     std::vector<LESSON_STEP>& steps) {
    const double rate = node.get_value(1);
    // Multiplied once, before the input, to keep the rounding. Rate 0.5 and error 0.2 give 0.1; an
    // input of 3 then passes 0.3 to update_weight.
    const double rate_times_error = rate * node.get_error(0);
    node.in_links().for_each_item([&](BASE_LINK* link) {
        LESSON_STEP& s = steps.emplace_back();
        s.phase = lesson_phase::update;
        s.output = error.output;
        s.node = error.node;
        s.node_id = error.node_id;
        s.error_term = error.error_term;
        s.rate = rate;
        s.momentum = node.get_value(2);
        s.link = indexes.links.at(link);
        s.link_id = link->get_id();
        s.from = indexes.nodes.at(link->source());
        s.from_id = link->source()->get_id();
        s.input = link->source_value(0);
        // The old weight and change must be read before update_weight, since the same two slots
        // are read again afterwards for the new ones.
        s.weight_before = link->get_value(0);
        s.previous_change = link->get_value(1);
        link->update_weight(link->source_value(0) * rate_times_error);
        s.change = link->get_value(1);
        s.weight_after = link->get_value(0);
    });
}

} // namespace

std::vector<LESSON_STEP> learn_in_steps(BACKPROP_NETWORK& network, const PATTERN& line) {
    const INDEXES indexes(network);
    std::vector<LESSON_STEP> steps;
    set_inputs_in_steps(network, line, steps);
    run_in_steps(network, steps);
    set_targets_in_steps(network, line, steps);
    // Backwards, because a hidden node's error reads the error terms and the already updated
    // weights of its out links. With five nodes and first_hidden() at 2 the order is 4, 3, 2.
    for (int i = network.get_node_count() - 1; i >= network.first_hidden(); --i) {
        auto* node = dynamic_cast<BP_OUTPUT_NODE*>(network.get_node(i));
        if (!node)
            continue; // no node of a layered network's own making
        steps.push_back(error_step(network, i, *node));
        // The error step is passed by value: the callee appends to this same vector, which may
        // reallocate and would leave a reference to back() dangling.
        update_in_steps(indexes, steps.back(), *node, steps);
    }
    return steps;
}

// Stores recorded results and computes nothing. Steps must be applied in recorded order, as an
// output node's error is written twice, first the target and then the error term.
void apply_step(NETWORK_SNAPSHOT& snapshot, const LESSON_STEP& step) {
    switch (step.phase) {
    case lesson_phase::inputs:
    case lesson_phase::forward:
        snapshot.nodes.at(step.node).value = step.value;
        break;
    case lesson_phase::targets:
        snapshot.nodes.at(step.node).error = step.target;
        break;
    case lesson_phase::error:
        snapshot.nodes.at(step.node).error = step.error_term;
        break;
    case lesson_phase::update:
        snapshot.links.at(step.link).weight = step.weight_after;
        break;
    }
}

// ---- LESSON -----------------------------------------------------------------

LESSON::LESSON(const BACKPROP_NETWORK& network)
    : before_(copy_network(network)), after_(copy_network(network)) {
    // Both copies or neither. Without them study must not be called, as it dereferences after_.
    if (!before_ || !after_) {
        before_.reset();
        after_.reset();
        return;
    }
    start_ = take_snapshot(*after_);
}

bool LESSON::study(const PATTERN& line, int position) {
    // Copied into a local first, so a failed copy leaves the previous lesson untouched.
    std::unique_ptr<GENERIC_BACKPROP_NETWORK> before = copy_network(*after_);
    if (!before)
        return false;
    before_ = std::move(before);
    // Taken before learn_in_steps changes after_ in place. Lessons build on each other: each
    // starts from the weights the last one left.
    start_ = take_snapshot(*after_);
    steps_ = learn_in_steps(*after_, line);
    position_ = position;
    ++lines_;
    return true;
}

// Counts steps, not indexes: of five steps, 0 gives the start, 2 applies steps 0 and 1, and 9
// applies all five.
NETWORK_SNAPSHOT LESSON::state_after(std::size_t done) const {
    NETWORK_SNAPSHOT state = start_;
    for (std::size_t i = 0; i < done && i < steps_.size(); ++i)
        apply_step(state, steps_[i]);
    return state;
}
