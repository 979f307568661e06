// Any bytes as a network file: the checks and the reader must never crash,
// read outside an array or allocate out of proportion; a file they accept
// must read back to the same text after one write.
#include "learning/network_file.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    bool accepted = check_network_text(text, error);

    BACKPROP_NETWORK network;
    std::istringstream in(text);
    bool read = read_backprop_network(network, in, error);
    if (read != accepted)
        std::abort(); // the reader and the checks disagree

    if (read) {
        std::string once = network_file_text(network);
        BACKPROP_NETWORK again;
        std::istringstream in_again(once);
        if (!read_backprop_network(again, in_again, error) || network_file_text(again) != once)
            std::abort(); // our own output does not read back
        again.run(0);
        again.learn(0);
    }
    return 0;
}
