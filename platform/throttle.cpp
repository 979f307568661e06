#include "platform/throttle.h"

#include <QEvent>

#include "platform/application.h"

namespace platform {

DRAW_THROTTLE::DRAW_THROTTLE(QWidget* widget, std::function<void()> draw, int per_second,
                             bool first_waits)
    : QObject(widget), widget_(widget), draw_(std::move(draw)),
      interval_ms_(static_cast<std::uint32_t>(1000 / per_second)), first_waits_(first_waits) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { retry(); });
    // Showing or restoring the window lets a waiting draw through.
    widget_->window()->installEventFilter(this);
}

void DRAW_THROTTLE::request() {
    if (first_waits_ && !waiting_) {
        // After a quiet spell the interval starts now, as if a draw had
        // just been made.
        const std::uint32_t now = tick_count();
        if (!drawn_ || now - last_ >= interval_ms_) {
            drawn_ = true;
            last_ = now;
        }
    }
    waiting_ = true;
    retry();
}

bool DRAW_THROTTLE::shown() const {
    return widget_->isVisible() && !widget_->window()->isMinimized();
}

void DRAW_THROTTLE::retry() {
    if (!waiting_ || !shown())
        return;
    const std::uint32_t now = tick_count();
    const std::uint32_t since = now - last_; // unsigned: the counter wraps
    if (drawn_ && since < interval_ms_) {
        if (!timer_.isActive())
            timer_.start(static_cast<int>(interval_ms_ - since));
        return;
    }
    waiting_ = false;
    drawn_ = true;
    last_ = now;
    ++draws_;
    draw_();
    widget_->update();
}

bool DRAW_THROTTLE::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show || event->type() == QEvent::WindowStateChange)
        retry();
    return QObject::eventFilter(watched, event);
}

} // namespace platform
