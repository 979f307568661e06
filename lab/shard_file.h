#pragma once
// The files a sweep writes with numbered rows: a shard (sweep --shard K/N)
// and the journal of a sweep in progress. Both begin with the head that
// names the sweep and carries its plan (lab/sweep_plan.h); every row is
// checked against that plan as it is read.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "lab/sweep_plan.h"

namespace lab {

struct SHARD_FILE {
    std::string path;
    SHARD_TITLE title;
    std::vector<std::string> plan_lines;
    SWEEP_PLAN plan; // the values; no paths
    bool walks = false;
    std::vector<std::pair<std::uint64_t, std::string>> rows; // number, the row without it
    std::int64_t complete_bytes = 0; // up to the end of the last line read whole
};

// Reads one and checks it through: the title, the plan lines and the hash
// of the title over them, the numbered header, and every row (a number
// within the sweep and this shard, its fields what the plan gives for it,
// each of its column's type), the file ending with a line end. Fails (exit
// 1) with "PATH: line L: reason" (or "PATH: reason" for the whole file).
//
// A journal may end in the middle of its last line, when its sweep was
// killed while writing it: with `journal` that line is left out (and
// complete_bytes says where it began).
SHARD_FILE read_shard_file(const std::string& path, bool journal);

} // namespace lab
