/*
 * Runs copies of this program as worker processes, feeding each one's stdin and collecting its
 * stdout through pipes. start() spawns a worker and writes as much input as the pipe takes;
 * wait_one() then moves data for all of them in one ppoll() loop until one closes its output, and
 * reap() turns that one into an ENDED. All this happens in a single thread, so no step may block
 * on one worker while others wait. The constructor changes the process's signal handling, which
 * the workers must not inherit and the destructor undoes after ending them.
 */
#include "lab/workers.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "io/numbers.h"
#include "io/translate.h"
#include "lab/lab.h"
#include "lab/terminal.h"

extern char** environ;

namespace lab {

namespace {

// The program itself, whatever name it was started by.
const char* const self_path = "/proc/self/exe";

// Takes the error as an argument because a close() made during cleanup may overwrite errno.
[[noreturn]] void cannot_start(int err) {
    fail(exit_error, io::format(io::tr("cannot start a worker: %s"), std::strerror(err)));
}

// The descriptors this process has open now.
unsigned open_descriptors() {
    // Names starting with a dot are skipped, which leaves out "." and "..". The descriptor
    // opendir() itself uses is counted, and the result is 0 if the directory cannot be opened.
    unsigned n = 0;
    if (DIR* d = ::opendir("/proc/self/fd")) {
        while (const dirent* e = ::readdir(d))
            n += e->d_name[0] != '.';
        ::closedir(d);
    }
    return n;
}

} // namespace

// WEXITSTATUS means something only after a normal exit, so that is tested first; a worker killed
// by a signal never counts as a success.
bool WORKER_POOL::ENDED::succeeded() const {
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string WORKER_POOL::ENDED::how() const {
    if (WIFSIGNALED(status))
        return io::format(io::tr("killed by signal %d"), WTERMSIG(status));
    return io::format(io::tr("exit code %d"), WIFEXITED(status) ? WEXITSTATUS(status) : 1);
}

WORKER_POOL::WORKER_POOL(unsigned size) : size_(size == 0 ? 1 : size) {
    // The stop signals stay blocked except while waiting in ppoll, so one
    // that arrives between two checks still wakes the wait.
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    sigprocmask(SIG_BLOCK, &stops, &unblocked_);
    // Removed from the saved mask too, so ppoll() and the workers receive the stop signals even if
    // they were blocked before the pool was made.
    sigdelset(&unblocked_, SIGINT);
    sigdelset(&unblocked_, SIGTERM);
    // A worker that ends before it has read its input must not end us.
    struct sigaction ignore = {};
    // With the signal ignored, write() fails with EPIPE instead, and feed() takes that as the
    // worker having stopped reading.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &pipe_action_);
}

WORKER_POOL::~WORKER_POOL() {
    // The workers go first, while the pool's signal settings still hold.
    stop_all();
    sigaction(SIGPIPE, &pipe_action_, nullptr);
    sigprocmask(SIG_SETMASK, &unblocked_, nullptr);
}

unsigned WORKER_POOL::most_at_once() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 1;
    // The soft limit may be raised up to the hard one without privileges; it is read back in case
    // the change was refused.
    if (limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
        ::getrlimit(RLIMIT_NOFILE, &limit);
    }
    // Room for the output, the journal, the inputs and the pipes of the
    // worker being started.
    const rlim_t reserve = open_descriptors() + 12;
    const rlim_t room = limit.rlim_cur > reserve ? limit.rlim_cur - reserve : 0;
    // A running worker costs this process two descriptors, its stdin and stdout pipes. With a
    // limit of 1024 and 8 open, the reserve is 20 and (1024 - 20) / 2 = 502 workers fit. At least
    // 1 is returned even when there is no room.
    return static_cast<unsigned>(std::clamp<rlim_t>(room / 2, 1, 1u << 20));
}

void WORKER_POOL::start(std::uint64_t tag, const std::vector<std::string>& args,
                        std::string input) {
    // Close-on-exec keeps these ends out of workers started later. One that held another's output
    // pipe open would hide its end from wait_one(). The copies dup2 makes for the worker do not
    // carry the flag.
    int out[2], in[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        cannot_start(errno);
    if (::pipe2(in, O_CLOEXEC) != 0) {
        const int err = errno;
        ::close(out[0]);
        ::close(out[1]);
        cannot_start(err);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A blocked mask and an ignored signal both survive exec. Without these two settings a worker
    // would not react to the SIGTERM from stop_all().
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setsigmask(&attributes, &unblocked_);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);

    std::vector<char*> argv;
    // args must include the program name as its first entry, since self_path only says what to
    // run.
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    // Returns the error number itself rather than setting errno.
    const int err = posix_spawn(&pid, self_path, &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(out[1]);
    ::close(in[0]);
    // The worker's two ends are closed by now in either case: while this process held the output's
    // write end, read() could not report the end.
    if (err != 0) {
        ::close(out[0]);
        ::close(in[1]);
        cannot_start(err);
    }
    ::fcntl(in[1], F_SETFL, O_NONBLOCK);
    running_.push_back({pid, out[0], in[1], tag, std::move(input), 0, {}});
    feed(running_.back());
}

// Writes what the pipe takes of the worker's input; closes its stdin once
// all of it is written, or when the worker no longer reads.
void WORKER_POOL::feed(WORKER& w) {
    // A full pipe returns with stdin left open, and the next call resumes at written: of 100000
    // bytes with 65536 taken, 34464 remain.
    while (w.in >= 0 && w.written < w.input.size()) {
        const ssize_t n = ::write(w.in, w.input.data() + w.written, w.input.size() - w.written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            return;
        if (n <= 0)
            break; // it ended: its end says how
        w.written += static_cast<std::size_t>(n);
    }
    if (w.in >= 0) {
        ::close(w.in);
        // Marks stdin as closed for wait_one() and reap(). The swap gives the input's memory back,
        // which clear() need not do.
        w.in = -1;
        std::string().swap(w.input);
    }
}

std::optional<WORKER_POOL::ENDED> WORKER_POOL::wait_one() {
    while (!running_.empty() && !stop_requested()) {
        std::vector<pollfd> fds;
        // The first entries match running_ index for index, which the reading loop relies on; the
        // open stdins follow and are found by descriptor.
        for (const WORKER& w : running_)
            fds.push_back({w.out, POLLIN, 0});
        for (const WORKER& w : running_)
            if (w.in >= 0)
                fds.push_back({w.in, POLLOUT, 0});
        if (::ppoll(fds.data(), fds.size(), nullptr, &unblocked_) < 0) {
            if (errno == EINTR)
                continue; // a stop request is seen at the top
            fail(exit_error,
                 io::format(io::tr("cannot wait for the workers: %s"), std::strerror(errno)));
        }
        for (std::size_t i = running_.size(); i < fds.size(); ++i)
            if (fds[i].revents != 0)
                for (WORKER& w : running_)
                    if (w.in == fds[i].fd)
                        feed(w);
        for (std::size_t i = 0; i < running_.size(); ++i) {
            if (fds[i].revents == 0)
                continue;
            char buffer[4096];
            const ssize_t n = ::read(running_[i].out, buffer, sizeof buffer);
            // At most one read per worker and round, so a talkative one cannot hold up the rest.
            // After reap() the indexes no longer fit, hence the return; data left in other pipes
            // shows up in the next ppoll().
            if (n > 0)
                running_[i].output.append(buffer, static_cast<std::size_t>(n));
            else if (n == 0 || errno != EINTR)
                return reap(i); // end of its output: the worker is ending
        }
    }
    return std::nullopt;
}

WORKER_POOL::ENDED WORKER_POOL::reap(std::size_t index) {
    WORKER w = std::move(running_[index]);
    running_.erase(running_.begin() + static_cast<std::ptrdiff_t>(index));
    ::close(w.out);
    if (w.in >= 0)
        ::close(w.in);
    int status = 0;
    // Retried on EINTR, as giving up would leave status at 0, which reads as success.
    while (::waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
    }
    return {w.tag, status, std::move(w.output)};
}

void WORKER_POOL::stop_all() {
    // All are signalled before any is waited for, so they wind down side by side. Their output is
    // dropped.
    for (const WORKER& w : running_)
        ::kill(w.pid, SIGTERM);
    while (!running_.empty())
        reap(running_.size() - 1);
}

} // namespace lab
