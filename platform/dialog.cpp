// A dialog's window: building it from the template, removing it, its
// geometry, mouse capture and icon. The controls come from controls.cpp,
// the events go through events.cpp, the modal loop is in loop.cpp and the
// operations on controls by id are in dialog_controls.cpp.

#include "platform/dialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QWindow>

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/inside.h"
#include "platform/widgets.h"

namespace platform {

namespace {

// The windows built now, for a change of the text scale.
std::vector<DIALOG::IMPL*> built_windows;
double scale_of_text = 1.0;
// The toolkit's own font before any scaling (message boxes, file dialogs).
std::optional<QFont> unscaled_application_font;

// Windows-style MulDiv rounding of dialog units to pixels.
int scale(int units, int base, int divisor) {
    // The 64-bit product cannot overflow, and halves round away from zero: 7 units at base 6 over
    // 4 is 42 / 4 = 10.5, giving (42 + 2) / 4 = 11, and -7 units give -11. Plain division would
    // cut both towards zero.
    long long n = static_cast<long long>(units) * base;
    return static_cast<int>(n >= 0 ? (n + divisor / 2) / divisor : -((-n + divisor / 2) / divisor));
}

} // namespace

// ---- building and removing the window --------------------------------------

void DIALOG::IMPL::build(DIALOG::showing how) {
    make_window(how);
    take_base_units();
    if (owner->has_menu_)
        make_menu();
    make_accelerators();
    make_client();
    for (const CONTROL_TEMPLATE& entry : owner->template_.controls)
        add_control(translated(entry));
    link_label_mnemonics();
    size_from_template();
    built_windows.push_back(this);
}

void DIALOG::IMPL::make_client() {
    client_view = new QScrollArea(window);
    client_view->setFrameShape(QFrame::NoFrame);
    client_view->setFocusPolicy(Qt::NoFocus);
    client_view->setWidgetResizable(false);
    client_view->viewport()->setBackgroundRole(QPalette::Window);
    for (QScrollBar* bar : {client_view->horizontalScrollBar(), client_view->verticalScrollBar()})
        bar->setFocusPolicy(Qt::NoFocus);
    client = new DIALOG_CLIENT(this, window);
    client_view->setWidget(client);
    client->installEventFilter(window);
    window->installEventFilter(window);
}

CONTROL_TEMPLATE DIALOG::IMPL::translated(const CONTROL_TEMPLATE& entry) {
    CONTROL_TEMPLATE in_words = entry;
    in_words.text = localized(entry.text);
    for (std::string& item : in_words.items)
        item = localized(item);
    return in_words;
}

void DIALOG::IMPL::size_from_template() {
    const SIZE size = owner->template_window_size();
    wanted = QSize(size.width, size.height);
    apply_size();
}

void DIALOG::IMPL::set_font() {
    const DIALOG_TEMPLATE& t = owner->template_;
    QFont font(to_qt(t.font));
    font.setPointSizeF(t.point_size * scale_of_text);
    font.setStyleHint(QFont::SansSerif);
    window->setFont(font);
}

void DIALOG::IMPL::lay_out_afresh() {
    set_font();
    take_base_units();
    for (const CONTROL_TEMPLATE& entry : owner->template_.controls)
        if (CONTROL* c = find(entry.id))
            place(*c, entry);
    size_from_template();
    owner->on_rescale();
}

void set_text_scale(double scale) {
    if (!unscaled_application_font)
        unscaled_application_font = QApplication::font();
    scale_of_text = scale;
    QFont font = *unscaled_application_font;
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * scale);
    else
        font.setPixelSize(qRound(font.pixelSize() * scale));
    QApplication::setFont(font);
    for (DIALOG::IMPL* window : std::vector<DIALOG::IMPL*>(built_windows))
        if (window->window)
            window->lay_out_afresh();
}

double text_scale() {
    return scale_of_text;
}

void DIALOG::IMPL::make_window(DIALOG::showing how) {
    const DIALOG_TEMPLATE& t = owner->template_;
    // A modeless window is a window of its own, outside its parent's: so a
    // modal dialog over the parent, which blocks the parent's windows, leaves
    // it alone.
    QWidget* parent_window =
        how != DIALOG::showing::modeless && owner->parent_ && owner->parent_->impl_->window
            ? owner->parent_->impl_->window
            : nullptr;
    Qt::WindowFlags flags = (parent_window ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint |
                            Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint;
    if (t.minimize_box)
        flags |= Qt::WindowMinimizeButtonHint;
    window = new DIALOG_WINDOW(this, parent_window, flags);
    window->setWindowTitle(to_qt(localized(t.caption)));
    // Modal to its parent and the parent's own parents; without a parent (the
    // main window) it has nothing to block.
    if (how == DIALOG::showing::modal && parent_window)
        window->setWindowModality(Qt::WindowModal);
    set_font();
}

void DIALOG::IMPL::take_base_units() {
    // Dialog base units from the font, as the classic dialog manager takes
    // them: the average width of the 52 letters, and the line height.
    QFontMetrics metrics(window->font());
    int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Halves the width of a letter pair, rounding up: 338 pixels for the 52 letters give 338 / 26
    // = 13, then (13 + 1) / 2 = 7 for an average of 6.5. The floor of 1 keeps a font without
    // usable metrics from shrinking every control to nothing.
    base_x = std::max(1, (letters / 26 + 1) / 2);
    base_y = std::max(1, metrics.height());
}

namespace {

QList<QKeySequence> key_sequences(const std::vector<std::string>& chords) {
    QList<QKeySequence> keys;
    // PortableText reads the chords in Qt's fixed English notation, such as "Ctrl+S", whatever the
    // user's language or platform.
    for (const std::string& chord : chords)
        keys << QKeySequence(to_qt(chord), QKeySequence::PortableText);
    return keys;
}

} // namespace

QAction* DIALOG::IMPL::command_action(QAction* action, int command,
                                      const std::vector<std::string>& shortcuts) {
    action->setShortcuts(key_sequences(shortcuts));
    // The window is the connection's context, so the link to this object ends when the window is
    // deleted. Menu items and accelerators both come through here and reach dispatch the same way.
    QObject::connect(action, &QAction::triggered, window, [this, command] { dispatch(command); });
    // Holds a plain pointer for lookups by command id; the action belongs to its menu or to the
    // window. A second action with the same command takes over the entry.
    actions[command] = action;
    return action;
}

void DIALOG::IMPL::add_menu_items(QMenu* menu, const std::vector<MENU_ITEM>& items) {
    for (const MENU_ITEM& item : items) {
        if (!item.items.empty()) {
            add_menu_items(menu->addMenu(to_qt(localized(item.text))), item.items);
            continue;
        }
        if (item.command == 0) {
            menu->addSeparator();
            continue;
        }
        QAction* action = command_action(menu->addAction(to_qt(localized(item.text))), item.command,
                                         item.shortcuts);
        action->setCheckable(item.check);
    }
}

void DIALOG::IMPL::make_menu() {
    menu_bar = new QMenuBar(window);
    menu_bar->setNativeMenuBar(false);
    for (const MENU& m : owner->menu_.menus)
        add_menu_items(menu_bar->addMenu(to_qt(localized(m.text))), m.items);
}

void DIALOG::IMPL::make_accelerators() {
    // Window-wide actions without a menu: their keys work while the dialog
    // is the active window, whichever of its controls has the focus.
    for (const ACCELERATOR& a : owner->template_.accelerators) {
        auto* action = new QAction(window);
        action->setShortcutContext(Qt::WindowShortcut);
        window->addAction(command_action(action, a.command, {a.keys}));
    }
}

void DIALOG::IMPL::tear_down_modeless() {
    // Newest first. Normally destroy_window removes the child from the list through leave_parent;
    // the check afterwards drops a child that had no window left to destroy, which would otherwise
    // keep this loop running for ever.
    while (!modeless.empty()) {
        DIALOG* child = modeless.back();
        child->destroy_window(); // takes it out of the list
        if (!modeless.empty() && modeless.back() == child)
            modeless.pop_back();
    }
}

void DIALOG::IMPL::tear_down() {
    if (!window)
        return;
    tear_down_modeless();
    owner->leave_parent();
    if (captured && QWidget::mouseGrabber() == client)
        client->releaseMouse();
    captured = false;
    window->hide();
    built_windows.erase(std::remove(built_windows.begin(), built_windows.end(), this),
                        built_windows.end());
    controls.clear();
    actions.clear();
    // Called only once the window's own handlers have returned (after the
    // modal loop, or from outside any handler), so it can go at once.
    DIALOG_WINDOW* gone = window;
    window = nullptr;
    gone->removeEventFilter(gone);
    delete gone;
    client = nullptr;
    client_view = nullptr;
    menu_bar = nullptr;
}

int DIALOG::IMPL::menu_height() const {
    // Asks for the preferred height, not the current one: layout_children sets the bar's real
    // height from this value, so before the first layout the current one means nothing.
    return menu_bar ? menu_bar->sizeHint().height() : 0;
}

void DIALOG::IMPL::apply_size() {
    if (!window)
        return;
    QSize shown = wanted;
    bool across = false, down = false;
    if (std::optional<QSize> room = screen_room()) {
        // A scroll bar takes room from the other side, which may then need
        // its own bar too.
        const int bar = bar_width();
        down = wanted.height() > room->height();
        across = wanted.width() + (down ? bar : 0) > room->width();
        down = down || (across && wanted.height() + bar > room->height());
        shown = QSize(std::min(room->width(), wanted.width() + (down ? bar : 0)),
                      std::min(room->height(), wanted.height() + (across ? bar : 0)));
    }
    client_view->setHorizontalScrollBarPolicy(across ? Qt::ScrollBarAlwaysOn
                                                     : Qt::ScrollBarAlwaysOff);
    client_view->setVerticalScrollBarPolicy(down ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    if (window->size() != shown)
        window->setFixedSize(std::max(1, shown.width()), std::max(1, shown.height()));
    layout_children();
}

void DIALOG::IMPL::layout_children() {
    if (!window)
        return;
    int top = menu_height();
    if (menu_bar)
        menu_bar->setGeometry(0, 0, window->width(), top);
    client_view->setGeometry(0, top, window->width(), window->height() - top);
    client->resize(std::max(1, wanted.width()), std::max(1, wanted.height() - top));
}

// The pointer leads into the map and holds until tear_down empties it; callers look a control up
// afresh for each operation. An unknown id, or a dialog without a window, gives null.
CONTROL* DIALOG::IMPL::find(int id) {
    auto it = controls.find(id);
    return it == controls.end() ? nullptr : &it->second;
}

const CONTROL* DIALOG::IMPL::find(int id) const {
    auto it = controls.find(id);
    return it == controls.end() ? nullptr : &it->second;
}

int DIALOG::IMPL::id_of(const QWidget* widget) const {
    // Compares with each control's own widget, so a widget nested inside a control is not
    // recognised and reads as -1.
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
        // The TabFocus bit is also part of StrongFocus and WheelFocus; controls that take focus
        // only by a click, or not at all, are passed over, as are disabled ones.
        if (!c || !c->widget->isEnabled() || !(c->widget->focusPolicy() & Qt::TabFocus))
            continue;
        c->widget->setFocus(Qt::TabFocusReason);
        if (auto* line = qobject_cast<QLineEdit*>(c->widget))
            line->selectAll();
        return;
    }
}

// ---- DIALOG ----------------------------------------------------------------

DIALOG::DIALOG(const DIALOG_TEMPLATE& dialog_template, DIALOG* parent, const MENU_TEMPLATE* menu)
    : template_(dialog_template), has_menu_(menu != nullptr), parent_(parent),
      impl_(std::make_unique<IMPL>(this)) {
    // The menu is copied like the template, so the caller's originals need not outlive the
    // constructor.
    if (menu)
        menu_ = *menu;
}

DIALOG::~DIALOG() {
    // A derived dialog's on_destroy cannot run from here; derived classes
    // that need it call destroy_window() in their own destructor.
    impl_->tear_down();
}

bool DIALOG::start(showing how) {
    destroy_window();
    impl_->ended = false;
    impl_->result = 0;
    impl_->build(how);
    // A window shown over the parent's goes before the parent's does.
    if (parent_ && parent_->impl_->window) {
        parent_->impl_->modeless.push_back(this);
        impl_->registered = true;
    }
    on_init_dialog();
    if (!impl_->window || impl_->ended)
        return false;
    impl_->set_initial_focus();
    impl_->window->show();
    impl_->window->activateWindow();
    return true;
}

void DIALOG::open() {
    if (start(showing::open))
        QCoreApplication::processEvents();
}

void DIALOG::show_modeless() {
    if (is_open()) {
        QWidget* window = impl_->window;
        if (window->isMinimized())
            window->showNormal();
        window->raise();
        window->activateWindow();
        return;
    }
    if (start(showing::modeless))
        QCoreApplication::processEvents();
}

void DIALOG::leave_parent() {
    // Registration is tested before the parent is touched: after the parent's window has taken
    // this one down, the parent object may be gone too. It also makes a second call harmless.
    if (!impl_->registered || !parent_)
        return;
    std::vector<DIALOG*>& list = parent_->impl_->modeless;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    impl_->registered = false;
}

void DIALOG::destroy_window() {
    if (!impl_->window)
        return;
    // The handler runs while the window and controls still exist, so it can read their texts and
    // selections one last time.
    on_destroy();
    impl_->tear_down();
}

void DIALOG::end_dialog(int result) {
    // Result and flag are set before the window hides, so anything the hiding sets off already
    // sees the dialog as ended. The window is only hidden, because this is often called from one
    // of its own handlers, which must return before it can be deleted.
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

// ---- geometry ----------------------------------------------------------------

RECT DIALOG::dialog_units_to_pixels(const RECT& units) const {
    int bx = impl_->base_x, by = impl_->base_y;
    // Horizontal units are quarters of the base width and vertical ones eighths of the base
    // height. The base values are measured while the window is built.
    return {scale(units.left, bx, 4), scale(units.top, by, 8), scale(units.width, bx, 4),
            scale(units.height, by, 8)};
}

SIZE DIALOG::window_size() const {
    if (!impl_->window)
        return {};
    return {impl_->wanted.width(), impl_->wanted.height()};
}

SIZE DIALOG::template_window_size() const {
    const RECT size = dialog_units_to_pixels({0, 0, template_.width, template_.height});
    return {size.width, size.height + impl_->menu_height()};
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
    // The frame is what stands in the client area: for a picture that scrolls it is the view
    // around it, not the picture itself.
    QRect g = c->frame->geometry();
    return {g.x(), g.y(), g.width(), g.height()};
}

void DIALOG::set_window_size(int width, int height) {
    if (!impl_->window)
        return;
    impl_->wanted = QSize(std::max(1, width), std::max(1, height));
    impl_->apply_size();
}

void DIALOG::set_control_size(int id, int width, int height) {
    CONTROL* c = impl_->find(id);
    if (!c)
        return;
    // A scrolling picture gets the same size for view and picture, so no part stays hidden;
    // set_view_size can then narrow the view alone.
    if (auto* view = dynamic_cast<SCROLL_VIEW*>(c->frame))
        view->set_sizes(QSize(width, height), QSize(width, height));
    else
        c->widget->resize(width, height);
}

void DIALOG::set_view_size(int id, int width, int height) {
    CONTROL* c = impl_->find(id);
    if (auto* view = c ? dynamic_cast<SCROLL_VIEW*>(c->frame) : nullptr)
        view->set_sizes(QSize(std::max(0, width), std::max(0, height)), c->widget->size());
}

std::optional<QSize> DIALOG::IMPL::screen_room() const {
    if (!window || !window->screen())
        return std::nullopt;
    // The window manager's frame comes on top of the window's own size.
    const QRect area = window->screen()->availableGeometry();
    const QSize frame = window->frameGeometry().size() - window->geometry().size();
    return area.size() - frame;
}

int DIALOG::IMPL::bar_width() const {
    return client_view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, client_view);
}

std::optional<SIZE> DIALOG::available_window_size() const {
    std::optional<QSize> room = impl_->screen_room();
    if (!room)
        return std::nullopt;
    // Where the client scrolls one way, its bar takes room the other way.
    SIZE size{room->width(), room->height()};
    if (impl_->wanted.height() > size.height)
        size.width -= impl_->bar_width();
    if (impl_->wanted.width() > size.width)
        size.height -= impl_->bar_width();
    return size;
}

void DIALOG::keep_on_screen() {
    QWidget* w = impl_->window;
    if (!w || !w->isVisible() || w->isMinimized() || !w->screen())
        return;
    const QRect area = w->screen()->availableGeometry();
    const QRect frame = w->frameGeometry();
    auto within = [](int at, int length, int start, int room) {
        // The start wins over the end, so a window too large for the area keeps its top-left
        // corner visible. In a room of 1000 from 0, a length of 300 at 900 moves to 700, while a
        // length of 1200 goes to 0.
        return std::max(start, std::min(at, start + room - length));
    };
    const QPoint to(within(frame.x(), frame.width(), area.x(), area.width()),
                    within(frame.y(), frame.height(), area.y(), area.height()));
    if (to != frame.topLeft())
        w->move(to);
}

namespace {

// How much of two rectangles overlaps, in square pixels.
long long overlap(const QRect& a, const QRect& b) {
    const QRect both = a.intersected(b);
    return both.isEmpty() ? 0 : static_cast<long long>(both.width()) * both.height();
}

// The rectangle moved, as little as it takes, into the area (no further than
// its top-left corner).
QRect within(QRect r, const QRect& area) {
    r.moveLeft(std::max(area.left(), std::min(r.left(), area.right() + 1 - r.width())));
    r.moveTop(std::max(area.top(), std::min(r.top(), area.bottom() + 1 - r.height())));
    return r;
}

// How far to move a window (`beside`) for one of `size` to fit next to it
// in the area: to its right or left, or below or above it, whichever moves
// it least; none when the two fit neither way.
std::optional<QPoint> room_beside(const QRect& beside, const QSize& size, const QRect& area) {
    std::optional<QPoint> least;
    auto consider = [&](QPoint shift) {
        if (!least || shift.manhattanLength() < least->manhattanLength())
            least = shift;
    };
    if (beside.width() + size.width() <= area.width()) {
        // Moved left so this one fits at its right, or right for its left.
        consider({std::min(0, area.right() + 1 - size.width() - beside.right() - 1), 0});
        consider({std::max(0, area.left() + size.width() - beside.left()), 0});
    }
    if (beside.height() + size.height() <= area.height()) {
        consider({0, std::min(0, area.bottom() + 1 - size.height() - beside.bottom() - 1)});
        consider({0, std::max(0, area.top() + size.height() - beside.top())});
    }
    return least;
}

// Where a control stands on the screen.
QRect on_screen(const CONTROL& c) {
    return QRect(c.frame->mapToGlobal(QPoint(0, 0)), c.frame->size());
}

} // namespace

void DIALOG::place_beside(DIALOG& other, int keep_clear) {
    QWidget* w = impl_->window;
    const QWidget* o = other.impl_->window;
    if (!w || !o || !o->screen())
        return;
    const QRect area = o->screen()->availableGeometry();
    const QRect beside = o->frameGeometry();
    const QSize size = w->size() + (beside.size() - o->geometry().size());
    QRect clear = beside;
    if (const CONTROL* c = other.impl_->find(keep_clear))
        clear = on_screen(*c);
    // Right, left, below and above the other window, then the area's corners:
    // the first that covers least wins.
    const QPoint tries[] = {{beside.right() + 1, beside.top()},
                            {beside.left() - size.width(), beside.top()},
                            {beside.left(), beside.bottom() + 1},
                            {beside.left(), beside.top() - size.height()},
                            area.topLeft(),
                            {area.right() + 1 - size.width(), area.top()},
                            {area.left(), area.bottom() + 1 - size.height()},
                            {area.right() + 1 - size.width(), area.bottom() + 1 - size.height()}};
    QRect best;
    std::pair<long long, long long> least{-1, -1};
    for (const QPoint& at : tries) {
        const QRect r = within(QRect(at, size), area);
        const std::pair<long long, long long> covered{overlap(r, clear), overlap(r, beside)};
        if (least.first < 0 || covered < least) {
            least = covered;
            best = r;
        }
    }
    // Nowhere clear of the part to keep clear: where the two windows fit the
    // area side by side or one above the other, the other one moves over,
    // as little as it takes, and this one goes beside it.
    const std::optional<QPoint> shift =
        least.first > 0 ? room_beside(beside, size, area) : std::nullopt;
    if (shift && !shift->isNull()) {
        other.impl_->window->move(other.impl_->window->pos() + *shift);
        const QRect moved = beside.translated(*shift);
        QPoint at(moved.left(), shift->y() < 0 ? moved.bottom() + 1 : moved.top() - size.height());
        if (shift->x() != 0)
            at = QPoint(shift->x() < 0 ? moved.right() + 1 : moved.left() - size.width(),
                        moved.top());
        best = within(QRect(at, size), area);
    }
    w->move(best.topLeft());
}

void DIALOG::keep_clear_of(DIALOG& other, int keep_clear) {
    const CONTROL* c = other.impl_->find(keep_clear);
    if (impl_->window && c && overlap(impl_->window->frameGeometry(), on_screen(*c)) > 0)
        place_beside(other, keep_clear);
}

POINT DIALOG::client_to_control(int id, POINT point) const {
    const CONTROL* c = impl_->find(id);
    if (!c)
        return point;
    QPoint p = c->widget->mapFrom(impl_->client, QPoint(point.x, point.y));
    return {p.x(), p.y()};
}

bool DIALOG::shows_point(int id, POINT point) const {
    const CONTROL* c = impl_->find(id);
    if (!c)
        return false;
    QPoint p(point.x, point.y);
    // The viewport leaves out the scroll bars, so a point on a bar does not count as on the
    // picture.
    if (auto* view = dynamic_cast<const SCROLL_VIEW*>(c->frame))
        return view->viewport()->rect().contains(view->viewport()->mapFrom(impl_->client, p));
    return c->frame->geometry().contains(p);
}

void DIALOG::scroll_into_view(int id, const RECT& part) {
    CONTROL* c = impl_->find(id);
    auto* view = c ? dynamic_cast<SCROLL_VIEW*>(c->frame) : nullptr;
    if (!view)
        return;
    // A part larger than the view is centred in it.
    const QSize room = view->viewport()->size();
    view->ensureVisible(part.left + part.width / 2, part.top + part.height / 2,
                        std::min((part.width + 1) / 2, room.width() / 2),
                        std::min((part.height + 1) / 2, room.height() / 2));
}

bool DIALOG::is_minimized() const {
    return impl_->window && impl_->window->isMinimized();
}

// ---- mouse capture and icon --------------------------------------------------

void DIALOG::capture_mouse() {
    if (!impl_->window)
        return;
    // Recorded even when no grab follows, so has_capture and release_mouse work the same while the
    // client is hidden or headless.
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

void DIALOG::set_icon(const PIXEL_ART& large, const PIXEL_ART& small) {
    if (!impl_->window)
        return;
    // The window keeps its own copy of the icon.
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(art_image(large)));
    icon.addPixmap(QPixmap::fromImage(art_image(small)));
    impl_->window->setWindowIcon(icon);
}

void DIALOG::draw_icon_centered(const PIXEL_ART& icon) {
    if (!impl_->painter || !impl_->client)
        return;
    QImage image = art_image(icon);
    // An icon larger than the client gets a negative origin and loses about the same on both
    // sides: 32 pixels in 20 start at -6.
    int x = (impl_->client->width() - image.width()) / 2;
    int y = (impl_->client->height() - image.height()) / 2;
    impl_->painter->drawImage(x, y, image);
}

} // namespace platform
