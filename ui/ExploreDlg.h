#pragma once
// Let Bob Explore (template 160): Bob learns the grid by trying, on a fresh
// 8-4-4 network (environment/exploration.h). The run's values in their
// fields, Explore/Stop, the chart of the last five runs of this opening (each
// episode's steps survived, and in pale the cells visited) and the summary
// of the last run. A run explores inside the button's handler, its idle hook
// letting the dialog's events in between steps (a second press is the stop
// request); the main window shows Bob's path of the episode in progress as
// the run goes, and takes the network of the last run when the dialog has
// closed, as it takes the trainer's.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "environment/exploration.h"
#include "environment/grid_world.h"
#include "learning/backprop.h"
#include "platform/dialog.h"
#include "ui/grid_view.h"
#include "ui/run_chart.h"
#include "ui/run_dialog.h"

extern const platform::DIALOG_TEMPLATE explore_template;

class ExploreDlg : public RUN_DIALOG {
public:
    explicit ExploreDlg(platform::DIALOG* parent);
    ~ExploreDlg() override;

    // The world Bob explores, given before every showing: every episode
    // starts on the cell he stands on when Explore is pressed.
    void set_world(const GRID_WORLD* world) { world_ = world; }

    // Shows Bob's path while a run goes: the world of the episode in
    // progress (Bob where he stands in it) and the cells he has stood on in
    // it, at most 30 times a second; none once the run is over. Empty:
    // nobody watches.
    using PATH_WATCHER =
        std::function<void(const GRID_WORLD* episode, const std::vector<GRID_VIEW::CELL>& path)>;
    void watch_path(PATH_WATCHER watcher) { watcher_ = std::move(watcher); }

    // The network the last run of this opening built; none when no run took
    // place. Taking it leaves none.
    std::unique_ptr<GENERIC_BACKPROP_NETWORK> take_explored_network();
    const GENERIC_BACKPROP_NETWORK* explored_network() const { return explored_.get(); }

    // The runs the chart (IDC_EXPLORE_CHART) shows, the newest last: each
    // its line of steps survived and its pale line of cells visited.
    const std::deque<RUN_CURVES>& curves() const { return chart_.runs(); }

    // The shortest time between two pictures of Bob's path, and between two
    // episodes the summary line shows during a run.
    static constexpr std::uint32_t path_period_ms = 1000 / 30 + 1;
    static constexpr std::uint32_t progress_period_ms = 100;

protected:
    void on_init_dialog() override;
    void on_command(int id) override; // Explore/Stop, Close

private:
    void explore_or_stop();
    // The fields, in their order on screen; on a refusal says which field
    // and its range, moves the focus into it and returns false.
    bool take_fields(EXPLORATION_PARAMETERS& parameters);
    // Every step: the path of its episode, shown when its time has come.
    void on_step(const EXPLORATION_STEP& step, const GRID_WORLD& episode);
    void show_start();

    const GRID_WORLD* world_ = nullptr;
    PATH_WATCHER watcher_;
    std::unique_ptr<GENERIC_BACKPROP_NETWORK> explored_;
    RUN_CHART chart_; // the last five runs of this opening
    std::vector<GRID_VIEW::CELL> path_;
    std::uint32_t path_shown_at_ = 0;
};
