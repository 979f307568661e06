#include "platform/convert.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include <algorithm>

#include "platform/application.h"

namespace platform {

namespace {

translator installed_translator = nullptr;

} // namespace

void set_translator(translator translate) {
    installed_translator = translate;
}

std::string localized(const std::string& english) {
    return installed_translator && !english.empty() ? installed_translator(english.c_str())
                                                    : english;
}

QString to_qt(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string from_qt(const QString& text) {
    return text.toUtf8().toStdString();
}

QImage art_image(const PIXEL_ART& art) {
    int height = static_cast<int>(art.rows.size());
    int width = 0;
    for (const auto& row : art.rows)
        width = std::max(width, static_cast<int>(row.size()));
    // Pixels start transparent, so short rows and characters without a palette entry leave
    // see-through holes.
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < static_cast<int>(art.rows[y].size()); ++x)
            for (const auto& [key, colour] : art.palette)
                if (key == art.rows[y][x])
                    image.setPixelColor(x, y, QColor(colour.r, colour.g, colour.b));
    return image;
}

QString to_widget_lines(const std::string& text) {
    QString s = to_qt(text);
    // Pairs go first, each becoming one break; a carriage return still left is dropped:
    // "a\r\nb\rc" becomes "a\nbc".
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.remove(QLatin1Char('\r'));
    return s;
}

std::string from_widget_lines(const QString& text) {
    QString s = text;
    s.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return from_qt(s);
}

void centre_blocks(QTextEdit* edit) {
    QTextCursor cursor(edit->document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setAlignment(Qt::AlignHCenter);
    cursor.mergeBlockFormat(format);
}

void show_lines(QTextEdit* edit, unsigned style, const QString& text) {
    edit->setPlainText(text);
    // Centring formats existing blocks, so it has to come after the text.
    if (style & CENTERED)
        centre_blocks(edit);
}

// A box of lines only: never centred (make_multiline_edit).
void show_lines(QPlainTextEdit* edit, unsigned, const QString& text) {
    edit->setPlainText(text);
}

} // namespace platform
