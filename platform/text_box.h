#pragma once
// Inside of the window layer: the two widgets a multi-line edit box is made
// of. A LOG_LINES box is a QPlainTextEdit, which lays out only the lines in
// view, so adding lines costs the same however many it holds; every other
// one is a QTextEdit (its blocks can be centred).

#include <QPlainTextEdit>
#include <QTextEdit>

namespace platform {

// Whether the widget is a multi-line box of either kind.
inline bool is_text_box(const QWidget* w) {
    return qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w);
}

// Calls f with a multi-line box as its own type, QPlainTextEdit* or
// QTextEdit*; the widget must be one (is_text_box).
template <class F> decltype(auto) with_text_box(QWidget* w, F&& f) {
    if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        return f(plain);
    return f(static_cast<QTextEdit*>(w));
}

} // namespace platform
