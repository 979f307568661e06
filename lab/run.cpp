/*
 * Declares the run subcommand and carries it out: load the experiment, rerun it, write the new
 * one, then print a summary. Any failure on the way is thrown, so the output is committed only
 * after the rerun and the network check have both succeeded.
 */
#include "lab/run.h"

#include "experiment/experiment_file.h"
#include "io/numbers.h"
#include "io/translate.h"
#include "lab/checks.h"
#include "lab/lab.h"
#include "lab/output.h"
#include "lab/rerun.h"
#include "lab/terminal.h"
#include "lab/walk.h"

namespace lab {

SUBCOMMAND add_run(CLI::App& program) {
    // The returned callback shares ownership of the options, which the parser fills through
    // references after this function has returned.
    auto o = std::make_shared<RUN_OPTIONS>();
    CLI::App* s = program.add_subcommand(
        "run",
        io::tr("Make an experiment's run again in a fresh process, then its walk, and write the "
               "experiment with the new network, curve and walk."));
    set_synopsis(s, io::verbatim("orve-lab run EXP.orvx -o OUT.orvx [--steps N]"));
    add_input(s, "EXP.orvx", o->experiment_path, io::tr("the experiment file"))->required();
    add_output(s, "-o", o->output_path, io::tr("the experiment file to write"))
        ->type_name("OUT.orvx")
        ->required();
    add_checked(s, "--steps", o->steps, parse_count, max_epochs_range,
                io::tr("walk at most this many steps (default: as many as the recorded walk, else "
                       "1000)"))
        ->type_name("N");
    return {s, [o] { return run_run(*o); }};
}

int run_run(const RUN_OPTIONS& options) {
    // Comes before the training, whose idle hook polls for a stop request.
    catch_stop_signals();
    const EXPERIMENT experiment = load_experiment(options.experiment_path);
    // Opened ahead of the rerun, so an unwritable target fails before any training time is spent.
    OUTPUT_FILE out(options.output_path);
    const EXPERIMENT again =
        rerun(options.experiment_path, experiment, rerun_walk::also_from_bob, options.steps);
    // Read only now, so that the rerun numbered its network as the run did.
    check_network(options.experiment_path, experiment);
    out.write(experiment_text(again));
    out.commit();
    // rerun() fails without a recorded run, so again.run is set here; the walk may be absent.
    std::string said = training_summary(again.run->outcome, again.run->parameters());
    if (again.walk)
        said += "\n" + walk_summary_text(again.walk->summary);
    print(said + "\n");
    return exit_done;
}

} // namespace lab
