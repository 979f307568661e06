#pragma once
// Running an experiment again in this process, as orve-lab run and check
// do: the generator and the id counters put where the recorded run began
// before any network is built, the same training on the experiment's set,
// then a walk from the recorded start.

#include <optional>
#include <string>

#include "experiment/experiment.h"

namespace lab {

// The experiment file, or a failure (exit 1, "PATH: reason"). Its embedded
// network is not read yet: read_network (below) does that after a rerun.
EXPERIMENT load_experiment(const std::string& path);

// The embedded network, read by the network file's reader: a failure (exit
// 1, "PATH: network.text: ...") when it does not read or cannot drive Bob.
void check_network(const std::string& path, const EXPERIMENT& experiment);

// Which walk a rerun makes: the recorded one only (check), or also one
// from Bob's cell when none was recorded (run).
enum class rerun_walk { as_recorded, also_from_bob };

// The experiment with its run made again: the network the run builds now
// (trained, nothing changed since), its ending and curve, and a walk of at
// most `steps` steps (default: the recorded walk's, else 1000) from where
// the recorded walk began (or from Bob's cell), the grid as the walk leaves
// it. Must run before any network is built or read in this process. Fails
// (exit 1) without a run, and with exit 130 on SIGINT or SIGTERM.
EXPERIMENT rerun(const std::string& path, const EXPERIMENT& experiment, rerun_walk walk,
                 std::optional<long long> steps = std::nullopt);

} // namespace lab
