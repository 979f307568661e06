#pragma once
// orve-lab explore: Bob learns a layout by trying, as the "Let Bob
// Explore..." dialog lets him, writing the network file Save Network would
// write and the curve of the episodes.

#include <optional>
#include <string>
#include <utility>

#include "environment/exploration.h"
#include "lab/command.h"
#include "lab/inputs.h"

namespace lab {

struct EXPLORE_OPTIONS {
    std::string layout_path;
    std::optional<CELL> start;
    std::string network_path; // -o
    std::string curve_path;   // --curve, or none
    EXPLORATION_PARAMETERS parameters;
    std::optional<std::pair<double, double>> epsilon; // --epsilon, taken into parameters
    bool quiet = false;
};

// orve-lab explore and its options.
SUBCOMMAND add_explore(CLI::App& program);
int run_explore(const EXPLORE_OPTIONS& options);

} // namespace lab
