#pragma once
// A compiled pass over a backpropagation network: the forward pass and the
// learning step of BACKPROP_NETWORK worked straight on the nodes' and links'
// own value and error sets, every sum in its node's link order and every
// expression as the units write it, so each number comes out bit for bit as
// the nodes' own run and learn would make it.
//
// It serves a network built the way create_network builds it, and nothing
// else. compile checks, once per structure generation (core/generation.h):
//   - the nodes are exactly INPUT_NODE, BP_MIDDLE_NODE and BP_OUTPUT_NODE by
//     layer, and the links exactly BP_LINK (a subclass could do anything in
//     its own operations);
//   - every node's in links, and every hidden node's out links, are the
//     links create_network connects, in its order, with their sources and
//     destinations;
//   - every link's two values lie where the network's arena put them: link l
//     at (link 0's set) + 2 l, so the links of one node and the nodes of one
//     layer stand side by side in link order.
// Anything else leaves the plan unusable, and the network takes the object
// path: each node's own run and learn.
//
// The passes leave every list cursor where the object path leaves it: each
// hidden and output node's in links at their head after run and learn, each
// hidden node's out links at their head after learn.

#include <cstdint>
#include <vector>

class BACKPROP_NETWORK;
class BASE_NODE;

class BACKPROP_PLAN {
public:
    // Checks the network and gathers what the passes need: true when they
    // can run it. Remembers the generation it looked at either way.
    bool compile(BACKPROP_NETWORK& network);
    bool usable() const { return usable_; }
    // Compiled at the current generation: nothing has changed since.
    bool current() const;

    // Every hidden and output node's run(0), in node order.
    void run();
    // Every hidden and output node's learn(0), from the last node back.
    void learn();

private:
    struct LAYER {
        int start; // index of its first node
        int size;
        // Value set of link (j, k) into this layer, from node k of the layer
        // before to its node j: links + 2 (j size(before) + k). Null for the
        // input layer.
        double* links;
    };

    // The three checks of compile, each false when the passes cannot run
    // the network.
    static bool counts_match(BACKPROP_NETWORK& network);
    static bool link_sets_in_run(BACKPROP_NETWORK& network);
    static bool layers_wired_as_built(BACKPROP_NETWORK& network);
    void gather(BACKPROP_NETWORK& network);
    void forward(int layer);
    void output_errors(int layer);
    void hidden_errors(int layer);
    void update_weights(int layer);
    void rewind_cursors(bool out_links_too);

    std::uint64_t generation_ = 0;
    bool compiled_ = false;
    bool usable_ = false;
    std::vector<LAYER> layers;
    std::vector<BASE_NODE*> nodes;
    std::vector<double*> values; // each node's value set
    std::vector<double*> errors; // each node's error set
    // Value 0 and error 0 of every node, by node index, while a pass works.
    std::vector<double> activation;
    std::vector<double> delta;
};
