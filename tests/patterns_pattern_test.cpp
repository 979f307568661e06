/*
 * Checks a single pattern: the text record it writes, how it reads one back, and how it copies
 * values from another pattern. Reading goes through a stream whose fail state is the sign of a bad
 * record, so a caller has to look at the stream before using the pattern. The tests also fix where
 * the stream stands after a record, since the next record is read from there.
 */
#include "training/pattern.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

// The input and output counts come from the lengths of the two lists, so a test that wants an 8
// and 4 pattern must write out all twelve values.
std::unique_ptr<PATTERN> make(int id, std::initializer_list<double> in,
                              std::initializer_list<double> out) {
    return std::make_unique<PATTERN>(static_cast<int>(in.size()), static_cast<int>(out.size()), id,
                                     in.begin(), out.begin());
}

std::string record(const PATTERN& p) {
    std::ostringstream out;
    p.save(out);
    return out.str();
}

TEST(Pattern, RecordIsIdThenTabSeparatedValues) {
    auto p = make(3, {1, 0, 0, 0, 0, 0, 0, 1}, {1, 0, 0, 0});
    EXPECT_EQ(record(*p), "3\t1\t0\t0\t0\t0\t0\t0\t1\t1\t0\t0\t0\n");
}

TEST(Pattern, ValuesUseSixSignificantDigits) {
    auto p = make(-12, {0.5, 0.1234567, 99, 1e-5, -0.25, 123456789, 1.5e300, 0},
                  {2.0 / 3.0, 1e6, 100000, -1});
    // Six significant digits lose the rest of 0.1234567. The exponent form starts at 1e6 and below
    // 1e-4, so 100000 stays plain while 1e6 becomes 1e+06 and 1e-5 becomes 1e-05.
    EXPECT_EQ(record(*p), "-12\t0.5\t0.123457\t99\t1e-05\t-0.25\t1.23457e+08\t1.5e+300\t0\t"
                          "0.666667\t1e+06\t100000\t-1\n");
}

TEST(Pattern, PrintWritesOneLineToStandardOutput) {
    auto p = make(3, {1, 0, 0, 0, 0, 0, 0, 1}, {1, 0, 0, 0.5});
    testing::internal::CaptureStdout();
    p->print();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ID: 3   In: 1 0 0 0 0 0 0 1    Out: 1 0 0 0.5 \n");
}

TEST(Pattern, CopyFromDecidesInputsAndOutputsEachOnItsOwn) {
    struct CASE {
        const char* name;
        int in_count, out_count;
        bool inputs_copied, outputs_copied;
    };
    const CASE cases[] = {
        {"same shape", 8, 4, true, true},
        {"one output fewer", 8, 3, true, false},
        {"one input fewer", 7, 4, false, true},
        {"nothing alike", 2, 2, false, false},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        // The source is all 9 and 7 and the target all 0, so each value shows whether it was
        // copied. With 7 inputs and 4 outputs the inputs stay 0 and the outputs become 7: a group
        // whose count differs is left alone as a whole, not copied in part.
        double in[8] = {9, 9, 9, 9, 9, 9, 9, 9};
        double out[4] = {7, 7, 7, 7};
        PATTERN other(c.in_count, c.out_count, 42, in, out);
        auto p = make(1, {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0});
        p->copy_from(other);
        EXPECT_EQ(p->get_id(), 1);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(p->in_value(i), c.inputs_copied ? 9.0 : 0.0) << "input " << i;
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(p->out_value(j), c.outputs_copied ? 7.0 : 0.0) << "output " << j;
    }
}

TEST(Pattern, StreamConstructorReadsIdAndValues) {
    // The thirteen numbers are spread over three lines and separated by tabs, blanks and line
    // feeds, since any white space may stand between values.
    std::istringstream in("  17\t0.5 -2\n1e2 0 0 0 0 0\n\t1 2 3 4\n\nnext");
    PATTERN p(8, 4, in);
    ASSERT_FALSE(in.fail());
    EXPECT_EQ(p.get_id(), 17);
    const double want_in[8] = {0.5, -2, 100, 0, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(p.in_value(i), want_in[i]);
    for (int j = 0; j < 4; ++j)
        EXPECT_EQ(p.out_value(j), j + 1.0);
    // Both line feeds after the record are taken, nothing more.
    EXPECT_EQ(in.peek(), 'n');
}

TEST(Pattern, LoadTakesLineEndsButNotBlanks) {
    double none[4] = {};
    {
        std::istringstream in("1 2 3 4\r\n\n\r\n \n");
        // load reads the values without an id, so with no inputs the four numbers fill the four
        // outputs. It then takes carriage returns and line feeds in any mix and stops at the first
        // blank.
        PATTERN p(0, 4, 0, none, none);
        p.load(in);
        EXPECT_EQ(in.peek(), ' ');
    }
    {
        // The tab directly after the last value stops it at once, and the line feed behind the tab
        // stays unread too.
        std::istringstream in("1 2 3 4\t\n");
        PATTERN p(0, 4, 0, none, none);
        p.load(in);
        EXPECT_EQ(in.peek(), '\t');
    }
}

TEST(Pattern, IncompleteRecordFailsTheStream) {
    const char* texts[] = {
        "",                                    // nothing at all
        "3 1 0 0 0 0 0 0 1 1 0 0",             // one output missing
        "3 1 0 0 0 x 0 0 1 1 0 0 0",           // text for a number
        "3 1 0 0 0 0,5 0 0 1 1 0 0 0",         // decimal comma
        "x 1 0 0 0 0 0 0 1 1 0 0 0",           // text for the id
        "99999999999 1 0 0 0 0 0 0 1 1 0 0 0", // id beyond the int range
        // A value a set can hold is a real number: these are none.
        "3 inf 0 0 0 0 0 0 1 1 0 0 0", "3 1 -inf 0 0 0 0 0 1 1 0 0 0",
        "3 1 0 0 0 0 0 0 1 1 0 0 nan", "3 1 0 -nan 0 0 0 0 1 1 0 0 0",
        "3 1 0 0 0 0 0 0 1e400 1 0 0 0", // beyond the double range
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // Construction itself completes for each of these texts; only the stream tells that the
        // record was bad.
        std::istringstream in(text);
        PATTERN p(8, 4, in);
        EXPECT_TRUE(in.fail());
    }
}

} // namespace
