/*
 * Plays the user for dialogs under test: it sends synthetic Qt events to the widgets behind a
 * DIALOG, answers message boxes and file dialogs from a queue, and reads back pixels and menu
 * texts. Input events go through sendEvent, which delivers them before it returns. Scripts for
 * modal dialogs and turns wait in first-in, first-out queues until the take functions hand them
 * out. Mistakes in a test go to fail, which may return when a handler is installed, so the code
 * after it must still leave cleanly. The queues, the strict count, the handler and the held mouse
 * buttons are shared by all dialogs.
 */
#include "platform/testing.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QTextEdit>

#include <QMenu>
#include <QMenuBar>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/inside.h"

namespace platform::testing {

namespace {

std::function<void(const std::string&)> failure_handler;
std::deque<std::function<void(DIALOG&)>> modal_scripts;
std::deque<std::function<void()>> turn_scripts;
// A count rather than a flag, so that nested requests for strictness each need their own release.
int strict_count = 0;

// The character a key types, empty for keys that type none.
QString key_text(int qt_key) {
    switch (qt_key) {
    case Qt::Key_Tab:
        return QStringLiteral("\t");
    case Qt::Key_Return:
        return QStringLiteral("\r");
    case Qt::Key_Escape:
        return QStringLiteral("\x1b");
    case Qt::Key_Space:
        return QStringLiteral(" ");
    default:
        return QString();
    }
}

// Returns null after reporting an unknown id, since fail may come back; callers must check before
// using the widget.
CONTROL* control(DIALOG& dialog, int id) {
    CONTROL* c = dialog.impl()->find(id);
    if (!c)
        fail("no control " + std::to_string(id) + " in \"" + dialog.dialog_template().caption +
             "\"");
    return c;
}

void send_mouse(QWidget* target, QEvent::Type type, QPoint local, Qt::MouseButton button,
                Qt::MouseButtons buttons) {
    QPointF global = target->mapToGlobal(QPointF(local));
    QMouseEvent event(type, QPointF(local), global, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// The buttons that mouse() has pressed and not yet released. It outlives a single call, so a
// LEFT_DOWN followed by MOUSE_MOVE arrives as a drag, and a test that omits the LEFT_UP carries
// the button into its next events. click and click_into pass their own button state and leave this
// alone.
Qt::MouseButtons held;

} // namespace

void set_failure_handler(std::function<void(const std::string&)> handler) {
    failure_handler = std::move(handler);
}

// With a handler installed, the outcome is the handler's: if it returns, so does this function.
// Without one the process aborts, and stderr is flushed first so that the message is not lost.
void fail(const std::string& message) {
    if (failure_handler) {
        failure_handler(message);
        return;
    }
    std::fprintf(stderr, "window test fault: %s\n", message.c_str());
    std::fflush(stderr);
    std::abort();
}

// Remembers the prompter it displaces and puts it back on destruction, so nested instances must be
// destroyed in the reverse order of their creation. The strict count is raised and lowered in step
// with that.
SCRIPTED_PROMPTER::SCRIPTED_PROMPTER() {
    previous_ = set_prompter(this);
    set_strict_modals(true);
}

SCRIPTED_PROMPTER::~SCRIPTED_PROMPTER() {
    set_prompter(previous_);
    set_strict_modals(false);
}

// Message and file answers share one queue, so they must be added in the order in which the
// program will ask.
void SCRIPTED_PROMPTER::answer_message(std::function<void()> then) {
    script_.push_back({false, std::nullopt, std::move(then)});
}

void SCRIPTED_PROMPTER::answer_file(std::optional<std::string> path) {
    script_.push_back({true, std::move(path), {}});
}

int SCRIPTED_PROMPTER::message_box(const std::string& text, const std::string& caption,
                                   icon_kind icon, const std::string& detail) {
    // Recorded before the script is consulted, so an unscripted box shows up among the calls too.
    calls_.push_back({false, text, caption, icon, {}, detail});
    // An answer of the other kind at the front counts as unscripted and stays in the queue.
    if (script_.empty() || script_.front().file) {
        fail("unscripted message box \"" + text + "\" (caption \"" + caption + "\")");
        return ID_OK;
    }
    // The answer leaves the queue before its action runs. The action may therefore bring up
    // another box, which takes the next answer instead of this one again.
    ANSWER answer = std::move(script_.front());
    script_.pop_front();
    if (answer.then)
        answer.then();
    return ID_OK;
}

std::optional<std::string> SCRIPTED_PROMPTER::choose_file(const FILE_REQUEST& request) {
    calls_.push_back({true, request.title, {}, ICON_NONE, request, {}});
    if (script_.empty() || !script_.front().file) {
        fail("unscripted file dialog \"" + request.title + "\"");
        return std::nullopt;
    }
    ANSWER answer = std::move(script_.front());
    script_.pop_front();
    return answer.path;
}

void on_next_modal(std::function<void(DIALOG&)> action) {
    modal_scripts.push_back(std::move(action));
}
void set_strict_modals(bool strict) {
    // Two calls with true and one with false leave 1, still strict. A surplus false stops at 0, so
    // the next true takes effect at once.
    strict_count = strict ? strict_count + 1 : std::max(0, strict_count - 1);
}
bool strict_modals() {
    return strict_count > 0;
}

// Moves the oldest script out and removes it before the caller can run it, so a running script may
// queue further ones. When the queue is empty, action is left as it was. take_turn_script works
// the same way.
bool take_modal_script(std::function<void(DIALOG&)>& action) {
    if (modal_scripts.empty())
        return false;
    action = std::move(modal_scripts.front());
    modal_scripts.pop_front();
    return true;
}

void on_next_turn(std::function<void()> action) {
    turn_scripts.push_back(std::move(action));
}
std::size_t queued_turns() {
    return turn_scripts.size();
}

bool take_turn_script(std::function<void()>& action) {
    if (turn_scripts.empty())
        return false;
    action = std::move(turn_scripts.front());
    turn_scripts.pop_front();
    return true;
}

// Drops both queues only; the strict count, the failure handler and a prompter's answers stay.
void clear_scripts() {
    modal_scripts.clear();
    turn_scripts.clear();
}

void click(DIALOG& dialog, int id) {
    CONTROL* c = control(dialog, id);
    if (!c)
        return;
    auto* button = qobject_cast<QAbstractButton*>(c->widget);
    if (!button) {
        fail("control " + std::to_string(id) + " is not a button");
        return;
    }
    // A disabled button swallows the click without a fault, as it would for a user, whereas a
    // missing control or one that is not a button is reported.
    QPoint centre = button->rect().center();
    if (!button->isEnabled())
        return;
    // A real press and release, so the button's own handling runs.
    send_mouse(button, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
    send_mouse(button, QEvent::MouseButtonRelease, centre, Qt::LeftButton, Qt::NoButton);
}

void choose_menu(DIALOG& dialog, int command) {
    auto it = dialog.impl()->actions.find(command);
    if (it == dialog.impl()->actions.end()) {
        fail("no menu command " + std::to_string(command));
        return;
    }
    // A disabled command is passed over silently; only an unknown one is a fault.
    if (it->second->isEnabled())
        it->second->trigger();
}

void press_key(DIALOG& dialog, key_code key) {
    DIALOG::IMPL* impl = dialog.impl();
    if (!impl->window) {
        fail("a key for a dialog that has no window");
        return;
    }
    // The window's own focus widget, not the application's, so the key finds its target even while
    // the window is not the active one.
    QWidget* target = impl->window->focusWidget();
    if (!target)
        target = impl->window;
    int qt_key = Qt::Key_Escape;
    switch (key) {
    case KEY_ESCAPE:
        qt_key = Qt::Key_Escape;
        break;
    case KEY_ENTER:
        qt_key = Qt::Key_Return;
        break;
    case KEY_UP:
        qt_key = Qt::Key_Up;
        break;
    case KEY_DOWN:
        qt_key = Qt::Key_Down;
        break;
    case KEY_TAB:
        qt_key = Qt::Key_Tab;
        break;
    case KEY_SPACE:
        qt_key = Qt::Key_Space;
        break;
    }
    const QString text = key_text(qt_key);
    QKeyEvent press(QEvent::KeyPress, qt_key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    // The release goes to whoever has the focus now.
    QWidget* now = impl->window ? impl->window->focusWidget() : nullptr;
    if (now) {
        QKeyEvent release(QEvent::KeyRelease, qt_key, Qt::NoModifier, text);
        QApplication::sendEvent(now, &release);
    }
}

void mouse(DIALOG& dialog, mouse_event event, POINT point) {
    DIALOG::IMPL* impl = dialog.impl();
    if (!impl->client) {
        fail("a mouse event for a dialog that has no window");
        return;
    }
    // The point is relative to the client area, so the menu bar's height does not count. The event
    // goes to the client widget itself, even where a child control covers the point.
    QPoint p(point.x, point.y);
    switch (event) {
    case LEFT_DOWN:
        held |= Qt::LeftButton;
        send_mouse(impl->client, QEvent::MouseButtonPress, p, Qt::LeftButton, held);
        break;
    case RIGHT_DOWN:
        held |= Qt::RightButton;
        send_mouse(impl->client, QEvent::MouseButtonPress, p, Qt::RightButton, held);
        break;
    case LEFT_UP:
        // Qt reports the buttons as they are after the event: a press includes its own button, a
        // release no longer does. Hence held is updated before each send.
        held &= ~Qt::MouseButtons(Qt::LeftButton);
        send_mouse(impl->client, QEvent::MouseButtonRelease, p, Qt::LeftButton, held);
        break;
    case RIGHT_UP:
        held &= ~Qt::MouseButtons(Qt::RightButton);
        send_mouse(impl->client, QEvent::MouseButtonRelease, p, Qt::RightButton, held);
        break;
    case MOUSE_MOVE:
        send_mouse(impl->client, QEvent::MouseMove, p, Qt::NoButton, held);
        break;
    }
}

void close_box(DIALOG& dialog) {
    if (dialog.impl()->window)
        dialog.impl()->window->close();
}

void choose_item(DIALOG& dialog, int id, int index) {
    CONTROL* c = control(dialog, id);
    if (!c)
        return;
    if (auto* combo = qobject_cast<QComboBox*>(c->widget)) {
        // Setting the index emits only the change signals; activated is Qt's sign of a choice by
        // the user, so it is emitted by hand, even when the index was already current.
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    } else if (auto* list = qobject_cast<QListWidget*>(c->widget)) {
        list->setCurrentRow(index);
    }
}

void double_click_line(DIALOG& dialog, int id, int index) {
    CONTROL* c = control(dialog, id);
    auto* list = c ? qobject_cast<QListWidget*>(c->widget) : nullptr;
    if (!list || index < 0 || index >= list->count()) {
        fail("no line " + std::to_string(index) + " to double-click");
        return;
    }
    // The line becomes current first, as the first click of a real double-click would make it.
    list->setCurrentRow(index);
    emit list->itemDoubleClicked(list->item(index));
}

void type_text(DIALOG& dialog, int id, const std::string& text) {
    CONTROL* c = control(dialog, id);
    if (!c)
        return;
    c->widget->setFocus(Qt::OtherFocusReason);
    for (QChar ch : to_qt(text)) {
        // Key code 0, because the edit controls insert the event's text and need no key for it.
        // One event is sent per character, so handlers see each intermediate text.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(c->widget, &press);
    }
}

void click_into(DIALOG& dialog, int id) {
    CONTROL* c = control(dialog, id);
    if (!c)
        return;
    QWidget* target = c->widget;
    // A click gives the focus to a control that takes it by clicking, as the
    // window system's own click does before the control sees the press.
    if (target->isEnabled() && (target->focusPolicy() & Qt::ClickFocus))
        target->setFocus(Qt::MouseFocusReason);
    // A text edit is a scroll area and receives its mouse events on the viewport, while the focus
    // belongs to the edit itself; so the focus is set before the target changes.
    if (auto* edit = qobject_cast<QTextEdit*>(target))
        target = edit->viewport();
    QPoint centre = target->rect().center();
    send_mouse(target, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
    send_mouse(target, QEvent::MouseButtonRelease, centre, Qt::LeftButton, Qt::NoButton);
}

void minimize(DIALOG& dialog) {
    if (dialog.impl()->window) {
        dialog.impl()->window->showMinimized();
        // Lets the events that follow the state change run before the test goes on.
        QCoreApplication::processEvents();
    }
}

void restore(DIALOG& dialog) {
    if (dialog.impl()->window) {
        dialog.impl()->window->showNormal();
        QCoreApplication::processEvents();
    }
}

void paint(DIALOG& dialog) {
    // repaint paints at once, whereas update would only schedule it, so the paint handler has run
    // on return if the client is visible.
    if (dialog.impl()->client)
        dialog.impl()->client->repaint();
}

COLOR control_pixel(DIALOG& dialog, int id, int x, int y) {
    CONTROL* c = control(dialog, id);
    if (!c)
        return {};
    // The grab has the screen's device pixels; (x, y) is a logical pixel.
    QImage image = c->widget->grab().toImage();
    qreal ratio = image.devicePixelRatio();
    // Takes the device pixel under the middle of the logical one, away from rounding at its
    // borders. At ratio 2, x = 3 gives 7; at ratio 1.5, x = 1 gives floor(2.25) = 2. Coordinates
    // outside the grab yield a default colour.
    int dx = qFloor((x + 0.5) * ratio), dy = qFloor((y + 0.5) * ratio);
    if (x < 0 || y < 0 || dx >= image.width() || dy >= image.height())
        return {};
    QColor colour = image.pixelColor(dx, dy);
    return rgb(colour.red(), colour.green(), colour.blue());
}

namespace {
// Copies a grab into plain rows without padding: the pixel at (x, y) stands at index y * width +
// x, all in device pixels. The conversion to RGB32 is what allows a row to be read as QRgb values.
DEVICE_IMAGE device_image(QWidget* widget) {
    QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    DEVICE_IMAGE out;
    out.width = image.width();
    out.height = image.height();
    out.ratio = image.devicePixelRatio();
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
    CONTROL* c = control(dialog, id);
    return c ? device_image(c->widget) : DEVICE_IMAGE{};
}

DEVICE_IMAGE grab_window(DIALOG& dialog) {
    if (!dialog.impl()->window) {
        fail("a grab of a dialog that has no window");
        return {};
    }
    return device_image(dialog.impl()->window);
}

bool save_window_image(DIALOG& dialog, const std::string& path) {
    if (!dialog.impl()->window)
        return false;
    return dialog.impl()->window->grab().save(to_qt(path), "PNG");
}

// The widest size the window's icon offers: 32 for one with widths 16 and 32, and 0 without a
// window or sizes.
int icon_width(DIALOG& dialog) {
    if (!dialog.impl()->window)
        return 0;
    QIcon icon = dialog.impl()->window->windowIcon();
    auto sizes = icon.availableSizes();
    int widest = 0;
    for (const QSize& s : sizes)
        widest = std::max(widest, s.width());
    return widest;
}

std::string menu_item_text(DIALOG& dialog, int command) {
    // An unknown command gives an empty text and no fault, so a test can also ask whether an item
    // exists.
    auto it = dialog.impl()->actions.find(command);
    return it == dialog.impl()->actions.end() ? std::string() : from_qt(it->second->text());
}

std::vector<std::string> menu_titles(DIALOG& dialog) {
    std::vector<std::string> titles;
    if (QMenuBar* bar = dialog.impl()->menu_bar)
        for (QAction* action : bar->actions())
            titles.push_back(from_qt(action->text()));
    return titles;
}

} // namespace platform::testing

// The toolkit's own hook by which the window system lets shortcuts see a key
// before the widget with the focus does (its test library sends keys the
// same way).
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k,
                                               Qt::KeyboardModifiers mods, const QString& text,
                                               bool autorep, ushort count);

namespace platform::testing {

namespace {

struct CHORD {
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    QString text;
};

// Reads one word such as "Ctrl+Shift+a": case is ignored and the prefixes may come in any order.
// That word gives both modifiers, key 65 and the text "A". False means that what remains after the
// prefixes is neither a listed name nor a single letter or digit, as in "alt+" alone.
bool parse_chord(const std::string& word, CHORD& chord) {
    QString rest = to_qt(word).toLower();
    for (;;) {
        if (rest.startsWith(QStringLiteral("alt+")))
            chord.modifiers |= Qt::AltModifier;
        else if (rest.startsWith(QStringLiteral("shift+")))
            chord.modifiers |= Qt::ShiftModifier;
        else if (rest.startsWith(QStringLiteral("ctrl+")))
            chord.modifiers |= Qt::ControlModifier;
        else
            break;
        rest = rest.mid(rest.indexOf(QLatin1Char('+')) + 1);
    }
    static const std::pair<const char*, int> named[] = {
        {"tab", Qt::Key_Tab},     {"return", Qt::Key_Return}, {"escape", Qt::Key_Escape},
        {"space", Qt::Key_Space}, {"up", Qt::Key_Up},         {"down", Qt::Key_Down},
        {"left", Qt::Key_Left},   {"right", Qt::Key_Right},   {"f10", Qt::Key_F10},
    };
    for (const auto& [name, key] : named)
        if (rest == QLatin1String(name)) {
            chord.key = key;
            // Qt delivers Shift with Tab as a key of its own, Key_Backtab, and its focus handling
            // expects that one.
            if (key == Qt::Key_Tab && (chord.modifiers & Qt::ShiftModifier))
                chord.key = Qt::Key_Backtab;
            chord.text = key_text(key);
            return true;
        }
    if (rest.size() == 1 && rest[0].isLetterOrNumber()) {
        // Qt's codes for Latin letters and digits equal their upper-case character codes, so "a"
        // becomes 65, which is Qt::Key_A.
        chord.key = rest[0].toUpper().unicode();
        chord.text = (chord.modifiers & Qt::ShiftModifier) ? rest.toUpper() : rest;
        return true;
    }
    return false;
}

} // namespace

// Sends words separated by blanks one after the other, for example "alt+f down return". An unknown
// word stops the run, but the keys before it have already taken effect.
void send_keys(DIALOG& dialog, const std::string& keys) {
    std::istringstream words(keys);
    std::string word;
    while (words >> word) {
        CHORD chord;
        if (!parse_chord(word, chord)) {
            fail("unknown key \"" + word + "\"");
            return;
        }
        DIALOG::IMPL* impl = dialog.impl();
        if (!impl->window) {
            fail("keys for a dialog that has no window");
            return;
        }
        // An open menu takes the keyboard ahead of the window, so it is asked for first; that lets
        // later words of the same call move within a menu an earlier one opened.
        QWidget* target = QApplication::activePopupWidget();
        if (!target)
            target = impl->window->focusWidget() ? impl->window->focusWidget() : impl->window;
        // True means that a shortcut has consumed the key, in which case the widget must not get
        // the press as well.
        if (!qt_sendShortcutOverrideEvent(target, 0, chord.key, chord.modifiers, chord.text, false,
                                          1)) {
            QKeyEvent press(QEvent::KeyPress, chord.key, chord.modifiers, chord.text);
            QApplication::sendEvent(target, &press);
        }
        // The press may have opened or closed a menu, moved the focus or ended the dialog, so the
        // receiver of the release is worked out afresh, and there may be none.
        QWidget* now = QApplication::activePopupWidget();
        if (!now && impl->window)
            now = impl->window->focusWidget() ? impl->window->focusWidget() : impl->window;
        if (now) {
            QKeyEvent release(QEvent::KeyRelease, chord.key, chord.modifiers, chord.text);
            QApplication::sendEvent(now, &release);
        }
        // Work posted by this key is done before the next word picks its target.
        QCoreApplication::processEvents();
    }
}

// Matches the active popup against the menus of this dialog's bar. A submenu, a combo box list or
// another dialog's menu therefore gives an empty title.
std::string open_menu_title(DIALOG& dialog) {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu || !dialog.impl()->menu_bar)
        return {};
    for (QAction* action : dialog.impl()->menu_bar->actions())
        if (action->menu() == menu)
            return from_qt(action->text());
    return {};
}

void close_menus() {
    // Popups stack, and closing the top one makes the one below active, so the loop runs until
    // none is left.
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
}

std::string event_dispatcher_name() {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    return dispatcher ? dispatcher->metaObject()->className() : std::string();
}

} // namespace platform::testing
