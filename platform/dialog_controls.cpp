// The operations on a dialog's controls by id: text, focus, limits, colours,
// lists, spinners, menu items and pictures.

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include "platform/chart.h"
#include "platform/inside.h"
#include "platform/network_picture.h"
#include "platform/text_box.h"
#include "platform/widgets.h"

namespace platform {

namespace {

// What a multi-line box with a limit goes back to when the user types past
// it. A box without a limit needs no copy: a long progress text would be
// copied on every line and every key.
void keep_user_text(CONTROL& c) {
    if (c.limit >= 0)
        c.last_user_text = with_text_box(c.widget, [](auto* edit) { return edit->toPlainText(); });
}

bool is_edit(const CONTROL& c) {
    return c.kind == EDIT;
}

// Where a sorted list box puts a new line: after every line that sorts before
// or equal to it, ignoring case first, as a sorted list box of the classic
// kind orders them.
int sorted_place(const QListWidget* list, const QString& line) {
    // Relies on the lines being in this order already. Case only breaks ties, and equal lines keep
    // their order of arrival: "bob" added to "apple", "Bob" lands at 2, because "Bob" sorts before
    // it by case, while "Bob" added to "apple", "bob" lands at 1.
    int at = 0;
    while (at < list->count()) {
        QString other = list->item(at)->text();
        int order = QString::compare(other, line, Qt::CaseInsensitive);
        if (order == 0)
            order = QString::compare(other, line, Qt::CaseSensitive);
        if (order > 0)
            break;
        ++at;
    }
    return at;
}

// Inserts text at the end of the box. A caret there moves on to the new
// end; a caret elsewhere, or a selection, stays as it was (a selection that
// reached the end does not grow).
template <class BOX> void insert_keeping_the_user_selection(BOX* edit, const QString& text) {
    QTextCursor user = edit->textCursor();
    const bool caret_at_end = !user.hasSelection() && user.atEnd();
    user.setKeepPositionOnInsert(true);
    QTextCursor end(edit->document());
    end.movePosition(QTextCursor::End);
    end.insertText(text);
    if (caret_at_end)
        user.movePosition(QTextCursor::End);
    if (user == edit->textCursor())
        return;
    // Setting the cursor scrolls to it; the caller scrolls where it means to.
    QScrollBar* across = edit->horizontalScrollBar();
    const int left = across->value();
    edit->setTextCursor(user);
    across->setValue(left);
}

// Where the view of a box starts: the top line's block, and how far into the
// block the view begins (pixels in a QTextEdit, lines in a QPlainTextEdit,
// which scrolls by lines).
struct VIEW_TOP {
    int block;
    qreal into;
};

VIEW_TOP view_top(QTextEdit* edit) {
    QTextBlock top = edit->cursorForPosition(QPoint(0, 0)).block();
    const qreal at = edit->document()->documentLayout()->blockBoundingRect(top).top();
    return {top.blockNumber(), edit->verticalScrollBar()->value() - at};
}

VIEW_TOP view_top(QPlainTextEdit* edit) {
    QTextBlock top = edit->cursorForPosition(QPoint(0, 0)).block();
    return {top.blockNumber(),
            static_cast<qreal>(edit->verticalScrollBar()->value() - top.firstLineNumber())};
}

int scroll_value_at(QTextEdit* edit, const QTextBlock& block, qreal into) {
    return qRound(edit->document()->documentLayout()->blockBoundingRect(block).top() + into);
}

int scroll_value_at(QPlainTextEdit*, const QTextBlock& block, qreal into) {
    return qRound(block.firstLineNumber() + into);
}

// Adds text at the end; the user's selection stays. While the view
// shows the end of the text, the newest line stays in view; once the user
// has scrolled up to read, the lines on screen stay where they are, even as
// old lines leave the top.
template <class BOX> void insert_at_end(BOX* edit, const QString& text) {
    QScrollBar* bar = edit->verticalScrollBar();
    if (bar->value() == bar->maximum()) {
        insert_keeping_the_user_selection(edit, text);
        // The view goes all the way down (past the document's margin), so
        // the next insertion still finds it following.
        bar->setValue(bar->maximum());
        return;
    }
    QTextDocument* document = edit->document();
    const VIEW_TOP top = view_top(edit);
    int blocks_before = document->blockCount();
    insert_keeping_the_user_selection(edit, text);
    // Blocks that left the top: those the text brought, less the growth.
    int removed =
        blocks_before + static_cast<int>(text.count(QLatin1Char('\n'))) - document->blockCount();
    QTextBlock now = document->findBlockByNumber(std::max(0, top.block - removed));
    bar->setValue(scroll_value_at(edit, now, top.into));
}

} // namespace

void DIALOG::set_text(int id, const std::string& text) {
    if (id == 0) {
        if (impl_->window)
            impl_->window->setWindowTitle(to_qt(text));
        return;
    }
    CONTROL* c = impl_->find(id);
    if (!c)
        return;
    // Setting the same text again changes nothing and repaints nothing.
    if (c->exact_valid && c->exact == text)
        return;
    PROGRAMMATIC guard(impl_.get());
    c->exact = text;
    c->exact_valid = true;
    QWidget* w = c->widget;
    if (c->kind == CHART)
        static_cast<CHART_WIDGET*>(w)->set_title(to_qt(text));
    else if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(to_qt(text));
    else if (auto* box = qobject_cast<QGroupBox*>(w))
        box->setTitle(to_qt(text));
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->setText(to_qt(text));
    else if (auto* line = qobject_cast<QLineEdit*>(w)) {
        QString s = to_qt(text);
        if (c->limit >= 0)
            line->setMaxLength(std::max<int>(c->limit, static_cast<int>(s.size())));
        line->setText(s);
    } else if (is_text_box(w)) {
        with_text_box(w, [&](auto* edit) { show_lines(edit, c->style, to_widget_lines(text)); });
        keep_user_text(*c);
    }
}

std::string DIALOG::text(int id) const {
    if (id == 0)
        return impl_->window ? from_qt(impl_->window->windowTitle()) : template_.caption;
    const CONTROL* c = impl_->find(id);
    if (!c)
        return {};
    if (c->exact_valid)
        return c->exact;
    if (auto* line = qobject_cast<QLineEdit*>(c->widget))
        return from_qt(line->text());
    if (is_text_box(c->widget))
        return from_widget_lines(
            with_text_box(c->widget, [](auto* edit) { return edit->toPlainText(); }));
    return c->exact;
}

void DIALOG::set_focus(int id) {
    if (CONTROL* c = impl_->find(id))
        c->widget->setFocus(Qt::OtherFocusReason);
}

int DIALOG::focus_id() const {
    if (!impl_->window)
        return -1;
    // This is the window's own focus widget, which Qt remembers even while another window is
    // active, so the answer does not depend on this dialog being in front.
    return impl_->id_of(impl_->window->focusWidget());
}

void DIALOG::enable(int id, bool on) {
    if (CONTROL* c = impl_->find(id))
        c->widget->setEnabled(on);
}

bool DIALOG::is_enabled(int id) const {
    const CONTROL* c = impl_->find(id);
    return c && c->widget->isEnabled();
}

void DIALOG::show_control(int id, bool on) {
    if (CONTROL* c = impl_->find(id))
        (c->frame ? c->frame : c->widget)->setVisible(on);
}

bool DIALOG::is_shown(int id) const {
    const CONTROL* c = impl_->find(id);
    return c && !(c->frame ? c->frame : c->widget)->isHidden();
}

void DIALOG::limit_text(int id, int characters) {
    CONTROL* c = impl_->find(id);
    if (!c || !is_edit(*c))
        return;
    c->limit = characters;
    if (auto* line = qobject_cast<QLineEdit*>(c->widget))
        line->setMaxLength(std::max<int>(characters, static_cast<int>(line->text().size())));
    else
        keep_user_text(*c);
}

void DIALOG::append_text(int id, const std::string& text) {
    CONTROL* c = impl_->find(id);
    if (!c || !is_edit(*c) || !(c->style & MULTILINE))
        return;
    PROGRAMMATIC guard(impl_.get());
    with_text_box(c->widget, [&](auto* edit) { insert_at_end(edit, to_widget_lines(text)); });
    if (auto* edit = qobject_cast<QTextEdit*>(c->widget); edit && (c->style & CENTERED))
        centre_blocks(edit);
    keep_user_text(*c);
    if (c->max_lines >= 0) {
        // The box is the only copy of a text that keeps its last lines.
        c->exact.clear();
        c->exact_valid = false;
    } else if (c->exact_valid) {
        c->exact += text;
    }
}

void DIALOG::keep_last_lines(int id, int lines) {
    CONTROL* c = impl_->find(id);
    if (!c || !is_edit(*c) || !(c->style & MULTILINE))
        return;
    c->max_lines = lines;
    c->exact.clear();
    c->exact_valid = false;
    // The empty block after the last line end is a block too. A limit also
    // ends the undo history, which would otherwise keep every insertion.
    with_text_box(c->widget,
                  [lines](auto* edit) { edit->document()->setMaximumBlockCount(lines + 1); });
}

void DIALOG::set_background(int id, COLOR colour) {
    CONTROL* c = impl_->find(id);
    if (!c)
        return;
    QPalette palette = c->widget->palette();
    QColor q(colour.r, colour.g, colour.b);
    // Edit boxes and lists paint their background with Base, labels and similar controls with
    // Window, so both are set. Covering the three groups keeps the colour when the control is
    // disabled or its window is inactive.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, q);
        palette.setColor(group, QPalette::Window, q);
    }
    c->widget->setPalette(palette);
    // Without this, a widget that does not paint its own background would show its parent's
    // through.
    c->widget->setAutoFillBackground(true);
}

void DIALOG::clear_list(int id) {
    CONTROL* c = impl_->find(id);
    if (!c)
        return;
    // Covers the clearing, which also changes the selection; a control that is neither a list box
    // nor a drop-down list is left as it is.
    PROGRAMMATIC guard(impl_.get());
    if (auto* list = qobject_cast<QListWidget*>(c->widget))
        list->clear();
    else if (auto* combo = qobject_cast<QComboBox*>(c->widget))
        combo->clear();
}

int DIALOG::add_line(int id, const std::string& text) {
    CONTROL* c = impl_->find(id);
    if (!c)
        return -1;
    PROGRAMMATIC guard(impl_.get());
    QString s = to_qt(text);
    if (auto* list = qobject_cast<QListWidget*>(c->widget)) {
        // The index returned holds only until the next change: in a sorted box, a later line may
        // be placed above this one and push it down.
        int at = (c->style & SORTED) ? sorted_place(list, s) : list->count();
        list->insertItem(at, s);
        return at;
    }
    if (auto* combo = qobject_cast<QComboBox*>(c->widget)) {
        // Qt selects the first item added to an empty drop-down list on its own. Restoring the
        // earlier index, -1 in that case, keeps "nothing selected" until set_selection says
        // otherwise.
        int keep = combo->currentIndex();
        combo->addItem(s);
        combo->setCurrentIndex(keep);
        return combo->count() - 1;
    }
    return -1;
}

int DIALOG::line_count(int id) const {
    const CONTROL* c = impl_->find(id);
    if (!c)
        return 0;
    if (auto* list = qobject_cast<QListWidget*>(c->widget))
        return list->count();
    if (auto* combo = qobject_cast<QComboBox*>(c->widget))
        return combo->count();
    return 0;
}

std::string DIALOG::line_text(int id, int index) const {
    const CONTROL* c = impl_->find(id);
    // line_count is 0 for a control without lines, so each index is refused there and the cast to
    // QComboBox below meets only drop-down lists.
    if (!c || index < 0 || index >= line_count(id))
        return {};
    if (auto* list = qobject_cast<QListWidget*>(c->widget))
        return from_qt(list->item(index)->text());
    return from_qt(static_cast<QComboBox*>(c->widget)->itemText(index));
}

int DIALOG::selection(int id) const {
    const CONTROL* c = impl_->find(id);
    if (!c)
        return -1;
    if (auto* list = qobject_cast<QListWidget*>(c->widget)) {
        // Asks for selected items and not for the current row, because a list box can have a
        // current row, the one the keyboard moves from, without any line being selected.
        auto selected = list->selectedItems();
        return selected.isEmpty() ? -1 : list->row(selected.first());
    }
    if (auto* combo = qobject_cast<QComboBox*>(c->widget))
        return combo->currentIndex();
    return -1;
}

void DIALOG::set_selection(int id, int index) {
    CONTROL* c = impl_->find(id);
    if (!c)
        return;
    PROGRAMMATIC guard(impl_.get());
    if (auto* list = qobject_cast<QListWidget*>(c->widget)) {
        // The old selection goes first, so an index out of range leaves nothing selected, just as
        // -1 does.
        list->clearSelection();
        if (index >= 0 && index < list->count()) {
            // Current row and selection are separate in Qt, so both are set: the arrow keys then
            // go on from the selected line.
            list->setCurrentRow(index);
            list->item(index)->setSelected(true);
        } else {
            list->setCurrentRow(-1);
        }
    } else if (auto* combo = qobject_cast<QComboBox*>(c->widget)) {
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
    }
}

void DIALOG::set_line_background(int id, int index, COLOR colour) {
    CONTROL* c = impl_->find(id);
    auto* list = c ? qobject_cast<QListWidget*>(c->widget) : nullptr;
    if (list && index >= 0 && index < list->count())
        list->item(index)->setBackground(QColor(colour.r, colour.g, colour.b));
}

namespace {

// The mark drawn before a line, or room of the same size.
QIcon line_mark(const QListWidget& list, bool marked) {
    const int side = list.fontMetrics().height();
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    if (marked) {
        QPainter painter(&pixmap);
        QFont bold = list.font();
        bold.setBold(true);
        painter.setFont(bold);
        painter.setPen(QColor(20, 20, 20));
        painter.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("!"));
    }
    return QIcon(pixmap);
}

constexpr int mark_role = Qt::UserRole + 1;

} // namespace

void DIALOG::set_line_mark(int id, int index, bool marked) {
    CONTROL* c = impl_->find(id);
    auto* list = c ? qobject_cast<QListWidget*>(c->widget) : nullptr;
    if (!list || index < 0 || index >= list->count())
        return;
    list->setIconSize(QSize(list->fontMetrics().height(), list->fontMetrics().height()));
    list->item(index)->setIcon(line_mark(*list, marked));
    list->item(index)->setData(mark_role, marked);
}

bool DIALOG::line_marked(int id, int index) const {
    const CONTROL* c = impl_->find(id);
    auto* list = c ? qobject_cast<QListWidget*>(c->widget) : nullptr;
    return list && index >= 0 && index < list->count() &&
           list->item(index)->data(mark_role).toBool();
}

std::optional<COLOR> DIALOG::line_background(int id, int index) const {
    const CONTROL* c = impl_->find(id);
    auto* list = c ? qobject_cast<QListWidget*>(c->widget) : nullptr;
    if (!list || index < 0 || index >= list->count())
        return std::nullopt;
    QBrush brush = list->item(index)->background();
    // A line that was never coloured has a brush without a style, whose colour would still read as
    // black; the style tells the two apart.
    if (brush.style() == Qt::NoBrush)
        return std::nullopt;
    QColor q = brush.color();
    return rgb(q.red(), q.green(), q.blue());
}

void DIALOG::set_range(int id, int low, int high) {
    // The kind is checked before the static cast, which itself verifies nothing; other controls
    // and unknown ids are passed over.
    if (CONTROL* c = impl_->find(id); c && c->kind == SPINNER)
        static_cast<SPIN_WIDGET*>(c->widget)->set_range(low, high);
}

void DIALOG::set_position(int id, int position) {
    if (CONTROL* c = impl_->find(id); c && c->kind == SPINNER)
        static_cast<SPIN_WIDGET*>(c->widget)->set_position(position);
}

int DIALOG::position(int id) const {
    const CONTROL* c = impl_->find(id);
    // A result of 0 can also be a real position, so it does not show whether the spinner exists.
    return c && c->kind == SPINNER ? static_cast<SPIN_WIDGET*>(c->widget)->position() : 0;
}

// ---- charts ----------------------------------------------------------------

namespace {

CHART_WIDGET* chart_of(const DIALOG::IMPL& dialog, int id) {
    // The one place where an id becomes a chart: the kind check vouches for the static cast, and
    // null makes the callers below do nothing or return their empty value. The const dialog still
    // yields a chart that can be changed, since only the pointer to it is const.
    const CONTROL* c = dialog.find(id);
    return c && c->kind == CHART ? static_cast<CHART_WIDGET*>(c->widget) : nullptr;
}

} // namespace

void DIALOG::set_chart_axes(int id, const CHART_AXIS& x, const CHART_AXIS& left,
                            const CHART_AXIS& right) {
    if (CHART_WIDGET* chart = chart_of(*impl_, id))
        chart->set_axes(x, left, right);
}

int DIALOG::add_chart_series(int id, const CHART_SERIES& series) {
    CHART_WIDGET* chart = chart_of(*impl_, id);
    // Callers can pass -1 on only as "no series": it means the id is not a chart.
    return chart ? chart->add_series(series) : -1;
}

void DIALOG::remove_chart_series(int id, int series) {
    if (CHART_WIDGET* chart = chart_of(*impl_, id))
        chart->remove_series(series);
}

void DIALOG::add_chart_point(int id, int series, CHART_POINT point) {
    if (CHART_WIDGET* chart = chart_of(*impl_, id))
        chart->add_point(series, point);
}

int DIALOG::chart_series_count(int id) const {
    CHART_WIDGET* chart = chart_of(*impl_, id);
    return chart ? chart->series_count() : 0;
}

std::vector<CHART_POINT> DIALOG::chart_points(int id, int series) const {
    CHART_WIDGET* chart = chart_of(*impl_, id);
    return chart ? chart->points(series) : std::vector<CHART_POINT>{};
}

void DIALOG::redraw_chart(int id) {
    if (CHART_WIDGET* chart = chart_of(*impl_, id))
        chart->redraw();
}

std::string DIALOG::chart_image(int id, image_format format) {
    CHART_WIDGET* chart = chart_of(*impl_, id);
    if (!chart)
        return {};
    QByteArray bytes = chart->image(format);
    // The length is passed along because PNG data contains zero bytes, at which a string built
    // from the pointer alone would end.
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void DIALOG::enable_menu_item(int command, bool on) {
    // Looks up with find, since indexing the map would add a null action for an unknown command.
    // Accelerator actions are in the same map, so commands without a menu item can be switched
    // here too.
    auto it = impl_->actions.find(command);
    if (it != impl_->actions.end())
        it->second->setEnabled(on);
}

bool DIALOG::is_menu_item_enabled(int command) const {
    auto it = impl_->actions.find(command);
    // Reads as disabled for an unknown command, and for every command while there is no window,
    // because tear_down empties the map.
    return it != impl_->actions.end() && it->second->isEnabled();
}

void DIALOG::set_menu_item_text(int command, const std::string& text) {
    auto it = impl_->actions.find(command);
    if (it != impl_->actions.end())
        it->second->setText(to_qt(text));
}

void DIALOG::set_menu_item_checked(int command, bool on) {
    auto it = impl_->actions.find(command);
    // An item that was not made checkable in the template is left alone, so its mark stays off.
    if (it != impl_->actions.end() && it->second->isCheckable())
        it->second->setChecked(on);
}

bool DIALOG::is_menu_item_checked(int command) const {
    auto it = impl_->actions.find(command);
    return it != impl_->actions.end() && it->second->isChecked();
}

void DIALOG::set_takes_focus(int id, bool on) {
    CONTROL* c = impl_->find(id);
    // Other kinds keep the focus policy they were built with, on which the Tab order and
    // set_initial_focus depend.
    if (!c || (c->kind != BLACK_FRAME && c->kind != PICTURE))
        return;
    c->takes_focus = on;
    c->widget->setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
    // Changing the policy does not take away a focus the picture already has, so it is given up
    // explicitly.
    if (!on && c->widget->hasFocus())
        c->widget->clearFocus();
}

void DIALOG::show_surface(int id, const SURFACE& surface) {
    CONTROL* c = impl_->find(id);
    if (!c || !surface.valid() || (c->kind != BLACK_FRAME && c->kind != PICTURE))
        return;
    // The picture gets pixels of its own, so drawing on the surface afterwards does not alter what
    // is shown until the next call.
    static_cast<PICTURE_WIDGET*>(c->widget)->set_image(INSIDE::of(surface).image.copy());
}

void DIALOG::set_picture(int id, const SURFACE& surface) {
    show_surface(id, surface);
}

// ---- network pictures ----------------------------------------------------------

namespace {

NETWORK_PICTURE_WIDGET* network_picture(const DIALOG::IMPL& impl, int id) {
    // Works as chart_of does for charts: null for an unknown id or another kind of control, which
    // each caller below turns into no action or an empty result.
    const CONTROL* c = impl.find(id);
    return c && c->kind == NETWORK_PICTURE ? static_cast<NETWORK_PICTURE_WIDGET*>(c->widget)
                                           : nullptr;
}

} // namespace

void DIALOG::set_network_picture(int id, NETWORK_PICTURE_DATA data) {
    // The data was received by value, so moving it on spares a second copy of what may be a large
    // network; without a matching picture it is simply dropped.
    if (NETWORK_PICTURE_WIDGET* picture = network_picture(*impl_, id))
        picture->set_data(std::move(data));
}

NETWORK_ITEM DIALOG::hovered_item(int id) const {
    NETWORK_PICTURE_WIDGET* picture = network_picture(*impl_, id);
    // An empty item stands for a missing picture, so callers need no separate test for an unknown
    // id.
    return picture ? picture->hovered() : NETWORK_ITEM{};
}

NETWORK_ITEM DIALOG::selected_item(int id) const {
    NETWORK_PICTURE_WIDGET* picture = network_picture(*impl_, id);
    return picture ? picture->selected() : NETWORK_ITEM{};
}

void DIALOG::select_item(int id, NETWORK_ITEM item) {
    if (NETWORK_PICTURE_WIDGET* picture = network_picture(*impl_, id))
        picture->select(item);
}

std::string DIALOG::picture_file(int id, picture_format format) const {
    NETWORK_PICTURE_WIDGET* picture = network_picture(*impl_, id);
    if (!picture)
        return {};
    const QByteArray bytes = picture->file(format);
    // Copied by length for the sake of zero bytes in a PNG; when no file could be made, empty
    // bytes become an empty string.
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace platform
