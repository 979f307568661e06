#pragma once
// The arithmetic of a compiled pass (learning/backprop_plan.h), one layer at
// a time, in two sets: SSE2, which every x86-64 processor runs, and AVX2,
// which the pass takes where the processor has it (avx2_runs) and a layer is
// wide enough to gain. Both give, for every node and link, the bits of the
// node's and link's own operations: every sum in its node's link order and
// every expression as the units write it, lane by lane. Neither uses fused
// multiply-adds (the build has -ffp-contract=off, and the AVX2 code is built
// for AVX2 alone).
//
// A layer of `size` nodes fed by a layer of `inputs` nodes: the value set
// (weight, previous change) of the link from node k of the layer before to
// node j lies at links + 2 (j inputs + k). Node arrays (x, out, o, error)
// hold one entry a node, in node order.

namespace plan_kernels {

// FEED_FORWARD_NODE's run with BP_NODE's transfer, for every node j:
// sum = (x[k] * weight) + sum over k in order from 0.0, out[j] =
// 1.0 / (exp(-sum) + 1.0).
using forward_kernel = void (*)(const double* links, int inputs, int size, const double* x,
                                double* out);

// BP_LINK's update_weight for every link into node j, with change =
// x[k] * rate_error[j]: weight = (momentum[j] * previous + change) +
// weight, previous = change. `scratch` has room for `inputs` doubles,
// 32-byte aligned.
using update_kernel = void (*)(double* links, int inputs, int size, const double* x,
                               const double* rate_error, const double* momentum, double* scratch);

// BP_MIDDLE_NODE's compute_error for every node k of the layer before, o its
// activations: error[k] = (1.0 - o[k]) * o[k] * S, S = S + (next_error[j] *
// weight) over the links to nodes j of this layer in order, from 0.0.
using errors_kernel = void (*)(const double* links, int inputs, int size, const double* next_error,
                               const double* o, double* error);

struct KERNELS {
    const char* name;
    forward_kernel forward;
    update_kernel update;
    errors_kernel errors;
};

extern const KERNELS sse2;
// Only where avx2_runs().
extern const KERNELS avx2;

// A whole network of a fixed size in one kernel for run and one for learn,
// unrolled, with the values of a pass in registers: for the small networks
// where the layer kernels' set-up would weigh more than the arithmetic.
struct SMALL_NETWORK {
    double* const* values; // each node's value set, by node index
    double* const* errors; // each node's error set
    double* links;         // link 0's set
};

using small_kernel = void (*)(const SMALL_NETWORK& network);
using small_pattern_kernel = void (*)(const SMALL_NETWORK& network, const double* inputs,
                                      const double* targets);

struct SMALL_KERNEL {
    int layers[3];
    // BACKPROP_NETWORK's run and learn, as the layer kernels give them, on
    // the node values and errors the object path reads and writes.
    small_kernel run, learn;
    // set_inputs, run, set_targets and learn of one pattern, its inputs and
    // targets given as arrays.
    small_pattern_kernel train;
};

// The kernel for a network of three layers of these sizes, or null when
// there is none: AVX2 (only where avx2_runs()) or SSE2.
const SMALL_KERNEL* small_avx2_kernel(int inputs, int hidden, int outputs);
const SMALL_KERNEL* small_sse2_kernel(int inputs, int hidden, int outputs);

// True when the processor (and the system, which must save its registers)
// runs AVX2.
bool avx2_runs();

} // namespace plan_kernels
