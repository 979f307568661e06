#pragma once
// Inside of the window layer: the Qt widgets behind a DIALOG. Only the
// platform's own sources include this file.

#include <QEventLoop>
#include <QImage>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QWidget>

#include <functional>
#include <map>
#include <string>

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

QImage art_image(const PIXEL_ART& art);
QString to_qt(const std::string& text);
std::string from_qt(const QString& text);

// The up-down control: two arrow halves; the mouse and, with ARROW_KEYS, the
// up and down keys move its position within the range.
class SPIN_WIDGET : public QWidget {
public:
    SPIN_WIDGET(QWidget* parent, bool arrow_keys);
    void set_range(int low, int high);
    void set_position(int position);
    int position() const { return position_; }
    std::function<void(int)> moved; // after a move by the user

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void step(int delta);
    int low_ = 0, high_ = 100, position_ = 0;
    bool arrow_keys_;
};

// A picture control: a black frame until a surface is copied into it.
class PICTURE_WIDGET : public QWidget {
public:
    PICTURE_WIDGET(QWidget* parent, bool black_frame, bool sunken);
    void set_image(const QImage& image);
    const QImage& image() const { return image_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage image_;
    bool black_frame_;
    bool sunken_;
};

struct CONTROL {
    int id = 0;
    control_kind kind = LABEL;
    unsigned style = 0;
    QWidget* widget = nullptr;
    // The text exactly as last set, while the user has not changed it, so
    // that it reads back as set (line ends included).
    std::string exact;
    bool exact_valid = true;
    int limit = -1;
    QString last_user_text; // multi-line edits with a limit
};

class DIALOG_WINDOW;
class DIALOG_CLIENT;

struct DIALOG::IMPL {
    explicit IMPL(DIALOG* owner_) : owner(owner_) {}
    DIALOG* owner;
    DIALOG_WINDOW* window = nullptr;
    QMenuBar* menu_bar = nullptr;
    DIALOG_CLIENT* client = nullptr;
    std::map<int, CONTROL> controls;
    std::map<int, QAction*> actions;
    QEventLoop* loop = nullptr;
    bool ended = false;
    int result = 0;
    bool captured = false;
    int programmatic = 0; // > 0 while the program itself changes a control
    int base_x = 6, base_y = 13;
    QPainter* painter = nullptr; // during the client's paint event
    QIcon* icon = nullptr;

    void build(bool modal);
    void tear_down();
    CONTROL* find(int id);
    const CONTROL* find(int id) const;
    int id_of(const QWidget* widget) const;
    void set_initial_focus();
    void dispatch(int id); // a command: OK, cancel or another id
    void enter_pressed();
    void escape_pressed();
    void close_requested();
    void layout_children();
    int menu_height() const;

    // Handlers reached from the widgets.
    void paint(QPainter& painter);
    void mouse(mouse_event event, QPoint point);
    void size_changed();
    void focus_in(int id);
    void selection_changed(int id);
    void double_clicked(int id);
    void vscroll(int id, int position);
};

// The top-level window: menu bar on top, the client area below it.
class DIALOG_WINDOW : public QWidget {
public:
    DIALOG_WINDOW(DIALOG::IMPL* impl, QWidget* parent, Qt::WindowFlags flags);
    DIALOG::IMPL* impl;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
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

// Scripts for the next modal dialogs and turns (platform/testing.h).
namespace testing {
bool take_modal_script(std::function<void(DIALOG&)>& action);
bool take_turn_script(std::function<void()>& action);
} // namespace testing

} // namespace platform
