#pragma once
// orve-lab sweep: one training per combination of the listed values, each in
// a fresh worker process (lab/sweep_row.h), so that no run sees another's
// generator, ids or plan state; one CSV row each, in a fixed order, the same
// bytes whatever the number of jobs.
//
// The sweep reads its training set and layout once and hands every worker
// the same bytes. Each finished row goes to a journal beside the output at
// once (lab/journal.h), so that --resume runs only what an interrupted sweep
// left. --shard K/N runs only the rows i (from 0) with i mod N = K - 1 and
// writes them with their row numbers under the head that names the sweep;
// merge puts the shards back together into the file one sweep writes.

#include <string>

#include "lab/command.h"
#include "lab/sweep_plan.h"

namespace lab {

struct SWEEP_OPTIONS {
    SWEEP_PLAN plan;
    // The set, layout and start from an experiment instead of SET.trn,
    // --layout and --start; none when empty.
    std::string experiment_path;
    long long jobs = 0; // runs at a time; 0: the number of cores
    std::optional<SHARD> shard;
    std::string output_path;
    bool resume = false;
    bool progress_lines = false;
};

// orve-lab sweep and its options.
SUBCOMMAND add_sweep(CLI::App& program);
// Its options, added to `sub`, into `options`.
void add_sweep_options(CLI::App* sub, SWEEP_OPTIONS& options);
int run_sweep(const SWEEP_OPTIONS& options);

} // namespace lab
