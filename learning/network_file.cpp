#include "learning/network_file.h"

#include "core/records.h"
#include "io/read_file.h"
#include "io/save_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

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

// The network's load on the rest of `in`; false with the reason when the
// file is refused.
bool load_with_reason(ADALINE_Network& network, std::istream& in, std::string& error) {
    records::FILE_OF file(in);
    network.load(*file);
    if (!file->refused())
        return true;
    error = file->reason();
    return false;
}

} // namespace

bool read_backprop_network(BACKPROP_NETWORK& network, std::istream& in, std::string& error) {
    return load_with_reason(network, in, error);
}

bool read_adaline_network(ADALINE_Network& network, std::istream& in, std::string& error) {
    return load_with_reason(network, in, error);
}

std::unique_ptr<GENERIC_BACKPROP_NETWORK> read_network_file(std::istream& in, std::string& error) {
    auto network = std::make_unique<GENERIC_BACKPROP_NETWORK>();
    if (!load_with_reason(*network, in, error))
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
    if (!load_with_reason(*network, in, error))
        return nullptr;
    return network;
}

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
