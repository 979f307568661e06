/*
 * Both ends of the text a sweep hands its worker through stdin, and the worker itself. On the
 * sweep's side worker_input() turns the set and the optional layout into text, and
 * WORKER_INPUT::text() puts a name and a byte count before each. On the worker's side
 * run_sweep_row() reads stdin to its end, cuts the parts out in the same order, rebuilds the
 * objects, trains, walks if there is a layout, and prints one row. The writing and reading
 * functions mirror each other, so a change to one needs the same change in its partner.
 */
#include "lab/sweep_row.h"

#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <sstream>
#include <sys/prctl.h>
#include <unistd.h>

#include "io/numbers.h"
#include "io/text_input.h"
#include "io/translate.h"
#include "lab/checks.h"
#include "lab/lab.h"
#include "lab/output.h"
#include "lab/sweep_plan.h"
#include "lab/terminal.h"
#include "lab/train.h"
#include "learning/finite_check.h"

namespace lab {

namespace {

// The row a worker runs and what it needs besides its input.
struct ROW_OPTIONS {
    // Compared with getppid() at the start of the run; a mismatch means the sweep has ended.
    long long parent = 0;
    SWEEP_ROW row;
    long long max_epochs = 1;
    std::optional<double> target_error;
    // Has an effect only when the input carries a layout, as does steps.
    std::optional<CELL> start;
    long long steps = 1000;
};

// One line per pattern: its id, then the inputs, then the outputs, separated by single spaces.
// With id 7, inputs 0 and 1 and output 0.5 the line is "7 0 1 0.5".
std::string set_text(const TRAINING_SET& set) {
    std::string t;
    for (int i = 0; i < set.count(); ++i) {
        const PATTERN& p = set.pattern_at(i);
        t += std::to_string(p.get_id());
        for (int k = 0; k < p.in_count(); ++k)
            t += ' ' + io::shortest(p.in_value(k));
        for (int k = 0; k < p.out_count(); ++k)
            t += ' ' + io::shortest(p.out_value(k));
        t += '\n';
    }
    return t;
}

// Cells go out row by row, x running fastest, and always for the full MAX_GRID_SIZE square,
// whatever grid_size() says. read_world() relies on both.
std::string layout_text_of(const GRID_WORLD& world) {
    std::string t = io::format("%d %d\n", world.cell_size(), world.grid_size());
    for (int y = 0; y < GRID_WORLD::MAX_GRID_SIZE; ++y)
        for (int x = 0; x < GRID_WORLD::MAX_GRID_SIZE; ++x)
            t +=
                std::to_string(world.cell(x, y)) + (x + 1 < GRID_WORLD::MAX_GRID_SIZE ? " " : "\n");
    return t;
}

// Does not return, which is why the readers below carry on after a check without an error path of
// their own.
[[noreturn]] void bad_input(const std::string& why) {
    fail(exit_error, io::format(io::tr("the sweep's input: %s"), why.c_str()));
}

// The text of one part: "NAME <bytes>\n" and the bytes, from `at` on.
std::optional<std::string> part(const std::string& input, std::size_t& at,
                                const std::string& name) {
    // With "set 12\n" at 0, end is 6 and the size is the 6 - 0 - 3 - 1 = 2 characters from 4 on,
    // "12"; at then moves to 7. The name holds no newline, so once it has matched, end lies behind
    // it and the subtraction cannot wrap.
    const std::size_t end = input.find('\n', at);
    if (end == std::string::npos || input.compare(at, name.size() + 1, name + " ") != 0)
        bad_input(io::format(io::tr("expected the %s"), name.c_str()));
    const std::string size = input.substr(at + name.size() + 1, end - at - name.size() - 1);
    at = end + 1;
    if (size == "none")
        return std::nullopt;
    // The count is held against what is left after the header line, so substr() below cannot
    // quietly return a shorter text. A count of 0 gives an empty string, which differs from
    // "none".
    long long bytes = 0;
    if (!io::parse_long(size, bytes) || bytes < 0 ||
        static_cast<std::size_t>(bytes) > input.size() - at)
        bad_input(io::format(io::tr("the %s's size"), name.c_str()));
    std::string text = input.substr(at, static_cast<std::size_t>(bytes));
    at += static_cast<std::size_t>(bytes);
    return text;
}

std::unique_ptr<TRAINING_SET> read_set(const std::string& text) {
    // The reader works on this stream's buffer, so the stream has to outlive it.
    std::istringstream source(text);
    io::TEXT_INPUT in(*source.rdbuf());
    auto set = std::make_unique<TRAINING_SET>();
    bool full = false;
    if (!read_training_set_strictly(*set, in, full))
        bad_input(in.reason());
    return set;
}

std::unique_ptr<GRID_WORLD> read_world(const std::string& text) {
    std::istringstream in(text);
    int cell_size = 0, grid_size = 0;
    auto world = std::make_unique<GRID_WORLD>();
    if (!io::read_int(in, cell_size) || !io::read_int(in, grid_size))
        bad_input(io::tr("the layout's sizes"));
    world->set_cell_size(cell_size);
    world->set_grid_size(grid_size);
    for (int y = 0; y < GRID_WORLD::MAX_GRID_SIZE; ++y)
        for (int x = 0; x < GRID_WORLD::MAX_GRID_SIZE; ++x) {
            int code = 0;
            if (!io::read_int(in, code))
                bad_input(io::tr("the layout's cells"));
            world->store_cell(x, y, code);
        }
    return world;
}

// All of stdin, as the sweep writes it.
std::string read_stdin() {
    std::string input;
    char piece[65536];
    for (std::size_t n; (n = std::fread(piece, 1, sizeof piece, stdin)) > 0;)
        input.append(piece, n);
    // fread() returns 0 both at the end and on an error; without this test a cut-off input would
    // go on to the parser.
    if (std::ferror(stdin))
        bad_input(io::tr("cannot be read"));
    return input;
}

int run_sweep_row(const ROW_OPTIONS& o) {
    // First of all: end with the sweep, and at once if it is gone already.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // Asked after prctl(), not before: a sweep that died earlier sends no signal, but the worker
    // then has another parent. The other order would leave a gap between the two calls.
    if (::getppid() != static_cast<pid_t>(o.parent))
        return exit_signalled;
    // Read before the stop signals are caught: afterwards a signal could make the read fail with
    // EINTR, and a stop would be reported as unreadable input.
    const std::string input = read_stdin();
    catch_stop_signals(); // from here a stop ends the run after its epoch
    std::size_t at = 0;
    const std::optional<std::string> set_part = part(input, at, "set");
    const std::optional<std::string> layout_part = part(input, at, "layout");
    // The set is required, the layout may be "none", and nothing may follow it.
    if (!set_part || at != input.size())
        bad_input(io::tr("not what a sweep writes"));
    const std::unique_ptr<TRAINING_SET> set = read_set(*set_part);

    TRAINING_PARAMETERS p;
    p.learning_rate = o.row.rate;
    p.momentum = o.row.momentum;
    p.tolerance = o.row.tolerance;
    p.seed = o.row.seed;
    p.rules.max_epochs = o.max_epochs;
    p.rules.target_error = o.target_error;
    // No hooks are given, as a worker reports only its final row. A stopped run prints no row, so
    // half-trained figures do not reach the sweep.
    const TRAINING_RESULT trained = lab_training(*set, p, {});
    if (trained.outcome.ended == training_end::stopped)
        return exit_signalled;

    // Stays empty without a layout, and also when the trained network holds a non-finite number.
    // row_text() gets has_value() separately and so can tell the two cases apart.
    std::optional<WALK_SUMMARY> walk;
    if (layout_part && !non_finite_number(*trained.network)) {
        const std::unique_ptr<GRID_WORLD> world = read_world(*layout_part);
        place_bob(*world, io::tr("the layout"), o.start);
        walk = walk_bob_or_fail(*trained.network, *world, o.steps, [](const WALK_STEP&) {});
    }
    print(row_text(o.row, trained.outcome, layout_part.has_value(), walk ? &*walk : nullptr));
    return exit_done;
}

} // namespace

// The count is the size in bytes, so part() can cut the text out without looking inside it. A
// missing layout becomes "layout none\n", with no bytes after it.
std::string WORKER_INPUT::text() const {
    return io::verbatim("set ") + std::to_string(set.size()) + "\n" + set +
           io::verbatim("layout ") +
           (layout ? std::to_string(layout->size()) + "\n" + *layout
                   : std::string(io::verbatim("none\n")));
}

WORKER_INPUT worker_input(const TRAINING_SET& set, const GRID_WORLD* layout) {
    WORKER_INPUT input;
    input.set = set_text(set);
    if (layout)
        input.layout = layout_text_of(*layout);
    return input;
}

SUBCOMMAND add_sweep_row(CLI::App& program) {
    // Shared with the callback below, which keeps the values alive after this function has
    // returned.
    auto o = std::make_shared<ROW_OPTIONS>();
    CLI::App* s =
        program.add_subcommand(io::verbatim("sweep-row"), "")->group(""); // hidden from --help
    set_synopsis(s,
                 io::format(io::verbatim("orve-lab sweep-row (%s)"), io::tr("a worker of sweep")));
    add_checked(s, "--parent", o->parent, parse_count, io::tr_noop("a process id"),
                io::tr("the sweep's process id"))
        ->required();
    add_positive(s, "--rate", o->row.rate, "")->required();
    add_positive(s, "--momentum", o->row.momentum, "")->required();
    add_positive(s, "--tolerance", o->row.tolerance, "")->required();
    add_checked(s, "--seed", o->row.seed, parse_seed, seed_range, "")->required();
    add_checked(s, "--max-epochs", o->max_epochs, parse_max_epochs, max_epochs_range, "")
        ->required();
    add_target_error(s, o->target_error, "");
    add_start_and_steps(s, o->start, o->steps, nullptr);
    return {s, [o] { return run_sweep_row(*o); }};
}

} // namespace lab
