// Training speed beside FANN at three sizes, and the memory a link costs.
//
//   orve:   set_inputs, run(0), set_targets, learn(0) per pattern on a
//           GENERIC_BACKPROP_NETWORK, the trainer's sequence (the network's
//           compiled pass).
//   fann:   FANN 2.2 doublefann, FANN_TRAIN_INCREMENTAL, sigmoid with
//           steepness 0.5 on hidden and output layers (1 / (1 + e^(-2 * 0.5
//           x)) is this program's logistic), learning rate 0.5, momentum 0.9.
//           FANN adds a bias neuron to every layer but the last, so it has
//           more connections than we have links (56 against 48 at 8-4-4).
//   walk:   the same network driven node by node (each node's run and
//           learn through its lists), the object path the compiled pass
//           replaces.
//   flat:   the same arithmetic in the same order on plain arrays.
//
// Before timing, the compiled pass, the object walk and the flat loop train
// copies of one network for 20 epochs, and their weights must agree bit for
// bit. Then each size runs in rounds: every contender trains on its own
// network once per round, in an order that changes from round to round, and
// the summary gives the median patterns per second and the median of the
// rounds' ratios. All train on one fixed set of 32 patterns of 0s and 1s.

#include "learning/backprop.h"
#include "training/pattern.h"

#include <doublefann.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <malloc.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_set.h"
#include "bench/rounds.h"
#include "core/portable_exp.h"

// Bytes per link are counted by replacing the global operator new.
#include "tests/support/allocation_counter.h"
using orve_test::requested_bytes;

namespace {

constexpr double learning_rate = 0.5;
constexpr double momentum_term = 0.9;
constexpr int round_count = 15;
constexpr double seconds_per_run = 0.04;

struct SIZE {
    std::vector<int> layers;
    double goal; // orve / fann
    std::string name() const {
        std::string text = std::to_string(layers.front());
        for (std::size_t i = 1; i < layers.size(); ++i)
            text += "-" + std::to_string(layers[i]);
        return text;
    }
    int inputs() const { return layers.front(); }
    int outputs() const { return layers.back(); }
};

// The 32 patterns, for any number of inputs and outputs: input i on when
// ((p >> (i % 5)) + i) is odd, output p % outputs wanted.
struct DATA {
    std::vector<std::unique_ptr<PATTERN>> patterns;
    std::vector<double> in, out; // the same values, row by row, for FANN and flat
    explicit DATA(const SIZE& size) {
        for (int p = 0; p < bench_patterns; ++p) {
            std::vector<double> x(size.inputs()), t(size.outputs());
            for (int i = 0; i < size.inputs(); ++i)
                x[i] = bench_input(p, i);
            for (int o = 0; o < size.outputs(); ++o)
                t[o] = (p % size.outputs()) == o ? 1.0 : 0.0;
            patterns.push_back(
                std::make_unique<PATTERN>(size.inputs(), size.outputs(), p, x.data(), t.data()));
            in.insert(in.end(), x.begin(), x.end());
            out.insert(out.end(), t.begin(), t.end());
        }
    }
};

std::unique_ptr<GENERIC_BACKPROP_NETWORK> new_network(const SIZE& size) {
    return std::make_unique<GENERIC_BACKPROP_NETWORK>(
        learning_rate, momentum_term, static_cast<int>(size.layers.size()), size.layers.data());
}

// ------------------------------------------------------------- contenders

void orve_epoch(GENERIC_BACKPROP_NETWORK& net, const DATA& data) {
    for (const auto& pattern : data.patterns) {
        net.set_inputs(*pattern);
        net.run(0);
        net.set_targets(*pattern);
        net.learn(0);
    }
}

// run and learn as BACKPROP_NETWORK does them without its compiled pass.
void walk_epoch(GENERIC_BACKPROP_NETWORK& net, const DATA& data) {
    const int first = net.first_hidden(), count = net.get_node_count();
    for (const auto& pattern : data.patterns) {
        net.set_inputs(*pattern);
        for (int i = first; i < count; ++i)
            net.get_node(i)->run(0);
        net.set_targets(*pattern);
        for (int i = count - 1; i >= first; --i)
            net.get_node(i)->learn(0);
    }
}

// The network on plain arrays. Links stand in the network's link order
// (destination outside, source inside), so every sum and every update runs
// in the order the classes run them.
struct FLAT {
    std::vector<int> sizes, start, link_start;
    std::vector<double> w, prev, value, error;

    FLAT(const SIZE& size, GENERIC_BACKPROP_NETWORK& net) : sizes(size.layers) {
        int nodes = 0, links = 0;
        for (std::size_t l = 0; l < sizes.size(); ++l) {
            start.push_back(nodes);
            link_start.push_back(links);
            nodes += sizes[l];
            if (l + 1 < sizes.size())
                links += sizes[l] * sizes[l + 1];
        }
        value.assign(nodes, 0.0);
        error.assign(nodes, 0.0);
        for (int l = 0; l < links; ++l) {
            w.push_back(net.get_link(l)->get_value(0));
            prev.push_back(net.get_link(l)->get_value(1));
        }
    }
    // Link from node k of layer l to node j of layer l + 1.
    int link(std::size_t l, int j, int k) const { return link_start[l] + j * sizes[l] + k; }

    void pattern(const double* in, const double* target) {
        const std::size_t last = sizes.size() - 1;
        for (int k = 0; k < sizes[0]; ++k)
            value[k] = in[k];
        for (std::size_t l = 0; l < last; ++l)
            for (int j = 0; j < sizes[l + 1]; ++j) {
                double sum = 0.0;
                for (int k = 0; k < sizes[l]; ++k)
                    sum = value[start[l] + k] * w[link(l, j, k)] + sum;
                value[start[l + 1] + j] = 1.0 / (portable_math::exp(-sum) + 1.0);
            }
        // Each layer learns from its last node back, the output layer first;
        // a hidden node reads the weights the next layer has just changed.
        for (std::size_t l = last; l >= 1; --l)
            for (int j = sizes[l] - 1; j >= 0; --j) {
                const int node = start[l] + j;
                const double o = value[node];
                if (l == last) {
                    error[node] = (1.0 - o) * o * (target[j] - o);
                } else {
                    double sum = 0.0;
                    for (int i = 0; i < sizes[l + 1]; ++i)
                        sum = sum + error[start[l + 1] + i] * w[link(l, i, j)];
                    error[node] = (1.0 - o) * o * sum;
                }
                for (int k = 0; k < sizes[l - 1]; ++k)
                    update(link(l - 1, j, k),
                           value[start[l - 1] + k] * (learning_rate * error[node]));
            }
    }
    void update(int l, double delta) {
        w[l] = (momentum_term * prev[l] + delta) + w[l];
        prev[l] = delta;
    }
    void epoch(const DATA& data) {
        const int in = sizes.front(), out = sizes.back();
        for (int p = 0; p < bench_patterns; ++p)
            pattern(&data.in[p * in], &data.out[p * out]);
    }
};

fann* new_fann(const SIZE& size) {
    std::vector<unsigned> layers(size.layers.begin(), size.layers.end());
    fann* ann = fann_create_standard_array(static_cast<unsigned>(layers.size()), layers.data());
    fann_set_training_algorithm(ann, FANN_TRAIN_INCREMENTAL);
    fann_set_activation_function_hidden(ann, FANN_SIGMOID);
    fann_set_activation_function_output(ann, FANN_SIGMOID);
    fann_set_activation_steepness_hidden(ann, 0.5);
    fann_set_activation_steepness_output(ann, 0.5);
    fann_set_learning_rate(ann, static_cast<float>(learning_rate));
    fann_set_learning_momentum(ann, static_cast<float>(momentum_term));
    return ann;
}

void fann_epoch(fann* ann, DATA& data, const SIZE& size) {
    for (int p = 0; p < bench_patterns; ++p)
        fann_train(ann, &data.in[p * size.inputs()], &data.out[p * size.outputs()]);
}

// --------------------------------------------------------------- checking

bool same_bits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The compiled pass, the object walk and the flat loop, from the same
// weights, 20 epochs: true when every weight agrees bit for bit.
bool all_three_agree(const SIZE& size, const DATA& data) {
    auto compiled = new_network(size);
    auto walked = new_network(size);
    for (int l = 0; l < compiled->get_link_count(); ++l)
        walked->get_link(l)->set_value(compiled->get_link(l)->get_value(0), 0);
    FLAT flat(size, *compiled);
    for (int e = 0; e < 20; ++e) {
        orve_epoch(*compiled, data);
        walk_epoch(*walked, data);
        flat.epoch(data);
    }
    for (int l = 0; l < compiled->get_link_count(); ++l) {
        const double w = compiled->get_link(l)->get_value(0);
        if (!same_bits(w, walked->get_link(l)->get_value(0)) || !same_bits(w, flat.w[l]))
            return false;
    }
    return true;
}

// ----------------------------------------------------------------- timing

struct CONTENDER {
    CONTENDER(const char* name, std::function<void()> epoch)
        : name(name), epoch(std::move(epoch)) {}
    const char* name;
    std::function<void()> epoch;
    int epochs_per_run = 1;
    std::vector<double> rate; // patterns per second, one per round
};

// Enough epochs for a run of about seconds_per_run.
void calibrate(CONTENDER& c) {
    for (int epochs = 1;; epochs *= 2) {
        const bench_clock::time_point start = bench_clock::now();
        for (int e = 0; e < epochs; ++e)
            c.epoch();
        const double seconds = seconds_since(start);
        if (seconds >= seconds_per_run / 4 || epochs >= (1 << 24)) {
            c.epochs_per_run = static_cast<int>(epochs * seconds_per_run / seconds) + 1;
            return;
        }
    }
}

void time_run(CONTENDER& c) {
    const bench_clock::time_point start = bench_clock::now();
    for (int e = 0; e < c.epochs_per_run; ++e)
        c.epoch();
    c.rate.push_back(c.epochs_per_run * double(bench_patterns) / seconds_since(start));
}

std::vector<double> ratios(const CONTENDER& a, const CONTENDER& b) {
    std::vector<double> r;
    for (std::size_t i = 0; i < a.rate.size(); ++i)
        r.push_back(a.rate[i] / b.rate[i]);
    return r;
}

struct RESULT {
    std::string name;
    double goal, orve_fann;
};

RESULT compare(const SIZE& size) {
    DATA data(size);
    const bool agree = all_three_agree(size, data);
    auto compiled = new_network(size);
    auto walked = new_network(size);
    FLAT flat(size, *compiled);
    fann* ann = new_fann(size);
    std::vector<CONTENDER> all = {
        {"orve", [&] { orve_epoch(*compiled, data); }},
        {"fann", [&] { fann_epoch(ann, data, size); }},
        {"walk", [&] { walk_epoch(*walked, data); }},
        {"flat", [&] { flat.epoch(data); }},
    };
    for (CONTENDER& c : all)
        calibrate(c);
    for (int round = 0; round < round_count; ++round)
        for (std::size_t i = 0; i < all.size(); ++i) // each round starts one further on
            time_run(all[(round + i) % all.size()]);

    const CONTENDER &orve = all[0], &peer = all[1], &walk = all[2], &plain = all[3];
    const std::vector<double> vs_fann = ratios(orve, peer);
    std::printf("\n%s: %d links (FANN: %u connections); weights of the compiled pass, the "
                "object walk and the flat loop agree bit for bit: %s\n",
                size.name().c_str(), compiled->get_link_count(), fann_get_total_connections(ann),
                agree ? "yes" : "NO");
    std::printf("  patterns per second, medians of %d rounds:\n", round_count);
    for (const CONTENDER& c : all)
        std::printf("    %-5s %12.0f\n", c.name, median(c.rate));
    std::printf("  orve / fann = %.2f (quartiles %.2f and %.2f; goal at least %.2f)\n",
                median(vs_fann), quartile(vs_fann, 1), quartile(vs_fann, 3), size.goal);
    std::printf("  orve / walk = %.2f   flat / orve = %.2f\n", median(ratios(orve, walk)),
                median(ratios(plain, orve)));
    fann_destroy(ann);
    return {size.name(), size.goal, median(vs_fann)};
}

// ----------------------------------------------------------------- memory

void bytes_per_link() {
    const SIZE size{{500, 500, 500}, 0.0};
    const std::size_t requested_before = requested_bytes;
    const struct mallinfo2 heap_before = mallinfo2();
    auto net = new_network(size);
    const struct mallinfo2 heap_built = mallinfo2();
    const std::size_t requested_built = requested_bytes;
    // One pattern through run and learn, so the compiled pass counts too.
    DATA one(SIZE{{500, 500, 500}, 0.0});
    const struct mallinfo2 heap_data = mallinfo2();
    const std::size_t requested_data = requested_bytes;
    net->set_inputs(*one.patterns[0]);
    net->run(0);
    net->set_targets(*one.patterns[0]);
    net->learn(0);
    const struct mallinfo2 heap_trained = mallinfo2();
    const std::size_t requested_trained = requested_bytes;

    auto in_use = [](const struct mallinfo2& m) { return double(m.uordblks + m.hblkhd); };
    const double links = net->get_link_count();
    const double requested =
        double(requested_built - requested_before) + double(requested_trained - requested_data);
    const double heap =
        (in_use(heap_built) - in_use(heap_before)) + (in_use(heap_trained) - in_use(heap_data));
    std::printf("\n500-500-500 network: %d nodes, %.0f links, after one run and learn\n",
                net->get_node_count(), links);
    std::printf("  bytes per link asked of operator new: %.1f (nodes, arrays and the compiled "
                "pass included)\n",
                requested / links);
    std::printf("  bytes per link of heap in use (mallinfo2): %.1f (goal at most 130)\n",
                heap / links);
}

} // namespace

int main() {
    const SIZE sizes[] = {{{8, 4, 4}, 1.5}, {{64, 32, 8}, 1.25}, {{256, 128, 10}, 1.25}};
    std::printf("training, set_inputs/run/set_targets/learn per pattern, 32 patterns; "
                "each contender in turn, %d rounds of about %.0f ms each\n",
                round_count, seconds_per_run * 1000);
    std::vector<RESULT> results;
    for (const SIZE& size : sizes)
        results.push_back(compare(size));
    std::printf("\norve / fann:");
    for (const RESULT& r : results)
        std::printf("  %s %.2f (goal %.2f)", r.name.c_str(), r.orve_fann, r.goal);
    std::printf("\n");
    bytes_per_link();
    return 0;
}
