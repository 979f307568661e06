// The screen side of the test support: what the windows show, as pixels,
// icons and menu texts, and which event dispatcher the toolkit runs.

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>

#include <deque>

#include "platform/testing/internal.h"
#include "platform/testing/testing.h"

namespace platform::testing {

// Reads back what a window shows: pixels from a fresh grab of a widget, icon sizes, menu captions,
// texts that lack room, and the facts of a message box or file dialog. Controls are looked up
// through control_or_fail, and an empty value is returned when that gives null, because a failure
// handler may return instead of ending the process. Real boxes are caught by one event filter on
// the application, which hands each box to the oldest callback queued by on_next_real_box.
// cut_texts measures each visible control with lacking and words the result.
COLOR control_pixel(DIALOG& dialog, int id, int x, int y) {
    CONTROL* c = control_or_fail(dialog, id);
    if (!c)
        return {};
    // The grab has the screen's device pixels; (x, y) is a logical pixel.
    QImage image = c->frame->grab().toImage();
    qreal ratio = image.devicePixelRatio();
    // The added 0.5 aims at the middle of the logical pixel. At a ratio of 2, x = 1 gives
    // floor(3.0) = 3; at 1.5 it gives floor(2.25) = 2.
    int dx = qFloor((x + 0.5) * ratio), dy = qFloor((y + 0.5) * ratio);
    // A point outside the control gives a default colour without a call to fail(), so a wrong
    // coordinate shows only in the value returned.
    if (x < 0 || y < 0 || dx >= image.width() || dy >= image.height())
        return {};
    QColor colour = image.pixelColor(dx, dy);
    return rgb(colour.red(), colour.green(), colour.blue());
}

namespace {
// Copies the grab into rows without padding, top row first, so that pixel (x, y) lies at y * width
// + x, where DEVICE_IMAGE::at looks for it.
DEVICE_IMAGE device_image(QWidget* widget) {
    // Format_RGB32 has four bytes per pixel, which the cast of each scan line to QRgb below
    // depends on.
    QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    DEVICE_IMAGE out;
    out.width = image.width();
    out.height = image.height();
    out.ratio = image.devicePixelRatio();
    // The cast comes before the multiplication, so the product is formed in size_t and not in int.
    out.pixels.reserve(static_cast<std::size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < out.width; ++x)
            out.pixels.push_back(rgb(qRed(row[x]), qGreen(row[x]), qBlue(row[x])));
    }
    return out;
}
} // namespace

DEVICE_IMAGE grab_control(DIALOG& dialog, int id) {
    CONTROL* c = control_or_fail(dialog, id);
    return c ? device_image(c->frame) : DEVICE_IMAGE{};
}

DEVICE_IMAGE grab_window(DIALOG& dialog) {
    if (!INSIDE::of(dialog).window) {
        // With a handler that returns, the test goes on with an image of width and height 0, on
        // which at() must not be called.
        fail("a grab of a dialog that has no window");
        return {};
    }
    return device_image(INSIDE::of(dialog).window);
}

// A dialog without a window is not reported through fail() here: it gives false, just as a failed
// write does.
bool save_window_image(DIALOG& dialog, const std::string& path) {
    if (!INSIDE::of(dialog).window)
        return false;
    // The format is named, so the file is a PNG whatever suffix the path has.
    return INSIDE::of(dialog).window->grab().save(to_qt(path), "PNG");
}

int icon_width(DIALOG& dialog) {
    if (!INSIDE::of(dialog).window)
        return 0;
    QIcon icon = INSIDE::of(dialog).window->windowIcon();
    // An icon may hold several sizes and the widest one counts. An icon that lists no sizes leaves
    // the result at 0.
    auto sizes = icon.availableSizes();
    int widest = 0;
    for (const QSize& s : sizes)
        widest = std::max(widest, s.width());
    return widest;
}

std::string menu_item_text(DIALOG& dialog, int command) {
    // An unknown command gives an empty string and no failure, so a caller cannot tell it from an
    // item whose caption is empty.
    auto it = INSIDE::of(dialog).actions.find(command);
    return it == INSIDE::of(dialog).actions.end() ? std::string() : from_qt(it->second->text());
}

std::vector<std::string> menu_titles(DIALOG& dialog) {
    std::vector<std::string> titles;
    if (QMenuBar* bar = INSIDE::of(dialog).menu_bar)
        for (QAction* action : bar->actions())
            titles.push_back(from_qt(action->text()));
    return titles;
}

namespace {

// The text as drawn: without its mnemonic marks ("&&" is one '&').
QString drawn(QString text) {
    // Double marks are parked as \x01 first, since removing single marks would take both halves.
    // "Save && &Quit" becomes "Save \x01 &Quit", then "Save \x01 Quit", and at last "Save & Quit".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    return text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

// Word wrap breaks lines at blanks, so the widest single word sets the least width a label needs.
// An empty text gives 0.
int widest_word(const QFontMetrics& metrics, const QString& text) {
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        for (const QString& word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            widest = std::max(widest, metrics.horizontalAdvance(word));
    return widest;
}

// How much room the control's text lacks (width, height), 0 and 0 when it
// fits.
std::pair<int, int> lacking(QWidget* widget) {
    // Each branch returns needed size minus room, so a negative number is spare room. Callers must
    // treat everything up to 0 as fitting, as cut_texts does.
    const QFontMetrics metrics(widget->font());
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        const QRect room = label->contentsRect();
        // heightForWidth counts the label's margins too, so they are taken off before the
        // comparison with the room inside. A label 40 high with 36 of room and a wanted height of
        // 54 has lines of 50 and lacks 14. The value is used only for a label that wraps.
        const int lines_height =
            label->heightForWidth(label->width()) - (label->height() - room.height());
        return {widest_word(metrics, label->text()) - room.width(),
                label->wordWrap() ? lines_height - room.height() : 0};
    }
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        // Only the style knows how much of the button its frame takes. initFrom must come first,
        // as it gives the option the button's size and state.
        const QRect room =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        return {metrics.horizontalAdvance(drawn(button->text())) - room.width(),
                metrics.height() - room.height()};
    }
    // A title 90 px wide at an average character width of 7 in a box 100 px wide lacks 90 + 14 -
    // 100 = 4 px.
    if (auto* box = qobject_cast<QGroupBox*>(widget)) {
        // The title stands between the frame's corners, a few pixels in.
        return {metrics.horizontalAdvance(drawn(box->title())) + 2 * metrics.averageCharWidth() -
                    box->width(),
                0};
    }
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                           QStyle::SC_ComboBoxEditField, combo);
        // All items are measured, not just the current one, so an item that would be cut only once
        // it is chosen counts too.
        int widest = 0;
        for (int i = 0; i < combo->count(); ++i)
            widest = std::max(widest, metrics.horizontalAdvance(combo->itemText(i)));
        return {widest - field.width(), 0};
    }
    // Any other kind of widget counts as fitting, so cut_texts never lists it.
    return {0, 0};
}

// geometry() leaves out the window frame and is in screen coordinates only for a top-level window;
// for a child widget it would be relative to its parent.
RECT screen_rect(const QWidget* widget) {
    QRect g = widget->geometry();
    return {g.x(), g.y(), g.width(), g.height()};
}

SHOWN_BOX facts_of(const QDialog& box) {
    SHOWN_BOX shown;
    shown.file = qobject_cast<const QFileDialog*>(&box) != nullptr;
    shown.title = from_qt(box.windowTitle());
    // For a file dialog the cast gives null, and both texts stay empty.
    if (auto* message = qobject_cast<const QMessageBox*>(&box)) {
        shown.text = from_qt(message->text());
        shown.informative = from_qt(message->informativeText());
    }
    shown.frame = screen_rect(&box);
    // A box with no parent, or with a parent of another class, keeps a null owner and a default
    // owner_frame.
    if (auto* window = dynamic_cast<DIALOG_WINDOW*>(box.parentWidget())) {
        shown.owner = window->impl->owner;
        shown.owner_frame = screen_rect(window);
    }
    shown.title_width = title_text_width(box.windowTitle());
    shown.title_bar_height = title_bar_height();
    return shown;
}

// Watches the whole application for a real box that shows. Its facts are
// read, and the box closed, once its own modal loop runs.
class BOX_WATCH : public QObject {
public:
    using QObject::QObject;
    // Callbacks still without a box, oldest first. Each real box that shows uses up one.
    std::deque<std::function<void(const SHOWN_BOX&)>> waiting;

protected:
    // Sees the events of all objects in the application, so it must return false on every path:
    // true would keep the event from its receiver. For an object that is no dialog the casts give
    // null and the event passes.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* box = qobject_cast<QDialog*>(watched);
        bool real_box = qobject_cast<QMessageBox*>(box) || qobject_cast<QFileDialog*>(box);
        if (event->type() != QEvent::Show || !real_box || waiting.empty())
            return false;
        // The callback leaves the queue as the box shows, not when it later runs, so a second box
        // that opens meanwhile gets the next one.
        auto seen = std::move(waiting.front());
        waiting.pop_front();
        QPointer<QDialog> shown = box;
        // Queued, because a reject() inside the Show event would come before there is a modal loop
        // to end.
        QMetaObject::invokeMethod(
            box,
            [shown, seen] {
                if (!shown)
                    return;
                // The callback runs while the box is still open and must not destroy it, since the
                // box is used once more afterwards.
                seen(facts_of(*shown));
                shown->reject();
            },
            Qt::QueuedConnection);
        return false;
    }
};

// The application owns the watch and deletes it. The QPointer then turns null, so a later
// application gets a new watch and not a dangling pointer.
QPointer<BOX_WATCH> box_watch;

} // namespace

void on_next_real_box(std::function<void(const SHOWN_BOX&)> seen) {
    if (!qApp) {
        fail("a real box watched before the application exists");
        return;
    }
    // The filter is installed once per application; further calls only lengthen the queue. A
    // second filter would compete for the same boxes.
    if (!box_watch) {
        box_watch = new BOX_WATCH(qApp);
        qApp->installEventFilter(box_watch);
    }
    box_watch->waiting.push_back(std::move(seen));
}

std::string event_dispatcher_name() {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    // metaObject() is virtual, so this names the concrete dispatcher class and not the abstract
    // base.
    return dispatcher ? dispatcher->metaObject()->className() : std::string();
}

} // namespace platform::testing

namespace platform::testing {

std::vector<std::string> cut_texts(DIALOG& dialog) {
    std::vector<std::string> cut;
    for (auto& [id, c] : INSIDE::of(dialog).controls) {
        // isVisibleTo asks whether the control would show if the window did, so the check also
        // works while the window itself is hidden.
        if (!c.frame->isVisibleTo(INSIDE::of(dialog).window))
            continue;
        const auto [width, height] = lacking(c.widget);
        // Lacking room in one direction is enough. The other number is raised to 0: a result of
        // (5, -3) reads "5 px too narrow, 0 px too low".
        if (width > 0 || height > 0)
            cut.push_back(std::to_string(id) + " \"" + dialog.text(id) +
                          "\": " + std::to_string(std::max(width, 0)) + " px too narrow, " +
                          std::to_string(std::max(height, 0)) + " px too low");
    }
    return cut;
}

} // namespace platform::testing
