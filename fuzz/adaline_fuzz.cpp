// Any bytes as an ADALINE network file, as for the backpropagation file.
#include "learning/network_file.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

// Feeds the bytes to the ADALINE reader. A refusal must leave a one-line reason and no nodes; an
// accepted network is written, read back and written again, and both texts must match before the
// copy is run and trained.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    ADALINE_Network network;
    std::istringstream in(text);
    if (!read_adaline_network(network, in, error)) {
        if (error.empty() || error.find('\n') != std::string::npos || network.get_node_count() != 0)
            std::abort();
        return 0;
    }
    std::string once = network_file_text(network);
    ADALINE_Network again;
    std::istringstream in_again(once);
    if (!read_adaline_network(again, in_again, error) || network_file_text(again) != once)
        std::abort();
    again.run(0);
    again.learn(0);
    return 0;
}
