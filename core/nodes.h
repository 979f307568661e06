#pragma once
// Nodes and links: the two kinds of object every network is built from.
// Everything a node or link keeps lives in its value set or error set (arrays
// of doubles) at indexes its class fixes; subclasses add no data members, so
// destroying an object as its base class is complete and the sets hold every
// number a network file must keep.
//
// The virtual operations stand in a fixed slot order that subclasses keep; the
// virtual destructors come after them, outside the slots.
//
// Speed: a training step makes its calls through BASE_NODE and BASE_LINK
// pointers. Overrides that no backpropagation network reaches on that path
// (the bias node's accessors, the plain link's update_weight and the identity
// transfer, used by the ADALINE network and the tests) are marked
// [[gnu::cold]]. The compiler then has one likely target for each such call
// and, with link-time optimisation, inlines it behind a check of the vtable
// entry; an object of any other class still gets its own operation through
// the ordinary virtual call. Leaf classes are final for the same reason.

#include "core/arena.h"
#include "core/list.h"

#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <new>
#include <ostream>

class BASE_LINK;

// Value and error sets come from allocate_object (a network's arena while it
// builds, the heap otherwise) and go back the same way.
struct SET_FREE {
    void operator()(double* set) const noexcept { ARENA::free_object(set); }
};
using VALUE_SET = std::unique_ptr<double[], SET_FREE>;

class BASE_NODE {
public:
    // Takes the next node id. A count of 0 or below gives an empty set.
    BASE_NODE(int value_count, int error_count);
    BASE_NODE(const BASE_NODE&) = delete;
    BASE_NODE& operator=(const BASE_NODE&) = delete;

    // Nodes built while a network builds live in its arena.
    static void* operator new(std::size_t bytes);
    static void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept;
    static void operator delete(void* p, std::size_t bytes) noexcept;

    virtual void run(int mode);    // 1
    virtual void learn(int mode);  // 2
    virtual void notify(int code); // 3
    // Reads id, value set and error set as save writes them. A record that
    // cannot be read completely leaves the node as it was and the stream
    // failed (with its reason, when it is a network file being read).
    virtual void load(std::istream& in); // 4
    // The node record of the network file (core/records.h).
    virtual void save(std::ostream& out) const;      // 5
    virtual double get_value(int index) const;       // 6
    virtual void set_value(double value, int index); // 7
    virtual double get_error(int index) const;       // 8
    virtual void set_error(double value, int index); // 9
    virtual const char* get_name() const;            // 10
    // A readable dump of the node and the links that touch it. Values follow
    // the stream's floating-point settings (six significant digits on a fresh
    // stream), always with a decimal point. Not const: it walks the link
    // lists with their cursors.
    virtual void print(std::ostream& out); // 11
    virtual ~BASE_NODE();

    int get_id() const { return id; }
    LIST& in_links() { return in_links_; }
    LIST& out_links() { return out_links_; }
    int value_count() const { return value_set_size; }
    int error_count() const { return error_set_size; }

    // Appends the link to this node's out links and the destination's in
    // links, then sets the link's source and destination.
    void connect_to(BASE_NODE* dest, BASE_LINK* link);

    // The sets' own memory, for the subclasses' arithmetic and for a compiled
    // pass (learning/backprop_plan.h), which reads and writes in place what
    // the node's operations would. The arrays stay where they are until load
    // replaces them.
    double* values() { return value_set.get(); }
    const double* values() const { return value_set.get(); }
    double* errors() { return error_set.get(); }
    const double* errors() const { return error_set.get(); }

protected:
    void set_id(int new_id) { id = new_id; }

private:
    int id;
    VALUE_SET value_set;
    int value_set_size;
    VALUE_SET error_set;
    int error_set_size;
    LIST in_links_;
    LIST out_links_;
};

class INPUT_NODE : public BASE_NODE {
public:
    // size values and size errors, all 0.0.
    explicit INPUT_NODE(int size) : BASE_NODE(size, size) {}
    const char* get_name() const override;
};

class BIAS_NODE final : public INPUT_NODE {
public:
    // One value, the bias; set_value cannot change it, load can.
    explicit BIAS_NODE(double bias);
    [[gnu::cold]] double get_value(int index) const override;
    [[gnu::cold]] void set_value(double value, int index) override;
    const char* get_name() const override;
};

class FEED_FORWARD_NODE : public BASE_NODE {
public:
    FEED_FORWARD_NODE(int value_count, int error_count) : BASE_NODE(value_count, error_count) {}
    // Sums weighted_source_value(0) over the in links in list order and stores
    // transfer(sum) at element mode of the value set.
    void run(int mode) override;
    const char* get_name() const override;
    [[gnu::cold]] virtual double transfer(double sum); // 12: the identity here
};

class BASE_LINK {
public:
    // Takes the next link id; value_count zeros (empty for 0 or below); no
    // source and no destination.
    explicit BASE_LINK(int value_count);
    BASE_LINK(const BASE_LINK&) = delete;
    BASE_LINK& operator=(const BASE_LINK&) = delete;

    // Links built while a network builds live in its arena.
    static void* operator new(std::size_t bytes);
    static void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept;
    static void operator delete(void* p, std::size_t bytes) noexcept;

    // The plain link record (core/records.h): id, then the value set.
    virtual void save(std::ostream& out) const; // 1
    // Reads what save writes; an incomplete record changes nothing.
    virtual void load(std::istream& in);                    // 2
    virtual double get_value(int index) const;              // 3
    virtual void set_value(double value, int index);        // 4
    virtual void set_source(BASE_NODE* node);               // 5
    virtual void set_dest(BASE_NODE* node);                 // 6
    virtual BASE_NODE* source() const;                      // 7
    virtual BASE_NODE* dest() const;                        // 8
    virtual const char* get_name() const;                   // 9
    [[gnu::cold]] virtual void update_weight(double delta); // 10
    virtual double source_value(int mode) const;            // 11
    virtual double dest_value(int mode) const;              // 12
    virtual double source_error(int mode) const;            // 13
    virtual double dest_error(int mode) const;              // 14
    virtual double weighted_source_value(int mode) const;   // 15
    virtual double weighted_dest_value(int mode) const;     // 16
    virtual double weighted_source_error(int mode) const;   // 17
    virtual double weighted_dest_error(int mode) const;     // 18
    virtual int value_count() const;                        // 19
    virtual void notify(int code);                          // 20
    virtual ~BASE_LINK();

    int get_id() const { return id; }
    // The value set's own memory, as for nodes.
    double* values() { return value_set.get(); }
    const double* values() const { return value_set.get(); }

protected:
    void set_id(int new_id) { id = new_id; }
    // The one-line link record of the network file (core/records.h), which
    // the link classes of the learning networks write and read in place of
    // save's: id, weight (value 0), source and destination node ids. Loading
    // keeps the id and the weight and leaves the rest of the set as it was.
    void save_link_record(std::ostream& out) const;
    void load_link_record(std::istream& in);

private:
    int id;
    VALUE_SET value_set;
    BASE_NODE* source_node = nullptr;
    BASE_NODE* dest_node = nullptr;
    int value_set_size;
};

// source.connect_to(dest, link): how every network wires its links.
void connect(BASE_NODE* source, BASE_NODE* dest, BASE_LINK* link);

// Takes the first out link of source whose destination is dest out of both
// nodes' lists and destroys it: 1, or 0 when there is none. A network whose
// link array still holds the link is not told; no network disconnects.
int disconnect(BASE_NODE* source, BASE_NODE* dest);

// The process-wide generator: the classic C library LCG (state starts at 1;
// state = state * 214013 + 2531011; result (state >> 16) & 0x7FFF), so every
// run draws the same initial weights on every platform.
int random_integer();

// Sets the generator's state: the next draw is that of a generator whose
// state is `state`. Setting 1 in a fresh process changes nothing.
void set_random_state(std::uint32_t state);
// The generator's state now, for a caller that must leave it where it stood.
std::uint32_t current_random_state();

// The ids the next node and the next link will take (0 in a fresh process).
// The counters are never reset or turned back; they can only be moved on, so
// that a run replayed in a fresh process numbers its network as the first
// run did later in a session.
int next_node_id();
int next_link_id();
// Moves the counters on so that the next ids are these. False, with nothing
// changed, when either counter is past its id already.
bool advance_ids(int next_node, int next_link);

// (r mod 32767) / 32767.0 * (high - low) + low for one draw r of
// random_integer: low is possible, high is never reached.
double random_between(double low, double high);

// The arithmetic of random_between for a given draw (tests reach the edge
// draws 0, 32766 and 32767 through it).
double scale_draw(int draw, double low, double high);
