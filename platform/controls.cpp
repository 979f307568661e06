// Controls from their template entries: one maker per control kind, found
// through one table keyed by the kind. A maker builds the widget in the
// dialog's client area and connects its signals to the dialog's handlers;
// add_control places it and files it under its id.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextEdit>

#include "platform/chart.h"
#include "platform/inside.h"
#include "platform/network_picture.h"
#include "platform/text_box.h"
#include "platform/widgets.h"

namespace platform {

namespace {

using MAKER = QWidget* (*)(DIALOG::IMPL& dialog, const CONTROL_TEMPLATE& entry);

QWidget* make_label(DIALOG::IMPL& dialog, const CONTROL_TEMPLATE& entry) {
    auto* label = new QLabel(to_qt(entry.text), dialog.client);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true); // static text wraps at word ends
    Qt::Alignment align = entry.kind == LABEL         ? Qt::AlignLeft
                          : entry.kind == LABEL_RIGHT ? Qt::AlignRight
                                                      : Qt::AlignHCenter;
    label->setAlignment(align | Qt::AlignTop);
    if (entry.style & SUNKEN) {
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setAlignment(align | Qt::AlignVCenter);
    }
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QWidget* make_group_box(DIALOG::IMPL& dialog, const CONTROL_TEMPLATE& entry) {
    auto* box = new GROUP_FRAME(to_qt(entry.text), dialog.client);
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

// What the user typed into a multi-line box: refused past the length limit
// (the box goes back to its last text), else the box no longer reads back as
// the program set it.
void multiline_edited(DIALOG::IMPL& dialog, int id) {
    CONTROL* c = dialog.find(id);
    if (dialog.programmatic > 0 || !c)
        return;
    with_text_box(c->widget, [&](auto* edit) {
        if (c->limit >= 0) {
            QString typed = edit->toPlainText();
            if (typed.size() > c->limit) {
                PROGRAMMATIC guard(&dialog);
                show_lines(edit, c->style, c->last_user_text);
                QTextCursor cursor = edit->textCursor();
                cursor.movePosition(QTextCursor::End);
                edit->setTextCursor(cursor);
                return;
            }
            c->last_user_text = std::move(typed);
        }
        c->exact_valid = false;
    });
}

template <class BOX> BOX* make_text_box(DIALOG::IMPL& dialog, const CONTROL_TEMPLATE& entry) {
    auto* edit = new BOX(dialog.client);
    edit->setTabChangesFocus(true);
    edit->setReadOnly(entry.style & READ_ONLY);
    if ((entry.style & READ_ONLY) && (entry.style & SELECTABLE))
        edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    else if (entry.style & READ_ONLY)
        edit->setFocusPolicy(Qt::ClickFocus); // no Tab stop: nothing to type
    edit->setVerticalScrollBarPolicy((entry.style & VSCROLL) ? Qt::ScrollBarAlwaysOn
                                                             : Qt::ScrollBarAlwaysOff);
    // A box that scrolls sideways shows its long lines through a scroll bar
    // instead of clipping them.
    edit->setHorizontalScrollBarPolicy((entry.style & HSCROLL) ? Qt::ScrollBarAsNeeded
                                                               : Qt::ScrollBarAlwaysOff);
    edit->setLineWrapMode((entry.style & HSCROLL) ? BOX::NoWrap : BOX::WidgetWidth);
    show_lines(edit, entry.style, to_widget_lines(entry.text));
    int id = entry.id;
    QObject::connect(edit, &BOX::textChanged, dialog.window,
                     [&dialog, id] { multiline_edited(dialog, id); });
    return edit;
}

// A box whose view shows the end of its text goes on showing it when the
// text grows longer than the view, or its view shorter: a QPlainTextEdit
// finds how wide its lines are, and so whether it needs a horizontal bar,
// only as it draws them, after the lines came.
void keep_showing_the_end(QAbstractScrollArea* box) {
    QScrollBar* bar = box->verticalScrollBar();
    QObject::connect(bar, &QScrollBar::rangeChanged, box,
                     [bar, last = bar->maximum()](int, int maximum) mutable {
                         if (bar->value() == last)
                             bar->setValue(maximum);
                         last = maximum;
                     });
}

// A box of lines that come and go (LOG_LINES, never centred) lays out only
// those in view.
QWidget* make_multiline_edit(DIALOG::IMPL& dialog, const CONTROL_TEMPLATE& entry) {
    if ((entry.style & LOG_LINES) && !(entry.style & CENTERED)) {
        auto* box = make_text_box<QPlainTextEdit>(dialog, entry);
        keep_showing_the_end(box);
        return box;
    }
    QTextEdit* edit = make_text_box<QTextEdit>(dialog, entry);
    edit->setAcceptRichText(false);
    return edit;
}

// What the user typed into a one-line box: it no longer reads back as set.
void line_edited(DIALOG::IMPL& dialog, int id) {
    CONTROL* c = dialog.find(id);
    if (!c)
        return;
    c->exact_valid = false;
    auto* edit = static_cast<QLineEdit*>(c->widget);
    // The program may have shown a longer text; once the user has shortened
    // it, the limit holds again.
    if (c->limit >= 0 && edit->text().size() <= c->limit && edit->maxLength() != c->limit)
        edit->setMaxLength(c->limit);
}

QWidget* make_line_edit(DIALOG::IMPL& dialog, const CONTROL_TEMPLATE& entry) {
    auto* edit = new QLineEdit(to_qt(entry.text), dialog.client);
    edit->setReadOnly(entry.style & READ_ONLY);
    if (entry.style & READ_ONLY)
        edit->setFocusPolicy(Qt::ClickFocus); // no Tab stop: nothing to type
    if (entry.style & CENTERED)
        edit->setAlignment(Qt::AlignHCenter);
    if (entry.style & DIGITS_ONLY)
        edit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    int id = entry.id;
    QObject::connect(edit, &QLineEdit::textEdited, dialog.window,
                     [&dialog, id](const QString&) { line_edited(dialog, id); });
    return edit;
}

// A LARGE_TEXT box's font, which it sets itself, so it must set it again
// when the window's font changes.
QFont large_text_font(QFont font) {
    font.setPointSizeF(font.pointSizeF() * 1.5);
    return font;
}

QWidget* make_edit(DIALOG::IMPL& dialog, const CONTROL_TEMPLATE& entry) {
    QWidget* edit = (entry.style & MULTILINE) ? make_multiline_edit(dialog, entry)
                                              : make_line_edit(dialog, entry);
    if (entry.style & LARGE_TEXT)
        edit->setFont(large_text_font(dialog.window->font()));
    return edit;
}

QWidget* make_button(DIALOG::IMPL& dialog, const CONTROL_TEMPLATE& entry) {
    auto* button = new QPushButton(to_qt(entry.text), dialog.client);
    button->setAutoDefault(false);
    button->setDefault(entry.kind == DEFAULT_BUTTON);
    int id = entry.id;
    QObject::connect(button, &QPushButton::clicked, dialog.window,
                     [&dialog, id] { dialog.dispatch(id); });
    return button;
}

QWidget* make_drop_down(DIALOG::IMPL& dialog, const CONTROL_TEMPLATE& entry) {
    auto* combo = new QComboBox(dialog.client);
    for (const auto& item : entry.items)
        combo->addItem(to_qt(item));
    combo->setCurrentIndex(-1);
    int id = entry.id;
    QObject::connect(combo, &QComboBox::activated, dialog.window,
                     [&dialog, id](int) { dialog.selection_changed(id); });
    return combo;
}

QWidget* make_list_box(DIALOG::IMPL& dialog, const CONTROL_TEMPLATE& entry) {
    auto* list = new QListWidget(dialog.client);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setVerticalScrollBarPolicy((entry.style & VSCROLL) ? Qt::ScrollBarAlwaysOn
                                                             : Qt::ScrollBarAsNeeded);
    int id = entry.id;
    QObject::connect(list, &QListWidget::itemSelectionChanged, dialog.window, [&dialog, id] {
        if (dialog.programmatic == 0)
            dialog.selection_changed(id);
    });
    QObject::connect(list, &QListWidget::itemDoubleClicked, dialog.window,
                     [&dialog, id](QListWidgetItem*) { dialog.double_clicked(id); });
    return list;
}

QWidget* make_spinner(DIALOG::IMPL& dialog, const CONTROL_TEMPLATE& entry) {
    auto* spin = new SPIN_WIDGET(dialog.client, entry.style & ARROW_KEYS);
    int id = entry.id;
    spin->moved = [&dialog, id](int position) { dialog.vscroll(id, position); };
    return spin;
}

QWidget* make_picture(DIALOG::IMPL& dialog, const CONTROL_TEMPLATE& entry) {
    auto* picture =
        new PICTURE_WIDGET(dialog.client, entry.kind == BLACK_FRAME, entry.style & SUNKEN);
    if (!(entry.style & SCROLLS))
        return picture;
    // The view's mouse events reach the dialog as clicks on the client do
    // (events.cpp); its wheel scrolls it.
    auto* view = new SCROLL_VIEW(dialog.client, picture);
    view->viewport()->installEventFilter(dialog.window);
    return view;
}

QWidget* make_network_picture(DIALOG::IMPL& dialog, const CONTROL_TEMPLATE& entry) {
    auto* picture = new NETWORK_PICTURE_WIDGET(dialog.client);
    int id = entry.id;
    picture->hover_changed = [&dialog, id] { dialog.hovered(id); };
    picture->selection_changed = [&dialog, id] { dialog.selection_changed(id); };
    return picture;
}

QWidget* make_chart(DIALOG::IMPL& dialog, const CONTROL_TEMPLATE& entry) {
    auto* chart = new CHART_WIDGET(dialog.client);
    chart->set_title(to_qt(entry.text));
    return chart;
}

struct KIND {
    control_kind kind;
    MAKER make;
};

// The maker of every control kind.
constexpr KIND kinds[] = {
    {LABEL, make_label},
    {LABEL_CENTER, make_label},
    {LABEL_RIGHT, make_label},
    {GROUP_BOX, make_group_box},
    {EDIT, make_edit},
    {BUTTON, make_button},
    {DEFAULT_BUTTON, make_button},
    {DROP_DOWN, make_drop_down},
    {LIST_BOX, make_list_box},
    {SPINNER, make_spinner},
    {BLACK_FRAME, make_picture},
    {PICTURE, make_picture},
    {NETWORK_PICTURE, make_network_picture},
    {CHART, make_chart},
};

constexpr MAKER maker(control_kind kind) {
    for (const KIND& k : kinds)
        if (k.kind == kind)
            return k.make;
    return nullptr;
}

constexpr bool every_kind_has_a_maker() {
    for (int k = 0; k < CONTROL_KINDS; ++k)
        if (!maker(static_cast<control_kind>(k)))
            return false;
    return true;
}
static_assert(every_kind_has_a_maker(), "a control kind without an entry in kinds[]");

} // namespace

void DIALOG::IMPL::add_control(const CONTROL_TEMPLATE& entry) {
    CONTROL c;
    c.id = entry.id;
    c.kind = entry.kind;
    c.style = entry.style;
    c.exact = entry.text;
    c.frame = maker(entry.kind)(*this, entry);
    auto* view = dynamic_cast<SCROLL_VIEW*>(c.frame);
    c.widget = view ? view->picture() : c.frame;
    place(c, entry);
    c.widget->installEventFilter(window);
    controls[entry.id] = c;
}

void DIALOG::IMPL::place(CONTROL& c, const CONTROL_TEMPLATE& entry) {
    if (c.style & LARGE_TEXT)
        c.widget->setFont(large_text_font(window->font()));
    // The template's height of a drop-down list includes the open list;
    // closed, the box is one line high at the font it has now.
    if (auto* combo = qobject_cast<QComboBox*>(c.widget)) {
        combo->setMaximumHeight(QWIDGETSIZE_MAX);
        combo->setMaximumHeight(combo->sizeHint().height());
    }
    RECT r = owner->dialog_units_to_pixels({entry.x, entry.y, entry.width, entry.height});
    c.frame->setGeometry(r.left, r.top, r.width, r.height); // within its maximum size
    if (c.widget != c.frame)                                // the picture inside a view
        c.widget->resize(r.width, r.height);
}

void DIALOG::IMPL::link_label_mnemonics() {
    const std::vector<CONTROL_TEMPLATE>& entries = owner->template_.controls;
    for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
        const CONTROL_TEMPLATE& entry = entries[i];
        const bool label =
            entry.kind == LABEL || entry.kind == LABEL_RIGHT || entry.kind == LABEL_CENTER;
        CONTROL* c = label ? find(entry.id) : nullptr;
        CONTROL* next = find(entries[i + 1].id);
        auto* text = c ? qobject_cast<QLabel*>(c->widget) : nullptr;
        // In the program's words: a translation places the letter itself.
        if (text && next && text->text().contains(QLatin1Char('&')))
            text->setBuddy(next->widget);
    }
}

} // namespace platform
