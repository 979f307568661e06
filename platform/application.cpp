#include "platform/application.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <clocale>
#include <cstdlib>

#include "platform/qt_impl.h"

namespace platform {

namespace {

int default_argc = 1;
char default_name[] = "orve";
char* default_argv[] = {default_name, nullptr};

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

// The toolkit's plain Unix event dispatcher instead of glib's main loop,
// unless the user has chosen (QT_NO_GLIB set, even empty, is left as it is).
// Nothing here needs glib's loop: the file dialogs are the toolkit's own, not
// GTK's. One pass of the plain dispatcher costs about 15 % less, and the
// training loop takes one after every epoch.
struct DISPATCHER_CHOICE {
    DISPATCHER_CHOICE() { setenv("QT_NO_GLIB", "1", 0); }
};

} // namespace

struct APPLICATION::IMPL {
    IMPL(int& argc, char** argv) : app(argc, argv) {
        // The toolkit has just set the locale from the environment; numbers
        // are always written and read with a decimal point.
        std::setlocale(LC_NUMERIC, "C");
        QApplication::setQuitOnLastWindowClosed(false);
    }
    DISPATCHER_CHOICE dispatcher; // before the application object reads it
    QApplication app;
};

APPLICATION::APPLICATION() : APPLICATION(default_argc, default_argv) {}
APPLICATION::APPLICATION(int& argc, char** argv) : impl_(std::make_unique<IMPL>(argc, argv)) {}
APPLICATION::~APPLICATION() = default;

void APPLICATION::set_version(const std::string& version) {
    QCoreApplication::setApplicationVersion(to_qt(version));
}

std::string APPLICATION::version() const {
    return from_qt(QCoreApplication::applicationVersion());
}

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

} // namespace platform
