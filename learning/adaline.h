#pragma once
// The ADALINE network: n input nodes and a bias node feed one ADALINE_NODE,
// which outputs +1 or -1 by the sign of its weighted sum. ADALINE_Network is
// also the base class of the backpropagation network (learning/backprop.h).

#include "core/base_network.h"

#include <istream>
#include <ostream>
#include <string>

class PATTERN;
namespace records {
class INPUT;
}

// Value 0 activation (+1.0 or -1.0), value 1 learning rate; error 0 the error
// term of the last learn.
class ADALINE_NODE final : public FEED_FORWARD_NODE {
public:
    ADALINE_NODE();
    explicit ADALINE_NODE(double learning_rate);
    // error 0 = value 0 * -2.0, then every in link moves by
    // (source_value(0) * value 1) * error 0.
    void learn(int mode) override;
    const char* get_name() const override;
    // -1.0 below 0.0 (and for a nan), +1.0 otherwise. Cold, like the other
    // operations only the ADALINE network reaches (see core/nodes.h).
    [[gnu::cold]] double transfer(double sum) override;
};

// One value, the weight; no momentum.
class ADALINE_LINK final : public BASE_LINK {
public:
    ADALINE_LINK();
    // The link record of the network file: id, weight, source and destination
    // node ids; the two node ids are discarded on reading.
    void save(std::ostream& out) const override;
    void load(std::istream& in) override;
    const char* get_name() const override;
};

class ADALINE_Network : public BASE_NETWORK {
public:
    // Adds nothing to the base network; the learning rate is 0.0.
    ADALINE_Network();
    // inputs + 2 nodes and inputs + 1 links, learning rate 0.0.
    explicit ADALINE_Network(int inputs);
    ADALINE_Network(int inputs, double learning_rate);
    // Reads an ADALINE network file through the checks of
    // open_adaline_file; a refused file leaves the network empty.
    explicit ADALINE_Network(const char* file_name);

    // load_inputs, then the element's run(0).
    void run(int mode) override;   // 1
    void learn(int mode) override; // 2
    // Refuses (and leaves the network as it was) what open_adaline_file
    // refuses.
    void load(std::istream& in) override; // 4
    // The network id, then save_network.
    void save(std::ostream& out) const override; // 5
    // The element's value 0, whatever the index.
    [[gnu::cold]] double get_value(int index) const override; // 6
    // Value 0 of node index of the node array.
    [[gnu::cold]] void set_value(double value, int index) override; // 7
    const char* get_name() const override;                          // 10
    void create_network() override;                                 // 12
    // set_value(the i-th own in link's source_value(0), i).
    void load_inputs() override; // 13
    // Value 0 of node i <- the pattern's input i.
    virtual void set_inputs(const PATTERN& pattern); // 16

protected:
    // What both networks' load does after their header: load_network, which
    // reads the counts and records. True when it built a whole network;
    // otherwise the file is refused, with its reason.
    bool load_records(records::INPUT& file);
    // What the file constructors do: load from the named file, read through
    // io::open_for_reading; a file that cannot be opened leaves the network
    // empty.
    void load_file(const char* file_name);

    double learning_rate = 0.0;
};
