#include "core/base_network.h"

#include "io/numbers.h"

#include <string>

BASE_NETWORK::BASE_NETWORK() : BASE_NODE(0, 0) {}

BASE_NETWORK::~BASE_NETWORK() {
    release_network();
}

void BASE_NETWORK::release_network() {
    // Nodes first: a node's destruction frees only its list elements, so the
    // links are still whole when their turn comes.
    if (nodes)
        for (int i = 0; i < node_count; ++i)
            delete nodes[i];
    if (links)
        for (int i = 0; i < link_count; ++i)
            delete links[i];
    nodes.reset();
    links.reset();
    node_count = 0;
    link_count = 0;
    // Every object in the arena belonged to a node or link just destroyed.
    arena.release();
}

void BASE_NETWORK::notify(int code) {
    if (nodes)
        for (int i = 0; i < node_count; ++i)
            if (nodes[i])
                nodes[i]->notify(code);
    if (links)
        for (int i = 0; i < link_count; ++i)
            if (links[i])
                links[i]->notify(code);
}

const char* BASE_NETWORK::get_name() const {
    return "BASE_NETWORK";
}

void BASE_NETWORK::print(std::ostream& out) {
    if (nodes)
        for (int i = 0; i < node_count; ++i)
            if (nodes[i])
                nodes[i]->print(out);
}

void BASE_NETWORK::create_network() {}
void BASE_NETWORK::load_inputs() {}

void BASE_NETWORK::save_network(std::ostream& out) const {
    std::string counts = io::format("%d\n%d\n", node_count, link_count);
    out.write(counts.data(), static_cast<std::streamsize>(counts.size()));
    if (nodes)
        for (int i = 0; i < node_count; ++i)
            if (nodes[i])
                nodes[i]->save(out);
    if (links)
        for (int i = 0; i < link_count; ++i)
            if (links[i])
                links[i]->save(out);
}

void BASE_NETWORK::load_network(std::istream& in) {
    int new_node_count = 0, new_link_count = 0;
    if (!record_text::read_int(in, new_node_count) || !record_text::read_int(in, new_link_count))
        return;
    // Loading into a network that already has nodes replaces them; the old
    // ones are released rather than leaked.
    release_network();
    node_count = new_node_count;
    link_count = new_link_count;
    // create_network checks the counts against what it builds and leaves the
    // network empty when they cannot be built.
    create_network();
    // A class that built nothing (the plain base) keeps no counts without
    // arrays behind them.
    if (!nodes)
        node_count = 0;
    if (!links)
        link_count = 0;
    if (nodes)
        for (int i = 0; i < node_count; ++i)
            if (nodes[i])
                nodes[i]->load(in);
    if (links)
        for (int i = 0; i < link_count; ++i)
            if (links[i])
                links[i]->load(in);
}
