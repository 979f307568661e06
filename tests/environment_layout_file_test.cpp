/*
 * Checks the text form of a grid world in both directions: what saving writes, and how leniently
 * reading turns header, rows, odd tokens and line ends into sizes and cells. The reading tests
 * pass a string through `read_text` or a file through `open_layout`, then look at the world's
 * cells and sizes. Many start from a world filled with 9, so a cell the reader left alone differs
 * from one it set to 0. The fault tests look at the notes `read_layout` returns instead. The save
 * tests install a hook that makes one step of the save fail; it outlives the test body and has to
 * be cleared after each case.
 */
#include "environment/layout_file.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "io/save_file.h"
#include "tests/support/test_support.h"

namespace {

using orve_test::TEMP_DIR;

// Every cell of the 50 x 50 array holds `code`.
GRID_WORLD filled_world(int code, int cell_size = 15, int grid_size = 20) {
    // Fills all 2500 cells, not just those inside `grid_size`, because the reader stores all 50
    // rows whatever the grid size is. The default sizes match the "15,20" header that many tests
    // use.
    GRID_WORLD w;
    w.set_cell_size(cell_size);
    w.set_grid_size(grid_size);
    for (int x = 0; x < 50; ++x)
        for (int y = 0; y < 50; ++y)
            w.store_cell(x, y, code);
    return w;
}

// Drops the notes that `read_layout` returns; tests that use this look only at the world.
void read_text(GRID_WORLD& w, const std::string& text) {
    std::istringstream in(text);
    read_layout(w, in);
}

// Compares sizes and all 2500 cells; returns the first difference.
testing::AssertionResult same_world(const GRID_WORLD& a, const GRID_WORLD& b) {
    // Bob's position is not compared, so two worlds that differ only in where he stands count as
    // the same.
    if (a.cell_size() != b.cell_size() || a.grid_size() != b.grid_size())
        return testing::AssertionFailure() << "sizes " << a.cell_size() << "," << a.grid_size()
                                           << " vs " << b.cell_size() << "," << b.grid_size();
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x)
            if (a.cell(x, y) != b.cell(x, y))
                return testing::AssertionFailure() << "cell " << x << "," << y << ": "
                                                   << a.cell(x, y) << " vs " << b.cell(x, y);
    return testing::AssertionSuccess();
}

// Each token, the last one included, is followed by a comma, as in a saved file. A row of fifty
// one-digit codes is therefore 50 * 2 + 1 = 101 characters, the number the fault cases below use
// to cut whole rows from a longer text.
std::string row_of(int count, const std::string& token) {
    std::string row;
    for (int i = 0; i < count; ++i)
        row += token + ",";
    return row + "\n";
}

// Pins the exact text, trailing commas included, so a change of format shows here even if saving
// and opening still agree with each other.
TEST(LayoutText, InitialWorldIsHeaderAndFiftyRowsOfFiftyZeros) {
    GRID_WORLD w;
    std::string expected = "15,20\n";
    for (int y = 0; y < 50; ++y)
        expected += row_of(50, "0");
    EXPECT_EQ(layout_text(w), expected);
}

TEST(LayoutFile, SaveThenOpenReproducesSizesAndEveryCell) {
    GRID_WORLD saved;
    saved.set_cell_size(7);
    saved.set_grid_size(33);
    // The pattern is not symmetric in x and y: cell 1,0 gets 31 % 5 = 1 and cell 0,1 gets 17 % 5 =
    // 2. A save or an open that swapped the axes would fail the comparison.
    for (int x = 0; x < 50; ++x)
        for (int y = 0; y < 50; ++y)
            saved.store_cell(x, y, (x * 31 + y * 17) % 5);
    // Both ends of the int range have to survive being written as digits and converted back, and
    // so does a negative code.
    saved.store_cell(49, 49, INT_MIN); // outside the grid, still kept
    saved.store_cell(0, 49, INT_MAX);
    saved.store_cell(12, 3, -7);

    TEMP_DIR dir;
    const std::string path = dir.file("Layout.txt");
    const LAYOUT_RESULT result = save_layout(saved, path);
    ASSERT_TRUE(result.ok) << result.message->detail;
    EXPECT_EQ(result.message, (MESSAGE_BOX{"ORVE layout data saved to:\n\n" + path, "Saved!",
                                           message_icon::information}));
    const std::string text = orve_test::read_file(path);
    EXPECT_EQ(text, layout_text(saved));
    EXPECT_EQ(text.find('\r'), std::string::npos);
    // One header line and fifty rows, whatever the grid size; here it is 33.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 51);
    EXPECT_EQ(text.substr(0, 5), "7,33\n");

    // Starts with other sizes and with a code the pattern never gives, so whatever the open failed
    // to set would show as a difference.
    GRID_WORLD opened = filled_world(9);
    const LAYOUT_RESULT read = open_layout(opened, path);
    EXPECT_TRUE(read.ok);
    EXPECT_FALSE(read.message.has_value());
    EXPECT_TRUE(same_world(opened, saved));
}

// Reading stores the codes and nothing more. A starting point in the text does not put Bob on the
// board, and a layout that has empty space where he stands does not move him.
TEST(LayoutFile, OpeningLeavesBobWhereHeWas) {
    GRID_WORLD saved;
    ASSERT_TRUE(saved.set_cell(3, 4, STARTING_POINT));
    std::string text = layout_text(saved);

    GRID_WORLD cleared;
    cleared.clear_grid();
    read_text(cleared, text);
    EXPECT_EQ(cleared.cell(3, 4), STARTING_POINT);
    EXPECT_FALSE(cleared.bob_on_board());

    GRID_WORLD elsewhere;
    ASSERT_TRUE(elsewhere.set_cell(10, 10, STARTING_POINT));
    read_text(elsewhere, text);
    EXPECT_EQ(elsewhere.bob_x(), 10);
    EXPECT_EQ(elsewhere.bob_y(), 10);
    EXPECT_EQ(elsewhere.cell(10, 10), EMPTY_SPACE);
}

// One header text and the world expected from it. A row value that is still 9 means that no token
// reached that cell.
struct HEADER_CASE {
    const char* name;
    std::string text;
    int cell_size; // expected, starting from cell size 7 and grid size 33
    int grid_size;
    int row0_x0; // expected cell [0][0], starting from 9
    int row1_x0; // expected cell [0][1]
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct; without it a failing case would be printed as raw bytes.
void PrintTo(const HEADER_CASE& c, std::ostream* os) {
    *os << c.name;
}

class LayoutHeader : public testing::TestWithParam<HEADER_CASE> {};

// The starting sizes 7 and 33 differ from the fallback 15 and 20 and from the upper limits 30 and
// 50, so a size that was kept, replaced or capped can be told apart.
TEST_P(LayoutHeader, SetsAndCorrectsSizes) {
    const HEADER_CASE& c = GetParam();
    GRID_WORLD w = filled_world(9, 7, 33);
    read_text(w, c.text);
    EXPECT_EQ(w.cell_size(), c.cell_size);
    EXPECT_EQ(w.grid_size(), c.grid_size);
    EXPECT_EQ(w.cell(0, 0), c.row0_x0);
    EXPECT_EQ(w.cell(0, 1), c.row1_x0);
}

// A first line under ten characters is a header, a longer one is already row 0. Sizes of zero or
// less, or that are no number, become 15 and 20; sizes too large become 30 and 50. So "123,1234"
// with its line feed has nine characters and gives 30 and 50, while "1234,1234" has ten and puts
// 1234 in cell 0,0. With only a cell size on the first line, a short second line gives the grid
// size: "15", "20" sets both, but "12" followed by the eleven characters of "5,0,0,0,0," leaves
// the grid size at 33 and fills row 0.
INSTANTIATE_TEST_SUITE_P(
    Variants, LayoutHeader,
    testing::Values(HEADER_CASE{"Zeros", "0,0\n1,\n", 15, 20, 1, 9},
                    HEADER_CASE{"TooLarge", "99,99\n", 30, 50, 9, 9},
                    HEADER_CASE{"Negative", "-5,-1\n", 15, 20, 9, 9},
                    HEADER_CASE{"NotNumbers", "a,b\n4,\n", 15, 20, 4, 9},
                    HEADER_CASE{"GridSizeOnTheNextLine", "15\n20\n3,\n", 15, 20, 3, 9},
                    HEADER_CASE{"LoneCellSize", "15\n", 15, 33, 9, 9},
                    HEADER_CASE{"LoneCellSizeCorrected", "0", 15, 33, 9, 9},
                    // The line after a lone cell size is a row when it is long enough.
                    HEADER_CASE{"RowAfterLoneCellSize", "12\n5,0,0,0,0,\n6,\n", 12, 33, 5, 6},
                    // An empty first line leaves the cell size; the next gives the grid size.
                    HEADER_CASE{"EmptyFirstLine", "\n30,2\n4,\n", 7, 30, 4, 9},
                    HEADER_CASE{"ThirdTokenIgnored", "5,6,7\n", 5, 6, 9, 9},
                    // Ten characters, line feed included, make a row: the sizes stay.
                    HEADER_CASE{"FullRowFirst", "1,1,1,1,1,\n2,\n", 7, 33, 1, 2},
                    HEADER_CASE{"TenCharacters", "1234,1234\n", 7, 33, 1234, 9},
                    HEADER_CASE{"NineCharacters", "123,1234\n", 30, 50, 9, 9},
                    // CR LF counts as one character, as the line feed it stands for.
                    HEADER_CASE{"NineCharactersCrLf", "123,1234\r\n4,\r\n", 30, 50, 4, 9},
                    HEADER_CASE{"EmptyFile", "", 7, 33, 9, 9}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LayoutRows, TokensFillTheRowFromTheWestAndAtMostFiftyAreUsed) {
    GRID_WORLD w = filled_world(9);
    std::string sixty;
    // Sixty tokens of four characters and a line feed make 241 characters, below the 255 at which
    // a line is split, so the limit tested here is the one of fifty tokens.
    for (int x = 0; x < 60; ++x)
        sixty += std::to_string(100 + x) + ",";
    read_text(w, "15,20\n1,2,3,4,5,\n" + sixty + "\n");
    for (int x = 0; x < 50; ++x) {
        EXPECT_EQ(w.cell(x, 0), x < 5 ? x + 1 : 9) << x;
        EXPECT_EQ(w.cell(x, 1), 100 + x) << x;
        // The ten extra values go nowhere, not into the next row.
        EXPECT_EQ(w.cell(x, 2), 9) << x;
    }
}

TEST(LayoutRows, TenRowsChangeRowsZeroToNineOnly) {
    GRID_WORLD w = filled_world(9);
    std::string text = "15,20\n";
    for (int y = 0; y < 10; ++y)
        text += row_of(50, "1");
    read_text(w, text);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x)
            ASSERT_EQ(w.cell(x, y), y < 10 ? 1 : 9) << x << "," << y;
}

// Each row carries its own number, so a 51st line that wrapped round to row 0 or overwrote row 49
// would leave a 77 there. The lines are shorter than ten characters but count as rows, since the
// header has already given both sizes.
TEST(LayoutRows, RowsBeyondFiftyAreIgnored) {
    GRID_WORLD w = filled_world(9);
    std::string text = "15,20\n";
    for (int y = 0; y < 50; ++y)
        text += std::to_string(y) + ",\n";
    text += "77,\n";
    read_text(w, text);
    for (int y = 0; y < 50; ++y)
        ASSERT_EQ(w.cell(0, y), y);
}

TEST(LayoutRows, TokensConvertLikeAtoiAndSeparatorRunsCountAsOne) {
    GRID_WORLD w = filled_world(9);
    read_text(w, "15,20\n,,3,,,4,\n"
                 " 7abc,x,-2,+5, ,1.9\n"
                 "99999999999,-99999999999,\n");
    // Leading and repeated commas make no empty tokens, so ",,3,,,4," gives 3 and 4. A space is no
    // separator: the token " " is converted and gives 0. Conversion stops at the first character
    // that does not fit, so "7abc" is 7 and "1.9" is 1, and numbers beyond int stop at its limits.
    const int expected[3][6] = {
        {3, 4, 9, 9, 9, 9}, {7, 0, -2, 5, 0, 1}, {INT_MAX, INT_MIN, 9, 9, 9, 9}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(w.cell(x, y), expected[y][x]) << x << "," << y;
}

TEST(LayoutRows, LineLongerThan255CharactersIsReadInPieces) {
    GRID_WORLD w = filled_world(9);
    // 250 commas, then a number that the 255th character cuts in two.
    read_text(w, "15,20\n" + std::string(250, ',') + "12345678\n9,\n");
    // The first read takes 250 commas and five digits, so row 0 gets 12345; the remaining "678" is
    // read as a row of its own.
    EXPECT_EQ(w.cell(0, 0), 12345);
    EXPECT_EQ(w.cell(1, 0), 9);
    EXPECT_EQ(w.cell(0, 1), 678);
    EXPECT_EQ(w.cell(0, 2), 9);
    EXPECT_EQ(w.cell(0, 3), 9);
}

TEST(LayoutRows, LineFeedLeftOverFromALongLineIsAnEmptyRow) {
    GRID_WORLD w = filled_world(9);
    // 255 characters before the line feed: the line feed alone is the next
    // read and takes row 1 without a token.
    read_text(w, "15,20\n" + std::string(254, ',') + "5\n6,\n");
    EXPECT_EQ(w.cell(0, 0), 5);
    // The empty read uses up a row but stores nothing in it, so the 6 moves down to row 2.
    EXPECT_EQ(w.cell(0, 1), 9);
    EXPECT_EQ(w.cell(0, 2), 6);

    // 254 characters and the line feed fit one read.
    GRID_WORLD v = filled_world(9);
    read_text(v, "15,20\n" + std::string(253, ',') + "5\n6,\n");
    EXPECT_EQ(v.cell(0, 0), 5);
    EXPECT_EQ(v.cell(0, 1), 6);
}

TEST(LayoutRows, CrLfFileReadsLikeTheSameFileWithLineFeeds) {
    const std::string crlf = orve_test::read_file(orve_test::data_path("env/layout_crlf.txt"));
    // If the data file had lost its CR LF line ends, for example through a conversion at checkout,
    // the comparison below would compare equal texts and prove nothing.
    ASSERT_NE(crlf.find("\r\n"), std::string::npos);
    std::string lf;
    for (char c : crlf)
        if (c != '\r')
            lf += c;

    GRID_WORLD from_crlf = filled_world(9);
    ASSERT_TRUE(open_layout(from_crlf, orve_test::data_path("env/layout_crlf.txt")).ok);
    GRID_WORLD from_lf = filled_world(9);
    read_text(from_lf, lf);
    EXPECT_TRUE(same_world(from_crlf, from_lf));
    // As old Macintosh editors write it, with CR alone: the header stays the
    // header.
    std::string cr = lf;
    std::replace(cr.begin(), cr.end(), '\n', '\r');
    GRID_WORLD from_cr = filled_world(9);
    read_text(from_cr, cr);
    EXPECT_TRUE(same_world(from_cr, from_lf));
    EXPECT_EQ(from_crlf.cell_size(), 12);
    EXPECT_EQ(from_crlf.grid_size(), 25);
    // (343 + 147) % 4 = 2, which is neither the 0 of an empty cell nor the 9 of the filling, so
    // the last cell was really read from the file.
    EXPECT_EQ(from_crlf.cell(49, 49), (49 * 7 + 49 * 3) % 4);

    // An empty CR LF line is an empty row, as an empty LF line is.
    GRID_WORLD w = filled_world(9);
    // Were CR and LF counted as two line ends, additional empty rows would push the 3 below row 1.
    read_text(w, "15,20\r\n\r\n3,\r\n");
    EXPECT_EQ(w.cell(0, 0), 9);
    EXPECT_EQ(w.cell(0, 1), 3);
}

TEST(LayoutRows, ArbitraryTextReadsTheSameWithCrLfOrALoneCrAsWithLf) {
    // Separators, digits, signs, CR, NUL and noise in long and short lines.
    // Under the address sanitizer this also shows that no file writes
    // outside the cell array.
    const std::string alphabet = std::string(",,,\n\n\r\r0123456789-+ x\t") + '\0';
    // A fixed seed gives the same texts on each run, so a failing round can be repeated. The
    // unsigned multiplication wraps by definition, and the shift drops the low bits, which repeat
    // after short periods in a generator of this kind.
    unsigned state = 12345;
    auto next = [&state] { return (state = state * 1103515245u + 12345u) >> 16; };
    for (int round = 0; round < 300; ++round) {
        // An LF file (no CR right before a line feed, or it would be a CR LF
        // already) and the same file with every line feed written as CR LF.
        std::string lf(next() % 4000, ' ');
        for (std::size_t i = 0; i < lf.size(); ++i) {
            lf[i] = alphabet[next() % alphabet.size()];
            // Without this, a CR LF in the LF text would turn into CR CR LF in one copy and CR CR
            // in the other. Both have one line end more than the original, and the three worlds
            // would rightly differ. A CR anywhere else stays and is a line end in all three texts.
            if (lf[i] == '\n' && i > 0 && lf[i - 1] == '\r')
                lf[i - 1] = ' ';
        }
        std::string crlf;
        for (char c : lf)
            crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        std::string cr = lf;
        std::replace(cr.begin(), cr.end(), '\n', '\r');
        GRID_WORLD a = filled_world(9, 7, 33);
        GRID_WORLD b = filled_world(9, 7, 33);
        GRID_WORLD c = filled_world(9, 7, 33);
        read_text(a, crlf);
        read_text(b, lf);
        read_text(c, cr);
        ASSERT_TRUE(same_world(a, b)) << "round " << round;
        ASSERT_TRUE(same_world(c, b)) << "round " << round << " (lone CR)";
    }
}

// What a file held that Save Layout would not write, as the reader names it:
// first line first, at most ten notes and a count of the rest. The reading
// itself stays as lenient as ever (the tests above).
TEST(LayoutFaults, WhatSaveLayoutWouldNotWriteIsNamedFirstLineFirst) {
    const std::string zeros = row_of(50, "0");
    std::string rows;
    for (int i = 0; i < 50; ++i)
        rows += zeros;
    std::string crlf = layout_text(filled_world(1));
    // Steps over both characters just written; a step of one would find the same line feed again
    // and never end.
    for (std::size_t at = 0; (at = crlf.find('\n', at)) != std::string::npos; at += 2)
        crlf.replace(at, 1, "\r\n");
    struct CASE {
        const char* what;
        std::string text;
        std::string faults;
    } cases[] = {
        {"as saved", layout_text(filled_world(2, 30, 50)), ""},
        {"saved, CR LF", crlf, ""},
        {"a word, rows missing", "15,20\n" + zeros + "abc," + row_of(49, "0"),
         "line 3: 'abc' read as 0; 48 rows missing"},
        {"numbers not as written",
         "15,20\n" + row_of(47, "0").substr(0, 94) + "+1,05,12x,\n" + rows,
         "line 2: '+1' read as 1; line 2: '05' read as 5; line 2: '12x' read as 12; "
         "line 2: code 5 (x = 48) is not 0, 1 or 2; line 2: code 12 (x = 49) is not 0, 1 or 2; "
         "line 52: after the 50th row: not read"},
        {"beyond int", "15,20\n99999999999," + row_of(49, "0") + rows.substr(0, 49 * 101),
         "line 2: '99999999999' read as 2147483647; "
         "line 2: code 2147483647 (x = 0) is not 0, 1 or 2"},
        {"codes", "15,20\n0,3,-1," + row_of(47, "0") + rows.substr(0, 49 * 101),
         "line 2: code 3 (x = 1) is not 0, 1 or 2; line 2: code -1 (x = 2) is not 0, 1 or 2"},
        {"sizes corrected", "0,99\n" + rows,
         "line 1: cell size 0 read as 15; line 1: grid size 99 read as 50"},
        {"sizes on two lines", "15\n20\n" + rows, ""},
        {"no sizes", rows, "line 1: no sizes: cell size 15 and grid size 20 kept"},
        {"short and long rows", "15,20\n0,1,\n" + row_of(60, "0") + rows.substr(0, 48 * 101),
         "line 2: 2 codes, not 50: the rest of row 0 kept; "
         "line 3: 60 codes: the 10 after the 50th ignored"},
        {"a line too long", "15,20\n" + std::string(250, ',') + "0,0,0,0,0\n" + rows,
         "line 2: 3 codes, not 50: the rest of row 0 kept; "
         "line 2: longer than 255 characters: the rest read as row 1; "
         "line 51: after the 50th row: not read"},
        {"empty", "", "the file holds no text"},
        {"many", "15,20\n" + row_of(12, "x"),
         "line 2: 'x' read as 0; line 2: 'x' read as 0; line 2: 'x' read as 0; "
         "line 2: 'x' read as 0; line 2: 'x' read as 0; line 2: 'x' read as 0; "
         "line 2: 'x' read as 0; line 2: 'x' read as 0; line 2: 'x' read as 0; "
         "line 2: 'x' read as 0; and 4 more"},
    };
    // Each case reads into a fresh world, so sizes the text does not give are reported as the
    // initial 15 and 20. An empty result means there was nothing to note.
    for (const CASE& c : cases) {
        GRID_WORLD w;
        std::istringstream in(c.text);
        EXPECT_EQ(read_layout(w, in).text(), c.faults) << c.what;
    }
}

TEST(LayoutFile, FileThatCannotBeOpenedChangesNothing) {
    TEMP_DIR dir;
    const struct {
        std::string path;
        int err;
    } cases[] = {{dir.file("missing.txt"), ENOENT}, {dir.path(), EISDIR}};
    for (const auto& c : cases) {
        // None of these values is an initial one, so an open that reset the world before failing
        // would be noticed.
        GRID_WORLD w = filled_world(4, 8, 11);
        const LAYOUT_RESULT result = open_layout(w, c.path);
        EXPECT_FALSE(result.ok) << c.path;
        EXPECT_EQ(result.message,
                  (MESSAGE_BOX{"Unable to open file!", "ERROR!", message_icon::stop,
                               "cannot open the file: " + std::string(std::strerror(c.err))}));
        EXPECT_TRUE(same_world(w, filled_world(4, 8, 11)));
    }
}

// The value of the step is the index, so the names have to keep the order of the enum. OpenInPlace
// has no case below, but taking it out would shift the names after it.
std::string step_name(const testing::TestParamInfo<io::save_step>& info) {
    static const char* const names[] = {"Check", "Create", "OpenInPlace", "Write",
                                        "Flush", "Close",  "Rename"};
    return names[static_cast<int>(info.param)];
}

// The hook is set through a free function and stays in force after the test body. `TearDown` runs
// even when an ASSERT has ended the body early, so later saves in the same process do not fail by
// this hook.
class LayoutSaveFault : public testing::TestWithParam<io::save_step> {
protected:
    void TearDown() override { io::set_save_fault_hook({}); }
};

TEST_P(LayoutSaveFault, ReportsAndLeavesTheOldFileAlone) {
    TEMP_DIR dir;
    const std::string path = dir.file("Layout.txt");
    const std::string old = "old layout\r\nkept byte for byte\n";
    orve_test::write_file(path, old);
    const io::save_step failing = GetParam();
    // The hook returns the errno a step should fail with, or 0 to let it go on. It captures the
    // step by value because it is still installed when the test body, and its locals, are gone.
    io::set_save_fault_hook([failing](io::save_step s) { return s == failing ? EIO : 0; });

    const LAYOUT_RESULT result = save_layout(filled_world(1), path);
    EXPECT_FALSE(result.ok);
    ASSERT_TRUE(result.message.has_value());
    // The text and caption are the same whichever step fails; only the detail carries the system's
    // reason.
    EXPECT_EQ(result.message->text, "Could not open file!");
    EXPECT_EQ(result.message->caption, "ERROR!");
    EXPECT_EQ(result.message->icon, message_icon::stop);
    EXPECT_NE(result.message->detail.find(std::strerror(EIO)), std::string::npos)
        << result.message->detail;
    // Holds even for a failure at the last steps, when the new text has been written: the old file
    // has to remain whole until the save succeeds.
    EXPECT_EQ(orve_test::read_file(path), old);
}

INSTANTIATE_TEST_SUITE_P(EveryStep, LayoutSaveFault,
                         testing::Values(io::save_step::check, io::save_step::create,
                                         io::save_step::write, io::save_step::flush,
                                         io::save_step::close, io::save_step::rename),
                         step_name);

// No hook here: the error comes from the file system itself. Saving does not create missing
// folders but reports them like other failures.
TEST(LayoutFile, SaveIntoAMissingFolderFails) {
    TEMP_DIR dir;
    const LAYOUT_RESULT result = save_layout(GRID_WORLD{}, dir.file("no/such/Layout.txt"));
    EXPECT_FALSE(result.ok);
    ASSERT_TRUE(result.message.has_value());
    EXPECT_EQ(result.message->text, "Could not open file!");
    EXPECT_NE(result.message->detail.find(std::strerror(ENOENT)), std::string::npos)
        << result.message->detail;
}

} // namespace
