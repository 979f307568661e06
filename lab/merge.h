#pragma once
// orve-lab merge: the shards of one sweep (sweep --shard K/N) back into the
// file a single sweep writes.

#include <string>
#include <vector>

#include "lab/command.h"

namespace lab {

struct MERGE_OPTIONS {
    std::vector<std::string> shard_paths;
    std::string output_path;
};

// orve-lab merge and its options.
SUBCOMMAND add_merge(CLI::App& program);
int run_merge(const MERGE_OPTIONS& options);

} // namespace lab
