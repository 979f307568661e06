#pragma once
// orve-lab check: whether an experiment reproduces. Its run and walk are made
// again in this fresh process and compared, byte for byte as the file writes
// them, with the network text, the curve and the walk the file holds.
//
// stdout says "reproduces" (exit 0), "differs: FIELD: the file has A, the
// rerun B" (exit 1), or "not reproducible: WHY" (exit 3) when the network did
// not come from the recorded run: from a file, exploring or a lesson, or a set
// (or, for the walk, a grid) changed since. A file that does not read is exit
// 1 with its reason on stderr.

#include <string>

#include "lab/command.h"

namespace lab {

// orve-lab check and its options.
SUBCOMMAND add_check(CLI::App& program);
int run_check(const std::string& experiment_path);

} // namespace lab
