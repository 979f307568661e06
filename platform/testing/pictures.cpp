// The test support's side of the network picture: the mouse on it, where it
// drew things and how often it drew.

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWindow>

#include <cmath>

#include "platform/convert.h"
#include "platform/network_picture.h"
#include "platform/testing/internal.h"
#include "platform/testing/testing.h"

namespace platform::testing {

namespace {

// Null means the test has already been failed, so callers just return. A missing control was
// reported by control_or_fail and is not reported again here.
NETWORK_PICTURE_WIDGET* picture_or_fail(DIALOG& dialog, int id) {
    CONTROL* c = control_or_fail(dialog, id);
    if (c && c->kind != NETWORK_PICTURE) {
        fail("control " + std::to_string(id) + " is not a network picture");
        return nullptr;
    }
    // The check of the kind above is what makes this cast valid.
    return c ? static_cast<NETWORK_PICTURE_WIDGET*>(c->widget) : nullptr;
}

// To the nearest pixel, halves away from zero: 12.5 becomes 13 and -0.4 becomes 0, where a plain
// cast would cut 12.9 to 12.
POINT rounded(QPointF p) {
    return {static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y()))};
}

} // namespace

// Sends the event straight to the picture, with `point` in its own coordinates. It neither reads
// nor changes the buttons that mouse() holds.
void mouse_on_picture(DIALOG& dialog, int id, mouse_event event, POINT point) {
    NETWORK_PICTURE_WIDGET* picture = picture_or_fail(dialog, id);
    if (!picture)
        return;
    const QPointF local(point.x, point.y);
    const QPointF global = picture->mapToGlobal(local);
    const bool right = event == RIGHT_DOWN || event == RIGHT_UP;
    // A move names no button, because none changed.
    const Qt::MouseButton button = event == MOUSE_MOVE ? Qt::NoButton
                                   : right             ? Qt::RightButton
                                                       : Qt::LeftButton;
    const QEvent::Type type = event == MOUSE_MOVE ? QEvent::MouseMove
                              : event == LEFT_DOWN || event == RIGHT_DOWN
                                  ? QEvent::MouseButtonPress
                                  : QEvent::MouseButtonRelease;
    // Moves and releases report no button down, so a move sent here is a hover, never a drag, even
    // after a press.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? button : Qt::NoButton;
    QMouseEvent mouse(type, local, global, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(picture, &mouse);
}

// Goes in at the native window, so Qt decides which widget gets it, and anything lying over the
// picture gets it instead.
void system_mouse_on_picture(DIALOG& dialog, int id, mouse_event event, POINT point) {
    NETWORK_PICTURE_WIDGET* picture = picture_or_fail(dialog, id);
    QWidget* window = INSIDE::of(dialog).window;
    if (!picture || !window || !window->windowHandle()) {
        fail("window-system mouse input on a dialog that has no window");
        return;
    }
    QWindow* handle = window->windowHandle();
    // `point` is relative to the picture, but QTest wants it relative to the window.
    const QPoint at = picture->mapTo(window, QPoint(point.x, point.y));
    // For a move this comes out as the left button, but the move below does not use it.
    const Qt::MouseButton button =
        event == RIGHT_DOWN || event == RIGHT_UP ? Qt::RightButton : Qt::LeftButton;
    if (event == MOUSE_MOVE)
        QTest::mouseMove(handle, at);
    else if (event == LEFT_DOWN || event == RIGHT_DOWN)
        QTest::mousePress(handle, button, Qt::NoModifier, at);
    else
        QTest::mouseRelease(handle, button, Qt::NoModifier, at);
}

void mouse_leaves_picture(DIALOG& dialog, int id) {
    if (NETWORK_PICTURE_WIDGET* picture = picture_or_fail(dialog, id)) {
        // Only the picture is told; the pointer itself stays where it is.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(picture, &leave);
    }
}

// A snapshot in whole pixels of what the picture holds. If there is no such picture, the result is
// left at its defaults.
PICTURE_GEOMETRY picture_geometry(DIALOG& dialog, int id) {
    PICTURE_GEOMETRY out;
    NETWORK_PICTURE_WIDGET* picture = picture_or_fail(dialog, id);
    if (!picture)
        return out;
    const NETWORK_PICTURE_WIDGET::GEOMETRY& g = picture->geometry();
    for (QPointF c : g.centres)
        out.centres.push_back(rounded(c));
    out.radius = g.radius;
    out.drawn_links = picture->drawn_links();
    const QRect legend = g.legend.toRect();
    out.legend = {legend.x(), legend.y(), legend.width(), legend.height()};
    out.thinning_note = from_qt(picture->thinning_text());
    const std::vector<NETWORK_PICTURE_NODE>& nodes = picture->data().nodes;
    for (int i = 0; i < static_cast<int>(nodes.size()); ++i) {
        out.labels.push_back(nodes[i].label);
        // `marked` and `highlighted` hold positions in the node list, which are also positions in
        // `labels`: a 2 in `marked` means the node named labels[2].
        if (nodes[i].marked)
            out.marked.push_back(i);
        if (nodes[i].highlighted)
            out.highlighted.push_back(i);
    }
    const std::vector<NETWORK_PICTURE_LINK>& links = picture->data().links;
    // Likewise positions in the picture's full list of links.
    for (int l = 0; l < static_cast<int>(links.size()); ++l)
        if (links[l].highlighted)
            out.highlighted_links.push_back(l);
    return out;
}

// Returns a copy, so a test can compare it with a later one after the picture has changed.
NETWORK_PICTURE_DATA picture_data(DIALOG& dialog, int id) {
    NETWORK_PICTURE_WIDGET* picture = picture_or_fail(dialog, id);
    return picture ? picture->data() : NETWORK_PICTURE_DATA{};
}

void picture_timer_fires(DIALOG& dialog, int id) {
    // Calls what is due on the timer directly, so a test need not wait for real time to pass.
    if (NETWORK_PICTURE_WIDGET* picture = picture_or_fail(dialog, id))
        picture->throttle().retry();
}

int picture_draws(DIALOG& dialog, int id) {
    NETWORK_PICTURE_WIDGET* picture = picture_or_fail(dialog, id);
    // A 0 may also mean there is no such picture, but then the test has been failed.
    return picture ? picture->throttle().draws() : 0;
}

bool picture_draw_waiting(DIALOG& dialog, int id) {
    NETWORK_PICTURE_WIDGET* picture = picture_or_fail(dialog, id);
    return picture && picture->throttle().waiting();
}

} // namespace platform::testing
