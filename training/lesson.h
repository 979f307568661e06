#pragma once
// The lesson of one training line: the line learned through the library's
// own node operations one at a time, in exactly the order the network's
// set_inputs, run(0), set_targets and learn(0) make them, with every number
// each step reads and leaves. A network's learn is a node's error term, then
// one update_weight per in link, node after node from the last back to the
// first hidden node; the lesson makes those same calls one by one, so the
// network after a lesson is bit for bit the network after the four calls.
//
// What a step shows is read back from the nodes and links after the step:
// activations, error terms, weights and previous changes. The weighted sums
// and their terms, which no node keeps, the lesson adds up itself in link
// order, as the nodes do.
//
// The worksheet (training/worksheet.h) writes the steps as CSV and as text.

#include "learning/backprop.h"
#include "learning/network_snapshot.h"
#include "training/pattern.h"

#include <cstddef>
#include <memory>
#include <vector>

// In the order the steps come: one `inputs` step per input node, one
// `forward` step per hidden and output node in node order, one `targets`
// step per output node, then from the last node back to the first hidden
// node its `error` step followed by one `update` step per in link in list
// order.
enum class lesson_phase { inputs, forward, targets, error, update };

// One term of a sum: forward, a link's weight and its source's activation
// (w × x); a hidden node's error, an out link's destination error term and
// the link's weight as it stands then (δ_k × w_jk).
struct LESSON_TERM {
    double left = 0.0;
    double right = 0.0;
};

struct LESSON_STEP {
    lesson_phase phase = lesson_phase::inputs;
    bool output = false; // the node is an output node
    // The node set, run or learning (for an update, the link's destination):
    // its index in the network's node array and its id.
    int node = 0;
    int node_id = 0;
    // An update's link and its source node: index and id (-1 and 0 otherwise).
    int link = -1;
    int link_id = 0;
    int from = -1;
    int from_id = 0;

    double input = 0.0;             // update: the source's activation o_i
    double weight_before = 0.0;     // update: w_old
    double sum = 0.0;               // forward: the weighted sum; hidden error: Σ δ_k × w_jk
    double value = 0.0;             // inputs: the value set; forward, error: the activation o
    double target = 0.0;            // targets, and an output node's error: t
    double error_term = 0.0;        // error: δ; update: the destination's δ
    double rate = 0.0;              // update: the destination's learning rate η
    double momentum = 0.0;          // update: the destination's momentum term α
    double previous_change = 0.0;   // update: p before the update
    double change = 0.0;            // update: Δ, the previous change after it
    double weight_after = 0.0;      // update: w after it
    std::vector<LESSON_TERM> terms; // forward and hidden error: each term in link order
};

// Learns the line on the network step by step and gives back the steps.
// The network must be a layered backpropagation network (every hidden and
// output node a BP_OUTPUT_NODE or BP_MIDDLE_NODE); the line's inputs go to
// the first input nodes and its outputs are the targets, as set_inputs and
// set_targets take them.
std::vector<LESSON_STEP> learn_in_steps(BACKPROP_NETWORK& network, const PATTERN& line);

// What the step leaves in the network, put into a snapshot of it: the
// node's value, target or error term, or the link's weight.
void apply_step(NETWORK_SNAPSHOT& snapshot, const LESSON_STEP& step);

// A lesson on a copy of a network, line after line: the network it was made
// from is never changed. It keeps the copy as it stood before the line and
// after it, and the line's steps, so any state of the line can be shown
// again exactly.
class LESSON {
public:
    // False from ok() when the copy could not be made (memory ran out).
    explicit LESSON(const BACKPROP_NETWORK& network);
    bool ok() const { return after_ != nullptr; }

    // Learns the line (at `position` in its training set) on the copy, from
    // the weights the lesson has reached. False, and the lesson as it was,
    // when memory runs out.
    bool study(const PATTERN& line, int position);

    int position() const { return position_; } // -1 before the first line
    int lines_studied() const { return lines_; }
    const std::vector<LESSON_STEP>& steps() const { return steps_; }
    // The copy's state after the first `done` steps of the line (0: at its
    // start, steps().size(): at its end).
    NETWORK_SNAPSHOT state_after(std::size_t done) const;
    // The copy at the line's start and at its end.
    const GENERIC_BACKPROP_NETWORK& before() const { return *before_; }
    const GENERIC_BACKPROP_NETWORK& after() const { return *after_; }

private:
    std::unique_ptr<GENERIC_BACKPROP_NETWORK> before_;
    std::unique_ptr<GENERIC_BACKPROP_NETWORK> after_;
    NETWORK_SNAPSHOT start_;
    std::vector<LESSON_STEP> steps_;
    int position_ = -1;
    int lines_ = 0;
};
