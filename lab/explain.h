#pragma once
// orve-lab explain: the worksheet of one training line (training/worksheet.h)
// for a network, each step of the line's learning with its numbers, exactly
// as the network view's lesson shows them; and, with -o, the network after
// that one line.

#include <string>

#include "lab/command.h"
#include "lab/walk.h"

namespace lab {

struct EXPLAIN_OPTIONS {
    std::string network_path;
    std::string set_path;
    int line = 0; // the position in the set, from 0 as the editor shows it
    output_format format = output_format::csv;
    std::string after_path; // none: nothing is written
};

// orve-lab explain and its options.
SUBCOMMAND add_explain(CLI::App& program);
int run_explain(const EXPLAIN_OPTIONS& options);

} // namespace lab
