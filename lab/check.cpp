/*
 * Loads an experiment file, turns away one that cannot be reproduced, and otherwise makes it again
 * and lets the first difference decide the verdict and the exit status.
 */
#include "lab/check.h"

#include <CLI/CLI.hpp>

#include "experiment/experiment_file.h"
#include "io/numbers.h"
#include "io/translate.h"
#include "lab/checks.h"
#include "lab/lab.h"
#include "lab/output.h"
#include "lab/rerun.h"
#include "lab/terminal.h"

namespace lab {

SUBCOMMAND add_check(CLI::App& program) {
    // Shared because the parser writes the name through a reference after add_check has returned;
    // the copy in the returned function keeps the string alive until run_check reads it.
    auto path = std::make_shared<std::string>();
    CLI::App* s = program.add_subcommand(
        "check",
        io::tr("Make an experiment's run and walk again and say whether they reproduce the "
               "network, curve and walk it holds, byte for byte."));
    set_synopsis(s, io::verbatim("orve-lab check EXP.orvx"));
    add_input(s, "EXP.orvx", *path, io::tr("the experiment file"))->required();
    return {s, [path] { return run_check(*path); }};
}

int run_check(const std::string& path) {
    catch_stop_signals();
    const EXPERIMENT experiment = load_experiment(path);
    // Asked before the rerun, so a file that cannot match gets its reason without its run being
    // made again.
    if (const std::optional<std::string> why = not_reproducible(experiment)) {
        check_network(path, experiment);
        print(io::format(io::tr("not reproducible: %s\n"), why->c_str()));
        return exit_limit;
    }
    const EXPERIMENT again = rerun(path, experiment, rerun_walk::as_recorded);
    check_network(path, experiment);
    if (const std::optional<std::string> difference = first_difference(experiment, again)) {
        print(io::format(io::tr("differs: %s\n"), difference->c_str()));
        return exit_error;
    }
    print(io::tr("reproduces\n"));
    return exit_done;
}

} // namespace lab
