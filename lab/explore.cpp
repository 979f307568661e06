/*
 * Trains a fresh network by letting Bob explore a layout, then saves the network and, if asked, a
 * curve with a row per episode. add_explore ties the options to a shared block of parameters.
 * run_explore loads the layout, places Bob, opens the outputs and hands the run to explore, which
 * reports back through two hooks: one records episodes, the other passes on a stop request. How
 * the run ended decides the exit status.
 */
#include "lab/explore.h"

#include "io/numbers.h"
#include "io/translate.h"
#include "lab/checks.h"
#include "lab/lab.h"
#include "lab/output.h"
#include "lab/terminal.h"
#include "learning/network_file.h"
#include "training/trainer.h"

namespace lab {

namespace {

// A stopped run leaves the switch and shares the final return. With no default label, a compiler
// can warn when a new ending is added to the enum but not handled here.
int exit_code(exploration_end ended) {
    switch (ended) {
    case exploration_end::done:
        return exit_done;
    case exploration_end::diverged:
        return exit_diverged;
    case exploration_end::stopped:
        break;
    }
    return exit_signalled;
}

// "(default 500)"
std::string by_default_text(const std::string& value) {
    return io::format(io::tr(" (default %s)"), value.c_str());
}

// Whole-number defaults such as the episode count are converted to double on the way in. The
// result begins with a space, so it can be appended directly to a help text.
std::string by_default(double value) {
    return by_default_text(io::shortest(value));
}

// "(default 0.3-0.02)"
std::string by_default_range(double from, double to) {
    return by_default_text(io::shortest(from) + "-" + io::shortest(to));
}

} // namespace

SUBCOMMAND add_explore(CLI::App& program) {
    auto o = std::make_shared<EXPLORE_OPTIONS>();
    EXPLORATION_PARAMETERS& p = o->parameters;
    // An untouched set of defaults for the help texts, while p refers to the fields that parsing
    // overwrites.
    const EXPLORATION_PARAMETERS d;
    CLI::App* s = program.add_subcommand(
        "explore", io::tr("Let Bob learn a layout by trying, as the Let Bob Explore dialog does."));
    set_synopsis(
        s, io::verbatim("orve-lab explore LAYOUT.txt [--start X,Y] [--episodes N] [--steps S]\n"
                        "          [--epsilon A-B] [--discount G] [--rate R] [--momentum M]\n"
                        "          [--seed N] -o NET.net [--curve FILE.csv] [--quiet]"));
    add_input(s, "LAYOUT.txt", o->layout_path, io::tr("the layout file"))->required();
    add_start(s, o->start);
    add_checked(s, "--episodes", p.episodes, parse_positive_whole, positive_whole_range,
                io::tr("the number of episodes") + by_default(d.episodes))
        ->type_name("N");
    add_checked(s, "--steps", p.steps, parse_positive_whole, positive_whole_range,
                io::tr("at most this many steps in an episode") + by_default(d.steps))
        ->type_name("S");
    // One option sets two parameters, so the pair is parked in an optional and split up when the
    // subcommand runs.
    add_checked(s, "--epsilon", o->epsilon, parse_epsilon_range, epsilon_range_range,
                io::tr("how often a move is drawn at random, from A in the first episode to B in "
                       "the last") +
                    by_default_range(d.epsilon_from, d.epsilon_to))
        ->type_name("A-B");
    add_checked(s, "--discount", p.discount, parse_fraction, fraction_range,
                io::tr("the weight of what the next cell promises") + by_default(d.discount))
        ->type_name("G");
    add_positive(s, "--rate", p.learning_rate,
                 io::tr("the learning rate") + by_default(d.learning_rate))
        ->type_name("R");
    add_checked(s, "--momentum", p.momentum, parse_momentum, momentum_range,
                io::tr("the momentum term") + by_default(d.momentum))
        ->type_name("M");
    add_checked(s, "--seed", p.seed, parse_seed, seed_range,
                io::tr("the generator's state before the network is built (0 to 4294967295; "
                       "none: the fresh-process state, as seed 1)"))
        ->type_name("N");
    add_output(s, "-o", o->network_path, io::tr("the network file to write"),
               io::tr("no network file"))
        ->type_name("NET.net")
        ->required();
    add_output(s, "--curve", o->curve_path,
               io::tr("write the episodes there (CSV: episode,steps,cells,epsilon)"))
        ->type_name("FILE.csv");
    s->add_flag("--quiet", o->quiet, io::tr("no summary on stdout and no live line on stderr"));
    return {s, [o] {
                // Done here because parsing is over by now. Without --epsilon both defaults stay;
                // with 0.3-0.02, epsilon_from becomes 0.3 and epsilon_to 0.02.
                if (o->epsilon)
                    std::tie(o->parameters.epsilon_from, o->parameters.epsilon_to) = *o->epsilon;
                return run_explore(*o);
            }};
}

int run_explore(const EXPLORE_OPTIONS& options) {
    // Comes first so that a signal during loading is remembered and found by the check that sets
    // running below.
    catch_stop_signals();
    const std::unique_ptr<GRID_WORLD> world = load_layout(options.layout_path);
    place_bob(*world, options.layout_path, options.start);
    // Every output is opened before the run, as train opens them.
    OUTPUT_FILE network_file(options.network_path);
    OUTPUT_FILE curve_file(options.curve_path);

    LIVE_LINE live(!options.quiet);
    curve_file.write(exploration_csv_header);
    EXPLORATION_HOOKS hooks;
    // Both hooks capture locals by reference, so they must not be called after this function
    // returns. Every reported episode goes to the curve, but the progress text is built only when
    // the live line is due.
    hooks.episode = [&](const EPISODE_REPORT& r, GENERIC_BACKPROP_NETWORK&) {
        curve_file.write(exploration_csv_row(r));
        if (live.due())
            live.show(episode_progress_text(r, options.parameters.episodes));
    };
    // Starts false if a stop was already requested while the inputs were being loaded.
    bool running = !stop_requested();
    hooks.idle = [&running] {
        if (stop_requested())
            running = false;
    };
    const auto network = new_exploration_network(options.parameters);
    const EXPLORATION_OUTCOME outcome =
        explore(*network, *world, options.parameters, running, hooks);
    // The live line must be gone before the summary is printed, or the two could mix on a
    // terminal.
    live.clear();

    // Written whatever the ending, so a stopped or diverged run still leaves its network and
    // curve; the exit status tells the endings apart.
    network_file.write(network_file_text(*network));
    network_file.commit();
    curve_file.commit();
    if (!options.quiet)
        print(exploration_summary(outcome) + "\n");
    return exit_code(outcome.ended);
}

} // namespace lab
