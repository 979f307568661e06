// Any bytes as an experiment file: read or refused with a one-line reason,
// never a crash; what reads is written back and reads again to the same
// bytes, and its embedded network reads or is refused by the network reader.
#include "experiment/experiment_file.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    EXPERIMENT e;
    std::string error;
    if (!read_experiment(bytes, e, error)) {
        if (error.empty() || error.find('\n') != std::string::npos)
            std::abort();
        return 0;
    }
    const std::string once = experiment_text(e);
    EXPERIMENT again;
    if (!read_experiment(once, again, error) || experiment_text(again) != once)
        std::abort();
    if (e.network) {
        std::string reason;
        if (!read_experiment_network(*e.network, reason) && reason.empty())
            std::abort();
    }
    return 0;
}
