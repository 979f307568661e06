#include "learning/adaline.h"

#include "core/records.h"
#include "io/read_file.h"
#include "training/pattern.h"

#include "io/numbers.h"
#include "io/translate.h"

#include <climits>
#include <cmath>
#include <string>

// ------------------------------------------------------------- ADALINE_NODE

ADALINE_NODE::ADALINE_NODE() : FEED_FORWARD_NODE(2, 1) {}

ADALINE_NODE::ADALINE_NODE(double learning_rate) : FEED_FORWARD_NODE(2, 1) {
    // Slot 1 of the node's values holds the learning rate, which learn() reads back; slot 0 is
    // what learn() takes as the output.
    values()[1] = learning_rate;
}

void ADALINE_NODE::learn(int) {
    double* v = values();
    // For an output of 1 or -1 this is the opposite answer minus the output: 1 gives -2 and -1
    // gives 2. With output 1, rate 0.1 and a source value of 1, the weight gets 0.1 * -2 = -0.2.
    // There is no test of whether the output was wrong, so that decision is the caller's.
    errors()[0] = v[0] * -2.0;
    const double error = errors()[0];
    LIST& links = in_links();
    links.rewind();
    for (int i = 0, n = links.count(); i < n; ++i) {
        BASE_LINK* link = links.current();
        link->update_weight((link->source_value(0) * v[1]) * error);
        links.next();
    }
}

const char* ADALINE_NODE::get_name() const {
    return io::verbatim("ADALINE_NODE");
}

double ADALINE_NODE::transfer(double sum) {
    // A nan is not "0.0 or above", so it gives -1.0 as a sum below 0.0 does.
    return (sum < 0.0 || std::isnan(sum)) ? -1.0 : 1.0;
}

// ------------------------------------------------------------- ADALINE_LINK

ADALINE_LINK::ADALINE_LINK() : BASE_LINK(1) {
    values()[0] = random_between(-1.0, 1.0);
}

void ADALINE_LINK::save(std::ostream& out) const {
    save_link_record(out);
}

void ADALINE_LINK::load(std::istream& in) {
    load_link_record(in);
}

const char* ADALINE_LINK::get_name() const {
    return io::verbatim("ADALINE_LINK");
}

// ---------------------------------------------------------- ADALINE_Network

ADALINE_Network::ADALINE_Network() = default;

ADALINE_Network::ADALINE_Network(int inputs) : ADALINE_Network(inputs, 0.0) {}

ADALINE_Network::ADALINE_Network(int inputs, double learning_rate) {
    this->learning_rate = learning_rate;
    // The upper bound keeps inputs + 2 from overflowing an int. Outside the range nothing is
    // built, and the methods that use nodes test for that. Zero inputs is allowed and leaves the
    // bias node as the element's one source.
    if (inputs < 0 || inputs > INT_MAX - 2)
        return;
    node_count = inputs + 2;
    link_count = inputs + 1;
    create_network();
}

ADALINE_Network::ADALINE_Network(const char* file_name) {
    load_file(file_name);
}

void ADALINE_Network::run(int) {
    load_inputs();
    if (nodes)
        nodes[node_count - 1]->run(0);
}

void ADALINE_Network::learn(int) {
    if (nodes)
        nodes[node_count - 1]->learn(0);
}

void ADALINE_Network::load(std::istream& in) {
    records::FILE_OF file(in);
    // The network as it was waits aside until the file has been read whole.
    HELD held;
    swap_network(held);
    const int old_id = get_id();
    int id = 0;
    if (records::read_adaline_header(*file, id)) {
        set_id(id);
        if (load_records(*file))
            return; // the old network goes with `held`
    }
    // The half-read network is released before the swap, so the holder ends up with nothing and
    // the old network returns with its old id.
    release_network();
    swap_network(held);
    set_id(old_id);
}

void ADALINE_Network::load_file(const char* file_name) {
    records::INPUT in;
    std::string error;
    // A null name or a file that cannot be opened leaves the network unchanged, and the error text
    // is dropped.
    if (file_name && io::open_for_reading(file_name, in, error))
        load(in);
}

bool ADALINE_Network::load_records(records::INPUT& file) {
    load_network(file);
    if (!file.fail() && node_count > 0)
        return true;
    return file.refuse_text(io::tr("the network could not be built from the file"));
}

void ADALINE_Network::save(std::ostream& out) const {
    records::write_adaline_header(out, get_id());
    save_network(out);
}

double ADALINE_Network::get_value(int) const {
    return nodes ? nodes[node_count - 1]->get_value(0) : 0.0;
}

void ADALINE_Network::set_value(double value, int index) {
    if (nodes && index >= 0 && index < node_count)
        nodes[index]->set_value(value, 0);
}

const char* ADALINE_Network::get_name() const {
    return io::verbatim("ADALINE_Network");
}

void ADALINE_Network::create_network() {
    // n inputs, the bias node, the element; one link from each to the element.
    if (node_count < 2 || link_count != node_count - 1) {
        release_network();
        return;
    }
    nodes.reset(new BASE_NODE*[node_count]());
    links.reset(new BASE_LINK*[link_count]());
    ARENA::BUILDING building(arena);
    for (int i = 0; i < node_count - 2; ++i)
        nodes[i] = new INPUT_NODE(1);
    nodes[node_count - 2] = new BIAS_NODE(1.0);
    BASE_NODE* element = nodes[node_count - 1] = new ADALINE_NODE(learning_rate);
    {
        // The links' weights side by side in link order, as in the
        // backpropagation network.
        ARENA::SET_RUN sets(arena, static_cast<std::size_t>(link_count) * sizeof(double));
        for (int i = 0; i < link_count; ++i)
            links[i] = new ADALINE_LINK();
    }
    for (int i = 0; i < link_count; ++i)
        connect(nodes[i], element, links[i]);
}

// The order of the links into the network decides which node each one feeds. With no such links
// the loop does nothing, so values given by set_inputs() survive into run().
void ADALINE_Network::load_inputs() {
    LIST& links_in = in_links();
    links_in.rewind();
    for (int i = 0, n = links_in.count(); i < n; ++i) {
        set_value(links_in.current()->source_value(0), i);
        links_in.next();
    }
}

void ADALINE_Network::set_inputs(const PATTERN& pattern) {
    if (!nodes)
        return;
    // A pattern shorter than the input nodes sets the first ones and leaves the others at their
    // earlier values.
    const int n = pattern.in_count() < node_count ? pattern.in_count() : node_count;
    for (int i = 0; i < n; ++i)
        nodes[i]->set_value(pattern.in_value(i), 0);
}
