#include "training/trainer.h"

#include "training/contradictions.h"

#include "core/nodes.h"
#include "io/numbers.h"

#include <cmath>

namespace {

constexpr int report_interval = 100;
const char* const closing_line = "\r\nNetwork training complete!";

struct EPOCH {
    int learned = 0;
    double error = 0.0; // the last pattern's
};

// One pass over the set, pattern by pattern, in the set's order.
EPOCH run_epoch(GENERIC_BACKPROP_NETWORK& network, const TRAINING_SET& set, double tolerance) {
    EPOCH e;
    for (int position = 0; position < set.count(); ++position) {
        const PATTERN& p = set.pattern_at(position);
        network.learn_pattern(p); // set_inputs, run, set_targets, learn

        int within = 0;
        e.error = 0.0;
        for (int j = 0; j < 4; ++j) {
            if (within_tolerance(network.get_value(j), p.out_value(j), tolerance))
                ++within;
            e.error += std::fabs(network.get_error(j));
        }
        if (within == 4)
            ++e.learned;
    }
    return e;
}

// The ending that holds once `outcome.epochs` epochs have run, if any, in
// the order of precedence.
std::optional<training_end> ending(const TRAINING_OUTCOME& outcome, const STOP_RULES& rules,
                                   bool running) {
    if (outcome.learned >= outcome.count)
        return training_end::learned;
    if (outcome.epochs > 0) {
        if (rules.target_error && outcome.error <= *rules.target_error)
            return training_end::target;
        if (rules.stop_on_divergence && !std::isfinite(outcome.error))
            return training_end::diverged;
        if (rules.max_epochs && outcome.epochs >= *rules.max_epochs)
            return training_end::max_epochs;
    }
    if (!running)
        return training_end::stopped;
    return std::nullopt;
}

void report_epoch(const TRAINING_HOOKS& hooks, const EPOCH_REPORT& r) {
    if (hooks.progress)
        hooks.progress(io::format("%.0f.   %d/%d  Error: %.15f\r\n", static_cast<double>(r.epoch),
                                  r.learned, r.count, r.error));
    if (hooks.curve)
        hooks.curve(r);
}

} // namespace

const char* training_end_name(training_end end) {
    switch (end) {
    case training_end::learned:
        return "learned";
    case training_end::target:
        return "target";
    case training_end::diverged:
        return "diverged";
    case training_end::max_epochs:
        return "max_epochs";
    case training_end::stopped:
        return "stopped";
    }
    return "stopped";
}

bool replay_run_start(const RUN_START& start) {
    if (!advance_ids(start.next_node_id, start.next_link_id))
        return false;
    set_random_state(start.random_state);
    return true;
}

std::unique_ptr<GENERIC_BACKPROP_NETWORK>
new_training_network(const TRAINING_PARAMETERS& parameters, RUN_START* start) {
    if (parameters.seed)
        set_random_state(*parameters.seed);
    if (start)
        *start = {current_random_state(), next_node_id(), next_link_id()};
    const int layers[3] = {8, 4, 4};
    return std::make_unique<GENERIC_BACKPROP_NETWORK>(parameters.learning_rate, parameters.momentum,
                                                      3, layers);
}

TRAINING_RESULT run_training(const TRAINING_SET& set, const TRAINING_PARAMETERS& parameters,
                             bool& running, const TRAINING_HOOKS& hooks) {
    TRAINING_RESULT result;
    result.network = new_training_network(parameters, &result.start);
    result.outcome = train_new_network(*result.network, set, parameters, running, hooks);
    return result;
}

TRAINING_OUTCOME train_new_network(GENERIC_BACKPROP_NETWORK& network, const TRAINING_SET& set,
                                   const TRAINING_PARAMETERS& parameters, bool& running,
                                   const TRAINING_HOOKS& hooks) {
    TRAINING_OUTCOME o;
    o.count = set.count();
    std::optional<training_end> ended = ending(o, parameters.rules, running);
    while (!ended) {
        const EPOCH e = run_epoch(network, set, parameters.tolerance);
        const EPOCH_REPORT r{o.epochs, e.learned, o.count, e.error};
        if (o.epochs % report_interval == 0)
            report_epoch(hooks, r);
        if (!std::isfinite(e.error) && !o.diverged_at) {
            o.diverged_at = o.epochs;
            if (hooks.diverged)
                hooks.diverged(r);
        }
        ++o.epochs;
        o.learned = e.learned;
        o.error = e.error;
        if (hooks.idle)
            hooks.idle();
        ended = ending(o, parameters.rules, running);
    }
    o.ended = *ended;
    // The curve ends where the run did, not at its last progress line.
    const long long last = o.epochs - 1;
    if (o.epochs > 0 && last % report_interval != 0 && hooks.curve)
        hooks.curve({last, o.learned, o.count, o.error});
    if (hooks.progress)
        hooks.progress(closing_line);
    running = false;
    return o;
}

std::unique_ptr<GENERIC_BACKPROP_NETWORK>
train_network(const TRAINING_SET& set, double learning_rate, double momentum, double tolerance,
              bool& running, const std::function<void(const std::string&)>& progress,
              const std::function<void()>& idle) {
    TRAINING_PARAMETERS parameters;
    parameters.learning_rate = learning_rate;
    parameters.momentum = momentum;
    parameters.tolerance = tolerance;
    TRAINING_HOOKS hooks;
    hooks.progress = progress;
    hooks.idle = idle;
    return run_training(set, parameters, running, hooks).network;
}

// ---- Texts ----------------------------------------------------------------------

std::string contradiction_text(const TRAINING_SET& set) {
    const int lines = count_contradictions(set);
    if (lines == 0)
        return {};
    return io::grouped(lines) + " lines contradict each other: the network cannot learn them all";
}

std::string before_run_text(const TRAINING_SET& set) {
    return set.count() == 0 ? std::string(empty_set_text) : contradiction_text(set);
}

namespace {

using io::grouped;

std::string epochs_text(long long epochs) {
    return grouped(epochs) + (epochs == 1 ? " epoch" : " epochs");
}

std::string error_text(double error) {
    return std::isnan(error) ? "nan" : io::format("%.2g", error);
}

// "12 of 16 lines learned, error 0.094"
std::string state_text(const TRAINING_OUTCOME& o) {
    return io::grouped(o.learned) + " of " + io::grouped(o.count) +
           (o.count == 1 ? " line" : " lines") + " learned, error " + error_text(o.error);
}

// Why the error figure left the numbers, and what to try instead ("press
// Stop and " comes before the try while the run goes on): a momentum term of
// 1 or more makes every weight change grow; otherwise the learning rate is
// too large for the set, far too large above the dialog's usual 0.25.
std::string divergence_advice(const TRAINING_PARAMETERS& p, const char* before_try) {
    if (p.momentum >= 1.0)
        return "the momentum term " + io::format("%g", p.momentum) +
               " is 1 or more, so the weight changes grow without end; " + before_try + "try 0.9.";
    if (p.learning_rate > 0.25)
        return std::string("the learning rate is far too large; ") + before_try + "try 0.25.";
    return "the learning rate " + io::format("%g", p.learning_rate) +
           " is too large for this set; " + before_try + "try " +
           io::format("%g", p.learning_rate / 10) + ".";
}

} // namespace

std::string divergence_warning(long long epoch, double error, const TRAINING_PARAMETERS& p) {
    return "The error became " + error_text(error) + " at epoch " + grouped(epoch) + ": " +
           divergence_advice(p, "press Stop and ");
}

std::string training_summary(const TRAINING_OUTCOME& o, const TRAINING_PARAMETERS& p) {
    if (o.count == 0)
        return empty_set_text;
    const std::string after = " after " + epochs_text(o.epochs);
    switch (o.ended) {
    case training_end::learned:
        return (o.count == 1 ? std::string("The one line learned")
                             : "All " + grouped(o.count) + " lines learned") +
               after + " (error " + error_text(o.error) + ").";
    case training_end::target:
        return "Reached the target error " +
               io::shortest(p.rules.target_error ? *p.rules.target_error : 0.0) + after + ": " +
               state_text(o) + ".";
    case training_end::max_epochs:
        return "Reached the epoch limit" + after + ": " + state_text(o) + ".";
    case training_end::diverged:
        return "The error became " + error_text(o.error) + " at epoch " +
               grouped(o.diverged_at ? *o.diverged_at : o.epochs - 1) +
               ", so the run stopped: " + divergence_advice(p, "");
    case training_end::stopped:
        break;
    }
    return "Stopped by you" + after + ": " + state_text(o) + ".";
}

// ---- Fields -----------------------------------------------------------------------

bool is_blank(std::string_view text) {
    return io::trimmed(text).empty();
}

std::optional<long long> parse_max_epochs(std::string_view text) {
    long long v = 0;
    if (!io::parse_long(io::trimmed(text), v) || v < 1)
        return std::nullopt;
    return v;
}

std::optional<double> parse_positive(std::string_view text) {
    double v = 0.0;
    if (!io::parse_double(io::trimmed(text), v) || !std::isfinite(v) || v <= 0.0)
        return std::nullopt;
    return v;
}

std::optional<double> parse_target_error(std::string_view text) {
    return parse_positive(text);
}

std::optional<std::uint32_t> parse_seed(std::string_view text) {
    long long v = 0;
    if (!io::parse_long(io::trimmed(text), v) || v < 0 || v > 4294967295LL)
        return std::nullopt;
    return static_cast<std::uint32_t>(v);
}

// ---- The curve file -----------------------------------------------------------------

std::string curve_csv_row(const EPOCH_REPORT& r) {
    return std::to_string(r.epoch) + ',' + std::to_string(r.learned) + ',' + io::shortest(r.error) +
           '\n';
}

std::string curve_csv(const std::vector<EPOCH_REPORT>& reports) {
    std::string out = curve_csv_header;
    for (const EPOCH_REPORT& r : reports)
        out += curve_csv_row(r);
    return out;
}
