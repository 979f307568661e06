#pragma once
// BASE_NETWORK: the common base of every network class. A network is itself a
// node (with empty value and error sets of its own) and owns its node array,
// its link array and every node and link in them.

#include "core/arena.h"
#include "core/nodes.h"

#include <cstddef>
#include <new>

#include <istream>
#include <memory>
#include <ostream>

class BASE_NETWORK : public BASE_NODE {
public:
    // A node with counts 0 and 0 (it takes a node id); no nodes, no links.
    BASE_NETWORK();
    ~BASE_NETWORK() override;

    // A network itself always lives on the heap (or wherever its owner puts
    // it), never in another network's arena.
    static void* operator new(std::size_t bytes) { return ::operator new(bytes); }
    static void* operator new(std::size_t bytes, const std::nothrow_t& tag) noexcept {
        return ::operator new(bytes, tag);
    }
    static void operator delete(void* p) noexcept { ::operator delete(p); }

    // Every node's notify(code) in array order, then every link's.
    void notify(int code) override;        // 3
    const char* get_name() const override; // 10
    // Every node's print in array order; links appear inside their nodes.
    void print(std::ostream& out) override; // 11
    // Subclasses build nodes_count nodes and link_count links and wire them.
    virtual void create_network(); // 12
    // Brings the values waiting on the network's own in links in.
    virtual void load_inputs(); // 13
    // The node count and link count, one line each, then every node's save
    // and every link's save in array order.
    virtual void save_network(std::ostream& out) const; // 14
    // Reads the two counts, calls create_network, then loads every node and
    // every link in array order: the wiring always comes from create_network.
    // A network that cannot be built for want of memory is refused (the
    // stream fails, saying so when it is a network file) and left empty.
    virtual void load_network(std::istream& in); // 15

    // Read access for the file, the tests and the benchmarks.
    int get_node_count() const { return node_count; }
    int get_link_count() const { return link_count; }
    BASE_NODE* get_node(int index) const { return nodes[index]; }
    BASE_LINK* get_link(int index) const { return links[index]; }

protected:
    // Destroys every node and link and both arrays, then gives the arena's
    // memory back; the counts become 0.
    void release_network();

    // A network's nodes and links, their arrays and counts and the arena
    // they live in, held outside it: a load keeps the network it replaces
    // here and puts it back when it refuses the file. What is still held at
    // the end is destroyed.
    struct HELD {
        HELD() = default;
        ~HELD();
        HELD(const HELD&) = delete;
        HELD& operator=(const HELD&) = delete;

        int node_count = 0;
        int link_count = 0;
        std::unique_ptr<BASE_NODE*[]> nodes;
        std::unique_ptr<BASE_LINK*[]> links;
        ARENA arena;
    };
    // Exchanges what the network holds with what `held` holds.
    void swap_network(HELD& held);

    int node_count = 0;
    int link_count = 0;
    std::unique_ptr<BASE_NODE*[]> nodes;
    std::unique_ptr<BASE_LINK*[]> links;
    // Holds the nodes, links, their sets and list elements that
    // create_network builds inside an ARENA::BUILDING scope on it.
    ARENA arena;

private:
    // load_network after the counts: create_network, then every node's and
    // link's load. False when memory ran out on the way.
    bool build_and_load(std::istream& in);
};
