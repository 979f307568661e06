/*
 * Draws one rewritten status line on stderr and turns SIGINT and SIGTERM into a flag that long
 * runs poll. A drawing stamps the time that due() measures the next one against, and the
 * destructor clears the line too, so an early exit from the owner's scope leaves no remnant.
 */
#include "lab/terminal.h"

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace lab {

namespace {

volatile std::sig_atomic_t stop_flag = 0;

void on_stop_signal(int) {
    stop_flag = 1;
}

constexpr auto redraw_period = std::chrono::milliseconds(100);

} // namespace

LIVE_LINE::LIVE_LINE(bool wanted) : on_(wanted && ::isatty(STDERR_FILENO) == 1) {}

LIVE_LINE::~LIVE_LINE() {
    clear();
}

bool LIVE_LINE::due() const {
    return on_ && std::chrono::steady_clock::now() - last_ >= redraw_period;
}

void LIVE_LINE::show(const std::string& text) {
    if (!due())
        return;
    // Carriage return, the text, then erase what a longer line left behind.
    std::fprintf(stderr, "\r%s\x1b[K", text.c_str());
    std::fflush(stderr);
    shown_ = true;
    last_ = std::chrono::steady_clock::now();
}

void LIVE_LINE::clear() {
    // When nothing was drawn no escape codes are written, which keeps a redirected stderr clean.
    if (!shown_)
        return;
    std::fputs("\r\x1b[K", stderr);
    std::fflush(stderr);
    shown_ = false;
}

void catch_stop_signals() {
    struct sigaction action = {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no SA_RESTART: a waiting sweep wakes up
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool stop_requested() {
    return stop_flag != 0;
}

} // namespace lab
