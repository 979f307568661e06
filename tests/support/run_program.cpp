/*
 * Runs a program in a forked child and gathers its two outputs and its exit code. The public
 * functions differ in the command line they build and in what stands behind stderr: a pipe, or a
 * pseudo-terminal whose master side the parent reads. Both routes share the child's setup, the
 * reading loop and the wait, in that order: the outputs are drained to their end before the child
 * is reaped, since a child blocked on a full pipe would never exit.
 */
#include "tests/support/run_program.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orve_test {

namespace {

// The child's side: folder, stdin, the three descriptors, then the program.
[[noreturn]] void exec_child(const std::vector<std::string>& args, const std::string& dir, int out,
                             int err) {
    // Comes before execv, so a relative args[0] is looked up from `dir`. Failure here and a failed
    // execv both end in 127, and _exit skips the exit handlers and stdio buffers copied from the
    // parent.
    if (!dir.empty() && chdir(dir.c_str()) != 0)
        _exit(127);
    int null = open("/dev/null", O_RDONLY);
    dup2(null, STDIN_FILENO);
    // The copies dup2 makes lose close-on-exec, so they outlive execv while the pipe ends
    // themselves close.
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
}

// Reads both descriptors to their end (EIO is a terminal's end).
void read_all(int out_fd, std::string& out, int err_fd, std::string& err,
              const std::function<void(const std::string&)>& on_err) {
    pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    std::string* texts[2] = {&out, &err};
    int open_count = 2;
    while (open_count > 0) {
        // Waits on both at once: reading one to its end first could leave the child stuck writing
        // to the other.
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buffer[4096];
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                texts[i]->append(buffer, static_cast<size_t>(n));
                // Passes all the stderr text so far, not just the new piece.
                if (i == 1 && on_err)
                    on_err(err);
            } else if (n == 0 || errno != EINTR) {
                // poll skips a negative descriptor; the caller still closes the real one.
                fds[i].fd = -1;
                --open_count;
            }
        }
    }
}

int wait_for(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    // SIGINT (2) gives 130, for example.
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

std::vector<std::string> lab_arguments(const std::vector<std::string>& args) {
    std::vector<std::string> all = {ORVE_LAB_PROGRAM};
    all.insert(all.end(), args.begin(), args.end());
    return all;
}

PROGRAM_RESULT run_started(const std::vector<std::string>& args, const std::string& dir,
                           const std::function<void(pid_t)>& started) {
    PROGRAM_RESULT r;
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
        return r;
    pid_t pid = fork();
    if (pid == 0)
        exec_child(args, dir, out[1], err[1]);
    // While the parent held a write end, the pipe would never report its end.
    close(out[1]);
    close(err[1]);
    if (started)
        started(pid);
    read_all(out[0], r.out, err[0], r.err, {});
    close(out[0]);
    close(err[0]);
    r.exit_code = wait_for(pid);
    return r;
}

} // namespace

PROGRAM_RESULT run_program(const std::vector<std::string>& args, const std::string& dir) {
    return run_started(args, dir, {});
}

PROGRAM_RESULT run_lab(const std::vector<std::string>& args, const std::string& dir) {
    return run_program(lab_arguments(args), dir);
}

PROGRAM_RESULT run_lab_started(const std::vector<std::string>& args, const std::string& dir,
                               const std::function<void(pid_t)>& started) {
    return run_started(lab_arguments(args), dir, started);
}

PROGRAM_RESULT run_lab_on_terminal(const std::vector<std::string>& args, const std::string& dir,
                                   const std::function<void(const std::string&, pid_t)>& watch) {
    PROGRAM_RESULT r;
    int out[2];
    int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 || pipe2(out, O_CLOEXEC) != 0)
        return r;
    const std::string slave_name = ptsname(master);
    pid_t pid = fork();
    if (pid == 0) {
        // Opened in the child alone, so the master reaches its end once the child's side has
        // closed.
        int slave = open(slave_name.c_str(), O_RDWR | O_NOCTTY);
        exec_child(lab_arguments(args), dir, out[1], slave);
    }
    close(out[1]);
    read_all(out[0], r.out, master, r.err, [&](const std::string& text) { watch(text, pid); });
    close(out[0]);
    close(master);
    r.exit_code = wait_for(pid);
    return r;
}

} // namespace orve_test
