#include "io/save_file.h"
#include "tests/support/test_support.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using orve_test::read_file;
using orve_test::write_file;

class SaveFile : public ::testing::Test {
protected:
    void TearDown() override { io::set_save_fault_hook(nullptr); }

    // Only the target itself is left in the folder after a save.
    size_t entries() const {
        size_t n = 0;
        for ([[maybe_unused]] auto& e : fs::directory_iterator(dir.path()))
            ++n;
        return n;
    }

    orve_test::TEMP_DIR dir;
};

TEST_F(SaveFile, WritesANewFileAndReplacesAnOldOne) {
    std::string path = dir.file("a.txt");
    std::string error;
    ASSERT_TRUE(io::save_file(path, "first\n", error)) << error;
    EXPECT_EQ(read_file(path), "first\n");
    ASSERT_TRUE(io::save_file(path, "second", error)) << error;
    EXPECT_EQ(read_file(path), "second");
    EXPECT_EQ(entries(), 1u);
}

TEST_F(SaveFile, KeepsTheTargetsPermissions) {
    std::string path = dir.file("a.txt");
    write_file(path, "old");
    ::chmod(path.c_str(), 0640);
    std::string error;
    ASSERT_TRUE(io::save_file(path, "new", error)) << error;
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(SaveFile, FollowsASymbolicLink) {
    std::string real = dir.file("real.txt");
    std::string link = dir.file("link.txt");
    write_file(real, "old");
    fs::create_symlink("real.txt", link);
    std::string error;
    ASSERT_TRUE(io::save_file(link, "new", error)) << error;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(read_file(real), "new");
}

TEST_F(SaveFile, RefusesAFolderAndAMissingFolder) {
    std::string error;
    EXPECT_FALSE(io::save_file(dir.path(), "x", error));
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_FALSE(io::save_file(dir.file("missing/a.txt"), "x", error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(entries(), 0u);
}

TEST_F(SaveFile, EveryFailingStepLeavesTheOldFile) {
    const io::save_step steps[] = {io::save_step::check, io::save_step::create,
                                   io::save_step::write, io::save_step::flush,
                                   io::save_step::close, io::save_step::rename};
    std::string path = dir.file("a.txt");
    for (auto failing : steps) {
        write_file(path, "old contents\n");
        io::set_save_fault_hook([failing](io::save_step s) { return s == failing ? ENOSPC : 0; });
        std::string error;
        EXPECT_FALSE(io::save_file(path, "new contents\n", error)) << static_cast<int>(failing);
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(read_file(path), "old contents\n") << static_cast<int>(failing);
        EXPECT_EQ(entries(), 1u) << "a temporary file was left behind";
    }
}

TEST_F(SaveFile, WritesInPlaceWhenOnlyTheFileIsWritable) {
    // The folder refuses a new file (as a read-only folder does for a user
    // who is not root); the file itself is writable, so it is written in place.
    std::string path = dir.file("a.txt");
    write_file(path, "old");
    io::set_save_fault_hook(
        [](io::save_step s) { return s == io::save_step::create ? EACCES : 0; });
    std::string error;
    EXPECT_TRUE(io::save_file(path, "new", error)) << error;
    EXPECT_EQ(read_file(path), "new");
    EXPECT_EQ(entries(), 1u);

    // Failing to open it in place is reported and leaves it alone.
    io::set_save_fault_hook([](io::save_step s) {
        return s == io::save_step::create || s == io::save_step::open_in_place ? EACCES : 0;
    });
    EXPECT_FALSE(io::save_file(path, "newer", error));
    EXPECT_EQ(read_file(path), "new");
}

TEST_F(SaveFile, ANewFileInAReadOnlyFolderIsNotWrittenInPlace) {
    io::set_save_fault_hook(
        [](io::save_step s) { return s == io::save_step::create ? EACCES : 0; });
    std::string error;
    EXPECT_FALSE(io::save_file(dir.file("new.txt"), "x", error));
    EXPECT_EQ(entries(), 0u);
}

} // namespace

namespace {

TEST_F(SaveFile, AStreamReplacesTheTargetOnlyWhenCommitted) {
    std::string path = dir.file("curve.csv");
    write_file(path, "old");
    std::string error;
    io::SAVE_STREAM out;
    ASSERT_TRUE(out.open(path, error)) << error;
    // More than the stream's buffer, so some pieces reach the new file
    // before the commit.
    std::string expected;
    for (int i = 0; i < 20000; ++i) {
        std::string piece = std::to_string(i) + ",0,0.5\n";
        expected += piece;
        ASSERT_TRUE(out.write(piece, error)) << error;
    }
    EXPECT_EQ(read_file(path), "old");
    EXPECT_EQ(entries(), 2u); // the target and the new file beside it
    ASSERT_TRUE(out.commit(error)) << error;
    EXPECT_EQ(read_file(path), expected);
    EXPECT_EQ(entries(), 1u);
}

TEST_F(SaveFile, AnAbandonedOrFailedStreamLeavesTheTargetAsItWas) {
    std::string path = dir.file("progress.txt");
    write_file(path, "old");
    std::string error;
    {
        io::SAVE_STREAM dropped;
        ASSERT_TRUE(dropped.open(path, error)) << error;
        ASSERT_TRUE(dropped.write("never committed", error)) << error;
    }
    EXPECT_EQ(read_file(path), "old");
    EXPECT_EQ(entries(), 1u);

    io::set_save_fault_hook([](io::save_step s) { return s == io::save_step::write ? ENOSPC : 0; });
    io::SAVE_STREAM full;
    ASSERT_TRUE(full.open(path, error)) << error;
    EXPECT_TRUE(full.write("small", error)); // held until the commit
    EXPECT_FALSE(full.commit(error));
    EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
    EXPECT_FALSE(full.is_open());
    EXPECT_EQ(read_file(path), "old");
    EXPECT_EQ(entries(), 1u);
}

} // namespace
