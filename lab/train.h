#pragma once
// orve-lab train: the trainer of the dialog with the same values, writing the
// network file Save Network would write, the progress box's text and the
// curve file.

#include <string>

#include "lab/command.h"
#include "training/trainer.h"

namespace lab {

struct TRAIN_OPTIONS {
    std::string set_path;
    std::string network_path;  // -o
    std::string progress_path; // --progress, or none
    std::string curve_path;    // --curve, or none
    TRAINING_PARAMETERS parameters;
    bool quiet = false;
};

// orve-lab train and its options.
SUBCOMMAND add_train(CLI::App& program);
int run_train(const TRAIN_OPTIONS& options);

// A run as orve-lab makes it, for train and a sweep's rows: a nan or inf
// error figure always ends it, and SIGINT or SIGTERM stops it at the end of
// the epoch in progress, as the Stop button does. The hooks' idle is taken
// by the signal check.
TRAINING_RESULT lab_training(const TRAINING_SET& set, TRAINING_PARAMETERS parameters,
                             TRAINING_HOOKS hooks);

// The exit code of a run that ended this way.
int exit_code(training_end ended);

} // namespace lab
