#include "platform/dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QWindow>

#include "platform/qt_impl.h"
#include "platform/testing.h"

namespace platform {

namespace {

int escape_depth = 0;

struct ESCAPE_SCOPE {
    ESCAPE_SCOPE() { ++escape_depth; }
    ~ESCAPE_SCOPE() { --escape_depth; }
};

struct PROGRAMMATIC {
    explicit PROGRAMMATIC(DIALOG::IMPL* impl_) : impl(impl_) { ++impl->programmatic; }
    ~PROGRAMMATIC() { --impl->programmatic; }
    DIALOG::IMPL* impl;
};

// Windows-style MulDiv rounding of dialog units to pixels.
int scale(int units, int base, int divisor) {
    long long n = static_cast<long long>(units) * base;
    return static_cast<int>(n >= 0 ? (n + divisor / 2) / divisor : -((-n + divisor / 2) / divisor));
}

// Multi-line edit boxes keep "\r\n" between lines; the widget keeps "\n".
QString to_widget_lines(const std::string& text) {
    QString s = to_qt(text);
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

// A multi-line box's whole text, centred when its style says so.
void show_lines(QTextEdit* edit, unsigned style, const QString& text) {
    edit->setPlainText(text);
    if (style & CENTERED)
        centre_blocks(edit);
}

// What a multi-line box with a limit goes back to when the user types past
// it. A box without a limit needs no copy: a long progress text would be
// copied on every line and every key.
void keep_user_text(CONTROL& c, const QTextEdit* edit) {
    if (c.limit >= 0)
        c.last_user_text = edit->toPlainText();
}

bool is_edit(const CONTROL& c) {
    return c.kind == EDIT;
}

} // namespace

bool escape_key_down() {
    return escape_depth > 0;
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
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < static_cast<int>(art.rows[y].size()); ++x)
            for (const auto& [key, colour] : art.palette)
                if (key == art.rows[y][x])
                    image.setPixelColor(x, y, QColor(colour.r, colour.g, colour.b));
    return image;
}

// ---- the spinner -----------------------------------------------------------

SPIN_WIDGET::SPIN_WIDGET(QWidget* parent, bool arrow_keys)
    : QWidget(parent), arrow_keys_(arrow_keys) {
    setFocusPolicy(Qt::StrongFocus);
}

void SPIN_WIDGET::set_range(int low, int high) {
    low_ = low;
    high_ = high;
    set_position(position_);
}

void SPIN_WIDGET::set_position(int position) {
    int lo = std::min(low_, high_), hi = std::max(low_, high_);
    position_ = std::clamp(position, lo, hi);
    update();
}

void SPIN_WIDGET::step(int delta) {
    int before = position_;
    set_position(position_ + (low_ <= high_ ? delta : -delta));
    if (position_ != before && moved)
        moved(position_);
}

void SPIN_WIDGET::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    int half = height() / 2;
    QRect up(0, 0, width(), half), down(0, half, width(), height() - half);
    for (auto [rect, primitive] : {std::pair{up, QStyle::PE_IndicatorSpinUp},
                                   std::pair{down, QStyle::PE_IndicatorSpinDown}}) {
        QStyleOption part = option;
        part.rect = rect;
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &part, &painter, this);
        style()->drawPrimitive(primitive, &part, &painter, this);
    }
    if (hasFocus()) {
        painter.setPen(palette().color(QPalette::Highlight));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void SPIN_WIDGET::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::LeftButton)
        step(event->position().y() < height() / 2 ? 1 : -1);
}

void SPIN_WIDGET::keyPressEvent(QKeyEvent* event) {
    if (arrow_keys_ && event->key() == Qt::Key_Up)
        step(1);
    else if (arrow_keys_ && event->key() == Qt::Key_Down)
        step(-1);
    else
        QWidget::keyPressEvent(event);
}

// ---- the picture -----------------------------------------------------------

PICTURE_WIDGET::PICTURE_WIDGET(QWidget* parent, bool black_frame, bool sunken)
    : QWidget(parent), black_frame_(black_frame), sunken_(sunken) {
    // A picture never takes the mouse: clicks on it reach the dialog.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PICTURE_WIDGET::set_image(const QImage& image) {
    image_ = image;
    update();
}

void PICTURE_WIDGET::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (image_.isNull()) {
        painter.fillRect(rect(),
                         black_frame_ ? QColor(Qt::black) : palette().color(QPalette::Window));
        return;
    }
    painter.fillRect(rect(), palette().color(QPalette::Window));
    if (black_frame_) {
        painter.drawImage(0, 0, image_); // the surface's copy lands at (0, 0)
    } else {
        // A fixed picture sits in the middle of its control.
        QSizeF size = image_.deviceIndependentSize(); // logical pixels
        painter.drawImage(
            QPointF((width() - qRound(size.width())) / 2, (height() - qRound(size.height())) / 2),
            image_);
    }
    if (sunken_) {
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawLine(0, 0, width() - 1, 0);
        painter.drawLine(0, 0, 0, height() - 1);
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(0, height() - 1, width() - 1, height() - 1);
        painter.drawLine(width() - 1, 0, width() - 1, height() - 1);
    }
}

// ---- the window ------------------------------------------------------------

DIALOG_WINDOW::DIALOG_WINDOW(DIALOG::IMPL* impl_, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), impl(impl_) {}

void DIALOG_WINDOW::closeEvent(QCloseEvent* event) {
    // The window goes only through end_dialog; the close box is a request.
    event->ignore();
    impl->close_requested();
}

void DIALOG_WINDOW::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    impl->layout_children();
    impl->size_changed();
}

bool DIALOG_WINDOW::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        bool plain =
            !(key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier));
        if (plain && key->key() == Qt::Key_Escape) {
            impl->escape_pressed();
            return true;
        }
        if (plain && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            impl->enter_pressed();
            return true;
        }
        // F10 opens the menu bar's first menu, as on the classic desktop, so
        // a menu without a mnemonic is in reach of the arrow keys too.
        if (key->key() == Qt::Key_F10 && !(key->modifiers() & ~Qt::KeypadModifier) &&
            impl->menu_bar && !impl->menu_bar->actions().isEmpty()) {
            impl->menu_bar->setActiveAction(impl->menu_bar->actions().first());
            return true;
        }
    } else if (event->type() == QEvent::FocusIn) {
        if (auto* widget = qobject_cast<QWidget*>(watched)) {
            int id = impl->id_of(widget);
            if (id >= 0)
                impl->focus_in(id);
        }
    }
    return QWidget::eventFilter(watched, event);
}

DIALOG_CLIENT::DIALOG_CLIENT(DIALOG::IMPL* impl_, QWidget* parent) : QWidget(parent), impl(impl_) {
    setAutoFillBackground(true);
    setMouseTracking(true);
}

void DIALOG_CLIENT::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    impl->paint(painter);
}

namespace {
mouse_event down_event(Qt::MouseButton button) {
    return button == Qt::RightButton ? RIGHT_DOWN : LEFT_DOWN;
}
mouse_event up_event(Qt::MouseButton button) {
    return button == Qt::RightButton ? RIGHT_UP : LEFT_UP;
}
} // namespace

void DIALOG_CLIENT::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        impl->mouse(down_event(event->button()), event->position().toPoint());
}

void DIALOG_CLIENT::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        impl->mouse(up_event(event->button()), event->position().toPoint());
}

void DIALOG_CLIENT::mouseMoveEvent(QMouseEvent* event) {
    impl->mouse(MOUSE_MOVE, event->position().toPoint());
}

// ---- building and removing the window --------------------------------------

void DIALOG::IMPL::build(bool modal) {
    const DIALOG_TEMPLATE& t = owner->template_;
    QWidget* parent_window =
        owner->parent_ && owner->parent_->impl_->window ? owner->parent_->impl_->window : nullptr;
    Qt::WindowFlags flags = (parent_window ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint |
                            Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint;
    if (t.minimize_box)
        flags |= Qt::WindowMinimizeButtonHint;
    window = new DIALOG_WINDOW(this, parent_window, flags);
    window->setWindowTitle(to_qt(t.caption));
    if (modal)
        window->setWindowModality(Qt::ApplicationModal);
    QFont font(to_qt(t.font));
    font.setPointSize(t.point_size);
    font.setStyleHint(QFont::SansSerif);
    window->setFont(font);

    // Dialog base units from the font, as the classic dialog manager takes
    // them: the average width of the 52 letters, and the line height.
    QFontMetrics metrics(window->font());
    int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    base_x = std::max(1, (letters / 26 + 1) / 2);
    base_y = std::max(1, metrics.height());

    if (owner->has_menu_) {
        menu_bar = new QMenuBar(window);
        menu_bar->setNativeMenuBar(false);
        for (const MENU& m : owner->menu_.menus) {
            QMenu* menu = menu_bar->addMenu(to_qt(m.text));
            for (const MENU_ITEM& item : m.items) {
                if (item.command == 0) {
                    menu->addSeparator();
                    continue;
                }
                QAction* action = menu->addAction(to_qt(item.text));
                int command = item.command;
                QObject::connect(action, &QAction::triggered, window,
                                 [this, command] { dispatch(command); });
                actions[command] = action;
            }
        }
    }
    client = new DIALOG_CLIENT(this, window);
    client->installEventFilter(window);
    window->installEventFilter(window);

    for (const CONTROL_TEMPLATE& ct : t.controls) {
        CONTROL c;
        c.id = ct.id;
        c.kind = ct.kind;
        c.style = ct.style;
        c.exact = ct.text;
        QWidget* w = nullptr;
        int id = ct.id;
        switch (ct.kind) {
        case LABEL:
        case LABEL_CENTER:
        case LABEL_RIGHT: {
            auto* label = new QLabel(to_qt(ct.text), client);
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(true); // static text wraps at word ends
            Qt::Alignment align = ct.kind == LABEL         ? Qt::AlignLeft
                                  : ct.kind == LABEL_RIGHT ? Qt::AlignRight
                                                           : Qt::AlignHCenter;
            label->setAlignment(align | Qt::AlignTop);
            if (ct.style & SUNKEN) {
                label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
                label->setAlignment(align | Qt::AlignVCenter);
            }
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
            w = label;
            break;
        }
        case GROUP_BOX: {
            auto* box = new QGroupBox(to_qt(ct.text), client);
            box->setAttribute(Qt::WA_TransparentForMouseEvents);
            box->setFocusPolicy(Qt::NoFocus);
            w = box;
            break;
        }
        case EDIT:
            if (ct.style & MULTILINE) {
                auto* edit = new QTextEdit(client);
                edit->setAcceptRichText(false);
                edit->setTabChangesFocus(true);
                edit->setReadOnly(ct.style & READ_ONLY);
                if (ct.style & READ_ONLY)
                    edit->setFocusPolicy(Qt::ClickFocus); // no Tab stop: nothing to type
                edit->setVerticalScrollBarPolicy((ct.style & VSCROLL) ? Qt::ScrollBarAlwaysOn
                                                                      : Qt::ScrollBarAlwaysOff);
                edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                edit->setLineWrapMode((ct.style & HSCROLL) ? QTextEdit::NoWrap
                                                           : QTextEdit::WidgetWidth);
                show_lines(edit, ct.style, to_widget_lines(ct.text));
                QObject::connect(edit, &QTextEdit::textChanged, window, [this, id] {
                    if (programmatic > 0)
                        return;
                    CONTROL* cc = find(id);
                    if (!cc)
                        return;
                    auto* e = static_cast<QTextEdit*>(cc->widget);
                    if (cc->limit >= 0) {
                        QString typed = e->toPlainText();
                        if (typed.size() > cc->limit) {
                            // Refuse what the user typed beyond the limit.
                            PROGRAMMATIC guard(this);
                            show_lines(e, cc->style, cc->last_user_text);
                            QTextCursor cursor = e->textCursor();
                            cursor.movePosition(QTextCursor::End);
                            e->setTextCursor(cursor);
                            return;
                        }
                        cc->last_user_text = std::move(typed);
                    }
                    cc->exact_valid = false;
                });
                w = edit;
            } else {
                auto* edit = new QLineEdit(to_qt(ct.text), client);
                edit->setReadOnly(ct.style & READ_ONLY);
                if (ct.style & READ_ONLY)
                    edit->setFocusPolicy(Qt::ClickFocus); // no Tab stop: nothing to type
                if (ct.style & CENTERED)
                    edit->setAlignment(Qt::AlignHCenter);
                if (ct.style & DIGITS_ONLY)
                    edit->setValidator(new QRegularExpressionValidator(
                        QRegularExpression(QStringLiteral("[0-9]*")), edit));
                QObject::connect(edit, &QLineEdit::textEdited, window, [this, id](const QString&) {
                    CONTROL* cc = find(id);
                    if (!cc)
                        return;
                    cc->exact_valid = false;
                    auto* e = static_cast<QLineEdit*>(cc->widget);
                    // The program may have shown a longer text; once the user
                    // has shortened it, the limit holds again.
                    if (cc->limit >= 0 && e->text().size() <= cc->limit &&
                        e->maxLength() != cc->limit)
                        e->setMaxLength(cc->limit);
                });
                w = edit;
            }
            break;
        case BUTTON:
        case DEFAULT_BUTTON: {
            auto* button = new QPushButton(to_qt(ct.text), client);
            button->setAutoDefault(false);
            button->setDefault(ct.kind == DEFAULT_BUTTON);
            QObject::connect(button, &QPushButton::clicked, window, [this, id] { dispatch(id); });
            w = button;
            break;
        }
        case DROP_DOWN: {
            auto* combo = new QComboBox(client);
            for (const auto& item : ct.items)
                combo->addItem(to_qt(item));
            combo->setCurrentIndex(-1);
            QObject::connect(combo, &QComboBox::activated, window,
                             [this, id](int) { selection_changed(id); });
            w = combo;
            break;
        }
        case LIST_BOX: {
            auto* list = new QListWidget(client);
            list->setSelectionMode(QAbstractItemView::SingleSelection);
            list->setVerticalScrollBarPolicy((ct.style & VSCROLL) ? Qt::ScrollBarAlwaysOn
                                                                  : Qt::ScrollBarAsNeeded);
            QObject::connect(list, &QListWidget::itemSelectionChanged, window, [this, id] {
                if (programmatic == 0)
                    selection_changed(id);
            });
            QObject::connect(list, &QListWidget::itemDoubleClicked, window,
                             [this, id](QListWidgetItem*) { double_clicked(id); });
            w = list;
            break;
        }
        case SPINNER: {
            auto* spin = new SPIN_WIDGET(client, ct.style & ARROW_KEYS);
            spin->moved = [this, id](int position) { vscroll(id, position); };
            w = spin;
            break;
        }
        case BLACK_FRAME:
        case PICTURE:
            w = new PICTURE_WIDGET(client, ct.kind == BLACK_FRAME, ct.style & SUNKEN);
            break;
        }
        RECT r = owner->dialog_units_to_pixels({ct.x, ct.y, ct.width, ct.height});
        // A drop-down list's template height includes its open list; closed,
        // it is one line high.
        if (ct.kind == DROP_DOWN)
            r.height = std::min(r.height, w->sizeHint().height());
        w->setGeometry(r.left, r.top, r.width, r.height);
        w->installEventFilter(window);
        c.widget = w;
        controls[ct.id] = c;
    }

    RECT size = owner->dialog_units_to_pixels({0, 0, t.width, t.height});
    window->setFixedSize(size.width, size.height + menu_height());
    layout_children();
}

void DIALOG::IMPL::tear_down() {
    if (!window)
        return;
    if (captured && QWidget::mouseGrabber() == client)
        client->releaseMouse();
    captured = false;
    window->hide();
    controls.clear();
    actions.clear();
    delete icon;
    icon = nullptr;
    // Called only once the window's own handlers have returned (after the
    // modal loop, or from outside any handler), so it can go at once.
    DIALOG_WINDOW* gone = window;
    window = nullptr;
    gone->removeEventFilter(gone);
    delete gone;
    client = nullptr;
    menu_bar = nullptr;
}

int DIALOG::IMPL::menu_height() const {
    return menu_bar ? menu_bar->sizeHint().height() : 0;
}

void DIALOG::IMPL::layout_children() {
    if (!window)
        return;
    int top = menu_height();
    if (menu_bar)
        menu_bar->setGeometry(0, 0, window->width(), top);
    client->setGeometry(0, top, window->width(), window->height() - top);
}

CONTROL* DIALOG::IMPL::find(int id) {
    auto it = controls.find(id);
    return it == controls.end() ? nullptr : &it->second;
}

const CONTROL* DIALOG::IMPL::find(int id) const {
    auto it = controls.find(id);
    return it == controls.end() ? nullptr : &it->second;
}

int DIALOG::IMPL::id_of(const QWidget* widget) const {
    for (const auto& [id, c] : controls)
        if (c.widget == widget)
            return id;
    return -1;
}

void DIALOG::IMPL::set_initial_focus() {
    // Unless the dialog's initialisation placed the focus itself, it starts
    // on the first control that Tab reaches, and an edit box there has its
    // text selected, as Tab would leave it: a key typed at once replaces the
    // text instead of bumping into the box's length limit.
    if (window->focusWidget())
        return;
    for (const CONTROL_TEMPLATE& ct : owner->template_.controls) {
        const CONTROL* c = find(ct.id);
        if (!c || !c->widget->isEnabled() || !(c->widget->focusPolicy() & Qt::TabFocus))
            continue;
        c->widget->setFocus(Qt::TabFocusReason);
        if (auto* line = qobject_cast<QLineEdit*>(c->widget))
            line->selectAll();
        return;
    }
}

void DIALOG::IMPL::dispatch(int id) {
    if (id == ID_OK)
        owner->on_ok();
    else if (id == ID_CANCEL)
        owner->on_cancel();
    else
        owner->on_command(id);
}

void DIALOG::IMPL::enter_pressed() {
    // The focused push button is pressed, else the default button, else the
    // plain OK command is sent.
    QWidget* focus = window->focusWidget();
    if (auto* button = qobject_cast<QPushButton*>(focus); button && button->isEnabled()) {
        int id = id_of(button);
        if (id >= 0) {
            dispatch(id);
            return;
        }
    }
    for (const auto& [id, c] : controls)
        if (c.kind == DEFAULT_BUTTON && c.widget->isEnabled()) {
            dispatch(id);
            return;
        }
    owner->on_ok();
}

void DIALOG::IMPL::escape_pressed() {
    ESCAPE_SCOPE scope;
    owner->on_cancel();
}

void DIALOG::IMPL::close_requested() {
    owner->on_cancel();
}

void DIALOG::IMPL::paint(QPainter& p) {
    painter = &p;
    owner->on_paint();
    painter = nullptr;
}

void DIALOG::IMPL::mouse(mouse_event event, QPoint point) {
    owner->on_mouse(event, {point.x(), point.y()});
}
void DIALOG::IMPL::size_changed() {
    owner->on_size();
}
void DIALOG::IMPL::focus_in(int id) {
    owner->on_focus(id);
}
void DIALOG::IMPL::selection_changed(int id) {
    owner->on_selection_change(id);
}
void DIALOG::IMPL::double_clicked(int id) {
    owner->on_double_click(id);
}

void DIALOG::IMPL::vscroll(int id, int position) {
    owner->on_vscroll(id, position, false);
    owner->on_vscroll(id, position, true);
}

// ---- DIALOG ----------------------------------------------------------------

DIALOG::DIALOG(const DIALOG_TEMPLATE& dialog_template, DIALOG* parent, const MENU_TEMPLATE* menu)
    : template_(dialog_template), has_menu_(menu != nullptr), parent_(parent),
      impl_(std::make_unique<IMPL>(this)) {
    if (menu)
        menu_ = *menu;
}

DIALOG::~DIALOG() {
    // A derived dialog's on_destroy cannot run from here; derived classes
    // that need it call destroy_window() in their own destructor.
    impl_->tear_down();
}

bool DIALOG::start(bool modal) {
    destroy_window();
    impl_->ended = false;
    impl_->result = 0;
    impl_->build(modal);
    on_init_dialog();
    if (!impl_->window || impl_->ended)
        return false;
    impl_->set_initial_focus();
    impl_->window->show();
    impl_->window->activateWindow();
    return true;
}

void DIALOG::open() {
    if (start(false))
        QCoreApplication::processEvents();
}

int DIALOG::do_modal() {
    if (start(true)) {
        std::function<void(DIALOG&)> script;
        if (testing::take_modal_script(script)) {
            QCoreApplication::processEvents();
            script(*this);
            if (!impl_->ended) {
                testing::fail("the modal dialog \"" + template_.caption +
                              "\" is still open after its script");
                end_dialog(ID_CANCEL);
            }
        } else if (testing::strict_modals()) {
            testing::fail("a modal dialog \"" + template_.caption + "\" opened without a script");
            end_dialog(ID_CANCEL);
        } else {
            QEventLoop loop;
            impl_->loop = &loop;
            loop.exec(QEventLoop::DialogExec);
            impl_->loop = nullptr;
        }
    }
    int r = impl_->result;
    destroy_window();
    return r;
}

void DIALOG::destroy_window() {
    if (!impl_->window)
        return;
    on_destroy();
    impl_->tear_down();
}

void DIALOG::end_dialog(int result) {
    impl_->result = result;
    impl_->ended = true;
    if (impl_->window) {
        release_mouse();
        impl_->window->hide();
    }
    if (impl_->loop)
        impl_->loop->exit(result);
}

bool DIALOG::is_open() const {
    return impl_->window && !impl_->ended;
}
int DIALOG::result() const {
    return impl_->result;
}

bool DIALOG::has_control(int id) const {
    return impl_->find(id) != nullptr;
}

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
    if (auto* label = qobject_cast<QLabel*>(w))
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
    } else if (auto* edit = qobject_cast<QTextEdit*>(w)) {
        show_lines(edit, c->style, to_widget_lines(text));
        keep_user_text(*c, edit);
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
    if (auto* edit = qobject_cast<QTextEdit*>(c->widget))
        return from_widget_lines(edit->toPlainText());
    return c->exact;
}

void DIALOG::set_focus(int id) {
    if (CONTROL* c = impl_->find(id))
        c->widget->setFocus(Qt::OtherFocusReason);
}

int DIALOG::focus_id() const {
    if (!impl_->window)
        return -1;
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

void DIALOG::limit_text(int id, int characters) {
    CONTROL* c = impl_->find(id);
    if (!c || !is_edit(*c))
        return;
    c->limit = characters;
    if (auto* line = qobject_cast<QLineEdit*>(c->widget))
        line->setMaxLength(std::max<int>(characters, static_cast<int>(line->text().size())));
    else
        keep_user_text(*c, static_cast<QTextEdit*>(c->widget));
}

void DIALOG::replace_selection(int id, const std::string& text) {
    CONTROL* c = impl_->find(id);
    if (!c || !is_edit(*c))
        return;
    PROGRAMMATIC guard(impl_.get());
    if (auto* line = qobject_cast<QLineEdit*>(c->widget)) {
        bool at_end = !line->hasSelectedText() && line->cursorPosition() == line->text().size();
        line->insert(to_qt(text));
        if (c->exact_valid && at_end)
            c->exact += text;
        else
            c->exact_valid = false;
        return;
    }
    auto* edit = static_cast<QTextEdit*>(c->widget);
    QTextCursor cursor = edit->textCursor();
    bool at_end = !cursor.hasSelection() && cursor.atEnd();
    cursor.insertText(to_widget_lines(text));
    edit->setTextCursor(cursor);
    if (c->style & CENTERED)
        centre_blocks(edit);
    edit->ensureCursorVisible();
    keep_user_text(*c, edit);
    if (c->exact_valid && at_end)
        c->exact += text;
    else
        c->exact_valid = false;
}

void DIALOG::set_background(int id, COLOR colour) {
    CONTROL* c = impl_->find(id);
    if (!c)
        return;
    QPalette palette = c->widget->palette();
    QColor q(colour.r, colour.g, colour.b);
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, q);
        palette.setColor(group, QPalette::Window, q);
    }
    c->widget->setPalette(palette);
    c->widget->setAutoFillBackground(true);
}

void DIALOG::clear_list(int id) {
    CONTROL* c = impl_->find(id);
    if (!c)
        return;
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
        int at = list->count();
        if (c->style & SORTED) {
            // After every line that sorts before or equal to it, ignoring case
            // first, as a sorted list box of the classic kind orders them.
            at = 0;
            while (at < list->count()) {
                QString other = list->item(at)->text();
                int order = QString::compare(other, s, Qt::CaseInsensitive);
                if (order == 0)
                    order = QString::compare(other, s, Qt::CaseSensitive);
                if (order > 0)
                    break;
                ++at;
            }
        }
        list->insertItem(at, s);
        return at;
    }
    if (auto* combo = qobject_cast<QComboBox*>(c->widget)) {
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
        list->clearSelection();
        if (index >= 0 && index < list->count()) {
            list->setCurrentRow(index);
            list->item(index)->setSelected(true);
        } else {
            list->setCurrentRow(-1);
        }
    } else if (auto* combo = qobject_cast<QComboBox*>(c->widget)) {
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
    }
}

void DIALOG::set_range(int id, int low, int high) {
    if (CONTROL* c = impl_->find(id); c && c->kind == SPINNER)
        static_cast<SPIN_WIDGET*>(c->widget)->set_range(low, high);
}

void DIALOG::set_position(int id, int position) {
    if (CONTROL* c = impl_->find(id); c && c->kind == SPINNER)
        static_cast<SPIN_WIDGET*>(c->widget)->set_position(position);
}

int DIALOG::position(int id) const {
    const CONTROL* c = impl_->find(id);
    return c && c->kind == SPINNER ? static_cast<SPIN_WIDGET*>(c->widget)->position() : 0;
}

void DIALOG::enable_menu_item(int command, bool on) {
    auto it = impl_->actions.find(command);
    if (it != impl_->actions.end())
        it->second->setEnabled(on);
}

bool DIALOG::is_menu_item_enabled(int command) const {
    auto it = impl_->actions.find(command);
    return it != impl_->actions.end() && it->second->isEnabled();
}

RECT DIALOG::dialog_units_to_pixels(const RECT& units) const {
    int bx = impl_->base_x, by = impl_->base_y;
    return {scale(units.left, bx, 4), scale(units.top, by, 8), scale(units.width, bx, 4),
            scale(units.height, by, 8)};
}

SIZE DIALOG::window_size() const {
    if (!impl_->window)
        return {};
    return {impl_->window->width(), impl_->window->height()};
}

SIZE DIALOG::client_size() const {
    if (!impl_->window)
        return {};
    return {impl_->client->width(), impl_->client->height()};
}

RECT DIALOG::control_rect(int id) const {
    const CONTROL* c = impl_->find(id);
    if (!c)
        return {};
    QRect g = c->widget->geometry();
    return {g.x(), g.y(), g.width(), g.height()};
}

void DIALOG::set_window_size(int width, int height) {
    if (impl_->window)
        impl_->window->setFixedSize(std::max(1, width), std::max(1, height));
}

void DIALOG::set_control_size(int id, int width, int height) {
    if (CONTROL* c = impl_->find(id))
        c->widget->resize(width, height);
}

POINT DIALOG::client_to_control(int id, POINT point) const {
    const CONTROL* c = impl_->find(id);
    if (!c)
        return point;
    QPoint p = c->widget->mapFrom(impl_->client, QPoint(point.x, point.y));
    return {p.x(), p.y()};
}

bool DIALOG::is_minimized() const {
    return impl_->window && impl_->window->isMinimized();
}

void DIALOG::capture_mouse() {
    if (!impl_->window)
        return;
    impl_->captured = true;
    // The headless platform has no grab; events reach the client anyway.
    if (impl_->client->isVisible() &&
        QGuiApplication::platformName() != QStringLiteral("offscreen"))
        impl_->client->grabMouse();
}

void DIALOG::release_mouse() {
    if (!impl_->window || !impl_->captured)
        return;
    impl_->captured = false;
    if (QWidget::mouseGrabber() == impl_->client)
        impl_->client->releaseMouse();
}

bool DIALOG::has_capture() const {
    return impl_->captured;
}

void DIALOG::show_surface(int id, const SURFACE& surface) {
    CONTROL* c = impl_->find(id);
    if (!c || !surface.valid() || (c->kind != BLACK_FRAME && c->kind != PICTURE))
        return;
    static_cast<PICTURE_WIDGET*>(c->widget)->set_image(surface.impl()->image.copy());
}

void DIALOG::set_picture(int id, const SURFACE& surface) {
    show_surface(id, surface);
}

void DIALOG::set_icon(const PIXEL_ART& large, const PIXEL_ART& small) {
    if (!impl_->window)
        return;
    delete impl_->icon;
    impl_->icon = new QIcon;
    impl_->icon->addPixmap(QPixmap::fromImage(art_image(large)));
    impl_->icon->addPixmap(QPixmap::fromImage(art_image(small)));
    impl_->window->setWindowIcon(*impl_->icon);
}

void DIALOG::draw_icon_centered(const PIXEL_ART& icon) {
    if (!impl_->painter || !impl_->client)
        return;
    QImage image = art_image(icon);
    int x = (impl_->client->width() - image.width()) / 2;
    int y = (impl_->client->height() - image.height()) / 2;
    impl_->painter->drawImage(x, y, image);
}

} // namespace platform
