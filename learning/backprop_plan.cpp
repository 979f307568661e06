#include "learning/backprop_plan.h"

#include "core/generation.h"
#include "core/portable_exp.h"
#include "learning/backprop.h"

#include <cstddef>
#include <typeinfo>

namespace {

using portable_math::double2;

// Nodes summed side by side in the forward pass: each has a sum of its own,
// added in its own link order, and the four chains keep the processor busy
// while each waits for its last addition.
constexpr int side_by_side = 4;

double2 load2(const double* p) {
    double2 v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}

void store2(double* p, double2 v) {
    __builtin_memcpy(p, &v, sizeof v);
}

double2 both(double x) {
    return double2{x, x};
}

// The value set of link (j, 0) into a layer whose layer before has n nodes.
double* row(double* links, int j, int n) {
    return links + 2 * static_cast<std::ptrdiff_t>(j) * n;
}

// BP_NODE's transfer, 1.0 / (exp(-sum) + 1.0), for two sums at once.
double2 logistic(double2 sum) {
    return 1.0 / (portable_math::exp(-sum) + 1.0);
}

} // namespace

// ------------------------------------------------------------------ compile

bool BACKPROP_PLAN::current() const {
    return compiled_ && generation_ == structure::generation();
}

bool BACKPROP_PLAN::compile(BACKPROP_NETWORK& network) {
    generation_ = structure::generation();
    compiled_ = true;
    usable_ = counts_match(network) && link_sets_in_run(network) && layers_wired_as_built(network);
    if (usable_) {
        gather(network);
    } else {
        layers.clear();
        nodes.clear();
        values.clear();
        errors.clear();
        activation.clear();
        delta.clear();
    }
    return usable_;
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

void BACKPROP_PLAN::gather(BACKPROP_NETWORK& network) {
    const int node_count = network.get_node_count();
    nodes.assign(node_count, nullptr);
    values.assign(node_count, nullptr);
    errors.assign(node_count, nullptr);
    activation.assign(node_count, 0.0);
    delta.assign(node_count, 0.0);
    for (int i = 0; i < node_count; ++i) {
        nodes[i] = network.get_node(i);
        values[i] = nodes[i]->values();
        errors[i] = nodes[i]->errors();
    }
    layers.clear();
    double* link_sets = network.get_link(0)->values();
    int start = 0;
    for (int layer = 0; layer < network.layer_count(); ++layer) {
        const int size = network.layer_size(layer);
        layers.push_back(LAYER{start, size, layer > 0 ? link_sets : nullptr});
        if (layer > 0)
            link_sets = row(link_sets, size, network.layer_size(layer - 1));
        start += size;
    }
}

// ------------------------------------------------------------------ passes

void BACKPROP_PLAN::rewind_cursors(bool out_links_too) {
    const int first_hidden = layers[1].start;
    const int first_output = layers.back().start;
    for (int i = first_hidden; i < static_cast<int>(nodes.size()); ++i) {
        nodes[i]->in_links().rewind();
        if (out_links_too && i < first_output)
            nodes[i]->out_links().rewind();
    }
}

void BACKPROP_PLAN::run() {
    for (int k = 0; k < layers[0].size; ++k)
        activation[k] = values[k][0];
    for (int layer = 1; layer < static_cast<int>(layers.size()); ++layer)
        forward(layer);
    rewind_cursors(false);
}

// FEED_FORWARD_NODE's run for every node of the layer: sum =
// (source value 0 * weight) + sum over the in links in order, then value 0 =
// transfer(sum). Four nodes at a time; past the layer's end the last node's
// row stands in and its results are dropped.
void BACKPROP_PLAN::forward(int layer) {
    const LAYER& here = layers[layer];
    const LAYER& before = layers[layer - 1];
    const int n = before.size;
    const double* x = &activation[before.start];
    for (int j = 0; j < here.size; j += side_by_side) {
        const double* w[side_by_side];
        for (int i = 0; i < side_by_side; ++i)
            w[i] = row(here.links, j + i < here.size ? j + i : here.size - 1, n);
        double2 sum01 = {0.0, 0.0}, sum23 = {0.0, 0.0};
        for (int k = 0; k < n; ++k) {
            const double2 source = both(x[k]);
            sum01 = source * double2{w[0][2 * k], w[1][2 * k]} + sum01;
            sum23 = source * double2{w[2][2 * k], w[3][2 * k]} + sum23;
        }
        const double2 out01 = logistic(sum01), out23 = logistic(sum23);
        const double out[side_by_side] = {out01[0], out01[1], out23[0], out23[1]};
        for (int i = 0; i < side_by_side && j + i < here.size; ++i) {
            const int node = here.start + j + i;
            activation[node] = out[i];
            values[node][0] = out[i];
        }
    }
}

void BACKPROP_PLAN::learn() {
    // Read afresh: a value may have been set since the run.
    for (int i = 0; i < static_cast<int>(nodes.size()); ++i)
        activation[i] = values[i][0];
    const int last = static_cast<int>(layers.size()) - 1;
    // A layer's error terms read the weights into the next layer, which that
    // layer's learning has already changed, as in the object path, where
    // every node of the next layer learns first. Within a layer the nodes
    // touch only their own in links, so their order does not matter.
    for (int layer = last; layer >= 1; --layer) {
        if (layer == last)
            output_errors(layer);
        else
            hidden_errors(layer);
        update_weights(layer);
    }
    rewind_cursors(true);
}

// BP_OUTPUT_NODE's compute_error: (1.0 - o) * o * (t - o), t the target in
// error 0, which the error term then replaces.
void BACKPROP_PLAN::output_errors(int layer) {
    const LAYER& here = layers[layer];
    for (int i = here.start; i < here.start + here.size; ++i) {
        const double o = activation[i];
        const double t = errors[i][0];
        delta[i] = (1.0 - o) * o * (t - o);
        errors[i][0] = delta[i];
    }
}

// BP_MIDDLE_NODE's compute_error: (1.0 - o) * o * S, S = S + (error 0 of the
// destination * weight) over the out links in order. Two nodes at a time;
// their links to one destination stand side by side.
void BACKPROP_PLAN::hidden_errors(int layer) {
    const LAYER& here = layers[layer];
    const LAYER& next = layers[layer + 1];
    const int n = here.size;
    const double* dest_error = &delta[next.start];
    int k = 0;
    for (; k + 1 < n; k += 2) {
        double2 sum = {0.0, 0.0};
        for (int j = 0; j < next.size; ++j) {
            const double* pair = row(next.links, j, n) + 2 * k;
            sum = sum + both(dest_error[j]) * double2{pair[0], pair[2]};
        }
        const double2 o = load2(&activation[here.start + k]);
        const double2 error = (1.0 - o) * o * sum;
        store2(&delta[here.start + k], error);
        errors[here.start + k][0] = error[0];
        errors[here.start + k + 1][0] = error[1];
    }
    for (; k < n; ++k) {
        double sum = 0.0;
        for (int j = 0; j < next.size; ++j)
            sum = sum + dest_error[j] * row(next.links, j, n)[2 * k];
        const double o = activation[here.start + k];
        delta[here.start + k] = (1.0 - o) * o * sum;
        errors[here.start + k][0] = delta[here.start + k];
    }
}

// BP_OUTPUT_NODE's learn after its error term, for every node of the layer:
// each in link in order gets delta = source value 0 * (value 1 * error 0),
// and BP_LINK's update_weight with the node's momentum m = value 2:
// weight = (m * previous + delta) + weight, previous = delta. Two links at a
// time: their sets (weight, previous) stand side by side.
void BACKPROP_PLAN::update_weights(int layer) {
    const LAYER& here = layers[layer];
    const LAYER& before = layers[layer - 1];
    const int n = before.size;
    const double* x = &activation[before.start];
    for (int j = 0; j < here.size; ++j) {
        const int node = here.start + j;
        const double rate_times_error = values[node][1] * delta[node];
        const double m = values[node][2];
        double* set = row(here.links, j, n);
        int k = 0;
        for (; k + 1 < n; k += 2) {
            const double2 first = load2(set + 2 * k), second = load2(set + 2 * k + 2);
            const double2 weight = {first[0], second[0]};
            const double2 previous = {first[1], second[1]};
            const double2 change = load2(x + k) * rate_times_error;
            const double2 updated = (m * previous + change) + weight;
            store2(set + 2 * k, double2{updated[0], change[0]});
            store2(set + 2 * k + 2, double2{updated[1], change[1]});
        }
        for (; k < n; ++k) {
            const double change = x[k] * rate_times_error;
            set[2 * k] = (m * set[2 * k + 1] + change) + set[2 * k];
            set[2 * k + 1] = change;
        }
    }
}
