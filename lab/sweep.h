#pragma once
// orve-lab sweep: one training per combination of the listed values, each in
// a fresh worker process (the program itself, run as `orve-lab sweep-row`),
// so that no run sees another's generator, ids or plan state; one CSV row
// each, in a fixed order, the same bytes whatever the number of jobs.
//
// --shard K/N runs only the rows i (from 0) with i mod N = K - 1 and writes
// them with their row numbers under a line naming the sweep; merge puts the
// shards back together into the file one sweep writes.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lab/command.h"
#include "lab/inputs.h"
#include "lab/walk.h"
#include "training/trainer.h"

namespace lab {

struct SHARD {
    std::uint64_t k = 1, n = 1; // 1 <= k <= n
};
// "K/N" with 1 <= K <= N.
std::optional<SHARD> parse_shard(const std::string& text);

struct SEEDS {
    std::uint32_t first = 0, last = 0; // first <= last, both included
};
// "A-B" with A <= B, or one seed "A".
std::optional<SEEDS> parse_seeds(const std::string& text);

// What every row of a sweep shares.
struct SWEEP_PLAN {
    std::string set_path;
    std::vector<double> rates, momenta, tolerances;
    SEEDS seeds;
    long long max_epochs = 1;
    std::optional<double> target_error;
    std::optional<std::string> layout_path; // with it, each row also walks
    std::optional<CELL> start;
    long long steps = 1000;

    // The number of rows; none when it does not fit 64 bits.
    std::optional<std::uint64_t> row_count() const;
};

struct SWEEP_OPTIONS {
    SWEEP_PLAN plan;
    // The set, layout and start from an experiment instead of SET.trn,
    // --layout and --start; none when empty.
    std::string experiment_path;
    long long jobs = 0; // runs at a time; 0: the number of cores
    std::optional<SHARD> shard;
    std::string output_path;
};

// One row's values.
struct SWEEP_ROW {
    double rate = 0, momentum = 0, tolerance = 0;
    std::uint32_t seed = 0;
};

// Row i in the fixed order: rate, then momentum, then tolerance, then seed,
// each in the order given (the seed turning fastest).
SWEEP_ROW row_at(const SWEEP_PLAN& plan, std::uint64_t i);

// The CSV header of a sweep, with or without the walk's columns.
std::string sweep_header(bool walks);

// orve-lab sweep and its options.
SUBCOMMAND add_sweep(CLI::App& program);
int run_sweep(const SWEEP_OPTIONS& options);

// The worker, orve-lab sweep-row (not for users): one row of a plan (its
// lists holding one value each, its seeds one seed), trained and walked in
// this fresh process; the row's CSV line on stdout.
SUBCOMMAND add_sweep_row(CLI::App& program);
int run_sweep_row(const SWEEP_PLAN& row_plan);

// The first line of a shard file:
// "# orve-lab sweep <16 hex digits> rows <R> shard <K>/<N>", the digits
// naming the sweep (its values, its set's and layout's contents and the
// program's version) and R its rows.
struct SHARD_TITLE {
    std::string sweep_id;
    std::uint64_t rows = 0;
    SHARD shard;
};
std::string shard_title(const SHARD_TITLE& title);
std::optional<SHARD_TITLE> parse_shard_title(const std::string& line);

} // namespace lab
