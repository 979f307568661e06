/*
 * Draws a layered network of nodes and weighted links into an off-screen image, and answers the
 * mouse and keys by picking or hovering over its items. New data or a new size sets changed_ and
 * asks throttle_ for a drawing; draw() then has prepare() compute the geometry and choose the
 * links, and paints the result. paintEvent only copies that image. Screen, SVG and PNG share
 * paint(), which takes a pixel buffer just for the screen image, where thin lines are written
 * directly. Hit testing reads the same geometry_ and drawn_ as the painting, so what can be picked
 * follows the last prepare().
 */
#include "platform/network_picture.h"

#include <QBuffer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>

#include "platform/convert.h"

namespace platform {

namespace {

// Blue, white and red are the low, middle and high of the node scale; red and blue also stand for
// positive and negative weights. Grey means there is no usable value or sign.
const QColor blue(40, 90, 200);
const QColor white(255, 255, 255);
const QColor red(215, 40, 40);
const QColor grey(150, 150, 150);
const QColor ink(40, 40, 40);
const QColor selection_ring(255, 140, 0);
const QColor highlight(20, 160, 60);
// Out of 255: links outside the selection are laid on at about 18 percent.
constexpr int faded_alpha = 45;

// A link's pen: flat ends, which the nodes cover (round ones cost the
// painter about seven times as long); a dashed one in dashes of a fixed
// length in pixels, whatever its width.
QPen link_pen(const QColor& colour, double width, bool dashed) {
    QPen pen(colour, width, Qt::SolidLine, Qt::FlatCap);
    if (dashed) {
        // Qt counts dash lengths in pen widths, so the pixel lengths are divided by the width: at
        // width 2.5 the pattern is 2 and 1.2, again 5 and 3 pixels. Widths below 1, the zero of a
        // one-pixel pen included, count as 1.
        const double unit = std::max(1.0, width);
        pen.setDashPattern({5.0 / unit, 3.0 / unit});
    }
    return pen;
}

QColor mix(const QColor& a, const QColor& b, double t) {
    auto channel = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()),
                  channel(a.blue(), b.blue()));
}

QColor value_colour(double value, double low, double high) {
    // Written as !(high > low) so that an empty, reversed or NaN range also gives grey, and the
    // division below never sees a zero range.
    if (std::isnan(value) || !(high > low))
        return grey;
    // Values outside the range take the end colours. With a range of 0 to 10, 7.5 gives t = 0.75,
    // halfway from white to red: (235, 148, 148).
    const double t = std::clamp((value - low) / (high - low), 0.0, 1.0);
    return t < 0.5 ? mix(blue, white, t * 2.0) : mix(white, red, (t - 0.5) * 2.0);
}

QColor weight_colour(double weight) {
    // NaN fails both comparisons and so comes out grey, like zero.
    return weight > 0.0 ? red : weight < 0.0 ? blue : grey;
}

double strength(double weight) {
    // A NaN or infinite weight counts as 0 here, so it can't upset the sort in choose_links or
    // become the largest weight. link_width treats such weights separately.
    return std::isfinite(weight) ? std::fabs(weight) : 0.0;
}

// 500000 as "500,000".
QString grouped(long long n) {
    // Commas go in from the right, so the positions still to come don't shift: 1234567 becomes
    // 1234,567 and then 1,234,567. Stopping at 0 keeps a comma off the front of 500. The callers
    // pass counts, so there is no minus sign to allow for.
    QString digits = QString::number(n);
    for (int at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    return digits;
}

QString number(double v) {
    // Three significant digits, with an exponent for large numbers: 1234567 reads 1.23e+06.
    return QString::number(v, 'g', 3);
}

double distance_to_segment(QPointF p, QPointF a, QPointF b) {
    const QPointF ab = b - a, ap = p - a;
    const double length2 = QPointF::dotProduct(ab, ab);
    // t is where the point projects onto the segment, held to its ends. For (13, 4) and a segment
    // from (0, 0) to (10, 0), 1.3 is cut to 1 and the distance is 5, measured from the end. A
    // segment of no length is treated as its start point.
    const double t =
        length2 > 0.0 ? std::clamp(QPointF::dotProduct(ap, ab) / length2, 0.0, 1.0) : 0.0;
    const QPointF d = p - (a + t * ab);
    return std::sqrt(QPointF::dotProduct(d, d));
}

// Lines one pixel wide (no smoothing) straight into the pixels of an RGB32
// image, `colour` laid over what is there by its alpha; dashed, each line
// is drawn four pixels on and three off, from its start. Dense pictures draw
// thousands of long thin lines, and the painter spends about ten times as
// long on each as this plain stepping from pixel to pixel does: with it,
// 500-500-500 keeps 30 draws a second.
void one_pixel_lines(QImage& image, const std::vector<QLineF>& lines, const QColor& colour,
                     bool dashed) {
    // The lines come in logical pixels, while the stepping below is in device pixels, so a line
    // stays one device pixel wide at any ratio.
    const qreal ratio = image.devicePixelRatio();
    const int width = image.width(), height = image.height();
    const int alpha = colour.alpha();
    const QRgb solid = colour.rgb();
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    auto put = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        // The stride is in bytes, so the row is found on the byte pointer before the cast to
        // pixels.
        QRgb& p = reinterpret_cast<QRgb*>(bits + y * stride)[x];
        if (alpha == 255) {
            p = solid;
            return;
        }
        // Integer blend of one channel: 255 under 215 at alpha 45 gives 255 - 7 = 248.
        auto over = [alpha](int under, int top) { return under + (top - under) * alpha / 255; };
        p = qRgb(over(qRed(p), qRed(solid)), over(qGreen(p), qGreen(solid)),
                 over(qBlue(p), qBlue(solid)));
    };
    for (const QLineF& line : lines) {
        int x0 = static_cast<int>(std::lround(line.x1() * ratio));
        int y0 = static_cast<int>(std::lround(line.y1() * ratio));
        const int x1 = static_cast<int>(std::lround(line.x2() * ratio));
        const int y1 = static_cast<int>(std::lround(line.y2() * ratio));
        // Bresenham's method: dy is kept negative, and error tells which axis is due for a step.
        // From (0, 0) to (3, 1) the pixels are (0, 0), (1, 0), (2, 1) and (3, 1).
        const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
        const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        for (int error = dx + dy, step = 0;; ++step) {
            if (!dashed || step % 7 < 4)
                put(x0, y0);
            // Tested after the pixel is put, so the end point is drawn too and a line of no length
            // still leaves one pixel.
            if (x0 == x1 && y0 == y1)
                break;
            // Taken once before either step: both tests must see the same error, and when both
            // pass the line moves diagonally.
            const int twice = 2 * error;
            if (twice >= dy) {
                error += dy;
                x0 += sx;
            }
            if (twice <= dx) {
                error += dx;
                y0 += sy;
            }
        }
    }
}

// Keeps the `k` strongest links seen so far in best[0..k), strongest first.
void keep_strongest(int* best, int k, int link, const std::vector<double>& strengths) {
    const double s = strengths[link];
    for (int i = 0; i < k; ++i) {
        // Free slots hold -1 and lie at the end. The comparison is strict, so of equal links the
        // earlier one stays ahead. With k = 2 and strengths 0.5, 0.9, 0.7 for links 0, 1, 2, best
        // goes from [0, -1] to [1, 0] to [1, 2].
        if (best[i] < 0 || s > strengths[best[i]]) {
            for (int j = k - 1; j > i; --j)
                best[j] = best[j - 1];
            best[i] = link;
            return;
        }
    }
}

} // namespace

NETWORK_PICTURE_WIDGET::NETWORK_PICTURE_WIDGET(QWidget* parent)
    : QWidget(parent), throttle_(this, [this] { draw(); }) {
    // Without tracking, Qt sends move events only while a button is held, and hovering would not
    // work.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus); // Up and Down pick the nodes in turn
    // Qt then doesn't erase the background before paintEvent, which is why paintEvent fills with
    // white itself while there is no image.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void NETWORK_PICTURE_WIDGET::set_data(NETWORK_PICTURE_DATA data) {
    data_ = std::move(data);
    // Set before the request at the end, because draw() goes through prepare(), which does nothing
    // while this is false.
    changed_ = true;
    const int nodes = static_cast<int>(data_.nodes.size());
    const int links = static_cast<int>(data_.links.size());
    // Hover and selection are indices, so they carry over to the new data where the index still
    // exists: node 7 is dropped when only 5 nodes remain. Neither callback is called for an item
    // dropped here.
    for (NETWORK_ITEM* item : {&hovered_, &selected_}) {
        const int count = item->kind == NODE_ITEM ? nodes : links;
        if (item->kind != NO_ITEM && item->index >= count)
            *item = {};
    }
    throttle_.request();
}

// The silent way to set the selection: it redraws but doesn't call selection_changed. The user's
// picks go through pick(), which does.
void NETWORK_PICTURE_WIDGET::select(NETWORK_ITEM item) {
    if (item == selected_)
        return;
    selected_ = item;
    throttle_.request();
}

void NETWORK_PICTURE_WIDGET::set_hovered(NETWORK_ITEM item) {
    // Mouse moves arrive in quick succession; those that stay on one item end here, without a
    // redraw or a callback.
    if (item == hovered_)
        return;
    hovered_ = item;
    throttle_.request();
    if (hover_changed)
        hover_changed();
}

// ---- what is where -----------------------------------------------------------

void NETWORK_PICTURE_WIDGET::prepare() {
    // Geometry is worked out lazily: set_data and resizeEvent only set the flag, and draw() and
    // file() call this before they paint.
    if (!changed_)
        return;
    changed_ = false;
    // The order matters: choose_links tests link ends against the centres that lay_out fills in.
    lay_out();
    choose_links();
}

// The layer sizes must add up to the number of nodes, since nodes are found by running through the
// layers: {3, 2} needs exactly 5. A negative size pulls the sum far below zero, so {-1, 6} doesn't
// pass for 5. True also means that there is at least one layer and one node, which lay_out and the
// arrow keys rely on.
bool NETWORK_PICTURE_WIDGET::drawable() const {
    long long sum = 0;
    for (int n : data_.layers)
        sum += n < 0 ? -1LL << 40 : n;
    return !data_.nodes.empty() && sum == static_cast<long long>(data_.nodes.size());
}

void NETWORK_PICTURE_WIDGET::lay_out() {
    // Cleared first, so data that can't be drawn leaves no centres. Empty centres make paint()
    // show the empty text and has_ends() refuse every link.
    geometry_ = {};
    if (!drawable())
        return;
    const QFontMetricsF metrics(font());
    const double line = metrics.height();
    // Two rows of legend, and a third that says what thinning left out.
    const bool thinning = data_.links.size() > static_cast<std::size_t>(link_budget);
    // With a line height of 16 this is 40 pixels for two rows and 58 for three. The condition for
    // the third row is the one under which choose_links sets thinned_.
    const double legend_height = (thinning ? 3 : 2) * (line + 2) + 4;
    geometry_.legend = QRectF(8, height() - 6 - legend_height, width() - 16, legend_height);

    // Room for the labels of the first and the last layer.
    const int layer_count = static_cast<int>(data_.layers.size());
    const int last_start = static_cast<int>(data_.nodes.size()) - data_.layers.back();
    double left = 0.0, right = 0.0;
    for (int i = 0; i < static_cast<int>(data_.nodes.size()); ++i) {
        const double w = metrics.horizontalAdvance(to_qt(data_.nodes[i].label));
        if (i < data_.layers.front())
            left = std::max(left, w);
        else if (i >= last_start)
            right = std::max(right, w);
    }
    // The area ends 8 pixels above the legend. Its width is set by the next line; the 11 there is
    // the gap that paint_labels leaves between a node's edge and a label on its right.
    QRectF area(8 + (left > 0 ? left + 8 : 0), 8, 0, geometry_.legend.top() - 16);
    area.setRight(width() - 8 - (right > 0 ? right + 11 : 0));

    // Each layer's nodes in rows from the top; the nodes drawn apart come
    // after an empty slot.
    std::vector<int> rows(layer_count);
    double spacing = area.height();
    for (int l = 0, start = 0; l < layer_count; start += data_.layers[l++]) {
        int apart = 0;
        for (int i = start; i < start + data_.layers[l]; ++i)
            apart += data_.nodes[i].apart ? 1 : 0;
        // The empty slot counts as a row: three ordinary nodes and one apart make 5 rows, with
        // slot 3 empty.
        rows[l] = data_.layers[l] + (apart > 0 ? 1 : 0);
        // The tightest layer decides the spacing, and through it the node radius and link widths
        // of the whole picture.
        spacing = std::min(spacing, area.height() / std::max(1, rows[l]));
    }
    const double column = layer_count > 1 ? area.width() / (layer_count - 1) : area.width();
    geometry_.spacing = spacing;
    // The diameter takes at most 76 percent of a row unless the lower limit of 1.5 applies.
    // Spacing 20 and columns 200 apart give the smaller of 7.6 and 24, so 7.6.
    geometry_.radius = std::clamp(std::min(spacing * 0.38, column * 0.12), 1.5, 14.0);
    const double r = geometry_.radius;

    geometry_.centres.resize(data_.nodes.size());
    for (int l = 0, start = 0; l < layer_count; start += data_.layers[l++]) {
        // The outer columns are moved in by the radius, so that their nodes stay inside the area.
        // With width 600, radius 10 and three layers, the columns stand 10, 300 and 590 from its
        // left edge. A single layer is centred.
        const double x = layer_count > 1
                             ? area.left() + r + l * (area.width() - 2 * r) / (layer_count - 1)
                             : area.center().x();
        // Each layer spreads over the full height by its own row count, so a small layer has wider
        // steps than geometry_.spacing.
        const double step = area.height() / std::max(1, rows[l]);
        int slot = 0;
        for (bool apart : {false, true}) {
            // Slots are left over here only when rows counted the gap. In a layer without nodes
            // drawn apart, slot has already reached rows[l] and nothing is skipped.
            if (apart && slot < rows[l] - 1)
                ++slot; // the gap
            for (int i = start; i < start + data_.layers[l]; ++i)
                if (data_.nodes[i].apart == apart)
                    geometry_.centres[i] = QPointF(x, area.top() + step * (slot++ + 0.5));
        }
    }
}

// Must hold before a link's ends are used as indices into the centres. The painting and hit
// testing check it or use drawn_, which holds only links that passed.
bool NETWORK_PICTURE_WIDGET::has_ends(int link) const {
    const NETWORK_PICTURE_LINK& l = data_.links[link];
    const int nodes = static_cast<int>(geometry_.centres.size());
    return l.source >= 0 && l.source < nodes && l.dest >= 0 && l.dest < nodes;
}

void NETWORK_PICTURE_WIDGET::choose_links() {
    drawn_.clear();
    thinned_ = false;
    const int nodes = static_cast<int>(geometry_.centres.size());
    const int links = static_cast<int>(data_.links.size());
    if (links <= link_budget) {
        for (int i = 0; i < links; ++i)
            if (has_ends(i))
                drawn_.push_back(i);
    } else {
        // Each node keeps its k strongest incoming and k strongest outgoing
        // links: at most the budget in all.
        thinned_ = true;
        // Two lists of k for each node share the budget: a budget of 6000 and 1000 nodes would
        // give k = 3. k is at least 1, so a node keeps a link in each direction in which it has
        // one.
        const int k = std::max(1, link_budget / (2 * std::max(1, nodes)));
        // One flat array for each direction, with k slots per node starting at node * k; -1 marks
        // a free slot.
        std::vector<int> best_in(static_cast<std::size_t>(nodes) * k, -1);
        std::vector<int> best_out(best_in.size(), -1);
        std::vector<double> strengths(static_cast<std::size_t>(links));
        for (int i = 0; i < links; ++i)
            strengths[i] = strength(data_.links[i].weight);
        for (int i = 0; i < links; ++i) {
            const NETWORK_PICTURE_LINK& l = data_.links[i];
            if (!has_ends(i))
                continue;
            keep_strongest(&best_in[static_cast<std::size_t>(l.dest) * k], k, i, strengths);
            keep_strongest(&best_out[static_cast<std::size_t>(l.source) * k], k, i, strengths);
        }
        // A link can be among the strongest of both its source and its destination; the flag keeps
        // it from entering drawn_ twice.
        std::vector<char> chosen(static_cast<std::size_t>(links), 0);
        for (const std::vector<int>* best : {&best_in, &best_out})
            for (int i : *best)
                if (i >= 0 && !chosen[i]) {
                    chosen[i] = 1;
                    drawn_.push_back(i);
                }
    }
    // The strong ones last, on top.
    std::stable_sort(drawn_.begin(), drawn_.end(), [this](int a, int b) {
        return strength(data_.links[a].weight) < strength(data_.links[b].weight);
    });
    // Thinning keeps a strongest link for each node that has any, so this is also the maximum over
    // all links with valid ends. A link left out of drawn_ but shown for the selection therefore
    // never gets wider than widest_link().
    largest_weight_ = 0.0;
    for (int i : drawn_)
        largest_weight_ = std::max(largest_weight_, strength(data_.links[i].weight));
}

double NETWORK_PICTURE_WIDGET::widest_link() const {
    // 4 pixels, or less where the nodes stand close together.
    return std::clamp(geometry_.spacing * 0.4, 0.8, 4.0);
}

double NETWORK_PICTURE_WIDGET::link_width(int link) const {
    const double widest = widest_link();
    const double w = data_.links[link].weight;
    // A NaN or infinite weight gets the full width, so that it stands out, although strength()
    // ranks it lowest.
    if (!std::isfinite(w))
        return widest;
    // Width grows in proportion to the weight's size from 15 percent of the widest. With widest 4
    // and largest weight 2, a weight of -1 gives 0.6 + 3.4 * 0.5 = 2.3. If all weights are zero,
    // they get the narrowest.
    const double narrowest = widest * 0.15;
    return largest_weight_ > 0.0 ? narrowest + (widest - narrowest) * std::fabs(w) / largest_weight_
                                 : narrowest;
}

bool NETWORK_PICTURE_WIDGET::touches_selection(int link) const {
    // A selected node brings in its incoming and outgoing links; a selected link only itself.
    const NETWORK_PICTURE_LINK& l = data_.links[link];
    return (selected_.kind == NODE_ITEM &&
            (l.source == selected_.index || l.dest == selected_.index)) ||
           (selected_.kind == LINK_ITEM && selected_.index == link);
}

NETWORK_ITEM NETWORK_PICTURE_WIDGET::item_at(QPointF point) const {
    const double r = geometry_.radius;
    NETWORK_ITEM nearest;
    // The reach is a little beyond the node's edge and at least 4 pixels, so tiny nodes can still
    // be hit. Using <= below lets the later of two equally near nodes win, the one painted on top.
    double best = std::max(r + 2.0, 4.0);
    for (int i = 0; i < static_cast<int>(geometry_.centres.size()); ++i) {
        const QPointF d = point - geometry_.centres[i];
        const double distance = std::sqrt(QPointF::dotProduct(d, d));
        if (distance <= best) {
            best = distance;
            nearest = {NODE_ITEM, i};
        }
    }
    // Nodes go before links, as they are painted over them: near a node, the links that end there
    // can't be picked.
    if (nearest.kind == NODE_ITEM)
        return nearest;
    // Starts afresh, since the node search left its own reach in best. Each link has its own
    // tolerance: 3.5 pixels for a width of 4, and 3 for thin ones.
    best = 1e9;
    auto consider = [&](int link) {
        const NETWORK_PICTURE_LINK& l = data_.links[link];
        const double distance =
            distance_to_segment(point, geometry_.centres[l.source], geometry_.centres[l.dest]);
        if (distance <= std::max(3.0, link_width(link) / 2 + 1.5) && distance < best) {
            best = distance;
            nearest = {LINK_ITEM, link};
        }
    };
    for (int link : drawn_)
        consider(link);
    if (selected_.kind == NODE_ITEM) // its links are all drawn
        for (int link = 0; link < static_cast<int>(data_.links.size()); ++link)
            if (touches_selection(link) && has_ends(link))
                consider(link);
    return nearest;
}

// ---- drawing -------------------------------------------------------------------

void NETWORK_PICTURE_WIDGET::draw() {
    prepare();
    const qreal ratio = devicePixelRatioF();
    // Sized in device pixels; with the ratio set on the image, the painter still works in logical
    // coordinates.
    image_ = QImage(size() * ratio, QImage::Format_RGB32);
    image_.setDevicePixelRatio(ratio);
    // one_pixel_lines asks for the bits again while the painter is active, and both have to write
    // to the same memory.
    image_.bits(); // its own pixels now, before a painter holds it
    QPainter painter(&image_);
    paint(painter, size(), &image_);
}

// A non-null `pixels` must be the RGB32 image that the painter is drawing on; the files pass null
// and get all their lines from the painter. The steps go from bottom to top, so nodes cover the
// flat link ends and labels lie over both.
void NETWORK_PICTURE_WIDGET::paint(QPainter& painter, QSizeF size, QImage* pixels) const {
    painter.fillRect(QRectF(QPointF(0, 0), size), white);
    painter.setFont(font());
    if (geometry_.centres.empty()) {
        painter.setPen(ink);
        painter.drawText(QRectF(QPointF(0, 0), size), Qt::AlignCenter | Qt::TextWordWrap,
                         to_qt(data_.empty_text));
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    paint_links(painter, pixels);
    paint_nodes(painter);
    paint_labels(painter);
    paint_legend(painter);
}

void NETWORK_PICTURE_WIDGET::paint_strokes(QPainter& painter, const std::vector<int>& links,
                                           bool faded, QImage* pixels) const {
    // Links of one colour and (rounded) width go in one call: thousands of
    // single lines cost the painter far more than a few batches of them.
    constexpr int widths = 8;
    std::vector<QLineF> batch[3][widths]; // by colour: > 0, < 0, 0 or nan
    const double widest = widest_link(), narrowest = widest * 0.15;
    for (int link : links) {
        const NETWORK_PICTURE_LINK& l = data_.links[link];
        const int colour = l.weight > 0.0 ? 0 : l.weight < 0.0 ? 1 : 2;
        // Turns the width back into 0 to 1 and then into one of 8 steps. A link of width 2.3
        // between 0.6 and 4 has t = 0.5, lands in step 4 and is drawn 2.54 wide. The divisor can't
        // be zero, as the widest is at least 0.8.
        const double t = (link_width(link) - narrowest) / (widest - narrowest);
        const int w = std::clamp(static_cast<int>(std::lround(t * (widths - 1))), 0, widths - 1);
        batch[colour][w].emplace_back(geometry_.centres[l.source], geometry_.centres[l.dest]);
    }
    const QColor colours[3] = {red, blue, grey};
    for (int w = 0; w < widths; ++w) // the wide ones last, on top
        for (int c = 0; c < 3; ++c) {
            if (batch[c][w].empty())
                continue;
            // A copy, because fading changes its alpha.
            QColor colour = colours[c];
            if (faded)
                colour.setAlpha(faded_alpha);
            const double width = narrowest + (widest - narrowest) * w / (widths - 1);
            // A negative weight is dashed as well as blue, so the sign shows
            // without its colour.
            const bool dashed = c == 1;
            if (width >= 1.0) {
                // Flat ends, which the nodes cover: round ones cost the painter
                // about seven times as long.
                painter.setPen(link_pen(colour, width, dashed));
                painter.drawLines(batch[c][w].data(), static_cast<int>(batch[c][w].size()));
            } else if (pixels) {
                // Writes behind the painter's back, so its pen and smoothing have no effect here;
                // colour and dashes are passed along instead.
                one_pixel_lines(*pixels, batch[c][w], colour, dashed);
            } else {
                painter.setPen(link_pen(colour, 0.0, dashed)); // the painter's one-pixel line
                painter.drawLines(batch[c][w].data(), static_cast<int>(batch[c][w].size()));
            }
        }
}

void NETWORK_PICTURE_WIDGET::paint_links(QPainter& painter, QImage* pixels) const {
    // Any selection, a node or a link, fades the links that don't belong to it.
    const bool selecting = selected_.kind != NO_ITEM;
    std::vector<int> rest;
    rest.reserve(drawn_.size());
    for (int link : drawn_)
        if (!selecting || !touches_selection(link))
            rest.push_back(link);
    paint_strokes(painter, rest, selecting, pixels);
    if (selecting) {
        // The selection's links on top, all of them even where the rest is
        // thinned.
        std::vector<int> chosen;
        // Runs over all the data's links, not drawn_, which may lack some of the selection's.
        for (int link = 0; link < static_cast<int>(data_.links.size()); ++link)
            if (touches_selection(link) && has_ends(link))
                chosen.push_back(link);
        paint_strokes(painter, chosen, false, pixels);
    }
    for (int link = 0; link < static_cast<int>(data_.links.size()); ++link)
        if (data_.links[link].highlighted && has_ends(link))
            paint_edged_link(painter, link, highlight, 6.0);
    // The index is checked first because has_ends() reads the link at that index.
    if (hovered_.kind == LINK_ITEM && hovered_.index < static_cast<int>(data_.links.size()) &&
        has_ends(hovered_.index))
        paint_edged_link(painter, hovered_.index, ink, 3.0);
}

void NETWORK_PICTURE_WIDGET::paint_edged_link(QPainter& painter, int link, const QColor& edge,
                                              double edge_width) const {
    const NETWORK_PICTURE_LINK& l = data_.links[link];
    const QLineF line(geometry_.centres[l.source], geometry_.centres[l.dest]);
    const double width = link_width(link);
    // The wide line goes underneath and shows on both sides: width 2 with an edge of 6 is 8 pixels
    // across, 3 showing on each side. The link on top is solid, even when its weight is negative.
    painter.setPen(QPen(edge, width + edge_width, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(line);
    painter.setPen(QPen(std::isnan(l.weight) ? grey : weight_colour(l.weight), width, Qt::SolidLine,
                        Qt::FlatCap));
    painter.drawLine(line);
}

void NETWORK_PICTURE_WIDGET::paint_nodes(QPainter& painter) const {
    const double r = geometry_.radius;
    for (int i = 0; i < static_cast<int>(data_.nodes.size()); ++i) {
        const NETWORK_PICTURE_NODE& node = data_.nodes[i];
        const QPointF c = geometry_.centres[i];
        if (r > 3)
            painter.setPen(QPen(ink, 1.0));
        else
            painter.setPen(Qt::NoPen); // small nodes: their fill alone
        painter.setBrush(value_colour(node.value, data_.low, data_.high));
        if (node.apart)
            painter.drawRect(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r));
        else
            painter.drawEllipse(c, r, r);
        // The rings that follow must not fill over the node.
        painter.setBrush(Qt::NoBrush);
        // Each ring drawn pushes the next one out, so several can show at once. At radius 10 a
        // highlight is at 14, a mark at 18 and the selection at 21; without the highlight, the
        // mark is at 13 and the selection at 16. The selection's ring replaces the hover's.
        double ring = r + 3;
        if (node.highlighted) {
            painter.setPen(QPen(highlight, 4.0));
            painter.drawEllipse(c, ring + 1, ring + 1);
            ring += 5;
        }
        if (node.marked) {
            painter.setPen(QPen(ink, 2.5));
            painter.drawEllipse(c, ring, ring);
            ring += 3;
        }
        if (selected_ == NETWORK_ITEM{NODE_ITEM, i}) {
            painter.setPen(QPen(selection_ring, 2.5));
            painter.drawEllipse(c, ring, ring);
        } else if (hovered_ == NETWORK_ITEM{NODE_ITEM, i}) {
            painter.setPen(QPen(ink, 1.0, Qt::DotLine));
            painter.drawEllipse(c, ring, ring);
        }
    }
}

void NETWORK_PICTURE_WIDGET::paint_labels(QPainter& painter) const {
    const QFontMetricsF metrics(font());
    const double h = metrics.height();
    const double r = geometry_.radius;
    painter.setPen(ink);
    for (int l = 0, start = 0; l < static_cast<int>(data_.layers.size());
         start += data_.layers[l++]) {
        // Labels that would overlap each other are left out.
        if (data_.layers[l] > 1 &&
            geometry_.centres[start + 1].y() - geometry_.centres[start].y() < h * 0.9)
            continue;
        for (int i = start; i < start + data_.layers[l]; ++i) {
            const QString text = to_qt(data_.nodes[i].label);
            if (text.isEmpty())
                continue;
            const QPointF c = geometry_.centres[i];
            const double w = metrics.horizontalAdvance(text);
            // First-layer labels go to the left, others to the right. lay_out reserves margins for
            // the outer layers only; labels of the layers between stand in the space before the
            // next column.
            const double x = l == 0 ? c.x() - r - 6 - w : c.x() + r + 11; // clear of the rings
            painter.drawText(QRectF(x, c.y() - h / 2, w + 1, h), Qt::AlignVCenter, text);
        }
    }
}

void NETWORK_PICTURE_WIDGET::paint_legend(QPainter& painter) const {
    const QRectF box = geometry_.legend;
    const QFontMetricsF metrics(font());
    const double h = metrics.height();
    painter.setPen(ink);
    double x = box.left();
    // Each call moves x past what it wrote, so the order of the calls is the order along the row.
    auto text = [&](const QString& s, double y) {
        painter.drawText(QRectF(x, y, metrics.horizontalAdvance(s) + 1, h), Qt::AlignVCenter, s);
        x += metrics.horizontalAdvance(s) + 8;
    };

    // Row 1: the value scale.
    double y = box.top();
    text(to_qt(localized("Node value:")), y);
    text(number(data_.low), y);
    // The gradient is in the painter's coordinates, so it has to be made after x has moved past
    // the low number. Its three stops match value_colour.
    QLinearGradient gradient(x, 0, x + 100, 0);
    gradient.setColorAt(0.0, blue);
    gradient.setColorAt(0.5, white);
    gradient.setColorAt(1.0, red);
    painter.setBrush(gradient);
    painter.drawRect(QRectF(x, y + 2, 100, h - 4));
    painter.setBrush(Qt::NoBrush);
    // The bar's 100 pixels and a gap of 8.
    x += 108;
    text(number(data_.high), y);

    // Row 2: the link colours and widths.
    y += h + 2;
    x = box.left();
    const QString quantity = to_qt(data_.link_quantity);
    for (bool negative : {false, true}) {
        // A negative one is dashed as well as blue, so the sign shows
        // without its colour.
        painter.setPen(link_pen(negative ? blue : red, 3.0, negative));
        painter.drawLine(QPointF(x, y + h / 2), QPointF(x + 24, y + h / 2));
        painter.setPen(ink);
        x += 30;
        text(quantity + QString::fromLatin1(negative ? " < 0" : " > 0"), y);
    }
    // Both arguments go into one arg() call, so a percent sign in the quantity's name isn't taken
    // for a place marker.
    text(to_qt(localized("widest: |%1| %2")).arg(quantity, number(largest_weight_)), y);
    if (!data_.highlight_note.empty()) {
        painter.setPen(QPen(highlight, 4.0));
        painter.drawEllipse(QPointF(x + h / 2, y + h / 2), h / 2 - 2, h / 2 - 2);
        painter.setPen(ink);
        x += h + 4;
        text(to_qt(data_.highlight_note), y);
    }

    // Row 3: what thinning left out.
    if (thinned_) {
        x = box.left();
        text(thinning_text(), y + h + 2);
    }
}

QString NETWORK_PICTURE_WIDGET::thinning_text() const {
    // Reports the state of the last choose_links and is empty when every link with valid ends was
    // drawn.
    if (!thinned_)
        return {};
    return to_qt(localized("Strongest links of each node only: %1 of %2 links shown"))
        .arg(grouped(static_cast<long long>(drawn_.size())),
             grouped(static_cast<long long>(data_.links.size())));
}

QByteArray NETWORK_PICTURE_WIDGET::file(picture_format format) {
    // A file may be asked for before the throttled drawing has run, so the geometry is brought up
    // to date here. Selection and hover appear in the file as on the screen. An empty array means
    // that writing failed.
    prepare();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (format == SVG_FILE) {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(size());
        svg.setViewBox(QRect(QPoint(0, 0), size()));
        svg.setTitle(to_qt(localized("Network")));
        QPainter painter;
        if (!painter.begin(&svg))
            return {};
        paint(painter, size(), nullptr);
        painter.end();
    } else {
        // One pixel for each logical pixel, whatever the screen's ratio.
        QImage image(size(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        paint(painter, size(), nullptr);
        painter.end();
        if (!image.save(&buffer, "PNG"))
            return {};
    }
    return bytes;
}

// ---- events ------------------------------------------------------------------------

void NETWORK_PICTURE_WIDGET::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (image_.isNull())
        painter.fillRect(rect(), white);
    else
        painter.drawImage(0, 0, image_);
    if (hasFocus()) { // a frame along the edge, on the screen only
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2.0));
        painter.setBrush(Qt::NoBrush);
        // The 2-pixel pen is centred 1 pixel inside the edge, so the whole frame falls within the
        // widget.
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

void NETWORK_PICTURE_WIDGET::keyPressEvent(QKeyEvent* event) {
    // Down picks the next node (the first, when none is picked), Up the one
    // before: the node's numbers are pinned as by a click.
    const int step = event->key() == Qt::Key_Down ? 1 : event->key() == Qt::Key_Up ? -1 : 0;
    const int nodes = static_cast<int>(data_.nodes.size());
    // Other keys, and arrows with a modifier, go on to the base class. drawable() guarantees at
    // least one node, which the clamp below needs for a valid range.
    if (step == 0 || event->modifiers() != Qt::NoModifier || !drawable()) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    // With no node selected, Down starts from -1 and reaches the first node, and Up starts past
    // the end and reaches the last. At either end the selection stays put instead of wrapping
    // round.
    const int at = selected_.kind == NODE_ITEM ? selected_.index : step > 0 ? -1 : nodes;
    pick({NODE_ITEM, std::clamp(at + step, 0, nodes - 1)});
}

// The user's way to select, by click or key. The callback runs after the selection has been
// stored, so it can read the new one. A click on an empty spot picks the empty item and so clears
// the selection.
void NETWORK_PICTURE_WIDGET::pick(NETWORK_ITEM item) {
    if (item == selected_)
        return;
    select(item);
    if (selection_changed)
        selection_changed();
}

void NETWORK_PICTURE_WIDGET::resizeEvent(QResizeEvent*) {
    // Every position depends on the widget's size, so the layout is redone along with the image.
    changed_ = true;
    throttle_.request();
}

void NETWORK_PICTURE_WIDGET::mouseMoveEvent(QMouseEvent* event) {
    set_hovered(item_at(event->position()));
}

// The picture keeps its clicks: none reaches the dialog's own mouse handler.
void NETWORK_PICTURE_WIDGET::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

void NETWORK_PICTURE_WIDGET::mousePressEvent(QMouseEvent* event) {
    // Every button's press is accepted, though only the left one picks.
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    pick(item_at(event->position()));
}

void NETWORK_PICTURE_WIDGET::leaveEvent(QEvent*) {
    // No move event reports that the pointer has left, so the hover is cleared here.
    set_hovered({});
}

} // namespace platform
