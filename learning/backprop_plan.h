#pragma once
// A compiled pass over a backpropagation network: the forward pass and the
// learning step of BACKPROP_NETWORK worked straight on the nodes' and links'
// own value and error sets, every sum in its node's link order and every
// expression as the units write it, so each number comes out bit for bit as
// the nodes' own run and learn would make it.
//
// It serves a network built the way create_network builds it, and nothing
// else. compile checks, once per structure generation (core/generation.h),
// in three steps:
//   - counts_match: the node and link counts are those of the layer table;
//   - link_sets_in_run: the links are exactly BP_LINK (a subclass could do
//     anything in its own operations), and every link's two values lie where
//     the network's arena put them: link l at (link 0's set) + 2 l, so the
//     links of one node and the nodes of one layer stand side by side in link
//     order;
//   - layers_wired_as_built: the nodes are exactly INPUT_NODE, BP_MIDDLE_NODE
//     and BP_OUTPUT_NODE by layer, and every node's in links, and every
//     hidden node's out links, are the links create_network connects, in its
//     order, with their sources and destinations.
// Anything else leaves the plan unusable, and the network takes the object
// path: each node's own run and learn.
//
// The arithmetic runs in kernels (learning/plan_kernels.h): AVX2 where the
// processor has it and a layer is wide enough to gain, SSE2 elsewhere.
//
// The passes leave every list cursor where the object path leaves it: each
// hidden and output node's in links at their head after run and learn, each
// hidden node's out links at their head after learn.

#include "learning/backprop.h"
#include "learning/plan_kernels.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

class BACKPROP_PLAN {
public:
    // The kernels compile may take from now on; compiled afresh at the next
    // run or learn.
    void allow(PLAN_KERNELS kernels);
    // Checks the network and gathers what the passes need: true when they
    // can run it. Remembers the generation it looked at either way.
    bool compile(BACKPROP_NETWORK& network);
    bool usable() const { return usable_; }
    // Compiled at the current generation: nothing has changed since.
    bool current() const;
    // What the passes run on: AVX2 when some layer takes its kernels, small
    // when the whole network takes a kernel of its size.
    PLAN_KERNELS taken() const { return taken_; }

    // ADALINE_Network's set_inputs and BACKPROP_NETWORK's set_targets,
    // straight into the nodes' sets.
    void set_inputs(const PATTERN& pattern);
    void set_targets(const PATTERN& pattern);
    // Every hidden and output node's run(0), in node order.
    void run();
    // Every hidden and output node's learn(0), from the last node back.
    void learn();
    // set_inputs, run, set_targets and learn of one pattern in one pass.
    void learn_pattern(const PATTERN& pattern);

private:
    struct LAYER {
        int start; // index of its first node
        int size;
        int offset; // of its first node's entry in the pass's node arrays
        // Value set of link (j, k) into this layer, from node k of the layer
        // before to its node j: links + 2 (j size(before) + k). Null for the
        // input layer.
        double* links;
        // Its links' forward pass and update, and the error terms of the
        // layer before when that is a hidden layer.
        const plan_kernels::KERNELS* kernels;
        const plan_kernels::KERNELS* errors_before;
    };

    // Node arrays the kernels' wide loads read: 64-byte aligned.
    struct ALIGNED_FREE {
        void operator()(double* p) const noexcept { ::operator delete[](p, std::align_val_t(64)); }
    };
    using ALIGNED = std::unique_ptr<double[], ALIGNED_FREE>;
    static ALIGNED aligned_doubles(std::size_t count);

    static bool counts_match(BACKPROP_NETWORK& network);
    static bool link_sets_in_run(BACKPROP_NETWORK& network);
    static bool layers_wired_as_built(BACKPROP_NETWORK& network);
    void gather(BACKPROP_NETWORK& network);
    void choose_kernels();
    void clear();
    void forward(const LAYER& layer);
    void output_errors(const LAYER& layer);
    void hidden_errors(const LAYER& layer);
    void update_weights(const LAYER& layer);
    void rewind_cursors(bool out_links_too);
    // activation from the nodes' values, of the input layer or of all.
    void read_values(bool all_layers);

    // The cursor count (core/generation.h) when the pass last rewound the
    // in links, and the in and out links; none before the first.
    static constexpr std::uint64_t never = ~std::uint64_t(0);
    std::uint64_t in_links_rewound = never, all_rewound = never;
    // The value count (core/generation.h) at which `activation` last held
    // every node's value 0; none before the first pass.
    std::uint64_t values_synced = never;
    std::uint64_t generation_ = 0;
    bool compiled_ = false;
    bool usable_ = false;
    PLAN_KERNELS allowed_;
    PLAN_KERNELS taken_;
    std::vector<LAYER> layers;
    std::vector<BASE_NODE*> nodes;
    std::vector<double*> values; // each node's value set
    std::vector<double*> errors; // each node's error set
    // The kernel of the network's size, when it takes one, and what it works
    // on.
    const plan_kernels::SMALL_KERNEL* small = nullptr;
    plan_kernels::SMALL_NETWORK small_network{};
    // By layer, each layer from a multiple of 8 entries: value 0 and error 0
    // of every node while a pass works; rate times error and momentum of the
    // layer being updated; room for a kernel's reordered inputs.
    ALIGNED activation, delta, rate_error, momentum, scratch;
};
