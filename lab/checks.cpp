/*
 * Turns the text of command line options into values and words the refusal when a text will not
 * do. For a converted value CLI11 gets a validator, which parses the text and asks value_refusal
 * for a message, and a callback, which parses it again and stores the result. The validator runs
 * first and an empty message lets the text through, so the callback may dereference the parse. The
 * adders for input files also register a function that reads the names back. References to the
 * caller's variables are kept throughout, so those must outlive the parse.
 */
#include "lab/checks.h"

#include "io/numbers.h"
#include "io/translate.h"
#include "lab/output.h"
#include "training/trainer.h"

namespace lab {

std::optional<std::vector<double>> parse_list(const std::string& text) {
    std::vector<double> values;
    std::size_t at = 0;
    while (true) {
        const std::size_t comma = text.find(',', at);
        // For "0.1,0.25" the first comma is at 3, so the item is "0.1" and the search goes on from
        // 4. Without a further comma the length is huge and substr stops at the end of the text.
        // After a trailing comma `at` equals the size, which substr still takes, giving an empty
        // item.
        std::optional<double> v = parse_positive(text.substr(at, comma - at));
        if (!v)
            return std::nullopt;
        values.push_back(*v);
        if (comma == std::string::npos)
            return values;
        at = comma + 1;
    }
}

// Shares its limits with --max-epochs, which is why --steps below gives max_epochs_range as its
// range.
std::optional<long long> parse_count(const std::string& text) {
    return parse_max_epochs(text);
}

// The order matters: front() and back() need a text that is not empty, and white space is refused
// even where the parser accepted the value.
std::string value_refusal(const std::string& text, bool accepted, const std::string& range) {
    // The ranges are kept in English and shown in the user's words.
    if (text.empty())
        return io::format(io::tr("'' is not %s"), io::tr(range).c_str());
    if (io::is_space(text.front()) || io::is_space(text.back()))
        return io::format(io::tr("'%s' has white space before or after it"), text.c_str());
    if (accepted)
        return {};
    if (io::out_of_range(text))
        return io::format(io::tr("%s is out of range"), text.c_str());
    return io::format(io::tr("%s is not %s"), text.c_str(), io::tr(range).c_str());
}

namespace {

// The check of a file's name: not empty, and for an option (not a
// positional) no white space around it.
CLI::Validator file_name_check(bool named) {
    return CLI::Validator(
        [named](std::string& v) {
            if (v.empty())
                return std::string(io::tr("'' is not a file name"));
            // Passing true for `accepted` leaves white space as the only ground for refusal, so
            // the range is never shown.
            return named ? value_refusal(v, true, "") : std::string();
        },
        "", "");
}

} // namespace

CLI::Option* add_input(CLI::App* sub, const std::string& name, std::string& path,
                       const std::string& help) {
    register_files(sub, name, file_role::input, [&path] { return std::vector<std::string>{path}; });
    return sub->add_option(name, path, help)->check(file_name_check(name[0] == '-'));
}

CLI::Option* add_input(CLI::App* sub, const std::string& name, std::optional<std::string>& path,
                       const std::string& help) {
    // Gives no name while the option is absent; the optional is looked at when the function is
    // called, not here.
    register_files(sub, name, file_role::input, [&path] {
        return path ? std::vector<std::string>{*path} : std::vector<std::string>{};
    });
    return sub
        ->add_option_function<std::string>(
            name, [&path](const std::string& v) { path = v; }, help)
        ->check(file_name_check(name[0] == '-'));
}

CLI::Option* add_inputs(CLI::App* sub, const std::string& name, std::vector<std::string>& paths,
                        const std::string& help) {
    register_files(sub, name, file_role::input, [&paths] { return paths; });
    return sub->add_option(name, paths, help)->check(file_name_check(name[0] == '-'));
}

CLI::Option* add_positive(CLI::App* sub, const std::string& name, double& value,
                          const std::string& help) {
    return add_checked(sub, name, value, parse_positive, positive_range, help);
}

CLI::Option* add_list(CLI::App* sub, const std::string& name, std::vector<double>& values,
                      const std::string& help) {
    // Static, so that the validator can use it without a capture, and in English, as value_refusal
    // translates it.
    static const std::string range =
        io::tr_noop("a comma-separated list of numbers greater than 0");
    return sub
        ->add_option_function<std::string>(
            name, [&values](const std::string& v) { values = *parse_list(v); }, help)
        ->check(CLI::Validator(
            [](std::string& v) {
                std::string refusal = value_refusal(v, parse_list(v).has_value(), range);
                // The item that is out of range, rather than the whole list.
                for (std::size_t at = 0; !refusal.empty() && at <= v.size();) {
                    // Clamped to the size so that the last item ends the loop: npos + 1 would wrap
                    // to 0 and start over. In "1,1e400,2" the second item runs from 2 up to the
                    // comma at 7, and the refusal names 1e400 instead of the whole list.
                    const std::size_t comma = std::min(v.find(',', at), v.size());
                    const std::string item = v.substr(at, comma - at);
                    if (io::out_of_range(item))
                        return io::format(io::tr("%s: %s is out of range"), v.c_str(),
                                          item.c_str());
                    at = comma + 1;
                }
                return refusal;
            },
            "", ""));
}

CLI::Option* add_target_error(CLI::App* sub, std::optional<double>& value,
                              const std::string& help) {
    return add_checked(sub, "--target-error", value, parse_target_error, target_error_range, help)
        ->type_name("E");
}

namespace {

// These names are both shown in the help and compared with what the user types, so they are not
// translated.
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

// `choices` must not be empty, as its first entry becomes the default. That default is stored at
// once, before parsing, and replaces whatever `format` held.
CLI::Option* add_format(CLI::App* sub, output_format& format,
                        const std::vector<output_format>& choices) {
    // "text (the default), json or csv"
    std::string help, range;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        const std::string name = format_name(choices[i]);
        const std::string between =
            i == 0 ? "" : (i + 1 == choices.size() ? io::tr(" or ") : io::verbatim(", "));
        help += between + (i == 0 ? io::format(io::tr("%s (the default)"), name.c_str()) : name);
        range += between + name;
    }
    format = choices.front();
    // Copies the choices, because the parser is called after this function has returned and the
    // list may be a temporary, as in the overload above.
    const auto parse = [choices](const std::string& name) -> std::optional<output_format> {
        for (output_format f : choices)
            if (name == format_name(f))
                return f;
        return std::nullopt;
    };
    return add_checked(sub, "--format", format, parse, range, help)
        ->type_name(io::verbatim("FORMAT"));
}

CLI::Option* add_start(CLI::App* sub, std::optional<CELL>& start) {
    return add_checked(sub, "--start", start, parse_cell,
                       io::tr_noop("X,Y (two whole numbers, grid cells from 0)"),
                       io::tr("Bob's cell, from 0 as Bob's Pos shows it (default: the layout's "
                              "one starting-point cell)"))
        ->type_name("X,Y");
}

// `steps` keeps the caller's value when --steps is absent, so the 1000 the help promises has to be
// in it beforehand. With `needs` null the two options stand alone.
void add_start_and_steps(CLI::App* sub, std::optional<CELL>& start, long long& steps,
                         CLI::Option* needs) {
    CLI::Option* s = add_start(sub, start);
    CLI::Option* n = add_checked(sub, "--steps", steps, parse_count, max_epochs_range,
                                 io::tr("at most this many steps (default 1000)"))
                         ->type_name("N");
    if (needs) {
        s->needs(needs);
        n->needs(needs);
    }
}

} // namespace lab
