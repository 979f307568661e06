// Let Bob Explore on real widgets: the menu item and the fields' defaults,
// the refusals, a run against the same run worked out beside the window (its
// chart, its summary, the network handed over as the trainer's is, the
// counters and the grid left alone), Stop and Close during a run, the last
// five runs on the chart, and Bob's path on the grid at most 30 times a
// second. Each step's idle hook takes one scripted turn, so the tests act
// between two steps.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "environment/exploration.h"
#include "io/numbers.h"
#include "learning/backprop.h"
#include "platform/application.h"
#include "platform/testing/testing.h"
#include "tests/support/grid_clicks.h"
#include "tests/support/trainer_dialog.h"
#include "tests/support/window_test.h"
#include "training/trainer.h"
#include "ui/ExploreDlg.h"
#include "ui/VortleDlg.h"
#include "ui/resource.h"

using namespace platform;
namespace pt = platform::testing;
using orve_test::type_into;

namespace {

// The run the dialog makes for these values, made again beside it.
struct TWIN_RUN {
    EXPLORATION_OUTCOME outcome;
    std::vector<EPISODE_REPORT> episodes;
    // The twin owns its network, so the weights can still be compared after explore() has
    // returned.
    std::unique_ptr<GENERIC_BACKPROP_NETWORK> network;
};

// Plays the exploration straight through explore(), with no dialog, timer or chart in between. The
// result can be compared with a dialog's run only when p carries a seed, because both runs must
// draw the same random numbers, and when world is in the state the dialog started from.
TWIN_RUN twin_run(const GRID_WORLD& world, const EXPLORATION_PARAMETERS& p) {
    TWIN_RUN r;
    r.network = new_exploration_network(p);
    // Nothing here clears the flag, so the twin is never asked to stop early.
    bool running = true;
    EXPLORATION_HOOKS hooks;
    // The hook writes into the local r by reference, which is sound because it is called only
    // while explore() runs below. The reports are kept in the order they arrive, so index 0 is
    // episode 1.
    hooks.episode = [&](const EPISODE_REPORT& e, GENERIC_BACKPROP_NETWORK&) {
        r.episodes.push_back(e);
    };
    r.outcome = explore(*r.network, world, p, running, hooks);
    return r;
}

// Compares the weights exactly, with no tolerance, since two runs with the same seed should do the
// same arithmetic. The link counts are asserted first so that the loop cannot index past the end
// of b. A failed ASSERT leaves only this helper, not the test that called it.
void expect_same_weights(const GENERIC_BACKPROP_NETWORK& a, const GENERIC_BACKPROP_NETWORK& b) {
    ASSERT_EQ(a.get_link_count(), b.get_link_count());
    for (int i = 0; i < a.get_link_count(); ++i)
        ASSERT_EQ(a.get_link(i)->get_value(0), b.get_link(i)->get_value(0)) << "link " << i;
}

class Explore : public ::testing::Test {
protected:
    void SetUp() override { window.open(); }
    // Scripted turns capture a test's locals by reference, so none may stay queued once the test
    // is over.
    void TearDown() override { pt::clear_scripts(); }

    ExploreDlg& explorer() { return window.explorer(); }

    // A 10 x 10 grid with a wall across part of it, Bob on (1, 1), painted
    // as a user paints.
    void paint_maze() {
        // Paints the cells (5, 0) to (5, 5). On a grid of 10 this leaves rows 6 to 9 open as the
        // way round. No kind is chosen before these clicks, so they count on the left button still
        // painting walls.
        for (int y = 0; y < 6; ++y)
            orve_test::click_cell(window, 5, y);
        pt::choose_item(window, IDC_LEFT_KIND, STARTING_POINT);
        orve_test::click_cell(window, 1, 1);
        // Puts the left button back on walls, so that later clicks do not move the starting point.
        pt::choose_item(window, IDC_LEFT_KIND, WALL);
        ASSERT_EQ(window.world().bob_x(), 1);
    }
    // Call this before paint_maze() when a test needs both, as the tests here do: the cells are
    // then clicked at the size they keep.
    void small_grid() {
        window.set_focus(IDC_GRID_SIZE_SPIN);
        pt::send_keys(window, "down down down down down down down down down down");
        ASSERT_EQ(window.world().grid_size(), 10);
    }

    // Types the run's values into the boxes (the seed only when set).
    static void enter(DIALOG& d, const EXPLORATION_PARAMETERS& p) {
        // The dialog gets its values only as text, while twin_run() uses the numbers in p
        // directly. Each double must therefore read back from its text as exactly the same value,
        // or the weights would differ.
        type_into(d, IDC_EXPLORE_EPISODES, std::to_string(p.episodes));
        type_into(d, IDC_EXPLORE_STEPS, std::to_string(p.steps));
        type_into(d, IDC_EXPLORE_FROM, io::shortest(p.epsilon_from));
        type_into(d, IDC_EXPLORE_TO, io::shortest(p.epsilon_to));
        type_into(d, IDC_EXPLORE_DISCOUNT, io::shortest(p.discount));
        type_into(d, IDC_EXPLORE_RATE, io::shortest(p.learning_rate));
        type_into(d, IDC_EXPLORE_MOMENTUM, io::shortest(p.momentum));
        // The test is whether a seed is set, not whether it is nonzero: a seed of 0 is typed as
        // "0", and only a missing one leaves the box blank.
        type_into(d, IDC_EXPLORE_SEED, p.seed ? std::to_string(*p.seed) : "");
    }

    // At most 40 x 50 = 2000 steps, so a run ends quickly. The episodes, steps, exploration range
    // and discount all differ from the dialog's defaults, so a box that was ignored would change
    // the result.
    static EXPLORATION_PARAMETERS short_run(std::uint32_t seed) {
        EXPLORATION_PARAMETERS p;
        p.episodes = 40;
        p.steps = 50;
        p.epsilon_from = 0.5;
        p.epsilon_to = 0.05;
        p.discount = 0.8;
        p.learning_rate = 2;
        p.momentum = 0.5;
        p.seed = seed;
        return p;
    }

    // Members are built in this order and destroyed in reverse, so the clock, application and
    // prompter are in place before the window exists and outlast it.
    orve_test::FAKE_CLOCK clock;
    APPLICATION app;
    pt::SCRIPTED_PROMPTER prompter;
    VortleDlg window;
};

TEST_F(Explore, TheMenuItemOpensTheDialogWithItsDefaults) {
    EXPECT_EQ(pt::menu_item_text(window, IDM_LET_BOB_EXPLORE), "&Let Bob Explore...");
    // Default parameters, made without the dialog, give the expected text of the learning rate and
    // momentum boxes. The other defaults are spelled out below as literals.
    const EXPLORATION_PARAMETERS d;
    std::vector<std::string> shown;
    bool modal = false;
    // The script must be queued before the command that opens the dialog, because a modal dialog
    // does not return control to the test until it is closed.
    pt::on_next_modal([&](DIALOG& e) {
        modal = true;
        for (int box : {IDC_EXPLORE_EPISODES, IDC_EXPLORE_STEPS, IDC_EXPLORE_FROM, IDC_EXPLORE_TO,
                        IDC_EXPLORE_DISCOUNT, IDC_EXPLORE_RATE, IDC_EXPLORE_MOMENTUM,
                        IDC_EXPLORE_SEED, IDC_EXPLORE_RUN, IDC_EXPLORE_SUMMARY})
            shown.push_back(e.text(box));
        // Escape and Enter leave it open; Close closes it.
        pt::press_key(e, pt::KEY_ESCAPE);
        // Puts the focus in an edit box, so that Enter goes to the default button instead of to a
        // button that happens to have the focus.
        e.set_focus(IDC_EXPLORE_EPISODES);
        pt::press_key(e, pt::KEY_ENTER);
        EXPECT_FALSE(e.is_open()) << "Enter presses Close, the default button";
    });
    pt::send_keys(window, "alt+g l"); // by its underlined letter
    ASSERT_TRUE(modal);
    EXPECT_EQ(shown, (std::vector<std::string>{"500", "200", "0.3", "0.02", "0.9",
                                               io::shortest(d.learning_rate),
                                               io::shortest(d.momentum), "", "Explore",
                                               "Bob is not on the board: place a starting point "
                                               "first."}));
    EXPECT_EQ(d.episodes, 500);
    EXPECT_EQ(d.steps, 200);

    // Explore with Bob off the board says so and builds nothing.
    prompter.answer_message();
    // The refusal leaves the dialog open, so the script has to close it or the menu command below
    // would not return.
    pt::on_next_modal([&](DIALOG& e) {
        pt::click(e, IDC_EXPLORE_RUN);
        pt::click(e, IDC_EXPLORE_CLOSE);
    });
    pt::choose_menu(window, IDM_LET_BOB_EXPLORE);
    ASSERT_EQ(prompter.calls().size(), 1u);
    EXPECT_EQ(prompter.calls()[0].text, "Bob is not on the board: place a starting point first.");
    EXPECT_EQ(prompter.calls()[0].caption, "ERROR!");
    EXPECT_FALSE(window.network_loaded());
}

TEST_F(Explore, RefusesEachFieldNamingItsRangeAndMovesTheFocusThere) {
    // Bob has to be on the board, or the refusal could be about him instead of the field under
    // test.
    paint_maze();
    struct CASE {
        int box;
        const char* text;
        const char* says;
    } cases[] = {
        {IDC_EXPLORE_EPISODES, "0", "Episodes must be a whole number of 1 or more."},
        {IDC_EXPLORE_EPISODES, "2.5", "Episodes must be a whole number of 1 or more."},
        {IDC_EXPLORE_STEPS, "", "Steps per Episode must be a whole number of 1 or more."},
        {IDC_EXPLORE_FROM, "1.5", "Exploration from must be a number from 0 to 1."},
        {IDC_EXPLORE_TO, "-0.1", "Exploration to must be a number from 0 to 1."},
        {IDC_EXPLORE_DISCOUNT, "nan", "Discount must be a number from 0 to 1."},
        {IDC_EXPLORE_RATE, "0", "Learning Rate must be a number greater than 0."},
        {IDC_EXPLORE_MOMENTUM, "-1", "Momentum Term must be a number of 0 or more."},
        {IDC_EXPLORE_SEED, "x",
         "Seed must be a whole number from 0 to 4294967295, or blank for none."},
    };
    // Each case opens the dialog afresh and spoils one box. This also shows that bad text is not
    // kept from one opening to the next: a leftover "0" in Episodes would bring up the wrong
    // message in the Steps case.
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.says);
        prompter.answer_message();
        // No control should have this id, so a script that never ran fails the focus check.
        int focus = -1;
        std::string button;
        pt::on_next_modal([&](DIALOG& e) {
            type_into(e, c.box, c.text);
            pt::click(e, IDC_EXPLORE_RUN);
            // Read before Close is clicked, since that click can move the focus.
            focus = e.focus_id();
            button = e.text(IDC_EXPLORE_RUN);
            pt::click(e, IDC_EXPLORE_CLOSE);
        });
        pt::choose_menu(window, IDM_LET_BOB_EXPLORE);
        ASSERT_FALSE(prompter.calls().empty());
        // Calls pile up over the cases, so the newest is at the back.
        EXPECT_EQ(prompter.calls().back().text, c.says);
        EXPECT_EQ(prompter.calls().back().caption, "OOPS!");
        EXPECT_EQ(focus, c.box);
        EXPECT_EQ(button, "Explore");
        EXPECT_FALSE(window.network_loaded()) << "no run, nothing handed over";
    }
    // One answer was queued per case, so none left over means that every refusal showed its
    // message.
    EXPECT_EQ(prompter.unused(), 0u);
}

TEST_F(Explore, ARunIsTheSameRunAsExploresAndItsNetworkBecomesBobs) {
    small_grid();
    paint_maze();
    // A copy, not a reference: it serves both as the twin's starting world and as the record that
    // the window's world is checked against afterwards.
    const GRID_WORLD before = window.world();
    const std::string status = window.text(IDC_STATUS_BOX);
    ASSERT_EQ(status, "No neural network currently loaded.");
    const EXPLORATION_PARAMETERS p = short_run(3);

    std::string summary, button_during, summary_during;
    std::vector<CHART_POINT> steps, cells;
    const GENERIC_BACKPROP_NETWORK* explored = nullptr;
    pt::on_next_modal([&](DIALOG& e) {
        enter(e, p);
        // This turn is scripted once, so it samples the button and the summary early in the run.
        // The click below returns only when the run has ended, which is why the same boxes can be
        // read again straight after it.
        pt::on_next_turn([&] {
            button_during = e.text(IDC_EXPLORE_RUN);
            summary_during = e.text(IDC_EXPLORE_SUMMARY);
        });
        pt::click(e, IDC_EXPLORE_RUN);
        summary = e.text(IDC_EXPLORE_SUMMARY);
        ASSERT_EQ(explorer().curves().size(), 1u);
        // Each run has two series: line plots the steps of each episode and pale the number of
        // cells.
        steps = e.chart_points(IDC_EXPLORE_CHART, explorer().curves()[0].line);
        cells = e.chart_points(IDC_EXPLORE_CHART, explorer().curves()[0].pale);
        // Taken before Close, because closing passes the network to the window and leaves the
        // dialog with none. The address is used below to show that the very same object was handed
        // over.
        explored = explorer().explored_network();
        EXPECT_EQ(e.text(IDC_EXPLORE_RUN), "Explore");
        pt::click(e, IDC_EXPLORE_CLOSE);
    });
    pt::choose_menu(window, IDM_LET_BOB_EXPLORE);
    EXPECT_EQ(button_during, "Stop");
    EXPECT_EQ(summary_during, "Every episode starts on Bob's cell, 01,01.");

    const TWIN_RUN twin = twin_run(before, p);
    EXPECT_EQ(summary, exploration_summary(twin.outcome));
    // Asserted rather than expected, since the loop below indexes all three lists by the size of
    // this one.
    ASSERT_EQ(steps.size(), twin.episodes.size());
    ASSERT_EQ(cells.size(), twin.episodes.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // Episodes are numbered from 1 on the chart, so the point at index 0 has x = 1.
        EXPECT_EQ(steps[i].x, i + 1.0);
        EXPECT_EQ(steps[i].y, twin.episodes[i].steps) << "episode " << i + 1;
        EXPECT_EQ(cells[i].y, twin.episodes[i].cells) << "episode " << i + 1;
    }

    // Handed over as the trainer's network is, the status box included.
    ASSERT_NE(explored, nullptr);
    EXPECT_EQ(window.loaded_network(), explored);
    EXPECT_TRUE(window.network_loaded());
    EXPECT_EQ(window.text(IDC_STATUS_BOX), "Network is loaded. (8 Inputs, 4 Outputs)");
    expect_same_weights(*window.loaded_network(), *twin.network);
    // Ownership has moved, so the dialog no longer refers to a network that now belongs to the
    // window.
    EXPECT_EQ(explorer().explored_network(), nullptr);
    // An experiment saved now says where it came from.
    EXPECT_EQ(window.experiment().network->origin, network_origin::explored);

    // Exploring is not a run: the counters, Bob and the cells are as they were.
    EXPECT_EQ(window.world().bad_moves(), before.bad_moves());
    EXPECT_EQ(window.world().wall_hits(), before.wall_hits());
    EXPECT_EQ(window.world().bob_x(), 1);
    EXPECT_EQ(window.world().bob_y(), 1);
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 10; ++y)
            EXPECT_EQ(window.world().cell(x, y), before.cell(x, y)) << x << "," << y;

    // The next opening without a run keeps that network.
    pt::on_next_modal([&](DIALOG& e) { pt::click(e, IDC_EXPLORE_CLOSE); });
    pt::choose_menu(window, IDM_LET_BOB_EXPLORE);
    EXPECT_EQ(window.loaded_network(), explored);
}

// Three rounds end a run in the middle: by the button that reads Stop while running, by Close, and
// by the close box. Each must end it at once yet still hand its partly trained network to the
// window.
TEST_F(Explore, StopOrCloseDuringARunEndsItAfterItsStepAndHandsOverItsNetwork) {
    paint_maze();
    EXPLORATION_PARAMETERS p = short_run(1);
    p.episodes = 100000; // never ends by itself within the test
    for (int how = 0; how < 3; ++how) {
        SCOPED_TRACE(how == 0 ? "Stop" : how == 1 ? "Close" : "close box");
        // The network of the round before, or whatever was loaded at first. It is only compared by
        // address later, never read, because it may have been replaced by then.
        const GENERIC_BACKPROP_NETWORK* before = window.loaded_network();
        std::string summary, button;
        bool open_after = true;
        int turns = 0;
        pt::on_next_modal([&](DIALOG& e) {
            enter(e, p);
            // Every turn counted: none may come after the request.
            std::function<void()> turn = [&] {
                // Queued again before the count is looked at, so that a turn after the request
                // would still be counted and give 301 instead of 300.
                pt::on_next_turn(turn);
                if (++turns != 300)
                    return;
                if (how == 0)
                    pt::click(e, IDC_EXPLORE_RUN);
                else if (how == 1)
                    pt::click(e, IDC_EXPLORE_CLOSE);
                else
                    pt::close_box(e);
            };
            pt::on_next_turn(turn);
            pt::click(e, IDC_EXPLORE_RUN);
            // One turn is still queued and refers to locals of this script, so it has to go before
            // they do.
            pt::clear_scripts();
            summary = e.text(IDC_EXPLORE_SUMMARY);
            button = e.text(IDC_EXPLORE_RUN);
            open_after = e.is_open();
            // Only the Stop round leaves the dialog open. In the other two the request itself has
            // closed it.
            if (open_after)
                pt::click(e, IDC_EXPLORE_CLOSE);
        });
        pt::choose_menu(window, IDM_LET_BOB_EXPLORE);
        EXPECT_EQ(turns, 300) << "no step after the request";
        // Searching backwards from position 0 can match only at the start, so this checks the
        // beginning of the text and leaves the count after it free.
        EXPECT_EQ(summary.rfind("Stopped by you after ", 0), 0u) << summary;
        EXPECT_EQ(button, "Explore");
        EXPECT_EQ(open_after, how == 0);
        EXPECT_FALSE(explorer().running());
        EXPECT_NE(window.loaded_network(), nullptr);
        EXPECT_NE(window.loaded_network(), before);
    }
}

TEST_F(Explore, TheChartOverlaysTheLastFiveRuns) {
    paint_maze();
    EXPLORATION_PARAMETERS p = short_run(1);
    p.episodes = 3;
    std::vector<RUN_CURVES> all;
    pt::on_next_modal([&](DIALOG& e) {
        // Six runs with seeds 1 to 6, one more than the chart keeps. The first is dropped, so the
        // oldest curve left is all[1], and five runs of two lines each make ten series.
        for (int run = 0; run < 6; ++run) {
            p.seed = run + 1;
            enter(e, p);
            pt::click(e, IDC_EXPLORE_RUN);
            // Kept as a copy, so the first run's series can still be asked for after the dialog
            // has let go of it.
            all.push_back(explorer().curves().back());
        }
        EXPECT_EQ(explorer().curves().size(), 5u);
        EXPECT_EQ(e.chart_series_count(IDC_EXPLORE_CHART), 10);
        EXPECT_EQ(explorer().curves().front().line, all[1].line);
        EXPECT_TRUE(e.chart_points(IDC_EXPLORE_CHART, all[0].line).empty());
        EXPECT_EQ(e.chart_points(IDC_EXPLORE_CHART, all[5].line).size(), 3u);
        // What is drawn, once the chart's time has come.
        e.redraw_chart(IDC_EXPLORE_CHART);
        pump_messages();
        const std::vector<pt::LEGEND_ENTRY> legend = pt::chart_legend(e, IDC_EXPLORE_CHART);
        EXPECT_EQ(legend.size(), 5u) << "one entry a run, none for the pale lines";
        if (!legend.empty()) {
            EXPECT_NE(legend.back().text.find("seed 6"), std::string::npos) << legend.back().text;
        }
        pt::click(e, IDC_EXPLORE_CLOSE);
    });
    pt::choose_menu(window, IDM_LET_BOB_EXPLORE);

    // A new opening starts with an empty chart.
    pt::on_next_modal([&](DIALOG& e) {
        EXPECT_EQ(e.chart_series_count(IDC_EXPLORE_CHART), 0);
        pt::click(e, IDC_EXPLORE_CLOSE);
    });
    pt::choose_menu(window, IDM_LET_BOB_EXPLORE);
}

TEST_F(Explore, BobsPathOfTheEpisodeIsShownAtMostThirtyTimesASecond) {
    // The dialog on its own, with a watcher of its own: every step's turn
    // lets 7 ms pass.
    small_grid();
    paint_maze();
    // Opened directly instead of through the menu, so open() returns and the test drives the
    // dialog without a modal script. It is declared after the world it points to was made and is
    // destroyed before it.
    ExploreDlg dialog(nullptr);
    dialog.set_world(&window.world());
    struct SHOWN {
        std::uint32_t at;
        std::vector<GRID_VIEW::CELL> path;
        GRID_VIEW::CELL bob;
    };
    std::vector<SHOWN> shown;
    int ends = 0;
    // A null episode marks the end of the run. The path is copied with the clock's reading, so all
    // checks can wait until the run is over.
    dialog.watch_path([&](const GRID_WORLD* episode, const std::vector<GRID_VIEW::CELL>& path) {
        if (episode)
            shown.push_back({clock.now, path, {episode->bob_x(), episode->bob_y()}});
        else
            ++ends;
    });
    dialog.open();
    EXPLORATION_PARAMETERS p = short_run(2);
    p.episodes = 100;
    enter(dialog, p);
    int steps = 0;
    std::function<void()> turn = [&] {
        ++steps;
        // Time moves only here, 7 ms a step, which makes the moments of drawing exact.
        clock.now += 7;
        pt::on_next_turn(turn);
    };
    pt::on_next_turn(turn);
    pt::click(dialog, IDC_EXPLORE_RUN);
    pt::clear_scripts();

    EXPECT_EQ(ends, 1) << "once the run is over, the window's own world again";
    ASSERT_GT(shown.size(), 10u);
    EXPECT_EQ(shown[0].at, 5000u) << "the first step is shown at once";
    // 1/30 s is about 33.3 ms. Four steps give 28 ms, which is too soon, and the fifth gives 35
    // ms.
    for (std::size_t i = 1; i < shown.size(); ++i)
        ASSERT_EQ(shown[i].at - shown[i - 1].at, 35u) << "the first 7 ms step after 1/30 s";
    // The first step is shown and then every fifth one: 12 steps would give 12 / 5 + 1 = 3
    // pictures, at steps 1, 6 and 11.
    EXPECT_EQ(shown.size(), static_cast<std::size_t>(steps / 5 + 1));
    for (const SHOWN& s : shown) {
        // The path of one episode: from the start, one cell at a time, to
        // where Bob stands.
        ASSERT_FALSE(s.path.empty());
        EXPECT_EQ(s.path.front(), (GRID_VIEW::CELL{1, 1}));
        EXPECT_EQ(s.path.back(), s.bob);
        // The distance must be exactly 1, which rules out diagonal moves and jumps, and also a
        // cell repeated when a move failed and Bob stayed put.
        for (std::size_t c = 1; c < s.path.size(); ++c)
            ASSERT_EQ(std::abs(s.path[c].x - s.path[c - 1].x) +
                          std::abs(s.path[c].y - s.path[c - 1].y),
                      1);
    }
    pt::click(dialog, IDC_EXPLORE_CLOSE);
}

TEST_F(Explore, TheGridShowsThePathWhileBobExploresAndHisOwnWorldAfter) {
    small_grid();
    paint_maze();
    // Read after the grid was made small, since the centres of the cells depend on it.
    const int s = window.world().cell_size();
    const auto colour_at = [&](int x, int y) {
        const POINT c = orve_test::grid_cell_centre(s, x, y);
        return pt::control_pixel(window, IDC_GRID_PICTURE, c.x, c.y);
    };
    // Bob's colour is sampled from the cell he stands on before the run, so the test needs no
    // constant for it.
    const COLOR green = colour_at(1, 1);
    int seen = 0;
    std::function<void()> turn = [&] {
        clock.now += 7;
        pt::on_next_turn(turn);
        pt::paint(window); // the window uncovered: the picture stays
        // A picture with a path: its cells marked, Bob green where he stands
        // in the episode.
        int marked = 0, bobs = 0;
        for (int x = 0; x < 10; ++x)
            for (int y = 0; y < 10; ++y) {
                // Each comparison adds 0 or 1. Bob's own cell is on the path but counts as green,
                // so a path of that one cell gives marked = 0 and the picture is passed over
                // below.
                marked += colour_at(x, y) == GRID_VIEW::path_colour;
                bobs += colour_at(x, y) == green;
            }
        if (marked > 0) {
            ++seen;
            EXPECT_EQ(bobs, 1);
        }
    };
    pt::on_next_modal([&](DIALOG& e) {
        EXPLORATION_PARAMETERS p = short_run(2);
        p.episodes = 10;
        enter(e, p);
        pt::on_next_turn(turn);
        pt::click(e, IDC_EXPLORE_RUN);
        pt::clear_scripts();
        pt::click(e, IDC_EXPLORE_CLOSE);
    });
    pt::choose_menu(window, IDM_LET_BOB_EXPLORE);
    // Without this the check inside the turn could pass by never having met a picture with a path.
    EXPECT_GT(seen, 0);
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 10; ++y)
            EXPECT_NE(colour_at(x, y), GRID_VIEW::path_colour) << x << "," << y;
    EXPECT_EQ(colour_at(1, 1), green);
}

} // namespace
