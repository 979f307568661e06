// The message loop: the tick counter, one pass of the message pump, and a
// dialog's modal show.

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QtCore/private/qeventdispatcher_unix_p.h>
#include <QtCore/private/qobject_p.h>

#include <cstring>
#include <ctime>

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

// Whether anything may wait for a pass of the event loop. A full pass polls
// the dispatcher's wake-up pipe (about 0.4 us), and the training loop passes
// after every epoch; Qt 6 has no public test (hasPendingEvents is gone). The
// toolkit's Unix dispatcher keeps the answer in its private state: a flag
// that every wake-up raises (a posted event, a window-system event from the
// X reader thread, D-Bus) until its pass reads the pipe, its socket
// notifiers, and its timers, first due first, on the monotonic clock.
//
// Only the layout of that state is used, no private function, and only
// under the Qt version we were built against, whose layout the private
// header gives; under any other version, or another dispatcher (glib's),
// every pass is a full one. Every 256th pass is a full one anyway, so that
// nothing could ever wait for long if that state were misread.
bool events_may_wait() {
    static const bool same_qt = std::strcmp(qVersion(), QT_VERSION_STR) == 0 &&
                                QElapsedTimer::clockType() == QElapsedTimer::MonotonicClock;
    static QAbstractEventDispatcher* checked = nullptr;
    static bool unix_dispatcher = false;
    static unsigned passes = 0;
    QAbstractEventDispatcher* dispatcher = QCoreApplication::eventDispatcher();
    if (dispatcher != checked) {
        checked = dispatcher;
        unix_dispatcher = dispatcher && dispatcher->inherits("QEventDispatcherUNIX");
    }
    if (!same_qt || !unix_dispatcher || ++passes % 256 == 0)
        return true;
    auto* d = static_cast<QEventDispatcherUNIXPrivate*>(QObjectPrivate::get(dispatcher));
    if (d->threadPipe.wakeUps.loadAcquire() != 0 || !d->socketNotifiers.isEmpty())
        return true;
    if (d->timerList.isEmpty())
        return false;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const timespec& due = d->timerList.constFirst()->timeout;
    return due.tv_sec < now.tv_sec || (due.tv_sec == now.tv_sec && due.tv_nsec <= now.tv_nsec);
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
    if (events_may_wait())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    else
        // Nothing woke the loop; but an event posted while the last pass
        // delivered the posted ones had its wake-up cleared by that pass, and
        // waits here. A pass delivers the posted events first, the same way.
        QCoreApplication::sendPostedEvents();
    if (!woken && deadline && remaining(*deadline) > 0) {
        if (wait_override)
            wait_override(*deadline);
        else
            real_wait(*deadline);
    }
}

int DIALOG::do_modal() {
    if (start(showing::modal) && !(modal_hook_now && modal_hook_now(*this))) {
        QEventLoop loop;
        impl_->loop = &loop;
        loop.exec(QEventLoop::DialogExec);
        impl_->loop = nullptr;
    }
    int r = impl_->result;
    destroy_window();
    // The window it stood over is the active one again, as a window manager
    // makes it: its shortcuts (Ctrl+Z) work at once.
    if (parent_ && parent_->impl_->window && parent_->impl_->window->isVisible())
        parent_->impl_->window->activateWindow();
    return r;
}

} // namespace platform
