// Any bytes as the arguments of orve-lab sweep (split at NUL bytes), parsed
// as the program parses them: never a crash, and either a usage error that
// says why or options that hold only what a sweep can run: the set or an
// experiment (not both), lists of finite numbers above 0, seeds in order, a
// shard K/N with 1 <= K <= N, --start only with a layout, and the files of
// options neither empty nor "-" nor padded with white space. Nothing runs.
#include <CLI/CLI.hpp>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "lab/lab.h"
#include "lab/output.h"
#include "lab/sweep.h"

namespace {

void require(bool holds) {
    if (!holds)
        std::abort();
}

bool all_above_zero(const std::vector<double>& values) {
    for (double v : values)
        if (!std::isfinite(v) || v <= 0)
            return false;
    return !values.empty();
}

bool padded(const std::string& text) {
    return !text.empty() && (std::isspace(static_cast<unsigned char>(text.front())) ||
                             std::isspace(static_cast<unsigned char>(text.back())));
}

bool a_file_name(const std::string& path) {
    return !path.empty() && path != "-" && !padded(path);
}

// The sweep as the program adds it, once: CLI11 clears what a parse left
// before the next. The options are set back to their defaults by hand.
struct SWEEP_LINE {
    SWEEP_LINE() {
        // As the program's command line: an option given twice takes its last value.
        app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
        sub = app.add_subcommand("sweep");
        lab::add_sweep_options(sub, options);
        app.require_subcommand(1);
    }
    CLI::App app{"", "orve-lab"};
    CLI::App* sub = nullptr;
    lab::SWEEP_OPTIONS options;
};

void check_parsed(const lab::SWEEP_OPTIONS& o) {
    const lab::SWEEP_PLAN& p = o.plan;
    require(p.set_path.empty() != o.experiment_path.empty());
    // A positional file name may hold white space at its ends: it is a name as given.
    require(o.experiment_path.empty() || a_file_name(o.experiment_path));
    require(all_above_zero(p.rates) && all_above_zero(p.momenta) && all_above_zero(p.tolerances));
    require(p.seeds.first <= p.seeds.last);
    require(p.max_epochs >= 1 && p.steps >= 1 && o.jobs >= 0);
    require(!p.target_error || (std::isfinite(*p.target_error) && *p.target_error > 0));
    require(!p.layout_path || a_file_name(*p.layout_path));
    require(!p.start || p.layout_path);
    require(!p.layout_path || o.experiment_path.empty());
    require(!o.shard || (o.shard->k >= 1 && o.shard->k <= o.shard->n));
    require(a_file_name(o.output_path));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static SWEEP_LINE line;
    line.options = lab::SWEEP_OPTIONS{};
    std::vector<std::string> args = {""};
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back().push_back(static_cast<char>(data[i]));
    }
    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    reversed.push_back("sweep");
    try {
        line.app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        require(e.get_exit_code() == 0 || *e.what() != '\0'); // a refusal says why
        return 0;
    }
    check_parsed(line.options);
    try {
        lab::check_files(line.sub);
    } catch (const lab::FAILURE& f) {
        require(f.code == lab::exit_usage && !f.message.empty());
    }
    return 0;
}
