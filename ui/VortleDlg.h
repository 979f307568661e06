#pragma once
// The main window (template 102 with menu 129) and its grid view. It owns
// the grid world, the driver, the loaded network and the About box, and is
// the driver's host: the run loop reaches the window through DRIVER_HOST.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "environment/driver.h"
#include "environment/grid_world.h"
#include "platform/dialog.h"
#include "platform/surface.h"
#include "ui/AboutDlg.h"
#include "ui/NetworkViewDlg.h"
#include "ui/TrainerDlg.h"
#include "ui/TrainingDlg.h"
#include "ui/main_history.h"

class GENERIC_BACKPROP_NETWORK;
class TRAINING_SET;

extern const platform::DIALOG_TEMPLATE vortle_template;
extern const platform::MENU_TEMPLATE vortle_menu;

class VortleDlg : public platform::DIALOG, private DRIVER_HOST {
public:
    VortleDlg();
    ~VortleDlg() override;

    struct CELL {
        int x = 0, y = 0;
        friend bool operator==(const CELL&, const CELL&) = default;
    };

    // The grid view.
    // Sizes the window and the picture for the grid and rebuilds the memory
    // surface; with the grid hidden, collapses the window.
    void layout_view();
    // Draws the world off screen, refreshes the info texts and shows it.
    void draw_grid() override;
    // The cell under a point of the picture, none on a grid line or outside.
    std::optional<CELL> cell_at_point(int px, int py) const;

    // A network the trainer hands over or a file gave: it replaces the loaded
    // one (if any) and counts as loaded; none changes nothing. The status box
    // is not changed.
    void hand_over_network(std::unique_ptr<GENERIC_BACKPROP_NETWORK> trained);

    // State the window tests look at.
    GRID_WORLD& world() { return world_; }
    const DRIVER& driver() const { return driver_; }
    bool network_loaded() const { return network_loaded_; }
    GENERIC_BACKPROP_NETWORK* loaded_network() const { return network_.get(); }
    bool grid_shown() const { return grid_shown_; }
    int bitmap_side() const { return bitmap_side_; }
    const platform::SURFACE& memory_surface() const { return memory_; }
    platform::SIZE collapsed_size() const { return {collapsed_width_, collapsed_height_}; }
    int left_kind() const { return left_kind_; }
    int right_kind() const { return right_kind_; }
    AboutDlg& about_box() { return about_; }
    TrainingDlg& training_set_editor() { return training_dlg_; }
    TrainerDlg& network_trainer() { return trainer_dlg_; }
    const MAIN_HISTORY& history() const { return history_; }
    // The set and count the trainer gets; none and 0 until the editor was
    // opened, a move recorded or an example's set taken.
    const TRAINING_SET* training_set() const { return training_set_; }
    int training_count() const { return training_count_; }
    bool driving() const { return driving_; }
    bool recording() const { return recording_; }
    // Where Open Example finds the example mazes; found beside the program
    // when not set.
    void set_examples_folder(std::string folder) { examples_folder_ = std::move(folder); }
    NetworkViewDlg& network_view() { return network_view_; }

protected:
    void on_init_dialog() override;
    void on_command(int id) override;
    void on_selection_change(int id) override;
    void on_vscroll(int id, int position, bool end) override;
    void on_mouse(platform::mouse_event event, platform::POINT point) override;
    void on_paint() override;
    void on_size() override;
    void on_focus(int id) override;
    bool on_arrow_key(platform::arrow_key key) override; // driving Bob
    void on_destroy() override;
    void on_ok() override {}   // Enter never closes the main window
    void on_cancel() override; // close box, Alt+F4, Escape

private:
    // DRIVER_HOST: what the run loop needs of the window.
    std::uint32_t tick_count() override;
    void pump_one_message(std::uint32_t max_wait_ms) override;
    void set_outputs_text(const std::string& text) override;
    void set_status_text(const std::string& text) override;
    void set_sensor_text(const std::string& text) override;
    void set_start_button_text(const std::string& text) override;
    void set_speed_button_text(const std::string& text) override;
    void enable_command(int command_id, bool enabled) override;
    void message_box(const MESSAGE_BOX& box) override;
    GENERIC_BACKPROP_NETWORK* network() override;
    void run_changed(bool running) override;
    void step_taken(const STEP_RECORD& step, const GENERIC_BACKPROP_NETWORK& network) override;

    void init_grid_view();
    void close_request();
    void clear();
    void reset();
    void show_hide_grid();
    void open_network();
    void save_network();
    void open_layout();
    void save_layout();
    void open_training_set_editor();
    void open_network_trainer();
    void open_network_view();
    void paint_point(platform::POINT picture_point, int kind);
    void start_painting(bool left);
    void show_sizes();
    // Narrows the window to the screen it is on: what the window cannot
    // widen by goes off the view of the grid, which then scrolls.
    void fit_to_screen(platform::SIZE& view);

    // Driving Bob by the arrow keys, recording his moves, the example mazes.
    void set_driving(bool on);
    void set_recording(bool on);
    void drive_bob(int direction);
    void show_bob(); // scrolls the grid's view to Bob's cell
    void record_line(const DRIVEN_MOVE& driven);
    void open_example(int index);
    // The trainer sees the editor's set and count from now on.
    void follow_training_set();

    // The Edit menu and the main window's history.
    void undo_redo(bool undo);
    void update_menus();

    GRID_WORLD world_;
    DRIVER driver_;
    std::unique_ptr<GENERIC_BACKPROP_NETWORK> network_;
    bool network_loaded_ = false;
    // The training set editor's set and its count, for the trainer; none and
    // 0 until the editor has been opened.
    TRAINING_SET* training_set_ = nullptr;
    int training_count_ = 0;
    AboutDlg about_;
    // The training dialogs, reused at every opening; the editor holds the
    // application's training set.
    TrainingDlg training_dlg_;
    TrainerDlg trainer_dlg_;
    MAIN_HISTORY history_{world_, training_dlg_.lines()};
    bool driving_ = false;
    bool recording_ = false;
    std::string examples_folder_;
    // The network view: modeless, one at a time; fed by the steps, the
    // hand-overs and the trainer's progress.
    NetworkViewDlg network_view_;

    // Grid view state.
    bool grid_shown_ = true;
    bool left_painting_ = false;
    bool right_painting_ = false;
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
