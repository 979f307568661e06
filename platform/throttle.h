#pragma once
// Inside of the window layer: a limit on how often a control draws itself
// from new data. Shared by the controls that a running loop feeds faster
// than anyone can look (the network picture).

#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>

namespace platform {

// At most `per_second` draws a second, timed with the platform's tick
// counter (the tests' fake clock too), and none while the widget's window is
// hidden or minimised. A request draws at once when it may; otherwise the
// draw waits for the rest of the interval (a timer) or until the window is
// shown or restored again, and then draws the newest data once.
//
// With `first_waits`, a request after a quiet spell (no draw in the last
// interval) waits one interval too, instead of drawing at once: a short
// burst of data (a training run that ends within it) is drawn once, after
// the burst, and costs the loop that made it nothing.
class DRAW_THROTTLE : public QObject {
public:
    DRAW_THROTTLE(QWidget* widget, std::function<void()> draw, int per_second = 30,
                  bool first_waits = false);

    void request();
    // Draws what waits, if it may now (the timer's own call).
    void retry();
    // Draws made so far, and whether one is waiting.
    int draws() const { return draws_; }
    bool waiting() const { return waiting_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool shown() const;

    QWidget* widget_;
    std::function<void()> draw_;
    std::uint32_t interval_ms_;
    bool first_waits_;
    QTimer timer_;
    bool waiting_ = false;
    bool drawn_ = false;
    std::uint32_t last_ = 0;
    int draws_ = 0;
};

} // namespace platform
