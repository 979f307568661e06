#include "lab/sweep.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <regex>
#include <string_view>
#include <unistd.h>

#include "environment/layout_file.h"
#include "experiment/experiment.h"
#include "io/numbers.h"
#include "io/save_file.h"
#include "lab/checks.h"
#include "lab/inputs.h"
#include "lab/lab.h"
#include "lab/output.h"
#include "lab/rerun.h"
#include "lab/terminal.h"
#include "lab/train.h"
#include "lab/workers.h"
#include "learning/finite_check.h"
#include "orve_version.h"

namespace lab {

std::optional<std::uint64_t> SWEEP_PLAN::row_count() const {
    std::uint64_t n = static_cast<std::uint64_t>(seeds.last) - seeds.first + 1;
    for (std::size_t size : {rates.size(), momenta.size(), tolerances.size()})
        if (__builtin_mul_overflow(n, static_cast<std::uint64_t>(size), &n))
            return std::nullopt;
    return n;
}

SWEEP_ROW row_at(const SWEEP_PLAN& plan, std::uint64_t i) {
    const std::uint64_t seeds = static_cast<std::uint64_t>(plan.seeds.last) - plan.seeds.first + 1;
    SWEEP_ROW row;
    row.seed = static_cast<std::uint32_t>(plan.seeds.first + i % seeds);
    i /= seeds;
    row.tolerance = plan.tolerances[i % plan.tolerances.size()];
    i /= plan.tolerances.size();
    row.momentum = plan.momenta[i % plan.momenta.size()];
    i /= plan.momenta.size();
    row.rate = plan.rates[i];
    return row;
}

std::optional<SHARD> parse_shard(const std::string& text) {
    const std::size_t slash = text.find('/');
    long long k = 0, n = 0;
    if (slash == std::string::npos || !io::parse_long(text.substr(0, slash), k) ||
        !io::parse_long(text.substr(slash + 1), n) || k < 1 || k > n)
        return std::nullopt;
    return SHARD{static_cast<std::uint64_t>(k), static_cast<std::uint64_t>(n)};
}

std::optional<SEEDS> parse_seeds(const std::string& text) {
    const std::size_t dash = text.find('-');
    std::optional<std::uint32_t> a = parse_seed(text.substr(0, dash));
    std::optional<std::uint32_t> b =
        dash == std::string::npos ? a : parse_seed(text.substr(dash + 1));
    if (!a || !b || *a > *b)
        return std::nullopt;
    return SEEDS{*a, *b};
}

std::string sweep_header(bool walks) {
    return std::string("rate,momentum,tolerance,seed,epochs,learned,count,error,ended") +
           (walks ? ",walk_steps,walk_end,bad_moves,wall_hits\n" : "\n");
}

namespace {

// The walk's columns are empty when the row walks but its network could not
// (it holds nan or an infinity).
std::string row_text(const SWEEP_ROW& r, const TRAINING_OUTCOME& o, bool walks,
                     const WALK_SUMMARY* walk) {
    std::string t = io::shortest(r.rate) + ',' + io::shortest(r.momentum) + ',' +
                    io::shortest(r.tolerance) + ',' + std::to_string(r.seed) + ',' +
                    std::to_string(o.epochs) + ',' + std::to_string(o.learned) + ',' +
                    std::to_string(o.count) + ',' + io::shortest(o.error) + ',' +
                    training_end_name(o.ended);
    if (walk)
        t += ',' + std::to_string(walk->steps) + ',' + walk_end_name(walk->end) + ',' +
             std::to_string(walk->bad_moves) + ',' + io::shortest(walk->wall_hits);
    else if (walks)
        t += ",,,,";
    return t + '\n';
}

// The arguments that make a worker run row `row` of the plan.
std::vector<std::string> worker_arguments(const SWEEP_PLAN& plan, const SWEEP_ROW& row) {
    // --name=value throughout, so that no value is ever taken for an option.
    std::vector<std::string> a = {"orve-lab",
                                  "sweep-row",
                                  "--rate=" + io::shortest(row.rate),
                                  "--momentum=" + io::shortest(row.momentum),
                                  "--tolerance=" + io::shortest(row.tolerance),
                                  "--seeds=" + std::to_string(row.seed),
                                  "--max-epochs=" + std::to_string(plan.max_epochs)};
    if (plan.target_error)
        a.push_back("--target-error=" + io::shortest(*plan.target_error));
    if (plan.layout_path) {
        a.push_back("--layout=" + *plan.layout_path);
        a.push_back("--steps=" + std::to_string(plan.steps));
        if (plan.start)
            a.push_back(io::format("--start=%d,%d", plan.start->x, plan.start->y));
    }
    a.push_back("--");
    a.push_back(plan.set_path);
    return a;
}

// 64-bit FNV-1a.
std::uint64_t fnv1a(std::string_view bytes, std::uint64_t h = 14695981039346656037u) {
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211u;
    }
    return h;
}

// The hash continued over a file's bytes, read piece by piece.
std::uint64_t fnv1a_file(const std::string& path, std::uint64_t h) {
    read_pieces(path, [&h](std::string_view piece) { h = fnv1a(piece, h); });
    return h;
}

std::string joined(const std::vector<double>& values) {
    std::string t;
    for (double v : values) {
        if (!t.empty())
            t += ',';
        t += io::shortest(v);
    }
    return t;
}

// What makes two sweeps the same sweep: the program's version, the set's
// and the layout's contents and every value of the plan (not the paths, so
// shards run on other machines merge).
std::string sweep_id(const SWEEP_PLAN& plan) {
    std::string d = std::string("orve-lab ") + orve::version + "\nrate " + joined(plan.rates) +
                    "\nmomentum " + joined(plan.momenta) + "\ntolerance " +
                    joined(plan.tolerances) +
                    io::format("\nseeds %u-%u\nmax-epochs %lld\ntarget-error ", plan.seeds.first,
                               plan.seeds.last, plan.max_epochs) +
                    (plan.target_error ? io::shortest(*plan.target_error) : "none") + "\nset ";
    std::uint64_t h = fnv1a_file(plan.set_path, fnv1a(d));
    if (plan.layout_path) {
        std::string w = "\nlayout steps " + std::to_string(plan.steps) + " start " +
                        (plan.start ? io::format("%d,%d", plan.start->x, plan.start->y) : "none");
        h = fnv1a_file(*plan.layout_path, fnv1a(w, h));
    }
    return io::format("%016llx", static_cast<unsigned long long>(h));
}

// An experiment's set and layout as files of their own, in a private folder
// that goes when the sweep ends: the workers read them as they read SET.trn
// and --layout, and the sweep's id hashes their bytes. Each network walks
// from where the experiment's walk began (or from Bob's cell); without
// either there is no walk.
class EXPERIMENT_INPUTS {
public:
    EXPERIMENT_INPUTS(const std::string& path, SWEEP_PLAN& plan) {
        const EXPERIMENT e = load_experiment(path);
        std::error_code ignored;
        std::string folder =
            (std::filesystem::temp_directory_path(ignored) / "orve-lab-sweep-XXXXXX").string();
        if (!::mkdtemp(folder.data()))
            fail(exit_error, io::format("cannot make a folder for the experiment's files: %s",
                                        std::strerror(errno)));
        folder_ = folder;
        TRAINING_SET set;
        fill_training_set(e.training_set, set);
        std::string error;
        plan.set_path = keep("set.trn");
        if (!save_training_set_file(set, plan.set_path, error))
            fail(exit_error, about(plan.set_path, error));
        GRID_WORLD world;
        if (e.walk)
            restore_walk_start(e.grid, *e.walk, world);
        else
            restore_grid(e.grid, world);
        if (!world.bob_on_board())
            return;
        plan.layout_path = keep("layout.txt");
        if (!io::save_file(*plan.layout_path, layout_text(world), error))
            fail(exit_error, about(*plan.layout_path, error));
        plan.start = CELL{world.bob_x(), world.bob_y()};
    }
    ~EXPERIMENT_INPUTS() {
        for (const std::string& f : files_)
            ::unlink(f.c_str());
        if (!folder_.empty())
            ::rmdir(folder_.c_str());
    }
    EXPERIMENT_INPUTS(const EXPERIMENT_INPUTS&) = delete;
    EXPERIMENT_INPUTS& operator=(const EXPERIMENT_INPUTS&) = delete;

private:
    std::string keep(const char* name) {
        files_.push_back(folder_ + "/" + name);
        return files_.back();
    }

    std::string folder_;
    std::vector<std::string> files_;
};

// Reads the inputs once here, so that a bad file or start is reported by
// the sweep itself, before any worker runs, and a warning comes once.
void check_inputs(const SWEEP_PLAN& plan) {
    if (load_training_set(plan.set_path)->count() == 0)
        warn(plan.set_path, empty_set_text);
    if (plan.layout_path) {
        const std::unique_ptr<GRID_WORLD> world = load_layout(*plan.layout_path);
        place_bob(*world, *plan.layout_path, plan.start);
    }
}

unsigned core_count() {
    const long n = ::sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<unsigned>(n) : 1u;
}

// The rows as the workers finish them, written in row order.
class ROW_WRITER {
public:
    ROW_WRITER(OUTPUT_FILE& out, bool numbered) : out_(out), numbered_(numbered) {}
    void add(std::uint64_t position, std::uint64_t row, std::string text) {
        waiting_[position] = (numbered_ ? std::to_string(row) + ',' : std::string()) + text;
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

// A worker's output must be one row: one line, ended by a line feed.
void check_worker(const WORKER_POOL::ENDED& ended, const SWEEP_ROW& row) {
    if (ended.exit_code == exit_signalled)
        fail(exit_signalled, "sweep stopped; nothing was written");
    const auto first_feed = ended.output.find('\n');
    if (ended.exit_code != 0 || first_feed + 1 != ended.output.size())
        fail(exit_error,
             io::format("the run of rate %s, momentum %s, tolerance %s, seed %u "
                        "failed (worker exit code %d); nothing was written",
                        io::shortest(row.rate).c_str(), io::shortest(row.momentum).c_str(),
                        io::shortest(row.tolerance).c_str(), row.seed, ended.exit_code));
}

// What sweep and its worker share: the values of the plan. With
// `experiment` (the sweep's), the set, the layout and the start may come from
// an experiment file instead.
void add_plan_options(CLI::App* s, SWEEP_PLAN& plan, std::string* experiment = nullptr) {
    CLI::Option* set = add_input(s, "SET.trn", plan.set_path, "the training set file");
    for (auto [name, list, what] : {std::tuple{"--rate", &plan.rates, "learning rates"},
                                    std::tuple{"--momentum", &plan.momenta, "momentum terms"},
                                    std::tuple{"--tolerance", &plan.tolerances, "tolerances"}})
        add_list(s, name, *list, std::string("the ") + what + ", comma separated (each > 0)")
            ->type_name("LIST")
            ->required();
    add_checked(s, "--seeds", plan.seeds, parse_seeds,
                "A-B (whole numbers from 0 to 4294967295, A <= B) or one seed",
                "the seeds A to B (inclusive), or one seed")
        ->type_name("A-B")
        ->required();
    add_checked(s, "--max-epochs", plan.max_epochs, parse_max_epochs, max_epochs_range,
                "stop each run after this many epochs")
        ->type_name("N")
        ->required();
    add_target_error(s, plan.target_error, "stop a run at an error at or below this");
    CLI::Option* layout =
        add_input(s, "--layout", plan.layout_path, "walk each trained network there")
            ->type_name("LAYOUT.txt");
    if (!experiment) {
        set->required();
        add_start_and_steps(s, plan.start, plan.steps, layout);
        return;
    }
    // --start needs --layout (which the experiment excludes), but --steps may
    // go with --experiment instead: checked once the command line is read.
    add_start_and_steps(s, plan.start, plan.steps, nullptr);
    s->get_option("--start")->needs(layout);
    CLI::Option* steps = s->get_option("--steps");
    CLI::Option* from = add_input(s, "--experiment", *experiment,
                                  "take the training set, the layout and Bob's start from this "
                                  "experiment (each network walks where its walk began)")
                            ->type_name("EXP.orvx")
                            ->excludes(set)
                            ->excludes(layout);
    s->callback([=] {
        if (!set->count() && !from->count())
            throw CLI::RequiredError("SET.trn or --experiment");
        if (steps->count() && !layout->count() && !from->count())
            throw CLI::RequiresError(steps->get_name(), layout->get_name());
    });
}

} // namespace

SUBCOMMAND add_sweep(CLI::App& program) {
    auto o = std::make_shared<SWEEP_OPTIONS>();
    CLI::App* s = program.add_subcommand(
        "sweep", "Train once per combination of the listed values, each run in a fresh process, "
                 "and write one CSV row each.");
    set_synopsis(s, "orve-lab sweep (SET.trn | --experiment EXP.orvx) --rate LIST --momentum "
                    "LIST\n"
                    "          --tolerance LIST --seeds A-B --max-epochs N [--target-error E]\n"
                    "          [--layout LAYOUT.txt [--start X,Y] [--steps N]]\n"
                    "          [--jobs N] [--shard K/N] -o RESULTS.csv");
    add_plan_options(s, o->plan, &o->experiment_path);
    add_checked(s, "--jobs", o->jobs, parse_count, max_epochs_range,
                "runs at a time (default: the number of cores)")
        ->type_name("N");
    add_checked(s, "--shard", o->shard, parse_shard, "K/N (whole numbers, 1 <= K <= N)",
                "only rows i with i mod N = K - 1, numbered, for merge")
        ->type_name("K/N");
    add_output(s, "-o", o->output_path, "the results file to write")
        ->type_name("RESULTS.csv")
        ->required();
    return {s, [o] { return run_sweep(*o); }};
}

SUBCOMMAND add_sweep_row(CLI::App& program) {
    auto plan = std::make_shared<SWEEP_PLAN>();
    CLI::App* s = program.add_subcommand("sweep-row", "")->group(""); // hidden from --help
    set_synopsis(s, "orve-lab sweep-row (a worker of sweep)");
    add_plan_options(s, *plan);
    return {s, [plan] { return run_sweep_row(*plan); }};
}

int run_sweep(const SWEEP_OPTIONS& options) {
    catch_stop_signals();
    SWEEP_PLAN plan = options.plan;
    std::optional<EXPERIMENT_INPUTS> from_experiment;
    if (!options.experiment_path.empty())
        from_experiment.emplace(options.experiment_path, plan);
    const std::optional<std::uint64_t> rows = plan.row_count();
    if (!rows)
        fail(exit_usage, "the sweep has more rows than a 64-bit count holds");
    check_inputs(plan);
    const SHARD shard = options.shard.value_or(SHARD{});

    OUTPUT_FILE out(options.output_path);
    if (options.shard) {
        out.write(shard_title({sweep_id(plan), *rows, shard}) + "\n");
        out.write("row," + sweep_header(plan.layout_path.has_value()));
    } else {
        out.write(sweep_header(plan.layout_path.has_value()));
    }

    // This shard's rows, the p-th of them being row k - 1 + p n.
    const std::uint64_t count = *rows > shard.k - 1 ? (*rows - shard.k) / shard.n + 1 : 0;
    const auto row_of = [&](std::uint64_t p) { return shard.k - 1 + p * shard.n; };

    ROW_WRITER writer(out, options.shard.has_value());
    LIVE_LINE live(true);
    // More workers than rows would only wait.
    const std::uint64_t jobs =
        options.jobs > 0 ? static_cast<std::uint64_t>(options.jobs) : core_count();
    WORKER_POOL pool(static_cast<unsigned>(std::max<std::uint64_t>(1, std::min(jobs, count))));
    std::uint64_t started = 0, done = 0;
    while (done < count) {
        while (!pool.full() && started < count) {
            pool.start(started, worker_arguments(plan, row_at(plan, row_of(started))));
            ++started;
        }
        std::optional<WORKER_POOL::ENDED> ended = pool.wait_one();
        if (!ended) {
            pool.stop_all();
            fail(exit_signalled, "sweep stopped; nothing was written");
        }
        check_worker(*ended, row_at(plan, row_of(ended->tag)));
        writer.add(ended->tag, row_of(ended->tag), std::move(ended->output));
        ++done;
        live.show(io::format("sweep: %llu of %llu rows done", static_cast<unsigned long long>(done),
                             static_cast<unsigned long long>(count)));
    }
    live.clear();
    out.commit();
    return exit_done;
}

int run_sweep_row(const SWEEP_PLAN& plan) {
    catch_stop_signals();
    const std::unique_ptr<TRAINING_SET> set = load_training_set(plan.set_path, true);
    const SWEEP_ROW row = row_at(plan, 0);
    TRAINING_PARAMETERS p;
    p.learning_rate = row.rate;
    p.momentum = row.momentum;
    p.tolerance = row.tolerance;
    p.seed = row.seed;
    p.rules.max_epochs = plan.max_epochs;
    p.rules.target_error = plan.target_error;
    const TRAINING_RESULT trained = lab_training(*set, p, {});
    if (trained.outcome.ended == training_end::stopped)
        return exit_signalled;

    std::optional<WALK_SUMMARY> walk;
    if (plan.layout_path && !non_finite_number(*trained.network)) {
        const std::unique_ptr<GRID_WORLD> world = load_layout(*plan.layout_path);
        place_bob(*world, *plan.layout_path, plan.start);
        walk = walk_bob(*trained.network, *world, plan.steps, [](const WALK_STEP&) {});
    }
    print(row_text(row, trained.outcome, plan.layout_path.has_value(), walk ? &*walk : nullptr));
    return exit_done;
}

// ---- Shard files ----------------------------------------------------------------

std::string shard_title(const SHARD_TITLE& t) {
    return io::format("# orve-lab sweep %s rows %llu shard %llu/%llu", t.sweep_id.c_str(),
                      static_cast<unsigned long long>(t.rows),
                      static_cast<unsigned long long>(t.shard.k),
                      static_cast<unsigned long long>(t.shard.n));
}

std::optional<SHARD_TITLE> parse_shard_title(const std::string& line) {
    static const std::regex title(
        R"(# orve-lab sweep ([0-9a-f]{16}) rows (\d+) shard (\d+)/(\d+))");
    std::smatch m;
    SHARD_TITLE t;
    long long rows = 0, k = 0, n = 0;
    if (!std::regex_match(line, m, title) || !io::parse_long(m[2].str(), rows) ||
        !io::parse_long(m[3].str(), k) || !io::parse_long(m[4].str(), n) || k < 1 || k > n)
        return std::nullopt;
    t.sweep_id = m[1];
    t.rows = static_cast<std::uint64_t>(rows);
    t.shard = {static_cast<std::uint64_t>(k), static_cast<std::uint64_t>(n)};
    return t;
}

} // namespace lab
