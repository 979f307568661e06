#include "core/base_network.h"

#include "core/generation.h"
#include "core/records.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>

namespace {

// Calls f, in array order, on each of the first count entries that is not
// null; nothing when there is no array.
template <typename T, typename F>
void for_each_item(const std::unique_ptr<T*[]>& items, int count, F f) {
    if (items)
        for (int i = 0; i < count; ++i)
            if (items[i])
                f(items[i]);
}

// Whether each of the first count entries is there.
template <typename T> bool all_there(const std::unique_ptr<T*[]>& items, int count) {
    for (int i = 0; items && i < count; ++i)
        if (!items[i])
            return false;
    return true;
}

// Whether the memory for the objects of a network of this size can be had at
// all (a lower bound: a node, a link and its two list elements each), so that
// a load refuses at once what would otherwise fail object by object.
bool room_for(int node_count, int link_count) {
    const double bytes =
        static_cast<double>(std::max(node_count, 0)) * sizeof(BASE_NODE) +
        static_cast<double>(std::max(link_count, 0)) * (sizeof(BASE_LINK) + 6 * sizeof(void*));
    if (bytes > static_cast<double>(PTRDIFF_MAX))
        return false;
    // Asked and given back at once, never touched: with overcommit this
    // costs no memory, and it fails where the process may map no more.
    void* room = std::malloc(static_cast<std::size_t>(bytes));
    std::free(room);
    return room != nullptr;
}

// Destroys every node and link, then gives their arena back; the counts
// become 0.
void destroy(int& node_count, std::unique_ptr<BASE_NODE*[]>& nodes, int& link_count,
             std::unique_ptr<BASE_LINK*[]>& links, ARENA& arena) {
    structure::changed();
    // Nodes first: a node's destruction frees only its list elements, so the
    // links are still whole when their turn comes.
    for_each_item(nodes, node_count, [](BASE_NODE* node) { delete node; });
    for_each_item(links, link_count, [](BASE_LINK* link) { delete link; });
    nodes.reset();
    links.reset();
    node_count = 0;
    link_count = 0;
    // Every object in the arena belonged to a node or link just destroyed.
    arena.release();
}

} // namespace

BASE_NETWORK::HELD::~HELD() {
    destroy(node_count, nodes, link_count, links, arena);
}

BASE_NETWORK::BASE_NETWORK() : BASE_NODE(0, 0) {}

BASE_NETWORK::~BASE_NETWORK() {
    release_network();
}

void BASE_NETWORK::release_network() {
    destroy(node_count, nodes, link_count, links, arena);
}

void BASE_NETWORK::swap_network(HELD& held) {
    structure::changed();
    std::swap(node_count, held.node_count);
    std::swap(link_count, held.link_count);
    nodes.swap(held.nodes);
    links.swap(held.links);
    arena.swap(held.arena);
}

void BASE_NETWORK::notify(int code) {
    for_each_item(nodes, node_count, [code](BASE_NODE* node) { node->notify(code); });
    for_each_item(links, link_count, [code](BASE_LINK* link) { link->notify(code); });
}

const char* BASE_NETWORK::get_name() const {
    return "BASE_NETWORK";
}

void BASE_NETWORK::print(std::ostream& out) {
    for_each_item(nodes, node_count, [&out](BASE_NODE* node) { node->print(out); });
}

void BASE_NETWORK::create_network() {}
void BASE_NETWORK::load_inputs() {}

void BASE_NETWORK::save_network(std::ostream& out) const {
    records::write_counts(out, node_count, link_count);
    for_each_item(nodes, node_count, [&out](BASE_NODE* node) { node->save(out); });
    for_each_item(links, link_count, [&out](BASE_LINK* link) { link->save(out); });
}

void BASE_NETWORK::load_network(std::istream& in) {
    int new_node_count = 0, new_link_count = 0;
    if (!records::read_counts(in, new_node_count, new_link_count))
        return;
    // Loading into a network that already has nodes replaces them; the old
    // ones are released rather than leaked.
    release_network();
    node_count = new_node_count;
    link_count = new_link_count;
    if (!room_for(new_node_count, new_link_count) || !build_and_load(in)) {
        release_network();
        records::refuse_network(in, new_link_count);
    }
}

bool BASE_NETWORK::build_and_load(std::istream& in) {
    try {
        // create_network checks the counts against what it builds and leaves
        // the network empty when they cannot be built.
        create_network();
        // A class that built nothing (the plain base) keeps no counts without
        // arrays behind them.
        if (!nodes)
            node_count = 0;
        if (!links)
            link_count = 0;
        // A node or link that could not be allocated is missing.
        if (!all_there(nodes, node_count) || !all_there(links, link_count))
            return false;
        for_each_item(nodes, node_count, [&in](BASE_NODE* node) { node->load(in); });
        for_each_item(links, link_count, [&in](BASE_LINK* link) { link->load(in); });
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}
