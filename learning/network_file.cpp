/*
 * Turns networks into text and back, reporting failure as false or null. Opening by path runs
 * through open_file, load_new and load_with_reason in turn; the stream readers join that chain at
 * one of the later two steps. Saving makes the text and hands it to io::save_file. copy_network
 * joins both directions through a string in memory, then fills in what the text lacks.
 */
#include "learning/network_file.h"

#include "core/records.h"
#include "io/read_file.h"
#include "io/save_file.h"
#include "io/translate.h"

#include <cstdint>
#include <new>
#include <sstream>

namespace {

const char* const not_enough_memory = io::tr_noop("not enough memory to read the file");

// The network's load on the rest of `in`; false with the reason when the
// file is refused.
bool load_with_reason(ADALINE_Network& network, std::istream& in, std::string& error) {
    try {
        records::FILE_OF file(in);
        network.load(*file);
        // The outcome of load is read from the record file, not from a return value, so this test
        // has to follow the load.
        if (!file->refused())
            return true;
        error = file->reason();
    } catch (const std::bad_alloc&) {
        error = io::tr(not_enough_memory);
    }
    return false;
}

// A fresh network of the kind loaded from the rest of `in`, or none with the
// reason.
template <typename NETWORK>
std::unique_ptr<NETWORK> load_new(std::istream& in, std::string& error) {
    std::unique_ptr<NETWORK> network(new (std::nothrow) NETWORK());
    if (!network) {
        error = io::tr(not_enough_memory);
        return nullptr;
    }
    // On refusal the unique_ptr frees the new network, so the caller gets either a loaded network
    // or null.
    if (!load_with_reason(*network, in, error))
        return nullptr;
    return network;
}

template <typename NETWORK>
std::unique_ptr<NETWORK> open_file(const std::string& path, std::string& error) {
    records::INPUT in;
    if (!io::open_for_reading(path, in, error))
        return nullptr;
    return load_new<NETWORK>(in, error);
}

bool save(const ADALINE_Network& network, const std::string& path, std::string& error) {
    // The text is made before save_file is entered, so a bad_alloc while making it leaves the old
    // file untouched.
    try {
        return io::save_file(path, network_file_text(network), error);
    } catch (const std::bad_alloc&) {
        error = io::tr("not enough memory to write the file");
        return false;
    }
}

} // namespace

bool read_backprop_network(BACKPROP_NETWORK& network, std::istream& in, std::string& error) {
    return load_with_reason(network, in, error);
}

bool read_adaline_network(ADALINE_Network& network, std::istream& in, std::string& error) {
    return load_with_reason(network, in, error);
}

std::unique_ptr<GENERIC_BACKPROP_NETWORK> read_network_file(std::istream& in, std::string& error) {
    return load_new<GENERIC_BACKPROP_NETWORK>(in, error);
}

std::unique_ptr<GENERIC_BACKPROP_NETWORK> open_network_file(const std::string& path,
                                                            std::string& error) {
    return open_file<GENERIC_BACKPROP_NETWORK>(path, error);
}

std::unique_ptr<ADALINE_Network> open_adaline_file(const std::string& path, std::string& error) {
    return open_file<ADALINE_Network>(path, error);
}

std::unique_ptr<ADALINE_Network> read_adaline_file(std::istream& in, std::string& error) {
    return load_new<ADALINE_Network>(in, error);
}

std::string network_file_text(const ADALINE_Network& network) {
    std::ostringstream out;
    network.save(out);
    return out.str();
}

std::unique_ptr<GENERIC_BACKPROP_NETWORK> copy_network(const BACKPROP_NETWORK& network) {
    // The new links draw their initial weights before the file replaces them.
    const std::uint32_t generator = current_random_state();
    // Declared outside the try so that a bad_alloc leaves it null and control still reaches the
    // restore of the generator.
    std::unique_ptr<GENERIC_BACKPROP_NETWORK> copy;
    try {
        std::istringstream in(network_file_text(network));
        std::string error;
        copy = read_network_file(in, error);
    } catch (const std::bad_alloc&) {
    }
    // Runs after success, refusal and bad_alloc alike; returning earlier would leave the caller's
    // random sequence moved on.
    set_random_state(generator);
    if (!copy || copy->get_link_count() != network.get_link_count())
        return nullptr;
    // Links are paired by position, not by id, which is why the counts had to agree first: link 3
    // of the copy takes value 1 of link 3 of the original.
    for (int i = 0; i < network.get_link_count(); ++i)
        copy->get_link(i)->set_value(network.get_link(i)->get_value(1), 1);
    return copy;
}

// Shares its code with the ADALINE saver; the parameter type is what keeps a plain ADALINE out at
// compile time.
bool save_network_file(const BACKPROP_NETWORK& network, const std::string& path,
                       std::string& error) {
    return save(network, path, error);
}

bool save_adaline_file(const ADALINE_Network& network, const std::string& path,
                       std::string& error) {
    return save(network, path, error);
}
