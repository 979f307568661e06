// Test seams of the window layer: what charts and scrolling boxes show.

#include <QAbstractScrollArea>
#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScrollBar>
#include <QTextBlock>
#include <QWheelEvent>

#include <cstdlib>
#include <utility>

#include "platform/chart.h"
#include "platform/testing/internal.h"
#include "platform/testing/testing.h"
#include "platform/text_box.h"

namespace platform::testing {

namespace {

// Reads charts and multi-line edit boxes as they stand now, and drives them with wheel events and
// throttle retries. Access goes through this function, mostly by way of chart() or box(): it
// checks the control's id and kind before the static_cast, which has no check of its own, so
// WIDGET must be the class that kind stands for. After a reported failure the helpers give null,
// and the readers then return an empty value, 0 or false. Such a result therefore means something
// only if no failure was reported.
template <typename WIDGET> WIDGET* widget_of(DIALOG& dialog, int id, control_kind kind) {
    CONTROL* c = control_or_fail(dialog, id);
    if (!c)
        return nullptr;
    if (c->kind != kind) {
        fail("control " + std::to_string(id) + " is not of the kind the test reads");
        return nullptr;
    }
    return static_cast<WIDGET*>(c->widget);
}

CHART_WIDGET* chart(DIALOG& dialog, int id) {
    return widget_of<CHART_WIDGET>(dialog, id, CHART);
}

// A multi-line box of either kind, as the scroll area both are.
QAbstractScrollArea* box(DIALOG& dialog, int id) {
    // EDIT alone does not tell a multi-line box from other edits, so the control is fetched as a
    // plain QWidget. Only after is_text_box has agreed may it be cast to a scroll area.
    QWidget* edit = widget_of<QWidget>(dialog, id, EDIT);
    if (!edit || !is_text_box(edit)) {
        fail("control " + std::to_string(id) + " is no multi-line box");
        return nullptr;
    }
    return static_cast<QAbstractScrollArea*>(edit);
}

} // namespace

int chart_redraws(DIALOG& dialog, int id) {
    CHART_WIDGET* c = chart(dialog, id);
    return c ? c->redraws() : 0;
}

std::vector<CHART_POINT> chart_drawn(DIALOG& dialog, int id, int series) {
    std::vector<CHART_POINT> out;
    if (CHART_WIDGET* c = chart(dialog, id))
        for (const QPointF& p : c->drawn(series))
            out.push_back({p.x(), p.y()});
    return out;
}

std::pair<double, double> chart_axis_range(DIALOG& dialog, int id, int axis) {
    CHART_WIDGET* c = chart(dialog, id);
    // A failed lookup gives the range 0 to 0.
    return c ? c->drawn_range(axis) : std::pair<double, double>{};
}

std::vector<std::string> chart_axis_labels(DIALOG& dialog, int id, int axis) {
    std::vector<std::string> out;
    if (CHART_WIDGET* c = chart(dialog, id))
        for (const QString& label : c->axis_labels(axis))
            out.push_back(from_qt(label));
    return out;
}

std::vector<std::string> chart_texts_shown(DIALOG& dialog, int id) {
    std::vector<std::string> out;
    CHART_WIDGET* c = chart(dialog, id);
    if (!c || !c->scene())
        return out;
    // Laid out and drawn at its size now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // The image is thrown away; the grab is made for the drawing it forces. Pending layout
    // requests are sent before it, so the texts are those for the present size.
    c->grab();
    // items() follows the stacking order, so callers should look for a text and not rely on its
    // position in the list.
    for (const QGraphicsItem* item : c->scene()->items())
        if (item->isVisible()) {
            // Qt has two unrelated text item classes, and both are read. QGraphicsItem is no
            // QObject, so qobject_cast cannot be used here.
            if (auto* text = dynamic_cast<const QGraphicsTextItem*>(item))
                out.push_back(from_qt(text->toPlainText()));
            else if (auto* simple = dynamic_cast<const QGraphicsSimpleTextItem*>(item))
                out.push_back(from_qt(simple->text()));
        }
    return out;
}

std::vector<LEGEND_ENTRY> chart_legend(DIALOG& dialog, int id) {
    std::vector<LEGEND_ENTRY> out;
    CHART_WIDGET* c = chart(dialog, id);
    if (!c)
        return out;
    for (QLegendMarker* marker : c->chart()->legend()->markers()) {
        auto* line = qobject_cast<QLineSeries*>(marker->series());
        // Hidden markers and those of series that are not line series are left out, so the result
        // can be shorter than the list of markers.
        if (!marker->isVisible() || !line)
            continue;
        // The legend's rich text back to the name it was given.
        QString text = marker->label();
        // Line breaks are turned back before the entities. A name that itself holds "<br>" arrives
        // as "&lt;br&gt;" and so keeps its characters instead of becoming a line break.
        text.replace(QStringLiteral("<br>"), QStringLiteral("\n"));
        // "&amp;" must come last. The name "&lt;" arrives as "&amp;lt;" and turns back into
        // "&lt;"; with "&amp;" first it would go on to become "<".
        for (auto [entity, character] :
             {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}})
            text.replace(QString::fromLatin1(entity), QString::fromLatin1(character));
        const QColor colour = line->pen().color();
        const Qt::PenStyle style = line->pen().style();
        // Any pen style not named here, a custom dash pattern for one, reads as SOLID_LINE.
        const line_style dashes = style == Qt::DashLine         ? DASHED_LINE
                                  : style == Qt::DotLine        ? DOTTED_LINE
                                  : style == Qt::DashDotLine    ? DASH_DOT_LINE
                                  : style == Qt::DashDotDotLine ? DASH_DOT_DOT_LINE
                                                                : SOLID_LINE;
        out.push_back({from_qt(text), rgb(colour.red(), colour.green(), colour.blue()), dashes});
    }
    return out;
}

bool chart_draw_waiting(DIALOG& dialog, int id) {
    CHART_WIDGET* c = chart(dialog, id);
    return c && c->throttle().waiting();
}

void chart_timer_fires(DIALOG& dialog, int id) {
    // Calls the throttle directly, so the test need not wait for a real timer.
    if (CHART_WIDGET* c = chart(dialog, id))
        c->throttle().retry();
}

void turn_wheel(DIALOG& dialog, int id, int notches) {
    QAbstractScrollArea* edit = box(dialog, id);
    if (!edit)
        return;
    QWidget* port = edit->viewport();
    // The middle of the viewport, in the viewport's own coordinates; the event also needs the same
    // point on the screen.
    QPointF at(port->width() / 2.0, port->height() / 2.0);
    // One event per notch, as a wheel sends them (the toolkit scrolls at
    // most a page per event).
    for (int i = 0; i < std::abs(notches); ++i) {
        // Qt counts a wheel's turn in eighths of a degree, so one notch of 15 degrees is 120,
        // positive away from the user. Three notches up make three events of +120.
        QWheelEvent wheel(at, port->mapToGlobal(at), QPoint(), QPoint(0, notches > 0 ? 120 : -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // Sent and not posted, so each notch has been handled before the next, and the view has
        // moved when this function returns.
        QApplication::sendEvent(port, &wheel);
    }
}

std::string top_line_in_view(DIALOG& dialog, int id) {
    QAbstractScrollArea* edit = box(dialog, id);
    if (!edit)
        return {};
    // The viewport's top-left point picks the text block. The whole block is returned, even if it
    // is wrapped and its first row is already above the view.
    return with_text_box(
        edit, [](auto* e) { return from_qt(e->cursorForPosition(QPoint(0, 0)).block().text()); });
}

bool end_in_view(DIALOG& dialog, int id) {
    QAbstractScrollArea* edit = box(dialog, id);
    // Also true for a box with nothing to scroll, where value and maximum are both 0.
    return edit && edit->verticalScrollBar()->value() == edit->verticalScrollBar()->maximum();
}

bool whole_text_in_view(DIALOG& dialog, int id) {
    QAbstractScrollArea* edit = box(dialog, id);
    // The scroll range starts at 0, so a maximum of 0 means there is nowhere to scroll.
    return edit && edit->verticalScrollBar()->maximum() == 0;
}

double font_points(DIALOG& dialog, int id) {
    CONTROL* c = control_or_fail(dialog, id);
    // pointSizeF() is -1 for a font whose size was set in pixels; 0.0 stands for a missing
    // control.
    return c ? c->widget->font().pointSizeF() : 0.0;
}

std::string selected_text(DIALOG& dialog, int id) {
    QAbstractScrollArea* edit = box(dialog, id);
    if (!edit)
        return {};
    // The toolkit gives a paragraph separator where a line ended.
    QString text = with_text_box(edit, [](auto* e) { return e->textCursor().selectedText(); });
    // Done before from_widget_lines, which is handed plain '\n' line ends.
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return from_widget_lines(text);
}

} // namespace platform::testing
