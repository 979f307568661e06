// Teaching Bob against letting him try, on the five example mazes with seeds
// 1 to 20: the README's table under "Teach him or let him try?".
//
// taught: a fresh network trained on the example's lines (rate 0.25,
//   momentum 0.9, tolerance 0.05, at most 20,000 epochs), then its greedy
//   200-step walk from the layout's start, as Start Network walks it: a bad
//   move or none, and the cells it visits (the start included).
// explored: exploring with the default values and the seed, and a greedy
//   200-step walk after every episode: the episodes until the first walk
//   without a bad move, and that walk's cells. Beside it, the walk of the
//   network after the last episode, the one the dialog hands over.
// The goal, for each maze: at least 18 of 20 seeds find a walk without a bad
// move within the episodes that visits at least half as many cells as the
// same seed's taught network.
//
// Every case runs in a process of its own (node ids, the generator and the
// structure generation are process-wide), at most four at a time
// (ORVE_BENCH_JOBS sets another number). Options, for studying the defaults:
// --rate R, --momentum M, --episodes N, --steps S, --discount G,
// --epsilon A-B, --seeds N (1 to N), --maze NAME (one maze), --rows (every
// seed's row as well).

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <poll.h>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "bench/rounds.h"
#include "environment/examples.h"
#include "environment/exploration.h"
#include "environment/layout_file.h"
#include "lab/walk.h"
#include "training/trainer.h"
#include "training/training_set.h"

namespace {

constexpr int walk_steps = 200;
constexpr int goal_seeds = 18;

struct WALK {
    bool bad = false;
    int cells = 0;
};

// Start Network's walk of at most 200 steps from the start, on a copy of the
// world.
WALK greedy_walk(GENERIC_BACKPROP_NETWORK& network, GRID_WORLD world) {
    std::set<std::pair<int, int>> cells{{world.bob_x(), world.bob_y()}};
    const WALK_SUMMARY s =
        lab::walk_bob_or_fail(network, world, walk_steps, [&](const WALK_STEP& step) {
            if (!step.bad)
                cells.insert({step.new_x, step.new_y});
        });
    return {s.end == walk_end::bad_move, static_cast<int>(cells.size())};
}

// What one seed gives on one maze; plain data, sent back through a pipe.
struct ROW {
    int lines = 0;
    long long epochs = 0;
    bool learned = false;
    WALK taught;
    int found_after = 0; // episodes run until the first safe walk; 0: none
    int found_cells = 0;
    int goal_after = 0; // episodes run until the first safe walk of at least half the taught cells
    int best_cells = 0; // the most cells of a safe walk
    WALK last;          // the network after every episode
    double seconds = 0.0;
};

struct STUDY {
    EXPLORATION_PARAMETERS parameters;
    int seeds = 20;
    std::string maze; // empty: all
    bool rows = false;
};

GRID_WORLD example_world(const EXAMPLE& example) {
    GRID_WORLD world;
    const LAYOUT_RESULT r = open_layout(world, example_layout_path(ORVE_EXAMPLES, example));
    if (!r.ok || !place_bob_on_start(world)) {
        std::fprintf(stderr, "cannot open the example %s\n", example.file);
        std::exit(1);
    }
    return world;
}

ROW run_case(const EXAMPLE& example, std::uint32_t seed, const STUDY& study) {
    const auto start = bench_clock::now();
    ROW row;
    const GRID_WORLD world = example_world(example);

    TRAINING_SET set;
    bool full = false;
    std::string error;
    if (!open_training_set_file(set, example_training_path(ORVE_EXAMPLES, example), full, error)) {
        std::fprintf(stderr, "%s: %s\n", example.file, error.c_str());
        std::exit(1);
    }
    TRAINING_PARAMETERS taught;
    taught.learning_rate = 0.25;
    taught.momentum = 0.9;
    taught.tolerance = 0.05;
    taught.seed = seed;
    taught.rules.max_epochs = 20000;
    bool running = true;
    TRAINING_RESULT trained = run_training(set, taught, running, {});
    row.lines = set.count();
    row.epochs = trained.outcome.epochs;
    row.learned = trained.outcome.ended == training_end::learned;
    row.taught = greedy_walk(*trained.network, world);

    EXPLORATION_PARAMETERS p = study.parameters;
    p.seed = seed;
    auto network = new_exploration_network(p);
    EXPLORATION_HOOKS hooks;
    hooks.episode = [&](const EPISODE_REPORT& report, GENERIC_BACKPROP_NETWORK& learning) {
        const WALK w = greedy_walk(learning, world);
        if (w.bad)
            return;
        if (row.found_after == 0) {
            row.found_after = report.episode + 1;
            row.found_cells = w.cells;
        }
        if (row.goal_after == 0 && 2 * w.cells >= row.taught.cells)
            row.goal_after = report.episode + 1;
        row.best_cells = std::max(row.best_cells, w.cells);
    };
    running = true;
    explore(*network, world, p, running, hooks);
    row.last = greedy_walk(*network, world);
    row.seconds = seconds_since(start);
    return row;
}

// The goal for one seed, read two ways: the first walk without a bad move
// visits at least half the taught network's cells, or some such walk does.
bool first_walk_meets_goal(const ROW& r) {
    return r.found_after != 0 && 2 * r.found_cells >= r.taught.cells;
}
bool some_walk_meets_goal(const ROW& r) {
    return r.goal_after != 0;
}

// ---- Running the cases in processes of their own ------------------------------

struct JOB {
    int maze = 0;
    std::uint32_t seed = 0;
    pid_t pid = -1;
    int pipe = -1;
};

int jobs_at_once() {
    if (const char* text = std::getenv("ORVE_BENCH_JOBS"); text && std::atoi(text) > 0)
        return std::atoi(text);
    return 4;
}

JOB start_case(int maze, std::uint32_t seed, const STUDY& study) {
    int fds[2];
    if (pipe(fds) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("fork");
        std::exit(1);
    }
    if (pid == 0) {
        close(fds[0]);
        const ROW row = run_case(examples()[maze], seed, study);
        const bool sent = write(fds[1], &row, sizeof row) == static_cast<ssize_t>(sizeof row);
        _exit(sent ? 0 : 1);
    }
    close(fds[1]);
    return {maze, seed, pid, fds[0]};
}

ROW finish_case(const JOB& job) {
    ROW row;
    const bool got = read(job.pipe, &row, sizeof row) == static_cast<ssize_t>(sizeof row);
    close(job.pipe);
    int status = 0;
    waitpid(job.pid, &status, 0);
    if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "the case %s, seed %u failed\n", examples()[job.maze].file, job.seed);
        std::exit(1);
    }
    return row;
}

// rows[maze][seed - 1]
std::vector<std::vector<ROW>> run_all(const STUDY& study, const std::vector<int>& mazes) {
    std::vector<std::vector<ROW>> rows(examples().size(), std::vector<ROW>(study.seeds));
    std::vector<std::pair<int, std::uint32_t>> todo;
    for (int m : mazes)
        for (int s = 1; s <= study.seeds; ++s)
            todo.push_back({m, static_cast<std::uint32_t>(s)});
    std::vector<JOB> running;
    std::size_t next = 0;
    while (next < todo.size() || !running.empty()) {
        while (next < todo.size() && static_cast<int>(running.size()) < jobs_at_once()) {
            running.push_back(start_case(todo[next].first, todo[next].second, study));
            ++next;
        }
        // The first case whose row has come (or whose process has ended).
        std::vector<pollfd> fds;
        for (const JOB& job : running)
            fds.push_back({job.pipe, POLLIN, 0});
        if (poll(fds.data(), fds.size(), -1) < 0)
            continue;
        for (std::size_t i = fds.size(); i-- > 0;)
            if (fds[i].revents != 0) {
                const JOB job = running[i];
                running.erase(running.begin() + static_cast<long>(i));
                rows[job.maze][job.seed - 1] = finish_case(job);
            }
    }
    return rows;
}

// ---- The table ---------------------------------------------------------------------

double median_of(const std::vector<ROW>& rows, auto value, auto keep) {
    std::vector<double> v;
    for (const ROW& r : rows)
        if (keep(r))
            v.push_back(value(r));
    return v.empty() ? 0.0 : median(v);
}

int count_of(const std::vector<ROW>& rows, auto keep) {
    return static_cast<int>(std::count_if(rows.begin(), rows.end(), keep));
}

int not_learned(const std::vector<std::vector<ROW>>& rows, const std::vector<int>& mazes) {
    int n = 0;
    for (int m : mazes)
        n += count_of(rows[m], [](const ROW& x) { return !x.learned; });
    return n;
}

void print_rows(const EXAMPLE& example, const std::vector<ROW>& rows) {
    for (std::size_t s = 0; s < rows.size(); ++s) {
        const ROW& r = rows[s];
        std::printf("  %-10s seed %2zu: taught %5lld epochs%s, walk %s %3d cells; explored: first "
                    "safe walk after %3d (%3d cells), half the taught cells after %3d, best %3d "
                    "cells, last walk %s %3d cells  [%.1f s]\n",
                    example.file, s + 1, r.epochs, r.learned ? "" : " (not learned)",
                    r.taught.bad ? "bad " : "safe", r.taught.cells, r.found_after, r.found_cells,
                    r.goal_after, r.best_cells, r.last.bad ? "bad " : "safe", r.last.cells,
                    r.seconds);
    }
}

void print_table(const STUDY& study, const std::vector<int>& mazes,
                 const std::vector<std::vector<ROW>>& rows) {
    const int n = study.seeds;
    const auto all = [](const ROW&) { return true; };
    const auto found = [](const ROW& x) { return x.found_after != 0; };
    const auto epochs = [](const ROW& x) { return double(x.epochs); };
    const auto taught_cells = [](const ROW& x) { return double(x.taught.cells); };
    const auto found_after = [](const ROW& x) { return double(x.found_after); };
    const auto found_cells = [](const ROW& x) { return double(x.found_cells); };
    const auto goal_after = [](const ROW& x) { return double(x.goal_after); };
    const auto last_cells = [](const ROW& x) { return double(x.last.cells); };
    std::printf("| maze | lines | taught: epochs | taught: safe walks | taught: cells | explored: "
                "safe walk found | after episodes | its cells | first safe walk of half the "
                "taught cells | some safe walk of half the taught cells | after episodes | "
                "after all episodes: safe walks, cells |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    int first_met = 0, some_met = 0;
    for (int m : mazes) {
        const std::vector<ROW>& r = rows[m];
        const int first = count_of(r, first_walk_meets_goal);
        const int some = count_of(r, some_walk_meets_goal);
        first_met += 20 * first >= goal_seeds * n ? 1 : 0;
        some_met += 20 * some >= goal_seeds * n ? 1 : 0;
        std::printf("| %s | %d | %.0f | %d of %d | %.0f | %d of %d | %.0f | %.0f | %d of %d | %d "
                    "of %d | %.0f | %d of %d, %.0f |\n",
                    examples()[m].file, r[0].lines, median_of(r, epochs, all),
                    count_of(r, [](const ROW& x) { return !x.taught.bad; }), n,
                    median_of(r, taught_cells, all), count_of(r, found), n,
                    median_of(r, found_after, found), median_of(r, found_cells, found), first, n,
                    some, n, median_of(r, goal_after, some_walk_meets_goal),
                    count_of(r, [](const ROW& x) { return !x.last.bad; }), n,
                    median_of(r, last_cells, all));
    }
    const EXPLORATION_PARAMETERS& p = study.parameters;
    std::printf("\nExplored with %d episodes of at most %d steps, exploration %g to %g, discount "
                "%g, learning rate %g, momentum term %g; taught runs that did not learn their "
                "lines: %d. Medians over the seeds (over those that found one for the walks "
                "found). The goal, %d of 20 seeds, is met on %d of %zu mazes by the first safe "
                "walk and on %d by some safe walk.\n",
                p.episodes, p.steps, p.epsilon_from, p.epsilon_to, p.discount, p.learning_rate,
                p.momentum, not_learned(rows, mazes), goal_seeds, first_met, mazes.size(),
                some_met);
}

STUDY read_study(int argc, char** argv) {
    STUDY study;
    EXPLORATION_PARAMETERS& p = study.parameters;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--rows") {
            study.rows = true;
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "%s: a value is missing\n", option.c_str());
            std::exit(2);
        }
        const std::string value = argv[++i];
        bool ok = true;
        if (option == "--rate")
            ok = (p.learning_rate = std::atof(value.c_str())) > 0;
        else if (option == "--momentum")
            p.momentum = std::atof(value.c_str());
        else if (option == "--episodes")
            ok = (p.episodes = std::atoi(value.c_str())) > 0;
        else if (option == "--steps")
            ok = (p.steps = std::atoi(value.c_str())) > 0;
        else if (option == "--discount")
            p.discount = std::atof(value.c_str());
        else if (option == "--seeds")
            ok = (study.seeds = std::atoi(value.c_str())) > 0;
        else if (option == "--maze")
            study.maze = value;
        else if (option == "--epsilon") {
            const auto range = parse_epsilon_range(value);
            ok = range.has_value();
            if (ok)
                std::tie(p.epsilon_from, p.epsilon_to) = *range;
        } else
            ok = false;
        if (!ok) {
            std::fprintf(stderr, "%s %s: not understood\n", option.c_str(), value.c_str());
            std::exit(2);
        }
    }
    return study;
}

} // namespace

int main(int argc, char** argv) {
    const STUDY study = read_study(argc, argv);
    std::vector<int> mazes;
    for (std::size_t m = 0; m < examples().size(); ++m)
        if (study.maze.empty() || study.maze == examples()[m].file)
            mazes.push_back(static_cast<int>(m));
    const auto start = bench_clock::now();
    const auto rows = run_all(study, mazes);
    if (study.rows)
        for (int m : mazes)
            print_rows(examples()[m], rows[m]);
    print_table(study, mazes, rows);
    std::printf("%zu cases in %.0f s, %d at a time.\n", mazes.size() * study.seeds,
                seconds_since(start), jobs_at_once());
    return 0;
}
