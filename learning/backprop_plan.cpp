#include "learning/backprop_plan.h"

#include "core/generation.h"
#include "learning/backprop.h"
#include "training/pattern.h"

#include <cstddef>
#include <typeinfo>

namespace {

// A layer's entries in the node arrays start on a 64-byte boundary.
constexpr int entries_aligned = 8;

int rounded_up(int count) {
    return (count + entries_aligned - 1) / entries_aligned * entries_aligned;
}

// The AVX2 kernels gain where they have enough to do side by side: a forward
// sum and an update of at least this many inputs, error terms of at least
// this many hidden nodes.
constexpr int wide_inputs = 16;
constexpr int wide_errors = 8;

// No kernel of a fixed size has a layer wider than this.
constexpr int max_small_layer = 64;

} // namespace

// ------------------------------------------------------------------ compile

void BACKPROP_PLAN::allow(PLAN_KERNELS kernels) {
    allowed_ = kernels;
    compiled_ = false;
}

bool BACKPROP_PLAN::current() const {
    return compiled_ && generation_ == structure::generation();
}

bool BACKPROP_PLAN::compile(BACKPROP_NETWORK& network) {
    generation_ = structure::generation();
    compiled_ = true;
    in_links_rewound = all_rewound = values_synced = never;
    usable_ = counts_match(network) && link_sets_in_run(network) && layers_wired_as_built(network);
    if (usable_) {
        gather(network);
        choose_kernels();
    } else {
        clear();
    }
    return usable_;
}

void BACKPROP_PLAN::clear() {
    layers.clear();
    nodes.clear();
    values.clear();
    errors.clear();
    activation.reset();
    delta.reset();
    rate_error.reset();
    momentum.reset();
    scratch.reset();
    small = nullptr;
    taken_ = PLAN_KERNELS{false, false};
}

namespace {

// The kind create_network builds for a node of layer `layer` of `layers`.
const std::type_info& node_kind(int layer, int layers) {
    if (layer == 0)
        return typeid(INPUT_NODE);
    return layer == layers - 1 ? typeid(BP_OUTPUT_NODE) : typeid(BP_MIDDLE_NODE);
}

// The node is of that kind exactly, with the values and errors the units
// read.
bool node_fits(BASE_NODE* node, int layer, int layers) {
    if (!node || typeid(*node) != node_kind(layer, layers))
        return false;
    if (layer == 0)
        return node->value_count() >= 1;
    return node->value_count() >= 3 && node->error_count() >= 1;
}

// Exactly the given links, in order.
template <typename AT> bool list_is(const LIST& list, int count, AT expected) {
    if (list.count() != count)
        return false;
    int i = 0;
    bool same = true;
    list.for_each_item([&](BASE_LINK* link) { same = same && link == expected(i++); });
    return same;
}

// Each node of the layer starting at node `start` takes the links from the
// layer before in order: link (link_base + j size(before) + k) from its node
// k to node j.
bool in_links_as_built(BACKPROP_NETWORK& network, int layer, int start, int link_base) {
    const int before = network.layer_size(layer - 1);
    const int before_start = start - before;
    for (int j = 0; j < network.layer_size(layer); ++j) {
        BASE_NODE* dest = network.get_node(start + j);
        auto link_from = [&](int k) { return network.get_link(link_base + j * before + k); };
        if (!list_is(dest->in_links(), before, link_from))
            return false;
        for (int k = 0; k < before; ++k)
            if (link_from(k)->source() != network.get_node(before_start + k) ||
                link_from(k)->dest() != dest)
                return false;
    }
    return true;
}

// Each node of the layer before (a hidden layer, whose error term sums over
// its out links) gives its links to this layer's nodes in order.
bool out_links_as_built(BACKPROP_NETWORK& network, int layer, int start, int link_base) {
    const int before = network.layer_size(layer - 1);
    const int before_start = start - before;
    for (int k = 0; k < before; ++k) {
        auto link_to = [&](int j) { return network.get_link(link_base + j * before + k); };
        if (!list_is(network.get_node(before_start + k)->out_links(), network.layer_size(layer),
                     link_to))
            return false;
    }
    return true;
}

} // namespace

// The node and link counts are those of the layer table, and the hidden and
// output layers start where the table puts them.
bool BACKPROP_PLAN::counts_match(BACKPROP_NETWORK& network) {
    const int layer_count = network.layer_count();
    if (layer_count < 2 || network.get_node_count() <= 0 || network.get_link_count() <= 0)
        return false;
    std::int64_t node_count = 0, link_count = 0;
    for (int layer = 0; layer < layer_count; ++layer) {
        node_count += network.layer_size(layer);
        if (layer > 0)
            link_count += std::int64_t(network.layer_size(layer - 1)) * network.layer_size(layer);
    }
    return node_count == network.get_node_count() && link_count == network.get_link_count() &&
           network.first_hidden() == network.layer_size(0) &&
           network.first_output() == node_count - network.layer_size(layer_count - 1);
}

// Every link is exactly a BP_LINK whose two values lie at link 0's set + 2 l.
bool BACKPROP_PLAN::link_sets_in_run(BACKPROP_NETWORK& network) {
    const double* first_set = network.get_link(0) ? network.get_link(0)->values() : nullptr;
    for (int l = 0; l < network.get_link_count(); ++l) {
        BASE_LINK* link = network.get_link(l);
        if (!link || typeid(*link) != typeid(BP_LINK) || link->value_count() != 2 ||
            link->values() != first_set + 2 * l)
            return false;
    }
    return true;
}

// Every node is of its layer's kind, and every node's in links, and every
// hidden node's out links, are the links create_network connects, in its
// order, with their sources and destinations.
bool BACKPROP_PLAN::layers_wired_as_built(BACKPROP_NETWORK& network) {
    const int layer_count = network.layer_count();
    int start = 0, link_base = 0;
    for (int layer = 0; layer < layer_count; ++layer) {
        const int size = network.layer_size(layer);
        for (int j = 0; j < size; ++j)
            if (!node_fits(network.get_node(start + j), layer, layer_count))
                return false;
        if (layer > 0) {
            if (!in_links_as_built(network, layer, start, link_base) ||
                (layer > 1 && !out_links_as_built(network, layer, start, link_base)))
                return false;
            link_base += network.layer_size(layer - 1) * size;
        }
        start += size;
    }
    return true;
}

BACKPROP_PLAN::ALIGNED BACKPROP_PLAN::aligned_doubles(std::size_t count) {
    ALIGNED memory(new (std::align_val_t(64)) double[count]());
    return memory;
}

void BACKPROP_PLAN::gather(BACKPROP_NETWORK& network) {
    const int node_count = network.get_node_count();
    nodes.assign(node_count, nullptr);
    values.assign(node_count, nullptr);
    errors.assign(node_count, nullptr);
    for (int i = 0; i < node_count; ++i) {
        nodes[i] = network.get_node(i);
        values[i] = nodes[i]->values();
        errors[i] = nodes[i]->errors();
    }
    layers.clear();
    double* link_sets = network.get_link(0)->values();
    int start = 0, offset = 0, widest = 0;
    for (int layer = 0; layer < network.layer_count(); ++layer) {
        const int size = network.layer_size(layer);
        layers.push_back(
            LAYER{start, size, offset, layer > 0 ? link_sets : nullptr, nullptr, nullptr});
        if (layer > 0)
            link_sets += 2 * static_cast<std::ptrdiff_t>(size) * network.layer_size(layer - 1);
        start += size;
        offset += rounded_up(size);
        widest = size > widest ? size : widest;
    }
    activation = aligned_doubles(offset);
    delta = aligned_doubles(offset);
    rate_error = aligned_doubles(rounded_up(widest));
    momentum = aligned_doubles(rounded_up(widest));
    scratch = aligned_doubles(rounded_up(widest));
}

void BACKPROP_PLAN::choose_kernels() {
    const bool avx2 = allowed_.avx2 && plan_kernels::avx2_runs();
    const auto small_kernel =
        avx2 ? plan_kernels::small_avx2_kernel : plan_kernels::small_sse2_kernel;
    small = allowed_.small && layers.size() == 3
                ? small_kernel(layers[0].size, layers[1].size, layers[2].size)
                : nullptr;
    if (small && (layers[0].size > max_small_layer || layers[2].size > max_small_layer))
        small = nullptr;
    small_network = {values.data(), errors.data(), layers[1].links};
    taken_ = PLAN_KERNELS{false, small != nullptr};
    for (std::size_t l = 1; l < layers.size(); ++l) {
        LAYER& layer = layers[l];
        const bool wide = avx2 && layers[l - 1].size >= wide_inputs;
        const bool wide_before = avx2 && layers[l - 1].size >= wide_errors;
        layer.kernels = wide ? &plan_kernels::avx2 : &plan_kernels::sse2;
        layer.errors_before = wide_before ? &plan_kernels::avx2 : &plan_kernels::sse2;
        taken_.avx2 = taken_.avx2 || wide || (l > 1 && wide_before);
    }
    taken_.avx2 = taken_.avx2 || (avx2 && small);
}

// ------------------------------------------------------------------ passes

void BACKPROP_PLAN::rewind_cursors(bool out_links_too) {
    const std::uint64_t now = structure::cursor_moves();
    if (now == all_rewound || (!out_links_too && now == in_links_rewound))
        return; // no cursor has moved since
    const int first_hidden = layers[1].start;
    const int first_output = layers.back().start;
    for (int i = first_hidden; i < static_cast<int>(nodes.size()); ++i) {
        nodes[i]->in_links().rewind();
        if (out_links_too && i < first_output)
            nodes[i]->out_links().rewind();
    }
    in_links_rewound = now;
    if (out_links_too)
        all_rewound = now;
}

// Beside the nodes, into the copy of their values while it is current; a
// pattern with more inputs than the input layer reaches past it, as in the
// object path, and the copy is read afresh then.
void BACKPROP_PLAN::set_inputs(const PATTERN& pattern) {
    const int count = static_cast<int>(values.size());
    const int n = pattern.in_count() < count ? pattern.in_count() : count;
    const LAYER& inputs = layers[0];
    for (int i = 0; i < n; ++i) {
        const double v = pattern.in_value(i);
        values[i][0] = v;
        if (i < inputs.size)
            activation[inputs.offset + i] = v;
    }
    if (n > inputs.size)
        values_synced = never;
}

void BACKPROP_PLAN::learn_pattern(const PATTERN& pattern) {
    if (!small) {
        set_inputs(pattern);
        run();
        set_targets(pattern);
        learn();
        return;
    }
    // What set_inputs and set_targets would leave in the nodes: an input the
    // pattern lacks keeps its value (one it has beyond the input layer lands
    // in a node the run overwrites).
    double in[max_small_layer], target[max_small_layer];
    const int inputs = layers[0].size, outputs = layers.back().size;
    for (int i = 0; i < inputs; ++i)
        in[i] = i < pattern.in_count() ? pattern.in_value(i) : values[i][0];
    for (int i = 0; i < outputs; ++i)
        target[i] = pattern.out_value(i);
    small->train(small_network, in, target);
    rewind_cursors(true);
}

void BACKPROP_PLAN::read_values(bool all_layers) {
    const std::uint64_t now = structure::value_writes();
    if (now == values_synced)
        return;
    for (std::size_t l = 0; l < (all_layers ? layers.size() : 1); ++l)
        for (int j = 0; j < layers[l].size; ++j)
            activation[layers[l].offset + j] = values[layers[l].start + j][0];
    if (all_layers)
        values_synced = now;
}

void BACKPROP_PLAN::set_targets(const PATTERN& pattern) {
    const LAYER& outputs = layers.back();
    for (int i = 0; i < outputs.size; ++i)
        errors[outputs.start + i][0] = pattern.out_value(i);
}

void BACKPROP_PLAN::run() {
    if (small) {
        small->run(small_network);
        rewind_cursors(false);
        return;
    }
    read_values(false);
    for (std::size_t layer = 1; layer < layers.size(); ++layer)
        forward(layers[layer]);
    // Every value is the copy's now: the inputs read, the rest just made.
    values_synced = structure::value_writes();
    rewind_cursors(false);
}

void BACKPROP_PLAN::forward(const LAYER& here) {
    const LAYER& before = (&here)[-1];
    double* out = &activation[here.offset];
    here.kernels->forward(here.links, before.size, here.size, &activation[before.offset], out);
    for (int j = 0; j < here.size; ++j)
        values[here.start + j][0] = out[j];
}

void BACKPROP_PLAN::learn() {
    if (small) {
        small->learn(small_network);
        rewind_cursors(true);
        return;
    }
    read_values(true); // a value may have been set since the run
    // A layer's error terms read the weights into the next layer, which that
    // layer's learning has already changed, as in the object path, where
    // every node of the next layer learns first. Within a layer the nodes
    // touch only their own in links, so their order does not matter.
    for (std::size_t layer = layers.size() - 1; layer >= 1; --layer) {
        if (layer == layers.size() - 1)
            output_errors(layers[layer]);
        else
            hidden_errors(layers[layer]);
        update_weights(layers[layer]);
    }
    rewind_cursors(true);
}

// BP_OUTPUT_NODE's compute_error: (1.0 - o) * o * (t - o), t the target in
// error 0, which the error term then replaces.
void BACKPROP_PLAN::output_errors(const LAYER& here) {
    for (int j = 0; j < here.size; ++j) {
        const double o = activation[here.offset + j];
        double& error = errors[here.start + j][0];
        const double t = error;
        delta[here.offset + j] = (1.0 - o) * o * (t - o);
        error = delta[here.offset + j];
    }
}

// BP_MIDDLE_NODE's compute_error, over the out links into the next layer.
void BACKPROP_PLAN::hidden_errors(const LAYER& here) {
    const LAYER& next = (&here)[1];
    double* error = &delta[here.offset];
    next.errors_before->errors(next.links, here.size, next.size, &delta[next.offset],
                               &activation[here.offset], error);
    for (int j = 0; j < here.size; ++j)
        errors[here.start + j][0] = error[j];
}

// BP_OUTPUT_NODE's learn after its error term, for every node of the layer:
// each in link in order gets update_weight(source value 0 * (value 1 *
// error 0)), with the node's momentum term in value 2.
void BACKPROP_PLAN::update_weights(const LAYER& here) {
    const LAYER& before = (&here)[-1];
    for (int j = 0; j < here.size; ++j) {
        const double* v = values[here.start + j];
        rate_error[j] = v[1] * delta[here.offset + j];
        momentum[j] = v[2];
    }
    here.kernels->update(here.links, before.size, here.size, &activation[before.offset],
                         rate_error.get(), momentum.get(), scratch.get());
}
