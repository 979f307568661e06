#include "lab/usage_errors.h"

#include <algorithm>
#include <optional>
#include <regex>
#include <vector>

#include "io/numbers.h"
#include "io/translate.h"

namespace lab {

namespace {

// CLI11's refusals as CLI11 words them, each "%s" one of its names or
// values; the first that matches is taken.
const char* const refusals[] = {
    io::tr_noop("A subcommand is required"),
    io::tr_noop("%s is required"),
    io::tr_noop("%s: %s required %s missing"),
    io::tr_noop("%s excludes %s"),
    io::tr_noop("%s requires %s"),
    io::tr_noop("Could not convert: %s = %s"),
};

// Its refusal of arguments it did not expect, by their number.
constexpr io::PLURAL_TEXT unexpected_arguments = io::tr_noop_plural(
    "The following argument was not expected: %s", "The following arguments were not expected: %s");

// The values of the "%s" in `english` that make it `message`; none when it
// does not.
std::optional<std::vector<std::string>> values_in(const char* english, const std::string& message) {
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    std::string pattern = std::regex_replace(english, special, R"(\$&)");
    for (std::size_t at; (at = pattern.find("%s")) != std::string::npos;)
        pattern.replace(at, 2, "(.*)");
    std::smatch m;
    if (!std::regex_match(message, m, std::regex(pattern)))
        return std::nullopt;
    return std::vector<std::string>(m.begin() + 1, m.end());
}

std::string filled(const char* words, const std::vector<std::string>& v) {
    switch (v.size()) {
    case 0:
        return words;
    case 1:
        return io::format(words, v[0].c_str());
    case 2:
        return io::format(words, v[0].c_str(), v[1].c_str());
    default:
        return io::format(words, v[0].c_str(), v[1].c_str(), v[2].c_str());
    }
}

} // namespace

std::string usage_error_text(const std::string& message, std::size_t unexpected) {
    for (const char* english : refusals)
        if (const auto values = values_in(english, message))
            return filled(io::tr(english), *values);
    // The number takes the form CLI11 chose, whatever the count says.
    const io::PLURAL_TEXT& words = unexpected_arguments;
    if (const auto values = values_in(words.one, message))
        return filled(io::tr_plural(words.one, words.many, 1), *values);
    if (const auto values = values_in(words.many, message))
        return filled(io::tr_plural(words.one, words.many, std::max<std::size_t>(unexpected, 2)),
                      *values);
    return message;
}

} // namespace lab
