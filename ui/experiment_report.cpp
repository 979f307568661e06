/*
 * Turns an experiment into the title, note, grid, tables, curve and network picture of a printable
 * report. experiment_report fills the parts one by one through helpers that share no state and
 * work from the experiment alone. An experiment may lack its run, walk or network: a missing run
 * or walk leaves a one-sentence table.
 */
#include "ui/experiment_report.h"

#include <memory>

#include "experiment/experiment_file.h"
#include "io/numbers.h"
#include "io/translate.h"
#include "learning/network_snapshot.h"
#include "orve_version.h"
#include "ui/NetworkViewDlg.h"

using namespace platform;

namespace {

// Both arguments are evaluated before the call, so callers guard the dereference of an optional
// themselves and pass an empty value when there is none.
std::string or_none(bool set, const std::string& value) {
    return set ? value : io::tr("none");
}

// With both flags set only the changed training set is mentioned. The flags count for trained
// networks alone.
std::string origin_text(const EXPERIMENT_NETWORK& n) {
    switch (n.origin) {
    case network_origin::trained:
        return n.set_changed    ? io::tr("trained by this run; the training set was changed since")
               : n.grid_changed ? io::tr("trained by this run; the grid was changed after the walk")
                                : io::tr("trained by this run");
    case network_origin::explored:
        return io::tr("learnt by Bob's exploring");
    case network_origin::lesson:
        return io::tr("weights kept from a lesson");
    case network_origin::file:
        return io::tr("opened from a network file");
    }
    return "";
}

REPORT_TABLE run_table(const EXPERIMENT& e) {
    REPORT_TABLE t{io::tr("Training run"), {}};
    // Without a run the table ends here, so the Network row is left out even when the experiment
    // holds a network.
    if (!e.run) {
        t.rows = {{"", io::tr("No trainer run.")}};
        return t;
    }
    const EXPERIMENT_RUN& r = *e.run;
    t.rows = {
        {io::tr("Learning rate"), io::shortest(r.learning_rate)},
        {io::tr("Momentum term"), io::shortest(r.momentum)},
        {io::tr("Tolerance"), io::shortest(r.tolerance)},
        {io::tr("Max Epochs"),
         or_none(r.max_epochs.has_value(), r.max_epochs ? io::grouped(*r.max_epochs) : "")},
        {io::tr("Target Error"),
         or_none(r.target_error.has_value(), r.target_error ? io::shortest(*r.target_error) : "")},
        {io::tr("Seed"), or_none(r.seed.has_value(), r.seed ? std::to_string(*r.seed) : "")},
        {io::tr("Lines"), std::to_string(r.outcome.count)},
        {io::tr("Ending"), training_summary(r.outcome, r.parameters())}};
    t.rows.emplace_back(io::tr("Network"), e.network ? origin_text(*e.network) : io::tr("none"));
    return t;
}

REPORT_TABLE walk_table(const EXPERIMENT& e) {
    REPORT_TABLE t{io::tr("Bob's walk"), {}};
    if (!e.walk) {
        t.rows = {{"", io::tr("No walk since the run.")}};
        return t;
    }
    const EXPERIMENT_WALK& w = *e.walk;
    t.rows = {{io::tr("Start"), io::format("%d,%d", w.start.x, w.start.y)},
              {io::tr("Steps"), io::grouped(w.summary.steps)},
              {io::tr("Bad moves"), std::to_string(w.summary.bad_moves)},
              {io::tr("Wall hits"), io::format("%.0f", w.summary.wall_hits)},
              {io::tr("Ended"), w.summary.end == walk_end::bad_move
                                    ? io::tr("by a bad move")
                                    : io::tr("without a bad move (stopped)")}};
    if (e.grid.bob)
        t.rows.emplace_back(io::tr("End"), io::format("%d,%d", e.grid.bob->x, e.grid.bob->y));
    return t;
}

// Cells go in row by row, so cell (x, y) lands at index y * size + x: with size 10, cell (3, 2) is
// entry 23.
REPORT_GRID grid_figure(const EXPERIMENT& e) {
    REPORT_GRID g;
    g.size = e.grid.grid_size;
    for (int y = 0; y < g.size; ++y)
        for (int x = 0; x < g.size; ++x)
            g.cells.push_back(e.grid.cell(x, y));
    for (const GRID_POSITION& c : walk_path(e))
        g.path.push_back({c.x, c.y});
    // More steps than walk_path_steps mark the path as cut. Its last cell then cannot stand for
    // the walk's end, so the bad-move mark is withheld.
    g.path_cut = e.walk && e.walk->summary.steps > walk_path_steps;
    g.ended_on_bad_move = e.walk && e.walk->summary.end == walk_end::bad_move && !g.path_cut;
    return g;
}

REPORT_CURVE curve_figure(const EXPERIMENT& e) {
    REPORT_CURVE c;
    if (!e.run)
        return c;
    c.count = e.run->outcome.count;
    for (const EPOCH_REPORT& r : e.run->curve) {
        c.error.push_back({double(r.epoch), r.error});
        c.learned.push_back({double(r.epoch), double(r.learned)});
    }
    return c;
}

} // namespace

REPORT experiment_report(const EXPERIMENT& e, const std::string& printed) {
    REPORT r;
    r.title = io::tr("ORVE experiment");
    r.subtitle = io::format(io::tr("Printed %s by ORVE %s"), printed.c_str(), orve::version);
    if (!e.program_version.empty() && e.program_version != orve::version)
        r.subtitle += io::format(io::tr(" (the experiment was written by ORVE %s)"),
                                 e.program_version.c_str());
    r.note = e.note;
    r.grid = grid_figure(e);
    r.tables = {run_table(e), walk_table(e)};
    r.curve = curve_figure(e);
    std::string error;
    // The network is rebuilt only for its snapshot and freed right after. If it cannot be read,
    // the report goes out without the picture and without a message.
    if (e.network)
        if (const std::unique_ptr<GENERIC_BACKPROP_NETWORK> n =
                read_experiment_network(*e.network, error))
            r.network = picture_of(take_snapshot(*n), -1);
    return r;
}
