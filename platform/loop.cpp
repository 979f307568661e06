// The message loop: the tick counter, one pass of the message pump, and a
// dialog's modal show.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include "platform/application.h"
#include "platform/inside.h"

namespace platform {

namespace {

std::function<std::uint32_t()> clock_override;
std::function<void(std::uint32_t)> wait_override;
turn_hook turn_hook_now = nullptr;
modal_hook modal_hook_now = nullptr;

std::uint32_t real_ticks() {
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return static_cast<std::uint32_t>(timer.elapsed());
}

// Milliseconds until the deadline, 0 when it has passed (the tick counter
// wraps, so the difference is taken unsigned and read as signed).
int remaining(std::uint32_t deadline) {
    auto left = static_cast<std::int32_t>(deadline - tick_count());
    return left > 0 ? left : 0;
}

void real_wait(std::uint32_t deadline) {
    int left = remaining(deadline);
    if (left <= 0)
        return;
    // Sleeps in the event loop: the timer wakes it at the deadline, any
    // event earlier. Waiting events are handled and it returns at once.
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    timer.start(left);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    timer.stop();
}

} // namespace

std::uint32_t tick_count() {
    return clock_override ? clock_override() : real_ticks();
}

void set_clock(std::function<std::uint32_t()> clock) {
    clock_override = std::move(clock);
}

void set_wait(std::function<void(std::uint32_t)> wait) {
    wait_override = std::move(wait);
}

void set_turn_hook(turn_hook hook) {
    turn_hook_now = hook;
}

void set_modal_hook(modal_hook hook) {
    modal_hook_now = hook;
}

void pump_messages(std::optional<std::uint32_t> deadline) {
    bool woken = turn_hook_now && turn_hook_now();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (!woken && deadline && remaining(*deadline) > 0) {
        if (wait_override)
            wait_override(*deadline);
        else
            real_wait(*deadline);
    }
}

int DIALOG::do_modal() {
    if (start(true) && !(modal_hook_now && modal_hook_now(*this))) {
        QEventLoop loop;
        impl_->loop = &loop;
        loop.exec(QEventLoop::DialogExec);
        impl_->loop = nullptr;
    }
    int r = impl_->result;
    destroy_window();
    return r;
}

} // namespace platform
