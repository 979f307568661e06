#include "io/numbers.h"

#include "io/text_input.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <istream>
#include <locale.h>
#include <strings.h>
#include <vector>

namespace io {
namespace {

locale_t c_locale() {
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// Switches this thread to the C locale for the lifetime of the object.
class C_LOCALE_SCOPE {
public:
    C_LOCALE_SCOPE() : previous_(uselocale(c_locale())) {}
    ~C_LOCALE_SCOPE() { uselocale(previous_); }
    C_LOCALE_SCOPE(const C_LOCALE_SCOPE&) = delete;
    C_LOCALE_SCOPE& operator=(const C_LOCALE_SCOPE&) = delete;

private:
    locale_t previous_;
};

bool equals_word(std::string_view text, const char* word) {
    std::string_view w(word);
    return text.size() == w.size() && strncasecmp(text.data(), word, w.size()) == 0;
}

// The next token of a stream that is not a TEXT_INPUT, as TEXT_INPUT reads
// one: no longer than TEXT_INPUT::max_token.
bool next_token(std::istream& in, std::string& token) {
    token.clear();
    std::streambuf* buf = in.rdbuf();
    if (!in.good() || !buf)
        return false;
    int c = buf->sgetc();
    while (c != std::char_traits<char>::eof() && is_space(c))
        c = buf->snextc();
    while (c != std::char_traits<char>::eof() && !is_space(c)) {
        if (token.size() == TEXT_INPUT::max_token)
            return false;
        token.push_back(static_cast<char>(c));
        c = buf->snextc();
    }
    if (c == std::char_traits<char>::eof())
        in.setstate(std::ios::eofbit);
    return !token.empty();
}

// The next token read whole by parse; false, with the stream failed, when
// there is no token or parse refuses it. A TEXT_INPUT reads the token itself,
// so that one too long refuses the text with its line.
template <typename T>
bool read_token(std::istream& in, T& value, bool (*parse)(std::string_view, T&)) {
    std::string own;
    std::string_view token;
    auto* text = dynamic_cast<TEXT_INPUT*>(&in);
    const bool found = text ? text->next_token(token) : next_token(in, own);
    if (!found) {
        in.setstate(std::ios::failbit);
        return false;
    }
    if (!text)
        token = own;
    if (!parse(token, value)) {
        in.setstate(std::ios::failbit);
        return false;
    }
    return true;
}

} // namespace

std::string format(const char* fmt, ...) {
    C_LOCALE_SCOPE scope;
    char small[256];
    va_list args;
    va_start(args, fmt);
    va_list again;
    va_copy(again, args);
    int n = std::vsnprintf(small, sizeof small, fmt, args);
    va_end(args);
    if (n < 0) {
        va_end(again);
        return std::string();
    }
    if (static_cast<size_t>(n) < sizeof small) {
        va_end(again);
        return std::string(small, static_cast<size_t>(n));
    }
    std::vector<char> big(static_cast<size_t>(n) + 1);
    std::vsnprintf(big.data(), big.size(), fmt, again);
    va_end(again);
    return std::string(big.data(), static_cast<size_t>(n));
}

bool parse_double(std::string_view token, double& value) {
    bool negative = false;
    std::string_view body = token;
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    if (body.empty() || body.front() == '+' || body.front() == '-')
        return false;
    // The C library writes a negative NaN as "-nan"; from_chars reads "nan"
    // and "inf" but not every spelling, so the words are handled here.
    if (equals_word(body, "nan") || equals_word(body, "inf") || equals_word(body, "infinity")) {
        double v = (body[0] == 'n' || body[0] == 'N') ? __builtin_nan("") : __builtin_inf();
        value = negative ? -v : v;
        return true;
    }
    double v = 0.0;
    auto [end, ec] =
        std::from_chars(body.data(), body.data() + body.size(), v, std::chars_format::general);
    // Out of range still means the token was a number: from_chars leaves the
    // value alone then, so take what strtod would give (inf or 0).
    if (ec == std::errc::result_out_of_range && end == body.data() + body.size()) {
        std::string copy(body);
        v = strtod_l(copy.c_str(), nullptr, c_locale());
        ec = std::errc();
    }
    if (ec != std::errc() || end != body.data() + body.size())
        return false;
    value = negative ? -v : v;
    return true;
}

std::string shortest(double value) {
    if (value != value)
        return "nan"; // whatever its sign bit: readers of tables know one nan
    // to_chars is locale-independent and, without a precision, gives the
    // shortest form that round-trips.
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc())
        return format("%.17g", value);
    return std::string(buffer, end);
}

namespace {

// A whole token as a decimal integer of type T (an optional sign, digits).
template <typename T> bool parse_whole(std::string_view token, T& value) {
    std::string_view body = token;
    if (!body.empty() && body.front() == '+')
        body.remove_prefix(1);
    // from_chars takes a minus itself; a second sign ("+-1", "++1") is no number.
    if (body.empty() || body.front() == '+' || (body.front() == '-' && body.size() < token.size()))
        return false;
    T v = 0;
    auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), v, 10);
    if (ec != std::errc() || end != body.data() + body.size())
        return false;
    value = v;
    return true;
}

} // namespace

bool parse_int(std::string_view token, int& value) {
    return parse_whole(token, value);
}

bool parse_long(std::string_view token, long long& value) {
    return parse_whole(token, value);
}

std::string grouped(unsigned long long value) {
    const std::string digits = std::to_string(value);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

std::string grouped(long long value) {
    // The magnitude without negating the most negative value.
    const unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value)
                                                   : static_cast<unsigned long long>(value);
    return (value < 0 ? "-" : "") + grouped(magnitude);
}

std::optional<double> leading_double(std::string_view text) {
    std::string copy(text);
    char* end = nullptr;
    double v = strtod_l(copy.c_str(), &end, c_locale());
    if (end == copy.c_str())
        return std::nullopt;
    return v;
}

int leading_int(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && is_space(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long v = 0;
    bool saturated = false;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        if (!saturated) {
            v = v * 10 + (text[i] - '0');
            if (v > static_cast<long long>(INT_MAX) + 1)
                saturated = true;
        }
    }
    if (negative) {
        if (saturated || -v < INT_MIN)
            return INT_MIN;
        return static_cast<int>(-v);
    }
    if (saturated || v > INT_MAX)
        return INT_MAX;
    return static_cast<int>(v);
}

bool read_int(std::istream& in, int& value) {
    return read_token(in, value, parse_int);
}

bool read_double(std::istream& in, double& value) {
    return read_token(in, value, parse_double);
}

bool read_finite(std::istream& in, double& value) {
    return read_token(in, value, parse_finite);
}

bool parse_finite(std::string_view token, double& value) {
    double v = 0.0;
    if (!parse_double(token, v) || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

bool out_of_range(std::string_view token) {
    double v = 0.0;
    if (parse_double(token, v) && std::isinf(v)) {
        // Not the words inf and infinity themselves.
        const std::string_view body = token.substr(token[0] == '+' || token[0] == '-' ? 1 : 0);
        return !body.empty() &&
               (std::isdigit(static_cast<unsigned char>(body[0])) || body[0] == '.');
    }
    long long whole = 0;
    const std::string_view digits =
        token.substr(!token.empty() && (token[0] == '+' || token[0] == '-'));
    return !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos &&
           !parse_long(token, whole);
}

std::string shown(std::string_view token) {
    std::string out;
    for (size_t i = 0; i < token.size() && i < 24; ++i) {
        unsigned char c = static_cast<unsigned char>(token[i]);
        out += (c >= 0x20 && c < 0x7f) ? static_cast<char>(c) : '?';
    }
    if (token.size() > 24)
        out += "...";
    return out;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && is_space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_space(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace io
