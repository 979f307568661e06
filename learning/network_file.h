#pragma once
// The network file and the ADALINE file: writing them,
// and reading them through checks that refuse a malformed file before
// anything is built from it.
//
// A file is refused unless every number is present and well formed, the
// layer count is at least 2, every layer has at least one node, the node and
// link counts equal what the layer table gives, and every node record has at
// least the values and errors its kind uses (input 1 and 1; hidden and output
// 3 and 1). What follows the last link record is ignored. The checks run over
// the text before anything is allocated for the network, so a file can never
// make the program allocate more than a small multiple of its own size.
// Readers accept LF and CR LF line ends, any exponent length, and inf, -inf,
// nan and -nan, as our writer writes them after a diverged run.

#include "learning/adaline.h"
#include "learning/backprop.h"

#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

// The network in the named file, or none with a one-line reason in `error`.
std::unique_ptr<GENERIC_BACKPROP_NETWORK> open_network_file(const std::string& path,
                                                            std::string& error);
// The same from a stream already open: the network in the rest of it.
std::unique_ptr<GENERIC_BACKPROP_NETWORK> read_network_file(std::istream& in, std::string& error);

// Writes the network file through io::save_file: the old file stays as it
// was unless the new one is complete on disk. False with a reason on failure.
bool save_network_file(const BACKPROP_NETWORK& network, const std::string& path,
                       std::string& error);

// The ADALINE file, the same way.
std::unique_ptr<ADALINE_Network> open_adaline_file(const std::string& path, std::string& error);
bool save_adaline_file(const ADALINE_Network& network, const std::string& path, std::string& error);

// The text the network's save writes (a backprop network's or an ADALINE's).
std::string network_file_text(const ADALINE_Network& network);

// The checks alone, on a whole file's text: true when the file would be read.
bool check_network_text(std::string_view text, std::string& error);
bool check_adaline_text(std::string_view text, std::string& error);

// What the networks' load does: reads the rest of the stream, checks it and,
// only when it passes, replaces the network with the file's. A refused file
// leaves the network as it was. The file constructors read through these.
bool read_backprop_network(BACKPROP_NETWORK& network, std::istream& in, std::string& error);
bool read_adaline_network(ADALINE_Network& network, std::istream& in, std::string& error);

// The one-line link record of BP_LINK and ADALINE_LINK: id (field of 4), a
// space, the weight, a space, source node id (field of 4), a space,
// destination node id (field of 4).
namespace link_record {
void write(std::ostream& out, const BASE_LINK& link);
// The id and weight; the two node ids are read and discarded. False, with
// the stream failed, when the record is incomplete.
bool read(std::istream& in, int& id, double& weight);
} // namespace link_record
