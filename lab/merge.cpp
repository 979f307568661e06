// orve-lab merge: shards of one sweep back into the file a single sweep
// writes. Refuses a file that is no shard, shards of different sweeps, a row
// outside the sweep, a duplicate row and a missing row, naming the file and
// the row.

#include "lab/merge.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <vector>

#include "io/numbers.h"
#include "io/read_file.h"
#include "lab/checks.h"
#include "lab/inputs.h"
#include "lab/lab.h"
#include "lab/output.h"
#include "lab/sweep.h"

namespace lab {

namespace {

struct SHARD_FILE {
    std::string path;
    SHARD_TITLE title;
    std::string header;                                      // the CSV header with its row column
    std::vector<std::pair<std::uint64_t, std::string>> rows; // number, the row without it
};

// No line of a shard comes near this: a row is a dozen numbers.
constexpr std::size_t longest_line = 4096;

// The next line of the shard without its end (LF, CR LF or a lone CR); a
// last line without one still counts. False at the end, and when the file
// is refused: a line longer than any shard holds (with its line number), or
// a file that cannot be read.
bool next_line(io::TEXT_INPUT& in, std::string& line) {
    line.clear();
    std::streambuf& text = *in.rdbuf();
    int c = text.sbumpc();
    if (c == std::char_traits<char>::eof())
        return false;
    for (; c != std::char_traits<char>::eof() && c != '\n' && c != '\r'; c = text.sbumpc()) {
        if (line.size() == longest_line)
            return in.refuse(io::format("a line longer than %zu characters", longest_line));
        line.push_back(static_cast<char>(c));
    }
    if (c == '\r' && text.sgetc() == '\n')
        text.sbumpc();
    return !in.refused(); // a file that could not be read to the line's end
}

std::size_t commas(const std::string& s) {
    return static_cast<std::size_t>(std::count(s.begin(), s.end(), ','));
}

SHARD_FILE read_shard(const std::string& path) {
    SHARD_FILE f;
    f.path = path;
    io::TEXT_INPUT in;
    std::string error;
    if (!io::open_for_reading(path, in, error))
        fail(exit_error, about(path, error));
    std::string line;
    std::optional<SHARD_TITLE> title;
    if (!next_line(in, line) || !(title = parse_shard_title(line)))
        fail(exit_error, about(path, in.refused() ? in.reason()
                                                  : "not a shard of an orve-lab sweep (its first "
                                                    "line is not \"# orve-lab sweep ... shard "
                                                    "K/N\")"));
    f.title = *title;
    if (!next_line(in, f.header) ||
        (f.header != "row," + sweep_header(false).substr(0, sweep_header(false).size() - 1) &&
         f.header != "row," + sweep_header(true).substr(0, sweep_header(true).size() - 1)))
        fail(exit_error, about(path, in.refused() ? in.reason()
                                                  : "line 2: expected the sweep's column header"));
    for (long line_number = 3; next_line(in, line); ++line_number) {
        const std::size_t comma = line.find(',');
        long long row = -1;
        if (comma == std::string::npos || !io::parse_long(line.substr(0, comma), row) || row < 0)
            fail(exit_error,
                 about(path, io::format("line %ld: expected a row number", line_number)));
        if (static_cast<std::uint64_t>(row) >= f.title.rows)
            fail(exit_error,
                 about(path, io::format("line %ld: row %lld is outside the sweep's "
                                        "%llu rows",
                                        line_number, row,
                                        static_cast<unsigned long long>(f.title.rows))));
        if (commas(line) != commas(f.header))
            fail(exit_error, about(path, io::format("line %ld: row %lld does not have the "
                                                    "header's columns",
                                                    line_number, row)));
        f.rows.push_back({static_cast<std::uint64_t>(row), line.substr(comma + 1) + "\n"});
    }
    if (in.refused())
        fail(exit_error, about(path, in.reason()));
    return f;
}

// A missing row, with the shard file that should have held it, if given.
[[noreturn]] void missing_row(const std::vector<SHARD_FILE>& shards, std::uint64_t row) {
    for (const SHARD_FILE& s : shards)
        if (row % s.title.shard.n == s.title.shard.k - 1)
            fail(exit_error, about(s.path, io::format("row %llu is missing",
                                                      static_cast<unsigned long long>(row))));
    const SHARD& first = shards.front().title.shard;
    fail(exit_error, io::format("row %llu is missing: it belongs to shard %llu/%llu, which is not "
                                "among the files",
                                static_cast<unsigned long long>(row),
                                static_cast<unsigned long long>(row % first.n + 1),
                                static_cast<unsigned long long>(first.n)));
}

} // namespace

SUBCOMMAND add_merge(CLI::App& program) {
    auto o = std::make_shared<MERGE_OPTIONS>();
    CLI::App* s = program.add_subcommand(
        "merge", "Put the shards of one sweep back together into the file one sweep writes.");
    set_synopsis(s, "orve-lab merge SHARD.csv... -o RESULTS.csv");
    add_inputs(s, "SHARD.csv", o->shard_paths, "the shard files")->required();
    add_output(s, "-o", o->output_path, "the results file to write")
        ->type_name("RESULTS.csv")
        ->required();
    return {s, [o] { return run_merge(*o); }};
}

int run_merge(const MERGE_OPTIONS& options) {
    std::vector<SHARD_FILE> shards;
    for (const std::string& path : options.shard_paths) {
        shards.push_back(read_shard(path));
        const SHARD_FILE& first = shards.front();
        const SHARD_FILE& last = shards.back();
        if (last.title.sweep_id != first.title.sweep_id || last.title.rows != first.title.rows ||
            last.header != first.header)
            fail(exit_error, about(last.path, "a shard of another sweep than " + first.path));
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
    out.write(shards.front().header.substr(4) + "\n"); // without "row,"
    std::uint64_t next = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ENTRY& e = entries[i];
        if (e.row < next)
            fail(exit_error,
                 about(e.file->path, io::format("row %llu is already in ",
                                                static_cast<unsigned long long>(e.row)) +
                                         entries[i - 1].file->path));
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
