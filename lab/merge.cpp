// orve-lab merge: shards of one sweep back into the file a single sweep
// writes. Refuses a file that is no shard or whose rows are not what its
// plan gives (lab/shard_file.h), shards of different sweeps, a duplicate
// row and a missing row, naming the file and the row.

#include "lab/merge.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <vector>

#include "io/numbers.h"
#include "io/read_file.h"
#include "io/translate.h"
#include "lab/checks.h"
#include "lab/inputs.h"
#include "lab/lab.h"
#include "lab/output.h"
#include "lab/shard_file.h"
#include "lab/sweep.h"

namespace lab {

namespace {

// A missing row, with the shard file that should have held it, if given.
[[noreturn]] void missing_row(const std::vector<SHARD_FILE>& shards, std::uint64_t row) {
    for (const SHARD_FILE& s : shards)
        if (row % s.title.shard.n == s.title.shard.k - 1)
            fail(exit_error, about(s.path, io::format(io::tr("row %llu is missing"),
                                                      static_cast<unsigned long long>(row))));
    const SHARD& first = shards.front().title.shard;
    fail(exit_error, io::format(io::tr("row %llu is missing: it belongs to shard %llu/%llu, "
                                       "which is not among the files"),
                                static_cast<unsigned long long>(row),
                                static_cast<unsigned long long>(row % first.n + 1),
                                static_cast<unsigned long long>(first.n)));
}

} // namespace

SUBCOMMAND add_merge(CLI::App& program) {
    auto o = std::make_shared<MERGE_OPTIONS>();
    CLI::App* s = program.add_subcommand(
        "merge",
        io::tr("Put the shards of one sweep back together into the file one sweep writes."));
    set_synopsis(s, io::verbatim("orve-lab merge SHARD.csv... -o RESULTS.csv"));
    add_inputs(s, "SHARD.csv", o->shard_paths, io::tr("the shard files"))->required();
    add_output(s, "-o", o->output_path, io::tr("the results file to write"))
        ->type_name("RESULTS.csv")
        ->required();
    return {s, [o] { return run_merge(*o); }};
}

int run_merge(const MERGE_OPTIONS& options) {
    std::vector<SHARD_FILE> shards;
    for (const std::string& path : options.shard_paths) {
        shards.push_back(read_shard_file(path, false));
        const SHARD_FILE& first = shards.front();
        const SHARD_FILE& last = shards.back();
        if (last.title.sweep_id != first.title.sweep_id || last.title.rows != first.title.rows)
            fail(exit_error, about(last.path, io::format(io::tr("a shard of another sweep than %s"),
                                                         first.path.c_str())));
    }

    // Every row of every file, in row order (and file order within a row):
    // a row that repeats the one before it is a duplicate, a gap a missing row.
    struct ENTRY {
        std::uint64_t row;
        const SHARD_FILE* file;
        const std::string* text;
    };
    std::vector<ENTRY> entries;
    for (const SHARD_FILE& s : shards)
        for (const auto& [row, line] : s.rows)
            entries.push_back({row, &s, &line});
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ENTRY& a, const ENTRY& b) { return a.row < b.row; });

    OUTPUT_FILE out(options.output_path);
    out.write(sweep_header(shards.front().walks));
    std::uint64_t next = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ENTRY& e = entries[i];
        if (e.row < next)
            fail(exit_error, about(e.file->path, io::format(io::tr("row %llu is already in %s"),
                                                            static_cast<unsigned long long>(e.row),
                                                            entries[i - 1].file->path.c_str())));
        if (e.row > next)
            missing_row(shards, next);
        out.write(*e.text);
        ++next;
    }
    if (next < shards.front().title.rows)
        missing_row(shards, next);
    out.commit();
    return exit_done;
}

} // namespace lab
