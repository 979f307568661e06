/*
 * Lays out a one-page A4 report once, in point coordinates, and returns it as the bytes of a PDF
 * or a PNG. Both entry points set up a paint device and pass a painter to draw_page, which works
 * down the page; heading and draw_table return the y at which the next item starts, so longer
 * content pushes the later parts down. The painter's font, pen and brush are not restored between
 * the drawing functions: each sets what it needs or relies on the heading just before it for a
 * black pen. Missing data is drawn as a short text in the figure's place.
 */
#include "platform/report.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>

#include "platform/convert.h"

namespace platform {

namespace {

// The page in points (A4 at 72 to the inch); everything is laid out in them.
constexpr double page_width = 595.0, page_height = 842.0;
constexpr double margin = 40.0;
// Two columns share the width between the margins: (595 - 80 - 20) / 2 = 247.5 points each, so the
// right one starts at 307.5.
constexpr double column_gap = 20.0;
constexpr double column_width = (page_width - 2 * margin - column_gap) / 2;

// Sizes are set in pixels, which the painter reads as layout units. A size in points would follow
// the device's resolution, and the text would no longer keep its proportion to the figures in both
// the PDF and the scaled PNG.
QFont font(int size, bool bold = false) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(size);
    f.setBold(bold);
    return f;
}

// A heading over a figure or a table; returns the y under it.
double heading(QPainter& p, double x, double y, const std::string& text) {
    p.setFont(font(11, true));
    p.setPen(Qt::black);
    p.drawText(QPointF(x, y + 11), to_qt(text));
    // The 17 units are the heading's whole height: 11 down to the baseline, and 6 below it.
    // draw_page counts on the same number when it places the two lower figures.
    return y + 17;
}

// The text in the box, word-wrapped; what does not fit is cut at a word and
// says so.
void wrapped_text(QPainter& p, const QRectF& box, const std::string& text) {
    p.setFont(font(9));
    QString shown = to_qt(text);
    const QFontMetricsF metrics(p.font());
    // Measures with the same font and wrap flag as the final drawText; if they differed, text
    // judged to fit could still overflow the box.
    auto fits = [&](const QString& t) {
        return metrics.boundingRect(box, Qt::TextWordWrap, t).height() <= box.height();
    };
    if (!fits(shown)) {
        const QString cut = to_qt(localized(" ... (the rest is in the experiment file)"));
        int low = 0, high = static_cast<int>(shown.size());
        while (low < high) { // the longest start that fits with the cut mark
            // Rounding up makes the search end: with low 3 and high 4, rounding down would give
            // mid 3 again and, if that fits, leave low unchanged for ever.
            const int mid = (low + high + 1) / 2;
            if (fits(shown.left(mid) + cut))
                low = mid;
            else
                high = mid - 1;
        }
        shown = shown.left(low) + cut;
    }
    p.drawText(box, Qt::TextWordWrap, shown);
}

// ---- the grid -------------------------------------------------------------------

void draw_grid(QPainter& p, const QRectF& box, const REPORT_GRID& g) {
    if (g.size <= 0)
        return;
    // Cells stay square by taking the shorter side of the box; 10 cells in 247.5 points are 24.75
    // each, and the centre of cell (0, 0) lies 12.375 from the corner.
    const double cell = std::min(box.width(), box.height()) / g.size;
    const QPointF origin = box.topLeft();
    auto centre = [&](POINT c) { return origin + QPointF((c.x + 0.5) * cell, (c.y + 0.5) * cell); };
    p.setPen(QPen(QColor(170, 170, 170), 0.4));
    for (int y = 0; y < g.size; ++y)
        for (int x = 0; x < g.size; ++x) {
            // The cells are stored row by row, so the list must hold size * size codes. Codes 0
            // and 2 are painted white, all others black.
            const int code = g.cells[static_cast<std::size_t>(y * g.size + x)];
            p.setBrush(code == 0 || code == 2 ? Qt::white : Qt::black);
            p.drawRect(QRectF(origin + QPointF(x * cell, y * cell), QSizeF(cell, cell)));
        }
    // Without clearing the brush the frame's rectangle would be filled and cover the cells just
    // drawn.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 1.2));
    p.drawRect(QRectF(origin, QSizeF(cell * g.size, cell * g.size)));
    if (g.path.empty())
        return;
    // The walk: a dashed line from cell centre to cell centre.
    QPainterPath path(centre(g.path.front()));
    for (std::size_t i = 1; i < g.path.size(); ++i)
        path.lineTo(centre(g.path[i]));
    p.setPen(QPen(Qt::black, std::max(1.0, cell / 6), Qt::DashLine, Qt::RoundCap));
    p.drawPath(path);
    // Its start a ringed S, its end a square E (crossed after a bad move).
    const double r = std::max(4.0, cell * 0.45);
    p.setFont(font(static_cast<int>(std::max(6.0, r * 1.3)), true));
    p.setPen(QPen(Qt::black, 1.0));
    // The white fill hides the dashed line under the letters, which is why the marks are drawn
    // after the path.
    p.setBrush(Qt::white);
    const QPointF s = centre(g.path.front()), e = centre(g.path.back());
    p.drawEllipse(s, r, r);
    p.drawText(QRectF(s.x() - r, s.y() - r, 2 * r, 2 * r), Qt::AlignCenter, QStringLiteral("S"));
    const QRectF end(e.x() - r, e.y() - r, 2 * r, 2 * r);
    p.drawRect(end);
    p.drawText(end, Qt::AlignCenter, QStringLiteral("E"));
    if (g.ended_on_bad_move) {
        p.drawLine(end.topLeft(), end.bottomRight());
        p.drawLine(end.topRight(), end.bottomLeft());
    }
}

// ---- tables -----------------------------------------------------------------------

double draw_table(QPainter& p, double x, double y, double width, const REPORT_TABLE& t) {
    y = heading(p, x, y, t.heading);
    p.setFont(font(9));
    const QFontMetricsF metrics(p.font());
    const double name_width = width * 0.38;
    for (const auto& [name, value] : t.rows) {
        // The height of 200 serves only for measuring; the width is what decides where the value
        // wraps.
        const QRectF value_box(x + name_width, y, width - name_width, 200);
        // A row is as high as its wrapped value but at least one text line, so an empty value does
        // not let the next row slide over the name.
        const double h =
            std::max(metrics.height(),
                     metrics.boundingRect(value_box, Qt::TextWordWrap, to_qt(value)).height());
        p.drawText(QRectF(x, y, name_width - 4, h), Qt::AlignLeft | Qt::AlignTop, to_qt(name));
        p.drawText(QRectF(value_box.topLeft(), QSizeF(value_box.width(), h)), Qt::TextWordWrap,
                   to_qt(value));
        y += h + 2;
    }
    return y + 8;
}

// ---- the curve --------------------------------------------------------------------

void draw_curve(QPainter& p, const QRectF& box, const REPORT_CURVE& c) {
    p.setFont(font(8));
    // The space left around the plot holds the decade labels on the left, the line counts on the
    // right, and the epoch numbers with two legend rows below.
    const QRectF plot = box.adjusted(34, 4, -30, -44);
    p.setPen(QPen(Qt::black, 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawRect(plot);
    if (c.error.empty()) {
        p.drawText(plot, Qt::AlignCenter, to_qt(localized("no run")));
        return;
    }
    // The last point is taken as the largest epoch, so the points must come in rising order. The
    // minimum of 1 avoids a division by zero when the only point is at epoch 0.
    const double last = std::max(1.0, c.error.back().x);
    // The error on a log scale over the whole decades its finite values span.
    double low = 1e300, high = 1e-300;
    for (const CHART_POINT& e : c.error)
        if (std::isfinite(e.y) && e.y > 0)
            low = std::min(low, e.y), high = std::max(high, e.y);
    // The limits are still crossed when no error was finite and positive; the axis then runs from
    // 1e-3 to 1.
    if (low > high)
        low = 1e-3, high = 1.0;
    // Errors from 0.004 to 0.3 have logarithms of about -2.4 and -0.5, giving an axis from -3 to
    // 0. If every error is 0.01, both roundings give -2, and hi is raised to -1 so that hi - lo
    // never becomes zero.
    const double lo = std::floor(std::log10(low)),
                 hi = std::max(lo + 1, std::ceil(std::log10(high)));
    // Maps an epoch and a fraction of the plot's height to a point. The fraction is subtracted
    // from the bottom because y grows downwards, and clamping keeps the curves inside the frame.
    auto at = [&](double epoch, double fraction) {
        return QPointF(plot.left() + plot.width() * epoch / last,
                       plot.bottom() - plot.height() * std::clamp(fraction, 0.0, 1.0));
    };
    auto series = [&](const std::vector<CHART_POINT>& points, auto fraction_of) {
        QPainterPath path;
        bool open = false;
        for (const CHART_POINT& q : points) {
            const double f = fraction_of(q.y);
            if (!std::isfinite(f)) {
                open = false; // a gap where the error is not a number
                continue;
            }
            // The first point, and the first after a gap, only moves the pen there; the later ones
            // join on with a line.
            open ? path.lineTo(at(q.x, f)) : path.moveTo(at(q.x, f));
            open = true;
        }
        p.drawPath(path);
    };
    p.setPen(QPen(QColor(90, 90, 90), 1.0, Qt::DashLine));
    // With no lines to learn the curve stays on the bottom edge instead of dividing by zero.
    series(c.learned, [&](double y) { return c.count > 0 ? y / c.count : 0.0; });
    p.setPen(QPen(Qt::black, 1.4));
    series(c.error, [&](double y) {
        // A zero or negative error has no logarithm, so it becomes NAN like a non-finite one, and
        // series leaves a gap. On an axis from -3 to 0 an error of 0.01 lies at (-2 + 3) / 3, a
        // third of the way up.
        return y > 0 && std::isfinite(y) ? (std::log10(y) - lo) / (hi - lo) : NAN;
    });
    // Axes: decades on the left, lines learned on the right, epochs below.
    p.setPen(Qt::black);
    // Both limits are whole numbers, so counting by one reaches hi exactly; -3 to 0 gives the four
    // labels 1e-3 to 1e0.
    for (double d = lo; d <= hi; ++d) {
        const QPointF q = at(0, (d - lo) / (hi - lo));
        p.drawText(QRectF(box.left(), q.y() - 6, 32, 12), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("1e%1").arg(static_cast<int>(d)));
    }
    for (int k : {0, c.count}) {
        const QPointF q = at(last, c.count > 0 ? double(k) / c.count : 0.0);
        p.drawText(QRectF(plot.right() + 3, q.y() - 6, 27, 12), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::number(k));
    }
    p.drawText(QRectF(plot.left(), plot.bottom() + 1, 40, 12), Qt::AlignLeft, QStringLiteral("0"));
    p.drawText(QRectF(plot.right() - 80, plot.bottom() + 1, 80, 12), Qt::AlignRight,
               QString::number(static_cast<long long>(last)));
    p.drawText(QRectF(plot.left(), plot.bottom() + 1, plot.width(), 12), Qt::AlignHCenter,
               to_qt(localized("epoch")));
    // The legend, by line style, a row each.
    const double ly = box.bottom() - 18;
    // The samples repeat the pens of the two curves above; change a curve's pen and its sample
    // together.
    p.setPen(QPen(Qt::black, 1.4));
    p.drawLine(QPointF(plot.left(), ly), QPointF(plot.left() + 22, ly));
    p.setPen(Qt::black);
    p.drawText(QPointF(plot.left() + 26, ly + 3),
               to_qt(localized("error of the epoch's last line (log scale, left)")));
    p.setPen(QPen(QColor(90, 90, 90), 1.0, Qt::DashLine));
    p.drawLine(QPointF(plot.left(), ly + 12), QPointF(plot.left() + 22, ly + 12));
    p.setPen(Qt::black);
    p.drawText(QPointF(plot.left() + 26, ly + 15), to_qt(localized("lines learned (right)")));
}

// ---- the network ------------------------------------------------------------------

void draw_network(QPainter& p, const QRectF& box, const NETWORK_PICTURE_DATA& n) {
    p.setFont(font(8));
    std::size_t total = 0;
    for (int size : n.layers)
        total += static_cast<std::size_t>(std::max(0, size));
    // The layer sizes must add up to the number of nodes, since positions are made from the layers
    // but looked up by node number. At least two layers are needed because the column spacing
    // divides by their number less one.
    if (n.layers.size() < 2 || total != n.nodes.size()) {
        p.setPen(Qt::black);
        p.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, to_qt(localized("no network")));
        return;
    }
    const QRectF area = box.adjusted(34, 4, -44, -30);
    std::vector<QPointF> at;
    int fullest = 1;
    for (int size : n.layers)
        fullest = std::max(fullest, size);
    // The radius is a third of the row height in the fullest layer, held between 1.5 and 6: over
    // 263.5 points, 20 nodes give about 4.4, while 10 would give 8.8 and are held at 6.
    const double radius = std::clamp(area.height() / fullest / 3, 1.5, 6.0);
    // Positions are added layer by layer, which fixes the node numbering that links and values
    // use. The half step centres each layer, so a single node sits at mid-height.
    for (std::size_t l = 0; l < n.layers.size(); ++l)
        for (int i = 0; i < n.layers[l]; ++i)
            at.emplace_back(area.left() + area.width() * l / (n.layers.size() - 1),
                            area.top() + area.height() * (i + 0.5) / n.layers[l]);
    // Starting just above zero keeps the width calculation from dividing by zero when all weights
    // are 0.
    double strongest = 1e-12;
    for (const NETWORK_PICTURE_LINK& l : n.links)
        strongest = std::max(strongest, std::fabs(l.weight));
    // The strongest links of a large network only, weakest first.
    std::vector<const NETWORK_PICTURE_LINK*> links;
    // Links with an end outside the node list are dropped here, because the ends index the
    // positions directly below.
    for (const NETWORK_PICTURE_LINK& l : n.links)
        if (l.source >= 0 && l.dest >= 0 && l.source < int(at.size()) && l.dest < int(at.size()))
            links.push_back(&l);
    // Ascending order serves twice: the cut below can remove the weakest from the front, and the
    // strongest are drawn last, on top. Of 4000 links the first 2500 go.
    std::sort(links.begin(), links.end(),
              [](auto* a, auto* b) { return std::fabs(a->weight) < std::fabs(b->weight); });
    constexpr std::size_t most_links = 1500;
    if (links.size() > most_links)
        links.erase(links.begin(), links.end() - most_links);
    for (const NETWORK_PICTURE_LINK* l : links) {
        const double w = std::isfinite(l->weight) ? std::fabs(l->weight) / strongest : 1.0;
        // Widths run from 0.3, so that the weakest link still shows, to 2.0 for the strongest;
        // half the strongest weight gives 1.15.
        p.setPen(QPen(Qt::black, 0.3 + 1.7 * w, l->weight < 0 ? Qt::DashLine : Qt::SolidLine));
        p.drawLine(at[l->source], at[l->dest]);
    }
    // Nodes come after the links so that their filled circles cover the line ends.
    p.setPen(QPen(Qt::black, 0.8));
    for (std::size_t i = 0; i < n.nodes.size(); ++i) {
        // Values are clamped to low and high, then inverted so that larger is darker: between -1
        // and 1, a value of 0 gives grey 127.
        const int grey = static_cast<int>(
            255 * (1 - std::clamp((n.nodes[i].value - n.low) / (n.high - n.low), 0.0, 1.0)));
        p.setBrush(QColor(grey, grey, grey));
        p.drawEllipse(at[i], radius, radius);
        if (n.nodes[i].label.empty())
            continue;
        // First-layer labels stand left of their circles, right-aligned against them; the labels
        // of all other layers stand to the right.
        const bool input = i < static_cast<std::size_t>(n.layers.front());
        const QRectF label =
            input ? QRectF(box.left(), at[i].y() - 5, at[i].x() - radius - 3 - box.left(), 10)
                  : QRectF(at[i].x() + radius + 3, at[i].y() - 5, 40, 10);
        p.drawText(label, (input ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                   to_qt(n.nodes[i].label));
    }
    p.drawText(
        QRectF(box.left(), box.bottom() - 24, box.width(), 24), Qt::TextWordWrap,
        links.size() < n.links.size()
            ? to_qt(localized("Solid: positive weight, dashed: negative; width: its size. The "
                              "strongest %1 of %2 links."))
                  .arg(links.size())
                  .arg(n.links.size())
            : to_qt(localized("Solid: positive weight, dashed: negative; width: its size. Nodes: "
                              "darker for a larger value.")));
}

// ---- the page ---------------------------------------------------------------------

void draw_page(QPainter& p, const REPORT& r) {
    p.setRenderHint(QPainter::Antialiasing);
    // A new QImage holds undefined pixels, so the background must be painted before anything else.
    p.fillRect(QRectF(0, 0, page_width, page_height), Qt::white);
    p.setPen(Qt::black);
    p.setFont(font(18, true));
    p.drawText(QPointF(margin, margin + 16), to_qt(r.title));
    p.setFont(font(9));
    p.drawText(QPointF(margin, margin + 32), to_qt(r.subtitle));
    p.setPen(QPen(Qt::black, 0.8));
    p.drawLine(QPointF(margin, margin + 40), QPointF(page_width - margin, margin + 40));

    double y = heading(p, margin, margin + 48, localized("Note"));
    wrapped_text(p, QRectF(margin, y, page_width - 2 * margin, 76),
                 r.note.empty() ? localized("(none)") : r.note);
    // The note always takes its full 76 points plus a gap of 8, however short it is, so the parts
    // below start at a fixed height.
    y += 84;

    const double right = margin + column_width + column_gap;
    const double top = heading(p, margin, y, localized("Grid and Bob's walk"));
    draw_grid(p, QRectF(margin, top, column_width, column_width), r.grid);
    p.setFont(font(8));
    p.drawText(
        QRectF(margin, top + column_width + 3, column_width, 22), Qt::TextWordWrap,
        to_qt(r.grid.path_cut
                  ? localized("Black: wall. Dashed: the beginning of Bob's path, from S (start) "
                              "to E; the walk went on.")
                  : localized("Black: wall. Dashed: Bob's path from S (start) to E (end; crossed "
                              "when his last move was a bad one).")));
    double ty = y;
    for (const REPORT_TABLE& t : r.tables)
        ty = draw_table(p, right, ty, column_width, t);

    // The lower figures start under whichever column is longer. The 30 covers the grid's caption,
    // which begins 3 below the grid and is 22 high, and a small gap.
    y = std::max(top + column_width + 30, ty) + 4;
    // The figures get what is left above the bottom margin after their heading's 17 units. When
    // the grid column is the longer one, y is 487.5 and 297.5 remains; longer tables shrink both
    // figures.
    const double figure = page_height - margin - y - 17;
    heading(p, margin, y, localized("Training curve"));
    draw_curve(p, QRectF(margin, y + 17, column_width, figure), r.curve);
    heading(p, right, y, localized("Network"));
    draw_network(p, QRectF(right, y + 17, column_width, figure), r.network);
}

} // namespace

// Returns the PDF file's bytes, or an empty string when the buffer, the painter's start or its end
// fails.
std::string report_pdf(const REPORT& report) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return {};
    {
        // The inner block destroys the painter first and then the writer, so the document is
        // finished before its bytes are copied out.
        QPdfWriter pdf(&buffer);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        // Without margins the painter's origin is the corner of the sheet, as draw_page expects;
        // it applies its own margin.
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setResolution(72); // a device pixel is a point
        pdf.setTitle(to_qt(report.title));
        pdf.setCreator(QStringLiteral("ORVE"));
        QPainter painter;
        if (!painter.begin(&pdf))
            return {};
        draw_page(painter, report);
        if (!painter.end())
            return {};
    }
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// The height follows from the width in the page's proportion: 1190 pixels wide gives 1684 high at
// a scale of 2. Returns an empty string when the image cannot be written.
std::string report_png(const REPORT& report, int width) {
    QImage image(width, static_cast<int>(width * page_height / page_width), QImage::Format_RGB32);
    {
        // The painter must be gone before the image is saved, hence the block around it.
        QPainter painter(&image);
        painter.scale(width / page_width, width / page_width);
        draw_page(painter, report);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return {};
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace platform
