#pragma once
// The layered backpropagation network and its units: sigmoid nodes, output
// and hidden nodes that learn, links with a momentum term. Every parameter
// lives in the value and error sets of the core classes:
//
//   BP_OUTPUT_NODE, BP_MIDDLE_NODE: value 0 activation, value 1 learning rate,
//     value 2 momentum term; error 0 the target before learn, the error term
//     after it.
//   BP_LINK: value 0 weight, value 1 the previous weight change.

#include "learning/adaline.h"

#include <concepts>
#include <istream>
#include <memory>
#include <ostream>
#include <string>

class PATTERN;
class BACKPROP_PLAN;

// The kernels a compiled pass (learning/backprop_plan.h) may take. Every
// choice gives the same bits; they differ in speed only.
struct PLAN_KERNELS {
    // AVX2 where the processor has it and a layer is wide enough; SSE2
    // otherwise.
    bool avx2 = true;
    // One unrolled kernel for the whole network (AVX2 or SSE2, as above)
    // where its sizes are one the kernel was built for (8-4-4); the layer
    // kernels otherwise.
    bool small = true;
};

class BP_NODE : public FEED_FORWARD_NODE {
public:
    BP_NODE(int value_count, int error_count) : FEED_FORWARD_NODE(value_count, error_count) {}
    const char* get_name() const override;
    // 1.0 / (exp(-sum) + 1.0), with an exp that gives the same bits on every
    // machine (core/portable_exp.h)
    double transfer(double sum) override;
};

class BP_OUTPUT_NODE : public BP_NODE {
public:
    BP_OUTPUT_NODE(double learning_rate, double momentum, int value_count, int error_count);
    // error 0 <- compute_error(0); then each in link in list order gets
    // update_weight(source_value(0) * (value 1 * error 0)).
    void learn(int mode) override;
    const char* get_name() const override;
    // (1.0 - o) * o * (t - o), o = value 0, t = error 0.
    virtual double compute_error(int mode);
};

class BP_MIDDLE_NODE final : public BP_OUTPUT_NODE {
public:
    BP_MIDDLE_NODE(double learning_rate, double momentum, int value_count, int error_count)
        : BP_OUTPUT_NODE(learning_rate, momentum, value_count, error_count) {}
    const char* get_name() const override;
    // (1.0 - o) * o * S, S the sum over the out links in list order of
    // weighted_dest_error(0).
    double compute_error(int mode) override;
};

class BP_LINK final : public BASE_LINK {
public:
    // Weight random_between(-1.0, 1.0), previous change 0.0.
    explicit BP_LINK(int value_count);
    // The link record: id (field of 4), weight, source id and destination id
    // (fields of 4). Load keeps the id and weight, discards the two node ids
    // and leaves the previous change as it was.
    void save(std::ostream& out) const override;
    void load(std::istream& in) override;
    const char* get_name() const override;
    // weight <- (m * previous + delta) + weight, m the destination's value 2;
    // previous <- delta.
    void update_weight(double delta) override;
};

class BACKPROP_NETWORK : public ADALINE_Network {
public:
    // Empty: no layer table, no nodes, no links.
    BACKPROP_NETWORK();
    // Reads a network file through the checks of open_network_file; a
    // refused file leaves the network empty.
    explicit BACKPROP_NETWORK(const char* file_name);
    BACKPROP_NETWORK(double learning_rate, double momentum, int layer_count,
                     const int* layer_sizes);
    // The variable list form: BACKPROP_NETWORK(0.5, 0.9, 3, 8, 4, 4).
    template <std::convertible_to<int>... Sizes>
    requires(sizeof...(Sizes) >= 1)
        BACKPROP_NETWORK(double learning_rate, double momentum, int layer_count, Sizes... sizes)
        : BACKPROP_NETWORK() {
        const int table[] = {static_cast<int>(sizes)...};
        const int given = static_cast<int>(sizeof...(Sizes));
        set_layers(learning_rate, momentum, layer_count < given ? layer_count : given, table);
        create_network();
    }
    ~BACKPROP_NETWORK() override;

    // Runs every hidden and output node in node order.
    void run(int mode) override; // 1
    // Every hidden and output node learns, from the last node back.
    void learn(int mode) override; // 2
    // ADALINE_Network's, straight into the nodes when the compiled pass
    // serves the network.
    void set_inputs(const PATTERN& pattern) override;
    // Refuses (and leaves the network as it was) what open_network_file
    // refuses.
    void load(std::istream& in) override; // 4
    // The network file.
    void save(std::ostream& out) const override; // 5
    // The network's own accessors are called once per output, never from a
    // node's loop over its links: cold, so that the nodes' own are the
    // compiler's guess there (see core/nodes.h).
    // Value 0 (activation) of output node i; 0.0 outside the output layer.
    [[gnu::cold]] double get_value(int i) const override; // 6
    // Error 0 of output node i; 0.0 outside the output layer.
    [[gnu::cold]] double get_error(int i) const override;       // 8
    [[gnu::cold]] void set_error(double value, int i) override; // 9
    const char* get_name() const override;                      // 10
    void create_network() override;                             // 12
    // Error 0 of output node i <- the pattern's output i.
    virtual void set_targets(const PATTERN& pattern); // 17
    // set_inputs, run(0), set_targets and learn(0) for one pattern: one pass
    // where the compiled pass serves the network and this class's own
    // operations are the ones those four calls reach, the four calls
    // otherwise. The same numbers and cursors either way.
    void learn_pattern(const PATTERN& pattern);
    virtual int layer_count() const; // 18
    // Entry i of the layer table; 0 outside it.
    virtual int layer_size(int i) const; // 19

    int first_hidden() const { return first_hidden_index; }
    int first_output() const { return first_output_index; }
    // True when run and learn take the compiled pass (learning/backprop_plan.h)
    // as the network stands now, false when they walk the nodes.
    bool takes_compiled_pass() { return compiled_plan() != nullptr; }
    // Limits the kernels of the compiled pass (tests and benchmarks compare
    // them); by default it takes the fastest the processor runs.
    void allow_kernels(PLAN_KERNELS kernels);
    // The kernels the compiled pass runs on as the network stands now (all
    // false on the object path).
    PLAN_KERNELS compiled_kernels();

protected:
    // Copies the sizes, computes the counts and stores the parameters. Sizes
    // that cannot make a network (fewer than 2 layers, a layer below 1,
    // counts beyond an int) leave it empty.
    void set_layers(double learning_rate, double momentum, int layer_count, const int* layer_sizes);
    // create_network of both classes; only BACKPROP_NETWORK reports a link
    // that cannot be allocated.
    void build_layers(bool report_failed_links);
    // Back to the empty network: no layer table, nodes or links.
    void clear_layers();

    int layer_count_ = 0;
    int first_hidden_index = 0;
    int first_output_index = 0;
    std::unique_ptr<int[]> layer_table;
    double momentum = 0.0;

private:
    // The compiled pass for run and learn (learning/backprop_plan.h), made
    // on the first of them and again whenever the structure has changed
    // since; null when the network must take the object path.
    BACKPROP_PLAN* compiled_plan();
    // Not part of the network's state: a cache of where its numbers lie.
    std::unique_ptr<BACKPROP_PLAN> plan;
};

class GENERIC_BACKPROP_NETWORK final : public BACKPROP_NETWORK {
public:
    // Empty, for a network file to be loaded into.
    GENERIC_BACKPROP_NETWORK() = default;
    explicit GENERIC_BACKPROP_NETWORK(const char* file_name);
    GENERIC_BACKPROP_NETWORK(double learning_rate, double momentum, int layer_count,
                             const int* layer_sizes);

    const char* get_name() const override;
    void create_network() override;
};

// Node and link counts of a layer table in 64 bits: false when there are
// fewer than 2 layers, a layer below 1 node or a count beyond an int.
bool layer_table_counts(int layer_count, const int* layer_sizes, int& node_count, int& link_count);
