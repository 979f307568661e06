// The AVX2 kernels of the compiled pass: four lanes. Every function here is
// built for AVX2 (and nothing more: no fused multiply-adds) and has internal
// linkage, so no code of it can stand in for code that other processors run;
// the pass calls it only where avx2_runs().
#include "learning/plan_kernels.h"

#include "core/portable_exp.h"

#include <cstddef>
#include <immintrin.h>

#define ORVE_AVX2 [[gnu::target("avx2")]]
#define ORVE_AVX2_INLINE [[gnu::target("avx2"), gnu::always_inline]] inline

namespace {

using plan_kernels::SMALL_NETWORK;
using portable_math::double4;

// The value set of link (j, 0) into a layer whose layer before has n nodes.
const double* row(const double* links, int j, int n) {
    return links + 2 * static_cast<std::ptrdiff_t>(j) * n;
}
double* row(double* links, int j, int n) {
    return links + 2 * static_cast<std::ptrdiff_t>(j) * n;
}

// 1.0 / (exp(-sum) + 1.0) for four sums at once.
ORVE_AVX2_INLINE __m256d logistic(__m256d sum) {
    const double4 e = portable_math::exp(-double4(sum));
    return __m256d(1.0 / (e + 1.0));
}

// ------------------------------------------------------------------ forward

// Rows side by side in the forward pass: eight nodes, each with a sum of its
// own in its own link order, in two registers of four. Not more: rows of a
// wide layer lie a multiple of 4 KiB apart and fall into one set of the
// level-1 cache, which keeps eight lines a set.
constexpr int groups = 2;
constexpr int side_by_side = 4 * groups;

// Weights k and k + 1 of four rows, each (weight, previous, weight,
// previous) at 2 k: (w0 w1 w2 w3) of link k and of link k + 1.
ORVE_AVX2_INLINE void two_links_of_four(const double* const* r, int k, __m256d& at_k,
                                        __m256d& at_next) {
    const __m256d a0 = _mm256_loadu_pd(r[0] + 2 * k), a1 = _mm256_loadu_pd(r[1] + 2 * k);
    const __m256d a2 = _mm256_loadu_pd(r[2] + 2 * k), a3 = _mm256_loadu_pd(r[3] + 2 * k);
    const __m256d low = _mm256_unpacklo_pd(a0, a1);  // w0 w1 of k, w0 w1 of k + 1
    const __m256d high = _mm256_unpacklo_pd(a2, a3); // w2 w3 of k, w2 w3 of k + 1
    at_k = _mm256_permute2f128_pd(low, high, 0x20);
    at_next = _mm256_permute2f128_pd(low, high, 0x31);
}

// Weight k of four rows, the last link of rows of odd length.
ORVE_AVX2_INLINE __m256d one_link_of_four(const double* const* r, int k) {
    const __m128d low = _mm_unpacklo_pd(_mm_loadu_pd(r[0] + 2 * k), _mm_loadu_pd(r[1] + 2 * k));
    const __m128d high = _mm_unpacklo_pd(_mm_loadu_pd(r[2] + 2 * k), _mm_loadu_pd(r[3] + 2 * k));
    return _mm256_set_m128d(high, low);
}

// The sums of the eight rows r: sum = (x[k] * weight) + sum in link order.
ORVE_AVX2_INLINE void sums_of_eight(const double* const* r, int n, const double* x, __m256d* sum) {
    for (int g = 0; g < groups; ++g)
        sum[g] = _mm256_setzero_pd();
    int k = 0;
    for (; k + 1 < n; k += 2) {
        const __m256d x_k = _mm256_broadcast_sd(x + k), x_next = _mm256_broadcast_sd(x + k + 1);
        for (int g = 0; g < groups; ++g) {
            __m256d at_k, at_next;
            two_links_of_four(r + 4 * g, k, at_k, at_next);
            sum[g] = _mm256_add_pd(_mm256_mul_pd(x_k, at_k), sum[g]);
            sum[g] = _mm256_add_pd(_mm256_mul_pd(x_next, at_next), sum[g]);
        }
    }
    if (k < n) {
        const __m256d x_k = _mm256_broadcast_sd(x + k);
        for (int g = 0; g < groups; ++g)
            sum[g] = _mm256_add_pd(_mm256_mul_pd(x_k, one_link_of_four(r + 4 * g, k)), sum[g]);
    }
}

// Eight nodes at a time, from the last eight down (the update goes up, so
// the rows it wrote last are read first); where the layer has fewer left,
// node 0's row stands in and its results are dropped.
ORVE_AVX2 void forward(const double* links, int n, int size, const double* x, double* out) {
    for (int top = size; top > 0; top -= side_by_side) {
        const int j = top - side_by_side;
        const double* r[side_by_side];
        for (int i = 0; i < side_by_side; ++i)
            r[i] = row(links, j + i < 0 ? 0 : j + i, n);
        __m256d sum[groups];
        sums_of_eight(r, n, x, sum);
        if (j >= 0) {
            for (int g = 0; g < groups; ++g)
                _mm256_storeu_pd(out + j + 4 * g, logistic(sum[g]));
            continue;
        }
        alignas(32) double results[side_by_side];
        for (int g = 0; g < groups; ++g)
            _mm256_store_pd(results + 4 * g, logistic(sum[g]));
        for (int i = -j; i < side_by_side; ++i)
            out[j + i] = results[i];
    }
}

// ------------------------------------------------------------------- update

// Unpacking the sets of links k ... k + 3, (w p w p) (w p w p), gives their
// weights in the order k, k + 2, k + 1, k + 3: the inputs in that order.
constexpr int swap_middle = 0xD8; // lanes 0 2 1 3

// Four links at a time: two 32-byte loads and stores of their sets.
ORVE_AVX2 void update(double* links, int n, int size, const double* x, const double* rate_error,
                      const double* momentum, double* scratch) {
    const int whole = n & ~3;
    // Wide stores, which the wide loads below can take from.
    for (int k = 0; k < whole; k += 4)
        _mm256_store_pd(scratch + k, _mm256_permute4x64_pd(_mm256_loadu_pd(x + k), swap_middle));
    for (int j = 0; j < size; ++j) {
        const __m256d r = _mm256_broadcast_sd(rate_error + j);
        const __m256d m = _mm256_broadcast_sd(momentum + j);
        double* set = row(links, j, n);
        int k = 0;
        for (; k < whole; k += 4) {
            const __m256d first = _mm256_loadu_pd(set + 2 * k);
            const __m256d second = _mm256_loadu_pd(set + 2 * k + 4);
            const __m256d weight = _mm256_unpacklo_pd(first, second);
            const __m256d previous = _mm256_unpackhi_pd(first, second);
            const __m256d change = _mm256_mul_pd(_mm256_load_pd(scratch + k), r);
            const __m256d updated =
                _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(m, previous), change), weight);
            _mm256_storeu_pd(set + 2 * k, _mm256_unpacklo_pd(updated, change));
            _mm256_storeu_pd(set + 2 * k + 4, _mm256_unpackhi_pd(updated, change));
        }
        const double rj = rate_error[j], mj = momentum[j];
        for (; k < n; ++k) {
            const double change = x[k] * rj;
            set[2 * k] = (mj * set[2 * k + 1] + change) + set[2 * k];
            set[2 * k + 1] = change;
        }
    }
}

// ------------------------------------------------------------------- errors

// Four nodes of the layer before at a time: their links to one node of this
// layer are four sets in a row.
ORVE_AVX2_INLINE __m256d error_sums_of_four(const double* links, int n, int size,
                                            const double* next_error, int k) {
    __m256d sum = _mm256_setzero_pd();
    for (int j = 0; j < size; ++j) {
        const double* sets = row(links, j, n) + 2 * k;
        const __m256d weight = _mm256_unpacklo_pd(_mm256_loadu_pd(sets), _mm256_loadu_pd(sets + 4));
        sum = _mm256_add_pd(sum, _mm256_mul_pd(_mm256_broadcast_sd(next_error + j), weight));
    }
    return _mm256_permute4x64_pd(sum, swap_middle); // back to node order
}

ORVE_AVX2 void errors(const double* links, int n, int size, const double* next_error,
                      const double* o, double* error) {
    const __m256d one = _mm256_set1_pd(1.0);
    int k = 0;
    for (; k + 3 < n; k += 4) {
        const __m256d sum = error_sums_of_four(links, n, size, next_error, k);
        const __m256d ok = _mm256_loadu_pd(o + k);
        _mm256_storeu_pd(error + k, _mm256_mul_pd(_mm256_mul_pd(_mm256_sub_pd(one, ok), ok), sum));
    }
    for (; k < n; ++k) {
        double sum = 0.0;
        for (int j = 0; j < size; ++j)
            sum = sum + next_error[j] * row(links, j, n)[2 * k];
        error[k] = (1.0 - o[k]) * o[k] * sum;
    }
}

// --------------------------------------------------------- a fixed size

// Lane `lane` of v in every lane.
template <int lane> ORVE_AVX2_INLINE __m256d lane_of(__m256d v) {
    return _mm256_permute4x64_pd(v, lane * 0x55);
}

// Value `index` of nodes first ... first + 3, as one register.
ORVE_AVX2_INLINE __m256d value_of_four(double* const* sets, int first, int index) {
    return _mm256_set_pd(sets[first + 3][index], sets[first + 2][index], sets[first + 1][index],
                         sets[first][index]);
}

// Lane i of v to element `index` of set first + i.
ORVE_AVX2_INLINE void store_four(double* const* sets, int first, int index, __m256d v) {
    const __m128d low = _mm256_castpd256_pd128(v), high = _mm256_extractf128_pd(v, 1);
    _mm_storel_pd(sets[first] + index, low);
    _mm_storeh_pd(sets[first + 1] + index, low);
    _mm_storel_pd(sets[first + 2] + index, high);
    _mm_storeh_pd(sets[first + 3] + index, high);
}

// A network of `inputs` inputs, four hidden nodes and four outputs: each
// layer of nodes one register, lane j node j.
template <int inputs> struct SMALL {
    static_assert(inputs % 4 == 0, "whole registers of inputs");
    static constexpr int hidden = inputs, outputs = inputs + 4; // first node of each
    static constexpr int output_links = 4 * inputs;             // the output layer's first link

    // The sums of four rows of n links each, x[k] the source values in every
    // lane: sum = (x * weight) + sum in link order.
    template <int n> ORVE_AVX2_INLINE static __m256d sums(const double* links, const __m256d* x) {
        const double* r[4] = {links, links + 2 * n, links + 4 * n, links + 6 * n};
        __m256d sum = _mm256_setzero_pd();
        for (int k = 0; k < n; k += 2) {
            __m256d at_k, at_next;
            two_links_of_four(r, k, at_k, at_next);
            sum = _mm256_add_pd(_mm256_mul_pd(x[k], at_k), sum);
            sum = _mm256_add_pd(_mm256_mul_pd(x[k + 1], at_next), sum);
        }
        return sum;
    }

    // The hidden values from the inputs, x[k] input k in every lane.
    ORVE_AVX2_INLINE static __m256d hidden_values(const SMALL_NETWORK& net, const __m256d* x) {
        return logistic(sums<inputs>(net.links, x));
    }

    ORVE_AVX2_INLINE static __m256d output_values(const SMALL_NETWORK& net, __m256d h) {
        const __m256d x[4] = {lane_of<0>(h), lane_of<1>(h), lane_of<2>(h), lane_of<3>(h)};
        return logistic(sums<4>(net.links + 2 * output_links, x));
    }

    ORVE_AVX2 static void run(const SMALL_NETWORK& net) {
        __m256d x[inputs];
        for (int k = 0; k < inputs; ++k)
            x[k] = _mm256_broadcast_sd(net.values[k]);
        const __m256d h = hidden_values(net, x);
        store_four(net.values, hidden, 0, h);
        store_four(net.values, outputs, 0, output_values(net, h));
    }

    // Row j of four links (weight, previous) updated with the sources x
    // (lanes 0 2 1 3 of four), rate times error r and momentum m: the new
    // weights, lanes 0 2 1 3.
    ORVE_AVX2_INLINE static __m256d update_four(double* set, __m256d x, __m256d r, __m256d m) {
        const __m256d first = _mm256_loadu_pd(set), second = _mm256_loadu_pd(set + 4);
        const __m256d weight = _mm256_unpacklo_pd(first, second);
        const __m256d previous = _mm256_unpackhi_pd(first, second);
        const __m256d change = _mm256_mul_pd(x, r);
        const __m256d updated =
            _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(m, previous), change), weight);
        _mm256_storeu_pd(set, _mm256_unpacklo_pd(updated, change));
        _mm256_storeu_pd(set + 4, _mm256_unpackhi_pd(updated, change));
        return updated;
    }

    // Lane j of rate_error and momentum for row j.
    template <int j>
    ORVE_AVX2_INLINE static __m256d update_output_row(const SMALL_NETWORK& net, __m256d h_swapped,
                                                      __m256d rate_error, __m256d momentum) {
        return update_four(net.links + 2 * (output_links + 4 * j), h_swapped,
                           lane_of<j>(rate_error), lane_of<j>(momentum));
    }

    // Lane `lane` of rate_error and momentum for row j.
    template <int j, int lane>
    ORVE_AVX2_INLINE static void update_hidden_row(const SMALL_NETWORK& net, const __m256d* x,
                                                   __m256d rate_error, __m256d momentum) {
        for (int g = 0; g < inputs / 4; ++g)
            update_four(net.links + 2 * (inputs * j + 4 * g), x[g], lane_of<lane>(rate_error),
                        lane_of<lane>(momentum));
    }

    // BACKPROP_NETWORK's learn from the inputs x (four a register, in node
    // order), the hidden values h, the outputs o and the targets t.
    ORVE_AVX2_INLINE static void learn_from(const SMALL_NETWORK& net, const __m256d* x, __m256d h,
                                            __m256d o, __m256d t) {
        const __m256d one = _mm256_set1_pd(1.0);
        const __m256d output_error =
            _mm256_mul_pd(_mm256_mul_pd(_mm256_sub_pd(one, o), o), _mm256_sub_pd(t, o));
        store_four(net.errors, outputs, 0, output_error);

        const __m256d h_swapped = _mm256_permute4x64_pd(h, swap_middle);
        const __m256d rate_error =
            _mm256_mul_pd(value_of_four(net.values, outputs, 1), output_error);
        const __m256d momentum = value_of_four(net.values, outputs, 2);
        const __m256d w0 = update_output_row<0>(net, h_swapped, rate_error, momentum);
        const __m256d w1 = update_output_row<1>(net, h_swapped, rate_error, momentum);
        const __m256d w2 = update_output_row<2>(net, h_swapped, rate_error, momentum);
        const __m256d w3 = update_output_row<3>(net, h_swapped, rate_error, momentum);

        // Each hidden node's sum over its out links, in order, of the
        // destination's error times the weight just updated. The hidden
        // nodes stay in lanes 0 2 1 3 from here on: node 1 in lane 2, node 2
        // in lane 1.
        __m256d sum = _mm256_setzero_pd();
        sum = _mm256_add_pd(sum, _mm256_mul_pd(lane_of<0>(output_error), w0));
        sum = _mm256_add_pd(sum, _mm256_mul_pd(lane_of<1>(output_error), w1));
        sum = _mm256_add_pd(sum, _mm256_mul_pd(lane_of<2>(output_error), w2));
        sum = _mm256_add_pd(sum, _mm256_mul_pd(lane_of<3>(output_error), w3));
        const __m256d hidden_error =
            _mm256_mul_pd(_mm256_mul_pd(_mm256_sub_pd(one, h_swapped), h_swapped), sum);
        const __m256d hidden_rate_error = _mm256_mul_pd(
            _mm256_permute4x64_pd(value_of_four(net.values, hidden, 1), swap_middle), hidden_error);
        const __m256d hidden_momentum =
            _mm256_permute4x64_pd(value_of_four(net.values, hidden, 2), swap_middle);
        __m256d x_swapped[inputs / 4];
        for (int g = 0; g < inputs / 4; ++g)
            x_swapped[g] = _mm256_permute4x64_pd(x[g], swap_middle);
        update_hidden_row<0, 0>(net, x_swapped, hidden_rate_error, hidden_momentum);
        update_hidden_row<1, 2>(net, x_swapped, hidden_rate_error, hidden_momentum);
        update_hidden_row<2, 1>(net, x_swapped, hidden_rate_error, hidden_momentum);
        update_hidden_row<3, 3>(net, x_swapped, hidden_rate_error, hidden_momentum);
        store_four(net.errors, hidden, 0, _mm256_permute4x64_pd(hidden_error, swap_middle));
    }

    ORVE_AVX2 static void learn(const SMALL_NETWORK& net) {
        __m256d x[inputs / 4];
        for (int g = 0; g < inputs / 4; ++g)
            x[g] = value_of_four(net.values, 4 * g, 0);
        learn_from(net, x, value_of_four(net.values, hidden, 0),
                   value_of_four(net.values, outputs, 0), value_of_four(net.errors, outputs, 0));
    }

    // set_inputs, run, set_targets and learn in one: the inputs and targets
    // from the arrays, every value in registers from one step to the next.
    ORVE_AVX2 static void train(const SMALL_NETWORK& net, const double* in, const double* target) {
        __m256d x[inputs / 4], each[inputs];
        for (int g = 0; g < inputs / 4; ++g) {
            x[g] = _mm256_loadu_pd(in + 4 * g);
            store_four(net.values, 4 * g, 0, x[g]);
        }
        for (int k = 0; k < inputs; ++k)
            each[k] = _mm256_broadcast_sd(in + k);
        const __m256d h = hidden_values(net, each);
        store_four(net.values, hidden, 0, h);
        const __m256d o = output_values(net, h);
        store_four(net.values, outputs, 0, o);
        learn_from(net, x, h, o, _mm256_loadu_pd(target));
    }
};

const plan_kernels::SMALL_KERNEL small_kernels[] = {
    {{8, 4, 4}, SMALL<8>::run, SMALL<8>::learn, SMALL<8>::train},
};

} // namespace

namespace plan_kernels {

const KERNELS avx2 = {"AVX2", forward, update, errors};

const SMALL_KERNEL* small_avx2_kernel(int inputs, int hidden, int outputs) {
    for (const SMALL_KERNEL& kernel : small_kernels)
        if (kernel.layers[0] == inputs && kernel.layers[1] == hidden && kernel.layers[2] == outputs)
            return &kernel;
    return nullptr;
}

bool avx2_runs() {
    __builtin_cpu_init(); // in case this runs before the library's own start-up
    return __builtin_cpu_supports("avx2");
}

} // namespace plan_kernels
