#pragma once
// Inside of the window layer: conversions between our plain data and the
// toolkit's (text, the line ends of multi-line boxes, pixel art).

#include <QImage>
#include <QString>

#include <string>

#include "platform/types.h"

class QPlainTextEdit;
class QTextEdit;

namespace platform {

QString to_qt(const std::string& text);
// The program's words for an English text of a template, a menu or the
// platform's own (set_translator); the text itself without a translator.
std::string localized(const std::string& english);
std::string from_qt(const QString& text);
QImage art_image(const PIXEL_ART& art);

// Multi-line edit boxes keep "\r\n" between lines; the widget keeps "\n".
QString to_widget_lines(const std::string& text);
std::string from_widget_lines(const QString& text);
// A multi-line box's whole text, centred when its style says so.
void show_lines(QTextEdit* edit, unsigned style, const QString& text);
void show_lines(QPlainTextEdit* edit, unsigned style, const QString& text);
void centre_blocks(QTextEdit* edit);

} // namespace platform
