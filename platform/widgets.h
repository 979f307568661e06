#pragma once
// Inside of the window layer: the widgets of our own behind the control kinds
// that the toolkit has no widget for as it stands.

#include <QGroupBox>
#include <QImage>
#include <QScrollArea>
#include <QWidget>

#include <functional>

namespace platform {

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

// A picture control: a black frame until a surface is copied into it. While
// it has the keyboard focus it draws a focus frame along the edge of the
// part that is in view.
class PICTURE_WIDGET : public QWidget {
public:
    PICTURE_WIDGET(QWidget* parent, bool black_frame, bool sunken);
    void set_image(const QImage& image);
    const QImage& image() const { return image_; }
    // The part of the picture its parent shows (all of it, unless it sits in
    // a scrolling view).
    QRect visible_rect() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void draw_focus_frame(QPainter& painter);

    QImage image_;
    bool black_frame_;
    bool sunken_;
};

// A group box as the classic dialogs draw it: the frame's top edge runs
// through the middle of the title, which interrupts it. Dialog templates
// place the controls inside for that frame, a few pixels below the title; a
// frame drawn below the title, the toolkit's way, would touch them.
class GROUP_FRAME : public QGroupBox {
public:
    GROUP_FRAME(const QString& title, QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;
};

// The view of a picture that SCROLLS: no frame of its own, scroll bars only
// where the picture is larger than the view, never the keyboard focus (the
// picture inside takes it, when it does).
class SCROLL_VIEW : public QScrollArea {
public:
    SCROLL_VIEW(QWidget* parent, PICTURE_WIDGET* picture);
    PICTURE_WIDGET* picture() const { return picture_; }
    // Sizes the view (scroll bars included) and the picture in it, with a
    // bar exactly where the picture does not fit beside the other bar.
    void set_sizes(QSize view, QSize picture);

private:
    PICTURE_WIDGET* picture_;
};

} // namespace platform
