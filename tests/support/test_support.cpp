/*
 * Gives tests surroundings that are hard to come by: throwaway folders, a full disk, time-limited
 * child processes and a decimal-comma locale. The classes set up in the constructor and undo it in
 * the destructor. The disk and the locale record a failed setup as text instead of throwing, so a
 * test asks for their state before relying on them. Both child runners fork through one helper, do
 * their own work in the child, and let the parent read the output to its end before reaping.
 */
#include "tests/support/test_support.h"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orve_test {

TEMP_DIR::TEMP_DIR() {
    char pattern[] = "/tmp/orve-test.XXXXXX";
    // mkdtemp replaces the X's in place, so the pattern must be a writable array; afterwards it
    // holds the real folder name.
    if (!mkdtemp(pattern))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TEMP_DIR::~TEMP_DIR() {
    std::error_code ec;
    // Tests may leave read-only folders behind; make them removable first.
    for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ec))
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void write_file(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

bool file_exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

std::string data_path(const std::string& name) {
    return std::string(ORVE_TEST_DATA) + "/" + name;
}

std::string examples_folder() {
    return ORVE_EXAMPLES;
}

std::string shortest_network_file(int inputs, int outputs) {
    // For 2 inputs and 1 output the header is 0, 2, 2, 1, 3, 2, ending in the node total 2 + 1 and
    // the link total 2 * 1. Then come 2 input, 1 output and 2 link records.
    std::string text = "0\n2\n" + std::to_string(inputs) + "\n" + std::to_string(outputs) + "\n" +
                       std::to_string(inputs + outputs) + "\n" + std::to_string(inputs * outputs) +
                       "\n";
    for (int i = 0; i < inputs; ++i)
        text += "0 1 0 1 0\n";
    for (int i = 0; i < outputs; ++i)
        text += "0 3 0 0 0 1 0\n";
    for (int i = 0; i < inputs * outputs; ++i)
        text += "0 0 0 0\n";
    return text;
}

FULL_DISK::FULL_DISK(const std::string& where, const std::string& name, const std::string& contents)
    : where_(where) {
    std::error_code ec;
    std::filesystem::create_directory(where_, ec);
    if (::mount("tmpfs", where_.c_str(), "tmpfs", 0, "size=64k") != 0) {
        why_ = std::string("cannot mount a small file system here: ") + std::strerror(errno);
        return;
    }
    mounted_ = true;
    // The file must go in before the filler, which leaves no room for it.
    write_file(where_ + "/" + name, contents);
    std::FILE* filler = std::fopen((where_ + "/filler").c_str(), "wb");
    std::string page(4096, 'x');
    // Flushing after each page makes the file system's refusal show up here instead of staying
    // hidden in the stdio buffer. At 64 KiB, no more than 16 pages of 4096 bytes fit, so the loop
    // is short.
    while (filler && std::fwrite(page.data(), 1, page.size(), filler) == page.size() &&
           std::fflush(filler) == 0) {
    }
    if (filler)
        std::fclose(filler);
}

FULL_DISK::~FULL_DISK() {
    if (mounted_)
        ::umount(where_.c_str());
}

namespace {

// Waits for the child and collects what it wrote and how it ended.
CHILD_END collect(pid_t child, int from_child) {
    CHILD_END end;
    char piece[4096];
    // The end of the stream comes once every copy of the write end is closed. An interrupted read
    // is retried, and another error keeps what has arrived so far.
    for (ssize_t n; (n = ::read(from_child, piece, sizeof piece)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        end.output.append(piece, static_cast<std::size_t>(n));
    }
    ::close(from_child);
    int status = 0;
    struct rusage usage {};
    // wait4 reports the usage of this one child; getrusage with RUSAGE_CHILDREN would give the
    // largest size among all children reaped so far.
    while (::wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    end.exited = WIFEXITED(status);
    end.status = end.exited ? WEXITSTATUS(status) : -1;
    end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    end.peak_kb = usage.ru_maxrss;
    return end;
}

// A child with its standard output on a pipe to the parent and `seconds`
// to live. -1 in the parent when it cannot be made.
pid_t start_child(int seconds, int& from_child) {
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0)
        return -1;
    // Text still buffered at the fork would be copied into the child and come out again in its
    // captured output.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe_ends[0]);
        ::dup2(pipe_ends[1], STDOUT_FILENO);
        ::close(pipe_ends[1]);
        ::alarm(static_cast<unsigned>(seconds));
        return 0;
    }
    ::close(pipe_ends[1]);
    from_child = pipe_ends[0];
    if (child < 0)
        ::close(from_child);
    // As with fork, 0 means the caller is now the child and must not return into the test.
    return child;
}

} // namespace

CHILD_END in_child(int seconds, int (*body)(void*), void* context) {
    int from_child = -1;
    const pid_t child = start_child(seconds, from_child);
    if (child == 0) {
        const int status = body(context);
        // _exit skips stdio's flushing as well as the exit handlers inherited from the test
        // process, so buffered output has to be pushed out first.
        std::fflush(nullptr);
        ::_exit(status);
    }
    return child < 0 ? CHILD_END{} : collect(child, from_child);
}

CHILD_END run_program(int seconds, const std::vector<std::string>& argv) {
    int from_child = -1;
    // A pending alarm survives execv, so the time limit also holds for the program that replaces
    // the child.
    const pid_t child = start_child(seconds, from_child);
    if (child == 0) {
        std::vector<char*> args;
        for (const std::string& arg : argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    return child < 0 ? CHILD_END{} : collect(child, from_child);
}

namespace {

// Built once per process; the folder lives until the process ends.
const std::string& comma_locale_folder(std::string& why) {
    static std::string folder;
    static std::string error;
    static bool tried = false;
    if (!tried) {
        // Set before the attempt, so a failure is remembered too and localedef runs at most once
        // per process.
        tried = true;
        char pattern[] = "/tmp/orve-locale.XXXXXX";
        if (!mkdtemp(pattern)) {
            error = "cannot make a temporary folder";
        } else {
            std::string cmd = std::string("localedef -i de_DE -f UTF-8 ") + pattern +
                              "/de_DE.UTF-8 >/dev/null 2>&1";
            int rc = std::system(cmd.c_str());
            // localedef exits 1 for warnings while still writing the locale.
            if (std::filesystem::exists(std::string(pattern) + "/de_DE.UTF-8/LC_NUMERIC"))
                folder = pattern;
            else
                error = "localedef failed (" + std::to_string(rc) + ")";
        }
    }
    // Empty after a successful build, so this also clears the caller's text.
    why = error;
    return folder;
}

} // namespace

DECIMAL_COMMA_LOCALE::DECIMAL_COMMA_LOCALE() {
    const char* current = std::setlocale(LC_ALL, nullptr);
    // Copied because a later setlocale call may overwrite the string it returned.
    previous_ = current ? current : "C";
    const std::string& folder = comma_locale_folder(why_);
    if (folder.empty())
        return;
    setenv("LOCPATH", folder.c_str(), 1);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) {
        why_ = "setlocale refused the built locale";
        return;
    }
    // Judges the locale by the decimal point now in force, not by its name having been accepted.
    active_ = std::localeconv()->decimal_point[0] == ',';
    if (!active_)
        why_ = "the built locale has no decimal comma";
}

DECIMAL_COMMA_LOCALE::~DECIMAL_COMMA_LOCALE() {
    std::setlocale(LC_ALL, previous_.c_str());
}

} // namespace orve_test
