// Training speed of the 8-4-4 network beside two peers, and the memory a
// link costs.
//
//   orve: set_inputs, run(0), set_targets, learn(0) per pattern on a
//         GENERIC_BACKPROP_NETWORK 8-4-4, the trainer's sequence.
//   flat: the same arithmetic in the same order on plain arrays (its weights
//         are checked against orve's bit for bit before timing).
//   fann: FANN 2.2 doublefann, FANN_TRAIN_INCREMENTAL, sigmoid with steepness
//         0.5 on hidden and output layers (1 / (1 + e^(-2 * 0.5 x)) is this
//         program's logistic), learning rate 0.5, momentum 0.9. FANN adds a
//         bias neuron to every layer but the last: 56 connections against
//         our 48.
//
// All three train on one fixed set of 32 patterns (8 inputs, 4 outputs, all
// 0 or 1); the figures are patterns per second, and the ratios are printed
// after the three runs.

#include "learning/backprop.h"
#include "training/pattern.h"

#include <benchmark/benchmark.h>
#include <doublefann.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "bench/bench_set.h"
#include "bench/rate_reporter.h"
#include "core/portable_exp.h"

// Bytes per link are counted by replacing the global operator new.
#include "tests/support/allocation_counter.h"
using orve_test::requested_bytes;

namespace {

constexpr int kPatterns = kBenchPatterns;
constexpr double kRate = 0.5;
constexpr double kMomentum = 0.9;
const int kSizes[] = {8, 4, 4};

struct DATA {
    double in[kPatterns][8];
    double out[kPatterns][4];
};

// Deterministic: every input and output 0 or 1, one wanted direction each.
const DATA& data() {
    static const DATA d = [] {
        DATA d{};
        for (int p = 0; p < kPatterns; ++p) {
            for (int i = 0; i < 8; ++i)
                d.in[p][i] = bench_input(p, i);
            for (int o = 0; o < 4; ++o)
                d.out[p][o] = bench_output(p, o);
        }
        return d;
    }();
    return d;
}

// The same patterns as the classes take them, in the set the trainer reads.
const TRAINING_SET& patterns() {
    static TRAINING_SET set;
    if (set.count() == 0)
        fill_bench_set(set);
    return set;
}

void orve_epoch(GENERIC_BACKPROP_NETWORK& net, const TRAINING_SET& set) {
    for (int p = 0; p < set.count(); ++p) {
        const PATTERN& pattern = set.pattern_at(p);
        net.set_inputs(pattern);
        net.run(0);
        net.set_targets(pattern);
        net.learn(0);
    }
}

// The 8-4-4 network on flat arrays. Links stand in the network's link order
// (destination outside, source inside), so every sum and every update runs
// in the order the classes run them.
struct FLAT {
    double w[48], prev[48];
    double x[8], h[4], o[4], dh[4], dout[4];

    void pattern(const double* in, const double* target) {
        for (int k = 0; k < 8; ++k)
            x[k] = in[k];
        for (int j = 0; j < 4; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 8; ++k)
                sum = x[k] * w[j * 8 + k] + sum;
            h[j] = 1.0 / (portable_math::exp(-sum) + 1.0);
        }
        for (int i = 0; i < 4; ++i) {
            double sum = 0.0;
            for (int j = 0; j < 4; ++j)
                sum = h[j] * w[32 + i * 4 + j] + sum;
            o[i] = 1.0 / (portable_math::exp(-sum) + 1.0);
        }
        // Outputs learn from the last back, then the hidden nodes from the
        // last back, each reading the weights already changed in this step.
        for (int i = 3; i >= 0; --i) {
            dout[i] = (1.0 - o[i]) * o[i] * (target[i] - o[i]);
            for (int j = 0; j < 4; ++j)
                update(32 + i * 4 + j, h[j] * (kRate * dout[i]));
        }
        for (int j = 3; j >= 0; --j) {
            double sum = 0.0;
            for (int i = 0; i < 4; ++i)
                sum = sum + dout[i] * w[32 + i * 4 + j];
            dh[j] = (1.0 - h[j]) * h[j] * sum;
            for (int k = 0; k < 8; ++k)
                update(j * 8 + k, x[k] * (kRate * dh[j]));
        }
    }
    void update(int link, double delta) {
        w[link] = (kMomentum * prev[link] + delta) + w[link];
        prev[link] = delta;
    }
};

void flat_from(FLAT& flat, GENERIC_BACKPROP_NETWORK& net) {
    for (int l = 0; l < 48; ++l) {
        flat.w[l] = net.get_link(l)->get_value(0);
        flat.prev[l] = net.get_link(l)->get_value(1);
    }
}

bool flat_matches_orve() {
    GENERIC_BACKPROP_NETWORK net(kRate, kMomentum, 3, kSizes);
    FLAT flat{};
    flat_from(flat, net);
    const TRAINING_SET& set = patterns();
    for (int e = 0; e < 50; ++e) {
        orve_epoch(net, set);
        for (int p = 0; p < kPatterns; ++p)
            flat.pattern(data().in[p], data().out[p]);
    }
    for (int l = 0; l < 48; ++l) {
        const double w = net.get_link(l)->get_value(0);
        if (std::memcmp(&flat.w[l], &w, sizeof w) != 0)
            return false;
    }
    return true;
}

void BM_orve(benchmark::State& state) {
    GENERIC_BACKPROP_NETWORK net(kRate, kMomentum, 3, kSizes);
    const TRAINING_SET& set = patterns();
    for (auto _ : state) {
        orve_epoch(net, set);
        benchmark::DoNotOptimize(net.get_value(0));
    }
    state.SetItemsProcessed(state.iterations() * kPatterns);
}

void BM_flat(benchmark::State& state) {
    GENERIC_BACKPROP_NETWORK net(kRate, kMomentum, 3, kSizes);
    FLAT flat{};
    flat_from(flat, net);
    for (auto _ : state) {
        for (int p = 0; p < kPatterns; ++p)
            flat.pattern(data().in[p], data().out[p]);
        benchmark::DoNotOptimize(flat.w[0]);
    }
    state.SetItemsProcessed(state.iterations() * kPatterns);
}

void BM_fann(benchmark::State& state) {
    fann* ann = fann_create_standard(3, 8, 4, 4);
    fann_set_training_algorithm(ann, FANN_TRAIN_INCREMENTAL);
    fann_set_activation_function_hidden(ann, FANN_SIGMOID);
    fann_set_activation_function_output(ann, FANN_SIGMOID);
    fann_set_activation_steepness_hidden(ann, 0.5);
    fann_set_activation_steepness_output(ann, 0.5);
    fann_set_learning_rate(ann, static_cast<float>(kRate));
    fann_set_learning_momentum(ann, static_cast<float>(kMomentum));
    state.counters["connections"] = fann_get_total_connections(ann);
    double in[kPatterns][8], out[kPatterns][4];
    std::memcpy(in, data().in, sizeof in);
    std::memcpy(out, data().out, sizeof out);
    for (auto _ : state) {
        for (int p = 0; p < kPatterns; ++p)
            fann_train(ann, in[p], out[p]);
        benchmark::DoNotOptimize(ann->weights[0]);
    }
    state.SetItemsProcessed(state.iterations() * kPatterns);
    fann_destroy(ann);
}

void bytes_per_link() {
    const int sizes[] = {500, 500, 500};
    const std::size_t requested_before = requested_bytes;
    const struct mallinfo2 heap_before = mallinfo2();
    auto* net = new GENERIC_BACKPROP_NETWORK(kRate, kMomentum, 3, sizes);
    const struct mallinfo2 heap_after = mallinfo2();
    const double links = net->get_link_count();
    const double requested = static_cast<double>(requested_bytes - requested_before);
    const double heap = static_cast<double>((heap_after.uordblks + heap_after.hblkhd) -
                                            (heap_before.uordblks + heap_before.hblkhd));
    std::printf("\n500-500-500 network: %d nodes, %.0f links\n", net->get_node_count(), links);
    std::printf("  bytes per link asked of operator new: %.1f (nodes and arrays included)\n",
                requested / links);
    std::printf("  bytes per link of heap in use (mallinfo2): %.1f  (target at most 130)\n",
                heap / links);
    delete net;
}

} // namespace

BENCHMARK(BM_orve);
BENCHMARK(BM_flat);
BENCHMARK(BM_fann);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::printf("flat-array loop gives orve's weights bit for bit after 50 epochs: %s\n",
                flat_matches_orve() ? "yes" : "NO");
    RATE_REPORTER reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double orve = reporter.rate["BM_orve"];
    const double flat = reporter.rate["BM_flat"];
    const double fann = reporter.rate["BM_fann"];
    std::printf("\npatterns per second, 8-4-4, 32 patterns, set_inputs/run/set_targets/learn:\n");
    std::printf("  orve  %12.0f  (48 links)\n", orve);
    std::printf("  flat  %12.0f  same arithmetic on plain arrays\n", flat);
    std::printf("  fann  %12.0f  (56 connections: FANN adds bias neurons)\n", fann);
    if (orve > 0) {
        std::printf("  flat / orve = %.2f\n", flat / orve);
        std::printf("  fann / orve = %.2f\n", fann / orve);
        if (fann > 0)
            std::printf("  orve / fann = %.2f  (the training target is 1.0 or more)\n",
                        orve / fann);
    }
    bytes_per_link();
    benchmark::Shutdown();
    return 0;
}
