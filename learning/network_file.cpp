#include "learning/network_file.h"

#include "io/numbers.h"
#include "io/read_file.h"
#include "io/save_file.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// Whitespace-separated tokens of a file's text with the line each stands on
// (CR LF ends a line like LF: the CR is white space).
class TOKENS {
public:
    explicit TOKENS(std::string_view text) : text_(text) {}

    bool next(std::string_view& token) {
        while (pos_ < text_.size() && io::is_space(text_[pos_])) {
            if (text_[pos_] == '\n')
                ++line_;
            ++pos_;
        }
        token_line_ = line_;
        if (pos_ == text_.size())
            return false;
        const size_t start = pos_;
        while (pos_ < text_.size() && !io::is_space(text_[pos_]))
            ++pos_;
        token = text_.substr(start, pos_ - start);
        return true;
    }
    // The line of the last token read, or the last line at the end.
    int line() const { return token_line_; }
    bool empty() const {
        for (char c : text_)
            if (!io::is_space(c))
                return false;
        return true;
    }

private:
    std::string_view text_;
    size_t pos_ = 0;
    int line_ = 1;
    int token_line_ = 1;
};

// A token as it may stand in a one-line message: short, printable.
std::string shown(std::string_view token) {
    std::string out;
    for (size_t i = 0; i < token.size() && i < 24; ++i) {
        unsigned char c = static_cast<unsigned char>(token[i]);
        out += (c >= 0x20 && c < 0x7f) ? static_cast<char>(c) : '?';
    }
    if (token.size() > 24)
        out += "...";
    return out;
}

// Walks a file's numbers in the order the reader takes them; the first thing
// that is wrong becomes the one-line reason.
class CHECKER {
public:
    CHECKER(std::string_view text, std::string& error) : tokens_(text), error_(error) {}

    bool empty() const { return tokens_.empty(); }

    // `what` names the number for the message; it is only called on failure,
    // so a large valid file costs no text.
    template <typename WHAT> bool whole(int& value, WHAT what) {
        std::string_view token;
        if (!tokens_.next(token))
            return ends(what());
        if (!io::parse_int(token, value))
            return fail(std::string("\"")
                            .append(shown(token))
                            .append("\" is not a whole number (")
                            .append(what())
                            .append(")"));
        return true;
    }
    template <typename WHAT> bool number(WHAT what) {
        std::string_view token;
        if (!tokens_.next(token))
            return ends(what());
        double value = 0.0;
        if (!io::parse_double(token, value))
            return fail(std::string("\"")
                            .append(shown(token))
                            .append("\" is not a number (")
                            .append(what())
                            .append(")"));
        return true;
    }
    bool fail(const std::string& reason) {
        error_ = io::format("line %d: ", tokens_.line()) + reason;
        return false;
    }

    // A node record with at least `values` values and `errors` errors.
    bool node(int index, int values, int errors, const char* kind) {
        auto name = [index] { return io::format("node record %d", index + 1); };
        int count = 0;
        if (!whole(count, [&] { return std::string("the id of ").append(name()); }) ||
            !whole(count, [&] { return std::string("the value count of ").append(name()); }))
            return false;
        if (count < values)
            return fail(io::format("%s (%s) has %d values; it needs at least %d", name().c_str(),
                                   kind, count, values));
        for (int i = 0; i < count; ++i)
            if (!number([&] { return io::format("value %d of ", i + 1) + name(); }))
                return false;
        if (!whole(count, [&] { return std::string("the error count of ").append(name()); }))
            return false;
        if (count < errors)
            return fail(io::format("%s (%s) has %d errors; it needs at least %d", name().c_str(),
                                   kind, count, errors));
        for (int i = 0; i < count; ++i)
            if (!number([&] { return io::format("error %d of ", i + 1) + name(); }))
                return false;
        return true;
    }

    bool link(int index) {
        auto name = [index] { return io::format("link record %d", index + 1); };
        int id = 0;
        return whole(id, [&] { return std::string("the id of ").append(name()); }) &&
               number([&] { return std::string("the weight of ").append(name()); }) &&
               whole(id, [&] { return std::string("the source node id of ").append(name()); }) &&
               whole(id, [&] { return std::string("the destination node id of ").append(name()); });
    }

private:
    bool ends(const std::string& what) {
        return fail(std::string("the file ends before ").append(what));
    }

    TOKENS tokens_;
    std::string& error_;
};

std::string count_text(std::int64_t count) {
    return count > INT_MAX ? std::string("more than 2147483647")
                           : io::format("%lld", static_cast<long long>(count));
}

// A read-only stream over text already in memory, so the checked text is
// read by the networks' own loads without a second copy.
class VIEW_BUFFER : public std::streambuf {
public:
    explicit VIEW_BUFFER(const std::string& text) {
        char* begin = const_cast<char*>(text.data());
        setg(begin, begin, begin + text.size());
    }
};

// Everything left in the stream. One allocation of the file's size where the
// stream can tell it, growing by doubling where it cannot.
bool read_rest(std::istream& in, std::string& text, std::string& error) {
    std::streambuf* buffer = in.rdbuf();
    if (!in.good() || !buffer) {
        error = "the file cannot be read";
        return false;
    }
    const std::streampos here = buffer->pubseekoff(0, std::ios::cur, std::ios::in);
    const std::streampos end = buffer->pubseekoff(0, std::ios::end, std::ios::in);
    if (here != std::streampos(-1) && end != std::streampos(-1) && end > here &&
        buffer->pubseekpos(here, std::ios::in) == here)
        text.reserve(static_cast<size_t>(end - here));
    else if (here != std::streampos(-1))
        buffer->pubseekpos(here, std::ios::in);
    char chunk[16384];
    while (true) {
        const std::streamsize n = buffer->sgetn(chunk, sizeof chunk);
        if (n <= 0)
            break;
        text.append(chunk, static_cast<size_t>(n));
    }
    in.setstate(std::ios::eofbit);
    return true;
}

std::string one_line(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    return text;
}

bool open_for_reading(const std::string& path, std::ifstream& in, std::string& error) {
    if (io::open_for_reading(path, in))
        return true;
    const int err = errno;
    if (err == EISDIR)
        error = one_line(path + " is a folder, not a network file");
    else
        error = one_line("cannot open " + path + ": " + std::strerror(err));
    return false;
}

} // namespace

// ------------------------------------------------------------------ checks

bool check_network_text(std::string_view text, std::string& error) {
    CHECKER file(text, error);
    if (file.empty()) {
        error = "the file is empty";
        return false;
    }
    int id = 0, layer_count = 0;
    if (!file.whole(id, [] { return std::string("the network id"); }) ||
        !file.whole(layer_count, [] { return std::string("the layer count"); }))
        return false;
    if (layer_count < 2)
        return file.fail(
            io::format("the layer count is %d; a network needs at least 2 layers", layer_count));

    // The layer table is not kept: its sums, its first and last sizes are all
    // the later checks need. Sums stop growing once past an int.
    std::int64_t nodes = 0, links = 0;
    int first_size = 0, last_size = 0, previous = 0;
    for (int i = 0; i < layer_count; ++i) {
        int size = 0;
        if (!file.whole(
                size, [&] { return io::format("the size of layer %d of %d", i + 1, layer_count); }))
            return false;
        if (size < 1)
            return file.fail(
                io::format("layer %d has %d nodes; every layer needs at least 1", i + 1, size));
        if (nodes <= INT_MAX)
            nodes += size;
        if (i > 0 && links <= INT_MAX)
            links += static_cast<std::int64_t>(previous) * size;
        if (i == 0)
            first_size = size;
        last_size = size;
        previous = size;
    }
    int node_count = 0, link_count = 0;
    if (!file.whole(node_count, [] { return std::string("the node count"); }))
        return false;
    if (node_count != nodes)
        return file.fail(io::format("the node count is %d but the layers hold %s nodes", node_count,
                                    count_text(nodes).c_str()));
    if (!file.whole(link_count, [] { return std::string("the link count"); }))
        return false;
    if (link_count != links)
        return file.fail(io::format("the link count is %d but the layers need %s links", link_count,
                                    count_text(links).c_str()));

    // A node's kind follows from its position in the layer table.
    for (int i = 0; i < node_count; ++i) {
        const bool input = i < first_size;
        const bool output = i >= node_count - last_size;
        if (!file.node(i, input ? 1 : 3, 1,
                       input    ? "an input node"
                       : output ? "an output node"
                                : "a hidden node"))
            return false;
    }
    for (int i = 0; i < link_count; ++i)
        if (!file.link(i))
            return false;
    return true; // anything after the last link record is ignored
}

bool check_adaline_text(std::string_view text, std::string& error) {
    CHECKER file(text, error);
    if (file.empty()) {
        error = "the file is empty";
        return false;
    }
    int id = 0, node_count = 0, link_count = 0;
    if (!file.whole(id, [] { return std::string("the network id"); }) ||
        !file.whole(node_count, [] { return std::string("the node count"); }))
        return false;
    if (node_count < 2)
        return file.fail(io::format(
            "the node count is %d; an ADALINE network needs at least 2 nodes", node_count));
    if (!file.whole(link_count, [] { return std::string("the link count"); }))
        return false;
    if (link_count != node_count - 1)
        return file.fail(io::format("the link count is %d but %d nodes take %d links", link_count,
                                    node_count, node_count - 1));
    for (int i = 0; i < node_count; ++i) {
        const bool element = i == node_count - 1;
        const bool bias = i == node_count - 2;
        if (!file.node(i, element ? 2 : 1, 1,
                       element ? "the ADALINE node"
                       : bias  ? "the bias node"
                               : "an input node"))
            return false;
    }
    for (int i = 0; i < link_count; ++i)
        if (!file.link(i))
            return false;
    return true;
}

// ----------------------------------------------------------------- reading

bool read_backprop_network(BACKPROP_NETWORK& network, std::istream& in, std::string& error) {
    std::string text;
    if (!read_rest(in, text, error) || !check_network_text(text, error))
        return false;
    // The checks passed, so every read below succeeds and every count fits
    // the file. From here on it is the plain field-by-field reading.
    VIEW_BUFFER buffer(text);
    std::istream file(&buffer);
    int id = 0, layer_count = 0;
    record_text::read_int(file, id);
    record_text::read_int(file, layer_count);
    std::unique_ptr<int[]> table(new int[layer_count]);
    for (int i = 0; i < layer_count; ++i)
        record_text::read_int(file, table[i]);

    network.clear_layers();
    network.set_id(id);
    network.layer_table = std::move(table);
    network.layer_count_ = layer_count;
    network.load_network(file);
    if (network.layer_count_ == 0 || !file) {
        network.clear_layers();
        error = "the network could not be built from the file";
        return false;
    }
    return true;
}

bool read_adaline_network(ADALINE_Network& network, std::istream& in, std::string& error) {
    std::string text;
    if (!read_rest(in, text, error) || !check_adaline_text(text, error))
        return false;
    VIEW_BUFFER buffer(text);
    std::istream file(&buffer);
    int id = 0;
    record_text::read_int(file, id);
    network.release_network();
    network.set_id(id);
    network.load_network(file);
    if (network.get_node_count() == 0 || !file) {
        network.release_network();
        error = "the network could not be built from the file";
        return false;
    }
    return true;
}

std::unique_ptr<GENERIC_BACKPROP_NETWORK> read_network_file(std::istream& in, std::string& error) {
    std::unique_ptr<GENERIC_BACKPROP_NETWORK> network(new GENERIC_BACKPROP_NETWORK());
    if (!read_backprop_network(*network, in, error))
        return nullptr;
    return network;
}

std::unique_ptr<GENERIC_BACKPROP_NETWORK> open_network_file(const std::string& path,
                                                            std::string& error) {
    std::ifstream in;
    if (!open_for_reading(path, in, error))
        return nullptr;
    return read_network_file(in, error);
}

std::unique_ptr<ADALINE_Network> open_adaline_file(const std::string& path, std::string& error) {
    std::ifstream in;
    if (!open_for_reading(path, in, error))
        return nullptr;
    auto network = std::make_unique<ADALINE_Network>();
    if (!read_adaline_network(*network, in, error))
        return nullptr;
    return network;
}

// ----------------------------------------------------------------- writing

std::string network_file_text(const ADALINE_Network& network) {
    std::ostringstream out;
    network.save(out);
    return out.str();
}

bool save_network_file(const BACKPROP_NETWORK& network, const std::string& path,
                       std::string& error) {
    return io::save_file(path, network_file_text(network), error);
}

bool save_adaline_file(const ADALINE_Network& network, const std::string& path,
                       std::string& error) {
    return io::save_file(path, network_file_text(network), error);
}

namespace link_record {

void write(std::ostream& out, const BASE_LINK& link) {
    const BASE_NODE* source = link.source();
    const BASE_NODE* dest = link.dest();
    std::string line = io::format("%4d ", link.get_id());
    line += io::format("%.18g", link.value_count() > 0 ? link.get_value(0) : 0.0);
    line += io::format(" %4d %4d\n", source ? source->get_id() : -1, dest ? dest->get_id() : -1);
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
}

bool read(std::istream& in, int& id, double& weight) {
    int new_id = 0, ignored = 0;
    double new_weight = 0.0;
    if (!record_text::read_int(in, new_id) || !record_text::read_double(in, new_weight) ||
        !record_text::read_int(in, ignored) || !record_text::read_int(in, ignored))
        return false;
    id = new_id;
    weight = new_weight;
    return true;
}

} // namespace link_record
