/*
 * Asks the user through Qt dialogs: a message, a yes/no question or a file name, each call
 * blocking until the dialog closes. Callers reach them through prompter(), which gives the
 * built-in REAL_PROMPTER unless set_prompter() has put another in its place. That choice is one
 * plain pointer shared by the whole program.
 */
#include "platform/prompter.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QStyle>

#include "platform/inside.h"

namespace platform {

namespace {

// Turns each CR LF pair into a single line feed; a CR on its own stays.
QString plain_lines(const std::string& text) {
    QString s = to_qt(text);
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return s;
}

// "*.*" means every file, as it does in the classic file dialogs; here a
// name without a dot would not match it.
QString filter_entry(const std::string& name, const std::string& pattern) {
    QString n = to_qt(name), p = to_qt(pattern);
    QString qt_pattern = p == QStringLiteral("*.*") ? QStringLiteral("*") : p;
    QString shown = n;
    // Cut off the name if already there, since the pattern is added again below: "All files (*.*)"
    // with "*.*" becomes "All files (*)", not a name with two patterns.
    QString tail = QStringLiteral("(") + p + QStringLiteral(")");
    if (shown.endsWith(tail))
        shown.chop(tail.size());
    shown = shown.trimmed();
    return shown + QStringLiteral(" (") + qt_pattern + QStringLiteral(")");
}

QMessageBox::Icon box_icon(icon_kind icon) {
    switch (icon) {
    case ICON_NONE:
        return QMessageBox::NoIcon;
    case ICON_EXCLAMATION:
        return QMessageBox::Warning;
    case ICON_STOP:
        return QMessageBox::Critical;
    case ICON_INFORMATION:
        return QMessageBox::Information;
    }
    // Reached only by a value outside the listed kinds.
    return QMessageBox::NoIcon;
}

// A box sizes itself to its text and buttons and ignores a minimum width; a
// row as wide as the title needs widens it.
void make_room_for_title(QMessageBox& box) {
    // Relies on QMessageBox laying itself out in a grid; with any other layout the box keeps its
    // own width.
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    int room = title_text_width(box.windowTitle()) + 4 * title_bar_height();
    // An item of no height in a new last row, across all columns. The layout takes ownership of
    // it.
    grid->addItem(new QSpacerItem(room, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

class REAL_PROMPTER final : public PROMPTER {
public:
    int message_box(const std::string& text, const std::string& caption, icon_kind icon,
                    const std::string& detail) override {
        QMessageBox box(box_icon(icon), to_qt(caption), plain_lines(text), QMessageBox::Ok,
                        raising_window());
        if (!detail.empty())
            box.setInformativeText(plain_lines(detail));
        make_room_for_title(box);
        box.setWindowModality(Qt::ApplicationModal);
        // The result is not looked at: closing the box in any way counts as OK.
        box.exec();
        return ID_OK;
    }

    bool ask_yes_no(const std::string& text, const std::string& caption,
                    const std::string& detail) override {
        QMessageBox box(QMessageBox::Question, to_qt(caption), plain_lines(text),
                        QMessageBox::Yes | QMessageBox::No, raising_window());
        // Enter means Yes; Escape or closing the box means No.
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
        if (!detail.empty())
            box.setInformativeText(plain_lines(detail));
        make_room_for_title(box);
        box.setWindowModality(Qt::ApplicationModal);
        return box.exec() == QMessageBox::Yes;
    }

    std::optional<std::string> choose_file(const FILE_REQUEST& request) override {
        // The request's owner is used if it has a window, otherwise the same parent as for the
        // message boxes.
        QWidget* owner = request.owner && INSIDE::of(*request.owner).window
                             ? INSIDE::of(*request.owner).window
                             : raising_window();
        QFileDialog dialog(owner, to_qt(request.title));
        // Set before the other properties, as Qt asks for this option.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        // The option is a negative: overwriting is confirmed only when saving and when the request
        // wants it.
        dialog.setOption(QFileDialog::DontConfirmOverwrite,
                         !(request.save && request.confirm_overwrite));
        QStringList filters;
        for (const auto& [name, pattern] : request.filters)
            filters << filter_entry(name, pattern);
        dialog.setNameFilters(filters);
        // An index out of range leaves the dialog's own first choice. The text must be the entry
        // built above, as the dialog finds filters by their full string.
        if (request.selected_filter >= 0 && request.selected_filter < filters.size())
            dialog.selectNameFilter(filters[request.selected_filter]);
        if (!request.default_extension.empty())
            dialog.setDefaultSuffix(to_qt(request.default_extension));
        if (!request.initial_name.empty())
            dialog.selectFile(to_qt(request.initial_name));
        // Cancelling gives no value, which callers can tell apart from a chosen name.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return from_qt(dialog.selectedFiles().first());
    }
};

REAL_PROMPTER real_prompter;
// Null stands for real_prompter. The object pointed to is not owned and must outlive its use here.
PROMPTER* current = nullptr;

} // namespace

int title_text_width(const QString& title) {
    // Window managers mostly set titles in bold.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    // Measured in bold, so a title drawn in the normal weight fits as well.
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title);
}

int title_bar_height() {
    return QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
}

PROMPTER& prompter() {
    return current ? *current : real_prompter;
}

// Returns what was set before, so a caller can put it back later. That may be null, and passing
// null brings back the real prompter.
PROMPTER* set_prompter(PROMPTER* replacement) {
    PROMPTER* previous = current;
    current = replacement;
    return previous;
}

} // namespace platform
