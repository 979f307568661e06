// The event routing of a dialog: what the toolkit's events on the window, its
// client area and its controls become, and which handler of the window unit
// each reaches.

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>

#include <optional>
#include <vector>

#include "platform/inside.h"
#include "platform/widgets.h"

namespace platform {

namespace {

int escape_depth = 0;

struct ESCAPE_SCOPE {
    ESCAPE_SCOPE() { ++escape_depth; }
    ~ESCAPE_SCOPE() { --escape_depth; }
};

mouse_event down_event(Qt::MouseButton button) {
    return button == Qt::RightButton ? RIGHT_DOWN : LEFT_DOWN;
}

mouse_event up_event(Qt::MouseButton button) {
    return button == Qt::RightButton ? RIGHT_UP : LEFT_UP;
}

std::optional<arrow_key> arrow_of(int qt_key) {
    switch (qt_key) {
    case Qt::Key_Left:
        return ARROW_LEFT;
    case Qt::Key_Right:
        return ARROW_RIGHT;
    case Qt::Key_Up:
        return ARROW_UP;
    case Qt::Key_Down:
        return ARROW_DOWN;
    default:
        return std::nullopt;
    }
}

std::optional<plain_key> plain_key_of(int qt_key) {
    switch (qt_key) {
    case Qt::Key_Home:
        return HOME_KEY;
    case Qt::Key_Space:
        return SPACE_KEY;
    default:
        return std::nullopt;
    }
}

bool is_click(Qt::MouseButton button) {
    return button == Qt::LeftButton || button == Qt::RightButton;
}

// The windows of the dialogs whose handlers are running, the innermost last.
std::vector<QPointer<QWidget>> handling;

// Marks a handler of the dialog as running.
struct HANDLING {
    explicit HANDLING(const DIALOG::IMPL& dialog) { handling.emplace_back(dialog.window); }
    ~HANDLING() { handling.pop_back(); }
    HANDLING(const HANDLING&) = delete;
    HANDLING& operator=(const HANDLING&) = delete;
};

} // namespace

bool escape_key_down() {
    return escape_depth > 0;
}

QWidget* raising_window() {
    // The innermost running handler's window, unless it is off the screen
    // (ended, or not shown yet during its initialisation): then the window
    // whose handler opened it. Not the active window: right after a file
    // dialog has closed there is none yet.
    for (auto it = handling.rbegin(); it != handling.rend(); ++it)
        if (*it && (*it)->isVisible())
            return it->data();
    return QApplication::activeWindow();
}

// ---- the window ------------------------------------------------------------

DIALOG_WINDOW::DIALOG_WINDOW(DIALOG::IMPL* impl_, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), impl(impl_) {}

void DIALOG_WINDOW::closeEvent(QCloseEvent* event) {
    // The window goes only through end_dialog; the close box is a request.
    event->ignore();
    impl->close_requested();
}

void DIALOG_WINDOW::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    impl->layout_children();
    impl->size_changed();
}

void DIALOG_WINDOW::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    impl->apply_size();
}

// Escape, Enter, F10, the arrows, Home and Space anywhere in the window; true
// when handled here.
bool DIALOG_WINDOW::key_pressed(QKeyEvent* key, bool first_stop) {
    bool plain = !(key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier));
    if (plain && key->key() == Qt::Key_Escape) {
        impl->escape_pressed();
        return true;
    }
    if (plain && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        if (focus_wants_return())
            return false; // the box takes it: a new line
        impl->enter_pressed();
        return true;
    }
    if (plain && !(key->modifiers() & Qt::ShiftModifier)) {
        std::optional<arrow_key> arrow = arrow_of(key->key());
        if (arrow && impl->arrow_pressed(*arrow))
            return true;
        std::optional<plain_key> other = plain_key_of(key->key());
        if (other && first_stop && impl->plain_key_pressed(*other))
            return true;
    }
    // F10 opens the menu bar's first menu, as on the classic desktop, so a
    // menu without a mnemonic is in reach of the arrow keys too.
    if (key->key() == Qt::Key_F10 && !(key->modifiers() & ~Qt::KeypadModifier) && impl->menu_bar &&
        !impl->menu_bar->actions().isEmpty()) {
        impl->menu_bar->setActiveAction(impl->menu_bar->actions().first());
        return true;
    }
    return false;
}

bool DIALOG_WINDOW::focus_wants_return() const {
    for (const QWidget* w = QApplication::focusWidget(); w && w != this; w = w->parentWidget())
        if (const int id = impl->id_of(w); id >= 0) {
            const CONTROL* c = impl->find(id);
            return c && c->kind == EDIT && (c->style & WANTS_RETURN);
        }
    return false;
}

bool DIALOG_WINDOW::first_stop(const QObject* watched) const {
    // A key the control does not take goes on to its parents, the client and
    // the window, and this filter sees it at each of them.
    for (const QWidget* w = QApplication::focusWidget(); w && w != this; w = w->parentWidget())
        if (impl->id_of(w) >= 0)
            return watched == w;
    return watched == this;
}

bool DIALOG_WINDOW::eventFilter(QObject* watched, QEvent* event) {
    if (impl->view_mouse(watched, event))
        return true;
    if (event->type() == QEvent::KeyPress) {
        if (key_pressed(static_cast<QKeyEvent*>(event), first_stop(watched)))
            return true;
    } else if (event->type() == QEvent::FocusIn) {
        if (auto* widget = qobject_cast<QWidget*>(watched)) {
            int id = impl->id_of(widget);
            if (id >= 0)
                impl->focus_in(id);
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- the client area -------------------------------------------------------

DIALOG_CLIENT::DIALOG_CLIENT(DIALOG::IMPL* impl_, QWidget* parent) : QWidget(parent), impl(impl_) {
    setAutoFillBackground(true);
    setMouseTracking(true);
}

void DIALOG_CLIENT::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    impl->paint(painter);
}

void DIALOG_CLIENT::mousePressEvent(QMouseEvent* event) {
    if (is_click(event->button()))
        impl->mouse(down_event(event->button()), event->position().toPoint());
}

void DIALOG_CLIENT::mouseReleaseEvent(QMouseEvent* event) {
    if (is_click(event->button()))
        impl->mouse(up_event(event->button()), event->position().toPoint());
}

void DIALOG_CLIENT::mouseMoveEvent(QMouseEvent* event) {
    impl->mouse(MOUSE_MOVE, event->position().toPoint());
}

// ---- to the handlers -------------------------------------------------------
//
// Every call into the unit's handlers marks the dialog as handling, so that
// a message box or file dialog raised meanwhile belongs to its window.

void DIALOG::IMPL::dispatch(int id) {
    HANDLING scope(*this);
    if (id == ID_OK)
        owner->on_ok();
    else if (id == ID_CANCEL)
        owner->on_cancel();
    else
        owner->on_command(id);
}

void DIALOG::IMPL::enter_pressed() {
    HANDLING scope(*this);
    // The focused push button is pressed, else the default button, else the
    // plain OK command is sent.
    QWidget* focus = window->focusWidget();
    if (auto* button = qobject_cast<QPushButton*>(focus); button && button->isEnabled()) {
        int id = id_of(button);
        if (id >= 0) {
            dispatch(id);
            return;
        }
    }
    for (const auto& [id, c] : controls)
        if (c.kind == DEFAULT_BUTTON && c.widget->isEnabled()) {
            dispatch(id);
            return;
        }
    owner->on_ok();
}

void DIALOG::IMPL::escape_pressed() {
    HANDLING scope(*this);
    ESCAPE_SCOPE escape;
    owner->on_cancel();
}

void DIALOG::IMPL::close_requested() {
    HANDLING scope(*this);
    owner->on_cancel();
}

void DIALOG::IMPL::paint(QPainter& p) {
    HANDLING scope(*this);
    painter = &p;
    owner->on_paint();
    painter = nullptr;
}

void DIALOG::IMPL::mouse(mouse_event event, QPoint point) {
    HANDLING scope(*this);
    // A click on a picture that takes the focus gives it the focus, as a
    // click on any other control does.
    if (event == LEFT_DOWN || event == RIGHT_DOWN)
        for (auto& [id, c] : controls)
            if (c.takes_focus && c.widget->isEnabled() &&
                owner->shows_point(id, {point.x(), point.y()}))
                c.widget->setFocus(Qt::MouseFocusReason);
    owner->on_mouse(event, {point.x(), point.y()});
}

bool DIALOG::IMPL::view_mouse(QObject* watched, QEvent* event) {
    QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove)
        return false;
    auto* viewport = qobject_cast<QWidget*>(watched);
    auto* view = viewport ? dynamic_cast<SCROLL_VIEW*>(viewport->parentWidget()) : nullptr;
    if (!view || view->viewport() != viewport)
        return false;
    auto* m = static_cast<QMouseEvent*>(event);
    QPoint at = viewport->mapTo(client, m->position().toPoint());
    if (type == QEvent::MouseMove)
        mouse(MOUSE_MOVE, at);
    else if (is_click(m->button()))
        mouse(type == QEvent::MouseButtonRelease ? up_event(m->button()) : down_event(m->button()),
              at);
    return true;
}

void DIALOG::IMPL::size_changed() {
    HANDLING scope(*this);
    owner->on_size();
}

void DIALOG::IMPL::focus_in(int id) {
    // A control the keys reach comes into view where the client scrolls.
    if (const CONTROL* c = find(id); c && client_view)
        client_view->ensureWidgetVisible(c->frame, 4, 4);
    HANDLING scope(*this);
    owner->on_focus(id);
}

void DIALOG::IMPL::selection_changed(int id) {
    HANDLING scope(*this);
    owner->on_selection_change(id);
}

bool DIALOG::IMPL::arrow_pressed(arrow_key key) {
    HANDLING scope(*this);
    return owner->on_arrow_key(key);
}

bool DIALOG::IMPL::plain_key_pressed(plain_key key) {
    HANDLING scope(*this);
    return owner->on_plain_key(key);
}

void DIALOG::IMPL::hovered(int id) {
    HANDLING scope(*this);
    owner->on_hover(id);
}

void DIALOG::IMPL::double_clicked(int id) {
    HANDLING scope(*this);
    owner->on_double_click(id);
}

void DIALOG::IMPL::vscroll(int id, int position) {
    HANDLING scope(*this);
    owner->on_vscroll(id, position, false);
    owner->on_vscroll(id, position, true);
}

} // namespace platform
