// The input side of the test support: user input sent as the toolkit's own
// events to the real controls, keys by name, and the menus they open.

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include <sstream>

#include "platform/testing/internal.h"
#include "platform/testing/testing.h"
#include "platform/text_box.h"
#include "platform/widgets.h"

namespace platform::testing {

namespace {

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
    // Up, Down, Left, Right, Home and F10 end here with an empty text. Letters and digits never
    // come this way, since parse_chord takes their text from the word itself.
    default:
        return QString();
    }
}

// `local` is in the target's own coordinates, and the global position is derived from it so that
// the two agree. `button` is the one that changed, `buttons` those down once it has: Left and Left
// for a press, Left and none for its release, none and the held ones for a move. The event is
// handled before this returns.
void send_mouse(QWidget* target, QEvent::Type type, QPoint local, Qt::MouseButton button,
                Qt::MouseButtons buttons) {
    QPointF global = target->mapToGlobal(QPointF(local));
    QMouseEvent event(type, QPointF(local), global, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// The buttons mouse() has pressed and not yet released. It outlives the call and is shared by all
// dialogs, so a test must pair a down with its up or later moves still count as a drag. click and
// click_into leave it alone.
Qt::MouseButtons held;

// A new key_code needs a row in this table, and a case in key_text if the key types a character.
int qt_key_of(key_code key) {
    static const std::pair<key_code, int> keys[] = {
        {KEY_ESCAPE, Qt::Key_Escape}, {KEY_ENTER, Qt::Key_Return}, {KEY_UP, Qt::Key_Up},
        {KEY_DOWN, Qt::Key_Down},     {KEY_TAB, Qt::Key_Tab},      {KEY_SPACE, Qt::Key_Space},
    };
    for (const auto& [ours, qt] : keys)
        if (ours == key)
            return qt;
    // A key that is not in the table is sent as Escape.
    return Qt::Key_Escape;
}

} // namespace

// Fails the test for a missing control or one that is not a button. A disabled button is no
// failure: it gets no events, just as a user's click on it would do nothing.
void click(DIALOG& dialog, int id) {
    CONTROL* c = control_or_fail(dialog, id);
    if (!c)
        return;
    auto* button = qobject_cast<QAbstractButton*>(c->widget);
    if (!button) {
        fail("control " + std::to_string(id) + " is not a button");
        return;
    }
    // In the button's own coordinates: an 80 by 24 button gives (39, 11).
    QPoint centre = button->rect().center();
    if (!button->isEnabled())
        return;
    // A real press and release, so the button's own handling runs.
    send_mouse(button, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
    // The button emits its click on this release, because it follows a press inside it. The
    // handler runs within this call, so one that opens a modal dialog keeps click from returning
    // until that dialog closes.
    send_mouse(button, QEvent::MouseButtonRelease, centre, Qt::LeftButton, Qt::NoButton);
}

// Triggers the action filed under the command number without opening its menu. An unknown number
// fails the test, while a disabled command is passed over silently.
void choose_menu(DIALOG& dialog, int command) {
    auto it = INSIDE::of(dialog).actions.find(command);
    if (it == INSIDE::of(dialog).actions.end()) {
        fail("no menu command " + std::to_string(command));
        return;
    }
    if (it->second->isEnabled())
        it->second->trigger();
}

// Sends the key straight to the widget with the focus, so shortcuts and menu mnemonics do not get
// to see it first. send_keys is the way to test those.
void press_key(DIALOG& dialog, key_code key) {
    DIALOG::IMPL* impl = &INSIDE::of(dialog);
    if (!impl->window) {
        fail("a key for a dialog that has no window");
        return;
    }
    // The window remembers its focus widget even while it is not the active one, so this works for
    // a dialog in the background. With no focus widget the window itself takes the key.
    QWidget* target = impl->window->focusWidget();
    if (!target)
        target = impl->window;
    int qt_key = qt_key_of(key);
    const QString text = key_text(qt_key);
    QKeyEvent press(QEvent::KeyPress, qt_key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    // The release goes to whoever has the focus now.
    QWidget* now = impl->window ? impl->window->focusWidget() : nullptr;
    // Unlike the press, the release does not fall back to the window. The window pointer was read
    // again for it, since handling the press may have closed the dialog.
    if (now) {
        QKeyEvent release(QEvent::KeyRelease, qt_key, Qt::NoModifier, text);
        QApplication::sendEvent(now, &release);
    }
}

namespace {

// What a mouse event at a client point reaches: the view of a scrolling
// picture under it, or the client.
QWidget* mouse_target(DIALOG::IMPL* impl, QPoint p) {
    // childAt gives the innermost child at the point, which over a scrolling picture is the
    // viewport, whose parent is the view.
    QWidget* under = impl->client->childAt(p);
    auto* view = under ? dynamic_cast<SCROLL_VIEW*>(under->parentWidget()) : nullptr;
    // Other children of the view, such as its scroll bars, fail the viewport test. Over those and
    // over ordinary controls the client gets the event, not the child; click is for buttons.
    return view && view->viewport() == under ? under : impl->client;
}

// What took the press, while a button is held: the window system sends it
// the moves and the release too.
QWidget* grabbed = nullptr;

} // namespace

// `point` is in client coordinates, whichever widget ends up with the event.
void mouse(DIALOG& dialog, mouse_event event, POINT point) {
    DIALOG::IMPL* impl = &INSIDE::of(dialog);
    if (!impl->client) {
        fail("a mouse event for a dialog that has no window");
        return;
    }
    // During a drag the widget that took the press keeps getting the events, even when the point
    // has left it.
    QWidget* target =
        held != Qt::NoButton && grabbed ? grabbed : mouse_target(impl, {point.x, point.y});
    // With a viewport at (20, 30) in the client, point (25, 50) becomes (5, 20). In a drag the
    // result may be negative or beyond the widget's size.
    QPoint p = target->mapFrom(impl->client, QPoint(point.x, point.y));
    switch (event) {
    case LEFT_DOWN:
        // Updated before sending, because a press lists its own button among those down.
        held |= Qt::LeftButton;
        grabbed = target;
        send_mouse(target, QEvent::MouseButtonPress, p, Qt::LeftButton, held);
        break;
    case RIGHT_DOWN:
        held |= Qt::RightButton;
        // If the left button is already down, target is the widget it grabbed, so a second press
        // does not move the grab.
        grabbed = target;
        send_mouse(target, QEvent::MouseButtonPress, p, Qt::RightButton, held);
        break;
    case LEFT_UP:
        // Cleared before sending, because a release lists only the buttons still down: with both
        // held, LEFT_UP reports the right one alone.
        held &= ~Qt::MouseButtons(Qt::LeftButton);
        send_mouse(target, QEvent::MouseButtonRelease, p, Qt::LeftButton, held);
        break;
    case RIGHT_UP:
        held &= ~Qt::MouseButtons(Qt::RightButton);
        send_mouse(target, QEvent::MouseButtonRelease, p, Qt::RightButton, held);
        break;
    case MOUSE_MOVE:
        send_mouse(target, QEvent::MouseMove, p, Qt::NoButton, held);
        break;
    }
    // Done after the release was sent, so that it still reached the grabbing widget. With two
    // buttons down the grab lasts until the second one is up.
    if (held == Qt::NoButton)
        grabbed = nullptr;
}

// `down` and `right` count wheel notches, and negative values turn up and left. `point` is in
// client coordinates.
void wheel(DIALOG& dialog, POINT point, int down, int right) {
    DIALOG::IMPL* impl = &INSIDE::of(dialog);
    if (!impl->client) {
        fail("a wheel turn for a dialog that has no window");
        return;
    }
    QPoint p(point.x, point.y);
    // A turn the client does not take goes on to the view it scrolls in (a
    // sent wheel event, unlike the window system's, does not go on by itself).
    QWidget* target = impl->client->childAt(p);
    // No child at the point: the turn goes to the viewport the client scrolls in, or to the client
    // if it has none.
    if (!target)
        target = impl->client_view ? impl->client_view->viewport() : impl->client;
    // Mapped by way of the screen, since the target may be a child of the client or the viewport
    // around it, and mapFrom works only from a parent down.
    QPoint local = target->mapFromGlobal(impl->client->mapToGlobal(p));
    // A wheel turns one way at a time: down first, then right.
    for (QPoint delta : {QPoint(0, -120 * down), QPoint(-120 * right, 0)}) {
        if (delta.isNull())
            continue;
        // Qt counts 120 to a notch, positive being up or left, so down = 2 sends (0, -240) and
        // right = 1 sends (-120, 0).
        QWheelEvent event(QPointF(local), QPointF(target->mapToGlobal(local)), QPoint(), delta,
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    }
}

// Goes through the window's close event, so the dialog can react to it or refuse it, as with the
// box in the title bar.
void close_box(DIALOG& dialog) {
    if (INSIDE::of(dialog).window)
        INSIDE::of(dialog).window->close();
}

void choose_item(DIALOG& dialog, int id, int index) {
    CONTROL* c = control_or_fail(dialog, id);
    if (!c)
        return;
    if (auto* combo = qobject_cast<QComboBox*>(c->widget)) {
        combo->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt keeps for a user's choice, so it is
        // emitted here. That happens even when the index was already the current one, as when a
        // user picks the same line again.
        emit combo->activated(index);
    } else if (auto* list = qobject_cast<QListWidget*>(c->widget)) {
        // The list reports the change of row by itself, so nothing is emitted by hand.
        list->setCurrentRow(index);
    }
}

void double_click_line(DIALOG& dialog, int id, int index) {
    CONTROL* c = control_or_fail(dialog, id);
    auto* list = c ? qobject_cast<QListWidget*>(c->widget) : nullptr;
    // item() gives null outside 0 to count - 1, so the index is checked before the signal carries
    // the item to its handlers.
    if (!list || index < 0 || index >= list->count()) {
        fail("no line " + std::to_string(index) + " to double-click");
        return;
    }
    // The line becomes current first, as the first click of a real double-click would make it. No
    // mouse events are sent; the signal alone stands for them.
    list->setCurrentRow(index);
    emit list->itemDoubleClicked(list->item(index));
}

void type_text(DIALOG& dialog, int id, const std::string& text) {
    CONTROL* c = control_or_fail(dialog, id);
    if (!c)
        return;
    // With this reason a QLineEdit does not select its text as it does on Tab, so typing adds to
    // what is there instead of replacing it.
    c->widget->setFocus(Qt::OtherFocusReason);
    for (QChar ch : to_qt(text)) {
        // The key code is 0 and the character travels as the event's text, which is what an edit
        // box inserts. No releases are sent.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(c->widget, &press);
    }
}

// Works on any kind of control, where click insists on a button.
void click_into(DIALOG& dialog, int id) {
    CONTROL* c = control_or_fail(dialog, id);
    if (!c)
        return;
    QWidget* target = c->widget;
    // A click gives the focus to a control that takes it by clicking, as the
    // window system's own click does before the control sees the press.
    if (target->isEnabled() && (target->focusPolicy() & Qt::ClickFocus))
        target->setFocus(Qt::MouseFocusReason);
    // A text box is a scroll area, which handles the mouse through its viewport; a press sent to
    // the area itself would not reach the text. This comes after the focus step, which needs the
    // control's own policy.
    if (is_text_box(target))
        target = static_cast<QAbstractScrollArea*>(target)->viewport();
    QPoint centre = target->rect().center();
    send_mouse(target, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
    send_mouse(target, QEvent::MouseButtonRelease, centre, Qt::LeftButton, Qt::NoButton);
}

// Enters at the native window, so Qt itself finds the widget under the point and applies focus and
// modal blocking. click skips all that by addressing the button directly.
void system_click(DIALOG& dialog, int id) {
    CONTROL* c = control_or_fail(dialog, id);
    QWidget* window = INSIDE::of(dialog).window;
    if (!c || !window || !window->windowHandle()) {
        fail("a window-system click on a dialog that has no window");
        return;
    }
    // Relative to the window, as QTest expects: an 80 by 24 control at (100, 50) is clicked at
    // (139, 61).
    const QPoint at = c->widget->mapTo(window, c->widget->rect().center());
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
}

void minimize(DIALOG& dialog) {
    if (INSIDE::of(dialog).window) {
        INSIDE::of(dialog).window->showMinimized();
        // Lets the events of the state change be handled before the test goes on.
        QCoreApplication::processEvents();
    }
}

void restore(DIALOG& dialog) {
    if (INSIDE::of(dialog).window) {
        INSIDE::of(dialog).window->showNormal();
        QCoreApplication::processEvents();
    }
}

// Places the corner of the frame, title bar included, which is the corner window_frame reports.
void move_window(DIALOG& dialog, POINT top_left) {
    if (QWidget* window = INSIDE::of(dialog).window) {
        window->move(top_left.x, top_left.y);
        QCoreApplication::processEvents();
    }
}

RECT window_frame(DIALOG& dialog) {
    QWidget* window = INSIDE::of(dialog).window;
    if (!window)
        return {};
    const QRect frame = window->frameGeometry();
    // The last two values are width and height, not right and bottom.
    return {frame.x(), frame.y(), frame.width(), frame.height()};
}

RECT control_on_screen(DIALOG& dialog, int id) {
    // Uses find, so an unknown id yields a default RECT and does not fail the test.
    const CONTROL* c = INSIDE::of(dialog).find(id);
    if (!c)
        return {};
    const QPoint at = c->frame->mapToGlobal(QPoint(0, 0));
    return {at.x(), at.y(), c->frame->width(), c->frame->height()};
}

// The part of the client that shows, in client coordinates. Scrolled down by 40, the client sits
// at (0, -40) in the viewport and the result starts at (0, 40).
RECT client_in_view(DIALOG& dialog) {
    const DIALOG::IMPL& impl = INSIDE::of(dialog);
    if (!impl.client_view)
        return {};
    const QWidget* viewport = impl.client_view->viewport();
    const QPoint at = impl.client->mapFrom(viewport, QPoint(0, 0));
    return {at.x(), at.y(), viewport->width(), viewport->height()};
}

void paint(DIALOG& dialog) {
    // repaint draws at once, where update would wait for the event loop.
    if (INSIDE::of(dialog).client)
        INSIDE::of(dialog).client->repaint();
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

// Reads a word such as "Alt+F" or "shift+tab", in any letter case, and returns false for a key it
// does not know. The chord may then be partly filled.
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
        // Takes off one modifier per round, in any order: "ctrl+shift+a" becomes "shift+a", then
        // "a".
        rest = rest.mid(rest.indexOf(QLatin1Char('+')) + 1);
    }
    static const std::pair<const char*, int> named[] = {
        {"tab", Qt::Key_Tab},     {"return", Qt::Key_Return}, {"escape", Qt::Key_Escape},
        {"space", Qt::Key_Space}, {"up", Qt::Key_Up},         {"down", Qt::Key_Down},
        {"left", Qt::Key_Left},   {"right", Qt::Key_Right},   {"f10", Qt::Key_F10},
        {"home", Qt::Key_Home},
    };
    for (const auto& [name, key] : named)
        if (rest == QLatin1String(name)) {
            chord.key = key;
            // Qt reports Shift with Tab as a key of its own, and moving the focus backwards
            // depends on it. The text is still looked up under Tab.
            if (key == Qt::Key_Tab && (chord.modifiers & Qt::ShiftModifier))
                chord.key = Qt::Key_Backtab;
            chord.text = key_text(key);
            return true;
        }
    if (rest.size() == 1 && rest[0].isLetterOrNumber()) {
        // Qt's codes for A to Z and 0 to 9 are the upper-case characters' own, so "a" gives 65.
        // The case typed shows in the text alone.
        chord.key = rest[0].toUpper().unicode();
        chord.text = (chord.modifiers & Qt::ShiftModifier) ? rest.toUpper() : rest;
        return true;
    }
    return false;
}

} // namespace

// Plays words separated by blanks, as in "alt+f down return". An unknown word fails the test and
// stops there, with the keys before it already sent.
void send_keys(DIALOG& dialog, const std::string& keys) {
    std::istringstream words(keys);
    std::string word;
    while (words >> word) {
        CHORD chord;
        if (!parse_chord(word, chord)) {
            fail("unknown key \"" + word + "\"");
            return;
        }
        DIALOG::IMPL* impl = &INSIDE::of(dialog);
        // Checked for each key, since the one before may have closed the dialog.
        if (!impl->window) {
            fail("keys for a dialog that has no window");
            return;
        }
        // What happened before the key has settled (a window that became
        // active again once a dialog over it closed), as it has by the time
        // a user presses the next key.
        QCoreApplication::processEvents();
        // An open menu or drop-down list takes the keys ahead of the focus widget.
        QWidget* target = QApplication::activePopupWidget();
        if (!target)
            target = impl->window->focusWidget() ? impl->window->focusWidget() : impl->window;
        // True means a shortcut used the key, and the widget must then not get the press as well.
        if (!qt_sendShortcutOverrideEvent(target, 0, chord.key, chord.modifiers, chord.text, false,
                                          1)) {
            QKeyEvent press(QEvent::KeyPress, chord.key, chord.modifiers, chord.text);
            QApplication::sendEvent(target, &press);
        }
        // Looked up again, because the press may have opened or closed a menu or moved the focus.
        QWidget* now = QApplication::activePopupWidget();
        if (!now && impl->window)
            now = impl->window->focusWidget() ? impl->window->focusWidget() : impl->window;
        if (now) {
            QKeyEvent release(QEvent::KeyRelease, chord.key, chord.modifiers, chord.text);
            QApplication::sendEvent(now, &release);
        }
        // After the last key this lets queued work finish, so the test sees its effect on return.
        QCoreApplication::processEvents();
    }
}

// Names the menu only when it hangs directly from the dialog's menu bar; a submenu or context menu
// gives an empty string. An "&" marking the mnemonic stays in the text.
std::string open_menu_title(DIALOG& dialog) {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu || !INSIDE::of(dialog).menu_bar)
        return {};
    for (QAction* action : INSIDE::of(dialog).menu_bar->actions())
        if (action->menu() == menu)
            return from_qt(action->text());
    return {};
}

void close_menus() {
    // The active popup is the innermost one, so submenus close before the menus that opened them.
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
}

} // namespace platform::testing
