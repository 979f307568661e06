#include "learning/backprop.h"

#include "core/portable_exp.h"
#include "core/records.h"
#include "learning/backprop_plan.h"
#include "training/pattern.h"

#include "io/numbers.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <new>
#include <string>
#include <typeinfo>
#include <utility>

// ------------------------------------------------------------------- units

const char* BP_NODE::get_name() const {
    return "BP_NODE";
}

// A sum of 0.0 gives 1.0 / (1.0 + 1.0) = 0.5. The plan's logistic repeats this expression, so the
// two must change together or the passes disagree.
double BP_NODE::transfer(double sum) {
    return 1.0 / (portable_math::exp(-sum) + 1.0);
}

BP_OUTPUT_NODE::BP_OUTPUT_NODE(double learning_rate, double momentum, int value_count,
                               int error_count)
    : BP_NODE(value_count, error_count) {
    values()[1] = learning_rate;
    values()[2] = momentum;
}

// Hidden nodes inherit this and differ only through the virtual compute_error. The error term is
// stored in the node because the layer before reads it when its own turn comes.
void BP_OUTPUT_NODE::learn(int) {
    errors()[0] = compute_error(0);
    const double rate_times_error = values()[1] * errors()[0];
    LIST& links = in_links();
    links.rewind();
    for (int i = 0, n = links.count(); i < n; ++i) {
        BASE_LINK* link = links.current();
        link->update_weight(link->source_value(0) * rate_times_error);
        links.next();
    }
}

const char* BP_OUTPUT_NODE::get_name() const {
    return "BP_OUTPUT_NODE";
}

// Error 0 still holds the target here and learn overwrites it with the result, so a learn needs
// its target set afresh. With o = 0.5 and t = 1.0 the term is 0.5 * 0.5 * 0.5 = 0.125.
double BP_OUTPUT_NODE::compute_error(int) {
    const double o = values()[0];
    const double t = errors()[0];
    return (1.0 - o) * o * (t - o);
}

const char* BP_MIDDLE_NODE::get_name() const {
    return "BP_MIDDLE_NODE";
}

// The destinations must have learned already, or their error 0 is not yet this step's term. Their
// learning has also moved the weights summed here, so the updated ones count.
double BP_MIDDLE_NODE::compute_error(int) {
    const double o = values()[0];
    double sum = 0.0;
    LIST& links = out_links();
    links.rewind();
    for (int i = 0, n = links.count(); i < n; ++i) {
        sum = sum + links.current()->weighted_dest_error(0);
        links.next();
    }
    return (1.0 - o) * o * sum;
}

BP_LINK::BP_LINK(int value_count) : BASE_LINK(value_count) {
    values()[0] = random_between(-1.0, 1.0);
    values()[1] = 0.0;
}

void BP_LINK::save(std::ostream& out) const {
    save_link_record(out);
}

void BP_LINK::load(std::istream& in) {
    load_link_record(in);
}

const char* BP_LINK::get_name() const {
    return "BP_LINK";
}

void BP_LINK::update_weight(double delta) {
    const double m = dest()->get_value(2);
    double* v = values();
    v[0] = (m * v[1] + delta) + v[0];
    v[1] = delta;
}

// ---------------------------------------------------------------- networks

bool layer_table_counts(int layer_count, const int* layer_sizes, int& node_count, int& link_count) {
    // Sizes 8, 4, 4 give 16 nodes and 8 * 4 + 4 * 4 = 48 links.
    if (layer_count < 2 || !layer_sizes)
        return false;
    std::int64_t nodes = 0, links = 0;
    for (int i = 0; i < layer_count; ++i) {
        if (layer_sizes[i] < 1)
            return false;
        nodes += layer_sizes[i];
        if (i > 0)
            links += static_cast<std::int64_t>(layer_sizes[i - 1]) * layer_sizes[i];
        // Both sums grow with every layer, so one check per layer keeps them
        // far from the 64-bit limit.
        if (nodes > INT_MAX || links > INT_MAX)
            return false;
    }
    // Written only on success; a refused table leaves the caller's variables untouched.
    node_count = static_cast<int>(nodes);
    link_count = static_cast<int>(links);
    return true;
}

BACKPROP_NETWORK::BACKPROP_NETWORK() = default;

BACKPROP_NETWORK::BACKPROP_NETWORK(const char* file_name) {
    load_file(file_name);
}

BACKPROP_NETWORK::BACKPROP_NETWORK(double learning_rate, double momentum, int layer_count,
                                   const int* layer_sizes) {
    // If the sizes are refused, the layer count stays 0 and build_layers ends in the empty
    // network.
    set_layers(learning_rate, momentum, layer_count, layer_sizes);
    create_network();
}

// Defined here because destroying the plan pointer needs the complete BACKPROP_PLAN, which the
// header only declares.
BACKPROP_NETWORK::~BACKPROP_NETWORK() = default;

void BACKPROP_NETWORK::set_layers(double learning_rate, double momentum, int layer_count,
                                  const int* layer_sizes) {
    // Both parameters are stored even when the sizes are then refused.
    this->learning_rate = learning_rate;
    this->momentum = momentum;
    int nodes_needed = 0, links_needed = 0;
    if (!layer_table_counts(layer_count, layer_sizes, nodes_needed, links_needed))
        return;
    layer_table.reset(new int[layer_count]);
    for (int i = 0; i < layer_count; ++i)
        layer_table[i] = layer_sizes[i];
    layer_count_ = layer_count;
    node_count = nodes_needed;
    link_count = links_needed;
}

void BACKPROP_NETWORK::clear_layers() {
    release_network();
    layer_table.reset();
    layer_count_ = 0;
    first_hidden_index = 0;
    first_output_index = 0;
}

namespace {
// Turns a failed allocation into null, so building goes on with a gap in the link array.
// check_wiring refuses such a network, which then takes the object path.
BASE_LINK* new_bp_link() {
    try {
        return new BP_LINK(2);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
} // namespace

void BACKPROP_NETWORK::build_layers(bool report_failed_links) {
    // The counts must be the layer table's: anything else would index past
    // the arrays. Both constructors and the file reader make sure of it; this
    // is the last line for any other caller.
    int nodes_needed = 0, links_needed = 0;
    if (!layer_table_counts(layer_count_, layer_table.get(), nodes_needed, links_needed) ||
        nodes_needed != node_count || links_needed != link_count) {
        clear_layers();
        return;
    }
    nodes.reset(new BASE_NODE*[node_count]());
    links.reset(new BASE_LINK*[link_count]());
    // Nodes, links, their sets and list elements go to the network's arena,
    // in the order they are built.
    ARENA::BUILDING building(arena);

    int index = 0;
    for (int k = 0; k < layer_table[0]; ++k)
        nodes[index++] = new INPUT_NODE(1);
    // For 8, 4, 4 the hidden nodes start at 8 and the outputs at 12. With two layers the loop
    // below adds nothing and both indexes are equal.
    first_hidden_index = index;
    for (int layer = 1; layer < layer_count_ - 1; ++layer)
        for (int k = 0; k < layer_table[layer]; ++k)
            nodes[index++] = new BP_MIDDLE_NODE(learning_rate, momentum, 3, 1);
    first_output_index = index;
    for (int k = 0; k < layer_table[layer_count_ - 1]; ++k)
        nodes[index++] = new BP_OUTPUT_NODE(learning_rate, momentum, 3, 1);

    {
        // The links' value sets side by side in link order, where the
        // compiled pass finds them (learning/backprop_plan.h).
        ARENA::SET_RUN sets(arena, static_cast<std::size_t>(link_count) * 2 * sizeof(double));
        for (int i = 0; i < link_count; ++i) {
            links[i] = new_bp_link();
            if (!links[i] && report_failed_links) {
                std::string message =
                    "Error - Failed to allocate link " + io::format("%d", i) + "\n";
                std::fputs(message.c_str(), stdout);
            }
        }
    }

    // Destination j of layer i + 1 outside, source k of layer i inside: link
    // (earlier pairs) + j * size(i) + k joins k to j.
    int link_index = 0;
    // For 8, 4, 4, source k = 1 of the hidden layer and destination j = 2 of the output layer meet
    // in link 32 + 2 * 4 + 1 = 41, which joins node 9 to node 14. The plan computes its weight
    // positions from this same order.
    int previous_start = 0;
    int current_start = first_hidden_index;
    for (int layer = 0; layer < layer_count_ - 1; ++layer) {
        for (int j = 0; j < layer_table[layer + 1]; ++j) {
            for (int k = 0; k < layer_table[layer]; ++k) {
                // A link that could not be allocated is never used.
                if (links[link_index])
                    connect(nodes[previous_start + k], nodes[current_start + j], links[link_index]);
                // Advances past a missing link too, so later links keep their places.
                ++link_index;
            }
        }
        previous_start = current_start;
        current_start += layer_table[layer + 1];
    }
}

void BACKPROP_NETWORK::create_network() {
    build_layers(true);
}

void BACKPROP_NETWORK::allow_kernels(PLAN_KERNELS kernels) {
    if (!plan)
        plan = std::make_unique<BACKPROP_PLAN>();
    plan->allow(kernels);
}

PLAN_KERNELS BACKPROP_NETWORK::compiled_kernels() {
    const BACKPROP_PLAN* compiled = compiled_plan();
    return compiled ? compiled->taken() : PLAN_KERNELS{false, false};
}

// An unusable result is remembered as well: the wiring is checked again only after the structure
// generation has moved.
BACKPROP_PLAN* BACKPROP_NETWORK::compiled_plan() {
    if (!plan)
        plan = std::make_unique<BACKPROP_PLAN>();
    if (!plan->current())
        plan->compile(*this);
    return plan->usable() ? plan.get() : nullptr;
}

void BACKPROP_NETWORK::run(int) {
    load_inputs();
    // The inputs must be loaded by now, since the plan reads them from the nodes. It writes
    // activations back there, so get_value works after either path.
    if (BACKPROP_PLAN* compiled = compiled_plan()) {
        compiled->run();
        return;
    }
    for (int i = first_hidden_index; i < node_count; ++i)
        nodes[i]->run(0);
}

void BACKPROP_NETWORK::learn(int) {
    // The network's own out links supply targets from whatever it feeds; links beyond the output
    // count are ignored. Without out links, the targets from set_targets or set_error stand.
    LIST& targets = out_links();
    targets.rewind();
    const int outputs = node_count - first_output_index;
    for (int i = 0, n = targets.count(); i < n; ++i) {
        if (i < outputs)
            nodes[first_output_index + i]->set_error(targets.current()->dest_error(0), 0);
        targets.next();
    }
    if (BACKPROP_PLAN* compiled = compiled_plan()) {
        compiled->learn();
        return;
    }
    // Backward order gives a hidden node finished error terms to sum; for 8, 4, 4 it goes from
    // node 15 down to 8.
    for (int i = node_count - 1; i >= first_hidden_index; --i)
        nodes[i]->learn(0);
}

void BACKPROP_NETWORK::load(std::istream& in) {
    records::FILE_OF file(in);
    // The network as it was waits aside until the file has been read whole.
    HELD held;
    // The swap covers the base network's part; the layer table, indexes and id are kept separately
    // below.
    swap_network(held);
    std::unique_ptr<int[]> old_table = std::move(layer_table);
    const int old_layer_count = layer_count_, old_hidden = first_hidden_index,
              old_output = first_output_index, old_id = get_id();
    clear_layers();

    int id = 0, count = 0;
    std::unique_ptr<int[]> table;
    if (records::read_layer_header(*file, id, table, count)) {
        // The table goes in before the records are read, because build_layers compares the counts
        // with it.
        set_id(id);
        layer_table = std::move(table);
        layer_count_ = count;
        if (load_records(*file))
            return; // the old network goes with `held`
    }
    // Drops whatever was partly built before the old network returns.
    clear_layers();
    swap_network(held);
    layer_table = std::move(old_table);
    layer_count_ = old_layer_count;
    first_hidden_index = old_hidden;
    first_output_index = old_output;
    set_id(old_id);
}

void BACKPROP_NETWORK::save(std::ostream& out) const {
    records::write_layer_header(out, get_id(), layer_count_, layer_table.get());
    save_network(out);
}

// Index 0 is the first output node, whereas the inherited set_value counts from the first input
// node.
double BACKPROP_NETWORK::get_value(int i) const {
    if (i < 0 || i >= node_count - first_output_index)
        return 0.0;
    return nodes[first_output_index + i]->get_value(0);
}

double BACKPROP_NETWORK::get_error(int i) const {
    if (i < 0 || i >= node_count - first_output_index)
        return 0.0;
    return nodes[first_output_index + i]->get_error(0);
}

void BACKPROP_NETWORK::set_error(double value, int i) {
    if (i >= 0 && i < node_count - first_output_index)
        nodes[first_output_index + i]->set_error(value, 0);
}

const char* BACKPROP_NETWORK::get_name() const {
    return "BACKPROP_NETWORK";
}

void BACKPROP_NETWORK::learn_pattern(const PATTERN& pattern) {
    // The network's own lists would bring inputs in (load_inputs) and
    // targets (learn); a subclass may do anything in the four calls. The
    // type records are compared by address, which costs no string compare
    // (a copy of a record elsewhere only sends the pattern the long way).
    const std::type_info& kind = typeid(*this);
    const bool own_operations =
        &kind == &typeid(GENERIC_BACKPROP_NETWORK) || &kind == &typeid(BACKPROP_NETWORK);
    BACKPROP_PLAN* compiled = own_operations ? compiled_plan() : nullptr;
    if (compiled && in_links().count() == 0 && out_links().count() == 0) {
        compiled->learn_pattern(pattern);
        return;
    }
    set_inputs(pattern);
    run(0);
    set_targets(pattern);
    learn(0);
}

void BACKPROP_NETWORK::set_inputs(const PATTERN& pattern) {
    if (BACKPROP_PLAN* compiled = compiled_plan())
        compiled->set_inputs(pattern);
    else
        ADALINE_Network::set_inputs(pattern);
}

void BACKPROP_NETWORK::set_targets(const PATTERN& pattern) {
    if (BACKPROP_PLAN* compiled = compiled_plan()) {
        compiled->set_targets(pattern);
        return;
    }
    const int outputs = node_count - first_output_index;
    for (int i = 0; i < outputs; ++i)
        nodes[first_output_index + i]->set_error(pattern.out_value(i), 0);
}

int BACKPROP_NETWORK::layer_count() const {
    return layer_count_;
}

int BACKPROP_NETWORK::layer_size(int i) const {
    return (i >= 0 && i < layer_count_) ? layer_table[i] : 0;
}

// ------------------------------------------------- GENERIC_BACKPROP_NETWORK

GENERIC_BACKPROP_NETWORK::GENERIC_BACKPROP_NETWORK(const char* file_name) {
    // Here, not in the base's file constructor, so that the create_network
    // the load reaches is this class's.
    load_file(file_name);
}

GENERIC_BACKPROP_NETWORK::GENERIC_BACKPROP_NETWORK(double learning_rate, double momentum,
                                                   int layer_count, const int* layer_sizes) {
    // The base is default constructed, so the network is built once, by this class's
    // create_network.
    set_layers(learning_rate, momentum, layer_count, layer_sizes);
    create_network();
}

const char* GENERIC_BACKPROP_NETWORK::get_name() const {
    return "GENERIC_BACKPROP_NETWORK";
}

void GENERIC_BACKPROP_NETWORK::create_network() {
    // Builds the same network, but a link that cannot be allocated goes unreported.
    build_layers(false);
}
