#include "core/records.h"

#include "io/numbers.h"
#include "io/translate.h"

#include <algorithm>
#include <climits>
#include <new>
#include <string_view>

namespace records {
namespace {

std::string count_text(std::int64_t count) {
    return count > INT_MAX ? std::string(io::tr("more than 2147483647"))
                           : io::format("%lld", static_cast<long long>(count));
}

// The numbers of one record. From a network file a missing or malformed
// number refuses the file with a reason that names it (`what` is only called
// then, so a large valid file costs no text); from any other stream it only
// fails the stream.
class FIELDS {
public:
    // The cast gives null for a stream that is not an INPUT. That null is what selects the plain
    // behaviour in the methods below.
    explicit FIELDS(std::istream& in) : in_(in), file_(dynamic_cast<INPUT*>(&in)) {}

    INPUT* file() const { return file_; }

    template <typename WHAT> bool whole(int& value, WHAT what) {
        return next(value, io::parse_int, io::read_int, true, what);
    }
    template <typename WHAT> bool number(double& value, WHAT what) {
        return next(value, io::parse_double, io::read_double, false, what);
    }

    bool refuse(const std::string& reason) {
        // Callers return this result directly as their own failure. On a plain stream the reason
        // is dropped and just the failbit is set.
        if (file_)
            return file_->refuse(reason);
        in_.setstate(std::ios::failbit);
        return false;
    }

    // Whether `numbers` more numbers can still follow in the file: each takes
    // at least two bytes.
    bool room_for(std::int64_t numbers) const {
        // Worked in 64 bits, so doubling a count near INT_MAX can't overflow. Five more numbers
        // need 10 bytes left. A count of zero or below passes here, so a caller that can't take
        // one has to test for it separately.
        return !file_ || numbers <= 0 || 2 * numbers <= file_->bytes_left();
    }

private:
    template <typename T, typename WHAT>
    bool next(T& value, bool (*parse)(std::string_view, T&), bool (*plain)(std::istream&, T&),
              bool whole_number, WHAT what) {
        if (!file_)
            return plain(in_, value);
        std::string_view token;
        if (!file_->next_token(token)) {
            if (!file_->fail())
                refuse(io::format(io::tr("the file ends before %s"), what().c_str()));
            return false;
        }
        if (!parse(token, value))
            return refuse(io::format(whole_number ? io::tr("\"%s\" is not a whole number (%s)")
                                                  : io::tr("\"%s\" is not a number (%s)"),
                                     io::shown(token).c_str(), what().c_str()));
        return true;
    }

    std::istream& in_;
    // The same stream as in_, seen as an INPUT, or null; not owned.
    INPUT* file_;
};

void write_text(std::ostream& out, const std::string& text) {
    // An unformatted write, so a width or fill set on the caller's stream can't alter the layout.
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void append_set(std::string& text, const double* set, int size) {
    // The values 0.5 and 1 give the line "2 0.5 1"; an empty set gives "0".
    text += io::format("%d", size);
    for (int i = 0; i < size; ++i) {
        text += ' ';
        text += io::format("%.18g", set[i]);
    }
    text += '\n';
}

// What a reason calls a set of a record and its numbers: the templates, for
// io::tr, of its count, of a count too small, of a file too short for it and
// of one of its numbers.
struct SET_WORDS {
    const char* count;     // "the value count of %s"
    const char* too_few;   // record, kind, count, need
    const char* too_short; // count, record
    const char* number;    // index, record
};

constexpr SET_WORDS value_words{io::tr_noop("the value count of %s"),
                                io::tr_noop("%s (%s) has %d values; it needs at least %d"),
                                io::tr_noop("the file is too short for the %d values of %s"),
                                io::tr_noop("value %d of %s")};
constexpr SET_WORDS error_words{io::tr_noop("the error count of %s"),
                                io::tr_noop("%s (%s) has %d errors; it needs at least %d"),
                                io::tr_noop("the file is too short for the %d errors of %s"),
                                io::tr_noop("error %d of %s")};

// A value count or error count and that many numbers. From a network file
// the count must be at least `need` and fit the bytes left; from another
// stream a count below 0 is an empty set, and the set grows as its numbers
// arrive, so a large count costs only what the stream really holds. `words`
// name the set in a reason; `kind` says what the record is.
template <typename NAME>
bool read_set(FIELDS& record, std::vector<double>& set, const SET_WORDS& words, int need,
              const char* kind, NAME name) {
    int count = 0;
    if (!record.whole(count, [&] { return io::format(io::tr(words.count), name().c_str()); }))
        return false;
    if (record.file() && count < need)
        return record.refuse(
            io::format(io::tr(words.too_few), name().c_str(), io::tr(kind), count, need));
    if (!record.room_for(count))
        return record.refuse(io::format(io::tr(words.too_short), count, name().c_str()));
    set.clear();
    set.reserve(static_cast<std::size_t>(record.file() ? count : std::clamp(count, 0, 64)));
    for (int i = 0; i < count; ++i) {
        double value = 0.0;
        if (!record.number(value,
                           [&] { return io::format(io::tr(words.number), i + 1, name().c_str()); }))
            return false;
        set.push_back(value);
    }
    return true;
}

// What node record `index` of the file is, by its place: its kind's name in
// a reason (for io::tr) and the values and errors the kind uses.
struct NODE_KIND {
    const char* name;
    // The least a record must hold, not an exact size: read_set accepts more.
    int values;
    int errors;
};

NODE_KIND kind_of(const INPUT::PROGRESS& file, int index) {
    switch (file.kind) {
    case INPUT::file_kind::layered:
        if (index < file.first_layer)
            return {io::tr_noop("an input node"), 1, 1};
        if (index >= file.node_count - file.last_layer)
            return {io::tr_noop("an output node"), 3, 1};
        return {io::tr_noop("a hidden node"), 3, 1};
    case INPUT::file_kind::adaline:
        if (index == file.node_count - 1)
            return {io::tr_noop("the ADALINE node"), 2, 1};
        if (index == file.node_count - 2)
            return {io::tr_noop("the bias node"), 1, 1};
        return {io::tr_noop("an input node"), 1, 1};
    default:
        return {io::tr_noop("a node"), 0, 0};
    }
}

// An empty file is refused as such, before its first number is looked for.
bool not_empty(INPUT& in) {
    if (in.fail())
        return false;
    return !in.at_end() || in.refuse_text(io::tr("the file is empty"));
}

} // namespace

FILE_OF::FILE_OF(std::istream& in) {
    file_ = dynamic_cast<INPUT*>(&in);
    if (file_)
        return;
    if (in.good() && in.rdbuf())
        own_ = std::make_unique<INPUT>(*in.rdbuf());
    else
        own_ = std::make_unique<INPUT>(std::string(io::tr("the file cannot be read")));
    file_ = own_.get();
}

// ---------------------------------------------------- backpropagation header

void write_layer_header(std::ostream& out, int id, int layer_count, const int* sizes) {
    std::string text = io::format("%d\n%d\n", id, layer_count);
    for (int i = 0; i < layer_count; ++i)
        text += io::format("%d\n", sizes[i]);
    write_text(out, text);
}

bool read_layer_header(INPUT& in, int& id, std::unique_ptr<int[]>& sizes, int& layer_count) {
    FIELDS header(in);
    int new_id = 0, count = 0;
    if (!not_empty(in) ||
        !header.whole(new_id, [] { return std::string(io::tr("the network id")); }) ||
        !header.whole(count, [] { return std::string(io::tr("the layer count")); }))
        return false;
    if (count < 2)
        return in.refuse(
            io::format(io::tr("the layer count is %d; a network needs at least 2 layers"), count));
    if (!header.room_for(count))
        return in.refuse(io::format(io::tr("the file is too short for %d layer sizes"), count));

    std::unique_ptr<int[]> table(new (std::nothrow) int[count]);
    if (!table)
        return in.refuse(io::format(io::tr("not enough memory for a table of %d layers"), count));
    // Sums stop growing once past an int: a file like that is refused at
    // its counts.
    std::int64_t nodes = 0, links = 0;
    for (int i = 0; i < count; ++i) {
        int& size = table[i];
        if (!header.whole(size, [&] {
                return io::format(io::tr("the size of layer %d of %d"), i + 1, count);
            }))
            return false;
        if (size < 1)
            return in.refuse(io::format(
                io::tr("layer %d has %d nodes; every layer needs at least 1"), i + 1, size));
        if (nodes <= INT_MAX)
            nodes += size;
        if (i > 0 && links <= INT_MAX)
            links += static_cast<std::int64_t>(table[i - 1]) * size;
    }
    in.so_far.kind = INPUT::file_kind::layered;
    in.so_far.layer_nodes = nodes;
    in.so_far.layer_links = links;
    in.so_far.first_layer = table[0];
    in.so_far.last_layer = table[count - 1];
    id = new_id;
    sizes = std::move(table);
    layer_count = count;
    return true;
}

// ------------------------------------------------------------ ADALINE header

void write_adaline_header(std::ostream& out, int id) {
    write_text(out, io::format("%d\n", id));
}

bool read_adaline_header(INPUT& in, int& id) {
    FIELDS header(in);
    if (!not_empty(in) || !header.whole(id, [] { return std::string(io::tr("the network id")); }))
        return false;
    in.so_far.kind = INPUT::file_kind::adaline;
    return true;
}

// ------------------------------------------------------------------- counts

void write_counts(std::ostream& out, int node_count, int link_count) {
    write_text(out, io::format("%d\n%d\n", node_count, link_count));
}

bool read_counts(std::istream& in, int& node_count, int& link_count) {
    FIELDS counts(in);
    INPUT* file = counts.file();
    const auto kind = file ? file->so_far.kind : INPUT::file_kind::unknown;
    int nodes = 0, links = 0;
    if (!counts.whole(nodes, [] { return std::string(io::tr("the node count")); }))
        return false;
    if (kind == INPUT::file_kind::layered && nodes != file->so_far.layer_nodes)
        return counts.refuse(io::format(io::tr("the node count is %d but the layers hold %s nodes"),
                                        nodes, count_text(file->so_far.layer_nodes).c_str()));
    if (kind == INPUT::file_kind::adaline && nodes < 2)
        return counts.refuse(io::format(
            io::tr("the node count is %d; an ADALINE network needs at least 2 nodes"), nodes));
    if (!counts.whole(links, [] { return std::string(io::tr("the link count")); }))
        return false;
    if (kind == INPUT::file_kind::layered && links != file->so_far.layer_links)
        return counts.refuse(io::format(io::tr("the link count is %d but the layers need %s links"),
                                        links, count_text(file->so_far.layer_links).c_str()));
    if (kind == INPUT::file_kind::adaline && links != nodes - 1)
        return counts.refuse(io::format(io::tr("the link count is %d but %d nodes take %d links"),
                                        links, nodes, nodes - 1));
    // A node record holds at least 3 numbers, a link record 4.
    if (!counts.room_for(3 * static_cast<std::int64_t>(nodes) +
                         4 * static_cast<std::int64_t>(links)))
        return counts.refuse(io::format(
            io::tr("the file is too short for %d node records and %d link records"), nodes, links));
    if (file)
        file->so_far.node_count = nodes;
    node_count = nodes;
    link_count = links;
    return true;
}

void refuse_network(std::istream& in, int link_count) {
    FIELDS counts(in);
    const std::string reason =
        io::format(io::tr("not enough memory for a network of %d links"), link_count);
    if (counts.file())
        counts.file()->refuse_text(reason);
    else
        counts.refuse(reason);
}

// -------------------------------------------------------------- node record

void write_node(std::ostream& out, int id, const double* values, int value_count,
                const double* errors, int error_count) {
    // Id 7 with values 0.5 and 1 and error 0 gives the lines "   7", "2 0.5 1" and "1 0".
    std::string text = io::format("%4d\n", id);
    append_set(text, values, value_count);
    append_set(text, errors, error_count);
    write_text(out, text);
}

bool read_node(std::istream& in, NODE_RECORD& record) {
    FIELDS node(in);
    INPUT* file = node.file();
    const int index = file ? file->so_far.node_records++ : 0;
    const NODE_KIND kind =
        file ? kind_of(file->so_far, index) : NODE_KIND{io::tr_noop("a node"), 0, 0};
    auto name = [index] { return io::format(io::tr("node record %d"), index + 1); };
    NODE_RECORD read;
    if (!node.whole(read.id, [&] { return io::format(io::tr("the id of %s"), name().c_str()); }) ||
        !read_set(node, read.values, value_words, kind.values, kind.name, name) ||
        !read_set(node, read.errors, error_words, kind.errors, kind.name, name))
        return false;
    record = std::move(read);
    return true;
}

// -------------------------------------------------------- plain link record

void write_plain_link(std::ostream& out, int id, const double* values, int value_count) {
    std::string text = io::format("%4d\n", id);
    append_set(text, values, value_count);
    write_text(out, text);
}

bool read_plain_link(std::istream& in, int& id, std::vector<double>& values) {
    FIELDS link(in);
    INPUT* file = link.file();
    const int index = file ? file->so_far.link_records++ : 0;
    auto name = [index] { return io::format(io::tr("link record %d"), index + 1); };
    int new_id = 0;
    std::vector<double> read;
    if (!link.whole(new_id, [&] { return io::format(io::tr("the id of %s"), name().c_str()); }) ||
        !read_set(link, read, value_words, 0, io::tr_noop("a link"), name))
        return false;
    id = new_id;
    values = std::move(read);
    return true;
}

// -------------------------------------------------------------- link record

void write_link(std::ostream& out, int id, double weight, int source_id, int dest_id) {
    // Id 12, weight 0.5 and nodes 3 and 4 give "  12 0.5    3    4". An id of more than four
    // digits widens its field, and the separate spaces still keep the numbers apart.
    std::string text = io::format("%4d ", id);
    text += io::format("%.18g", weight);
    text += io::format(" %4d %4d\n", source_id, dest_id);
    write_text(out, text);
}

bool read_link(std::istream& in, int& id, double& weight) {
    FIELDS link(in);
    INPUT* file = link.file();
    const int index = file ? file->so_far.link_records++ : 0;
    auto name = [index] { return io::format(io::tr("link record %d"), index + 1); };
    int new_id = 0, ignored = 0;
    double new_weight = 0.0;
    auto of = [&](const char* what) { return io::format(io::tr(what), name().c_str()); };
    if (!link.whole(new_id, [&] { return of(io::tr_noop("the id of %s")); }) ||
        !link.number(new_weight, [&] { return of(io::tr_noop("the weight of %s")); }) ||
        !link.whole(ignored, [&] { return of(io::tr_noop("the source node id of %s")); }) ||
        !link.whole(ignored, [&] { return of(io::tr_noop("the destination node id of %s")); }))
        return false;
    id = new_id;
    weight = new_weight;
    return true;
}

} // namespace records
