#pragma once
// orve-lab run: an experiment made again in this fresh process (its run, then
// a walk from where its walk began), written as a new experiment file.

#include <optional>
#include <string>

#include "lab/command.h"

namespace lab {

struct RUN_OPTIONS {
    std::string experiment_path;
    std::string output_path; // -o
    std::optional<long long> steps;
};

// orve-lab run and its options.
SUBCOMMAND add_run(CLI::App& program);
int run_run(const RUN_OPTIONS& options);

} // namespace lab
