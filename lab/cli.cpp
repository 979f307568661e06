// The command line of orve-lab: its subcommands, their options and checks,
// and the one place where a failure becomes a message and an exit code.
// CLI11 parses; its own exit codes never reach the shell.

#include <CLI/CLI.hpp>

#include <climits>
#include <cstdio>
#include <iostream>
#include <map>
#include <new>

#include "io/numbers.h"
#include "lab/eval.h"
#include "lab/lab.h"
#include "lab/sweep.h"
#include "lab/train.h"
#include "lab/walk.h"
#include "orve_version.h"
#include "training/trainer.h"

namespace lab {

namespace {

// Each subcommand's synopsis: its usage line in --help and after a usage
// error, and the man page's.
const std::map<std::string, std::string> synopses = {
    {"orve-lab", "orve-lab SUBCOMMAND ...   (train, walk, eval, sweep, merge)"},
    {"train", "orve-lab train SET.trn --rate R --momentum M --tolerance T -o NET.net\n"
              "          [--seed N] [--max-epochs N] [--target-error E]\n"
              "          [--progress FILE] [--curve FILE.csv] [--quiet]"},
    {"walk", "orve-lab walk NET.net LAYOUT.txt [--start X,Y] [--steps N] [--format text|json|csv]"},
    {"eval", "orve-lab eval NET.net SET.trn --tolerance T [--format text|json|csv]"},
    {"sweep", "orve-lab sweep SET.trn --rate LIST --momentum LIST --tolerance LIST --seeds A-B\n"
              "          --max-epochs N [--target-error E]\n"
              "          [--layout LAYOUT.txt [--start X,Y] [--steps N]]\n"
              "          [--jobs N] [--shard K/N] -o RESULTS.csv"},
    {"merge", "orve-lab merge SHARD.csv... -o RESULTS.csv"},
    {"sweep-row", "orve-lab sweep-row (a worker of sweep)"},
};

class LAB_FORMATTER : public CLI::Formatter {
public:
    std::string make_usage(const CLI::App* app, std::string) const override {
        const auto it = synopses.find(app->get_name());
        return "Usage: " + (it == synopses.end() ? app->get_name() : it->second) + "\n";
    }
};

// ---- Checks of option values: "VALUE is not RANGE" -------------------------------

template <typename PARSE> CLI::Validator value_check(PARSE parse, const char* range) {
    return CLI::Validator(
        [parse, range](std::string& value) {
            return parse(value) ? std::string() : value + " is not " + range;
        },
        "", "");
}

// "0.1,0.25,0.5": each a number greater than 0.
std::optional<std::vector<double>> parse_list(const std::string& text) {
    std::vector<double> values;
    std::size_t at = 0;
    while (true) {
        const std::size_t comma = text.find(',', at);
        std::optional<double> v = parse_positive(text.substr(at, comma - at));
        if (!v)
            return std::nullopt;
        values.push_back(*v);
        if (comma == std::string::npos)
            return values;
        at = comma + 1;
    }
}

struct SEEDS {
    std::uint32_t first = 0, last = 0;
};

// "A-B" with A <= B, or one seed "A".
std::optional<SEEDS> parse_seeds(const std::string& text) {
    const std::size_t dash = text.find('-');
    std::optional<std::uint32_t> a = parse_seed(text.substr(0, dash));
    std::optional<std::uint32_t> b =
        dash == std::string::npos ? a : parse_seed(text.substr(dash + 1));
    if (!a || !b || *a > *b)
        return std::nullopt;
    return SEEDS{*a, *b};
}

std::optional<SHARD> parse_shard(const std::string& text) {
    const std::size_t slash = text.find('/');
    long long k = 0, n = 0;
    if (slash == std::string::npos || !io::parse_long(text.substr(0, slash), k) ||
        !io::parse_long(text.substr(slash + 1), n) || k < 1 || k > n)
        return std::nullopt;
    return SHARD{static_cast<std::uint64_t>(k), static_cast<std::uint64_t>(n)};
}

// --steps and --jobs: whole numbers of 1 or more, as --max-epochs.
std::optional<long long> parse_count(const std::string& text) {
    return parse_max_epochs(text);
}

const auto positive_check = value_check(parse_positive, positive_range);
const auto list_check = value_check(parse_list, "a comma-separated list of numbers greater than 0");
const auto seed_check = value_check(parse_seed, seed_range);
const auto seeds_check =
    value_check(parse_seeds, "A-B (whole numbers from 0 to 4294967295, A <= B) or one seed");
const auto max_epochs_check = value_check(parse_max_epochs, max_epochs_range);
const auto target_check = value_check(parse_target_error, target_error_range);
const auto count_check = value_check(parse_count, max_epochs_range);
const auto cell_check = value_check(parse_cell, "X,Y (two whole numbers, grid cells from 0)");
const auto shard_check = value_check(parse_shard, "K/N (whole numbers, 1 <= K <= N)");

// ---- The subcommands ------------------------------------------------------------------

output_format format_of(const std::string& name) {
    return name == "json"  ? output_format::json
           : name == "csv" ? output_format::csv
                           : output_format::text;
}

void add_format(CLI::App* sub, std::string& format) {
    sub->add_option("--format", format, "text (the default), json or csv")
        ->check(CLI::IsMember({"text", "json", "csv"}));
}

void add_start_and_steps(CLI::App* sub, std::string& start, std::string& steps,
                         CLI::Option* needs) {
    CLI::Option* s = sub->add_option("--start", start,
                                     "Bob's cell, from 0 as Bob's Pos shows it (default: the "
                                     "layout's one starting-point cell)")
                         ->type_name("X,Y")
                         ->check(cell_check);
    CLI::Option* n = sub->add_option("--steps", steps, "at most this many steps (default 1000)")
                         ->type_name("N")
                         ->check(count_check);
    if (needs) {
        s->needs(needs);
        n->needs(needs);
    }
}

// Option texts as given: checked while parsing, converted after it.
struct TEXTS {
    std::string set, network, layout, output, progress, curve;
    std::string rate, momentum, tolerance, seed, seeds, max_epochs, target, start, steps, jobs,
        shard, format = "text";
    std::vector<std::string> shards;
    bool quiet = false;
};

class COMMAND_LINE {
public:
    COMMAND_LINE() {
        app_.formatter(std::make_shared<LAB_FORMATTER>());
        app_.description("ORVE's laboratory on the command line: train networks, walk Bob, "
                         "evaluate and sweep, on one machine or a cluster.");
        app_.set_version_flag("--version", std::string("orve-lab ") + orve::version,
                              "print the version and exit");
        app_.require_subcommand(1);
        // An option given twice takes its last value, as with most tools.
        app_.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
        add_train();
        add_walk();
        add_eval();
        add_sweep();
        add_merge();
        add_sweep_row();
    }

    CLI::App& app() { return app_; }
    int run();
    // The subcommand the command line named, if it got that far.
    const CLI::App* chosen() const {
        for (const CLI::App* sub : app_.get_subcommands())
            return sub;
        return nullptr;
    }

private:
    void add_train();
    void add_walk();
    void add_eval();
    void add_sweep();
    void add_merge();
    void add_sweep_row();
    CLI::Option* add_plan_options(CLI::App* sub);
    SWEEP_PLAN plan() const;

    CLI::App app_{"", "orve-lab"};
    TEXTS t_;
    CLI::App* train_ = nullptr;
    CLI::App* walk_ = nullptr;
    CLI::App* eval_ = nullptr;
    CLI::App* sweep_ = nullptr;
    CLI::App* merge_ = nullptr;
    CLI::App* sweep_row_ = nullptr;
};

void COMMAND_LINE::add_train() {
    CLI::App* s = train_ = app_.add_subcommand(
        "train", "Train a fresh 8-4-4 network on a training set, as the trainer dialog does.");
    s->add_option("SET.trn", t_.set, "the training set file")->required();
    s->add_option("--rate", t_.rate, "the learning rate (> 0)")
        ->type_name("R")
        ->required()
        ->check(positive_check);
    s->add_option("--momentum", t_.momentum, "the momentum term (> 0)")
        ->type_name("M")
        ->required()
        ->check(positive_check);
    s->add_option("--tolerance", t_.tolerance, "the tolerance (> 0)")
        ->type_name("T")
        ->required()
        ->check(positive_check);
    s->add_option("-o", t_.network, "the network file to write")->type_name("NET.net")->required();
    s->add_option("--seed", t_.seed,
                  "the generator's state before the network is built (0 to "
                  "4294967295; none: the fresh-process state, as seed 1)")
        ->type_name("N")
        ->check(seed_check);
    s->add_option("--max-epochs", t_.max_epochs, "stop after this many epochs")
        ->type_name("N")
        ->check(max_epochs_check);
    s->add_option("--target-error", t_.target, "stop at an epoch whose error is at or below this")
        ->type_name("E")
        ->check(target_check);
    s->add_option("--progress", t_.progress, "write the progress lines there (CR LF)")
        ->type_name("FILE");
    s->add_option("--curve", t_.curve, "write the curve there (CSV: epoch,learned,error)")
        ->type_name("FILE.csv");
    s->add_flag("--quiet", t_.quiet, "no summary on stdout and no live line on stderr");
}

void COMMAND_LINE::add_walk() {
    CLI::App* s = walk_ = app_.add_subcommand(
        "walk", "Let a network walk Bob through a layout, as Start Network does, with no delay.");
    s->add_option("NET.net", t_.network, "the network file (8 inputs, 4 outputs)")->required();
    s->add_option("LAYOUT.txt", t_.layout, "the layout file")->required();
    add_start_and_steps(s, t_.start, t_.steps, nullptr);
    add_format(s, t_.format);
}

void COMMAND_LINE::add_eval() {
    CLI::App* s = eval_ = app_.add_subcommand(
        "eval", "Run every line of a training set through a network, without learning.");
    s->add_option("NET.net", t_.network, "the network file (8 inputs, 4 outputs)")->required();
    s->add_option("SET.trn", t_.set, "the training set file")->required();
    s->add_option("--tolerance", t_.tolerance, "the tolerance (> 0)")
        ->type_name("T")
        ->required()
        ->check(positive_check);
    add_format(s, t_.format);
}

// What sweep and its worker share: the values of the plan.
CLI::Option* COMMAND_LINE::add_plan_options(CLI::App* s) {
    s->add_option("SET.trn", t_.set, "the training set file")->required();
    for (auto [name, text, what] : {std::tuple{"--rate", &t_.rate, "learning rates"},
                                    std::tuple{"--momentum", &t_.momentum, "momentum terms"},
                                    std::tuple{"--tolerance", &t_.tolerance, "tolerances"}})
        s->add_option(name, *text, std::string("the ") + what + ", comma separated (each > 0)")
            ->type_name("LIST")
            ->required()
            ->check(list_check);
    s->add_option("--seeds", t_.seeds, "the seeds A to B (inclusive), or one seed")
        ->type_name("A-B")
        ->required()
        ->check(seeds_check);
    s->add_option("--max-epochs", t_.max_epochs, "stop each run after this many epochs")
        ->type_name("N")
        ->required()
        ->check(max_epochs_check);
    s->add_option("--target-error", t_.target, "stop a run at an error at or below this")
        ->type_name("E")
        ->check(target_check);
    CLI::Option* layout = s->add_option("--layout", t_.layout, "walk each trained network there")
                              ->type_name("LAYOUT.txt");
    add_start_and_steps(s, t_.start, t_.steps, layout);
    return layout;
}

void COMMAND_LINE::add_sweep() {
    CLI::App* s = sweep_ = app_.add_subcommand(
        "sweep", "Train once per combination of the listed values, each run in a fresh process, "
                 "and write one CSV row each.");
    add_plan_options(s);
    s->add_option("--jobs", t_.jobs, "runs at a time (default: the number of cores)")
        ->type_name("N")
        ->check(count_check);
    s->add_option("--shard", t_.shard, "only rows i with i mod N = K - 1, numbered, for merge")
        ->type_name("K/N")
        ->check(shard_check);
    s->add_option("-o", t_.output, "the results file to write")
        ->type_name("RESULTS.csv")
        ->required();
}

void COMMAND_LINE::add_merge() {
    CLI::App* s = merge_ = app_.add_subcommand(
        "merge", "Put the shards of one sweep back together into the file one sweep writes.");
    s->add_option("SHARD.csv", t_.shards, "the shard files")->required();
    s->add_option("-o", t_.output, "the results file to write")
        ->type_name("RESULTS.csv")
        ->required();
}

void COMMAND_LINE::add_sweep_row() {
    // One row of a sweep in a fresh process: what sweep runs, not for users.
    sweep_row_ = app_.add_subcommand("sweep-row", "")->group("");
    add_plan_options(sweep_row_);
}

SWEEP_PLAN COMMAND_LINE::plan() const {
    SWEEP_PLAN p;
    p.set_path = t_.set;
    p.rates = *parse_list(t_.rate);
    p.momenta = *parse_list(t_.momentum);
    p.tolerances = *parse_list(t_.tolerance);
    const SEEDS seeds = *parse_seeds(t_.seeds);
    p.first_seed = seeds.first;
    p.last_seed = seeds.last;
    p.max_epochs = *parse_max_epochs(t_.max_epochs);
    if (!t_.target.empty())
        p.target_error = parse_target_error(t_.target);
    if (!t_.layout.empty())
        p.layout_path = t_.layout;
    if (!t_.start.empty())
        p.start = parse_cell(t_.start);
    if (!t_.steps.empty())
        p.steps = *parse_count(t_.steps);
    return p;
}

int COMMAND_LINE::run() {
    if (train_->parsed()) {
        TRAIN_OPTIONS o;
        o.set_path = t_.set;
        o.network_path = t_.network;
        o.progress_path = t_.progress;
        o.curve_path = t_.curve;
        o.parameters.learning_rate = *parse_positive(t_.rate);
        o.parameters.momentum = *parse_positive(t_.momentum);
        o.parameters.tolerance = *parse_positive(t_.tolerance);
        if (!t_.seed.empty())
            o.parameters.seed = parse_seed(t_.seed);
        if (!t_.max_epochs.empty())
            o.parameters.rules.max_epochs = parse_max_epochs(t_.max_epochs);
        if (!t_.target.empty())
            o.parameters.rules.target_error = parse_target_error(t_.target);
        o.quiet = t_.quiet;
        return run_train(o);
    }
    if (walk_->parsed()) {
        WALK_OPTIONS o;
        o.network_path = t_.network;
        o.layout_path = t_.layout;
        if (!t_.start.empty())
            o.start = parse_cell(t_.start);
        if (!t_.steps.empty())
            o.steps = *parse_count(t_.steps);
        o.format = format_of(t_.format);
        return run_walk(o);
    }
    if (eval_->parsed()) {
        EVAL_OPTIONS o;
        o.network_path = t_.network;
        o.set_path = t_.set;
        o.tolerance = *parse_positive(t_.tolerance);
        o.format = format_of(t_.format);
        return run_eval(o);
    }
    if (sweep_->parsed()) {
        SWEEP_OPTIONS o;
        o.plan = plan();
        if (!t_.jobs.empty())
            o.jobs = static_cast<unsigned>(std::min<long long>(*parse_count(t_.jobs), UINT_MAX));
        if (!t_.shard.empty())
            o.shard = parse_shard(t_.shard);
        o.output_path = t_.output;
        return run_sweep(o);
    }
    if (merge_->parsed())
        return run_merge({t_.shards, t_.output});
    return run_sweep_row(plan());
}

// The message, the subcommand's usage and where the rest is: on stderr.
int usage_error(const COMMAND_LINE& cli, const std::string& message) {
    const CLI::App* sub = cli.chosen();
    const std::string name = sub ? "orve-lab " + sub->get_name() : "orve-lab";
    const CLI::App& shown = sub ? *sub : const_cast<COMMAND_LINE&>(cli).app();
    std::fprintf(stderr, "%s: %s\n%sRun '%s --help' for more.\n", name.c_str(), message.c_str(),
                 LAB_FORMATTER().make_usage(&shown, "").c_str(), name.c_str());
    return exit_usage;
}

} // namespace

int main(int argc, char** argv) {
    COMMAND_LINE cli;
    try {
        cli.app().parse(argc, argv);
    } catch (const CLI::CallForVersion&) {
        std::printf("orve-lab %s\n", orve::version);
        return exit_done;
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) // --help: the text on stdout
            return cli.app().exit(e) == 0 ? exit_done : exit_error;
        if (!cli.chosen() && argc > 1 && argv[1][0] != '-')
            return usage_error(cli, std::string(argv[1]) + " is not a subcommand");
        return usage_error(cli, e.what());
    }
    int code = exit_error;
    try {
        code = cli.run();
    } catch (const FAILURE& f) {
        if (f.code == exit_usage)
            return usage_error(cli, f.message);
        std::fprintf(stderr, "orve-lab: %s\n", f.message.c_str());
        return f.code;
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "orve-lab: out of memory\n");
        return exit_error;
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "orve-lab: cannot write to the standard output\n");
        return exit_error;
    }
    return code;
}

} // namespace lab
