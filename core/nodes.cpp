/*
 * Builds, wires, runs, saves and prints the nodes and links of a network. Each constructor takes
 * an id from a process-wide counter and a zeroed value set. connect_to puts a link in one list of
 * each end node, and a feed-forward node's run then pulls its inputs through the links of its in
 * list. Destroying a node or link, loading replacement sets or re-pointing a link's end calls
 * structure::changed(), while set_value and run call structure::values_written(). Loading parses a
 * whole record through core/records.h before any member is touched. The generator at the end is
 * one shared state, so the order of draws decides their values.
 */
#include "core/nodes.h"

#include "core/generation.h"
#include "core/records.h"
#include "io/numbers.h"

#include <algorithm>

#include <cstdint>
#include <locale>
#include <new>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Process-wide and never reset: the nodes of a second network continue the
// numbering of the first. The first id handed out is 0.
int node_counter = -1;
// Counted apart from nodes, so a node and a link can carry the same id.
int link_counter = -1;

std::uint32_t random_state = 1;

// allocate_object, but bad_alloc when there is no memory, as plain new
// would throw.
void* allocate_or_throw(std::size_t bytes) {
    if (void* p = ARENA::allocate_object(bytes))
        return p;
    throw std::bad_alloc();
}

// count doubles, uninitialised.
// count doubles, uninitialised: from the arena's run of sets while a network
// builds one, else as any other object.
VALUE_SET new_set(int count) {
    // count must be above 0: a negative one would turn into a huge size in the cast. Both callers
    // return a null set before they get here.
    if (void* p = ARENA::allocate_set(static_cast<std::size_t>(count) * sizeof(double)))
        return VALUE_SET(static_cast<double*>(p));
    throw std::bad_alloc();
}

VALUE_SET zero_set(int count) {
    if (count <= 0)
        return nullptr;
    VALUE_SET set = new_set(count);
    for (int i = 0; i < count; ++i)
        set[i] = 0.0;
    return set;
}

// A set holding what a record read.
VALUE_SET set_of(const std::vector<double>& read) {
    if (read.empty())
        return nullptr;
    VALUE_SET set = new_set(static_cast<int>(read.size()));
    std::copy(read.begin(), read.end(), set.get());
    return set;
}

// print's values follow the floating-point settings of the stream printed to
// (its flags and precision; a fresh stream gives six significant digits), but
// always with the decimal point of the C locale.
class VALUE_TEXT {
public:
    explicit VALUE_TEXT(const std::ostream& out) {
        text_.imbue(std::locale::classic());
        text_.flags(out.flags());
        text_.precision(out.precision());
    }
    // The value followed by one space.
    void append(std::string& text, double value) {
        // Emptying the text leaves the flags, precision and locale in place, so one stream serves
        // a whole dump instead of being built for every number.
        text_.str(std::string());
        text_ << value << ' ';
        text += text_.str();
    }

private:
    std::ostringstream text_;
};

void print_values(std::string& text, VALUE_TEXT& number, const double* set, int size) {
    for (int i = 0; i < size; ++i)
        number.append(text, set[i]);
}

// One line per link of the list, in list order, with the node at its other
// end: "   In Link ID : 3  Link Name: BP_LINK  Source Node: 1  Value Set: 0.5 ".
void print_links(std::string& text, VALUE_TEXT& number, LIST& links, const char* label,
                 const char* node_label, BASE_NODE* (BASE_LINK::*other_end)() const) {
    // Uses the list's own cursor, so a caller that is part way through the same list loses its
    // place. Both ends of every link must be set, since the id of the other end is read without a
    // null check.
    links.rewind();
    for (int i = 0, n = links.count(); i < n; ++i) {
        BASE_LINK* link = links.current();
        text += label + io::format("%d", link->get_id()) + "  Link Name: " + link->get_name() +
                node_label + io::format("%d", (link->*other_end)()->get_id()) + "  Value Set: ";
        for (int k = 0, m = link->value_count(); k < m; ++k)
            number.append(text, link->get_value(k));
        text += '\n';
        links.next();
    }
}

} // namespace

// ---------------------------------------------------------------- BASE_NODE

void* BASE_NODE::operator new(std::size_t bytes) {
    return allocate_or_throw(bytes);
}
void* BASE_NODE::operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
    // Hands a null result back to the new expression, which then skips the constructor; the plain
    // form throws instead.
    return ARENA::allocate_object(bytes);
}
void BASE_NODE::operator delete(void* p, std::size_t bytes) noexcept {
    ARENA::free_object(p, bytes);
}

// A negative count is stored as size 0 beside a null set, so loops over the size never touch the
// missing array.
BASE_NODE::BASE_NODE(int value_count, int error_count)
    : id(++node_counter), value_set(zero_set(value_count)),
      value_set_size(value_count > 0 ? value_count : 0), error_set(zero_set(error_count)),
      error_set_size(error_count > 0 ? error_count : 0) {}

BASE_NODE::~BASE_NODE() {
    structure::changed();
    out_links_.clear();
    in_links_.clear();
}

void BASE_NODE::run(int) {}
void BASE_NODE::learn(int) {}
void BASE_NODE::notify(int) {}

void BASE_NODE::load(std::istream& in) {
    // Reading into a local record keeps the node whole when the read fails. On success both sets
    // are replaced and may change size, so pointers taken earlier from values() or errors() no
    // longer hold. The loaded id does not move node_counter.
    records::NODE_RECORD record;
    if (!records::read_node(in, record))
        return;
    structure::changed(); // the sets move
    id = record.id;
    value_set = set_of(record.values);
    value_set_size = static_cast<int>(record.values.size());
    error_set = set_of(record.errors);
    error_set_size = static_cast<int>(record.errors.size());
}

void BASE_NODE::save(std::ostream& out) const {
    records::write_node(out, id, value_set.get(), value_set_size, error_set.get(), error_set_size);
}

double BASE_NODE::get_value(int index) const {
    // No bounds check: index must lie in 0 to value_set_size - 1, and an empty set has no valid
    // index.
    return value_set[index];
}
void BASE_NODE::set_value(double value, int index) {
    structure::values_written();
    value_set[index] = value;
}
double BASE_NODE::get_error(int index) const {
    return error_set[index];
}
void BASE_NODE::set_error(double value, int index) {
    error_set[index] = value;
}
const char* BASE_NODE::get_name() const {
    return "BASE_NODE";
}

void BASE_NODE::print(std::ostream& out) {
    VALUE_TEXT number(out);
    std::string text = "Node ID: " + io::format("%d", id) + "   Node Name: " + get_name() + "\n";
    text += "Value Set: ";
    print_values(text, number, value_set.get(), value_set_size);
    text += "\nError Set: ";
    print_values(text, number, error_set.get(), error_set_size);
    text += '\n';
    print_links(text, number, in_links_, "   In Link ID : ", "  Source Node: ", &BASE_LINK::source);
    print_links(text, number, out_links_, "   Out Link ID: ", "  Dest Node  : ", &BASE_LINK::dest);
    text += '\n';
    // The dump is gathered first and written in one unformatted call, so a field width set on the
    // stream neither pads it nor is used up by it.
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void BASE_NODE::connect_to(BASE_NODE* dest, BASE_LINK* link) {
    out_links_.append(link);
    dest->in_links_.append(link);
    // The link's setters run last and call structure::changed() in BASE_LINK, so by then both
    // lists already hold the link.
    link->set_source(this);
    link->set_dest(dest);
}

// ------------------------------------------------------ INPUT, BIAS, FF nodes

const char* INPUT_NODE::get_name() const {
    return "INPUT_NODE";
}

BIAS_NODE::BIAS_NODE(double bias) : INPUT_NODE(1) {
    // Written straight into the set, because this class's set_value does nothing.
    values()[0] = bias;
}
double BIAS_NODE::get_value(int) const {
    return values()[0];
}
void BIAS_NODE::set_value(double, int) {}
const char* BIAS_NODE::get_name() const {
    return "BIAS_NODE";
}

// mode picks only the element that receives the result; the inputs are always read at element 0.
// With source values 1.0 and 0.25 over weights 0.5 and 2.0, sum goes 0.0, 0.5, 1.0 and
// transfer(1.0) is stored. Without in links the result is transfer(0.0). List order matters to the
// last bit, as floating-point sums depend on the order of their terms.
void FEED_FORWARD_NODE::run(int mode) {
    LIST& links = in_links();
    links.rewind();
    double sum = 0.0;
    for (int i = 0, n = links.count(); i < n; ++i) {
        sum = links.current()->weighted_source_value(0) + sum;
        links.next();
    }
    structure::values_written();
    values()[mode] = transfer(sum);
}

const char* FEED_FORWARD_NODE::get_name() const {
    return "FEED_FORWARD_NODE";
}
// run calls this virtually, so a subclass can change the activation and keep the summing loop.
double FEED_FORWARD_NODE::transfer(double sum) {
    return sum;
}

// ---------------------------------------------------------------- BASE_LINK

void* BASE_LINK::operator new(std::size_t bytes) {
    return allocate_or_throw(bytes);
}
void* BASE_LINK::operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
    return ARENA::allocate_object(bytes);
}
void BASE_LINK::operator delete(void* p, std::size_t bytes) noexcept {
    ARENA::free_object(p, bytes);
}

BASE_LINK::BASE_LINK(int value_count)
    : id(++link_counter), value_set(zero_set(value_count)),
      value_set_size(value_count > 0 ? value_count : 0) {}

BASE_LINK::~BASE_LINK() {
    structure::changed();
}

void BASE_LINK::save(std::ostream& out) const {
    records::write_plain_link(out, id, value_set.get(), value_set_size);
}

void BASE_LINK::load(std::istream& in) {
    int new_id = 0;
    std::vector<double> read;
    if (!records::read_plain_link(in, new_id, read))
        return;
    structure::changed(); // the set moves
    id = new_id;
    value_set = set_of(read);
    value_set_size = static_cast<int>(read.size());
}

void BASE_LINK::save_link_record(std::ostream& out) const {
    // A link with an empty set writes weight 0.0, and an unconnected end is written as -1, so the
    // record has four fields in every case.
    records::write_link(out, id, value_set_size > 0 ? value_set[0] : 0.0,
                        source_node ? source_node->get_id() : -1,
                        dest_node ? dest_node->get_id() : -1);
}

void BASE_LINK::load_link_record(std::istream& in) {
    int new_id = 0;
    double weight = 0.0;
    if (!records::read_link(in, new_id, weight))
        return;
    // The weight is written into the existing array, so nothing moves and structure::changed() is
    // not needed, unlike in load. The node ids in the record are read past; the link keeps the
    // ends it was wired to.
    id = new_id;
    if (value_set_size > 0)
        value_set[0] = weight;
}

double BASE_LINK::get_value(int index) const {
    return value_set[index];
}
void BASE_LINK::set_value(double value, int index) {
    value_set[index] = value;
}
void BASE_LINK::set_source(BASE_NODE* node) {
    structure::changed();
    source_node = node;
}
void BASE_LINK::set_dest(BASE_NODE* node) {
    structure::changed();
    dest_node = node;
}
BASE_NODE* BASE_LINK::source() const {
    return source_node;
}
BASE_NODE* BASE_LINK::dest() const {
    return dest_node;
}
const char* BASE_LINK::get_name() const {
    return "BASE_LINK";
}
void BASE_LINK::update_weight(double delta) {
    value_set[0] += delta;
}
double BASE_LINK::source_value(int mode) const {
    return source_node->get_value(mode);
}
double BASE_LINK::dest_value(int mode) const {
    return dest_node->get_value(mode);
}
double BASE_LINK::source_error(int mode) const {
    return source_node->get_error(mode);
}
double BASE_LINK::dest_error(int mode) const {
    return dest_node->get_error(mode);
}
double BASE_LINK::weighted_source_value(int mode) const {
    // Needs a source and a set of at least one value: element 0 is the weight, and neither is
    // checked here.
    return source_node->get_value(mode) * value_set[0];
}
double BASE_LINK::weighted_dest_value(int mode) const {
    return dest_node->get_value(mode) * value_set[0];
}
double BASE_LINK::weighted_source_error(int mode) const {
    return source_node->get_error(mode) * value_set[0];
}
double BASE_LINK::weighted_dest_error(int mode) const {
    return dest_node->get_error(mode) * value_set[0];
}
int BASE_LINK::value_count() const {
    return value_set_size;
}
void BASE_LINK::notify(int) {}

// ------------------------------------------------------------ free functions

void connect(BASE_NODE* source, BASE_NODE* dest, BASE_LINK* link) {
    source->connect_to(dest, link);
}

int disconnect(BASE_NODE* source, BASE_NODE* dest) {
    LIST& out = source->out_links();
    out.rewind();
    BASE_LINK* found = nullptr;
    for (int i = 0, n = out.count(); i < n; ++i) {
        // Compares node pointers, not ids. Where several links join the same two nodes, one call
        // removes one of them.
        if (out.current()->dest() == dest) {
            found = out.current();
            break;
        }
        out.next();
    }
    if (!found)
        return 0;
    // Out of the destination's list without destroying it, then out of the
    // source's list, where it is still current, which destroys it: the link
    // is destroyed exactly once.
    if (dest->in_links().find(found))
        dest->in_links().remove_current();
    // The link's destructor calls structure::changed(), so no separate call is made here.
    out.delete_current();
    return 1;
}

int random_integer() {
    // Unsigned arithmetic wraps modulo 2^32, which the sequence relies on. From state 1 the new
    // state is 2745024, and shifting it right by 16 gives 41 as the first draw.
    random_state = random_state * 214013u + 2531011u;
    return static_cast<int>((random_state >> 16) & 0x7FFFu);
}

void set_random_state(std::uint32_t state) {
    random_state = state;
}

int next_node_id() {
    return node_counter + 1;
}

int next_link_id() {
    return link_counter + 1;
}

bool advance_ids(int next_node, int next_link) {
    // Both counters are checked before either moves, so a refusal cannot leave one advanced.
    // Asking for the id that is next already is accepted.
    if (next_node < next_node_id() || next_link < next_link_id())
        return false;
    // Constructors increment before use, so the counter stops one short: 10 stores 9, and the next
    // node takes 10.
    node_counter = next_node - 1;
    link_counter = next_link - 1;
    return true;
}

std::uint32_t current_random_state() {
    return random_state;
}

double scale_draw(int draw, double low, double high) {
    // Draws run from 0 to 32767, and the remainder folds 32767 onto 0, so both give low. For the
    // range -0.5 to 0.5, draw 0 gives -0.5 and draw 32766 gives about 0.49997.
    int r = draw % 32767;
    return (r / 32767.0) * (high - low) + low;
}

double random_between(double low, double high) {
    return scale_draw(random_integer(), low, high);
}
