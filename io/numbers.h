#pragma once
// Number text in the C locale, whatever locale the process runs in. Files
// and windows alike format and read numbers through these, so a user with a
// decimal-comma locale still gets "0.5" on screen and in every file.

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace io {

// printf-style formatting done in the C locale ("%.18g", "%02.5f", "%d", ...).
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// The shortest text that reads back (through parse_double) as exactly this
// double, in the C locale: 0.1 as "0.1", 1e300 as "1e+300", 0.5 as "0.5".
// Not-a-number is "nan" whatever its sign, the infinities "inf" and "-inf".
std::string shortest(double value);

// Reads a whole token as a double: decimal or scientific notation with an
// optional sign, and the words inf, infinity and nan (any case, with a sign).
// Any exponent length is accepted. False when the token is not all number.
bool parse_double(std::string_view token, double& value);

// parse_double for a value that must be a real number: nan, the
// infinities and a number too large for a double (1e400) are refused.
bool parse_finite(std::string_view token, double& value);

// Whether the token is a number written well but too large to hold: a
// decimal number beyond the double range (1e400), or a whole number beyond
// 64 bits. Messages say "is out of range" for it rather than "is not a
// number".
bool out_of_range(std::string_view token);

// A token as it may stand in a one-line reason: at most 24 characters, each
// printable (others as '?'), "..." after a longer one.
std::string shown(std::string_view token);

// Reads a whole token as a decimal int; false when it is not all digits
// (with an optional sign) or does not fit an int.
bool parse_int(std::string_view token, int& value);

// Reads a whole token as a decimal long long, the way parse_int reads an
// int.
bool parse_long(std::string_view token, long long& value);

// A whole number with its thousands grouped by commas from 1,000 on
// ("5,000", "1,234,567"), whatever the locale: the texts people read.
std::string grouped(long long value);
std::string grouped(unsigned long long value);
inline std::string grouped(unsigned long value) {
    return grouped(static_cast<unsigned long long>(value));
}
inline std::string grouped(int value) {
    return grouped(static_cast<long long>(value));
}

// The leading number of a text, the way the C library's strtod reads it
// (leading white space, then the longest number that can be read; what follows
// is ignored), but always with the decimal point. None when no number starts
// the text.
std::optional<double> leading_double(std::string_view text);

// The leading integer of a text as atoi reads it (leading white space, an
// optional sign, the digits up to the first other character; 0 when there
// are none), except that a number beyond the int range reads as the nearest
// int instead of being undefined.
int leading_int(std::string_view text);

// The white space between tokens, whatever the locale: space, tab, line feed,
// carriage return, vertical tab and form feed. Takes a char or a stream's
// int_type (eof is not white space).
inline bool is_space(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The text without the white space around it.
std::string_view trimmed(std::string_view text);

// The next token of a stream (after any white space, up to the next white
// space or the end) read whole as parse_int / parse_double read it. False,
// with the stream failed, when the stream is not good, the token is missing
// or it is not all number; the eof bit is set when the token reaches the end
// of the stream.
bool read_int(std::istream& in, int& value);
bool read_double(std::istream& in, double& value);
// read_double as parse_finite reads the token.
bool read_finite(std::istream& in, double& value);

} // namespace io
