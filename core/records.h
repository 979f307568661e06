#pragma once
// The network file, record by record: the one home of its layout. Each kind
// of record has its writer and its reader side by side; the nodes', links'
// and networks' save and load are built from them, and the file opening in
// learning/network_file.h sits above.
//
//   backpropagation header  network id, layer count, one line per layer size
//   ADALINE header          network id
//   counts                  node count, link count, one line each
//   node record             id (field of 4); value count and values; error
//                           count and errors (three lines)
//   plain link record       id (field of 4); value count and values (BASE_LINK)
//   link record             id (field of 4), weight, source node id and
//                           destination node id (fields of 4), one line
//                           (BP_LINK and ADALINE_LINK)
//
// Integers are decimal; values use "%.18g", which keeps every double. The
// readers take the numbers as white-space separated tokens, so line ends
// (LF, CR LF or a lone CR), blank lines and the fill of the id fields do not
// matter, and they accept any exponent length and inf, -inf, nan and -nan.
//
// Read from an `INPUT` (a whole network file), the readers refuse what does
// not make a network, at the first wrong token and with its line: a number
// that is missing or malformed, a layer count below 2, a layer below 1 node,
// node and link counts other than the header gives, a node record with fewer
// values or errors than its kind uses (input 1 and 1; hidden and output 3
// and 1; the ADALINE node 2 and 1; the bias node 1 and 1). A count is checked
// against the bytes left before anything is allocated for it: every number
// takes at least two bytes (itself and a separator), so a file can never make
// the program allocate more than a small multiple of its own size. What
// follows the last link record is not read.
//
// Read from any other stream, a record is read as it stands (a negative count
// is an empty set) and a failure only fails the stream.

#include "io/text_input.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace records {

// A network file being read: the text, the reason it was refused, and what
// the readers below learnt on the way (kept by them, read by nobody else).
class INPUT : public io::TEXT_INPUT {
public:
    using io::TEXT_INPUT::TEXT_INPUT;
    // TEXT_INPUT's rewind, forgetting what the readers learnt as well.
    bool rewind() {
        so_far = PROGRESS();
        return io::TEXT_INPUT::rewind();
    }

    enum class file_kind { unknown, layered, adaline };
    struct PROGRESS {
        file_kind kind = file_kind::unknown;
        std::int64_t layer_nodes = 0; // what the layer table adds up to
        std::int64_t layer_links = 0;
        int first_layer = 0;
        int last_layer = 0;
        int node_count = 0;
        int node_records = 0; // read so far
        int link_records = 0;
    } so_far;
};

// The network file a network's load reads: the stream itself when it is an
// input already, otherwise an input over the rest of the stream.
class FILE_OF {
public:
    explicit FILE_OF(std::istream& in);
    INPUT& operator*() { return *file_; }
    INPUT* operator->() { return file_; }

private:
    std::unique_ptr<INPUT> own_;
    INPUT* file_;
};

void write_layer_header(std::ostream& out, int id, int layer_count, const int* sizes);
bool read_layer_header(INPUT& in, int& id, std::unique_ptr<int[]>& sizes, int& layer_count);

void write_adaline_header(std::ostream& out, int id);
bool read_adaline_header(INPUT& in, int& id);

void write_counts(std::ostream& out, int node_count, int link_count);
bool read_counts(std::istream& in, int& node_count, int& link_count);
// A network of the counts just read cannot be built: "not enough memory for
// a network of N links".
void refuse_network(std::istream& in, int link_count);

struct NODE_RECORD {
    int id = 0;
    std::vector<double> values;
    std::vector<double> errors;
};
void write_node(std::ostream& out, int id, const double* values, int value_count,
                const double* errors, int error_count);
bool read_node(std::istream& in, NODE_RECORD& record);

void write_plain_link(std::ostream& out, int id, const double* values, int value_count);
bool read_plain_link(std::istream& in, int& id, std::vector<double>& values);

void write_link(std::ostream& out, int id, double weight, int source_id, int dest_id);
// The id and weight; the two node ids are read and discarded.
bool read_link(std::istream& in, int& id, double& weight);

} // namespace records
