// The SSE2 kernels of the compiled pass: two lanes, for every x86-64.
#include "learning/plan_kernels.h"

#include "core/portable_exp.h"

#include <cstddef>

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
const double* row(const double* links, int j, int n) {
    return links + 2 * static_cast<std::ptrdiff_t>(j) * n;
}
double* row(double* links, int j, int n) {
    return links + 2 * static_cast<std::ptrdiff_t>(j) * n;
}

// 1.0 / (exp(-sum) + 1.0) for two sums at once.
double2 logistic(double2 sum) {
    return 1.0 / (portable_math::exp(-sum) + 1.0);
}

// Four nodes at a time, from the last four down (the update goes up, so the
// rows it wrote last are read first); where the layer has fewer left, the
// nearest node's row stands in and its results are dropped.
void forward(const double* links, int n, int size, const double* x, double* out) {
    for (int top = size; top > 0; top -= side_by_side) {
        const int j = top - side_by_side;
        const double* w[side_by_side];
        for (int i = 0; i < side_by_side; ++i)
            w[i] = row(links, j + i < 0 ? 0 : j + i, n);
        double2 sum01 = {0.0, 0.0}, sum23 = {0.0, 0.0};
        for (int k = 0; k < n; ++k) {
            const double2 source = both(x[k]);
            sum01 = source * double2{w[0][2 * k], w[1][2 * k]} + sum01;
            sum23 = source * double2{w[2][2 * k], w[3][2 * k]} + sum23;
        }
        const double2 out01 = logistic(sum01), out23 = logistic(sum23);
        const double results[side_by_side] = {out01[0], out01[1], out23[0], out23[1]};
        for (int i = 0; i < side_by_side; ++i)
            if (j + i >= 0)
                out[j + i] = results[i];
    }
}

// Two links at a time: their sets (weight, previous) stand side by side.
void update(double* links, int n, int size, const double* x, const double* rate_error,
            const double* momentum, double*) {
    for (int j = 0; j < size; ++j) {
        const double r = rate_error[j];
        const double m = momentum[j];
        double* set = row(links, j, n);
        int k = 0;
        for (; k + 1 < n; k += 2) {
            const double2 first = load2(set + 2 * k), second = load2(set + 2 * k + 2);
            const double2 weight = {first[0], second[0]};
            const double2 previous = {first[1], second[1]};
            const double2 change = load2(x + k) * r;
            const double2 updated = (m * previous + change) + weight;
            store2(set + 2 * k, double2{updated[0], change[0]});
            store2(set + 2 * k + 2, double2{updated[1], change[1]});
        }
        for (; k < n; ++k) {
            const double change = x[k] * r;
            set[2 * k] = (m * set[2 * k + 1] + change) + set[2 * k];
            set[2 * k + 1] = change;
        }
    }
}

// Two nodes of the layer before at a time: their links to one node of this
// layer stand side by side.
void errors(const double* links, int n, int size, const double* next_error, const double* o,
            double* error) {
    int k = 0;
    for (; k + 1 < n; k += 2) {
        double2 sum = {0.0, 0.0};
        for (int j = 0; j < size; ++j) {
            const double* pair = row(links, j, n) + 2 * k;
            sum = sum + both(next_error[j]) * double2{pair[0], pair[2]};
        }
        const double2 ok = load2(o + k);
        store2(error + k, (1.0 - ok) * ok * sum);
    }
    for (; k < n; ++k) {
        double sum = 0.0;
        for (int j = 0; j < size; ++j)
            sum = sum + next_error[j] * row(links, j, n)[2 * k];
        error[k] = (1.0 - o[k]) * o[k] * sum;
    }
}

// --------------------------------------------------------- a fixed size

using plan_kernels::SMALL_NETWORK;

// The steps of a fixed-size kernel are inlined into it at every level of
// optimisation, so the whole pass is one function, as the AVX2 one is.
#define ORVE_INLINE [[gnu::always_inline]] inline

// Nodes first and first + 1 of a layer of four side by side: elements of
// two sets, or two values.
double2 pair_of(double* const* sets, int first, int index) {
    return double2{sets[first][index], sets[first + 1][index]};
}

void store_pair(double* const* sets, int first, int index, double2 v) {
    sets[first][index] = v[0];
    sets[first + 1][index] = v[1];
}

// A network of `inputs` inputs, four hidden nodes and four outputs: each
// layer of four nodes two registers, nodes 0 1 and nodes 2 3, every sum in
// its node's link order.
template <int inputs> struct SMALL {
    static_assert(inputs % 2 == 0, "whole registers of inputs");
    static constexpr int hidden = inputs, outputs = inputs + 4; // first node of each
    static constexpr int output_links = 4 * inputs;             // the output layer's first link

    struct FOUR {
        double2 low, high; // nodes 0 1, nodes 2 3
    };

    // The logistic of the sums of four rows of n links each from the sources
    // x: sum = (x[k] * weight) + sum in link order.
    template <int n> ORVE_INLINE static FOUR values_of(const double* links, const double* x) {
        const double* r[4] = {links, links + 2 * n, links + 4 * n, links + 6 * n};
        double2 low = {0.0, 0.0}, high = {0.0, 0.0};
        for (int k = 0; k < n; ++k) {
            const double2 source = both(x[k]);
            low = source * double2{r[0][2 * k], r[1][2 * k]} + low;
            high = source * double2{r[2][2 * k], r[3][2 * k]} + high;
        }
        return {logistic(low), logistic(high)};
    }

    // The forward pass from the inputs x: the hidden values h and the
    // outputs o, stored in the nodes.
    ORVE_INLINE static void forward(const SMALL_NETWORK& net, const double* x, double* h, FOUR& o) {
        const FOUR hv = values_of<inputs>(net.links, x);
        store_pair(net.values, hidden, 0, hv.low);
        store_pair(net.values, hidden + 2, 0, hv.high);
        store2(h, hv.low);
        store2(h + 2, hv.high);
        o = values_of<4>(net.links + 2 * output_links, h);
        store_pair(net.values, outputs, 0, o.low);
        store_pair(net.values, outputs + 2, 0, o.high);
    }

    static void run(const SMALL_NETWORK& net) {
        double x[inputs], h[4];
        for (int k = 0; k < inputs; ++k)
            x[k] = net.values[k][0];
        FOUR o;
        forward(net, x, h, o);
    }

    // Links k and k + 1 of a row updated with change = x * r: (weight,
    // previous) at set and set + 2. The new weights.
    ORVE_INLINE static double2 update_two(double* set, double2 x, double2 r, double2 m) {
        const double2 first = load2(set), second = load2(set + 2);
        const double2 weight = {first[0], second[0]};
        const double2 previous = {first[1], second[1]};
        const double2 change = x * r;
        const double2 updated = (m * previous + change) + weight;
        store2(set, double2{updated[0], change[0]});
        store2(set + 2, double2{updated[1], change[1]});
        return updated;
    }

    // The node's rate times error and its momentum, in both lanes.
    ORVE_INLINE static void rate_and_momentum(double* const* values, int node, double error,
                                              double2& r, double2& m) {
        r = both(values[node][1] * error);
        m = both(values[node][2]);
    }

    // BACKPROP_NETWORK's learn from the inputs x, the hidden values h, the
    // outputs o and the targets t.
    ORVE_INLINE static void learn_from(const SMALL_NETWORK& net, const double* x, const double* h,
                                       FOUR o, FOUR t) {
        const FOUR output_error = {(1.0 - o.low) * o.low * (t.low - o.low),
                                   (1.0 - o.high) * o.high * (t.high - o.high)};
        store_pair(net.errors, outputs, 0, output_error.low);
        store_pair(net.errors, outputs + 2, 0, output_error.high);
        const double e[4] = {output_error.low[0], output_error.low[1], output_error.high[0],
                             output_error.high[1]};

        // Each output row, and each hidden node's sum over its out links, in
        // order, of the destination's error times the weight just updated.
        const double2 h01 = load2(h), h23 = load2(h + 2);
        double2 sum01 = {0.0, 0.0}, sum23 = {0.0, 0.0};
        for (int j = 0; j < 4; ++j) {
            double2 r, m;
            rate_and_momentum(net.values, outputs + j, e[j], r, m);
            double* row = net.links + 2 * (output_links + 4 * j);
            sum01 = sum01 + both(e[j]) * update_two(row, h01, r, m);
            sum23 = sum23 + both(e[j]) * update_two(row + 4, h23, r, m);
        }
        const double2 error01 = (1.0 - h01) * h01 * sum01, error23 = (1.0 - h23) * h23 * sum23;
        const double hidden_error[4] = {error01[0], error01[1], error23[0], error23[1]};
        for (int j = 0; j < 4; ++j) {
            double2 r, m;
            rate_and_momentum(net.values, hidden + j, hidden_error[j], r, m);
            double* row = net.links + 2 * inputs * j;
            for (int k = 0; k < inputs; k += 2)
                update_two(row + 2 * k, load2(x + k), r, m);
        }
        store_pair(net.errors, hidden, 0, error01);
        store_pair(net.errors, hidden + 2, 0, error23);
    }

    static void learn(const SMALL_NETWORK& net) {
        double x[inputs], h[4];
        for (int k = 0; k < inputs; ++k)
            x[k] = net.values[k][0];
        for (int j = 0; j < 4; ++j)
            h[j] = net.values[hidden + j][0];
        const FOUR o = {pair_of(net.values, outputs, 0), pair_of(net.values, outputs + 2, 0)};
        const FOUR t = {pair_of(net.errors, outputs, 0), pair_of(net.errors, outputs + 2, 0)};
        learn_from(net, x, h, o, t);
    }

    // set_inputs, run, set_targets and learn in one: the inputs and targets
    // from the arrays, the values of the pass kept from one step to the next.
    static void train(const SMALL_NETWORK& net, const double* in, const double* target) {
        for (int k = 0; k < inputs; ++k)
            net.values[k][0] = in[k];
        double h[4];
        FOUR o;
        forward(net, in, h, o);
        learn_from(net, in, h, o, FOUR{load2(target), load2(target + 2)});
    }
};

const plan_kernels::SMALL_KERNEL small_kernels[] = {
    {{8, 4, 4}, SMALL<8>::run, SMALL<8>::learn, SMALL<8>::train},
};

} // namespace

namespace plan_kernels {

const KERNELS sse2 = {"SSE2", forward, update, errors};

const SMALL_KERNEL* small_sse2_kernel(int inputs, int hidden, int outputs) {
    for (const SMALL_KERNEL& kernel : small_kernels)
        if (kernel.layers[0] == inputs && kernel.layers[1] == hidden && kernel.layers[2] == outputs)
            return &kernel;
    return nullptr;
}

} // namespace plan_kernels
