/*
 * Draws the window layer's own widgets and handles their input: a spinner, a picture, a scrolling
 * view around a picture and a group frame. Setters store state and ask for a repaint with
 * update(); paintEvent later draws from what is stored. In the spinner, mouse and keys go through
 * step(), which reports a changed position to moved. The scrolling view decides its own bars and
 * repaints the picture when they move, because the picture draws its focus frame along the part in
 * view.
 */
#include "platform/widgets.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <qdrawutil.h>

#include <algorithm>

namespace platform {

// ---- the spinner -----------------------------------------------------------

SPIN_WIDGET::SPIN_WIDGET(QWidget* parent, bool arrow_keys)
    : QWidget(parent), arrow_keys_(arrow_keys) {
    setFocusPolicy(Qt::StrongFocus);
}

// The current position is clamped again to the new range, without a call of moved. low may be
// greater than high, which reverses the direction of step().
void SPIN_WIDGET::set_range(int low, int high) {
    low_ = low;
    high_ = high;
    set_position(position_);
}

void SPIN_WIDGET::set_position(int position) {
    // Sorted first because std::clamp needs a lower bound that is not above the upper: a range of
    // 10 to 0 gives 0 and 10, and position 12 becomes 10.
    int lo = std::min(low_, high_), hi = std::max(low_, high_);
    position_ = std::clamp(position, lo, hi);
    update();
}

void SPIN_WIDGET::step(int delta) {
    int before = position_;
    // A positive delta moves towards high_. In a range of 100 to 0, step(1) at 40 gives 39; at 0
    // the clamp holds it there and moved is not called.
    set_position(position_ + (low_ <= high_ ? delta : -delta));
    if (position_ != before && moved)
        moved(position_);
}

void SPIN_WIDGET::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    int half = height() / 2;
    // An odd height gives the spare pixel to the lower half: 21 splits into 10 and 11.
    // mousePressEvent divides at the same height() / 2, so the two have to change together.
    QRect up(0, 0, width(), half), down(0, half, width(), height() - half);
    for (auto [rect, primitive] : {std::pair{up, QStyle::PE_IndicatorSpinUp},
                                   std::pair{down, QStyle::PE_IndicatorSpinDown}}) {
        QStyleOption part = option;
        part.rect = rect;
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &part, &painter, this);
        style()->drawPrimitive(primitive, &part, &painter, this);
    }
    if (hasFocus()) {
        painter.setPen(palette().color(QPalette::Highlight));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void SPIN_WIDGET::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::LeftButton)
        step(event->position().y() < height() / 2 ? 1 : -1);
}

// Keys not used here go to the base class, which ignores them so that they reach the parent; that
// includes the arrows when arrow_keys_ is off.
void SPIN_WIDGET::keyPressEvent(QKeyEvent* event) {
    if (arrow_keys_ && event->key() == Qt::Key_Up)
        step(1);
    else if (arrow_keys_ && event->key() == Qt::Key_Down)
        step(-1);
    else
        QWidget::keyPressEvent(event);
}

// ---- the picture -----------------------------------------------------------

PICTURE_WIDGET::PICTURE_WIDGET(QWidget* parent, bool black_frame, bool sunken)
    : QWidget(parent), black_frame_(black_frame), sunken_(sunken) {
    // A picture never takes the mouse: clicks on it reach the dialog.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Qt then leaves the background unerased, so paintEvent has to fill the whole widget on both
    // of its paths.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PICTURE_WIDGET::set_image(const QImage& image) {
    image_ = image;
    update();
}

QRect PICTURE_WIDGET::visible_rect() const {
    QRect visible = rect();
    // Cuts to the parent's area in this widget's coordinates. For a large picture scrolled 50 to
    // the right in a 100 by 80 viewport, that leaves x 50, y 0, width 100, height 80.
    if (QWidget* parent = parentWidget())
        visible &= QRect(mapFrom(parent, QPoint(0, 0)), parent->size());
    return visible;
}

void PICTURE_WIDGET::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void PICTURE_WIDGET::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void PICTURE_WIDGET::draw_focus_frame(QPainter& painter) {
    // Two pixels wide along the edge of what is in view, over the picture's
    // own border, so the picture keeps its place and size.
    constexpr int width = 2;
    QRect r = visible_rect();
    QColor colour = palette().color(QPalette::Highlight);
    painter.fillRect(QRect(r.left(), r.top(), r.width(), width), colour);
    painter.fillRect(QRect(r.left(), r.bottom() - width + 1, r.width(), width), colour);
    painter.fillRect(QRect(r.left(), r.top(), width, r.height()), colour);
    painter.fillRect(QRect(r.right() - width + 1, r.top(), width, r.height()), colour);
}

void PICTURE_WIDGET::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (image_.isNull()) {
        painter.fillRect(rect(),
                         black_frame_ ? QColor(Qt::black) : palette().color(QPalette::Window));
        if (hasFocus())
            draw_focus_frame(painter);
        return;
    }
    painter.fillRect(rect(), palette().color(QPalette::Window));
    if (black_frame_) {
        painter.drawImage(0, 0, image_); // the surface's copy lands at (0, 0)
    } else {
        // A fixed picture sits in the middle of its control.
        QSizeF size = image_.deviceIndependentSize(); // logical pixels
        // An image larger than the control gets a negative offset and is cut on both sides: a
        // control 30 wide and an image 50 wide give -10.
        painter.drawImage(
            QPointF((width() - qRound(size.width())) / 2, (height() - qRound(size.height())) / 2),
            image_);
    }
    if (sunken_) {
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawLine(0, 0, width() - 1, 0);
        painter.drawLine(0, 0, 0, height() - 1);
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(0, height() - 1, width() - 1, height() - 1);
        painter.drawLine(width() - 1, 0, width() - 1, height() - 1);
    }
    if (hasFocus())
        draw_focus_frame(painter);
}

// ---- the scrolling view ------------------------------------------------------

void SCROLL_VIEW::set_sizes(QSize view, QSize picture) {
    // Decided here rather than by the bars' own "as needed", which can keep
    // both bars up once they showed, even when the picture fits again.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // Two passes, as a bar for one direction takes room from the other. With a view of 100 by 100,
    // a bar of 15 and a picture of 95 by 120, the first pass sets just down; the second sees 95 >
    // 85 and sets across too.
    bool across = false, down = false;
    for (int pass = 0; pass < 2; ++pass) {
        across = picture.width() > view.width() - (down ? bar : 0);
        down = picture.height() > view.height() - (across ? bar : 0);
    }
    setHorizontalScrollBarPolicy(across ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(down ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    picture_->resize(picture);
    resize(view);
}

SCROLL_VIEW::SCROLL_VIEW(QWidget* parent, PICTURE_WIDGET* picture)
    : QScrollArea(parent), picture_(picture) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area takes ownership of the picture and makes its viewport the parent, which
    // visible_rect() relies on.
    setWidget(picture);
    viewport()->setMouseTracking(true);
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()}) {
        bar->setFocusPolicy(Qt::NoFocus);
        // The focus frame follows the edge of the view.
        QObject::connect(bar, &QScrollBar::valueChanged, picture, [picture] { picture->update(); });
    }
}

// ---- the group box ---------------------------------------------------------

GROUP_FRAME::GROUP_FRAME(const QString& title, QWidget* parent) : QGroupBox(title, parent) {}

// The frame's top is lowered by half the title's height so that its line meets the middle of the
// title: a height of 16 puts it at 8.
void GROUP_FRAME::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QFontMetrics metrics(font());
    // An etched line (the style's own group frame keeps below the title).
    qDrawShadeRect(&painter, rect().adjusted(0, metrics.height() / 2, 0, 0), palette(), true);
    if (title().isEmpty())
        return;
    // The title stands on the frame one character in, with a little room
    // either side where the frame's line stops.
    int gap = std::max(2, metrics.averageCharWidth() / 3);
    QRect text(metrics.averageCharWidth(), 0, metrics.horizontalAdvance(title()) + 2 * gap,
               metrics.height());
    // Painted after the frame, to break its line behind the title, and before the text, which it
    // would otherwise cover.
    painter.fillRect(text, palette().color(QPalette::Window));
    style()->drawItemText(&painter, text, Qt::AlignCenter | Qt::TextShowMnemonic, palette(),
                          isEnabled(), title(), QPalette::WindowText);
}

} // namespace platform
