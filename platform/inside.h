#pragma once
// Inside of the window layer: the Qt widgets behind a DIALOG and a SURFACE.
// Only the platform's own sources and its test support include this file;
// the window units never do.

#include <QEventLoop>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScrollArea>
#include <QWidget>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/convert.h"
#include "platform/dialog.h"
#include "platform/surface.h"

namespace platform {

// The surface's pixels are device pixels: on a screen with a device pixel
// ratio above 1 the image is that much larger and carries the ratio, so it
// is copied to the screen without scaling. Its width and height, and every
// coordinate the callers pass, are logical pixels.
struct SURFACE::IMPL {
    QImage image;
    int width = 0, height = 0;
    qreal ratio = 1.0;
    // The device pixel where a logical coordinate starts.
    int device(int logical) const { return qRound(logical * ratio); }
};

struct CONTROL {
    int id = 0;
    control_kind kind = LABEL;
    unsigned style = 0;
    QWidget* widget = nullptr;
    // The widget placed in the client area: the control's own, or the
    // scrolling view around a picture that SCROLLS.
    QWidget* frame = nullptr;
    bool takes_focus = false; // a picture: set_takes_focus
    // The text exactly as last set, while the user has not changed it, so
    // that it reads back as set (line ends included).
    std::string exact;
    bool exact_valid = true;
    int limit = -1;
    QString last_user_text; // multi-line edits with a limit
    int max_lines = -1;     // multi-line edits that keep their last lines
};

class DIALOG_WINDOW;
class DIALOG_CLIENT;

struct DIALOG::IMPL {
    explicit IMPL(DIALOG* owner_) : owner(owner_) {}
    DIALOG* owner;
    DIALOG_WINDOW* window = nullptr;
    QMenuBar* menu_bar = nullptr;
    DIALOG_CLIENT* client = nullptr;
    // The client area in a view that scrolls where the window's size is
    // more than its screen has room for; otherwise the two are one size.
    QScrollArea* client_view = nullptr;
    QSize wanted; // the window's size as the program set it
    std::map<int, CONTROL> controls;
    std::map<int, QAction*> actions;
    QEventLoop* loop = nullptr;
    bool ended = false;
    int result = 0;
    bool captured = false;
    int programmatic = 0; // > 0 while the program itself changes a control
    int base_x = 6, base_y = 13;
    QPainter* painter = nullptr; // during the client's paint event
    // The modeless dialogs shown over this one that still have a window:
    // they go first when this window goes (Qt would delete theirs with it).
    std::vector<DIALOG*> modeless;
    bool registered = false; // this dialog is in its parent's `modeless`

    // Building and removing the window (platform/dialog.cpp).
    void build(DIALOG::showing how);
    void make_window(DIALOG::showing how);
    void take_base_units();
    void make_menu();
    void add_menu_items(QMenu* menu, const std::vector<MENU_ITEM>& items);
    void make_accelerators();
    // Files the action under its command: triggered (by a click or one of
    // its shortcuts) it sends the command.
    QAction* command_action(QAction* action, int command,
                            const std::vector<std::string>& shortcuts);
    // The template entry with its texts in the program's words.
    static CONTROL_TEMPLATE translated(const CONTROL_TEMPLATE& entry);
    // The window's font: the template's, times the text scale.
    void set_font();
    // The window at the template's size, menu bar and client inside it.
    void size_from_template();
    // Font, controls and window afresh from the template at the text scale
    // now, then the unit's on_rescale.
    void lay_out_afresh();
    // One control from its template entry (platform/controls.cpp), and its
    // place from the entry's dialog units.
    void add_control(const CONTROL_TEMPLATE& entry);
    void place(CONTROL& c, const CONTROL_TEMPLATE& entry);
    // A label with an underlined letter hands the focus to the control after
    // it in the template when Alt and the letter are pressed.
    void link_label_mnemonics();
    void tear_down();
    void tear_down_modeless();
    void make_client();
    // The window at the size wanted, or at the room its screen has, the
    // client area then scrolling; the children laid out.
    void apply_size();
    // The largest window its screen's available area takes, frame aside;
    // none before the window exists.
    std::optional<QSize> screen_room() const;
    int bar_width() const; // a scroll bar's
    void layout_children();
    int menu_height() const;
    void set_initial_focus();

    CONTROL* find(int id);
    const CONTROL* find(int id) const;
    int id_of(const QWidget* widget) const;

    // Events routed to the dialog's handlers (platform/events.cpp).
    void dispatch(int id); // a command: OK, cancel or another id
    void enter_pressed();
    bool arrow_pressed(arrow_key key); // true when the dialog used it
    bool plain_key_pressed(plain_key key);
    void escape_pressed();
    void close_requested();
    void paint(QPainter& painter);
    void mouse(mouse_event event, QPoint point);
    void size_changed();
    void focus_in(int id);
    // A mouse event on a scrolling view's viewport, sent on as one on the
    // client; false for other events and widgets.
    bool view_mouse(QObject* viewport, QEvent* event);
    void selection_changed(int id);
    void hovered(int id);
    void double_clicked(int id);
    void vscroll(int id, int position);
};

// The window that a message box or file dialog raised now belongs to: the
// window of the dialog whose handler raises it (platform/events.cpp).
QWidget* raising_window();

// What a window system's title bar needs to show a whole title: its text in
// the title bar's font, beside the window's icon and up to three buttons,
// each about as wide as the bar is high (platform/prompter.cpp).
int title_text_width(const QString& title);
int title_bar_height();

// Marks the program's own changes to a control, which send no notification.
struct PROGRAMMATIC {
    explicit PROGRAMMATIC(DIALOG::IMPL* impl_) : impl(impl_) { ++impl->programmatic; }
    ~PROGRAMMATIC() { --impl->programmatic; }
    PROGRAMMATIC(const PROGRAMMATIC&) = delete;
    PROGRAMMATIC& operator=(const PROGRAMMATIC&) = delete;
    DIALOG::IMPL* impl;
};

// The top-level window: menu bar on top, the client area below it.
class DIALOG_WINDOW : public QWidget {
public:
    DIALOG_WINDOW(DIALOG::IMPL* impl, QWidget* parent, Qt::WindowFlags flags);
    DIALOG::IMPL* impl;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The window manager's frame is known once the window is shown: the
    // size is fitted to the screen again then.
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // `first_stop`: the first of the window's widgets the press reaches
    // (the control with the focus, else the window), where Home and Space
    // are routed, once.
    bool key_pressed(QKeyEvent* key, bool first_stop);
    // The control with the focus is an edit box that takes Enter itself.
    bool focus_wants_return() const;
    bool first_stop(const QObject* watched) const;
};

class DIALOG_CLIENT : public QWidget {
public:
    DIALOG_CLIENT(DIALOG::IMPL* impl, QWidget* parent);
    DIALOG::IMPL* impl;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
};

// The inside of a dialog or a surface, for the platform's own sources and
// the test support.
struct INSIDE {
    static DIALOG::IMPL& of(const DIALOG& dialog) { return *dialog.impl_; }
    static SURFACE::IMPL& of(const SURFACE& surface) { return *surface.impl_; }
};

} // namespace platform
