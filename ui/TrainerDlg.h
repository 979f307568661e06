#pragma once
// The trainer dialog (template 140): the learning rate, the momentum term
// and the tolerance, a Train/Stop button and the progress box; below and to
// the right of them the optional stop rules and seed, the chart of the last
// five runs of this opening, the summary of the last run and its exports. A
// run trains a fresh 8-4-4 network on the editor's training set inside the
// button's handler; its idle hook lets the dialog's events (a second press
// is the stop request) in between epochs. The main window takes the network
// of the last run when the dialog has closed.

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "experiment/experiment.h"
#include "learning/backprop.h"
#include "platform/dialog.h"
#include "training/trainer.h"
#include "training/training_set.h"
#include "ui/run_chart.h"
#include "ui/run_dialog.h"

extern const platform::DIALOG_TEMPLATE trainer_template;

class TrainerDlg : public RUN_DIALOG {
public:
    explicit TrainerDlg(platform::DIALOG* parent);
    ~TrainerDlg() override;

    // The application's training set and its count, given before every
    // showing. With none (or a count of 0) a run sees an empty set.
    void set_training_set(const TRAINING_SET* set, int count);
    // The network the last run of this opening built; none when no run took
    // place. Taking it leaves none.
    std::unique_ptr<GENERIC_BACKPROP_NETWORK> take_trained_network();
    // The last run of this opening as an experiment keeps it: the values as
    // the user gave them, where the process stood as it began, how it ended
    // and its curve; none when no run took place. Taking it leaves none.
    std::optional<EXPERIMENT_RUN> take_last_run();
    // The next opening shows these values in its boxes (an opened
    // experiment's run) instead of "0.00" and blanks; later ones as before.
    void show_next(const EXPERIMENT_RUN& values);

    // Called from the progress sink with the network a run is training, at
    // each of its progress texts (every report and the closing line); the
    // network view watches through it. Empty: nobody watches.
    void watch_training(std::function<void(const GENERIC_BACKPROP_NETWORK&)> watcher);

    const GENERIC_BACKPROP_NETWORK* trained_network() const { return trained_.get(); }
    // The runs the chart (IDC_TRAINER_CHART) shows, the newest last: each
    // its error line and its pale line of the lines learned.
    const std::deque<RUN_CURVES>& curves() const { return chart_.runs(); }
    double learning_rate() const { return learning_rate_; }
    double momentum() const { return momentum_; }
    double tolerance() const { return tolerance_; }

    // A parameter box's value: its leading number, if that is a finite
    // number greater than 0.
    static std::optional<double> read_parameter(const std::string& text);

protected:
    void on_init_dialog() override;
    void on_command(int id) override; // 1091 Train/Stop, 1083 Close

private:
    void train_or_stop();
    // Reads one box; on a refusal shows the message, moves the focus into the
    // box and returns false.
    bool take_parameter(int box, const char* message, double& value);
    // Reads the stop rules and the seed; on a refusal says which field and
    // its valid range, moves the focus into it and returns false.
    bool take_rules_and_seed(TRAINING_PARAMETERS& parameters);
    void start_curves(const TRAINING_PARAMETERS& parameters);
    // The boxes as an opened experiment's run had them.
    void show_values(const EXPERIMENT_RUN& values);
    // Each progress report, as it goes out: the one place the numbers of a
    // progress line reach the dialog.
    void on_curve_point(const EPOCH_REPORT& point);
    void save_picture(platform::image_format format);
    void save_curve();

    const TRAINING_SET* set_ = nullptr;
    int count_ = 0;
    TRAINING_SET empty_set_;
    std::unique_ptr<GENERIC_BACKPROP_NETWORK> trained_;
    std::optional<EXPERIMENT_RUN> last_run_;
    std::optional<EXPERIMENT_RUN> shown_next_;
    std::function<void(const GENERIC_BACKPROP_NETWORK&)> watcher_;
    double learning_rate_ = 0.0;
    double momentum_ = 0.0;
    double tolerance_ = 0.0;
    RUN_CHART chart_; // the last five runs of this opening
};
