#include "lab/sweep.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <set>
#include <unistd.h>

#include "experiment/experiment.h"
#include "io/numbers.h"
#include "io/translate.h"
#include "lab/checks.h"
#include "lab/inputs.h"
#include "lab/journal.h"
#include "lab/lab.h"
#include "lab/output.h"
#include "lab/rerun.h"
#include "lab/sweep_row.h"
#include "lab/terminal.h"
#include "lab/workers.h"

namespace lab {

namespace {

// What the sweep read, once, for all its workers.
struct SWEEP_INPUTS {
    std::string worker_text;
    std::vector<std::string> plan_lines;
    bool walks = false;
};

// The failure of a sweep that stopped: its signal's exit code, and where
// its finished rows are.
[[noreturn]] void stopped(const JOURNAL* journal, int code, const std::string& why) {
    if (!journal || journal->rows() == 0)
        fail(code, io::format(io::tr("%s; nothing was written"), why.c_str()));
    fail(code,
         io::format(io::tr_plural("%s; its %s finished row is kept in %s (run the sweep "
                                  "again with --resume)",
                                  "%s; its %s finished rows are kept in %s (run the sweep "
                                  "again with --resume)",
                                  journal->rows()),
                    why.c_str(), io::grouped(journal->rows()).c_str(), journal->path().c_str()));
}

void stop_if_asked(const JOURNAL* journal = nullptr) {
    if (stop_requested())
        stopped(journal, exit_signalled, io::tr("sweep stopped"));
}

// The set and the world of an experiment, Bob where its walk began (or on
// his cell) and that cell as the plan's start; no world when Bob is off the
// board, so that nothing walks.
std::unique_ptr<GRID_WORLD> take_experiment(const std::string& path, SWEEP_PLAN& plan,
                                            TRAINING_SET& set) {
    const EXPERIMENT e = load_experiment(path);
    fill_training_set(e.training_set, set);
    auto world = std::make_unique<GRID_WORLD>();
    if (e.walk)
        restore_walk_start(e.grid, *e.walk, *world);
    else
        restore_grid(e.grid, *world);
    if (!world->bob_on_board())
        return nullptr;
    plan.start = CELL{world->bob_x(), world->bob_y()};
    return world;
}

// Reads the set and the layout (or the experiment), each once, so that a
// bad file or start is reported before any worker runs, a warning comes
// once, and every worker gets the same bytes. A stop request ends the
// reading of a large file.
SWEEP_INPUTS read_inputs(SWEEP_PLAN& plan, const std::string& experiment_path) {
    SWEEP_INPUTS in;
    try {
        auto set = std::make_unique<TRAINING_SET>();
        std::unique_ptr<GRID_WORLD> world;
        std::string layout_name = plan.layout_path.value_or("");
        if (!experiment_path.empty()) {
            world = take_experiment(experiment_path, plan, *set);
            layout_name = experiment_path;
        } else {
            set = load_training_set(plan.set_path, false, stop_requested);
            if (plan.layout_path)
                world = load_layout(*plan.layout_path, stop_requested);
        }
        if (set->count() == 0)
            warn(experiment_path.empty() ? plan.set_path : experiment_path, io::tr(empty_set_text));
        const WORKER_INPUT input = worker_input(*set, world.get());
        if (world) // the start is checked on the world the workers get
            place_bob(*world, layout_name, plan.start);
        in.walks = world != nullptr;
        in.worker_text = input.text();
        in.plan_lines =
            plan_lines(plan, hash_text(input.set),
                       input.layout ? std::optional(hash_text(*input.layout)) : std::nullopt);
    } catch (const FAILURE&) {
        stop_if_asked();
        throw;
    }
    stop_if_asked();
    return in;
}

// The arguments that make a worker run row `row` of the plan.
std::vector<std::string> worker_arguments(const SWEEP_PLAN& plan, bool walks,
                                          const SWEEP_ROW& row) {
    // --name=value throughout, so that no value is ever taken for an option.
    std::vector<std::string> a = {io::verbatim("orve-lab"),
                                  io::verbatim("sweep-row"),
                                  "--parent=" + std::to_string(::getpid()),
                                  "--rate=" + io::shortest(row.rate),
                                  "--momentum=" + io::shortest(row.momentum),
                                  "--tolerance=" + io::shortest(row.tolerance),
                                  "--seed=" + std::to_string(row.seed),
                                  "--max-epochs=" + std::to_string(plan.max_epochs)};
    if (plan.target_error)
        a.push_back("--target-error=" + io::shortest(*plan.target_error));
    if (walks) {
        a.push_back("--steps=" + std::to_string(plan.steps));
        if (plan.start)
            a.push_back(io::format(io::verbatim("--start=%d,%d"), plan.start->x, plan.start->y));
    }
    return a;
}

// The rows as they finish, written in row order.
class ROW_WRITER {
public:
    ROW_WRITER(OUTPUT_FILE& out, bool numbered) : out_(out), numbered_(numbered) {}
    void add(std::uint64_t position, std::uint64_t row, const std::string& fields) {
        waiting_[position] = (numbered_ ? std::to_string(row) + ',' : std::string()) + fields;
        for (auto it = waiting_.begin(); it != waiting_.end() && it->first == next_;
             it = waiting_.erase(it), ++next_)
            out_.write(it->second);
    }

private:
    OUTPUT_FILE& out_;
    bool numbered_;
    std::uint64_t next_ = 0;
    std::map<std::uint64_t, std::string> waiting_;
};

// "sweep: 12 of 40 rows done": a live line on a terminal, or with
// --progress-lines a line at most every 10 seconds, and always the last.
class ROW_PROGRESS {
public:
    ROW_PROGRESS(bool lines, std::uint64_t count) : lines_(lines), live_(!lines), count_(count) {}

    void show(std::uint64_t done) {
        const std::string text = io::format(io::tr("sweep: %s of %s rows done"),
                                            io::grouped(done).c_str(), io::grouped(count_).c_str());
        if (!lines_)
            return live_.show(text);
        const auto now = std::chrono::steady_clock::now();
        if (!said_ || now - last_ >= std::chrono::seconds(10) || done == count_) {
            std::fprintf(stderr, "%s\n", text.c_str());
            said_ = true;
            last_ = now;
        }
    }

private:
    bool lines_;
    LIVE_LINE live_;
    std::uint64_t count_;
    bool said_ = false;
    std::chrono::steady_clock::time_point last_{};
};

unsigned core_count() {
    // sysconf gives -1 when it cannot tell the number; the sweep then runs one worker at a time.
    const long n = ::sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<unsigned>(n) : 1u;
}

// Runs at a time: what was asked (or the number of cores), no more than
// rows to run, nor than the open-file limit lets start (said once).
unsigned jobs_for(long long asked, std::uint64_t rows) {
    const unsigned most = WORKER_POOL::most_at_once();
    // More workers than rows would only wait.
    std::uint64_t jobs =
        std::min<std::uint64_t>(asked > 0 ? static_cast<std::uint64_t>(asked) : core_count(), rows);
    if (jobs > most) {
        if (asked > 0)
            std::fprintf(
                stderr, "%s\n",
                io::format(io::tr("orve-lab: warning: --jobs %lld is more than the "
                                  "open-file limit lets run at once; running %u at a time"),
                           asked, most)
                    .c_str());
        jobs = most;
    }
    return static_cast<unsigned>(std::max<std::uint64_t>(1, jobs));
}

// A worker's output must be one row: one line, ended by a line feed.
void check_worker(const WORKER_POOL::ENDED& ended, const SWEEP_ROW& row, const JOURNAL& journal) {
    const auto first_feed = ended.output.find('\n');
    if (!ended.succeeded() || first_feed + 1 != ended.output.size())
        stopped(&journal, exit_error,
                io::format(io::tr("the run of rate %s, momentum %s, tolerance %s, seed %u failed "
                                  "(worker %s)"),
                           io::shortest(row.rate).c_str(), io::shortest(row.momentum).c_str(),
                           io::shortest(row.tolerance).c_str(), row.seed, ended.how().c_str()));
}

// What sweep's options share with what merge reads back: the plan. The
// set, the layout and the start may come from an experiment file instead.
void add_plan_options(CLI::App* s, SWEEP_PLAN& plan, std::string& experiment) {
    CLI::Option* set = add_input(s, "SET.trn", plan.set_path, io::tr("the training set file"));
    for (auto [name, list, help] :
         {std::tuple{"--rate", &plan.rates,
                     io::tr("the learning rates, comma separated (each > 0)")},
          std::tuple{"--momentum", &plan.momenta,
                     io::tr("the momentum terms, comma separated (each > 0)")},
          std::tuple{"--tolerance", &plan.tolerances,
                     io::tr("the tolerances, comma separated (each > 0)")}})
        add_list(s, name, *list, help)->type_name(io::verbatim("LIST"))->required();
    add_checked(s, "--seeds", plan.seeds, parse_seeds,
                io::tr_noop("A-B (whole numbers from 0 to 4294967295, A <= B) or one seed"),
                io::tr("the seeds A to B (inclusive), or one seed"))
        ->type_name("A-B")
        ->required();
    add_checked(s, "--max-epochs", plan.max_epochs, parse_max_epochs, max_epochs_range,
                io::tr("stop each run after this many epochs"))
        ->type_name("N")
        ->required();
    add_target_error(s, plan.target_error, io::tr("stop a run at an error at or below this"));
    CLI::Option* layout =
        add_input(s, "--layout", plan.layout_path, io::tr("walk each trained network there"))
            ->type_name("LAYOUT.txt");
    // --start needs --layout (which the experiment excludes), but --steps may
    // go with --experiment instead: checked once the command line is read.
    add_start_and_steps(s, plan.start, plan.steps, nullptr);
    s->get_option("--start")->needs(layout);
    CLI::Option* steps = s->get_option("--steps");
    CLI::Option* from =
        add_input(s, "--experiment", experiment,
                  io::tr("take the training set, the layout and Bob's start from this "
                         "experiment (each network walks where its walk began)"))
            ->type_name("EXP.orvx")
            ->excludes(set)
            ->excludes(layout);
    s->callback([=] {
        if (!set->count() && !from->count())
            throw CLI::RequiredError(io::tr("SET.trn or --experiment"));
        if (steps->count() && !layout->count() && !from->count())
            throw CLI::RequiresError(steps->get_name(), layout->get_name());
    });
}

} // namespace

SUBCOMMAND add_sweep(CLI::App& program) {
    auto o = std::make_shared<SWEEP_OPTIONS>();
    CLI::App* s = program.add_subcommand(
        "sweep",
        io::tr("Train once per combination of the listed values, each run in a fresh process, "
               "and write one CSV row each."));
    set_synopsis(
        s, io::verbatim("orve-lab sweep (SET.trn | --experiment EXP.orvx) --rate LIST --momentum "
                        "LIST\n"
                        "          --tolerance LIST --seeds A-B --max-epochs N [--target-error E]\n"
                        "          [--layout LAYOUT.txt [--start X,Y] [--steps N]]\n"
                        "          [--jobs N] [--shard K/N] [--resume] [--progress-lines]\n"
                        "          -o RESULTS.csv"));
    add_sweep_options(s, *o);
    return {s, [o] { return run_sweep(*o); }};
}

void add_sweep_options(CLI::App* s, SWEEP_OPTIONS& options) {
    SWEEP_OPTIONS* o = &options;
    add_plan_options(s, o->plan, o->experiment_path);
    add_checked(
        s, "--jobs", o->jobs, parse_count, max_epochs_range,
        io::tr("runs at a time (default: the number of cores; no more than the open-file limit "
               "allows)"))
        ->type_name("N");
    add_checked(s, "--shard", o->shard, parse_shard,
                io::tr_noop("K/N (whole numbers, 1 <= K <= N)"),
                io::tr("only rows i with i mod N = K - 1, numbered, for merge"))
        ->type_name("K/N");
    s->add_flag(
        "--resume", o->resume,
        io::tr("run only the rows the journal RESULTS.csv.journal lacks, which an interrupted "
               "sweep kept (without one: the whole sweep)"));
    s->add_flag(
        "--progress-lines", o->progress_lines,
        io::tr("write \"sweep: N of M rows done\" to stderr as rows end, at most every 10 s and "
               "the last, instead of a live line"));
    add_output(s, "-o", o->output_path,
               io::tr(io::tr("the results file to write; each finished row also goes at once to "
                             "RESULTS.csv.journal, removed once the file is in place")))
        ->type_name("RESULTS.csv")
        ->required();
}

int run_sweep(const SWEEP_OPTIONS& options) {
    catch_stop_signals();
    SWEEP_PLAN plan = options.plan;
    const std::optional<std::uint64_t> rows = plan.row_count();
    if (!rows)
        fail(exit_usage, io::tr("the sweep has more rows than a 64-bit count holds"));
    const SWEEP_INPUTS inputs = read_inputs(plan, options.experiment_path);
    const bool walks = inputs.walks;
    const SHARD shard = options.shard.value_or(SHARD{});
    const SHARD_TITLE title{sweep_id(inputs.plan_lines), *rows, shard};
    const std::string head = shard_head(title, inputs.plan_lines, walks);

    OUTPUT_FILE out(options.output_path);
    out.write(options.shard ? head : sweep_header(walks));
    std::optional<JOURNAL> taken;
    try {
        taken.emplace(options.output_path, title, head, options.resume);
    } catch (const FAILURE&) {
        stop_if_asked(); // a long journal's reading ends at a stop request too
        throw;
    }
    JOURNAL& journal = *taken;

    // This shard's rows, the p-th of them being row k - 1 + p n.
    const std::uint64_t count = *rows > shard.k - 1 ? (*rows - shard.k) / shard.n + 1 : 0;
    const auto row_of = [&](std::uint64_t p) { return shard.k - 1 + p * shard.n; };
    ROW_WRITER writer(out, options.shard.has_value());
    std::set<std::uint64_t> kept;
    for (const auto& [row, fields] : journal.kept()) {
        const std::uint64_t p = (row - (shard.k - 1)) / shard.n;
        if (!kept.insert(p).second)
            fail(exit_error,
                 about(journal.path(), io::format(io::tr("row %llu is there twice"),
                                                  static_cast<unsigned long long>(row))));
        writer.add(p, row, fields);
    }

    ROW_PROGRESS progress(options.progress_lines, count);
    {
        WORKER_POOL pool(jobs_for(options.jobs, count - kept.size()));
        std::uint64_t next = 0, done = kept.size();
        while (done < count) {
            for (; !pool.full() && next < count; ++next) {
                stop_if_asked(&journal);
                if (!kept.count(next))
                    pool.start(next, worker_arguments(plan, walks, row_at(plan, row_of(next))),
                               inputs.worker_text);
            }
            std::optional<WORKER_POOL::ENDED> ended = pool.wait_one();
            if (!ended) {
                pool.stop_all();
                stopped(&journal, exit_signalled, io::tr("sweep stopped"));
            }
            check_worker(*ended, row_at(plan, row_of(ended->tag)), journal);
            journal.add(row_of(ended->tag), ended->output);
            writer.add(ended->tag, row_of(ended->tag), ended->output);
            progress.show(++done);
        }
    } // the pool unblocks the stop signals as it goes: one that came is seen now
    stop_if_asked(&journal);
    out.commit();
    journal.remove();
    return exit_done;
}

} // namespace lab
