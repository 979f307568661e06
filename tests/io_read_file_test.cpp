#include "io/read_file.h"
#include "tests/support/test_support.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <iterator>

namespace {

TEST(ReadFile, OpensAFileAndReadsItAsWritten) {
    orve_test::TEMP_DIR dir;
    const std::string path = dir.file("a.txt");
    orve_test::write_file(path, "one\r\ntwo\n");
    std::ifstream in;
    ASSERT_TRUE(io::open_for_reading(path, in));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "one\r\ntwo\n");
}

TEST(ReadFile, RefusesWhatHoldsNoFileAndSaysWhy) {
    orve_test::TEMP_DIR dir;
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
        std::ifstream in;
        errno = 0;
        EXPECT_FALSE(io::open_for_reading(c.path, in)) << c.path;
        EXPECT_EQ(errno, c.err) << c.path;
        EXPECT_FALSE(in.is_open()) << c.path;
        // The reason in words carries the system's text for the same errno.
        std::ifstream again;
        std::string error;
        EXPECT_FALSE(io::open_for_reading(c.path, again, error)) << c.path;
        EXPECT_EQ(error, std::string("cannot open the file: ") + std::strerror(c.err)) << c.path;
    }
}

} // namespace
