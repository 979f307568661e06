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

} // namespace

namespace plan_kernels {

const KERNELS sse2 = {"SSE2", forward, update, errors};

} // namespace plan_kernels
