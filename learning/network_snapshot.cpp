/*
 * Turns a live network into plain numbers and indexes that can be kept and drawn without its node
 * and link pointers. take_snapshot builds everything: it indexes the nodes by address first, then
 * uses that index to turn each link's ends into positions. refresh_snapshot is the cheaper repeat:
 * it compares kind, layers and counts, then rereads only what copy_node and copy_link cover. The
 * flags and link ends stay as take_snapshot left them.
 */
#include "learning/network_snapshot.h"

#include "learning/backprop.h"

#include <unordered_map>

namespace {

// A backprop network is also an ADALINE_Network by inheritance, so the derived type is the one to
// test for.
snapshot_kind kind_of(const ADALINE_Network& network) {
    return dynamic_cast<const BACKPROP_NETWORK*>(&network) ? snapshot_kind::backprop
                                                           : snapshot_kind::adaline;
}

// The layers the network stands in; none for an empty network.
std::vector<int> layers_of(const ADALINE_Network& network) {
    std::vector<int> layers;
    if (auto* layered = dynamic_cast<const BACKPROP_NETWORK*>(&network)) {
        for (int i = 0; i < layered->layer_count(); ++i)
            layers.push_back(layered->layer_size(i));
    } else if (network.get_node_count() >= 2) {
        // All nodes but the last form the first layer: with 2 inputs and a bias, 4 nodes give {3,
        // 1}. Fewer than two nodes cannot fill both layers, so the list stays empty.
        layers = {network.get_node_count() - 1, 1};
    }
    return layers;
}

// Reads to.learns, so that flag must be set before the call. Absent value or error sets, and the
// errors of nodes that do not learn, come out as 0.
void copy_node(SNAPSHOT_NODE& to, const BASE_NODE& node) {
    to.id = node.get_id();
    to.value = node.value_count() > 0 ? node.get_value(0) : 0.0;
    to.error = to.learns && node.error_count() > 0 ? node.get_error(0) : 0.0;
}

void copy_link(SNAPSHOT_LINK& to, const BASE_LINK& link) {
    to.id = link.get_id();
    to.weight = link.value_count() > 0 ? link.get_value(0) : 0.0;
}

int index_of(const std::unordered_map<const BASE_NODE*, int>& index, const BASE_NODE* node) {
    auto it = index.find(node);
    return it == index.end() ? -1 : it->second;
}

bool same_shape(const NETWORK_SNAPSHOT& snapshot, const ADALINE_Network& network) {
    return snapshot.kind == kind_of(network) && snapshot.layers == layers_of(network) &&
           static_cast<int>(snapshot.nodes.size()) == network.get_node_count() &&
           static_cast<int>(snapshot.links.size()) == network.get_link_count();
}

} // namespace

// With layers {8, 4, 4}, layer 2 starts at 8 + 4 = 12. A layer past the end gives the total node
// count.
int NETWORK_SNAPSHOT::layer_start(int layer) const {
    int start = 0;
    for (int i = 0; i < layer && i < static_cast<int>(layers.size()); ++i)
        start += layers[i];
    return start;
}

// Finds the first layer whose running end lies beyond the node: with {8, 4, 4} the ends are 8, 12
// and 16, so node 10 is in layer 1. An index past the last node gives the last layer, and an empty
// snapshot gives -1.
int NETWORK_SNAPSHOT::layer_of(int node) const {
    int end = 0;
    for (int i = 0; i < static_cast<int>(layers.size()); ++i) {
        end += layers[i];
        if (node < end)
            return i;
    }
    return static_cast<int>(layers.size()) - 1;
}

int NETWORK_SNAPSHOT::inputs() const {
    if (layers.empty())
        return 0;
    return kind == snapshot_kind::adaline ? layers.front() - 1 : layers.front();
}

int NETWORK_SNAPSHOT::outputs() const {
    return layers.empty() ? 0 : layers.back();
}

NETWORK_SNAPSHOT take_snapshot(const ADALINE_Network& network) {
    NETWORK_SNAPSHOT s;
    s.kind = kind_of(network);
    s.layers = layers_of(network);
    const int node_count = network.get_node_count();
    s.nodes.resize(static_cast<std::size_t>(node_count));
    std::unordered_map<const BASE_NODE*, int> index;
    index.reserve(s.nodes.size());
    // Must finish before the links are read, since a link may name a node at either end of the
    // array.
    for (int i = 0; i < node_count; ++i) {
        const BASE_NODE* node = network.get_node(i);
        index[node] = i;
        SNAPSHOT_NODE& n = s.nodes[static_cast<std::size_t>(i)];
        n.learns = dynamic_cast<const FEED_FORWARD_NODE*>(node) != nullptr;
        n.bias = dynamic_cast<const BIAS_NODE*>(node) != nullptr;
        copy_node(n, *node);
    }
    s.links.resize(static_cast<std::size_t>(network.get_link_count()));
    for (int i = 0; i < network.get_link_count(); ++i) {
        const BASE_LINK* link = network.get_link(i);
        SNAPSHOT_LINK& l = s.links[static_cast<std::size_t>(i)];
        copy_link(l, *link);
        l.source = index_of(index, link->source());
        l.dest = index_of(index, link->dest());
    }
    return s;
}

bool refresh_snapshot(NETWORK_SNAPSHOT& snapshot, const ADALINE_Network& network) {
    // Checked before the first write, so a mismatch changes nothing, and the loops below can use
    // the snapshot's sizes as indexes into the network.
    if (!same_shape(snapshot, network))
        return false;
    for (std::size_t i = 0; i < snapshot.nodes.size(); ++i)
        copy_node(snapshot.nodes[i], *network.get_node(static_cast<int>(i)));
    for (std::size_t i = 0; i < snapshot.links.size(); ++i)
        copy_link(snapshot.links[i], *network.get_link(static_cast<int>(i)));
    return true;
}
