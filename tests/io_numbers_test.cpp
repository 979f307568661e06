/*
 * Checks how numbers become text and how text becomes numbers, independent of the locale. The
 * whole-token parsers return a bool and store through a reference, the leading-number readers
 * accept trailing text, and the stream readers also keep the stream's fail and eof flags in step.
 * Most tests walk a table of cases and print the input when one fails. Where a decimal-comma
 * locale is needed, a guard object is created first, and the checks after it run with that locale
 * in effect.
 */
#include "io/numbers.h"
#include "tests/support/test_support.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <utility>

namespace {

// Eighteen significant digits show the double that is really stored, so 0.9 prints as
// 0.900000000000000022. The six digits of %g round that away, and also turn 0.1234567 into
// 0.123457.
TEST(Numbers, FormatsTheFileForms) {
    struct CASE {
        double v;
        const char* g18;
        const char* g6;
    } cases[] = {
        {0.0, "0", "0"},
        {0.5, "0.5", "0.5"},
        {0.9, "0.900000000000000022", "0.9"},
        {0.00001, "1.00000000000000008e-05", "1e-05"},
        {-0.25, "-0.25", "-0.25"},
        {0.1234567, "0.123456700000000003", "0.123457"},
        {99.0, "99", "99"},
        {1e300, "1.00000000000000005e+300", "1e+300"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(io::format("%.18g", c.v), c.g18);
        EXPECT_EQ(io::format("%g", c.v), c.g6);
    }
    EXPECT_EQ(io::format("%.18g", INFINITY), "inf");
    EXPECT_EQ(io::format("%.18g", -INFINITY), "-inf");
    EXPECT_EQ(io::format("%4d|%d", 7, -12345), "   7|-12345");
}

TEST(Numbers, FormatsWithThePointUnderADecimalCommaLocale) {
    orve_test::DECIMAL_COMMA_LOCALE comma;
    // Without the locale the rest would pass and prove nothing, so its absence is a failure here.
    ASSERT_TRUE(comma.active()) << comma.why();
    char native[64];
    // The C library's own snprintf follows the locale, so a comma in its output proves the setting
    // took hold before io::format is tried.
    std::snprintf(native, sizeof native, "%.1f", 0.5);
    ASSERT_STREQ(native, "0,5") << "the locale is not in effect";
    EXPECT_EQ(io::format("%.18g %02.5f %.15f", 0.9, 0.5, 0.125),
              "0.900000000000000022 0.50000 0.125000000000000");
    EXPECT_EQ(io::leading_double("0.5x"), 0.5);
    double v = 0;
    ASSERT_TRUE(io::parse_double("0.25", v));
    EXPECT_EQ(v, 0.25);
}

TEST(Numbers, GroupsThousandsWithCommas) {
    // LLONG_MIN is the hard case: its magnitude is one more than LLONG_MAX, so it cannot be
    // negated within a long long before grouping.
    const std::pair<long long, const char*> cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {17561, "17,561"},
        {-1400, "-1,400"},
        {1234567, "1,234,567"},
        {LLONG_MAX, "9,223,372,036,854,775,807"},
        {LLONG_MIN, "-9,223,372,036,854,775,808"},
    };
    for (const auto& [n, text] : cases)
        EXPECT_EQ(io::grouped(n), text) << n;
}

TEST(Numbers, ParsesWholeTokens) {
    // The token must be a decimal number from end to end, with one sign at most. Too large a value
    // is not an error: 1e999 is accepted and gives infinity.
    struct CASE {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"0", true, 0.0},
        {"0.5", true, 0.5},
        {"-0.25", true, -0.25},
        {"+1.5", true, 1.5},
        {"1.00000000000000008e-05", true, 0.00001},
        {"1.00000000000000008e-005", true, 0.00001}, // three exponent digits
        {"1e999", true, INFINITY},
        {"0.622459331201854593", true, 0.622459331201854593},
        {"", false, 0},
        {"abc", false, 0},
        {"1.5x", false, 0},
        {"--1", false, 0},
        {"+-1", false, 0},
        {"0x10", false, 0},
        {"1,5", false, 0},
    };
    for (const auto& c : cases) {
        double v = -42.0;
        EXPECT_EQ(io::parse_double(c.text, v), c.ok) << c.text;
        // The stored value is compared only after a success; for refused tokens this table checks
        // nothing but the return value.
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    double v = 0;
    ASSERT_TRUE(io::parse_double("inf", v));
    EXPECT_EQ(v, INFINITY);
    ASSERT_TRUE(io::parse_double("-inf", v));
    EXPECT_EQ(v, -INFINITY);
    for (const char* nan : {"nan", "-nan", "NaN"}) {
        ASSERT_TRUE(io::parse_double(nan, v)) << nan;
        // A nan is unequal even to itself, so EXPECT_EQ could not confirm it.
        EXPECT_TRUE(std::isnan(v)) << nan;
    }
}

TEST(Numbers, ParsesInts) {
    // Out of range is refused here, not clamped: 2147483647 is read and 2147483648 is not. Forms
    // such as 1.0 and 1e3 are refused even though their values are whole.
    struct CASE {
        const char* text;
        bool ok;
        int value;
    } cases[] = {
        {"0", true, 0},
        {"17", true, 17},
        {"-3", true, -3},
        {"+8", true, 8},
        {"2147483647", true, INT_MAX},
        {"-2147483648", true, INT_MIN},
        {"2147483648", false, 0},
        {"1.0", false, 0},
        {"", false, 0},
        {"x1", false, 0},
        {"1e3", false, 0},
        {"+-1", false, 0},
        {"--1", false, 0},
    };
    for (const auto& c : cases) {
        int v = -42;
        EXPECT_EQ(io::parse_int(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

TEST(Numbers, ParsesWholeLongs) {
    long long v = -42;
    EXPECT_TRUE(io::parse_long("4294967295", v));
    EXPECT_EQ(v, 4294967295LL);
    EXPECT_TRUE(io::parse_long("-9223372036854775808", v));
    EXPECT_EQ(v, LLONG_MIN);
    // The first text is one above LLONG_MAX, and the last shows that even a trailing blank makes
    // the token malformed.
    for (const char* bad : {"9223372036854775808", "1.5", "", "+-1", "12 "})
        EXPECT_FALSE(io::parse_long(bad, v)) << bad;
}

TEST(Numbers, ShortestFormReadsBackExactly) {
    // 0.30000000000000004 needs all 17 digits, because 0.3 reads back as a neighbouring double.
    struct CASE {
        double v;
        const char* text;
    } cases[] = {
        {0.0, "0"},        {0.1, "0.1"},
        {0.25, "0.25"},    {-1.5, "-1.5"},
        {1e300, "1e+300"}, {1e-7, "1e-07"},
        {100.0, "100"},    {0.30000000000000004, "0.30000000000000004"},
        {INFINITY, "inf"}, {-INFINITY, "-inf"},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(io::shortest(c.v), c.text);
    EXPECT_EQ(io::shortest(std::nan("")), "nan");
    // The sign of a nan is dropped, unlike that of infinity.
    EXPECT_EQ(io::shortest(-std::nan("")), "nan");

    // A spread of doubles, including subnormals and the largest: each reads
    // back bit for bit, and is never longer than 17 significant digits.
    std::uint64_t bits = 0x9E3779B97F4A7C15u;
    for (int i = 0; i < 10000; ++i) {
        // Unsigned arithmetic wraps modulo 2^64 by definition, so the overflow here is intended
        // and well defined.
        bits = bits * 6364136223846793005u + 1442695040888963407u;
        double d;
        std::memcpy(&d, &bits, sizeof d);
        // Some bit patterns are infinities or nans. A nan's sign and payload do not survive as
        // text, so the bitwise check below could not hold for it.
        if (!std::isfinite(d))
            continue;
        double back = 0;
        std::string text = io::shortest(d);
        ASSERT_TRUE(io::parse_double(text, back)) << text;
        // Comparing bytes, unlike ==, also tells -0.0 from 0.0.
        ASSERT_EQ(std::memcmp(&back, &d, sizeof d), 0) << text;
        ASSERT_LE(text.size(), io::format("%.17g", d).size()) << text;
    }

    // Under a decimal-comma locale too.
    orve_test::DECIMAL_COMMA_LOCALE comma;
    ASSERT_TRUE(comma.active()) << comma.why();
    EXPECT_EQ(io::shortest(0.5), "0.5");
}

TEST(Numbers, ReadsLeadingNumbersLikeTheCLibrary) {
    EXPECT_EQ(io::leading_double("0.5x"), 0.5);
    EXPECT_EQ(io::leading_double("  2e-1 rest"), 0.2);
    // No number gives an empty optional, so a caller can tell it from a real 0. leading_int below
    // returns plain 0 for "abc", where that difference is lost.
    EXPECT_FALSE(io::leading_double("x0.5").has_value());
    EXPECT_FALSE(io::leading_double("").has_value());
    EXPECT_TRUE(std::isinf(*io::leading_double("inf")));

    // Values outside int are clamped to the nearest end: 2147483648 gives INT_MAX, where parse_int
    // refuses the same text.
    struct CASE {
        const char* text;
        int value;
    } cases[] = {
        {"15", 15},
        {" 20", 20},
        {"-3abc", -3},
        {"abc", 0},
        {"", 0},
        {"\t7\n", 7},
        {"+4", 4},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
        {"2147483648", INT_MAX},
        {"-2147483648", INT_MIN},
        {"12,5", 12},
    };
    for (const auto& c : cases)
        EXPECT_EQ(io::leading_int(c.text), c.value) << c.text;
}

// The record readers of the node, network and pattern files: one token at a
// time, any of the six white-space characters between, the stream failed on
// a missing or malformed token and at eof only once the end was reached.
TEST(Numbers, ReadsTokensFromAStream) {
    // "4 " shows the eof rule. The first read stops at the blank, so eof is not yet set; a second
    // read skips the blank, meets the end and sets both fail and eof. In "3 1.5 2" the second read
    // fails, and the third fails too although 2 is a valid int, because the stream stays failed.
    struct CASE {
        const char* text;
        const char* kinds;   // 'i' read_int, 'd' read_double, one per read
        int good_reads;      // the reads that succeed, from the first
        double last;         // the value of the last good read
        bool eof_after_good; // after the last good read
        bool eof_at_end;     // after every read
    } cases[] = {
        {" 12\t-3\r\n\v\f7", "iii", 3, 7, true, true},
        {"4 ", "i", 1, 4, false, false},
        {"4 ", "ii", 1, 4, false, true},
        {"0.5\n-1e-3\n", "dd", 2, -1e-3, false, false},
        {"1.5 x 2", "ddd", 1, 1.5, false, false},
        {"3 1.5 2", "iii", 1, 3, false, false},
        {"0,5", "d", 0, 0, false, true},
        {"", "i", 0, 0, false, true},
        {" \r\n", "d", 0, 0, false, true},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.text);
        const std::string kinds = c.kinds;
        double last = -99.0;
        for (int r = 0; r < static_cast<int>(kinds.size()); ++r) {
            // Both variables start at -99, a value no case contains, so a failed read that stored
            // something would show.
            double d = -99.0;
            int i = -99;
            bool ok = kinds[r] == 'i' ? io::read_int(in, i) : io::read_double(in, d);
            EXPECT_EQ(ok, r < c.good_reads) << c.text << " read " << r;
            EXPECT_EQ(in.fail(), r >= c.good_reads) << c.text << " read " << r;
            if (ok) {
                last = kinds[r] == 'i' ? i : d;
            } else {
                EXPECT_TRUE(i == -99 && d == -99.0) << c.text << ": a failed read stores nothing";
            }
            // Never true when good_reads is 0, so eof_after_good has no effect in those rows.
            if (r + 1 == c.good_reads) {
                EXPECT_EQ(in.eof(), c.eof_after_good) << c.text;
            }
        }
        EXPECT_EQ(in.eof(), c.eof_at_end) << c.text;
        if (c.good_reads > 0) {
            EXPECT_EQ(last, c.last) << c.text;
        }
    }

    // A stream that has already failed gives nothing more.
    std::istringstream failed("5");
    failed.setstate(std::ios::failbit);
    int v = -1;
    EXPECT_FALSE(io::read_int(failed, v));
    EXPECT_EQ(v, -1);
}

} // namespace
