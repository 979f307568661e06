#pragma once
// The chart of a dialog's runs, as the trainer and the explorer show them:
// the last five runs of an opening overlaid, each in a colour of its own (the
// sixth takes the first one's again), each a line with the run's legend
// entry over a thin pale line of its own on the right axis.

#include <deque>
#include <string>

#include "platform/dialog.h"

// The two series of one run on the chart.
struct RUN_CURVES {
    int line = -1; // the run's line, with its legend entry
    int pale = -1; // its pale line on the right axis, without one
};

class RUN_CHART {
public:
    static constexpr std::size_t runs_shown = 5;

    RUN_CHART(platform::DIALOG& dialog, int chart);
    RUN_CHART(const RUN_CHART&) = delete;
    RUN_CHART& operator=(const RUN_CHART&) = delete;

    // A new opening of the dialog: no runs yet, and the colours start again.
    void clear();
    // A run's two series, named `name` in the legend ("\n" between its
    // lines); the oldest run leaves the chart when five are shown already.
    void start_run(const std::string& name);
    // A point of the newest run on both its lines.
    void add_point(double x, double line, double pale);

    // Those the chart shows, the newest last.
    const std::deque<RUN_CURVES>& runs() const { return runs_; }

private:
    platform::DIALOG& dialog_;
    int chart_;
    std::deque<RUN_CURVES> runs_;
    int started_ = 0; // runs of this opening: gives each its colour
};
