// The message loop: the tick counter, one pass of the message pump, and a
// dialog's modal show.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include "platform/application.h"
#include "platform/inside.h"
#include "platform/testing.h"

namespace platform {

namespace {

std::function<std::uint32_t()> clock_override;
std::function<void(std::uint32_t)> wait_override;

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

void pump_messages(std::optional<std::uint32_t> deadline) {
    // A scripted turn stands for an event that arrived: it is handled, and
    // like any event it ends the wait.
    std::function<void()> turn;
    bool woken = testing::take_turn_script(turn);
    if (woken)
        turn();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (!woken && deadline && remaining(*deadline) > 0) {
        if (wait_override)
            wait_override(*deadline);
        else
            real_wait(*deadline);
    }
}

int DIALOG::do_modal() {
    if (start(true)) {
        std::function<void(DIALOG&)> script;
        if (testing::take_modal_script(script)) {
            QCoreApplication::processEvents();
            script(*this);
            if (!impl_->ended) {
                testing::fail("the modal dialog \"" + template_.caption +
                              "\" is still open after its script");
                end_dialog(ID_CANCEL);
            }
        } else if (testing::strict_modals()) {
            testing::fail("a modal dialog \"" + template_.caption + "\" opened without a script");
            end_dialog(ID_CANCEL);
        } else {
            QEventLoop loop;
            impl_->loop = &loop;
            loop.exec(QEventLoop::DialogExec);
            impl_->loop = nullptr;
        }
    }
    int r = impl_->result;
    destroy_window();
    return r;
}

} // namespace platform
