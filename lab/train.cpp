/*
 * Trains a network on a training set, for the train command and, through lab_training(), for a
 * sweep's rows. add_train() ties the command line to a TRAIN_OPTIONS that its callback passes to
 * run_train(). That function loads the set, opens the outputs, and sets hooks that write progress
 * and curve while lab_training() runs. Afterwards it writes the network, commits the files and
 * turns the way the run ended into an exit code. A stop signal reaches the trainer through the
 * idle hook, which clears the running flag.
 */
#include "lab/train.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "io/numbers.h"
#include "io/translate.h"
#include "lab/checks.h"
#include "lab/inputs.h"
#include "lab/lab.h"
#include "lab/output.h"
#include "lab/terminal.h"
#include "learning/network_file.h"

namespace lab {

// The parameters and hooks are copies, so the settings forced here do not show in the caller's
// own.
TRAINING_RESULT lab_training(const TRAINING_SET& set, TRAINING_PARAMETERS parameters,
                             TRAINING_HOOKS hooks) {
    parameters.rules.stop_on_divergence = true;
    // Starts out false if a stop came before training, for example while the set was loading.
    bool running = !stop_requested();
    // Replaces whatever idle hook the caller passed. It refers to a local variable, so it must not
    // be called once run_training() has returned.
    hooks.idle = [&running] {
        if (stop_requested())
            running = false;
    };
    return run_training(set, parameters, running, hooks);
}

// Learning the set and reaching the target error both count as success. A stopped run leaves the
// switch and shares the last return with any value not listed.
int exit_code(training_end ended) {
    switch (ended) {
    case training_end::learned:
    case training_end::target:
        return exit_done;
    case training_end::max_epochs:
        return exit_limit;
    case training_end::diverged:
        return exit_diverged;
    case training_end::stopped:
        break;
    }
    return exit_signalled;
}

namespace {

// "epoch 12300, 12/16 learned, error 0.0031, 45678 epochs/s"
std::string live_text(const EPOCH_REPORT& r, std::chrono::steady_clock::time_point start) {
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The average since the start, not the current speed. Epochs count from 0 here, hence the + 1:
    // epoch 999 after 2 seconds gives 1000 / 2 = 500 epochs/s. With no time elapsed the rate is 0,
    // which avoids a division by zero.
    const double rate = seconds > 0 ? static_cast<double>(r.epoch + 1) / seconds : 0.0;
    return io::format(io::tr("epoch %s, %s/%s learned, error %.2g, %s epochs/s"),
                      io::grouped(r.epoch).c_str(), io::grouped(r.learned).c_str(),
                      io::grouped(r.count).c_str(), r.error,
                      io::grouped(static_cast<long long>(std::llround(rate))).c_str());
}

} // namespace

SUBCOMMAND add_train(CLI::App& program) {
    auto o = std::make_shared<TRAIN_OPTIONS>();
    // Refers into the shared options, so what the command line sets through p is what run_train()
    // later sees.
    TRAINING_PARAMETERS& p = o->parameters;
    CLI::App* s = program.add_subcommand(
        "train",
        io::tr("Train a fresh 8-4-4 network on a training set, as the trainer dialog does."));
    set_synopsis(
        s, io::verbatim("orve-lab train SET.trn --rate R --momentum M --tolerance T -o NET.net\n"
                        "          [--seed N] [--max-epochs N] [--target-error E]\n"
                        "          [--progress FILE] [--curve FILE.csv] [--quiet]"));
    add_input(s, "SET.trn", o->set_path, io::tr("the training set file"))->required();
    add_positive(s, "--rate", p.learning_rate, io::tr("the learning rate (> 0)"))
        ->type_name("R")
        ->required();
    add_positive(s, "--momentum", p.momentum, io::tr("the momentum term (> 0)"))
        ->type_name("M")
        ->required();
    add_positive(s, "--tolerance", p.tolerance, io::tr("the tolerance (> 0)"))
        ->type_name("T")
        ->required();
    add_output(s, "-o", o->network_path, io::tr("the network file to write"),
               io::tr("no network file"))
        ->type_name("NET.net")
        ->required();
    add_checked(s, "--seed", p.seed, parse_seed, seed_range,
                io::tr("the generator's state before the network is built (0 to 4294967295; "
                       "none: the fresh-process state, as seed 1)"))
        ->type_name("N");
    add_checked(s, "--max-epochs", p.rules.max_epochs, parse_max_epochs, max_epochs_range,
                io::tr("stop after this many epochs"))
        ->type_name("N");
    add_target_error(s, p.rules.target_error,
                     io::tr("stop at an epoch whose error is at or below this"));
    add_output(s, "--progress", o->progress_path, io::tr("write the progress lines there (CR LF)"))
        ->type_name(io::verbatim("FILE"));
    add_output(s, "--curve", o->curve_path,
               io::tr("write the curve there (CSV: epoch,learned,error)"))
        ->type_name("FILE.csv");
    s->add_flag("--quiet", o->quiet, io::tr("no summary on stdout and no live line on stderr"));
    return {s, [o] { return run_train(*o); }};
}

int run_train(const TRAIN_OPTIONS& options) {
    // Comes first, so that a stop during loading is remembered and lab_training() finds it.
    catch_stop_signals();
    const std::unique_ptr<TRAINING_SET> set = load_training_set(options.set_path);
    // Every output is opened before the run, so a target that cannot be
    // written fails now rather than after an hour of training.
    OUTPUT_FILE network_file(options.network_path);
    // This file and the curve are written and committed below without asking whether a path was
    // given; that case is left to OUTPUT_FILE.
    OUTPUT_FILE progress_file(options.progress_path);
    OUTPUT_FILE curve_file(options.curve_path);
    // An empty set is only warned about; the run still goes ahead.
    if (set->count() == 0)
        warn(options.set_path, io::tr(empty_set_text));

    LIVE_LINE live(!options.quiet);
    const auto start = std::chrono::steady_clock::now();
    // Written before the run, so the header precedes every row the hook adds.
    curve_file.write(curve_csv_header);
    TRAINING_HOOKS hooks;
    // The file keeps the progress lines' English words in every language:
    // scripts read it.
    hooks.progress = [&](const std::string& text) { progress_file.write(text); };
    // Each report goes to the curve file, while the live text is built only when it would be
    // drawn, which spares the formatting in most epochs of a fast run.
    hooks.curve = [&](const EPOCH_REPORT& r) {
        curve_file.write(curve_csv_row(r));
        if (live.due())
            live.show(live_text(r, start));
    };
    const TRAINING_RESULT result = lab_training(*set, options.parameters, hooks);
    // Removed before anything else is printed, so that the summary does not land on the same
    // terminal line.
    live.clear();

    // Reached however the run ended, so a stopped or diverged run writes its network too; only the
    // exit code and the summary tell the difference.
    network_file.write(network_file_text(*result.network));
    network_file.commit();
    progress_file.commit();
    curve_file.commit();
    if (!options.quiet)
        print(training_summary(result.outcome, options.parameters) + "\n");
    return exit_code(result.outcome.ended);
}

} // namespace lab
