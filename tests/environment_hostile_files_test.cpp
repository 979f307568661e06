// Files no reader should trust: what is not a plain file at all, and plain
// files far larger than any the program writes. Each case runs one reader (or
// the save helper) in a fresh process, tests/support/read_probe.cpp, that has
// a few seconds to end, so a reader that hangs fails its case at once; the
// process's peak resident size (getrusage) shows what reading cost.

#include "core/sanitizer.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

using orve_test::TEMP_DIR;

struct PROBED {
    std::string said; // "read", "empty" or "refused: <reason>"
    long peak_kb = 0;
};

// Runs the probe on the file; a case that does not end by itself fails here.
PROBED probe(const std::string& kind, const std::string& path,
             std::vector<std::string> limit = {}) {
    std::vector<std::string> argv = {ORVE_READ_PROBE};
    argv.insert(argv.end(), limit.begin(), limit.end());
    argv.push_back(kind);
    argv.push_back(path);
    const orve_test::CHILD_END end = orve_test::run_program(10, argv);
    EXPECT_TRUE(end.exited) << kind << " on " << path << " did not end: "
                            << (end.signal == SIGALRM ? "it hung" : strsignal(end.signal));
    PROBED probed;
    const auto line_end = end.output.find('\n');
    probed.said = end.output.substr(0, line_end);
    const auto peak = end.output.find("peak_kb: ");
    if (peak != std::string::npos)
        probed.peak_kb = std::stol(end.output.substr(peak + 9));
    return probed;
}

const char* const readers[] = {"network", "adaline", "training-set", "layout"};

// A socket bound to a path in the folder, alive as long as the object.
class BOUND_SOCKET {
public:
    explicit BOUND_SOCKET(const std::string& path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        bound_ =
            fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~BOUND_SOCKET() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool bound() const { return bound_; }

private:
    int fd_;
    bool bound_ = false;
};

TEST(HostileFiles, EveryReaderAndTheSaveRefuseAtOnceWhatIsNotARegularFile) {
    TEMP_DIR dir;
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    BOUND_SOCKET socket(dir.file("socket"));
    ASSERT_TRUE(socket.bound());
    const std::string not_regular = "it is not a regular file";
    const struct {
        const char* name;
        std::string path;
        std::string reading; // why each reader refuses it
        std::string saving;  // why the save helper does
    } files[] = {
        {"a FIFO without a writer", fifo, not_regular, not_regular},
        {"/dev/zero", "/dev/zero", not_regular, not_regular},
        {"/dev/full", "/dev/full", not_regular, not_regular},
        // Opening a socket fails by itself, at once.
        {"a socket", dir.file("socket"), std::strerror(ENXIO), not_regular},
        {"a folder", dir.path(), std::strerror(EISDIR), std::strerror(EISDIR)},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        for (const char* reader : readers)
            EXPECT_EQ(probe(reader, file.path).said,
                      "refused: cannot open the file: " + file.reading)
                << reader;
        EXPECT_EQ(probe("network-constructor", file.path).said, "empty");
        EXPECT_EQ(probe("save", file.path).said,
                  "refused: cannot write to this file: " + file.saving);
    }
    struct stat st;
    ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A 4 GiB file that is all hole (NUL bytes) and a 200 MB file of one
// token: the network, ADALINE and training set readers refuse either at
// their first 64 characters, the layout reader reads its 51 lines and stops,
// and none holds more than its chunk.
TEST(HostileFiles, AHugeFileIsRefusedAtOnceInLittleMemory) {
    TEMP_DIR dir;
    const std::string sparse = dir.file("sparse");
    {
        const int fd = ::open(sparse.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, off_t(4) << 30), 0) << std::strerror(errno);
        ::close(fd);
    }
    const std::string token = dir.file("token");
    {
        const int fd = ::open(token.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        const std::string megabyte(1 << 20, '1');
        for (int i = 0; i < 200; ++i)
            ASSERT_EQ(::write(fd, megabyte.data(), megabyte.size()), ssize_t(megabyte.size()));
        ::close(fd);
    }
    orve_test::write_file(dir.file("empty"), "");
    // What a probe costs that reads nothing: under the sanitizers, much more
    // than the reading itself.
    const long baseline_kb = probe("network", dir.file("empty")).peak_kb;
    ASSERT_GT(baseline_kb, 0);
    const long limit_kb = 64 * 1024;
    for (const std::string& path : {sparse, token}) {
        for (const char* reader : readers) {
            SCOPED_TRACE(path + " as " + reader);
            const PROBED probed = probe(reader, path);
            if (std::string(reader) == "layout")
                EXPECT_EQ(probed.said, "read");
            else
                EXPECT_EQ(probed.said, "refused: line 1: a word longer than 64 characters where "
                                       "a number should be");
            EXPECT_LT(probed.peak_kb - baseline_kb, limit_kb);
#if !defined(ORVE_ASAN)
            EXPECT_LT(probed.peak_kb, limit_kb);
#endif
            std::printf("%s as %s: peak %ld KiB (a probe that reads nothing: %ld KiB)\n",
                        path.c_str(), reader, probed.peak_kb, baseline_kb);
        }
    }
}

// A valid file of two million links, read by a process that may map no more
// than 128 MiB: refused with the size, not ended by the allocation failure.
TEST(HostileFiles, ANetworkTooLargeForTheMemoryIsRefusedWithItsSize) {
#if defined(ORVE_ASAN)
    GTEST_SKIP() << "AddressSanitizer maps far more address space than the limit leaves";
#else
    TEMP_DIR dir;
    const std::string text = orve_test::shortest_network_file(1000, 2000);
    const std::string path = dir.file("large.net");
    orve_test::write_file(path, text);
    EXPECT_EQ(probe("network", path, {"--address-space-mb", "128"}).said,
              "refused: not enough memory for a network of 2000000 links");
    EXPECT_EQ(probe("network", path).said, "read");
#endif
}

} // namespace
