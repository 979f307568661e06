// Any bytes as a network file: the reader must never crash, read outside an
// array or allocate out of proportion; a refused file leaves the network
// empty with a reason, and a file it accepts must read back to the same text
// after one write.
#include "learning/network_file.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    BACKPROP_NETWORK network;
    std::istringstream in(text);
    if (!read_backprop_network(network, in, error)) {
        if (error.empty() || error.find('\n') != std::string::npos || network.layer_count() != 0 ||
            network.get_node_count() != 0)
            std::abort(); // a refusal without its one-line reason, or not empty
        return 0;
    }
    std::string once = network_file_text(network);
    BACKPROP_NETWORK again;
    std::istringstream in_again(once);
    if (!read_backprop_network(again, in_again, error) || network_file_text(again) != once)
        std::abort(); // our own output does not read back
    again.run(0);
    again.learn(0);
    return 0;
}
