// Any bytes as the shard of a sweep, merged alone, as orve-lab merge reads
// it: never a crash or a hang; either the merged file is written, or a
// one-line reason (about the file, or the shard a missing row belongs to)
// and nothing written.
#include "lab/lab.h"
#include "lab/merge.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

bool exists(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // In memory where there is a tmpfs for it: the save flushes to disk.
    char in_memory[] = "/dev/shm/orve-merge-fuzz.XXXXXX";
    char on_disk[] = "/tmp/orve-merge-fuzz.XXXXXX";
    const char* folder = ::mkdtemp(in_memory) ? in_memory : ::mkdtemp(on_disk);
    if (!folder)
        return 0;
    const std::string shard = std::string(folder) + "/shard.csv";
    const std::string merged = std::string(folder) + "/merged.csv";
    std::ofstream(shard, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    const lab::MERGE_OPTIONS options{{shard}, merged};
    try {
        if (lab::run_merge(options) != lab::exit_done || !exists(merged))
            std::abort(); // a merge that says it is done writes its file
    } catch (const lab::FAILURE& failure) {
        if (failure.code != lab::exit_error || failure.message.find('\n') != std::string::npos ||
            failure.message.empty() || exists(merged))
            std::abort(); // a refusal without its one-line reason, or with a file
    }
    ::unlink(shard.c_str());
    ::unlink(merged.c_str());
    ::rmdir(folder);
    return 0;
}
