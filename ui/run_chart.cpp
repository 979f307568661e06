#include "ui/run_chart.h"

using namespace platform;

namespace {

constexpr COLOR run_colours[RUN_CHART::runs_shown] = {
    rgb(31, 119, 180), rgb(255, 127, 14), rgb(44, 160, 44), rgb(214, 39, 40), rgb(148, 103, 189)};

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
    const COLOR colour = run_colours[started_++ % runs_shown];
    RUN_CURVES run;
    // The pale line first, so that the run's own line is drawn over it.
    run.pale = dialog_.add_chart_series(chart_, {"", pale(colour), CHART_RIGHT, 1.0});
    run.line = dialog_.add_chart_series(chart_, {name, colour});
    runs_.push_back(run);
}

void RUN_CHART::add_point(double x, double line, double pale) {
    dialog_.add_chart_point(chart_, runs_.back().pale, {x, pale});
    dialog_.add_chart_point(chart_, runs_.back().line, {x, line});
}
