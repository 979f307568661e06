#include "ui/TrainerDlg.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "io/numbers.h"
#include "io/save_file.h"
#include "io/translate.h"
#include "platform/application.h"
#include "platform/prompter.h"
#include "ui/file_dialogs.h"
#include "ui/message_texts.h"
#include "ui/resource.h"

using namespace platform;

namespace {

// A run writes a progress line every 100 epochs, which on a small set is
// hundreds of lines a second; laying out and painting each one took longer
// than the epochs between two lines. The box takes the new text at most 20
// times a second, and the rest as the run ends.
constexpr std::uint32_t progress_period_ms = 50;

// The progress box keeps this many lines: a run that never ends would
// otherwise fill the memory.
constexpr int progress_lines = 10000;

// Writes an export through the safe save path; a failure is reported with
// its reason and leaves the file that was there as it was.
void write_export(const std::string& path, const std::string& content, const char* empty_reason) {
    std::string error = empty_reason;
    if (content.empty() || !io::save_file(path, content, error))
        platform::message_box(io::tr(unable_to_save_text), io::tr("ERROR!"), ICON_STOP, error);
}

// A run's legend entry: its parameters, on two lines.
std::string run_name(const TRAINING_PARAMETERS& p) {
    const std::string seed =
        p.seed ? io::format(io::tr("seed %u"), static_cast<unsigned>(*p.seed)) : io::tr("no seed");
    return io::format(io::tr("rate %s, momentum %s\ntolerance %s, %s"),
                      io::shortest(p.learning_rate).c_str(), io::shortest(p.momentum).c_str(),
                      io::shortest(p.tolerance).c_str(), seed.c_str());
}

// "Max Epochs must be a whole number of 1 or more, or blank for none."
std::string field_refusal(const char* field, const char* range) {
    return io::format(io::tr("%s must be %s, or blank for none."), field, io::tr(range));
}

} // namespace

const DIALOG_TEMPLATE trainer_template{
    IDD_TRAINER,
    io::tr_noop("Dialog"),
    340,
    300,
    {{IDC_TRAINER_PROGRESS, EDIT, "", 7, 7, 110, 57,
      READ_ONLY | SELECTABLE | MULTILINE | HSCROLL | VSCROLL | LOG_LINES},
     {IDC_TRAINER_LEARNING_RATE_LABEL, LABEL_RIGHT, io::tr_noop("Learning Rate:"), 121, 14, 59, 8},
     {IDC_TRAINER_LEARNING_RATE, EDIT, "", 183, 10, 40, 14, CENTERED},
     {IDC_TRAINER_MOMENTUM_LABEL, LABEL_RIGHT, io::tr_noop("Momentum Term:"), 121, 31, 59, 8},
     {IDC_TRAINER_MOMENTUM, EDIT, "", 183, 28, 40, 14, CENTERED},
     {IDC_TRAINER_TOLERANCE_LABEL, LABEL_RIGHT, io::tr_noop("Tolerance:"), 133, 48, 47, 8},
     {IDC_TRAINER_TOLERANCE, EDIT, "", 183, 45, 40, 14, CENTERED},
     {IDC_TRAINER_TRAIN, BUTTON, io::tr_noop("Train Network"), 31, 68, 60, 14},
     {IDC_TRAINER_CLOSE, DEFAULT_BUTTON, io::tr_noop("Close"), 173, 68, 50, 14},
     {IDC_TRAINER_MAX_EPOCHS_LABEL, LABEL_RIGHT, io::tr_noop("Max Epochs:"), 229, 14, 51, 8},
     {IDC_TRAINER_MAX_EPOCHS, EDIT, "", 283, 10, 50, 14, CENTERED},
     {IDC_TRAINER_TARGET_LABEL, LABEL_RIGHT, io::tr_noop("Target Error:"), 229, 31, 51, 8},
     {IDC_TRAINER_TARGET, EDIT, "", 283, 28, 50, 14, CENTERED},
     {IDC_TRAINER_SEED_LABEL, LABEL_RIGHT, io::tr_noop("Seed:"), 229, 48, 51, 8},
     {IDC_TRAINER_SEED, EDIT, "", 283, 45, 50, 14, CENTERED},
     {IDC_TRAINER_BLANK_HINT, LABEL_RIGHT, io::tr_noop("Leave blank for none."), 229, 66, 104, 8},
     {IDC_TRAINER_CHART, CHART, "", 7, 86, 326, 168},
     {IDC_TRAINER_SUMMARY, LABEL, "", 7, 258, 326, 18},
     {IDC_TRAINER_SAVE_PNG, BUTTON, io::tr_noop("Save Chart as PNG..."), 7, 280, 86, 14},
     {IDC_TRAINER_SAVE_SVG, BUTTON, io::tr_noop("Save Chart as SVG..."), 97, 280, 86, 14},
     {IDC_TRAINER_SAVE_CSV, BUTTON, io::tr_noop("Save Curve as CSV..."), 187, 280, 86, 14}}};

TrainerDlg::TrainerDlg(DIALOG* parent)
    : RUN_DIALOG(trainer_template, parent), chart_(*this, IDC_TRAINER_CHART) {}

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

std::optional<EXPERIMENT_RUN> TrainerDlg::take_last_run() {
    return std::exchange(last_run_, std::nullopt);
}

void TrainerDlg::show_next(const EXPERIMENT_RUN& values) {
    shown_next_ = values;
}

void TrainerDlg::show_values(const EXPERIMENT_RUN& v) {
    set_text(IDC_TRAINER_LEARNING_RATE, io::shortest(v.learning_rate));
    set_text(IDC_TRAINER_MOMENTUM, io::shortest(v.momentum));
    set_text(IDC_TRAINER_TOLERANCE, io::shortest(v.tolerance));
    set_text(IDC_TRAINER_MAX_EPOCHS, v.max_epochs ? std::to_string(*v.max_epochs) : "");
    set_text(IDC_TRAINER_TARGET, v.target_error ? io::shortest(*v.target_error) : "");
    set_text(IDC_TRAINER_SEED, v.seed ? std::to_string(*v.seed) : "");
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
    chart_.clear();
    last_run_.reset();
    for (int box : {IDC_TRAINER_LEARNING_RATE, IDC_TRAINER_MOMENTUM, IDC_TRAINER_TOLERANCE})
        set_text(box, "0.00");
    if (shown_next_)
        show_values(*std::exchange(shown_next_, std::nullopt));
    keep_last_lines(IDC_TRAINER_PROGRESS, progress_lines);
    set_chart_axes(
        IDC_TRAINER_CHART, {io::tr("epoch"), false, 0.0, 0.0, true},
        {io::tr("error (log scale)"), true},
        {io::tr("lines learned (pale lines)"), false, 0.0, count_ > 0 ? count_ : 1.0, true});
    set_text(IDC_TRAINER_SUMMARY, before_run_text(set_ && count_ > 0 ? *set_ : empty_set_));
    for (int button : {IDC_TRAINER_SAVE_PNG, IDC_TRAINER_SAVE_SVG, IDC_TRAINER_SAVE_CSV})
        enable(button, false); // until there is a run to save
}

void TrainerDlg::on_command(int id) {
    switch (id) {
    case IDC_TRAINER_TRAIN:
        train_or_stop();
        break;
    case IDC_TRAINER_CLOSE:
        close(ID_OK);
        break;
    case IDC_TRAINER_SAVE_PNG:
        save_picture(IMAGE_PNG);
        break;
    case IDC_TRAINER_SAVE_SVG:
        save_picture(IMAGE_SVG);
        break;
    case IDC_TRAINER_SAVE_CSV:
        save_curve();
        break;
    }
}

bool TrainerDlg::take_parameter(int box, const char* message, double& value) {
    std::optional<double> read = read_parameter(text(box));
    if (!read) {
        platform::message_box(message, io::tr("OOPS!"), ICON_EXCLAMATION);
        set_focus(box);
        return false;
    }
    value = *read;
    return true;
}

bool TrainerDlg::take_rules_and_seed(TRAINING_PARAMETERS& parameters) {
    auto refuse = [this](int box, const char* field, const char* range) {
        platform::message_box(field_refusal(field, range), io::tr("OOPS!"), ICON_EXCLAMATION);
        set_focus(box);
        return false;
    };
    const std::string max_epochs = text(IDC_TRAINER_MAX_EPOCHS);
    if (!is_blank(max_epochs) && !(parameters.rules.max_epochs = parse_max_epochs(max_epochs)))
        return refuse(IDC_TRAINER_MAX_EPOCHS, io::tr("Max Epochs"), max_epochs_range);
    const std::string target = text(IDC_TRAINER_TARGET);
    if (!is_blank(target) && !(parameters.rules.target_error = parse_target_error(target)))
        return refuse(IDC_TRAINER_TARGET, io::tr("Target Error"), target_error_range);
    const std::string seed = text(IDC_TRAINER_SEED);
    if (!is_blank(seed) && !(parameters.seed = parse_seed(seed)))
        return refuse(IDC_TRAINER_SEED, io::tr("Seed"), seed_range);
    // A network whose error became nan or inf never learns a line again: a
    // run that is to end by itself stops there.
    parameters.rules.stop_on_divergence = parameters.rules.any_limit();
    return true;
}

void TrainerDlg::start_curves(const TRAINING_PARAMETERS& parameters) {
    // The error over the lines learned, thin and pale.
    chart_.start_run(run_name(parameters));
    for (int button : {IDC_TRAINER_SAVE_PNG, IDC_TRAINER_SAVE_SVG, IDC_TRAINER_SAVE_CSV})
        enable(button, true);
}

void TrainerDlg::on_curve_point(const EPOCH_REPORT& point) {
    chart_.add_point(static_cast<double>(point.epoch), point.error, double(point.learned));
}

void TrainerDlg::train_or_stop() {
    if (stop_if_running())
        return;
    // The checks go in this order whatever the boxes' order on screen.
    double momentum = 0.0, learning_rate = 0.0, tolerance = 0.0;
    if (!take_parameter(IDC_TRAINER_MOMENTUM, io::tr("Need a value for momentum!"), momentum) ||
        !take_parameter(IDC_TRAINER_LEARNING_RATE, io::tr("Need a value for learning rate!"),
                        learning_rate) ||
        !take_parameter(IDC_TRAINER_TOLERANCE, io::tr("Need a value for tolerance!"), tolerance))
        return;
    TRAINING_PARAMETERS parameters;
    if (!take_rules_and_seed(parameters))
        return;
    // An empty set has nothing to teach: no run, and no untrained network to
    // replace the one the main window holds.
    if (!set_ || count_ <= 0) {
        set_text(IDC_TRAINER_SUMMARY, io::tr(empty_set_no_run_text));
        return;
    }
    // The run works on these copies: typing during a run changes nothing
    // until the next start.
    momentum_ = parameters.momentum = momentum;
    learning_rate_ = parameters.learning_rate = learning_rate;
    tolerance_ = parameters.tolerance = tolerance;
    const TRAINING_SET& set = *set_;
    set_text(IDC_TRAINER_TRAIN, io::tr("Stop Training"));
    EXPERIMENT_RUN run;
    std::unique_ptr<GENERIC_BACKPROP_NETWORK> network =
        new_training_network(parameters, &run.start);
    set_text(IDC_TRAINER_SUMMARY, before_run_text(set));
    start_curves(parameters);
    running_ = true;

    std::string held; // progress text not yet in the box
    std::uint32_t written_at = tick_count();
    TRAINING_HOOKS hooks;
    hooks.progress_words = {io::tr(progress_line_text), io::tr(closing_line_text)};
    hooks.progress = [&](const std::string& text) {
        if (watcher_)
            watcher_(*network);
        held += text;
        std::uint32_t now = tick_count();
        if (now - written_at < progress_period_ms) // unsigned: the counter wraps
            return;
        append_text(IDC_TRAINER_PROGRESS, held);
        held.clear();
        written_at = now;
    };
    CURVE_RECORDER curve;
    hooks.curve = [this, &curve](const EPOCH_REPORT& point) {
        on_curve_point(point);
        curve.add(point);
    };
    hooks.diverged = [&](const EPOCH_REPORT& report) {
        // Said at once; with no stop rule the run goes on until Stop.
        if (!parameters.rules.stop_on_divergence)
            set_text(IDC_TRAINER_SUMMARY,
                     divergence_warning(report.epoch, report.error, parameters));
    };
    hooks.idle = [] { pump_messages(); };
    const TRAINING_OUTCOME outcome = train_new_network(*network, set, parameters, running_, hooks);
    // The chart draws its last points once its time has come.
    if (!held.empty())
        append_text(IDC_TRAINER_PROGRESS, held);
    set_text(IDC_TRAINER_SUMMARY, training_summary(outcome, parameters));
    // The earlier run's network, if any, goes now.
    trained_ = std::move(network);
    run.learning_rate = learning_rate;
    run.momentum = momentum;
    run.tolerance = tolerance;
    run.max_epochs = parameters.rules.max_epochs;
    run.target_error = parameters.rules.target_error;
    run.seed = parameters.seed;
    run.outcome = outcome;
    run.curve = curve.finish();
    last_run_ = std::move(run);
    set_text(IDC_TRAINER_TRAIN, io::tr("Train Network"));
}

void TrainerDlg::save_picture(image_format format) {
    std::optional<std::string> path =
        ask_for_file(*this, format == IMAGE_PNG ? file_kind::chart_png : file_kind::chart_svg,
                     file_action::save);
    if (path)
        write_export(*path, chart_image(IDC_TRAINER_CHART, format),
                     io::tr("the chart could not be drawn"));
}

void TrainerDlg::save_curve() {
    if (chart_.runs().empty())
        return;
    std::optional<std::string> path = ask_for_file(*this, file_kind::curve_csv, file_action::save);
    if (!path)
        return;
    // The chart keeps every point of the run's curve (older ones thinned on a
    // run of more than 10,000,000 epochs), both series alike.
    const RUN_CURVES& run = chart_.runs().back();
    const std::vector<CHART_POINT> errors = chart_points(IDC_TRAINER_CHART, run.line);
    const std::vector<CHART_POINT> learned = chart_points(IDC_TRAINER_CHART, run.pale);
    std::vector<EPOCH_REPORT> reports;
    for (std::size_t i = 0; i < errors.size() && i < learned.size(); ++i)
        reports.push_back({static_cast<long long>(errors[i].x), static_cast<int>(learned[i].y),
                           count_, errors[i].y});
    write_export(*path, curve_csv(reports), "");
}
