/*
 * Takes the JSON library's English message apart with patterns and fixed lists, translates the
 * pieces and joins them again with translated formats. parse_error_words cuts out line, column,
 * context and detail, found_words splits the detail, and lexer_words handles the message inside
 * it. A piece that is not recognised travels up as nullopt, and the caller then gets the whole
 * English text, not a half-translated one. library_error_words does the same for a number
 * overflow, on its own.
 */
#include "experiment/parse_error_words.h"

#include <optional>
#include <regex>
#include <string_view>

#include "io/numbers.h"
#include "io/translate.h"

namespace {

// What the library names a part of JSON by (its parser's contexts and its
// lexer's token names), marked for the catalogue; those without words stay.
const char* const known_names[] = {
    io::tr_noop("value"),
    io::tr_noop("object key"),
    io::tr_noop("object separator"),
    io::tr_noop("array"),
    io::tr_noop("<uninitialized>"),
    io::tr_noop("true literal"),
    io::tr_noop("false literal"),
    io::tr_noop("null literal"),
    io::tr_noop("string literal"),
    io::tr_noop("number literal"),
    io::tr_noop("<parse error>"),
    io::tr_noop("end of input"),
    io::tr_noop("'[', '{', or a literal"),
    io::tr_noop("unknown token"),
    "'['",
    "'{'",
    "']'",
    "'}'",
    "':'",
    "','",
};

// The lexer's messages, word for word.
const char* const lexer_messages[] = {
    io::tr_noop("invalid literal"),
    io::tr_noop("invalid string: missing closing quote"),
    io::tr_noop("invalid string: ill-formed UTF-8 byte"),
    io::tr_noop("invalid string: forbidden character after backslash"),
    io::tr_noop("invalid string: '\\u' must be followed by 4 hex digits"),
    io::tr_noop("invalid string: surrogate U+D800..U+DBFF must be followed by U+DC00..U+DFFF"),
    io::tr_noop("invalid string: surrogate U+DC00..U+DFFF must follow U+D800..U+DBFF"),
    io::tr_noop("invalid number; expected digit after '-'"),
    io::tr_noop("invalid number; expected digit after '.'"),
    io::tr_noop("invalid number; expected digit after exponent sign"),
    io::tr_noop("invalid BOM; must be 0xEF 0xBB 0xBF if given"),
};

// Exact comparison against a fixed list, giving the translation of the entry found. nullopt means
// the text is not in the list, which is different from a translation that equals the English.
template <std::size_t N>
std::optional<std::string> from_list(const std::string& english, const char* const (&list)[N]) {
    for (const char* text : list)
        if (english == text)
            return std::string(io::tr(text));
    return std::nullopt;
}

// A lexer message, the control characters' by their pattern.
std::optional<std::string> lexer_words(const std::string& english) {
    if (std::optional<std::string> words = from_list(english, lexer_messages))
        return words;
    // Built on the first call and kept. The groups are the code point, its short name and the
    // escapes, so "control character U+0009 (HT)" gives "U+0009" and "HT".
    static const std::regex control(io::verbatim(
        R"(invalid string: control character (U\+[0-9A-F]{4}) \(([A-Z0-9]+)\) must be escaped to (.+))"));
    std::smatch m;
    if (!std::regex_match(english, m, control))
        return std::nullopt;
    // "\\u0009 or \\t"
    std::string escapes = m.str(3);
    // Some control characters have two escapes and some only one. Without " or " in it the text
    // goes in as it is, since an escape needs no translation.
    const std::string_view or_word = io::verbatim(" or ");
    if (const std::size_t sep = escapes.find(or_word); sep != std::string::npos)
        escapes = io::format(io::tr("%s or %s"), escapes.substr(0, sep).c_str(),
                             escapes.substr(sep + or_word.size()).c_str());
    return io::format(io::tr("invalid string: control character %s (%s) must be escaped to %s"),
                      m.str(1).c_str(), m.str(2).c_str(), escapes.c_str());
}

bool ends_with(std::string_view text, std::string_view end) {
    // The size is compared first because the subtraction is unsigned and would wrap for a text
    // shorter than the ending.
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// What the parser found: "unexpected NAME" or "MESSAGE; last read: 'TOKEN'",
// then perhaps "; expected NAME".
std::optional<std::string> found_words(std::string detail) {
    std::optional<std::string> expected;
    // The ending is cut off first, as the rest must match a list entry exactly: "unexpected '}';
    // expected string literal" leaves "unexpected '}'". Whole known names are tried instead of
    // searching for "; expected ", which also occurs inside lexer messages such as "invalid
    // number; expected digit after '-'".
    for (const char* name : known_names)
        if (const std::string end = io::verbatim("; expected ") + std::string(name);
            ends_with(detail, end)) {
            expected = from_list(name, known_names);
            detail.resize(detail.size() - end.size());
            break;
        }
    std::optional<std::string> words;
    const std::string unexpected = io::verbatim("unexpected ");
    const std::string last_read = io::verbatim("; last read: '");
    const std::size_t read_at = detail.find(last_read);
    if (detail.rfind(unexpected, 0) == 0) {
        if (const auto name = from_list(detail.substr(unexpected.size()), known_names))
            words = io::format(io::tr("unexpected %s"), name->c_str());
    } else if (read_at != std::string::npos && ends_with(detail, "'")) {
        // The token lies between the marker and the closing quote, hence the final 1. In "invalid
        // literal; last read: 'x'" the marker starts at 15 and is 14 long, so of 31 characters 31
        // - 15 - 14 - 1 = 1 is the token.
        const std::string token = detail.substr(read_at + last_read.size(),
                                                detail.size() - read_at - last_read.size() - 1);
        if (const auto message = lexer_words(detail.substr(0, read_at)))
            words = io::format(io::tr("%s; last read: '%s'"), message->c_str(), token.c_str());
    }
    if (words && expected)
        words = io::format(io::tr("%s; expected %s"), words->c_str(), expected->c_str());
    return words;
}

} // namespace

std::string parse_error_words(const std::string& english) {
    // Groups 1 and 2 are line and column, 4 the context and 5 the detail. Group 3 wraps the
    // optional "while parsing" part, and its lazy match ends the context at the first " - ".
    static const std::regex shape(io::verbatim(
        R"(line ([0-9]+), column ([0-9]+): syntax error (while parsing (.+?) )?- (.*))"));
    std::smatch m;
    if (!std::regex_match(english, m, shape))
        return english;
    const std::optional<std::string> found = found_words(m.str(5));
    if (!found)
        return english;
    std::string error;
    // Group 3 tells a message without a context from one whose context is unknown; only the second
    // falls back to English.
    if (m[3].matched) {
        const std::optional<std::string> context = from_list(m.str(4), known_names);
        if (!context)
            return english;
        error = io::format(io::tr("syntax error while parsing %s - %s"), context->c_str(),
                           found->c_str());
    } else {
        error = io::format(io::tr("syntax error - %s"), found->c_str());
    }
    return io::format(io::tr("line %s, column %s: %s"), m.str(1).c_str(), m.str(2).c_str(),
                      error.c_str());
}

std::string library_error_words(const std::string& english) {
    static const std::regex overflow(io::verbatim("number overflow parsing '(.*)'"));
    std::smatch m;
    if (!std::regex_match(english, m, overflow))
        return english;
    return io::format(io::tr("number overflow parsing '%s'"), m.str(1).c_str());
}
