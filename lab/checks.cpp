#include "lab/checks.h"

#include "training/trainer.h"

namespace lab {

std::optional<std::vector<double>> parse_list(const std::string& text) {
    std::vector<double> values;
    std::size_t at = 0;
    while (true) {
        const std::size_t comma = text.find(',', at);
        std::optional<double> v = parse_positive(text.substr(at, comma - at));
        if (!v)
            return std::nullopt;
        values.push_back(*v);
        if (comma == std::string::npos)
            return values;
        at = comma + 1;
    }
}

std::optional<long long> parse_count(const std::string& text) {
    return parse_max_epochs(text);
}

CLI::Option* add_positive(CLI::App* sub, const std::string& name, double& value,
                          const std::string& help) {
    return add_checked(sub, name, value, parse_positive, positive_range, help);
}

CLI::Option* add_target_error(CLI::App* sub, std::optional<double>& value,
                              const std::string& help) {
    return add_checked(sub, "--target-error", value, parse_target_error, target_error_range, help)
        ->type_name("E");
}

namespace {

const char* format_name(output_format format) {
    switch (format) {
    case output_format::text:
        return "text";
    case output_format::json:
        return "json";
    case output_format::csv:
        return "csv";
    }
    return "";
}

} // namespace

CLI::Option* add_format(CLI::App* sub, output_format& format) {
    return add_format(sub, format, {output_format::text, output_format::json, output_format::csv});
}

CLI::Option* add_format(CLI::App* sub, output_format& format,
                        const std::vector<output_format>& choices) {
    // "text (the default), json or csv"
    std::string help;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        names.push_back(format_name(choices[i]));
        help += i == 0 ? names[i] + " (the default)"
                       : (i + 1 == choices.size() ? " or " : ", ") + names[i];
    }
    format = choices.front();
    return sub
        ->add_option_function<std::string>(
            "--format",
            [&format, choices, names](const std::string& name) {
                for (std::size_t i = 0; i < names.size(); ++i)
                    if (names[i] == name)
                        format = choices[i];
            },
            help)
        ->check(CLI::IsMember(names));
}

void add_start_and_steps(CLI::App* sub, std::optional<CELL>& start, long long& steps,
                         CLI::Option* needs) {
    CLI::Option* s =
        add_checked(sub, "--start", start, parse_cell, "X,Y (two whole numbers, grid cells from 0)",
                    "Bob's cell, from 0 as Bob's Pos shows it (default: the layout's "
                    "one starting-point cell)")
            ->type_name("X,Y");
    CLI::Option* n = add_checked(sub, "--steps", steps, parse_count, max_epochs_range,
                                 "at most this many steps (default 1000)")
                         ->type_name("N");
    if (needs) {
        s->needs(needs);
        n->needs(needs);
    }
}

} // namespace lab
