// Any bytes as an ADALINE network file, as for the backpropagation file.
#include "learning/network_file.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {
std::string text_of(const ADALINE_Network& network) {
    std::ostringstream out;
    network.save(out);
    return out.str();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    bool accepted = check_adaline_text(text, error);

    ADALINE_Network network;
    std::istringstream in(text);
    bool read = read_adaline_network(network, in, error);
    if (read != accepted)
        std::abort();

    if (read) {
        std::string once = text_of(network);
        ADALINE_Network again;
        std::istringstream in_again(once);
        if (!read_adaline_network(again, in_again, error) || text_of(again) != once)
            std::abort();
        again.run(0);
        again.learn(0);
    }
    return 0;
}
