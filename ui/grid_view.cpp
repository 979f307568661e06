#include "ui/grid_view.h"

#include <algorithm>
#include <cstdlib>

#include "environment/driver.h"
#include "io/numbers.h"
#include "io/translate.h"
#include "ui/art.h"
#include "ui/resource.h"

using namespace platform;

namespace {

constexpr COLOR green = rgb(0, 255, 0);  // Bob's cell
constexpr COLOR cyan = rgb(0, 255, 255); // the two size boxes

} // namespace

GRID_VIEW::GRID_VIEW(DIALOG& window, GRID_WORLD& world, MAIN_HISTORY& history)
    : window_(window), world_(world), history_(history) {}

// ---- opening and closing ---------------------------------------------------------

void GRID_VIEW::open() {
    left_painting_ = false;
    right_painting_ = false;
    grid_shown_ = true;
    world_.set_cell_size(GRID_WORLD::DEFAULT_CELL_SIZE);
    world_.set_grid_size(GRID_WORLD::DEFAULT_GRID_SIZE);
    SIZE outer = window_.window_size();
    collapsed_width_ = outer.width - 15;
    collapsed_height_ = outer.height;
    layout_view();
    world_.clear_grid();
    draw_grid();

    window_.set_background(IDC_CELL_SIZE_BOX, cyan);
    window_.set_background(IDC_GRID_SIZE_BOX, cyan);
    left_kind_ = WALL;
    right_kind_ = EMPTY_SPACE;
    window_.set_selection(IDC_LEFT_KIND, left_kind_);
    window_.set_selection(IDC_RIGHT_KIND, right_kind_);
    window_.set_range(IDC_CELL_SIZE_SPIN, 1, GRID_WORLD::MAX_CELL_SIZE);
    window_.set_range(IDC_GRID_SIZE_SPIN, 1, GRID_WORLD::MAX_GRID_SIZE);
    show_sizes();
    window_.set_text(IDC_SHOW_GRID, io::tr("Hide Grid <<"));
    view_ready_ = true;
    controls_exist_ = true;
}

void GRID_VIEW::close() {
    history_.close_step();
    window_.release_mouse();
    memory_.release();
    view_ready_ = false;
    controls_exist_ = false;
}

// ---- layout ----------------------------------------------------------------------

void GRID_VIEW::layout_view() {
    view_ready_ = false;
    if (!grid_shown_) {
        window_.set_window_size(collapsed_width_, collapsed_height_);
        window_.set_control_size(IDC_GRID_PICTURE, 0, 0);
        return; // not ready: size events are ignored while the grid is hidden
    }
    if (!extra_height_measured_) {
        extra_height_ = collapsed_height_ - window_.control_rect(IDC_GRID_PICTURE).height;
        extra_height_measured_ = true;
    }
    bitmap_side_ = world_.grid_size() * (world_.cell_size() + 1) + 1;
    window_width_ = std::max(collapsed_width_ + bitmap_side_ + 15, collapsed_width_);
    window_height_ = std::max(extra_height_ + bitmap_side_, collapsed_height_);
    SIZE view{bitmap_side_, bitmap_side_};
    fit_to_screen(view);
    const SIZE before = window_.window_size();
    window_.set_window_size(window_width_, window_height_);
    // Grown past the screen's edge where it stands, it comes back onto it.
    if (window_width_ > before.width || window_height_ > before.height)
        window_.keep_on_screen();
    window_.set_control_size(IDC_GRID_PICTURE, bitmap_side_, bitmap_side_);
    window_.set_view_size(IDC_GRID_PICTURE, view.width, view.height);
    memory_.release();
    memory_.create(bitmap_side_, bitmap_side_);
    view_ready_ = true;
}

void GRID_VIEW::fit_to_screen(SIZE& view) {
    // The window never grows past the available area of its screen, but
    // never gets smaller than its collapsed size either.
    std::optional<SIZE> room = window_.available_window_size();
    if (!room)
        return;
    const int too_wide = window_width_ - std::max(room->width, collapsed_width_);
    const int too_high = window_height_ - std::max(room->height, collapsed_height_);
    if (too_wide > 0) {
        window_width_ -= too_wide;
        view.width = std::max(0, view.width - too_wide);
    }
    if (too_high > 0) {
        window_height_ -= too_high;
        view.height = std::max(0, view.height - too_high);
    }
}

void GRID_VIEW::show_sizes() {
    window_.set_text(IDC_CELL_SIZE_BOX, io::format("%d", world_.cell_size()));
    window_.set_text(IDC_GRID_SIZE_BOX, io::format("%d", world_.grid_size()));
    window_.set_position(IDC_CELL_SIZE_SPIN, world_.cell_size());
    window_.set_position(IDC_GRID_SIZE_SPIN, world_.grid_size());
}

void GRID_VIEW::show_world() {
    show_sizes();
    layout_view();
    draw_grid();
}

void GRID_VIEW::rescale() {
    if (!controls_exist_)
        return;
    // From the template: a shown window takes its new size only once the
    // window system has it.
    const SIZE outer = window_.template_window_size();
    collapsed_width_ = outer.width - 15;
    collapsed_height_ = outer.height;
    extra_height_measured_ = false;
    layout_view();
    draw_grid();
}

void GRID_VIEW::show_hide_grid() {
    if (grid_shown_) {
        window_.set_text(IDC_SHOW_GRID, io::tr("Show Grid >>"));
        grid_shown_ = false;
    } else {
        grid_shown_ = true;
        window_.set_text(IDC_SHOW_GRID, io::tr("Hide Grid <<"));
    }
    layout_view();
    // The repaint after the resize draws the grid; draw now as well, so the
    // picture never shows an old or empty surface in between.
    draw_grid();
}

// ---- drawing ---------------------------------------------------------------------

void GRID_VIEW::paint_cells(const GRID_WORLD& world, const std::vector<CELL>& path) {
    const int s = world.cell_size();
    memory_.fill(0, 0, bitmap_side_, bitmap_side_, STOCK_BLACK);
    const auto paint = [&](int x, int y, COLOR colour) {
        const int left = x * (s + 1) + 1, top = y * (s + 1) + 1;
        memory_.rectangle(left, top, left + s, top + s, colour, colour);
    };
    for (int x = 0; x < world.grid_size(); ++x)
        for (int y = 0; y < world.grid_size(); ++y) {
            int code = world.cell(x, y);
            paint(x, y,
                  code == EMPTY_SPACE      ? STOCK_WHITE
                  : code == STARTING_POINT ? green
                                           : STOCK_BLACK);
        }
    for (const CELL& c : path)
        if (c.x < world.grid_size() && c.y < world.grid_size() &&
            world.cell(c.x, c.y) == EMPTY_SPACE)
            paint(c.x, c.y, path_colour);
    mark_bob(world);
}

// Bob stands on a starting-point cell: a black mark tells him from the other
// starting points without their colour, the cell's colour around it: a ring
// inside a cell of bob_ring_min_cell pixels or more, a square in the middle
// of a smaller one, and where the cell is too small to hold both (1 or 2
// pixels) the cell black in a frame of its colour over the grid lines.
void GRID_VIEW::mark_bob(const GRID_WORLD& world) {
    const int s = world.cell_size(), bx = world.bob_x(), by = world.bob_y();
    if (bx < 0 || by < 0 || bx >= world.grid_size() || by >= world.grid_size())
        return;
    const int left = bx * (s + 1) + 1, top = by * (s + 1) + 1;
    const COLOR cell = world.cell(bx, by) == STARTING_POINT ? green : STOCK_WHITE;
    const auto square = [&](int inset, COLOR colour) {
        memory_.fill(left + inset, top + inset, left + s - inset, top + s - inset, colour);
    };
    if (s >= bob_ring_min_cell) {
        const int out = s / 5;
        square(out, STOCK_BLACK);
        square(out + std::max(1, s / 7), cell);
    } else if (s >= 3) {
        square(std::max(1, s / 3), STOCK_BLACK);
    } else {
        square(-1, cell);
        square(0, STOCK_BLACK);
    }
}

void GRID_VIEW::draw_grid() {
    episode_shown_ = false;
    if (!grid_shown_)
        return;
    paint_cells(world_, {});
    window_.set_text(IDC_BOB_LABEL, bob_position_text(world_));
    world_.read_sensors();
    window_.set_text(IDC_SENSOR_BOX, world_.sensor_text());
    if (controls_exist_) {
        window_.set_text(IDC_BAD_MOVES, bad_moves_text(world_));
        window_.set_text(IDC_WALL_HITS, wall_hits_text(world_));
    }
    window_.show_surface(IDC_GRID_PICTURE, memory_);
}

void GRID_VIEW::show_episode(const GRID_WORLD& world, const std::vector<CELL>& path) {
    if (!grid_shown_)
        return;
    episode_shown_ = true;
    paint_cells(world, path);
    window_.show_surface(IDC_GRID_PICTURE, memory_);
}

void GRID_VIEW::show_bob() {
    // His cell and its grid lines with two cells all round, so the user sees
    // where he can go next; at the grid's edge the view goes no further.
    constexpr int margin = 2;
    const int pitch = world_.cell_size() + 1;
    window_.scroll_into_view(IDC_GRID_PICTURE,
                             {(world_.bob_x() - margin) * pitch, (world_.bob_y() - margin) * pitch,
                              (2 * margin + 1) * pitch + 1, (2 * margin + 1) * pitch + 1});
}

void GRID_VIEW::on_paint() {
    if (window_.is_minimized()) {
        window_.draw_icon_centered(art::icon_large());
        return;
    }
    // An episode of exploring stays in the picture until draw_grid.
    if (episode_shown_ && grid_shown_) {
        window_.show_surface(IDC_GRID_PICTURE, memory_);
        return;
    }
    draw_grid();
}

void GRID_VIEW::on_size() {
    if (!view_ready_)
        return;
    layout_view();
    if (grid_shown_)
        draw_grid();
}

// ---- focus -----------------------------------------------------------------------

void GRID_VIEW::take_focus(bool on) {
    const bool had_focus = has_focus();
    window_.set_takes_focus(IDC_GRID_PICTURE, on);
    if (on)
        window_.set_focus(IDC_GRID_PICTURE);
    else if (had_focus)
        window_.set_focus(IDC_START_STOP);
}

bool GRID_VIEW::has_focus() const {
    return window_.focus_id() == IDC_GRID_PICTURE;
}

// ---- painting --------------------------------------------------------------------

std::optional<GRID_VIEW::CELL> GRID_VIEW::cell_at_point(int px, int py) const {
    const int s = world_.cell_size();
    if (px <= 0 || py <= 0 || px >= bitmap_side_ || py >= bitmap_side_)
        return std::nullopt;
    if (px % (s + 1) == 0) // a vertical line between cells, or the left border
        return std::nullopt;
    // A point on a horizontal line belongs to the cell above it.
    return CELL{(px - px / (s + 1) - 1) / s, (py - py / (s + 1) - 1) / s};
}

void GRID_VIEW::paint_point(POINT picture_point, int kind) {
    std::optional<CELL> cell = cell_at_point(picture_point.x, picture_point.y);
    if (!cell)
        return;
    bool painted = false;
    history_.record("", [&] { painted = world_.set_cell(cell->x, cell->y, kind); });
    if (painted)
        draw_grid();
}

void GRID_VIEW::paint_stroke(POINT from, POINT to, int kind) {
    // The pointer reports where it is now and then, not every pixel it
    // passed: every cell on the way from the last point takes the paint.
    // Only what is in view takes paint: a drag past the edge of a scrolled
    // view paints no hidden cell.
    const int steps = std::max({std::abs(to.x - from.x), std::abs(to.y - from.y), 1});
    std::optional<CELL> last;
    bool painted = false;
    history_.record("", [&] {
        for (int i = 1; i <= steps; ++i) {
            const POINT at{from.x + (to.x - from.x) * i / steps,
                           from.y + (to.y - from.y) * i / steps};
            const POINT p = window_.client_to_control(IDC_GRID_PICTURE, at);
            if (p.x < 0 || p.y < 0 || !window_.shows_point(IDC_GRID_PICTURE, at))
                continue;
            std::optional<CELL> cell = cell_at_point(p.x, p.y);
            if (!cell || cell == last)
                continue;
            last = cell;
            painted = world_.set_cell(cell->x, cell->y, kind) || painted;
        }
    });
    if (painted)
        draw_grid();
}

void GRID_VIEW::start_painting(bool left) {
    // One press-drag-release is one step of the history.
    const int kind = left ? left_kind_ : right_kind_;
    history_.open_step(kind == STARTING_POINT ? io::tr("Place Bob") : io::tr("Paint"));
    left_painting_ = left;
    right_painting_ = !left;
}

void GRID_VIEW::part_drag() {
    if (left_painting_ || right_painting_)
        start_painting(left_painting_);
}

void GRID_VIEW::on_mouse(mouse_event event, POINT point) {
    switch (event) {
    case LEFT_DOWN:
    case RIGHT_DOWN: {
        bool left = event == LEFT_DOWN;
        window_.capture_mouse();
        if (grid_shown_) {
            start_painting(left);
            stroke_at_ = point;
            if (window_.shows_point(IDC_GRID_PICTURE, point))
                paint_point(window_.client_to_control(IDC_GRID_PICTURE, point),
                            left ? left_kind_ : right_kind_);
        }
        break;
    }
    // A release ends its button's painting even when the grid was hidden
    // during the drag, and a hidden grid takes no paint: otherwise the next
    // moves, with no button held, would go on painting.
    case LEFT_UP:
    case RIGHT_UP:
        window_.release_mouse();
        (event == LEFT_UP ? left_painting_ : right_painting_) = false;
        if (!left_painting_ && !right_painting_)
            history_.close_step();
        break;
    case MOUSE_MOVE:
        if (!grid_shown_ || (!left_painting_ && !right_painting_))
            break;
        paint_stroke(stroke_at_, point, left_painting_ ? left_kind_ : right_kind_);
        stroke_at_ = point;
        break;
    }
}

// ---- the spinners and the kinds --------------------------------------------------

bool GRID_VIEW::on_vscroll(int id, int position, bool end) {
    if (id != IDC_CELL_SIZE_SPIN && id != IDC_GRID_SIZE_SPIN)
        return false;
    if (end)
        return true;
    const bool cell = id == IDC_CELL_SIZE_SPIN;
    history_.record(cell ? io::tr("Cell Size") : io::tr("Grid Size"), [&] {
        if (cell)
            world_.set_cell_size(position);
        else
            world_.set_grid_size(position);
    });
    window_.set_text(cell ? IDC_CELL_SIZE_BOX : IDC_GRID_SIZE_BOX,
                     io::format("%d", cell ? world_.cell_size() : world_.grid_size()));
    window_.set_focus(id);
    layout_view();
    draw_grid();
    return true;
}

void GRID_VIEW::on_selection_change(int id) {
    if (id == IDC_LEFT_KIND)
        left_kind_ = window_.selection(IDC_LEFT_KIND);
    else if (id == IDC_RIGHT_KIND)
        right_kind_ = window_.selection(IDC_RIGHT_KIND);
}
