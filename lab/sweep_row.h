#pragma once
// The worker of a sweep, orve-lab sweep-row (not for users): one row,
// trained and walked in a fresh process, its CSV line on stdout. It asks the
// kernel to end it when its sweep ends (PR_SET_PDEATHSIG) as its first step,
// and ends at once if its sweep is gone already.
//
// It reads what it works on from stdin, never from the files themselves, so
// that every worker of a sweep works on the same bytes, read once by the
// sweep: the training set and, for a walk, the layout, in a text that keeps
// every number exactly:
//
//   set <bytes>\n   then the set's records, one per line, numbers in the
//                   shortest form that reads back exactly
//   layout <bytes>\n  then the cell size, the grid size and all 2500 cell
//                   codes (or "layout none\n")

#include <optional>
#include <string>

#include "environment/grid_world.h"
#include "lab/command.h"
#include "training/training_set.h"

namespace lab {

struct WORKER_INPUT {
    std::string set;
    std::optional<std::string> layout;
    // The whole text a worker reads.
    std::string text() const;
};
WORKER_INPUT worker_input(const TRAINING_SET& set, const GRID_WORLD* layout);

SUBCOMMAND add_sweep_row(CLI::App& program);

} // namespace lab
