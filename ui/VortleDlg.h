#pragma once
// The main window (template 102 with menu 129). It owns the grid world, its
// grid view (ui/grid_view.h), the driver, the loaded network and the child
// windows, and is the driver's host: the run loop reaches the window through
// DRIVER_HOST. Its commands (menu items and buttons) are rows of one table,
// each calling one handler.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "environment/driver.h"
#include "environment/grid_world.h"
#include "environment/layout_file.h"
#include "experiment/session.h"
#include "platform/dialog.h"
#include "ui/AboutDlg.h"
#include "ui/ExploreDlg.h"
#include "ui/NetworkViewDlg.h"
#include "ui/NoteDlg.h"
#include "ui/TrainerDlg.h"
#include "ui/TrainingDlg.h"
#include "ui/file_dialogs.h"
#include "ui/grid_view.h"
#include "ui/main_history.h"

class GENERIC_BACKPROP_NETWORK;
class TRAINING_SET;

extern const platform::DIALOG_TEMPLATE vortle_template;
extern const platform::MENU_TEMPLATE vortle_menu;

class VortleDlg : public platform::DIALOG, private DRIVER_HOST {
public:
    VortleDlg();
    ~VortleDlg() override;

    // The grid view's redraw, which the run loop calls too.
    void draw_grid() override;

    // A network the trainer hands over or a file gave: it replaces the loaded
    // one (if any) and counts as loaded; none changes nothing. The status box
    // is not changed. `origin` is where it came from, for the experiment.
    void hand_over_network(std::unique_ptr<GENERIC_BACKPROP_NETWORK> trained,
                           network_origin origin = network_origin::file);
    // A network the trainer trained, exploring built or a lesson kept:
    // handed over, the status box saying it is loaded if it said none was.
    void take_trained_network(std::unique_ptr<GENERIC_BACKPROP_NETWORK> trained,
                              network_origin origin);

    // State the window tests look at.
    GRID_WORLD& world() { return world_; }
    const DRIVER& driver() const { return driver_; }
    bool network_loaded() const { return network_loaded_; }
    GENERIC_BACKPROP_NETWORK* loaded_network() const { return network_.get(); }
    GRID_VIEW& grid_view() { return grid_; }
    AboutDlg& about_box() { return about_; }
    TrainingDlg& training_set_editor() { return training_dlg_; }
    TrainerDlg& network_trainer() { return trainer_dlg_; }
    ExploreDlg& explorer() { return explore_dlg_; }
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
    // The experiment the window would save now (File -> Save Experiment),
    // its note included.
    EXPERIMENT experiment() const;
    NoteDlg& note_dialog() { return note_dlg_; }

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
    void on_rescale() override; // the text scale changed (View -> Larger Text)
    void on_ok() override {}    // Enter never closes the main window
    void on_cancel() override;  // close box, Alt+F4, Escape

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

    // A command: its id and its handler, which runs as one step of the
    // history called `step` when it has one.
    struct COMMAND {
        int id;
        void (VortleDlg::*run)();
        const char* step = nullptr;
    };
    static const COMMAND commands_[];

    // The handlers of the commands.
    void start_stop();
    void toggle_speed();
    void show_hide_grid();
    void clear();
    void reset();
    void open_layout();
    void save_layout();
    void open_network();
    void save_network();
    void open_training_set_editor();
    void open_network_trainer();
    void open_network_view();
    void open_explorer();
    void show_about();
    void close_request();
    void toggle_driving();
    void toggle_recording();
    void undo();
    void redo();
    void toggle_larger_text();
    void open_example(int index);
    void open_experiment();
    void save_experiment();
    void export_report();

    // Open Experiment's steps once the file has read: the question, then
    // everything restored.
    bool may_replace_with_experiment();
    void restore_experiment(const EXPERIMENT& experiment,
                            std::unique_ptr<GENERIC_BACKPROP_NETWORK> network);

    // The outputs box, the counters' labels and the status box as Clear
    // leaves them.
    void show_fresh_texts();

    // What Open Layout and Save Layout share: the file asked for (`path`),
    // opened or saved, its message shown; none when the dialog was cancelled.
    std::optional<LAYOUT_RESULT> layout_file(file_action action, std::string& path);
    // The warning after a layout read with faults; none without.
    void warn_of_faults(const std::string& path, const LAYOUT_FAULTS& faults);

    // Driving Bob by the arrow keys, recording his moves.
    void set_driving(bool on);
    void set_recording(bool on);
    void drive_bob(int direction);
    void record_line(const DRIVEN_MOVE& driven);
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
    ExploreDlg explore_dlg_;
    MAIN_HISTORY history_{world_, training_dlg_.lines()};
    bool driving_ = false;
    bool recording_ = false;
    bool larger_text_ = false; // View -> Larger Text
    std::string examples_folder_;
    // The network view: modeless, one at a time; fed by the steps, the
    // hand-overs and the trainer's progress.
    NetworkViewDlg network_view_;
    // What an experiment keeps of this session, and its note.
    SESSION_RECORD session_;
    std::string note_;
    NoteDlg note_dlg_;
    bool last_step_moved_ = true; // of the walk in progress

    GRID_VIEW grid_{*this, world_, history_};
};
