#pragma once
// The options of orve-lab's subcommands that need more than a text: each is
// checked while the command line is parsed ("--rate: 0 is not a number
// greater than 0" is a usage error) and converted into its value.

#include <CLI/CLI.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lab/inputs.h"
#include "lab/output.h"

namespace lab {

// "0.1,0.25,0.5": each a number greater than 0.
std::optional<std::vector<double>> parse_list(const std::string& text);

// A whole number of 1 or more (--steps, --jobs), as --max-epochs takes.
std::optional<long long> parse_count(const std::string& text);

// An option whose text `parse` turns into its value, or refuses with
// "VALUE is not RANGE". `target` (a value or an optional) takes the value.
template <typename T, typename PARSE>
CLI::Option* add_checked(CLI::App* sub, const std::string& name, T& target, PARSE parse,
                         const std::string& range, const std::string& help) {
    return sub
        ->add_option_function<std::string>(
            name, [&target, parse](const std::string& v) { target = *parse(v); }, help)
        ->check(CLI::Validator(
            [parse, range](std::string& v) {
                return parse(v) ? std::string() : v + " is not " + range;
            },
            "", ""));
}

// The options several subcommands share.
CLI::Option* add_positive(CLI::App* sub, const std::string& name, double& value,
                          const std::string& help);
CLI::Option* add_target_error(CLI::App* sub, std::optional<double>& value, const std::string& help);
// --format: text (the default), json or csv.
CLI::Option* add_format(CLI::App* sub, output_format& format);
// --format with these choices, the first the default.
CLI::Option* add_format(CLI::App* sub, output_format& format,
                        const std::vector<output_format>& choices);
// A line's position in a training set, from 0 (--line).
inline constexpr char position_range[] = "a whole number of 0 or more";
// --start X,Y and --steps N; with `needs`, both need that option.
void add_start_and_steps(CLI::App* sub, std::optional<CELL>& start, long long& steps,
                         CLI::Option* needs);

} // namespace lab
