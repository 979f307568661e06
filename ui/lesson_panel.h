#pragma once
// The network view's lesson ("Step Through a Line"): one line of the
// training set learned step by step (training/lesson.h) on a copy of the
// network that drives Bob or of a network file opened in the view, with
// each step's arithmetic under the picture and what it computes highlighted
// in it. Next, Back, Start and Finish Line move through the line's steps
// (Right or Space, Left, Home); Next Line goes on with the next line from
// the weights reached; Keep These Weights hands them to the main window;
// Export Worksheet... saves the line's steps as CSV.
//
// The view owns the panel, passes on the events of the lesson's controls
// while a lesson runs, and draws the state the panel gives. Nothing the
// lesson does reaches the network it studies: only Keep These Weights
// changes what drives Bob.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "learning/network_snapshot.h"
#include "platform/dialog.h"
#include "training/lesson.h"
#include "training/training_set.h"
#include "training/worksheet.h"

class GENERIC_BACKPROP_NETWORK;

class LESSON_PANEL {
public:
    // `set_text` sets a text control of the view (once: the view keeps what
    // it set last).
    LESSON_PANEL(platform::DIALOG& view, std::function<void(int, const std::string&)> set_text);
    LESSON_PANEL(const LESSON_PANEL&) = delete;
    LESSON_PANEL& operator=(const LESSON_PANEL&) = delete;

    // Where the lines come from, and who takes kept weights (the main
    // window, as it takes the trainer's network).
    void set_training_set(const TRAINING_SET* set) { set_ = set; }
    void set_keeper(std::function<void(std::unique_ptr<GENERIC_BACKPROP_NETWORK>)> keep) {
        keep_ = std::move(keep);
    }
    // The networks a lesson can study: the one that drives Bob (none: none
    // is loaded) and a file opened in the view (none: none that can be
    // studied). Both stay their owners'; the lesson takes a copy when it
    // starts. A lesson under way goes on with its copy.
    void set_bob_network(const GENERIC_BACKPROP_NETWORK* network);
    void set_file_network(const GENERIC_BACKPROP_NETWORK* network, const std::string& name);
    bool can_study() const { return bob_ || file_; }

    bool active() const { return active_; }
    // The view's window opened: the lesson's controls shown or hidden by the
    // mode, and the window sized for it.
    void open();
    // A lesson starts at the line in the line box, on the file's network
    // (when `file` and there is one) or on Bob's.
    void begin(bool file);
    void end();
    // A fresh lesson on the file's network (just opened in the view).
    void study_file();

    // The view's events while a lesson runs: true when the panel took them.
    bool on_command(int id);
    bool on_selection_change(int id);
    bool on_arrow_key(platform::arrow_key key);
    bool on_plain_key(platform::plain_key key);
    bool on_enter();

    // What the view shows: the copy as the steps done leave it, the step's
    // node (or link and its two nodes) highlighted, and the view's state
    // text.
    const NETWORK_SNAPSHOT& state() const { return state_; }
    void highlight(platform::NETWORK_PICTURE_DATA& data) const;
    std::string state_text() const;
    // What the last command did, for the line under the picture, once:
    // "Worksheet saved to ..."; empty when it has nothing to say.
    std::string take_notice() { return std::exchange(notice_, {}); }

    // For the window tests.
    const LESSON* lesson() const { return lesson_.get(); }
    std::size_t steps_done() const { return done_; }
    lesson_digits digits() const { return digits_; }

private:
    void restart();
    void go_to(std::size_t done);
    void next_line();
    void keep();
    void export_worksheet();
    void fill_network_choice();
    void show_mode();
    void show_texts();
    const LESSON_STEP* current_step() const;
    std::string line_text() const;
    bool can_keep() const;

    platform::DIALOG& view_;
    std::function<void(int, const std::string&)> set_text_;
    const TRAINING_SET* set_ = nullptr;
    std::function<void(std::unique_ptr<GENERIC_BACKPROP_NETWORK>)> keep_;
    const GENERIC_BACKPROP_NETWORK* bob_ = nullptr;
    const GENERIC_BACKPROP_NETWORK* file_ = nullptr;
    std::string file_name_;

    bool active_ = false;
    bool on_file_ = false; // the lesson studies the file's network
    std::string studied_;  // what the lesson's copy is a copy of, in words
    int line_ = 0;         // the line asked for, from the line box
    std::unique_ptr<LESSON> lesson_;
    std::size_t done_ = 0;   // steps done of the lesson's line
    NETWORK_SNAPSHOT state_; // the copy after them
    lesson_digits digits_ = lesson_digits::six;
    std::string notice_;
};
