/*
 * Runs copies of this program as child processes and collects what each writes to stdout through a
 * pipe. start() adds a worker to running_, wait_one() polls the pipes and gathers output until one
 * closes, and reap() takes that worker off the list and fetches its exit status. The pool does not
 * enforce its size in start(), so the caller checks full() first. Stop signals are blocked for the
 * pool's lifetime outside the wait.
 */
#include "lab/workers.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "lab/lab.h"
#include "lab/terminal.h"

extern char** environ;

namespace lab {

namespace {

// The program itself, whatever name it was started by.
const char* const self_path = "/proc/self/exe";

// Follows the shell's convention: a worker ended by SIGTERM, signal 15, gives 128 + 15 = 143.
int exit_code_of(int status) {
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return 1;
}

} // namespace

WORKER_POOL::WORKER_POOL(unsigned size) : size_(size == 0 ? 1 : size) {
    // The stop signals stay blocked except while waiting in ppoll, so one
    // that arrives between two checks still wakes the wait.
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    sigprocmask(SIG_BLOCK, &stops, &unblocked_);
    sigdelset(&unblocked_, SIGINT);
    sigdelset(&unblocked_, SIGTERM);
}

WORKER_POOL::~WORKER_POOL() {
    stop_all();
    // Restores the saved mask less the two stop signals, so they are unblocked afterwards even if
    // they were blocked before the pool existed.
    sigprocmask(SIG_SETMASK, &unblocked_, nullptr);
}

void WORKER_POOL::start(std::uint64_t tag, const std::vector<std::string>& args) {
    int fds[2];
    // Close-on-exec keeps a worker from inheriting the pipes of the others, whose open write ends
    // would hide their end of output. The dup2 onto stdout below yields a descriptor without that
    // flag, so the worker keeps it.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        fail(exit_error, std::string("cannot start a worker: ") + std::strerror(errno));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    posix_spawnattr_setsigmask(&attributes, &unblocked_);

    std::vector<char*> argv;
    // The list is passed whole, so its first element becomes the worker's argv[0]. The pointers
    // refer to the strings in args, which live until the spawn is done.
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int err = posix_spawn(&pid, self_path, &actions, &attributes, argv.data(), environ);
    // The parent's write end is closed here as well: while it stayed open, read() could not report
    // the end of the worker's output.
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(fds[1]);
    if (err != 0) {
        ::close(fds[0]);
        fail(exit_error, std::string("cannot start a worker: ") + std::strerror(err));
    }
    running_.push_back({pid, fds[0], tag, {}});
}

std::optional<WORKER_POOL::ENDED> WORKER_POOL::wait_one() {
    while (!running_.empty()) {
        std::vector<pollfd> fds;
        for (const WORKER& w : running_)
            fds.push_back({w.out, POLLIN, 0});
        if (::ppoll(fds.data(), fds.size(), nullptr, &unblocked_) < 0) {
            if (errno == EINTR && stop_requested())
                return std::nullopt;
            if (errno == EINTR)
                continue;
            fail(exit_error, std::string("cannot wait for the workers: ") + std::strerror(errno));
        }
        for (std::size_t i = 0; i < fds.size(); ++i) {
            // A pipe closed without data reports POLLHUP, which was not asked for but still comes,
            // so any event leads to a read.
            if (fds[i].revents == 0)
                continue;
            char buffer[4096];
            // One read takes at most 4096 bytes; the rest makes the next poll return at once.
            // Returning right after reap() matters, since it shifts running_ and fds would no
            // longer match it.
            const ssize_t n = ::read(running_[i].out, buffer, sizeof buffer);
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
    int status = 0;
    // Reads the status even if a signal breaks the wait; without it the ended child would remain a
    // zombie.
    while (::waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
    }
    return {w.tag, exit_code_of(status), std::move(w.output)};
}

void WORKER_POOL::stop_all() {
    // All are signalled before the first is waited for, so they wind down side by side. reap()
    // closes each pipe before waiting, so a worker blocked on a full pipe cannot hold this up.
    for (const WORKER& w : running_)
        ::kill(w.pid, SIGTERM);
    while (!running_.empty())
        reap(running_.size() - 1);
}

} // namespace lab
