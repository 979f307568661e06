// The chart control. The points live here, not in the chart: Qt Charts gets
// what is to be drawn (finite points, thinned to about two per pixel
// column), at most chart_redraws_per_second, so a series of 100,000 points
// costs a redraw no more than one of 1,200.

#include "platform/chart.h"

#include <QBuffer>
#include <QCategoryAxis>
#include <QChart>
#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QPainter>
#include <QSvgGenerator>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/convert.h"

namespace platform {

namespace {

// Pairs of points a line is drawn with at most: about one pair per pixel
// column of a plot a few hundred pixels wide.
constexpr int drawn_pairs = 600;

// A tick interval of 1, 2 or 5 times a power of ten that gives the range
// about five ticks.
double nice_interval(double range) {
    double step = std::pow(10.0, std::floor(std::log10(range / 5.0)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (range / (m * step) <= 6.0)
            return m * step;
    return 10.0 * step;
}

// A tick's label. On an axis that reaches 10,000 a number is written as
// people say it, 300k or 1.5M, with as many decimals as the tick interval
// needs; below, as it is (950, 0.25).
QString axis_label(double value, double tick, bool in_units) {
    if (!in_units)
        return QString::number(value, 'g', 10);
    static constexpr struct {
        double size;
        char suffix;
    } units[] = {{1e9, 'G'}, {1e6, 'M'}, {1e3, 'k'}};
    double unit = 1.0;
    QString suffix;
    for (const auto& u : units)
        if (std::fabs(value) >= u.size) {
            unit = u.size;
            suffix = QChar(u.suffix);
            break;
        }
    const int decimals = std::max(0, static_cast<int>(std::ceil(-std::log10(tick / unit) - 1e-9)));
    QString digits = QString::number(value / unit, 'f', decimals);
    if (digits.contains('.')) {
        while (digits.endsWith('0'))
            digits.chop(1);
        if (digits.endsWith('.'))
            digits.chop(1);
    }
    return digits + suffix;
}

} // namespace

void thin_older_half(std::deque<CHART_POINT>& points) {
    std::size_t half = points.size() / 2;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < half; i += 2)
        points[kept++] = points[i];
    points.erase(points.begin() + static_cast<std::ptrdiff_t>(kept),
                 points.begin() + static_cast<std::ptrdiff_t>(half));
}

void CHART_WIDGET::EXTENTS::take(const CHART_POINT& p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y))
        return;
    x.take(p.x);
    y.take(p.y);
    if (p.y > 0.0)
        positive_y.take(p.y);
    else
        nonpositive = true;
}

QList<QPointF> drawn_line(const std::deque<CHART_POINT>& points, const double* floor, int pairs) {
    auto finite = [](const CHART_POINT& p) { return std::isfinite(p.x) && std::isfinite(p.y); };
    auto drawn = [floor](const CHART_POINT& p) {
        return QPointF(p.x, floor && p.y <= 0.0 ? *floor : p.y);
    };
    qsizetype n = std::count_if(points.begin(), points.end(), finite);
    QList<QPointF> out;
    out.reserve(std::min<qsizetype>(n, 2 * pairs + 2));
    if (n <= 2 * static_cast<qsizetype>(pairs)) {
        for (const CHART_POINT& p : points)
            if (finite(p))
                out.append(drawn(p));
        return out;
    }
    // The first and the last point; the inner ones in `pairs` runs, from
    // each its lowest and highest in the order they come.
    const qsizetype inner = n - 2;
    qsizetype k = 0, run = -1;
    QPointF low, high;
    qsizetype low_at = 0, high_at = 0;
    auto close_run = [&] {
        if (run < 0)
            return;
        out.append(low_at <= high_at ? low : high);
        if (low_at != high_at)
            out.append(low_at <= high_at ? high : low);
    };
    for (const CHART_POINT& p : points) {
        if (!finite(p))
            continue;
        QPointF q = drawn(p);
        if (k == 0 || k == n - 1) {
            if (k == n - 1)
                close_run();
            out.append(q);
        } else if (qsizetype r = (k - 1) * pairs / inner; r != run) {
            close_run();
            run = r;
            low = high = q;
            low_at = high_at = k;
        } else {
            if (q.y() < low.y())
                low = q, low_at = k;
            if (q.y() > high.y())
                high = q, high_at = k;
        }
        ++k;
    }
    return out;
}

CHART_WIDGET::CHART_WIDGET(QWidget* parent)
    : QChartView(parent), throttle_(
                              this, [this] { redraw(); }, chart_redraws_per_second, true) {
    setRenderHint(QPainter::Antialiasing);
    setFocusPolicy(Qt::NoFocus);
    chart()->legend()->setAlignment(Qt::AlignRight);
    // Each entry drawn as its line, dashes and all, so runs differ without
    // their colours in the legend too.
    chart()->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
    fit_legend_font();
    chart()->setMargins(QMargins(2, 2, 2, 2));
    set_axes({}, {}, {});
}

// The legend names each run by its values, and the plot keeps the room
// the legend leaves it: its text is smaller than the window's, so long
// values and longer languages fit beside the plot uncut.
void CHART_WIDGET::fit_legend_font() {
    constexpr double legend_text_ratio = 0.85;
    QFont small = font();
    if (small.pointSizeF() > 0)
        small.setPointSizeF(small.pointSizeF() * legend_text_ratio);
    else
        small.setPixelSize(std::max(1, static_cast<int>(small.pixelSize() * legend_text_ratio)));
    chart()->legend()->setFont(small);
}

void CHART_WIDGET::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange)
        fit_legend_font(); // the window's text size changed
    QChartView::changeEvent(event);
}

void CHART_WIDGET::set_title(const QString& title) {
    chart()->setTitle(title);
}

void CHART_WIDGET::make_axis(AXIS& axis, const CHART_AXIS& setting, Qt::Alignment where) {
    if (axis.axis) {
        chart()->removeAxis(axis.axis);
        delete axis.axis;
    }
    axis.setting = setting;
    if (setting.log_scale) {
        auto* log = new QLogValueAxis;
        log->setBase(10.0);
        log->setLabelFormat("%g");
        log->setMinorTickCount(-1);
        axis.axis = log;
    } else {
        // Labels of its own at each tick (axis_label), which a value axis'
        // printf format cannot write.
        auto* linear = new QCategoryAxis;
        linear->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        axis.axis = linear;
    }
    axis.axis->setTitleText(to_qt(setting.title));
    chart()->addAxis(axis.axis, where);
}

void CHART_WIDGET::set_axes(const CHART_AXIS& x, const CHART_AXIS& left, const CHART_AXIS& right) {
    make_axis(x_, x, Qt::AlignBottom);
    make_axis(left_, left, Qt::AlignLeft);
    make_axis(right_, right, Qt::AlignRight);
    for (auto& [key, s] : series_) {
        if (s.line)
            attach(s);
        s.dirty = true;
    }
    redraw();
}

void CHART_WIDGET::attach(SERIES& s) {
    s.line->attachAxis(x_.axis);
    s.line->attachAxis(axis_of(s).axis);
}

// Series come and go in the chart only when it draws: a run that starts
// and ends between two draws costs the chart's layout nothing.
int CHART_WIDGET::add_series(const CHART_SERIES& style) {
    int key = next_key_++;
    series_[key].style = style;
    throttle_.request();
    return key;
}

void CHART_WIDGET::remove_series(int key) {
    auto it = series_.find(key);
    if (it == series_.end())
        return;
    if (it->second.line)
        retired_.push_back(it->second.line);
    series_.erase(it);
    throttle_.request();
}

void CHART_WIDGET::make_line(SERIES& s) {
    s.line = new QLineSeries;
    // The legend shows names as rich text: the name's own characters stay
    // as they are, its line ends break the line.
    s.line->setName(to_qt(s.style.name).toHtmlEscaped().replace('\n', QStringLiteral("<br>")));
    QPen pen(QColor(s.style.colour.r, s.style.colour.g, s.style.colour.b));
    // Solid unless asked: a dashed line takes the toolkit several times as
    // long to draw.
    static constexpr Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine,
                                              Qt::DashDotLine, Qt::DashDotDotLine};
    pen.setStyle(styles[s.style.dashes]);
    pen.setWidthF(s.style.width);
    s.line->setPen(pen);
    chart()->addSeries(s.line);
    attach(s);
    if (s.style.name.empty())
        for (QLegendMarker* marker : chart()->legend()->markers(s.line))
            marker->setVisible(false);
}

// The chart's series as the model has them: the removed ones out, the new
// ones in, in the order they were added (the newest drawn over the others).
void CHART_WIDGET::sync_lines() {
    for (QLineSeries* line : retired_) {
        chart()->removeSeries(line);
        delete line;
    }
    retired_.clear();
    for (auto& [key, s] : series_)
        if (!s.line)
            make_line(s);
}

void CHART_WIDGET::add_point(int key, CHART_POINT point) {
    auto it = series_.find(key);
    if (it == series_.end())
        return;
    SERIES& s = it->second;
    if (s.points.size() >= static_cast<std::size_t>(chart_max_points)) {
        thin_older_half(s.points);
        s.extents = {};
        for (const CHART_POINT& p : s.points)
            s.extents.take(p);
    }
    s.points.push_back(point);
    s.extents.take(point);
    s.dirty = true;
    throttle_.request();
}

std::vector<CHART_POINT> CHART_WIDGET::points(int key) const {
    auto it = series_.find(key);
    if (it == series_.end())
        return {};
    return std::vector<CHART_POINT>(it->second.points.begin(), it->second.points.end());
}

// The range an axis shows: its own, or one that fits the finite points of
// its series (out to the next tick; on a log axis the positive ones, out to
// whole decades).
std::pair<double, double> CHART_WIDGET::fitted_range(const AXIS& axis, bool x) const {
    const CHART_AXIS& set = axis.setting;
    if (set.low < set.high)
        return {set.low, set.high};
    EXTENT e;
    for (const auto& [key, s] : series_) {
        if (x)
            e.take(s.extents.x);
        else if (&axis == &(s.style.side == CHART_LEFT ? left_ : right_))
            e.take(set.log_scale ? s.extents.positive_y : s.extents.y);
    }
    if (set.log_scale) {
        if (e.empty())
            return {1e-3, 1.0};
        double low = std::floor(std::log10(e.low)), high = std::ceil(std::log10(e.high));
        return {std::pow(10.0, low), std::pow(10.0, std::max(high, low + 1))};
    }
    if (e.empty())
        return {0.0, 1.0};
    // Out to the next tick, so the axis changes only now and then as the
    // points grow (each change lays the axis and its labels out again).
    const double high = e.high > e.low ? e.high : e.low + 1.0;
    const double tick = nice_interval(high - e.low);
    return {e.low, e.low + std::ceil((high - e.low) / tick) * tick};
}

void CHART_WIDGET::redraw() {
    sync_lines();
    auto x = fitted_range(x_, true), left = fitted_range(left_, false),
         right = fitted_range(right_, false);
    set_range(x_, x);
    set_range(left_, left);
    set_range(right_, right);
    for (auto& [key, s] : series_) {
        bool log = axis_of(s).setting.log_scale;
        double floor = s.style.side == CHART_LEFT ? left.first : right.first;
        // A line is handed over again only when it has new points, or when
        // its values of 0 lie on a floor that has moved.
        bool floor_moved = log && s.extents.nonpositive && floor != s.drawn_floor;
        if (!s.dirty && !floor_moved)
            continue;
        QList<QPointF> line = drawn_line(s.points, log ? &floor : nullptr, drawn_pairs);
        // A line of one point would not show: it is drawn as a dot.
        s.line->setPointsVisible(line.size() == 1);
        s.line->replace(line);
        s.dirty = false;
        s.drawn_floor = floor;
    }
    ++redraws_;
}

void CHART_WIDGET::set_range(AXIS& axis, std::pair<double, double> range) {
    auto* linear = qobject_cast<QCategoryAxis*>(axis.axis);
    if (!linear) {
        axis.axis->setRange(range.first, range.second);
        return;
    }
    // The same range keeps its ticks: laying them out again costs a redraw.
    if (linear->count() > 0 && linear->min() == range.first && linear->max() == range.second)
        return;
    // A tick and its label on round numbers from the axis' start.
    const double nice = nice_interval(range.second - range.first);
    const double tick = axis.setting.whole_numbers ? std::max(1.0, std::round(nice)) : nice;
    for (const QString& label : linear->categoriesLabels())
        linear->remove(label);
    linear->setStartValue(range.first);
    linear->setRange(range.first, range.second);
    // The label of the start sits on a category of no width there.
    const int ticks = static_cast<int>(std::floor((range.second - range.first) / tick + 1e-9));
    const bool in_units = std::max(std::fabs(range.first), std::fabs(range.second)) >= 1e4;
    for (int i = 0; i <= ticks; ++i) {
        const double at = range.first + i * tick;
        linear->append(axis_label(at, tick, in_units),
                       i == 0 ? std::nextafter(at, range.second) : at);
    }
}

QList<QPointF> CHART_WIDGET::drawn(int key) const {
    auto it = series_.find(key);
    return it == series_.end() || !it->second.line ? QList<QPointF>{} : it->second.line->points();
}

std::pair<double, double> CHART_WIDGET::drawn_range(int axis) const {
    const AXIS& a = axis == 0 ? x_ : axis == 1 ? left_ : right_;
    if (auto* log = qobject_cast<QLogValueAxis*>(a.axis))
        return {log->min(), log->max()};
    auto* linear = static_cast<QCategoryAxis*>(a.axis);
    return {linear->min(), linear->max()};
}

QStringList CHART_WIDGET::axis_labels(int axis) const {
    const AXIS& a = axis == 0 ? x_ : axis == 1 ? left_ : right_;
    auto* linear = qobject_cast<QCategoryAxis*>(a.axis);
    return linear ? linear->categoriesLabels() : QStringList{};
}

QByteArray CHART_WIDGET::image(image_format format) {
    redraw();
    // The chart lays out new series and their legend entries when it gets
    // to it; the picture is taken at once.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (format == IMAGE_PNG)
        return grab().toImage().save(&buffer, "PNG") ? bytes : QByteArray();
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size());
    svg.setViewBox(QRect(QPoint(0, 0), size()));
    svg.setTitle(chart()->title());
    QPainter painter;
    if (!painter.begin(&svg))
        return {};
    scene()->render(&painter, QRectF(0, 0, width(), height()),
                    mapToScene(viewport()->rect()).boundingRect());
    return painter.end() ? bytes : QByteArray();
}

} // namespace platform
