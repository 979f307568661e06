#pragma once
// A network snapshot: a read-only copy of what a layered network holds, for
// pictures of it. Its layers, every node's value and error term, every
// link's ends and weight, taken through the nodes' and links' own public
// operations: whatever computed the network's last pass, the snapshot shows
// the numbers the nodes hold now, and taking one changes nothing.
//
// Nodes stand layer by layer, inputs first, in the network's node-array
// order. A backpropagation network's layers are its layer table. An ADALINE
// network has two: its inputs with the bias node last, then the element.

#include "learning/adaline.h"

#include <vector>

struct SNAPSHOT_NODE {
    int id = 0;
    double value = 0.0;  // value 0: the input, the bias or the activation
    double error = 0.0;  // error 0: for a learning node, its last error term
    bool learns = false; // a hidden or output node, or the ADALINE element
    bool bias = false;   // a bias node (an ADALINE's)
};

struct SNAPSHOT_LINK {
    int id = 0;
    // Node indexes in the snapshot; -1 for an end that is no node of the
    // network (no network of ours builds such a link).
    int source = 0, dest = 0;
    double weight = 0.0;
};

enum class snapshot_kind { backprop, adaline };

struct NETWORK_SNAPSHOT {
    snapshot_kind kind = snapshot_kind::backprop;
    std::vector<int> layers; // node counts, inputs first
    std::vector<SNAPSHOT_NODE> nodes;
    std::vector<SNAPSHOT_LINK> links;

    // The first node index of layer i.
    int layer_start(int layer) const;
    // The layer node i stands in.
    int layer_of(int node) const;
    // Input and output counts: the first and last layer's sizes (an
    // ADALINE's bias node is no input); 0 for an empty network.
    int inputs() const;
    int outputs() const;
};

// A snapshot of a backpropagation network (by its layer table) or an
// ADALINE network. An empty network (a refused file) gives an empty one.
NETWORK_SNAPSHOT take_snapshot(const ADALINE_Network& network);

// Copies the ids, values, errors and weights again into a snapshot of a
// network of the same shape (the same kind, layers and counts: the links of
// a layered network follow from its layers). False, and the snapshot
// unchanged, when the shape differs.
bool refresh_snapshot(NETWORK_SNAPSHOT& snapshot, const ADALINE_Network& network);
