#pragma once
// What a sweep is: its plan (the listed values, the stop rules, the walk),
// its rows in their fixed order and the CSV text of each, and the head that
// names the sweep at the top of its shard files and its journal: a title,
// then the plan itself, from which merge and --resume tell what every row
// must hold.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/translate.h"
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

// One row's values.
struct SWEEP_ROW {
    double rate = 0, momentum = 0, tolerance = 0;
    std::uint32_t seed = 0;
};

// Row i in the fixed order: rate, then momentum, then tolerance, then seed,
// each in the order given (the seed turning fastest).
SWEEP_ROW row_at(const SWEEP_PLAN& plan, std::uint64_t i);

// The CSV header of a sweep, with or without the walk's columns, and its
// line end.
std::string sweep_header(bool walks);

// A row's CSV line and its line end. With `walks`, the walk's columns
// follow, empty when there is no walk (the network holds nan or an
// infinity, so it cannot walk).
std::string row_text(const SWEEP_ROW& row, const TRAINING_OUTCOME& outcome, bool walks,
                     const WALK_SUMMARY* walk);

// ---- The head of a shard file and of a journal ------------------------------------
//
//   # orve-lab sweep <16 hex digits> rows <R> shard <K>/<N>
//   # rate 0.1,0.25,0.5
//   # momentum 0.5,0.9
//   # tolerance 0.05
//   # seeds 1-20
//   # max-epochs 20000
//   # target-error none
//   # set <16 hex digits>
//   # layout <16 hex digits> steps 1000 start none     (or "# layout none")
//   row,rate,momentum,...
//
// The digits of the title are a hash of the program's version and the plan
// lines; those of the set and the layout a hash of what the workers were
// given (their contents, not their paths, so shards run on other machines
// merge).

// 64-bit FNV-1a of the bytes as 16 hex digits.
std::string hash_text(std::string_view bytes);

// The plan lines, without their line ends, for the hashes of the set's and
// the layout's contents.
std::vector<std::string> plan_lines(const SWEEP_PLAN& plan, const std::string& set_hash,
                                    const std::optional<std::string>& layout_hash);
std::string sweep_id(const std::vector<std::string>& plan_lines);

struct SHARD_TITLE {
    std::string sweep_id;
    std::uint64_t rows = 0;
    SHARD shard;
};
std::string shard_title(const SHARD_TITLE& title);
std::optional<SHARD_TITLE> parse_shard_title(const std::string& line);

// The whole head, the numbered CSV header included, with line ends.
std::string shard_head(const SHARD_TITLE& title, const std::vector<std::string>& plan_lines,
                       bool walks);

// The reason given when the plan lines are not followed by the CSV header
// (through io::tr where it is shown).
constexpr const char* column_header_expected = io::tr_noop("expected the sweep's column header");

// The plan back from its lines: the values a row is checked against (the
// set's and layout's paths stay empty); `walks` from the layout line. None,
// with a reason and the index of the line it concerns, when the lines are
// not a plan.
std::optional<SWEEP_PLAN> parse_plan_lines(const std::vector<std::string>& lines, bool& walks,
                                           std::string& reason, std::size_t& wrong_line);

// Why `fields` (a row's CSV fields without its number and line end) are not
// what row `row` of the plan holds: its values other than the plan's, a
// field that does not read as its column's type, another number of fields.
// Empty when they are.
std::string row_problem(const SWEEP_PLAN& plan, bool walks, std::uint64_t row,
                        const std::string& fields);

} // namespace lab
