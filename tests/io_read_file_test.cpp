// Opening a file for reading and the stream every reader reads it through.

#include "io/read_file.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <iterator>
#include <sstream>
#include <string>

namespace {

using orve_test::TEMP_DIR;

TEST(ReadFile, OpensAFileAndReadsItAsWritten) {
    TEMP_DIR dir;
    const std::string path = dir.file("a.txt");
    orve_test::write_file(path, "one\r\ntwo\n");
    io::TEXT_INPUT in;
    std::string error;
    ASSERT_TRUE(io::open_for_reading(path, in, error)) << error;
    EXPECT_EQ(in.bytes_left(), 9);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "one\r\ntwo\n");
    EXPECT_EQ(in.bytes_left(), 0);
}

// A file can be read again from its one descriptor, as from the start.
TEST(ReadFile, AFileReadsAgainFromTheStartAfterARewind) {
    TEMP_DIR dir;
    const std::string path = dir.file("a.txt");
    orve_test::write_file(path, "one\ntwo " + std::string(100, 'x') + "\n");
    io::TEXT_INPUT in;
    std::string error;
    ASSERT_TRUE(io::open_for_reading(path, in, error)) << error;
    for (int round = 0; round < 2; ++round) {
        std::string_view token;
        ASSERT_TRUE(in.next_token(token));
        EXPECT_EQ(token, "one");
        ASSERT_TRUE(in.next_token(token));
        EXPECT_EQ(in.line(), 2);
        EXPECT_FALSE(in.next_token(token)); // the word too long
        EXPECT_TRUE(in.refused());
        ASSERT_TRUE(in.rewind());
        EXPECT_FALSE(in.refused());
        EXPECT_EQ(in.bytes_left(), 109);
    }
    std::istringstream text("one");
    io::TEXT_INPUT not_a_file(*text.rdbuf());
    EXPECT_FALSE(not_a_file.rewind());
}

// A TEXT_INPUT read through another (a reader that wraps the stream it was
// given) knows the bytes left without reading them into memory first.
TEST(TextInput, ReadThroughAnotherItKnowsTheBytesLeft) {
    TEMP_DIR dir;
    const std::string path = dir.file("a.txt");
    orve_test::write_file(path, "12 34 56");
    io::TEXT_INPUT file;
    std::string error;
    ASSERT_TRUE(io::open_for_reading(path, file, error)) << error;
    std::string_view token;
    ASSERT_TRUE(file.next_token(token));
    io::TEXT_INPUT through(*file.rdbuf());
    EXPECT_EQ(file.bytes_left(), 6) << "the rest was read ahead";
    EXPECT_EQ(through.bytes_left(), 6);
    ASSERT_TRUE(through.next_token(token));
    EXPECT_EQ(token, "34");
}

TEST(ReadFile, RefusesWhatHoldsNoFileAndSaysWhy) {
    TEMP_DIR dir;
    orve_test::write_file(dir.file("plain"), "x");
    const struct {
        std::string path;
        int err;
    } cases[] = {
        {dir.file("missing.txt"), ENOENT},
        {dir.path(), EISDIR},
        {dir.path() + "/", EISDIR},
        {dir.file("plain/inside"), ENOTDIR},
    };
    for (const auto& c : cases) {
        io::TEXT_INPUT in;
        std::string error;
        EXPECT_FALSE(io::open_for_reading(c.path, in, error)) << c.path;
        EXPECT_EQ(error, std::string("cannot open the file: ") + std::strerror(c.err)) << c.path;
    }
}

// The line of each token, whatever ends the lines: LF, CR LF, a lone CR, or
// a mix, also where a CR LF straddles two chunks of the file.
TEST(TextInput, CountsLinesEndedByLfCrLfOrALoneCr) {
    const std::string chunk_end(64 * 1024 - 2, ' ');
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"LF", "a\nb\n\nc"},
        {"CR LF", "a\r\nb\r\n\r\nc"},
        {"CR", "a\rb\r\rc"},
        {"mixed", "a\r\nb\r\nc"},
        {"CR LF across chunks", "a\n" + chunk_end.substr(2) + "b\r\n\nc"},
    };
    const int expected[][3] = {{1, 2, 4}, {1, 2, 4}, {1, 2, 4}, {1, 2, 3}, {1, 2, 4}};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        std::istringstream source(cases[i].text);
        io::TEXT_INPUT in(*source.rdbuf());
        for (int line : expected[i]) {
            std::string_view token;
            ASSERT_TRUE(in.next_token(token));
            EXPECT_EQ(in.line(), line) << token;
        }
        EXPECT_TRUE(in.at_end());
    }
}

TEST(TextInput, RefusesAWordLongerThanAnyNumberAtOnce) {
    const std::string longest(io::TEXT_INPUT::max_token, '7');
    std::istringstream fits(longest + " 1");
    io::TEXT_INPUT a(*fits.rdbuf());
    std::string_view token;
    ASSERT_TRUE(a.next_token(token));
    EXPECT_EQ(token, longest);

    std::istringstream too_long("1\n2\n" + longest + "77 3");
    io::TEXT_INPUT b(*too_long.rdbuf());
    EXPECT_TRUE(b.next_token(token));
    EXPECT_TRUE(b.next_token(token));
    EXPECT_FALSE(b.next_token(token));
    EXPECT_TRUE(b.fail());
    EXPECT_EQ(b.reason(), "line 3: a word longer than 64 characters where a number should be");
    // Stopped there: nothing after it is read.
    EXPECT_FALSE(b.next_token(token));
    EXPECT_GT(b.bytes_left(), 0);
}

} // namespace
