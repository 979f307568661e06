/*
 * Checks the set of patterns in memory and its file in both directions. The lenient reading counts
 * numbers, appends each complete record and stops at the first bad one, while the strict reading
 * takes one record per line and adds either all it read or nothing. Both append to what the set
 * already holds and stop at its 1000 slots, reporting leftovers through a flag. Most tests compare
 * the set written out again, or just its ids, with the expected text or list. The save tests make
 * a write fail through a process-wide hook, which has to be removed afterwards.
 */
#include "training/training_set.h"

#include "io/save_file.h"
#include "tests/support/test_support.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using orve_test::read_file;
using orve_test::write_file;

// Two records as the writer writes them.
const std::string R1 = "3\t1\t0\t0\t0\t0\t0\t0\t1\t1\t0\t0\t0\n";
const std::string R2 = "7\t0\t1\t0\t0\t0\t0\t0\t0\t0\t1\t0\t0\n";

std::unique_ptr<PATTERN> make(int id, double fill = 0.0) {
    double in[8], out[4];
    for (int i = 0; i < 8; ++i)
        in[i] = fill + i;
    for (int j = 0; j < 4; ++j)
        out[j] = fill - j;
    return std::make_unique<PATTERN>(8, 4, id, in, out);
}

// Comparing this text checks ids, values and order at once, though only to the six digits the
// writer keeps.
std::string saved(const TRAINING_SET& set) {
    std::ostringstream out;
    set.save(out);
    return out.str();
}

std::vector<int> ids(const TRAINING_SET& set) {
    std::vector<int> v;
    for (int i = 0; i < set.count(); ++i)
        v.push_back(set.pattern_at(i).get_id());
    return v;
}

// The editor's Add: the new pattern's id is the count at that moment.
bool add(TRAINING_SET& set) {
    // Because the id is the count and not a running number, ids repeat once a pattern has been
    // removed.
    return set.append(make(set.count()));
}

TEST(TrainingSetFile, WrittenByteForByte) {
    TRAINING_SET set;
    const double in1[8] = {1, 0, 0, 0, 0, 0, 0, 1}, out1[4] = {1, 0, 0, 0};
    const double in2[8] = {0.5, 0.1234567, 99, 0, 1e-5, 0, 0, 2}, out2[4] = {0, 1, 0.25, 0};
    set.append(std::make_unique<PATTERN>(8, 4, 3, in1, out1));
    set.append(std::make_unique<PATTERN>(8, 4, 0, in2, out2));
    orve_test::TEMP_DIR dir;
    std::string error;
    ASSERT_TRUE(save_training_set_file(set, dir.file("ORVENet.trn"), error)) << error;
    EXPECT_EQ(read_file(dir.file("ORVENet.trn")),
              "3\t1\t0\t0\t0\t0\t0\t0\t1\t1\t0\t0\t0\n"
              "0\t0.5\t0.123457\t99\t0\t1e-05\t0\t0\t2\t0\t1\t0.25\t0\n");
}

// Thirteen numbers make a record wherever the line ends fall. In the case with extra numbers the
// first line holds sixteen: the last three, 7 0 1, begin the second record and the ten numbers on
// the next line complete it.
TEST(TrainingSetFile, ReadByCountingNumbers) {
    struct CASE {
        const char* name;
        std::string text;
        std::string read; // the set written out again after loading
    };
    const CASE cases[] = {
        {"empty file", "", ""},
        {"two records", R1 + R2, R1 + R2},
        {"missing line end", R1 + R2.substr(0, R2.size() - 1), R1 + R2},
        {"trailing blank lines", R1 + R2 + "\n\n\n", R1 + R2},
        {"last line of blanks", R1 + R2 + " \t \n", R1 + R2},
        {"last line of blanks without line end", R1 + "  ", R1},
        {"blank line between records", R1 + "\n \n" + R2, R1 + R2},
        {"record over two lines", "3\t1\t0\t0\t0\t0\n0\t0\t1\t1\t0\t0\t0\n" + R2, R1 + R2},
        {"extra numbers start the next record",
         "3 1 0 0 0 0 0 0 1 1 0 0 0 7 0 1\n0 0 0 0 0 0 0 1 0 0\n", R1 + R2},
        {"CR LF line ends",
         "3\t1\t0\t0\t0\t0\t0\t0\t1\t1\t0\t0\t0\r\n"
         "7\t0\t1\t0\t0\t0\t0\t0\t0\t0\t1\t0\t0\r\n\r\n",
         R1 + R2},
        {"lone CR line ends",
         "3\t1\t0\t0\t0\t0\t0\t0\t1\t1\t0\t0\t0\r"
         "7\t0\t1\t0\t0\t0\t0\t0\t0\t0\t1\t0\t0\r\r",
         R1 + R2},
        {"malformed record ends reading", R1 + "8\t1\tx\t0\t0\t0\t0\t0\t0\t0\t1\t0\t0\n" + R2, R1},
        {"incomplete last record", R1 + R2 + "8 1 0 0 0\n", R1 + R2},
        {"ids kept as the file has them",
         "5 0 0 0 0 0 0 0 0 0 0 0 0\n5 0 0 0 0 0 0 0 0 0 0 0 0\n"
         "-2 0 0 0 0 0 0 0 0 0 0 0 0\n",
         "5\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\n5\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\n"
         "-2\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\n"},
        {"values rounded to six digits", "1 0.5 0.1234567 1e2 -0.25 0 0 0 0 0 0 0 0\n",
         "1\t0.5\t0.123457\t100\t-0.25\t0\t0\t0\t0\t0\t0\t0\t0\n"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        TRAINING_SET set;
        std::istringstream in(c.text);
        // The result is true even for the malformed and incomplete texts: false is kept for
        // records left over because the set is full. What was read before the fault stays in the
        // set.
        EXPECT_TRUE(set.load(in));
        EXPECT_EQ(saved(set), c.read);
    }
}

TEST(TrainingSetFile, LoadAppendsToWhatIsThere) {
    TRAINING_SET set;
    set.append(make(40));
    std::istringstream in(R1 + R2);
    set.load(in);
    EXPECT_EQ(ids(set), (std::vector<int>{40, 3, 7}));
}

TEST(TrainingSetFile, SaveAndOpenGiveTheSameSet) {
    TRAINING_SET set;
    // The ids run down from 10 to 6, so a reader that numbered the records itself would be
    // noticed. The values fit in six digits, which is why they can be compared exactly after the
    // round trip.
    for (int i = 0; i < 5; ++i)
        set.append(make(10 - i, 0.5 * i));
    orve_test::TEMP_DIR dir;
    std::string error;
    ASSERT_TRUE(save_training_set_file(set, dir.file("a.trn"), error)) << error;

    TRAINING_SET back;
    // Starts as true so that the check below proves the call sets it, and does not merely leave it
    // alone.
    bool full = true;
    ASSERT_TRUE(open_training_set_file(back, dir.file("a.trn"), full, error)) << error;
    EXPECT_FALSE(full);
    ASSERT_EQ(back.count(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(back.pattern_at(i).get_id(), 10 - i);
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(back.pattern_at(i).in_value(k), set.pattern_at(i).in_value(k));
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(back.pattern_at(i).out_value(k), set.pattern_at(i).out_value(k));
    }
}

TEST(TrainingSetFile, OpeningTheSameFileTwiceHoldsEachRecordTwice) {
    bool full = true;
    std::string error;
    TRAINING_SET set;
    // Opening adds to the set and does not replace its contents; nor are equal records or repeated
    // ids dropped.
    ASSERT_TRUE(open_training_set_file(set, orve_test::data_path("trn/crlf.trn"), full, error));
    ASSERT_TRUE(open_training_set_file(set, orve_test::data_path("trn/crlf.trn"), full, error));
    EXPECT_FALSE(full);
    EXPECT_EQ(saved(set), R1 + R2 + R1 + R2);
}

TEST(TrainingSetFile, OpenFailsOnlyWhenTheFileCannotBeOpened) {
    orve_test::TEMP_DIR dir;
    TRAINING_SET set;
    set.append(make(1));
    bool full = true;
    // The reason is the system's, for the caller to show.
    const struct {
        std::string path;
        int err;
    } unopenable[] = {{dir.file("missing.trn"), ENOENT}, {dir.path(), EISDIR}};
    for (const auto& c : unopenable) {
        std::string error;
        EXPECT_FALSE(open_training_set_file(set, c.path, full, error)) << c.path;
        // The system's text has to be contained in the message but need not be all of it.
        EXPECT_NE(error.find(std::strerror(c.err)), std::string::npos) << error;
    }
    // The pattern put in at the start is still there: a failed opening neither clears nor changes
    // the set.
    EXPECT_EQ(set.count(), 1);

    std::string error;
    write_file(dir.file("junk.trn"), "not a training set\n");
    // The file can be opened, so the result is true although its first word is no id and no record
    // is added.
    EXPECT_TRUE(open_training_set_file(set, dir.file("junk.trn"), full, error));
    EXPECT_FALSE(full);
    EXPECT_EQ(set.count(), 1);
}

// Where reading stopped, and why, for the caller to show: the record that
// did not read, with the line it begins on and the line of its fault.
TEST(TrainingSetFile, ReadingThatStopsEarlySaysWhereAndWhy) {
    orve_test::TEMP_DIR dir;
    const struct {
        const char* name;
        std::string text;
        int read;
        std::optional<READ_STOP> stop;
    } cases[] = {
        {"words", "hello world\n" + R1, 0,
         READ_STOP{1, "line 1: \"hello\" is not a whole number from -2147483648 to 2147483647 "
                      "(the id of the line item)"}},
        {"after blank lines", "\n  \r\n\t\n  3 1 0 x\n", 0,
         READ_STOP{4, "line 4: \"x\" is not a number (input 3 of the line item)"}},
        {"lone CR ends", "\r\rabc", 0,
         READ_STOP{3, "line 3: \"abc\" is not a whole number from -2147483648 to 2147483647 (the "
                      "id of the line item)"}},
        {"a fault on a later line of the record", R1 + R2 + "8 1 0 0\n0 0 nan 0 0 0 0 0 0\n", 2,
         READ_STOP{3, "line 4: \"nan\" is not a number (input 6 of the line item that begins on "
                      "line 3)"}},
        {"infinite", R1 + "8 1 0 0 0 0 0 0 -inf 0 0 0 0\n", 1,
         READ_STOP{2, "line 2: \"-inf\" is not a number (input 8 of the line item)"}},
        {"overflow", R1 + "8 1 0 0 0 0 0 0 0 1e400 0 0 0\n", 1,
         READ_STOP{2, "line 2: \"1e400\" is out of range (output 1 of the line item)"}},
        {"id too large", R1 + "2147483648 1 0 0 0 0 0 0 0 1 0 0 0\n", 1,
         READ_STOP{2, "line 2: \"2147483648\" is not a whole number from -2147483648 to "
                      "2147483647 (the id of the line item)"}},
        {"the file ends inside a record", R1 + "8 1 0\n0 0", 1,
         READ_STOP{2, "line 3: the file ends after 5 of the 13 numbers of the line item that "
                      "begins on line 2"}},
        // Reading went to the end: nothing to say.
        {"empty", "", 0, std::nullopt},
        {"white space only", " \n\t\r\n", 0, std::nullopt},
        {"blanks after the last record", R1 + R2 + " \t ", 2, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(dir.file("f.trn"), c.text);
        TRAINING_SET set;
        bool full = true;
        std::string error;
        // Starts with a stale value, so the cases without a stop prove that the call clears it.
        std::optional<READ_STOP> stop = READ_STOP{99, "stale"};
        // True in all these cases: for the lenient reading a stop is a remark to the caller and
        // not a failure.
        EXPECT_TRUE(open_training_set_file(set, dir.file("f.trn"), full, error, &stop));
        EXPECT_EQ(set.count(), c.read);
        EXPECT_EQ(stop, c.stop);
    }
    // A full set reads nothing, and that is no stop either.
    write_file(dir.file("f.trn"), R1);
    TRAINING_SET set;
    while (!set.full())
        set.append(make(0));
    bool full = false;
    std::string error;
    std::optional<READ_STOP> stop;
    EXPECT_TRUE(open_training_set_file(set, dir.file("f.trn"), full, error, &stop));
    // The file still holds a record that found no slot, and that is what raises the flag.
    EXPECT_TRUE(full);
    EXPECT_FALSE(stop.has_value());
}

// The command line's reading: one record per line, anything else refuses
// the whole file with the line, the reason and the records before it.
TEST(TrainingSetFile, StrictReadingRefusesAnyLineThatIsNotARecord) {
    orve_test::TEMP_DIR dir;
    // Separated by blanks where the other two records use tabs: the strict reading accepts both,
    // and this record counts among the three before the fault in the "too few" case.
    const std::string R3 = "9 0 0 1 0 0 0 0 0 0 0 1 0\n";
    const struct {
        const char* name;
        std::string text;
        std::string error; // empty: read, as the lenient reading reads it
    } cases[] = {
        {"records", R1 + R2, ""},
        {"CR LF, lone CR, blank lines, no last line end",
         "\r\n" + R1.substr(0, R1.size() - 1) + "\r\n \t\r" + R2.substr(0, R2.size() - 1), ""},
        {"empty", "", ""},
        {"a word", R1 + R2 + "8 1 0 0 0 zero 0 0 0 1 0 0 0\n",
         "line 3: \"zero\" is not a number (input 5); 2 records read before it"},
        {"a decimal comma", R1 + "8 1,5 0 0 0 0 0 0 0 1 0 0 0\n",
         "line 2: \"1,5\" is not a number (input 1); 1 record read before it"},
        {"hexadecimal", "8 0x10 0 0 0 0 0 0 0 1 0 0 0\n",
         "line 1: \"0x10\" is not a number (input 1); 0 records read before it"},
        {"nan", R1 + "8 1 0 0 0 0 0 0 0 1 0 0 NaN\n",
         "line 2: \"NaN\" is not a number (output 4); 1 record read before it"},
        {"infinite", R1 + "8 1 0 0 0 0 0 0 0 1 0 0 inf\n",
         "line 2: \"inf\" is not a number (output 4); 1 record read before it"},
        {"overflow", R1 + "8 1 0 0 0 0 -1e999 0 0 1 0 0 0\n",
         "line 2: \"-1e999\" is out of range (input 6); 1 record read before it"},
        {"too few", R1 + R2 + R3 + "8 1 0 0 0 0 0 0 0 1 0 0\n" + R1,
         "line 4: 12 values where a line item has an id and 12 numbers; 3 records read before it"},
        {"too many", R1 + "8 1 0 0 0 0 0 0 0 1 0 0 0 7\n",
         "line 2: 14 values where a line item has an id and 12 numbers; 1 record read before it"},
        {"a record over two lines", "3 1 0 0 0 0 0\n0 1 1 0 0 0\n",
         "line 1: 7 values where a line item has an id and 12 numbers; 0 records read before it"},
        {"id beyond 32 bits", "4294967296 1 0 0 0 0 0 0 0 1 0 0 0\n",
         "line 1: \"4294967296\" is not a whole number from -2147483648 to 2147483647 (the id); 0 "
         "records read before it"},
        {"id not whole", "1.0 1 0 0 0 0 0 0 0 1 0 0 0\n",
         "line 1: \"1.0\" is not a whole number from -2147483648 to 2147483647 (the id); 0 records "
         "read before it"},
        {"a byte-order mark", "\xEF\xBB\xBF" + R1,
         "line 1: the file begins with a byte-order mark; 0 records read before it"},
        {"a long word", R1 + "\n" + std::string(65, '1') + "\n",
         "line 3: a word longer than 64 characters where a number should be"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(dir.file("f.trn"), c.text);
        TRAINING_SET set;
        // One pattern is already there, so the test can tell a set left as it was from one that
        // was emptied.
        set.append(make(40));
        bool full = true;
        std::string error;
        // The call succeeds exactly when the case expects no error text.
        EXPECT_EQ(open_training_set_file_strictly(set, dir.file("f.trn"), full, error),
                  c.error.empty());
        EXPECT_EQ(error, c.error);
        EXPECT_FALSE(full);
        if (!c.error.empty()) {
            // The good records before the fault are not kept either, although the message counts
            // them. So the records must not show in the set until the whole file has been
            // accepted.
            EXPECT_EQ(ids(set), (std::vector<int>{40})) << "the set as it was";
            continue;
        }
        TRAINING_SET expected;
        expected.append(make(40));
        // The accepted texts differ only in their line ends and blank lines, so those that are not
        // empty must all give R1 and R2. The lenient loader builds the set to compare with.
        std::istringstream records(c.text == "" ? "" : R1 + R2);
        expected.load(records);
        EXPECT_EQ(saved(set), saved(expected));
    }
}

// Past the 1000 slots: the first 1000 and `full`, whatever follows.
TEST(TrainingSetFile, StrictReadingStopsWhenTheSetIsFull) {
    orve_test::TEMP_DIR dir;
    std::string text;
    for (int i = 0; i < 1001; ++i)
        text += R1;
    // Record 1001 finds no slot and reading ends there. The line of words after it would refuse
    // the whole file if it were still looked at.
    write_file(dir.file("f.trn"), text + "not read\n");
    TRAINING_SET set;
    bool full = false;
    std::string error;
    EXPECT_TRUE(open_training_set_file_strictly(set, dir.file("f.trn"), full, error)) << error;
    EXPECT_TRUE(full);
    EXPECT_EQ(set.count(), 1000);
}

// A word longer than any number (a file of one huge token, say) refuses the
// whole file at once, with its line; what was read before it is not kept.
TEST(TrainingSetFile, AWordLongerThanAnyNumberRefusesTheWholeFile) {
    orve_test::TEMP_DIR dir;
    write_file(dir.file("long.trn"), R1 + R2 + "\r" + std::string(1000, '9') + "\t0\n");
    TRAINING_SET set;
    set.append(make(1));
    bool full = true;
    std::string error;
    // This is the one fault in the text that makes the lenient reading return false. Other bad
    // words end the reading and keep the records before them; here R1 and R2 are dropped and only
    // the pattern with id 1 remains.
    EXPECT_FALSE(open_training_set_file(set, dir.file("long.trn"), full, error));
    EXPECT_EQ(error, "line 4: a word longer than 64 characters where a number should be");
    EXPECT_FALSE(full);
    EXPECT_EQ(ids(set), (std::vector<int>{1}));
}

TEST(TrainingSetFile, FailedSaveLeavesTheOldFileAndSaysWhy) {
    orve_test::TEMP_DIR dir;
    std::string path = dir.file("a.trn");
    write_file(path, R1);
    TRAINING_SET set;
    set.append(make(9));
    // Nonzero means failure with that error number, so the save fails at its write step as on a
    // full disk, and the other steps are let through.
    io::set_save_fault_hook(
        [](io::save_step step) { return step == io::save_step::write ? ENOSPC : 0; });
    std::string error;
    EXPECT_FALSE(save_training_set_file(set, path, error));
    // Removed before the remaining checks, so that later saves in the process work again.
    io::set_save_fault_hook(nullptr);
    EXPECT_FALSE(error.empty());
    // The old record is still complete, so the new contents must not go over the old file before
    // they have been written in full.
    EXPECT_EQ(read_file(path), R1);
}

TEST(TrainingSetFile, DecimalCommaLocaleChangesNothing) {
    TRAINING_SET set;
    const double in[8] = {0.5, 0.1234567, 99, 1e-5, -2.75, 0, 1, 1e300},
                 out[4] = {0.25, 0, 1, 0.999};
    set.append(std::make_unique<PATTERN>(8, 4, 12, in, out));
    orve_test::TEMP_DIR dir;
    std::string error;
    // Written before the locale changes, as the reference for the second file.
    ASSERT_TRUE(save_training_set_file(set, dir.file("c.trn"), error)) << error;

    orve_test::DECIMAL_COMMA_LOCALE comma;
    // Without a decimal-comma locale on the machine the rest would prove nothing, so the test is
    // skipped and not passed.
    if (!comma.active())
        GTEST_SKIP() << comma.why();
    ASSERT_TRUE(save_training_set_file(set, dir.file("comma.trn"), error)) << error;
    EXPECT_EQ(read_file(dir.file("comma.trn")), read_file(dir.file("c.trn")));

    TRAINING_SET back;
    bool full = true;
    // The locale is still active here, so the reading is tested under it too. A reader that
    // followed the locale would stop at the point in "0.5".
    ASSERT_TRUE(open_training_set_file(back, dir.file("comma.trn"), full, error)) << error;
    ASSERT_EQ(back.count(), 1);
    // These three values are exact in binary and fit in six digits, so they come back equal;
    // 0.1234567 would not.
    EXPECT_EQ(back.pattern_at(0).in_value(0), 0.5);
    EXPECT_EQ(back.pattern_at(0).in_value(4), -2.75);
    EXPECT_EQ(back.pattern_at(0).out_value(0), 0.25);
}

TEST(TrainingSet, RemoveMovesLaterPatternsDownAndKeepsIds) {
    TRAINING_SET set;
    for (int i = 0; i < 6; ++i)
        add(set);
    EXPECT_EQ(set.pattern_at(5).get_id(), 5);

    // Positions move and ids do not: the pattern with id 5 goes from position 5 to position 4.
    set.remove_at(0);
    ASSERT_EQ(set.count(), 5);
    EXPECT_EQ(set.pattern_at(4).get_id(), 5);

    add(set); // takes id 5 again: ids may repeat
    EXPECT_EQ(ids(set), (std::vector<int>{1, 2, 3, 4, 5, 5}));

    // The argument is a position and not an id: position 2 holds the pattern with id 3.
    set.remove_at(2);
    EXPECT_EQ(ids(set), (std::vector<int>{1, 2, 4, 5, 5}));
    set.remove_at(4); // the last one
    EXPECT_EQ(ids(set), (std::vector<int>{1, 2, 4, 5}));
    // Four patterns remain, so 4 is the first position past the end; it is ignored just as -1 is.
    set.remove_at(4); // beyond the set: nothing
    set.remove_at(-1);
    EXPECT_EQ(ids(set), (std::vector<int>{1, 2, 4, 5}));

    // The count is 4 again, so the new pattern gets id 4 although a pattern with that id is
    // already in the set.
    add(set);
    EXPECT_EQ(ids(set), (std::vector<int>{1, 2, 4, 5, 4}));
}

TEST(TrainingSet, TakeAndInsertMoveThePatternsThemselves) {
    TRAINING_SET set;
    for (int i = 0; i < 4; ++i)
        add(set);
    // The address is kept to prove that taking and inserting hand over the object itself and make
    // no new one.
    const PATTERN* second = &set.pattern_at(1);
    std::unique_ptr<PATTERN> taken = set.take_at(1);
    EXPECT_EQ(taken.get(), second);
    EXPECT_EQ(ids(set), (std::vector<int>{0, 2, 3}));
    // Three patterns are left, so position 3 is past the end and gives null.
    EXPECT_EQ(set.take_at(3), nullptr);
    EXPECT_EQ(set.take_at(-1), nullptr);

    // A position equal to the count is allowed and appends. Null means that the set has taken the
    // pattern over; a refused pattern comes back as the result.
    EXPECT_EQ(set.insert_at(3, std::move(taken)), nullptr); // at the end
    EXPECT_EQ(ids(set), (std::vector<int>{0, 2, 3, 1}));
    EXPECT_EQ(&set.pattern_at(3), second);
    // The argument is evaluated before insert_at runs, so the pattern has already left the set and
    // the others have closed up when position 0 is filled.
    EXPECT_EQ(set.insert_at(0, set.take_at(3)), nullptr); // at the front
    EXPECT_EQ(ids(set), (std::vector<int>{1, 0, 2, 3}));

    // A place beyond the end, or a full set, gives the pattern back.
    std::unique_ptr<PATTERN> stray = make(9);
    // With four patterns position 4 would still be allowed; 5 is the first one refused. The
    // refused pattern is assigned back to `stray`, which keeps it for the next attempt.
    EXPECT_NE(stray = set.insert_at(5, std::move(stray)), nullptr);
    while (!set.full())
        add(set);
    // Position 0 is valid in itself, so this refusal can only come from the set being full.
    EXPECT_NE(set.insert_at(0, std::move(stray)), nullptr);
    EXPECT_EQ(set.count(), TRAINING_SET::capacity);
}

TEST(TrainingSet, ClearEmptiesTheSetForReuse) {
    TRAINING_SET set;
    for (int i = 0; i < 3; ++i)
        add(set);
    set.clear();
    EXPECT_EQ(set.count(), 0);
    EXPECT_EQ(saved(set), "");
    // The count starts at 0 again, and so does the id given by add.
    add(set);
    EXPECT_EQ(ids(set), (std::vector<int>{0}));
}

TEST(TrainingSet, FullSetRefusesAppend) {
    TRAINING_SET set;
    for (int i = 0; i < TRAINING_SET::capacity; ++i)
        ASSERT_TRUE(add(set)) << i;
    EXPECT_TRUE(set.full());
    // The id 5000 occurs nowhere else; the checks below show that neither the count nor the last
    // pattern changed.
    EXPECT_FALSE(set.append(make(5000)));
    EXPECT_EQ(set.count(), 1000);
    EXPECT_EQ(set.pattern_at(999).get_id(), 999);

    // One removal frees one slot, and the set accepts a pattern again at once.
    set.remove_at(0);
    EXPECT_FALSE(set.full());
    EXPECT_TRUE(add(set));
}

TEST(TrainingSet, LoadStopsWhenTheSetIsFull) {
    struct CASE {
        const char* name;
        int before; // patterns in the set before the file is read
        std::string text;
        bool reported_full; // records were left over
        std::vector<int> last_ids;
    };
    const std::string R3 = "11 0 0 0 0 0 0 0 0 0 0 0 0\n";
    // The patterns already there have the ids 0, 1, 2 and so on. With 998 of them the last id is
    // 997, two slots take the records 3 and 7, and record 11 is left over. With 997 the three
    // records fit exactly, and a set that is full with nothing left to read is not reported.
    const CASE cases[] = {
        {"records left over", 998, R1 + R2 + R3, true, {997, 3, 7}},
        {"exactly filled", 997, R1 + R2 + R3, false, {3, 7, 11}},
        {"already full", 1000, R1, true, {997, 998, 999}},
        {"already full, nothing to read", 1000, "\n\n", false, {997, 998, 999}},
        {"already full, malformed file", 1000, "x y z\n", false, {997, 998, 999}},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        TRAINING_SET set;
        for (int i = 0; i < c.before; ++i)
            add(set);
        std::istringstream in(c.text);
        // load returns false only when a further record was there to read. Blank lines or words
        // that make no record do not count as left over, even if the set was full from the start.
        EXPECT_EQ(set.load(in), !c.reported_full);
        // Asserted first because the next lines step back three places from the end of the id
        // list.
        ASSERT_EQ(set.count(), 1000);
        std::vector<int> all = ids(set);
        EXPECT_EQ(std::vector<int>(all.end() - 3, all.end()), c.last_ids);
    }

    // Through the file: the flag reaches the caller.
    orve_test::TEMP_DIR dir;
    write_file(dir.file("three.trn"), R1 + R2 + R3);
    TRAINING_SET set;
    for (int i = 0; i < 999; ++i)
        add(set);
    // Starts as false here, so the flag can only be raised by the call.
    bool full = false;
    std::string error;
    ASSERT_TRUE(open_training_set_file(set, dir.file("three.trn"), full, error)) << error;
    EXPECT_TRUE(full);
    // The single free slot, position 999, takes the first record with id 3; the other two stay in
    // the file.
    EXPECT_EQ(set.pattern_at(999).get_id(), 3);
}

} // namespace
