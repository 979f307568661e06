#pragma once
// orve-lab eval: every line of a training set through a network, a forward
// pass each with no learning, and whether all four outputs lie within the
// tolerance by the trainer's own test.

#include <string>

#include "lab/command.h"
#include "lab/output.h"

namespace lab {

struct EVAL_OPTIONS {
    std::string network_path;
    std::string set_path;
    double tolerance = 0.0;
    output_format format = output_format::text;
};

// orve-lab eval and its options.
SUBCOMMAND add_eval(CLI::App& program);
int run_eval(const EVAL_OPTIONS& options);

} // namespace lab
