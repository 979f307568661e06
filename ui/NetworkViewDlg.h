#pragma once
// The network view (template 150): a modeless window over the main window
// that draws a network, node by node and link by link. Live, it shows the
// network that drives Bob at each of his steps (the values the network
// computed for that step, read from its nodes), or the trainer's network at
// each progress report of a run. It keeps the last 200 steps of the current
// or last run, to step back and forth through; it opens a network or
// ADALINE file just to look at it; it exports the picture as PNG and SVG.
// Pointing at a node or link shows its numbers, a click pins them. While
// the trainer's network is shown, the links can show their change since the
// report before instead of their weight ("Links by change"). Its
// lesson ("Step Through a Line", ui/lesson_panel.h) shows one training
// line's learning step by step on a copy of a network.
//
// The main window owns it and feeds it (show_network, show_step,
// show_training) whether it is open or not; it changes nothing it is shown.
// It opens beside the main window, a window of its own, and takes input
// while the main window's modal dialogs (the trainer during a run among
// them) are open.

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "environment/driver.h"
#include "learning/network_snapshot.h"
#include "platform/dialog.h"
#include "ui/lesson_panel.h"
#include "ui/step_history.h"

class GENERIC_BACKPROP_NETWORK;

// A network as the view draws it: the sensors' and moves' names on an
// 8-input, 4-output network, the bias apart, `marked_output` (if not -1)
// ringed. The printed report draws it too.
platform::NETWORK_PICTURE_DATA picture_of(const NETWORK_SNAPSHOT& snapshot, int marked_output);

extern const platform::DIALOG_TEMPLATE network_view_template;

class NetworkViewDlg : public platform::DIALOG {
public:
    explicit NetworkViewDlg(platform::DIALOG* parent);
    ~NetworkViewDlg() override;

    // The network that drives Bob now (none: none is loaded), after it was
    // loaded, handed over or the view opened: shown live.
    void show_network(const GENERIC_BACKPROP_NETWORK* network);
    // One of Bob's steps, kept in the history; shown when the view is live.
    void show_step(const STEP_RECORD& step, const GENERIC_BACKPROP_NETWORK& network);
    // The trainer's network at a progress report: shown while open and live
    // (a step or file looked at stays).
    void show_training(const GENERIC_BACKPROP_NETWORK& network);
    // Where a lesson takes its lines, and who takes the weights a lesson
    // keeps (the main window, as from the trainer).
    void set_training_set(const TRAINING_SET* set) { lesson_.set_training_set(set); }
    void on_keep_weights(std::function<void(std::unique_ptr<GENERIC_BACKPROP_NETWORK>)> keep) {
        lesson_.set_keeper(std::move(keep));
    }

    // What the view shows, for the window tests.
    enum class showing { live, step, file, lesson };
    showing shown_kind() const { return showing_; }
    std::size_t shown_step() const { return position_; } // while showing a step
    const NETWORK_SNAPSHOT& shown_network() const { return shown_; }
    const STEP_HISTORY& history() const { return history_; }
    const LESSON_PANEL& lesson() const { return lesson_; }

protected:
    void on_init_dialog() override;
    void on_command(int id) override;
    void on_selection_change(int id) override; // a click on the picture
    void on_hover(int id) override;
    bool on_arrow_key(platform::arrow_key key) override; // Left: Back, Right: Forward
    bool on_plain_key(platform::plain_key key) override; // in a lesson: Home, Space
    void on_ok() override;                               // Enter closes nothing
    void on_rescale() override;                          // a lesson's panel stays in view

private:
    enum class source { none, loaded, training };

    void back();
    void forward();
    void go_live();
    void start_or_end_lesson();
    // The window's height: the picture's, or with the lesson's panel under it.
    void fit_window();
    void open_file();
    void export_picture(platform::picture_format format);
    // Puts what is to be shown into the picture, the texts and the buttons.
    void show();
    void show_texts();
    void set_text_once(int id, const std::string& text); // only when it changed
    std::string state_text() const;
    // The winning output marked in the picture: the shown step's, if any.
    int marked_output() const;
    // The links show their change since the report before (the user's
    // choice, while the trainer's network is shown live), not their weight.
    bool shows_change() const;
    void colour_by_change(platform::NETWORK_PICTURE_DATA& picture) const;

    STEP_HISTORY history_;
    NETWORK_SNAPSHOT live_; // the live network as it stood last
    source source_ = source::none;
    bool live_is_step_ = false;        // live_ is the history's newest step
    NETWORK_SNAPSHOT training_before_; // the trainer's network at the report before
    bool missed_report_ = false;       // a report came while the view was closed
    bool links_by_change_ = false;
    NETWORK_SNAPSHOT file_;
    std::string file_name_;
    // The file's network, when a lesson can study it (8 inputs, 4 outputs).
    std::unique_ptr<GENERIC_BACKPROP_NETWORK> file_network_;
    showing showing_ = showing::live;
    std::size_t position_ = 0;
    NETWORK_SNAPSHOT shown_;
    std::map<int, std::string> texts_; // each text control's text as last set
    showing before_lesson_ = showing::live;
    LESSON_PANEL lesson_;
};
