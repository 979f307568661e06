#pragma once
// The grid view of the main window: the picture of the grid world on the
// window's right (control 1000), drawn off screen and shown in one piece,
// with the info texts each redraw refreshes; the window widened for it and
// collapsed without it; the two size spinners and the mouse buttons' kinds;
// painting cells by dragging with either button. Each paint and size change
// is a step of the window's history.

#include <optional>
#include <vector>

#include "environment/grid_world.h"
#include "platform/dialog.h"
#include "platform/surface.h"
#include "ui/main_history.h"

class GRID_VIEW {
public:
    GRID_VIEW(platform::DIALOG& window, GRID_WORLD& world, MAIN_HISTORY& history);
    GRID_VIEW(const GRID_VIEW&) = delete;
    GRID_VIEW& operator=(const GRID_VIEW&) = delete;

    struct CELL {
        int x = 0, y = 0;
        friend bool operator==(const CELL&, const CELL&) = default;
    };
    // The empty cells Bob has stood on in the episode show_episode shows.
    static constexpr platform::COLOR path_colour = platform::rgb(255, 224, 128);
    // The smallest cell that shows the ring that marks Bob.
    static constexpr int bob_ring_min_cell = 7;

    // The window opens: default sizes, grid shown, the collapsed size
    // measured, the window laid out, the world cleared and drawn; then the
    // kinds, spinners, size boxes and the Show/Hide button's text. The view
    // takes size events from here on.
    void open();
    // The window goes: a drag in progress ends, the surface is released.
    void close();

    // Sizes the window and the picture for the grid and rebuilds the memory
    // surface; with the grid hidden, collapses the window.
    void layout_view();
    // Draws the world off screen, refreshes the info texts and shows it.
    void draw_grid();
    // Shows another world than the window's (an episode of exploring, with
    // Bob where he stands in it), the cells of `path` marked; the info texts
    // stay as they are, and a paint of the window keeps the picture. draw_grid
    // shows the window's own world again.
    void show_episode(const GRID_WORLD& world, const std::vector<CELL>& path);
    // The cell under a point of the picture, none on a grid line or outside.
    std::optional<CELL> cell_at_point(int px, int py) const;
    // The world changed under the view (a file, an example, Undo): the size
    // boxes and spinners show its sizes, the window is laid out and drawn.
    void show_world();
    // The Show/Hide Grid button.
    void show_hide_grid();
    // The window was laid out afresh at another text size (its template's
    // size): the collapsed size is measured again and the window sized around
    // the grid, whose cells keep their size.
    void rescale();
    // Scrolls the view to Bob's cell and two cells round it.
    void show_bob();
    // A move of Bob during a drag: what the drag paints after it is a step
    // of its own.
    void part_drag();
    // Keyboard focus for the picture (a Tab stop with a focus frame) while
    // on; off, a picture that had the focus hands it to Start Network.
    void take_focus(bool on);
    bool has_focus() const;

    // The window's events that are the view's.
    void on_paint();
    void on_size();
    void on_mouse(platform::mouse_event event, platform::POINT point);
    // A size spinner moved: true when the event was the view's.
    bool on_vscroll(int id, int position, bool end);
    void on_selection_change(int id);

    // State the window tests look at.
    bool grid_shown() const { return grid_shown_; }
    int bitmap_side() const { return bitmap_side_; }
    const platform::SURFACE& memory_surface() const { return memory_; }
    platform::SIZE collapsed_size() const { return {collapsed_width_, collapsed_height_}; }
    int left_kind() const { return left_kind_; }
    int right_kind() const { return right_kind_; }

private:
    void show_sizes();
    // The world's cells on the memory surface, the empty ones of `path`
    // marked.
    void paint_cells(const GRID_WORLD& world, const std::vector<CELL>& path);
    void mark_bob(const GRID_WORLD& world);
    void paint_point(platform::POINT picture_point, int kind);
    // A drag from one reported point to the next (client coordinates).
    void paint_stroke(platform::POINT from, platform::POINT to, int kind);
    void start_painting(bool left);
    // Narrows the window to the screen it is on: what the window cannot
    // widen by goes off the view of the grid, which then scrolls.
    void fit_to_screen(platform::SIZE& view);

    platform::DIALOG& window_;
    GRID_WORLD& world_;
    MAIN_HISTORY& history_;

    bool grid_shown_ = true;
    bool episode_shown_ = false; // the picture holds show_episode's world
    bool left_painting_ = false;
    bool right_painting_ = false;
    platform::POINT stroke_at_; // where the drag was last reported
    int left_kind_ = WALL;
    int right_kind_ = EMPTY_SPACE;
    int bitmap_side_ = 0;
    platform::SURFACE memory_;
    int collapsed_width_ = 0;
    int collapsed_height_ = 0;
    int extra_height_ = 0;
    bool extra_height_measured_ = false;
    bool view_ready_ = false;
    bool controls_exist_ = false;
    int window_width_ = 0;
    int window_height_ = 0;
};
