// A fresh process that opens one file with one of the program's readers (or
// saves over it), for the tests that must see a reader refuse at once, or
// measure what reading costs:
//
//   orve_read_probe [--address-space-mb N] KIND PATH
//
// KIND is network, adaline, network-constructor, training-set, layout or
// save. It prints "read", "empty" (a file constructor that read nothing) or
// "refused: " and the reason, then "peak_kb: " and its largest resident size.
// With --address-space-mb the process may map no more than N MiB.

#include "environment/layout_file.h"
#include "io/save_file.h"
#include "learning/network_file.h"
#include "training/training_set.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>

namespace {

std::string outcome(const std::string& kind, const std::string& path) {
    std::string error;
    bool ok = false;
    if (kind == "network") {
        ok = open_network_file(path, error) != nullptr;
    } else if (kind == "adaline") {
        ok = open_adaline_file(path, error) != nullptr;
    } else if (kind == "network-constructor") {
        GENERIC_BACKPROP_NETWORK network(path.c_str());
        return network.layer_count() == 0 ? "empty" : "read";
    } else if (kind == "training-set") {
        TRAINING_SET set;
        bool full = false;
        ok = open_training_set_file(set, path, full, error);
    } else if (kind == "layout") {
        GRID_WORLD world;
        const LAYOUT_RESULT result = open_layout(world, path);
        ok = result.ok;
        if (!ok && result.message)
            error = result.message->detail;
    } else if (kind == "save") {
        ok = io::save_file(path, "probe\n", error);
    } else {
        return "refused: no reader " + kind;
    }
    return ok ? "read" : "refused: " + error;
}

} // namespace

int main(int argc, char** argv) {
    int next = 1;
    if (argc > 2 && std::strcmp(argv[1], "--address-space-mb") == 0) {
        const rlim_t bytes = std::strtoull(argv[2], nullptr, 10) << 20;
        const struct rlimit limit = {bytes, bytes};
        if (setrlimit(RLIMIT_AS, &limit) != 0)
            return 2;
        next = 3;
    }
    if (argc != next + 2) {
        std::fputs("usage: orve_read_probe [--address-space-mb N] KIND PATH\n", stderr);
        return 2;
    }
    const std::string said = outcome(argv[next], argv[next + 1]);
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%s\npeak_kb: %ld\n", said.c_str(), usage.ru_maxrss);
    return 0;
}
