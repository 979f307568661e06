/*
 * Teaches a fresh network a training set epoch by epoch, decides after each epoch whether the run
 * is over, and words the result for people and for CSV. Control goes from run_training through
 * new_training_network, which records where the process stands before it builds, into
 * train_new_network, whose loop calls run_epoch, the hooks and then ending. The loop's findings
 * gather in one TRAINING_OUTCOME, which ending judges and training_summary later turns into a
 * sentence. `running` is shared with the caller and consulted only when an ending is asked for, so
 * a stop takes effect between epochs. The parsers turn typed text into checked numbers, or into
 * none.
 */
#include "training/trainer.h"

#include "training/contradictions.h"

#include "core/nodes.h"
#include "io/numbers.h"
#include "io/translate.h"

#include <cmath>

namespace {

// Shared by the progress test in the loop and the test for a closing curve point; both must use
// the same interval, or the curve would repeat or miss its last epoch.
constexpr int report_interval = 100;

struct EPOCH {
    int learned = 0;
    double error = 0.0; // the last pattern's
};

// One pass over the set, pattern by pattern, in the set's order.
EPOCH run_epoch(GENERIC_BACKPROP_NETWORK& network, const TRAINING_SET& set, double tolerance) {
    EPOCH e;
    for (int position = 0; position < set.count(); ++position) {
        const PATTERN& p = set.pattern_at(position);
        // Learning follows the run, so the values compared below are the outputs from before this
        // pattern's own weight changes. Each pattern is thus judged by the weights at its turn,
        // not by those at the end of the epoch.
        network.learn_pattern(p); // set_inputs, run, set_targets, learn

        int within = 0;
        // Reset for every pattern, so what survives the loop is the last pattern's sum alone, not
        // a total over the epoch.
        e.error = 0.0;
        // The 4 here and in the test below is the output layer of new_training_network's {8, 4,
        // 4}; they must change together. Each pattern needs at least four outputs, as out_value
        // indexes its array unchecked.
        for (int j = 0; j < 4; ++j) {
            // A nan output fails this comparison, so its pattern is not counted as learned.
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
    // Also holds for an empty set before any epoch: 0 >= 0.
    if (outcome.learned >= outcome.count)
        return training_end::learned;
    // Before the first epoch the error is still its initial 0.0, which would pass for any positive
    // target, so these rules wait until an epoch has run.
    if (outcome.epochs > 0) {
        // A nan error compares false here and falls through to the divergence rule.
        if (rules.target_error && outcome.error <= *rules.target_error)
            return training_end::target;
        if (rules.stop_on_divergence && !std::isfinite(outcome.error))
            return training_end::diverged;
        if (rules.max_epochs && outcome.epochs >= *rules.max_epochs)
            return training_end::max_epochs;
    }
    // Tested last: a stop pressed during the epoch that also meets a rule is reported as that
    // rule's ending.
    if (!running)
        return training_end::stopped;
    return std::nullopt;
}

void report_epoch(const TRAINING_HOOKS& hooks, const EPOCH_REPORT& r) {
    if (hooks.progress)
        hooks.progress(io::format(hooks.progress_words.line, static_cast<double>(r.epoch),
                                  r.learned, r.count, r.error) +
                       "\r\n");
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
    // Reached only by a value outside the enumerators.
    return "stopped";
}

bool replay_run_start(const RUN_START& start) {
    // The step that can refuse comes first, so a refusal leaves the generator's state untouched.
    if (!advance_ids(start.next_node_id, start.next_link_id))
        return false;
    set_random_state(start.random_state);
    return true;
}

std::unique_ptr<GENERIC_BACKPROP_NETWORK>
new_training_network(const TRAINING_PARAMETERS& parameters, RUN_START* start) {
    if (parameters.seed)
        set_random_state(*parameters.seed);
    // Must stand between the seeding and the construction: earlier, it would miss the seed; later,
    // the new network would already have drawn its weights and taken its ids.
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
    // Asked once before the loop, so that an empty set or an already cleared `running` runs no
    // epoch.
    std::optional<training_end> ended = ending(o, parameters.rules, running);
    while (!ended) {
        const EPOCH e = run_epoch(network, set, parameters.tolerance);
        // o.epochs is not yet incremented, so it serves as this epoch's number: the first report
        // says 0, and the count then becomes 1.
        const EPOCH_REPORT r{o.epochs, e.learned, o.count, e.error};
        if (o.epochs % report_interval == 0)
            report_epoch(hooks, r);
        // diverged_at doubles as the mark that the hook has fired; later nan or inf epochs leave
        // both alone.
        if (!std::isfinite(e.error) && !o.diverged_at) {
            o.diverged_at = o.epochs;
            if (hooks.diverged)
                hooks.diverged(r);
        }
        ++o.epochs;
        o.learned = e.learned;
        o.error = e.error;
        // Comes before the ending test, so that clearing `running` in the hook prevents another
        // epoch.
        if (hooks.idle)
            hooks.idle();
        ended = ending(o, parameters.rules, running);
    }
    o.ended = *ended;
    // The curve ends where the run did, not at its last progress line.
    const long long last = o.epochs - 1;
    // After 150 epochs the last is 149, which had no report, so it is added; after 101 it is 100,
    // already on the curve.
    if (o.epochs > 0 && last % report_interval != 0 && hooks.curve)
        hooks.curve({last, o.learned, o.count, o.error});
    if (hooks.progress)
        hooks.progress(std::string("\r\n") + hooks.progress_words.closing);
    running = false;
    return o;
}

std::unique_ptr<GENERIC_BACKPROP_NETWORK>
train_network(const TRAINING_SET& set, double learning_rate, double momentum, double tolerance,
              bool& running, const std::function<void(const std::string&)>& progress,
              const std::function<void()>& idle) {
    // Seed and rules stay unset, so such a run can end only as learned or stopped.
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
    return io::format(io::tr("%s lines contradict each other: the network cannot learn them all"),
                      io::grouped(lines).c_str());
}

std::string before_run_text(const TRAINING_SET& set) {
    return set.count() == 0 ? std::string(io::tr(empty_set_text)) : contradiction_text(set);
}

namespace {

using io::grouped;

std::string epochs_text(long long epochs) {
    return io::format(io::tr_plural("%s epoch", "%s epochs", static_cast<unsigned long>(epochs)),
                      grouped(epochs).c_str());
}

std::string error_text(double error) {
    // A nan can carry a sign that printf-style formatting may show; the fixed word avoids that.
    return std::isnan(error) ? "nan" : io::format("%.2g", error);
}

// "12 of 16 lines learned, error 0.094"
std::string state_text(const TRAINING_OUTCOME& o) {
    // The plural follows the set's size, not the number learned: "1 of 16 lines".
    return io::format(
        io::tr_plural("%s of %s line learned, error %s", "%s of %s lines learned, error %s",
                      static_cast<unsigned long>(o.count)),
        grouped(o.learned).c_str(), grouped(o.count).c_str(), error_text(o.error).c_str());
}

// Why the error figure left the numbers, and what to try instead ("press
// Stop and " comes before the try while the run goes on): a momentum term of
// 1 or more makes every weight change grow; otherwise the learning rate is
// too large for the set, far too large above the dialog's usual 0.25.
std::string divergence_advice(const TRAINING_PARAMETERS& p, bool running) {
    auto try_text = [running](const std::string& value) {
        return io::format(running ? io::tr("press Stop and try %s.") : io::tr("try %s."),
                          value.c_str());
    };
    // Takes precedence over the rate: momentum 1 with rate 5 gets the momentum advice.
    if (p.momentum >= 1.0)
        return io::format(io::tr("the momentum term %s is 1 or more, so the weight changes grow "
                                 "without end; %s"),
                          io::format("%g", p.momentum).c_str(), try_text("0.9").c_str());
    if (p.learning_rate > 0.25)
        return io::format(io::tr("the learning rate is far too large; %s"),
                          try_text("0.25").c_str());
    // Rates up to and including 0.25 come here: 0.25 yields the suggestion 0.025.
    return io::format(io::tr("the learning rate %s is too large for this set; %s"),
                      io::format("%g", p.learning_rate).c_str(),
                      try_text(io::format("%g", p.learning_rate / 10)).c_str());
}

} // namespace

std::string divergence_warning(long long epoch, double error, const TRAINING_PARAMETERS& p) {
    return io::format(io::tr("The error became %s at epoch %s: %s"), error_text(error).c_str(),
                      grouped(epoch).c_str(), divergence_advice(p, true).c_str());
}

std::string training_summary(const TRAINING_OUTCOME& o, const TRAINING_PARAMETERS& p) {
    // An empty set ends as learned, so without this test it would be summed up as all 0 lines
    // learned.
    if (o.count == 0)
        return io::tr(empty_set_text);
    const std::string epochs = epochs_text(o.epochs);
    switch (o.ended) {
    case training_end::learned:
        return o.count == 1 ? io::format(io::tr("The one line learned after %s (error %s)."),
                                         epochs.c_str(), error_text(o.error).c_str())
                            : io::format(io::tr("All %s lines learned after %s (error %s)."),
                                         grouped(o.count).c_str(), epochs.c_str(),
                                         error_text(o.error).c_str());
    case training_end::target:
        return io::format(io::tr("Reached the target error %s after %s: %s."),
                          io::shortest(p.rules.target_error ? *p.rules.target_error : 0.0).c_str(),
                          epochs.c_str(), state_text(o).c_str());
    case training_end::max_epochs:
        return io::format(io::tr("Reached the epoch limit after %s: %s."), epochs.c_str(),
                          state_text(o).c_str());
    case training_end::diverged:
        // Both figures are epoch numbers counted from 0, not counts: with 7 epochs run, the
        // fallback gives 6.
        return io::format(io::tr("The error became %s at epoch %s, so the run stopped: %s"),
                          error_text(o.error).c_str(),
                          grouped(o.diverged_at ? *o.diverged_at : o.epochs - 1).c_str(),
                          divergence_advice(p, false).c_str());
    case training_end::stopped:
        break;
    }
    return io::format(io::tr("Stopped by you after %s: %s."), epochs.c_str(),
                      state_text(o).c_str());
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
    // The finiteness test is needed besides the sign test, since nan <= 0 is false.
    if (!io::parse_double(io::trimmed(text), v) || !std::isfinite(v) || v <= 0.0)
        return std::nullopt;
    return v;
}

std::optional<double> parse_target_error(std::string_view text) {
    return parse_positive(text);
}

std::optional<std::uint32_t> parse_seed(std::string_view text) {
    long long v = 0;
    // The range is checked in 64 bits before narrowing; otherwise 4294967296 would wrap to seed 0.
    if (!io::parse_long(io::trimmed(text), v) || v < 0 || v > 4294967295LL)
        return std::nullopt;
    return static_cast<std::uint32_t>(v);
}

// ---- The curve file -----------------------------------------------------------------

std::string curve_csv_row(const EPOCH_REPORT& r) {
    return std::to_string(r.epoch) + ',' + std::to_string(r.learned) + ',' + io::shortest(r.error) +
           '\n';
}

// Built from the same header and row function that a caller writing point by point uses, so both
// ways give the same text.
std::string curve_csv(const std::vector<EPOCH_REPORT>& reports) {
    std::string out = curve_csv_header;
    for (const EPOCH_REPORT& r : reports)
        out += curve_csv_row(r);
    return out;
}
