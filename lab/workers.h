#pragma once
// Worker processes for a sweep: this program executed afresh (never a fork
// of a process that may already have trained), with other arguments. Each
// gets its input on stdin, written as it reads it, and what it writes to
// stdout is read back whole; its stderr is ours. A worker ends with its
// sweep (it asks for that itself: see sweep_row.h).

#include <csignal>
#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace lab {

class WORKER_POOL {
public:
    explicit WORKER_POOL(unsigned size);
    // Stops and reaps every worker that still runs.
    ~WORKER_POOL();
    WORKER_POOL(const WORKER_POOL&) = delete;
    WORKER_POOL& operator=(const WORKER_POOL&) = delete;

    bool full() const { return running_.size() >= size_; }
    bool idle() const { return running_.empty(); }

    // Starts `orve-lab ARGS...` tagged with `tag`, `input` on its stdin;
    // fails (exit 1) when the process cannot be started.
    void start(std::uint64_t tag, const std::vector<std::string>& args, std::string input);

    struct ENDED {
        std::uint64_t tag = 0;
        int status = 0; // as waitpid gives it
        std::string output;

        bool succeeded() const;
        // "exit code 3", "killed by signal 9"
        std::string how() const;
    };
    // Waits, without spinning, until a worker has ended; none when SIGINT or
    // SIGTERM came (see terminal.h), checked before every wait as well.
    std::optional<ENDED> wait_one();
    // SIGTERM to every worker that runs, then reaps them all.
    void stop_all();

    // How many workers the open-file limit lets run at once, each holding
    // two pipes' ends in this process (raising the soft limit to the hard
    // one first).
    static unsigned most_at_once();

private:
    struct WORKER {
        pid_t pid = -1;
        int out = -1; // the read end of its stdout
        int in = -1;  // the write end of its stdin, until the input is written
        std::uint64_t tag = 0;
        std::string input;
        std::size_t written = 0;
        std::string output;
    };
    void feed(WORKER& w);
    ENDED reap(std::size_t index);

    unsigned size_;
    std::vector<WORKER> running_;
    sigset_t unblocked_; // the mask while waiting, and the workers' mask
    struct sigaction pipe_action_ = {};
};

} // namespace lab
