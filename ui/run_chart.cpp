#include "ui/run_chart.h"

using namespace platform;

namespace {

// Okabe and Ito's colours, which stay apart under the common colour
// blindnesses (blue, orange, bluish green, vermillion, reddish purple), and
// a line style of each run's own, so that runs differ without colour too.
constexpr COLOR run_colours[RUN_CHART::runs_shown] = {
    rgb(0, 114, 178), rgb(230, 159, 0), rgb(0, 158, 115), rgb(213, 94, 0), rgb(204, 121, 167)};
constexpr line_style run_dashes[RUN_CHART::runs_shown] = {SOLID_LINE, DASHED_LINE, DOTTED_LINE,
                                                          DASH_DOT_LINE, DASH_DOT_DOT_LINE};

// A colour halfway to white.
COLOR pale(COLOR c) {
    return rgb((c.r + 255) / 2, (c.g + 255) / 2, (c.b + 255) / 2);
}

} // namespace

RUN_CHART::RUN_CHART(DIALOG& dialog, int chart) : dialog_(dialog), chart_(chart) {}

void RUN_CHART::clear() {
    runs_.clear();
    started_ = 0;
}

void RUN_CHART::start_run(const std::string& name) {
    if (runs_.size() == runs_shown) {
        dialog_.remove_chart_series(chart_, runs_.front().line);
        dialog_.remove_chart_series(chart_, runs_.front().pale);
        runs_.pop_front();
    }
    const COLOR colour = run_colours[started_ % runs_shown];
    const line_style dashes = run_dashes[started_++ % runs_shown];
    RUN_CURVES run;
    // The pale line first, so that the run's own line is drawn over it.
    run.pale = dialog_.add_chart_series(chart_, {"", pale(colour), CHART_RIGHT, 1.0, dashes});
    run.line = dialog_.add_chart_series(chart_, {name, colour, CHART_LEFT, 2.0, dashes});
    runs_.push_back(run);
}

void RUN_CHART::add_point(double x, double line, double pale) {
    dialog_.add_chart_point(chart_, runs_.back().pale, {x, pale});
    dialog_.add_chart_point(chart_, runs_.back().line, {x, line});
}
