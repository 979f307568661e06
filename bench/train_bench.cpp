// Training speed beside FANN, and the memory a link costs.
//
//   orve:   set_inputs, run(0), set_targets, learn(0) per pattern on a
//           GENERIC_BACKPROP_NETWORK, the trainer's sequence (the network's
//           compiled pass on the fastest kernels this processor runs).
//   one:    learn_pattern per pattern on the same network, the four calls in
//           one, as the trainer makes them.
//   sse2:   the four calls with the compiled pass held to its SSE2 kernels
//           (the SSE2 kernel of the network's size where there is one),
//           what a processor without AVX2 gets.
//   fann:   FANN 2.2 doublefann, FANN_TRAIN_INCREMENTAL, sigmoid with
//           steepness 0.5 on hidden and output layers (1 / (1 + e^(-2 * 0.5
//           x)) is this program's logistic), learning rate 0.5, momentum 0.9.
//           FANN adds a bias neuron to every layer but the last, so it has
//           more connections than we have links (56 against 48 at 8-4-4).
//
// First the three sizes, each on two sets of 32 patterns: fractional inputs
// (tests/support/training_loop.h) and inputs of 0s and 1s (bench/bench_set.h).
// Before timing, the compiled pass on each set of kernels and the same
// network driven node by node (the object path the pass replaces) train
// copies of one network for 20 epochs, and their weights must agree bit for
// bit. Then the contenders train in rounds: each on its own network once per
// round, in an order that changes from round to round, and the summary gives
// the median patterns per second and the median of the rounds' ratios, with
// the load average of the machine when the size began and ended.
//
// Then the cost of a link, nanoseconds per link and pattern, for networks
// n-n-n from about 100 to 1,000,000 links, ORVE beside FANN, so that the
// steps of the caches show. The process keeps to one core throughout.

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
#include "tests/support/training_loop.h"

// Bytes per link are counted by replacing the global operator new.
#include "tests/support/allocation_counter.h"
using orve_test::requested_bytes;

namespace {

constexpr double learning_rate = 0.5;
constexpr double momentum_term = 0.9;
constexpr int round_count = 15;
constexpr int cost_round_count = 7;
constexpr double seconds_per_run = 0.04;
constexpr int set_size = 32;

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

enum class inputs_kind { fractional, zero_one };

const char* kind_name(inputs_kind kind) {
    return kind == inputs_kind::fractional ? "fractional inputs" : "inputs of 0 and 1";
}

// The patterns, and the same values row by row for FANN.
struct DATA {
    std::vector<std::unique_ptr<PATTERN>> patterns;
    std::vector<double> in, out;
    DATA(const SIZE& size, inputs_kind kind) {
        if (kind == inputs_kind::fractional) {
            patterns = orve_test::fractional_patterns(size.inputs(), size.outputs(), set_size);
        } else {
            for (int p = 0; p < set_size; ++p) {
                std::vector<double> x(size.inputs()), t(size.outputs());
                for (int i = 0; i < size.inputs(); ++i)
                    x[i] = bench_input(p, i);
                for (int o = 0; o < size.outputs(); ++o)
                    t[o] = (p % size.outputs()) == o ? 1.0 : 0.0;
                patterns.push_back(std::make_unique<PATTERN>(size.inputs(), size.outputs(), p,
                                                             x.data(), t.data()));
            }
        }
        for (const auto& p : patterns) {
            for (int i = 0; i < size.inputs(); ++i)
                in.push_back(p->in_value(i));
            for (int o = 0; o < size.outputs(); ++o)
                out.push_back(p->out_value(o));
        }
    }
};

std::unique_ptr<GENERIC_BACKPROP_NETWORK> new_network(const SIZE& size, PLAN_KERNELS kernels) {
    auto net = std::make_unique<GENERIC_BACKPROP_NETWORK>(
        learning_rate, momentum_term, static_cast<int>(size.layers.size()), size.layers.data());
    net->allow_kernels(kernels);
    return net;
}

const PLAN_KERNELS fastest{true, true}, sse2_only{false, true};

std::string path_of(GENERIC_BACKPROP_NETWORK& net) {
    if (!net.takes_compiled_pass())
        return "object path";
    const PLAN_KERNELS taken = net.compiled_kernels();
    const std::string set = taken.avx2 ? "AVX2" : "SSE2";
    return taken.small ? set + " kernel of its size" : set;
}

// ------------------------------------------------------------- contenders

// `count` patterns of the set, going round it from where the last call
// stopped.
void orve_patterns(GENERIC_BACKPROP_NETWORK& net, const DATA& data, int count, int& next) {
    for (int i = 0; i < count; ++i) {
        const PATTERN& pattern = *data.patterns[next];
        next = next + 1 == set_size ? 0 : next + 1;
        net.set_inputs(pattern);
        net.run(0);
        net.set_targets(pattern);
        net.learn(0);
    }
}

void orve_in_one_call(GENERIC_BACKPROP_NETWORK& net, const DATA& data, int count, int& next) {
    for (int i = 0; i < count; ++i) {
        net.learn_pattern(*data.patterns[next]);
        next = next + 1 == set_size ? 0 : next + 1;
    }
}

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

void fann_patterns(fann* ann, DATA& data, const SIZE& size, int count, int& next) {
    for (int i = 0; i < count; ++i) {
        fann_train(ann, &data.in[next * size.inputs()], &data.out[next * size.outputs()]);
        next = next + 1 == set_size ? 0 : next + 1;
    }
}

// --------------------------------------------------------------- checking

// The compiled pass on each set of kernels, learn_pattern and the object
// walk, from the same weights, 20 epochs: true when every weight agrees bit
// for bit.
bool paths_agree(const SIZE& size, const DATA& data) {
    auto fast = new_network(size, fastest);
    auto one = new_network(size, fastest);
    auto sse2 = new_network(size, sse2_only);
    auto walked = new_network(size, sse2_only);
    for (int l = 0; l < fast->get_link_count(); ++l)
        for (GENERIC_BACKPROP_NETWORK* copy : {one.get(), sse2.get(), walked.get()})
            copy->get_link(l)->set_value(fast->get_link(l)->get_value(0), 0);
    const int first = walked->first_hidden(), count = walked->get_node_count();
    for (int e = 0; e < 20; ++e) {
        int next_fast = 0, next_one = 0, next_sse2 = 0;
        orve_patterns(*fast, data, set_size, next_fast);
        orve_in_one_call(*one, data, set_size, next_one);
        orve_patterns(*sse2, data, set_size, next_sse2);
        for (const auto& pattern : data.patterns) {
            walked->set_inputs(*pattern);
            for (int i = first; i < count; ++i)
                walked->get_node(i)->run(0);
            walked->set_targets(*pattern);
            for (int i = count - 1; i >= first; --i)
                walked->get_node(i)->learn(0);
        }
    }
    for (int l = 0; l < fast->get_link_count(); ++l) {
        const double w = walked->get_link(l)->get_value(0);
        for (GENERIC_BACKPROP_NETWORK* net : {fast.get(), one.get(), sse2.get()}) {
            const double v = net->get_link(l)->get_value(0);
            if (std::memcmp(&w, &v, sizeof w) != 0)
                return false;
        }
    }
    return true;
}

// ----------------------------------------------------------------- timing

struct CONTENDER {
    CONTENDER(const char* name, std::function<void(int)> train)
        : name(name), train(std::move(train)) {}
    const char* name;
    std::function<void(int)> train; // so many patterns
    int patterns_per_run = 1;
    std::vector<double> rate; // patterns per second, one per round
};

// Enough patterns for a run of about seconds_per_run.
void calibrate(CONTENDER& c) {
    for (int patterns = 1;; patterns *= 2) {
        const bench_clock::time_point start = bench_clock::now();
        c.train(patterns);
        const double seconds = seconds_since(start);
        if (seconds >= seconds_per_run / 4 || patterns >= (1 << 26)) {
            c.patterns_per_run = static_cast<int>(patterns * seconds_per_run / seconds) + 1;
            return;
        }
    }
}

void time_run(CONTENDER& c) {
    const bench_clock::time_point start = bench_clock::now();
    c.train(c.patterns_per_run);
    c.rate.push_back(c.patterns_per_run / seconds_since(start));
}

void run_rounds(std::vector<CONTENDER>& all, int rounds) {
    for (CONTENDER& c : all)
        calibrate(c);
    for (int round = 0; round < rounds; ++round)
        for (std::size_t i = 0; i < all.size(); ++i) // each round starts one further on
            time_run(all[(round + i) % all.size()]);
}

std::vector<double> ratios(const CONTENDER& a, const CONTENDER& b) {
    std::vector<double> r;
    for (std::size_t i = 0; i < a.rate.size(); ++i)
        r.push_back(a.rate[i] / b.rate[i]);
    return r;
}

struct RESULT {
    std::string name, path, sse2_path;
    inputs_kind kind;
    double goal, orve_fann, one_fann, sse2_fann, load_before, load_after;
};

RESULT compare(const SIZE& size, inputs_kind kind) {
    const double load_before = load_average();
    DATA data(size, kind);
    const bool agree = paths_agree(size, data);
    auto fast = new_network(size, fastest);
    auto one = new_network(size, fastest);
    auto sse2 = new_network(size, sse2_only);
    fann* ann = new_fann(size);
    int next_fast = 0, next_one = 0, next_sse2 = 0, next_fann = 0;
    std::vector<CONTENDER> all = {
        {"orve", [&](int n) { orve_patterns(*fast, data, n, next_fast); }},
        {"one", [&](int n) { orve_in_one_call(*one, data, n, next_one); }},
        {"sse2", [&](int n) { orve_patterns(*sse2, data, n, next_sse2); }},
        {"fann", [&](int n) { fann_patterns(ann, data, size, n, next_fann); }},
    };
    run_rounds(all, round_count);

    const CONTENDER &orve = all[0], &one_call = all[1], &held = all[2], &peer = all[3];
    const std::vector<double> vs_fann = ratios(orve, peer);
    RESULT r{size.name(),
             path_of(*fast),
             path_of(*sse2),
             kind,
             size.goal,
             median(vs_fann),
             median(ratios(one_call, peer)),
             median(ratios(held, peer)),
             load_before,
             load_average()};
    std::printf("\n%s, %s: %d links (FANN: %u connections); the compiled pass takes %s (held "
                "to SSE2: %s); its weights on both sets of kernels, learn_pattern's and the "
                "object walk's agree bit for bit: %s\n",
                r.name.c_str(), kind_name(kind), fast->get_link_count(),
                fann_get_total_connections(ann), r.path.c_str(), r.sse2_path.c_str(),
                agree ? "yes" : "NO");
    std::printf("  patterns per second, medians of %d rounds:", round_count);
    for (const CONTENDER& c : all)
        std::printf("  %s %.0f", c.name, median(c.rate));
    std::printf("\n  orve / fann = %.2f (quartiles %.2f and %.2f; goal at least %.2f)   "
                "one / fann = %.2f   sse2 / fann = %.2f   load %.1f to %.1f\n",
                r.orve_fann, quartile(vs_fann, 1), quartile(vs_fann, 3), size.goal, r.one_fann,
                r.sse2_fann, r.load_before, r.load_after);
    fann_destroy(ann);
    return r;
}

// ------------------------------------------------------------ link costs

// Nanoseconds per link and pattern for n-n-n, ORVE beside FANN.
void cost_of_a_link(int n) {
    const SIZE size{{n, n, n}, 0.0};
    const double load_before = load_average();
    DATA data(size, inputs_kind::fractional);
    auto net = new_network(size, fastest);
    fann* ann = new_fann(size);
    int next_orve = 0, next_fann = 0;
    std::vector<CONTENDER> all = {
        {"orve", [&](int count) { orve_patterns(*net, data, count, next_orve); }},
        {"fann", [&](int count) { fann_patterns(ann, data, size, count, next_fann); }},
    };
    run_rounds(all, cost_round_count);
    const double links = net->get_link_count();
    auto nanoseconds = [&](const CONTENDER& c) { return 1e9 / (median(c.rate) * links); };
    std::printf("  %-11s %9.0f %10.3f %10.3f %9.2f   %-5s %5.1f to %.1f\n", size.name().c_str(),
                links, nanoseconds(all[0]), nanoseconds(all[1]), median(ratios(all[0], all[1])),
                path_of(*net).c_str(), load_before, load_average());
    fann_destroy(ann);
}

void link_costs() {
    std::printf("\nnanoseconds per link and pattern, fractional inputs, medians of %d rounds:\n",
                cost_round_count);
    std::printf("  %-11s %9s %10s %10s %9s   %-5s %s\n", "network", "links", "orve", "fann",
                "orve/fann", "path", "load");
    for (int n : {7, 12, 22, 39, 71, 122, 224, 387, 707})
        cost_of_a_link(n);
}

// ----------------------------------------------------------------- memory

void bytes_per_link() {
    const SIZE size{{500, 500, 500}, 0.0};
    const std::size_t requested_before = requested_bytes;
    const struct mallinfo2 heap_before = mallinfo2();
    auto net = new_network(size, fastest);
    const struct mallinfo2 heap_built = mallinfo2();
    const std::size_t requested_built = requested_bytes;
    // One pattern through run and learn, so the compiled pass counts too.
    DATA one(size, inputs_kind::zero_one);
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
    const int core = pin_to_this_core();
    const SIZE sizes[] = {{{8, 4, 4}, 2.0}, {{64, 32, 8}, 2.0}, {{256, 128, 10}, 1.6}};
    std::printf("training, set_inputs/run/set_targets/learn per pattern, %d patterns; each "
                "contender in turn, %d rounds of about %.0f ms each; on core %d alone\n",
                set_size, round_count, seconds_per_run * 1000, core);
    std::vector<RESULT> results;
    for (inputs_kind kind : {inputs_kind::fractional, inputs_kind::zero_one})
        for (const SIZE& size : sizes)
            results.push_back(compare(size, kind));
    std::printf("\norve / fann through the four calls (path; learn_pattern / fann; load "
                "average):\n");
    for (inputs_kind kind : {inputs_kind::fractional, inputs_kind::zero_one}) {
        std::printf("  %-18s", kind_name(kind));
        for (const RESULT& r : results)
            if (r.kind == kind)
                std::printf("  %s %.2f (goal %.2f; %s; one call %.2f; load %.1f)", r.name.c_str(),
                            r.orve_fann, r.goal, r.path.c_str(), r.one_fann, r.load_after);
        std::printf("\n");
    }
    link_costs();
    bytes_per_link();
    return 0;
}
