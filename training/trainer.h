#pragma once
// The training run: a fresh 8-4-4 backpropagation network taught a training
// set pattern by pattern, epoch after epoch, until one epoch has every output
// of every pattern within the tolerance or the caller clears `running`.
//
// Two entry points share one loop:
// - train_network: the plain run of the trainer dialog's three fields.
// - run_training: the same run with the optional stop rules, the seed and
//   the divergence check, giving back how the run ended. With no rule, no
//   seed and no divergence stop it makes exactly the calls, the network and
//   the progress text of train_network. The trainer dialog and orve-lab both
//   train through it.

#include "io/translate.h"
#include "learning/backprop.h"
#include "training/training_set.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Sends a progress line to `progress` after epochs 0, 100, 200 ... and the
// closing line at the end; calls `idle` once after every epoch (that is where
// a stop request, clearing `running`, comes in: the epoch in progress is
// always finished). Clears `running` when it ends and returns the network,
// trained as far as it got (untrained for an empty set).
std::unique_ptr<GENERIC_BACKPROP_NETWORK>
train_network(const TRAINING_SET& set, double learning_rate, double momentum, double tolerance,
              bool& running, const std::function<void(const std::string&)>& progress,
              const std::function<void()>& idle);

// The trainer's test of one output: strictly closer to its wanted value
// than the tolerance. A pattern is learned when all four outputs pass.
inline bool within_tolerance(double output, double wanted, double tolerance) {
    return std::fabs(output - wanted) < tolerance;
}

// ---- The shared core --------------------------------------------------------
//
// Words: epoch N is the epoch numbered N in the progress lines (the first
// is 0); "epochs run" counts them (after epoch 6, 7 epochs have run). An
// epoch's error figure is the one its progress line shows: the summed
// absolute error terms of the last pattern of the epoch.
//
// The loop, epoch by epoch: all patterns in order (set_inputs, run,
// set_targets, learn, the tolerance count); the progress line and its report
// if the epoch is a multiple of 100; the divergence hook at the first epoch
// whose error figure is nan or inf; the idle hook, once; then the endings
// below are checked, in this order, and the first that holds ends the run:
//
//   learned     every pattern of the epoch was within the tolerance
//   target      rules.target_error set and the error figure <= it
//   diverged    rules.stop_on_divergence and the error figure is nan or inf
//   max_epochs  rules.max_epochs set and that many epochs have run
//   stopped     `running` was cleared (a Stop press or a signal, in idle)
//
// An empty set ends as `learned` before any epoch (0 epochs, only the
// closing line); `running` already cleared at the start ends as `stopped`
// after 0 epochs. Every run, however it ends, sends the closing line
// "\r\nNetwork training complete!" last, clears `running` and returns its
// network. The nan/inf error figure never learns a pattern again, so
// `learned` and `target` cannot coincide with `diverged`; where the epoch
// limit falls on the diverging epoch, `diverged` names the ending.

enum class training_end { learned, target, diverged, max_epochs, stopped };

// orve-lab's and the sweep CSV's word for an ending: "learned", "target",
// "diverged", "max_epochs", "stopped".
const char* training_end_name(training_end end);

struct STOP_RULES {
    std::optional<long long> max_epochs; // >= 1: at most this many epochs run
    std::optional<double> target_error;  // > 0: stop at an error figure <= it
    // Stop at the first epoch whose error figure is nan or inf. The dialog
    // sets it while a max-epochs or target rule is set; orve-lab always.
    bool stop_on_divergence = false;

    // True when a max-epochs or target rule is set.
    bool any_limit() const { return max_epochs.has_value() || target_error.has_value(); }
};

struct TRAINING_PARAMETERS {
    double learning_rate = 0.0;
    double momentum = 0.0;
    double tolerance = 0.0;
    // Set: the generator's state is set to it right before the network is
    // built. None: the generator goes on from where it stands, so seed 1 in
    // a fresh process (no network built or opened before) gives the network
    // of a run without a seed.
    std::optional<std::uint32_t> seed;
    STOP_RULES rules;
};

// The numbers of one progress line.
struct EPOCH_REPORT {
    long long epoch = 0; // numbered from 0
    int learned = 0;
    int count = 0;
    double error = 0.0;

    bool operator==(const EPOCH_REPORT&) const = default;
};

// The words of the progress text. A caller that shows it to people gives
// them in the user's language (through io::tr); the English ones stay where
// it goes into a file (orve-lab's --progress), which scripts may read.
inline constexpr const char* progress_line_text = io::tr_noop("%.0f.   %d/%d  Error: %.15f");
inline constexpr const char* closing_line_text = io::tr_noop("Network training complete!");

// A progress line is `line` with the epoch (a double, so it prints as a
// whole number), the lines learned, the set's size and the error figure,
// then CR LF; the closing line is CR LF and then `closing`.
struct PROGRESS_WORDS {
    const char* line = progress_line_text;
    const char* closing = closing_line_text;
};

// Every hook may be empty.
struct TRAINING_HOOKS {
    // The progress text, piece by piece, exactly as train_network sends it:
    // each progress line, then the closing line.
    std::function<void(const std::string&)> progress;
    // The words it is made of.
    PROGRESS_WORDS progress_words;
    // The points of the run's curve: the numbers of each progress line,
    // right after its text, and, when the run has ended, those of its last
    // epoch if that one had no progress line (a run that learned after
    // 962 epochs ends its curve at epoch 961). None for a run of no epochs.
    std::function<void(const EPOCH_REPORT&)> curve;
    // Once per run, at the first epoch whose error figure is nan or inf (any
    // epoch, not only a reported one), before that epoch's idle call. With
    // stop_on_divergence clear the run goes on.
    std::function<void(const EPOCH_REPORT&)> diverged;
    // Once after every epoch; it may clear `running`.
    std::function<void()> idle;
};

// How a run ended, without its network.
struct TRAINING_OUTCOME {
    training_end ended = training_end::learned;
    // 64 bits: two patterns that contradict each other keep a run going for
    // as long as the user lets it, past the range of an int.
    long long epochs = 0; // epochs run
    int learned = 0;      // of the last epoch run (0 when none ran)
    int count = 0;        // the set's size
    double error = 0.0;   // the last epoch's error figure (0 when none ran)
    // The first epoch whose error figure was nan or inf, if any.
    std::optional<long long> diverged_at;
};

// Where the process stood as a run built its network: the generator's state
// its weights are drawn from (after the seed, if any) and the ids its nodes
// and links start at. The network file carries those ids, so this is what a
// replay in a fresh process needs to build, byte for byte, the network a run
// built after others in a long session.
struct RUN_START {
    std::uint32_t random_state = 1;
    int next_node_id = 0;
    int next_link_id = 0;

    bool operator==(const RUN_START&) const = default;
};

// Puts the process where a run began: the generator's state set, the id
// counters moved on (never back). False, with nothing changed, when a
// counter is past its recorded id already (a network was built or read
// before in this process).
bool replay_run_start(const RUN_START& start);

struct TRAINING_RESULT {
    std::unique_ptr<GENERIC_BACKPROP_NETWORK> network; // never null
    TRAINING_OUTCOME outcome;
    RUN_START start;
};

// One run, as described above. `running` must be set by the caller to start
// (cleared, the run ends `stopped` at once) and is cleared at the end.
TRAINING_RESULT run_training(const TRAINING_SET& set, const TRAINING_PARAMETERS& parameters,
                             bool& running, const TRAINING_HOOKS& hooks);

// run_training in its two halves, for a caller that looks at the network
// while it learns (the trainer dialog shows it at each progress report):
// the run's fresh network (the seed, if set, goes in first), and the loop
// on it, which gives back how the run ended.
// `start`, if given, gets where the process stood as the network was built.
std::unique_ptr<GENERIC_BACKPROP_NETWORK>
new_training_network(const TRAINING_PARAMETERS& parameters, RUN_START* start = nullptr);
TRAINING_OUTCOME train_new_network(GENERIC_BACKPROP_NETWORK& network, const TRAINING_SET& set,
                                   const TRAINING_PARAMETERS& parameters, bool& running,
                                   const TRAINING_HOOKS& hooks);

// ---- Texts --------------------------------------------------------------------

// The summary of how a run ended, one sentence, for the dialog's summary
// line and orve-lab's stdout:
//   "All 16 lines learned after 1,400 epochs (error 0.0031)."
//   "Stopped by you after 800 epochs: 12 of 16 lines learned, error 0.094."
//   "Reached the epoch limit after 800 epochs: 12 of 16 lines learned, ..."
//   "Reached the target error 0.01 after 800 epochs: 12 of 16 lines ..."
//   "The error became nan at epoch 6, so the run stopped: ..."
//   the empty-set text for a set of 0 lines.
// Epochs are grouped by thousands; errors have two significant digits.
std::string training_summary(const TRAINING_OUTCOME& outcome,
                             const TRAINING_PARAMETERS& parameters);

// The warning while a run goes on after its error figure became nan or inf
// at `epoch`: "The error became nan at epoch 6: the learning rate is far too
// large; press Stop and try 0.25." The advice names what is out of range: a
// momentum term of 1 or more, else the learning rate (with a tenth of it to
// try when it is 0.25 or less); the summary of a diverged run gives the same.
std::string divergence_warning(long long epoch, double error,
                               const TRAINING_PARAMETERS& parameters);

// Shown before a run on an empty set, and its summary.
inline constexpr const char* empty_set_text =
    io::tr_noop("The training set is empty: there is nothing to learn.");
// The trainer dialog's line after Train Network on an empty set, which
// starts no run and builds no network.
inline constexpr const char* empty_set_no_run_text =
    io::tr_noop("The training set is empty: no network was trained.");

// Shown before a run when lines of the set contradict each other (the same
// inputs, another move: training/contradictions.h): "2 lines contradict each
// other: the network cannot learn them all". Empty when none do.
std::string contradiction_text(const TRAINING_SET& set);

// The summary line before a run on the set: the empty-set text, else the
// contradiction text (empty when no lines contradict).
std::string before_run_text(const TRAINING_SET& set);

// ---- Fields -----------------------------------------------------------------
//
// The dialog's boxes and orve-lab's options read the same way. Each takes the
// whole text (blanks around it allowed) and gives the value, or none when the
// text is not a valid one. Blank text is none too: check it first with
// is_blank, which means "no rule" / "no seed".

bool is_blank(std::string_view text);
std::optional<long long> parse_max_epochs(std::string_view text); // whole, >= 1
std::optional<double> parse_target_error(std::string_view text);  // finite, > 0
std::optional<std::uint32_t> parse_seed(std::string_view text);   // 0 to 4294967295
// Finite and > 0: orve-lab's learning rate, momentum term and tolerance (the
// dialog reads those boxes by their leading number instead).
std::optional<double> parse_positive(std::string_view text);

// The valid ranges, for messages that name a field and its range.
inline constexpr const char* max_epochs_range = io::tr_noop("a whole number of 1 or more");
inline constexpr const char* positive_range = io::tr_noop("a number greater than 0");
inline constexpr const char* target_error_range = io::tr_noop("a number greater than 0");
inline constexpr const char* seed_range = io::tr_noop("a whole number from 0 to 4294967295");

// ---- The curve file -------------------------------------------------------------

// The points of a run's curve as CSV: the header "epoch,learned,error", then
// one row per point, LF line ends, numbers in the C locale in the shortest form
// that reads back exactly (nan and inf as "nan", "inf"). The header and the
// rows alone for a file written as the run goes.
std::string curve_csv(const std::vector<EPOCH_REPORT>& reports);
inline constexpr char curve_csv_header[] = "epoch,learned,error\n";
std::string curve_csv_row(const EPOCH_REPORT& report);
