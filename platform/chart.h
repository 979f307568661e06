#pragma once
// Inside of the window layer: the chart control, a Qt Charts view that keeps
// its series' points itself and hands the chart what to draw through a
// DRAW_THROTTLE: at most chart_redraws_per_second, and not while hidden.

#include <QByteArray>
#include <QChartView>
#include <QList>
#include <QPointF>
#include <QStringList>

#include <algorithm>
#include <deque>
#include <limits>
#include <map>
#include <vector>

#include "platform/throttle.h"
#include "platform/types.h"

class QAbstractAxis;
class QLineSeries;

namespace platform {

class CHART_WIDGET : public QChartView {
public:
    explicit CHART_WIDGET(QWidget* parent);

    void set_title(const QString& title);
    void set_axes(const CHART_AXIS& x, const CHART_AXIS& left, const CHART_AXIS& right);
    int add_series(const CHART_SERIES& style);
    void remove_series(int key);
    void add_point(int key, CHART_POINT point);
    int series_count() const { return static_cast<int>(series_.size()); }
    // The points a series keeps; none for an unknown key.
    std::vector<CHART_POINT> points(int key) const;
    // Draws now what the chart holds, whatever the throttle says.
    void redraw();
    QByteArray image(image_format format);

    // What the chart was last handed: how often, and a series' points as
    // drawn (for the tests).
    int redraws() const { return redraws_; }
    DRAW_THROTTLE& throttle() { return throttle_; }
    QList<QPointF> drawn(int key) const;
    // The range of the x (0), left (1) or right (2) axis as drawn.
    std::pair<double, double> drawn_range(int axis) const;
    // The labels of a linear axis' ticks, first to last (none for a log axis).
    QStringList axis_labels(int axis) const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void fit_legend_font();
    // The lowest and highest of some values.
    struct EXTENT {
        double low = std::numeric_limits<double>::infinity();
        double high = -std::numeric_limits<double>::infinity();
        void take(double v) {
            low = std::min(low, v);
            high = std::max(high, v);
        }
        void take(const EXTENT& e) {
            low = std::min(low, e.low);
            high = std::max(high, e.high);
        }
        bool empty() const { return low > high; }
    };
    // Of a series' finite points, kept as they come, so that fitting the
    // axes never reads every point.
    struct EXTENTS {
        EXTENT x, y, positive_y;
        bool nonpositive = false; // a y of 0 or less
        void take(const CHART_POINT& p);
    };
    struct SERIES {
        CHART_SERIES style;
        std::deque<CHART_POINT> points; // grows without copying itself
        EXTENTS extents;
        bool dirty = true; // points not yet handed to the chart
        double drawn_floor = 0.0;
        QLineSeries* line = nullptr; // owned by the chart; none until drawn
    };
    struct AXIS {
        CHART_AXIS setting;
        QAbstractAxis* axis = nullptr; // owned by the chart
    };

    void make_axis(AXIS& axis, const CHART_AXIS& setting, Qt::Alignment where);
    void attach(SERIES& s);
    void make_line(SERIES& s);
    void sync_lines();
    AXIS& axis_of(const SERIES& s) { return s.style.side == CHART_LEFT ? left_ : right_; }
    std::pair<double, double> fitted_range(const AXIS& axis, bool x) const;
    static void set_range(AXIS& axis, std::pair<double, double> range);

    std::map<int, SERIES> series_;
    std::vector<QLineSeries*> retired_; // removed, still in the chart until it draws
    int next_key_ = 0;
    AXIS x_, left_, right_;
    int redraws_ = 0;
    DRAW_THROTTLE throttle_;
};

// Makes room in a full series: every second point of the older half goes,
// the first point stays.
void thin_older_half(std::deque<CHART_POINT>& points);

// What a line is drawn as: its finite points (nan and inf are left out),
// with a log axis' floor, values of 0 or less on it. Of more than 2 * pairs
// points, the first and the last and, for each of `pairs` runs of the others
// in order, the lowest and the highest.
QList<QPointF> drawn_line(const std::deque<CHART_POINT>& points, const double* floor, int pairs);

} // namespace platform
