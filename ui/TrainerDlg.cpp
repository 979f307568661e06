#include "ui/TrainerDlg.h"

#include <cmath>
#include <cstdint>

#include "io/numbers.h"
#include "platform/application.h"
#include "platform/prompter.h"
#include "training/trainer.h"
#include "ui/resource.h"

using namespace platform;

namespace {

// A run writes a progress line every 100 epochs, which on a small set is
// hundreds of lines a second; laying out and painting each one took longer
// than the epochs between two lines. The box takes the new text at most 20
// times a second, and the rest as the run ends.
constexpr std::uint32_t progress_period_ms = 50;

} // namespace

const DIALOG_TEMPLATE trainer_template{
    IDD_TRAINER,
    "Dialog",
    230,
    89,
    {{IDC_TRAINER_PROGRESS, EDIT, "", 7, 7, 110, 57, MULTILINE | HSCROLL},
     {IDC_TRAINER_LEARNING_RATE_LABEL, LABEL_RIGHT, "Learning Rate:", 121, 14, 59, 8},
     {IDC_TRAINER_LEARNING_RATE, EDIT, "", 183, 10, 40, 14, CENTERED},
     {IDC_TRAINER_MOMENTUM_LABEL, LABEL_RIGHT, "Momentum Term:", 121, 31, 59, 8},
     {IDC_TRAINER_MOMENTUM, EDIT, "", 183, 28, 40, 14, CENTERED},
     {IDC_TRAINER_TOLERANCE_LABEL, LABEL_RIGHT, "Tolerance:", 133, 48, 47, 8},
     {IDC_TRAINER_TOLERANCE, EDIT, "", 183, 45, 40, 14, CENTERED},
     {IDC_TRAINER_TRAIN, BUTTON, "Train Network", 31, 68, 60, 14},
     {IDC_TRAINER_CLOSE, DEFAULT_BUTTON, "Close", 173, 68, 50, 14}}};

TrainerDlg::TrainerDlg(DIALOG* parent) : DIALOG(trainer_template, parent) {}

TrainerDlg::~TrainerDlg() {
    destroy_window();
}

void TrainerDlg::set_training_set(const TRAINING_SET* set, int count) {
    set_ = set;
    count_ = count;
}

void TrainerDlg::watch_training(std::function<void(const GENERIC_BACKPROP_NETWORK&)> watcher) {
    watcher_ = std::move(watcher);
}

std::unique_ptr<GENERIC_BACKPROP_NETWORK> TrainerDlg::take_trained_network() {
    return std::move(trained_);
}

std::optional<double> TrainerDlg::read_parameter(const std::string& text) {
    std::optional<double> value = io::leading_double(text);
    // nan and inf are numbers to strtod, but no learning rate, momentum term
    // or tolerance.
    if (!value || !std::isfinite(*value) || *value <= 0.0)
        return std::nullopt;
    return value;
}

void TrainerDlg::on_init_dialog() {
    running_ = false;
    trained_.reset();
    learning_rate_ = momentum_ = tolerance_ = 0.0;
    for (int box : {IDC_TRAINER_LEARNING_RATE, IDC_TRAINER_MOMENTUM, IDC_TRAINER_TOLERANCE})
        set_text(box, "0.00");
}

void TrainerDlg::on_command(int id) {
    if (id == IDC_TRAINER_TRAIN)
        train_or_stop();
    else if (id == IDC_TRAINER_CLOSE)
        close(ID_OK);
}

void TrainerDlg::on_cancel() {
    if (escape_key_down())
        return; // Escape alone never closes the dialog
    close(ID_CANCEL);
}

void TrainerDlg::close(int result) {
    // A run in progress is stopped first, as the Stop button would: it ends
    // after its current epoch, and its network is the one handed over.
    running_ = false;
    end_dialog(result);
}

bool TrainerDlg::take_parameter(int box, const char* message, double& value) {
    std::optional<double> read = read_parameter(text(box));
    if (!read) {
        platform::message_box(message, "OOPS!", ICON_EXCLAMATION);
        set_focus(box);
        return false;
    }
    value = *read;
    return true;
}

void TrainerDlg::train_or_stop() {
    if (running_) {
        // The press came in through the run's idle hook: only ask it to stop.
        running_ = false;
        return;
    }
    // The checks go in this order whatever the boxes' order on screen.
    double momentum = 0.0, learning_rate = 0.0, tolerance = 0.0;
    if (!take_parameter(IDC_TRAINER_MOMENTUM, "Need a value for momentum!", momentum) ||
        !take_parameter(IDC_TRAINER_LEARNING_RATE, "Need a value for learning rate!",
                        learning_rate) ||
        !take_parameter(IDC_TRAINER_TOLERANCE, "Need a value for tolerance!", tolerance))
        return;
    // The run works on these copies: typing during a run changes nothing
    // until the next start.
    momentum_ = momentum;
    learning_rate_ = learning_rate;
    tolerance_ = tolerance;

    set_text(IDC_TRAINER_TRAIN, "Stop Training");
    running_ = true;
    const TRAINING_SET& set = set_ && count_ > 0 ? *set_ : empty_set_;
    TRAINING_PARAMETERS parameters;
    parameters.learning_rate = learning_rate_;
    parameters.momentum = momentum_;
    parameters.tolerance = tolerance_;
    std::unique_ptr<GENERIC_BACKPROP_NETWORK> network = new_training_network(parameters);
    std::string held; // progress text not yet in the box
    std::uint32_t written_at = tick_count();
    TRAINING_HOOKS hooks;
    hooks.progress = [&](const std::string& text) {
        if (watcher_)
            watcher_(*network);
        held += text;
        std::uint32_t now = tick_count();
        if (now - written_at < progress_period_ms) // unsigned: the counter wraps
            return;
        replace_selection(IDC_TRAINER_PROGRESS, held);
        held.clear();
        written_at = now;
    };
    hooks.idle = [] { pump_messages(); };
    train_new_network(*network, set, parameters, running_, hooks);
    if (!held.empty())
        replace_selection(IDC_TRAINER_PROGRESS, held);
    // The earlier run's network, if any, goes now.
    trained_ = std::move(network);
    set_text(IDC_TRAINER_TRAIN, "Train Network");
}
