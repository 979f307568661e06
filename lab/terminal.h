#pragma once
// What a long run shows while it goes, and how it is stopped: a live line on
// stderr when stderr is a terminal, and SIGINT and SIGTERM caught as a stop
// request.

#include <chrono>
#include <string>

namespace lab {

// One line on stderr rewritten in place, at most ten times a second. Shown
// only when stderr is a terminal and the caller wants it; otherwise every
// call does nothing, so stderr carries nothing but errors.
class LIVE_LINE {
public:
    explicit LIVE_LINE(bool wanted);
    ~LIVE_LINE();
    LIVE_LINE(const LIVE_LINE&) = delete;
    LIVE_LINE& operator=(const LIVE_LINE&) = delete;

    // True when a show now would be drawn (the caller may skip building the
    // text otherwise).
    bool due() const;
    void show(const std::string& text);
    // Removes the line, leaving the cursor at the start of an empty line.
    void clear();

private:
    bool on_ = false;
    bool shown_ = false;
    std::chrono::steady_clock::time_point last_{};
};

// From now on SIGINT and SIGTERM only set a flag, which stop_requested()
// reads; system calls they interrupt fail with EINTR instead of restarting.
void catch_stop_signals();
bool stop_requested();

} // namespace lab
