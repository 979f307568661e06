#pragma once
// Worker processes for a sweep: this program executed afresh (never a fork
// of a process that may already have trained), with other arguments; what a
// worker writes to stdout is read back whole. Its stderr is ours.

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

    // Starts `orve-lab ARGS...` tagged with `tag`; fails (exit 1) when the
    // process cannot be started.
    void start(std::uint64_t tag, const std::vector<std::string>& args);

    struct ENDED {
        std::uint64_t tag = 0;
        int exit_code = 0; // 128 + the signal when a signal ended it
        std::string output;
    };
    // Waits, without spinning, until a worker has ended; none when SIGINT or
    // SIGTERM came first (see terminal.h).
    std::optional<ENDED> wait_one();
    // SIGTERM to every worker that runs, then reaps them all.
    void stop_all();

private:
    struct WORKER {
        pid_t pid = -1;
        int out = -1; // the read end of its stdout
        std::uint64_t tag = 0;
        std::string output;
    };
    ENDED reap(std::size_t index);

    unsigned size_;
    std::vector<WORKER> running_;
    sigset_t unblocked_; // the mask while waiting, and the workers' mask
};

} // namespace lab
