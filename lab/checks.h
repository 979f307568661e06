#pragma once
// The options of orve-lab's subcommands, each checked while the command line
// is parsed and converted into its value. Every option's value goes through
// one of these adders (or those of lab/output.h for the files it writes), so
// that every subcommand refuses the same things the same way, as a usage
// error that names the option: a value with white space before or after it,
// an empty value (shown as ''), a number too large to hold ("1e400 is out of
// range"), and anything else its range does not take ("--rate: 0 is not a
// number greater than 0").

#include <CLI/CLI.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "io/translate.h"
#include "lab/inputs.h"
#include "lab/output.h"

namespace lab {

// "0.1,0.25,0.5": each a number greater than 0.
std::optional<std::vector<double>> parse_list(const std::string& text);

// A whole number of 1 or more (--steps, --jobs), as --max-epochs takes.
std::optional<long long> parse_count(const std::string& text);

// Why the text of an option is refused: white space around it, an empty
// value, a number out of range, else "TEXT is not RANGE" unless `accepted`.
// Empty when it is not refused.
std::string value_refusal(const std::string& text, bool accepted, const std::string& range);

// An option whose text `parse` turns into its value, or refuses as
// value_refusal says. `target` (a value or an optional) takes the value.
template <typename T, typename PARSE>
CLI::Option* add_checked(CLI::App* sub, const std::string& name, T& target, PARSE parse,
                         const std::string& range, const std::string& help) {
    return sub
        ->add_option_function<std::string>(
            name, [&target, parse](const std::string& v) { target = *parse(v); }, help)
        ->check(CLI::Validator(
            [parse, range](std::string& v) {
                return value_refusal(v, parse(v).has_value(), range);
            },
            "", ""));
}

// A file the subcommand reads, positional ("SET.trn") or an option
// ("--layout"): an empty name is refused, and it is one of the files an
// output must not be (lab/output.h). `path` takes the name.
CLI::Option* add_input(CLI::App* sub, const std::string& name, std::string& path,
                       const std::string& help);
// The same for a file that may be left out (none until given).
CLI::Option* add_input(CLI::App* sub, const std::string& name, std::optional<std::string>& path,
                       const std::string& help);
// The same for several files ("SHARD.csv...").
CLI::Option* add_inputs(CLI::App* sub, const std::string& name, std::vector<std::string>& paths,
                        const std::string& help);

// The options several subcommands share.
CLI::Option* add_positive(CLI::App* sub, const std::string& name, double& value,
                          const std::string& help);
// A comma-separated list of numbers greater than 0; a refusal names the
// first item out of range.
CLI::Option* add_list(CLI::App* sub, const std::string& name, std::vector<double>& values,
                      const std::string& help);
CLI::Option* add_target_error(CLI::App* sub, std::optional<double>& value, const std::string& help);
// --format: text (the default), json or csv.
CLI::Option* add_format(CLI::App* sub, output_format& format);
// --format with these choices, the first the default.
CLI::Option* add_format(CLI::App* sub, output_format& format,
                        const std::vector<output_format>& choices);
// A line's position in a training set, from 0 (--line).
inline constexpr const char* position_range = io::tr_noop("a whole number of 0 or more");
// --start X,Y: Bob's cell.
CLI::Option* add_start(CLI::App* sub, std::optional<CELL>& start);
// --start X,Y and --steps N; with `needs`, both need that option.
void add_start_and_steps(CLI::App* sub, std::optional<CELL>& start, long long& steps,
                         CLI::Option* needs);

} // namespace lab
