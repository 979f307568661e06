#pragma once
// Network files and ADALINE files on disk: opening one and reading the
// network in it, and saving a network. What the files hold and how they are
// refused is in core/records.h; the networks' own load and save read and
// write them.

#include "learning/adaline.h"
#include "learning/backprop.h"

#include <istream>
#include <memory>
#include <string>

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
std::unique_ptr<ADALINE_Network> read_adaline_file(std::istream& in, std::string& error);
bool save_adaline_file(const ADALINE_Network& network, const std::string& path, std::string& error);

// A copy of the network that holds every number the network holds: its file
// read back (ids, weights, each node's values and errors) and each link's
// previous weight change, which the file does not keep. Making it draws no
// random weights: the generator stays where it stood. None only when memory
// runs out (or the network is one no file can hold).
std::unique_ptr<GENERIC_BACKPROP_NETWORK> copy_network(const BACKPROP_NETWORK& network);

// The text the network's save writes (a backprop network's or an ADALINE's).
std::string network_file_text(const ADALINE_Network& network);

// The network's own load from the rest of the stream, with the reason: false
// and a one-line reason when the file is refused, which leaves the network
// as it was.
bool read_backprop_network(BACKPROP_NETWORK& network, std::istream& in, std::string& error);
bool read_adaline_network(ADALINE_Network& network, std::istream& in, std::string& error);
