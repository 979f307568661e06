#include "io/save_file.h"
#include "tests/support/test_support.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The folder refuses a new file, so the save goes in place.
int in_place_only(io::save_step step) {
    return step == io::save_step::create ? EACCES : 0;
}

ino_t inode_of(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

std::string lines_of(std::size_t bytes, const char* line) {
    std::string text;
    while (text.size() < bytes)
        text += line;
    text.resize(bytes);
    return text;
}

// A save in place that fails part-way, or cannot reserve its room, leaves
// the old bytes exactly: a file size limit (with SIGXFSZ ignored, so the
// write fails with EFBIG) and a full file system, each with the room
// reserved first and with a file system that cannot reserve.
struct SAVE_IN_CHILD {
    std::string path;
    std::string content;
    rlim_t size_limit; // 0: none
};

int save_in_child(void* context) {
    const auto& save = *static_cast<const SAVE_IN_CHILD*>(context);
    if (save.size_limit) {
        std::signal(SIGXFSZ, SIG_IGN);
        const struct rlimit limit = {save.size_limit, save.size_limit};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 2;
    }
    std::string error;
    const bool saved = io::save_file(save.path, save.content, error);
    std::printf("%s", saved ? "saved" : error.c_str());
    return 0;
}

TEST_F(SaveFile, AFailedSaveInPlacePutsTheOldBytesBack) {
    const std::string old = lines_of(1000, "   3\n3 0.622459331201854593 0.5 0.9\n");
    orve_test::FULL_DISK disk(dir.file("small"), "old.net", old);
    const struct {
        const char* name;
        bool full_disk;
        int reserve; // what the reservation gives: 0 as the file system says
        const char* reason;
    } cases[] = {
        {"size limit, room reserved first", false, 0,
         "cannot make room for the file: File too large"},
        {"size limit, no reservation", false, EOPNOTSUPP, "cannot write the file: File too large"},
        {"full disk, room reserved first", true, 0,
         "cannot make room for the file: No space left on device"},
        {"full disk, no reservation", true, EOPNOTSUPP,
         "cannot write the file: No space left on device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.full_disk && !disk.mounted()) {
            std::printf("skipped \"%s\": %s\n", c.name, disk.why().c_str());
            continue;
        }
        const std::string path = c.full_disk ? dir.file("small/old.net") : dir.file("old.net");
        write_file(path, old);
        const int reserve = c.reserve;
        io::set_save_fault_hook([reserve](io::save_step step) {
            return step == io::save_step::reserve ? reserve : in_place_only(step);
        });
        // 9000 bytes need pages the full disk does not have; 2557 are past
        // the 1024-byte limit.
        SAVE_IN_CHILD save{path, lines_of(c.full_disk ? 9000 : 2557, "new contents\n"),
                           c.full_disk ? rlim_t(0) : rlim_t(1024)};
        const orve_test::CHILD_END end = orve_test::in_child(10, save_in_child, &save);
        ASSERT_TRUE(end.exited);
        EXPECT_EQ(end.output, c.reason);
        EXPECT_EQ(read_file(path), old);
    }
    if (!disk.mounted())
        GTEST_SKIP() << disk.why();
}

TEST_F(SaveFile, AFailedWriteOrFlushInPlacePutsTheOldBytesBack) {
    const std::string path = dir.file("a.txt");
    for (io::save_step failing : {io::save_step::write, io::save_step::flush}) {
        write_file(path, "the old contents, longer than the new\n");
        io::set_save_fault_hook(
            [failing](io::save_step step) { return step == failing ? EIO : in_place_only(step); });
        std::string error;
        EXPECT_FALSE(io::save_file(path, "new\n", error));
        EXPECT_NE(error.find("Input/output error"), std::string::npos) << error;
        EXPECT_EQ(read_file(path), "the old contents, longer than the new\n");
    }
}

// Run as root, as the tests are: a file of another user keeps its owner and
// group, and its permissions; where the owner cannot be given (a user who is
// not root), the file is written in place instead.
TEST_F(SaveFile, KeepsTheOwnerAndGroup) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    const std::string path = dir.file("theirs.net");
    write_file(path, "old");
    ASSERT_EQ(::chown(path.c_str(), 4321, 4322), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    std::string error;
    ASSERT_TRUE(io::save_file(path, "new", error)) << error;
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 4322u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(read_file(path), "new");

    const ino_t inode = inode_of(path);
    io::set_save_fault_hook(
        [](io::save_step step) { return step == io::save_step::owner ? EPERM : 0; });
    ASSERT_TRUE(io::save_file(path, "newer", error)) << error;
    EXPECT_EQ(inode_of(path), inode) << "not written in place";
    EXPECT_EQ(read_file(path), "newer");
    EXPECT_EQ(entries(), 1u);
}

TEST_F(SaveFile, EveryNameOfAFileWithHardLinksSeesTheNewContents) {
    const std::string path = dir.file("a.net");
    const std::string other = dir.file("b.net");
    write_file(path, "the old contents\n");
    ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
    std::string error;
    ASSERT_TRUE(io::save_file(path, "new\n", error)) << error;
    EXPECT_EQ(read_file(other), "new\n");
    EXPECT_EQ(inode_of(path), inode_of(other));
    EXPECT_EQ(entries(), 2u);
}

TEST_F(SaveFile, AFileNameOfTheLongestLengthIsSaved) {
    const std::string path = dir.file(std::string(254, 'n') + ".");
    std::string error;
    ASSERT_TRUE(io::save_file(path, "first", error)) << error;
    ASSERT_TRUE(io::save_file(path, "second", error)) << error;
    EXPECT_EQ(read_file(path), "second");
    EXPECT_EQ(entries(), 1u);
}

// A new file gets the permissions the umask leaves, and the umask is never
// changed for it.
TEST_F(SaveFile, ANewFileTakesThePermissionsTheUmaskLeaves) {
    for (mode_t mask : {mode_t(022), mode_t(077), mode_t(027)}) {
        const mode_t before = ::umask(mask);
        const std::string path = dir.file("new" + std::to_string(mask));
        std::string error;
        EXPECT_TRUE(io::save_file(path, "x", error)) << error;
        EXPECT_EQ(::umask(before), mask);
        struct stat st;
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask) << std::oct << mask;
    }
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
