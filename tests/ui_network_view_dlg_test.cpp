// The network view on real widgets beside the main window: opened from the
// menu during a walk it shows each step as the outputs box does; its step
// history with Back, Forward, Live and the arrow keys; the trainer's network
// while it learns; files opened only to look at; pointing and pinning; PNG
// and SVG export and their failures.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "io/numbers.h"
#include "io/save_file.h"
#include "learning/adaline.h"
#include "learning/backprop.h"
#include "learning/network_file.h"
#include "platform/application.h"
#include "platform/testing/testing.h"
#include "tests/support/epoch_watch.h"
#include "tests/support/screen_size.h"
#include "tests/support/test_support.h"
#include "tests/support/training_sets.h"
#include "tests/support/window_test.h"
#include "training/pattern.h"
#include "ui/NetworkViewDlg.h"
#include "ui/VortleDlg.h"
#include "ui/resource.h"

using namespace platform;
namespace pt = platform::testing;
using orve_test::TEMP_DIR;

namespace {

// A network that always walks west, with outputs that follow the sensors:
// the hidden nodes take the sensors through the generator's weights, West
// takes the hidden nodes with +4, the other three with -4.
std::unique_ptr<GENERIC_BACKPROP_NETWORK> west_walker() {
    const int sizes[] = {8, 4, 4};
    auto net = std::make_unique<GENERIC_BACKPROP_NETWORK>(0.5, 0.9, 3, sizes);
    for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 4; ++k)
            net->get_link(32 + j * 4 + k)->set_value(j == WEST ? 4.0 : -4.0, 0);
    return net;
}

// The four numbers of the outputs box, as it shows them.
std::vector<std::string> outputs_shown(const std::string& box) {
    std::vector<std::string> numbers;
    for (const char* name : direction_names) {
        const std::string key = std::string(name) + " = ";
        const std::size_t at = box.find(key);
        if (at == std::string::npos)
            return {};
        numbers.push_back(box.substr(at + key.size(), box.find("\r\n", at) - at - key.size()));
    }
    return numbers;
}

class NetworkView : public ::testing::Test {
protected:
    void SetUp() override { window.open(); }
    void TearDown() override {
        io::set_save_fault_hook({});
        pt::clear_scripts();
    }

    NetworkViewDlg& view() { return window.network_view(); }
    void open_view() { pt::choose_menu(window, IDM_NETWORK_VIEW); }
    void place_bob(int x, int y) {
        window.world().set_cell(x, y, STARTING_POINT);
        window.draw_grid();
    }
    // Bob on row 5 of the 20-cell grid, walls along row 4 so that his
    // sensors (and so the outputs) change from step to step.
    void walker_ready(int bob_x) {
        window.hand_over_network(west_walker());
        for (int x = 1; x < 20; x += 3)
            window.world().set_cell(x, 4, WALL);
        place_bob(bob_x, 5);
    }
    // The view's picture as drawn once a throttled draw's time has come.
    pt::PICTURE_GEOMETRY drawn() {
        if (pt::picture_draw_waiting(view(), IDC_VIEW_PICTURE)) {
            clock.now += 40;
            pt::picture_timer_fires(view(), IDC_VIEW_PICTURE);
        }
        return pt::picture_geometry(view(), IDC_VIEW_PICTURE);
    }
    // Where node i of the view's picture is, in the picture.
    POINT node_at(int node) {
        pt::PICTURE_GEOMETRY g = drawn();
        EXPECT_LT(node, static_cast<int>(g.centres.size()));
        return node < static_cast<int>(g.centres.size()) ? g.centres[node] : POINT{};
    }
    std::string hover_text_of(int node) {
        pt::mouse_on_picture(view(), IDC_VIEW_PICTURE, MOUSE_MOVE, node_at(node));
        return view().text(IDC_VIEW_HOVER);
    }

    orve_test::FAKE_CLOCK clock;
    APPLICATION app;
    pt::SCRIPTED_PROMPTER prompter;
    VortleDlg window;
    TEMP_DIR dir;
};

// ---- opening -----------------------------------------------------------------

TEST_F(NetworkView, TheMenuOpensOneViewAndBringsItToTheFront) {
    open_view();
    ASSERT_TRUE(view().is_open());
    EXPECT_EQ(view().text(0), "Network View");
    EXPECT_EQ(view().text(IDC_VIEW_STATE), "No network is loaded.");
    EXPECT_TRUE(view().shown_network().nodes.empty());
    EXPECT_FALSE(view().is_enabled(IDC_VIEW_EXPORT_PNG));
    EXPECT_TRUE(window.is_open()); // the main window stays the main window

    window.hand_over_network(west_walker());
    EXPECT_EQ(view().text(IDC_VIEW_STATE), "Live: the 8-4-4 network that drives Bob.");
    EXPECT_EQ(view().shown_network().layers, (std::vector<int>{8, 4, 4}));
    // The sensors' and the moves' names beside the nodes; no step yet, so
    // no winner is ringed.
    EXPECT_EQ(drawn().labels,
              (std::vector<std::string>{"N", "NE", "E", "SE", "S", "SW", "W", "NW", "", "", "", "",
                                        "North", "South", "East", "West"}));
    EXPECT_TRUE(drawn().marked.empty());
    EXPECT_EQ(hover_text_of(0), "Node " +
                                    std::to_string(window.loaded_network()->get_node(0)->get_id()) +
                                    " (input N): value 0.00000");
    EXPECT_NE(hover_text_of(15).find("(output West)"), std::string::npos);

    // Asked again: the same window, as it was, in front.
    view().set_text(IDC_VIEW_DETAIL, "still here");
    pt::minimize(view());
    open_view();
    EXPECT_EQ(view().text(IDC_VIEW_DETAIL), "still here");
    EXPECT_FALSE(view().is_minimized());

    // Closed, and opened again: it shows the loaded network again.
    pt::click(view(), IDC_VIEW_CLOSE);
    EXPECT_FALSE(view().is_open());
    EXPECT_TRUE(window.is_open());
    open_view();
    EXPECT_EQ(view().shown_network().layers, (std::vector<int>{8, 4, 4}));
    pt::press_key(view(), pt::KEY_ESCAPE); // it holds nothing to lose
    EXPECT_FALSE(view().is_open());
    EXPECT_TRUE(prompter.calls().empty());
}

TEST_F(NetworkView, TheMainWindowTakesItDownWhenItGoes) {
    open_view();
    window.destroy_window();
    EXPECT_FALSE(view().is_open());
}

// Where the view opens on a 1400 x 900 screen, by where the main window
// stands: to its right where there is room, else to its left, else where it
// covers least (below it here), never over the grid.
TEST(NetworkViewPlace, OpensBesideTheMainWindow) {
    orve_test::SCREEN_SIZE screen{1400, 900};
    orve_test::FAKE_CLOCK clock;
    APPLICATION app;
    pt::SCRIPTED_PROMPTER prompter;
    VortleDlg window;
    window.open();
    const RECT main = pt::window_frame(window);
    ASSERT_GT(main.width, 400);
    struct {
        const char* where;
        POINT main_at;
    } cases[] = {{"right", {0, 0}}, {"left", {1400 - main.width, 100}}, {"below", {400, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        pt::move_window(window, c.main_at);
        pt::choose_menu(window, IDM_NETWORK_VIEW);
        const RECT m = pt::window_frame(window);
        const RECT v = pt::window_frame(window.network_view());
        const std::string where = c.where;
        if (where == "right")
            EXPECT_EQ(std::pair(v.left, v.top), std::pair(m.left + m.width, m.top));
        else if (where == "left")
            EXPECT_EQ(std::pair(v.left + v.width, v.top), std::pair(m.left, m.top));
        else
            EXPECT_EQ(std::pair(v.left, v.top), std::pair(m.left, m.top + m.height));
        EXPECT_GE(v.left, 0);
        EXPECT_LE(v.left + v.width, 1400);
        EXPECT_LE(v.top + v.height, 900);
        window.network_view().destroy_window();
    }
}

// In the middle of a 1280 x 1024 screen no place beside the main window is
// free, and every corner of the screen would cover part of the grid: the
// main window moves over as little as it takes, and the view opens beside
// it, covering neither.
TEST(NetworkViewPlace, NeverOverTheGridTheMainWindowMakesRoomIfItMust) {
    orve_test::SCREEN_SIZE screen{1280, 1024};
    orve_test::FAKE_CLOCK clock;
    APPLICATION app;
    pt::SCRIPTED_PROMPTER prompter;
    VortleDlg window;
    window.open();
    const RECT before = pt::window_frame(window);
    pt::move_window(window, {(1280 - before.width) / 2, (1024 - before.height) / 2});
    const RECT middle = pt::window_frame(window);
    pt::choose_menu(window, IDM_NETWORK_VIEW);
    const RECT m = pt::window_frame(window);
    const RECT v = pt::window_frame(window.network_view());
    ASSERT_GT(v.width + m.width, 1280); // they cannot stand side by side
    auto apart = [](const RECT& a, const RECT& b) {
        return a.left + a.width <= b.left || b.left + b.width <= a.left ||
               a.top + a.height <= b.top || b.top + b.height <= a.top;
    };
    EXPECT_TRUE(apart(v, m));
    for (const RECT& r : {m, v}) {
        EXPECT_GE(r.left, 0);
        EXPECT_GE(r.top, 0);
        EXPECT_LE(r.left + r.width, 1280);
        EXPECT_LE(r.top + r.height, 1024);
    }
    // One above the other, the main window moved up only as far as it must.
    EXPECT_EQ(m.left, middle.left);
    EXPECT_EQ(std::pair(v.left, v.top), std::pair(m.left, m.top + m.height));
    EXPECT_EQ(v.top + v.height, 1024);
}

// A lesson grows the view below the main window past the screen's foot; it
// does not climb over the grid then, but stands beside the main window
// again (which makes room for it on a 1400 x 1024 screen), and stays there
// when the lesson ends.
TEST(NetworkViewPlace, ALessonThatGrowsTheViewKeepsItOffTheGrid) {
    orve_test::SCREEN_SIZE screen{1400, 1024};
    orve_test::FAKE_CLOCK clock;
    APPLICATION app;
    pt::SCRIPTED_PROMPTER prompter;
    VortleDlg window;
    window.open();
    orve_test::fill(window.training_set_editor().training_set(), orve_test::learnable);
    const int sizes[] = {8, 4, 4};
    window.hand_over_network(std::make_unique<GENERIC_BACKPROP_NETWORK>(0.5, 0.9, 3, sizes));
    const RECT before = pt::window_frame(window);
    pt::move_window(window, {(1400 - before.width) / 2, (1024 - before.height) / 2});
    pt::choose_menu(window, IDM_NETWORK_VIEW);
    NetworkViewDlg& view = window.network_view();
    auto off_the_grid = [&] {
        const RECT v = pt::window_frame(view), g = pt::control_on_screen(window, IDC_GRID_PICTURE);
        return v.left + v.width <= g.left || g.left + g.width <= v.left ||
               v.top + v.height <= g.top || g.top + g.height <= v.top;
    };
    ASSERT_TRUE(off_the_grid());
    const RECT opened = pt::window_frame(view);
    pt::click(view, IDC_VIEW_LESSON);
    ASSERT_GT(pt::window_frame(view).height, opened.height);
    EXPECT_TRUE(off_the_grid());
    // Ended, the view shrinks where it stands.
    const RECT in_lesson = pt::window_frame(view);
    pt::click(view, IDC_VIEW_LESSON);
    EXPECT_EQ(std::pair(pt::window_frame(view).left, pt::window_frame(view).top),
              std::pair(in_lesson.left, in_lesson.top));
    EXPECT_TRUE(off_the_grid());
}

// ---- live ---------------------------------------------------------------------

TEST_F(NetworkView, OpenedDuringAWalkItShowsEachStepAsTheOutputsBoxDoes) {
    walker_ready(12);
    int turns = 0, compared = 0;
    std::function<void()> turn = [&] {
        ++turns;
        if (turns == 3)
            open_view(); // in the middle of the run
        if (view().is_open() && view().history().size() > 0) {
            const std::vector<std::string> box = outputs_shown(window.text(IDC_OUTPUTS_BOX));
            ASSERT_EQ(box.size(), 4u);
            const NETWORK_SNAPSHOT& shown = view().shown_network();
            ASSERT_EQ(shown.nodes.size(), 16u);
            for (int i = 0; i < 4; ++i) {
                // The numbers the network's output nodes hold, as the box shows them.
                EXPECT_EQ(io::format("%02.5f", shown.nodes[12 + i].value), box[i]);
                EXPECT_EQ(shown.nodes[12 + i].value, window.driver().output(i));
                EXPECT_NE(hover_text_of(12 + i).find("value " + box[i]), std::string::npos);
            }
            const HISTORY_STEP& last = view().history().at(view().history().size() - 1);
            EXPECT_EQ(drawn().marked, std::vector<int>{12 + last.step.best}); // the winner
            EXPECT_EQ(view().text(IDC_VIEW_STATE),
                      io::format("Live: step %lld of run 1\r\nBob at %d,5\r\n", last.number,
                                 last.step.x) +
                          (last.step.moved ? "moved West" : "tried a bad move West"));
            ++compared;
        }
        pt::on_next_turn(turn);
    };
    pt::on_next_turn(turn);
    pt::click(window, IDC_START_STOP); // west until the edge
    pt::clear_scripts();

    EXPECT_EQ(window.world().bob_x(), 0);
    EXPECT_GE(compared, 10);
    // Every step of the run is kept, also those before the view opened.
    EXPECT_EQ(view().history().size(), 13u); // 12 moves and the bad one
    EXPECT_EQ(view().history().at(0).step.x, 12);
}

// The trainer is modal over the main window, not over the view: during a
// run the view points, pins, steps back and forth and exports, with input
// as the window system delivers it.
TEST_F(NetworkView, ATrainingRunShowsTheTrainersNetworkAsItLearnsAndTheViewTakesInput) {
    walker_ready(2);
    pt::click(window, IDC_START_STOP); // two moves west and a bad one: three steps kept
    TRAINING_SET& set = window.training_set_editor().training_set();
    double in[8] = {1, 1, 0, 0, 0, 1, 1, 1}, out[4] = {0, 0, 1, 0};
    set.append(std::make_unique<PATTERN>(8, 4, 0, in, out));
    pt::on_next_modal([](DIALOG& editor) { pt::click(editor, ID_CANCEL); });
    pt::choose_menu(window, IDM_TRAINING_SET_EDITOR);
    open_view();

    std::vector<double> during; // link 40's weight as the view showed it at epoch 250
    std::string state_during, hover_during, pinned_during;
    NetworkViewDlg::showing after_back = NetworkViewDlg::showing::live;
    NetworkViewDlg::showing at_the_end = NetworkViewDlg::showing::live;
    std::vector<double> trained;
    std::string state_live;
    pt::on_next_modal([&](DIALOG& trainer) {
        for (auto [box, text] :
             {std::pair{IDC_TRAINER_MOMENTUM, "0.9"}, std::pair{IDC_TRAINER_LEARNING_RATE, "0.5"},
              std::pair{IDC_TRAINER_TOLERANCE, "0.01"}})
            trainer.set_text(box, text);
        orve_test::EPOCH_WATCH watch(window.network_trainer(), 250, [&] {
            during.push_back(view().shown_network().links[40].weight);
            state_during = view().text(IDC_VIEW_STATE);
            const POINT north = node_at(12);
            pt::system_mouse_on_picture(view(), IDC_VIEW_PICTURE, MOUSE_MOVE, north);
            hover_during = view().text(IDC_VIEW_HOVER);
            pt::system_mouse_on_picture(view(), IDC_VIEW_PICTURE, LEFT_DOWN, north);
            pt::system_mouse_on_picture(view(), IDC_VIEW_PICTURE, LEFT_UP, north);
            pinned_during = view().text(IDC_VIEW_DETAIL);
            prompter.answer_file(dir.file("during.png"));
            pt::system_click(view(), IDC_VIEW_EXPORT_PNG);
            pt::system_click(view(), IDC_VIEW_BACK); // the walk's last step
            after_back = view().shown_kind();
        });
        pt::click(trainer, IDC_TRAINER_TRAIN);
        ASSERT_FALSE(watch.capped);
        ASSERT_GT(watch.epochs, 300);
        // The reports after epoch 250 left the step in view; Live shows the
        // trained network again.
        at_the_end = view().shown_kind();
        pt::system_click(view(), IDC_VIEW_LIVE);
        state_live = view().text(IDC_VIEW_STATE);
        const GENERIC_BACKPROP_NETWORK* net = window.network_trainer().trained_network();
        for (int k = 0; k < net->get_link_count(); ++k) {
            trained.push_back(net->get_link(k)->get_value(0));
            EXPECT_EQ(view().shown_network().links[k].weight, trained.back()) << "link " << k;
        }
        pt::click(trainer, IDC_TRAINER_CLOSE);
    });
    pt::choose_menu(window, IDM_NETWORK_TRAINER);

    ASSERT_EQ(during.size(), 1u);
    EXPECT_NE(during[0], trained[40]); // it showed the run in between
    EXPECT_EQ(state_during, "Live: the trainer's 8-4-4 network at its last progress report.");
    EXPECT_NE(hover_during.find("(output North): value"), std::string::npos) << hover_during;
    EXPECT_NE(pinned_during.find("output North\r\nvalue"), std::string::npos) << pinned_during;
    EXPECT_EQ(orve_test::read_file(dir.file("during.png")).substr(0, 8),
              std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(after_back, NetworkViewDlg::showing::step);
    EXPECT_EQ(at_the_end, NetworkViewDlg::showing::step);
    EXPECT_EQ(state_live, "Live: the trainer's 8-4-4 network at its last progress report.");
    // Handed over, the trained network drives Bob and the view says so.
    EXPECT_EQ(view().text(IDC_VIEW_STATE), "Live: the 8-4-4 network that drives Bob.");
    EXPECT_EQ(view().shown_network().links[40].weight, trained[40]);
}

// ---- the step history ----------------------------------------------------------

TEST_F(NetworkView, BackForwardLiveAndTheArrowKeysStepThroughTheLastRun) {
    walker_ready(6);
    open_view();
    pt::click(window, IDC_START_STOP); // 6 moves west, then a bad move: 7 steps
    ASSERT_EQ(view().history().size(), 7u);
    const std::vector<double> weights_before = [&] {
        std::vector<double> w;
        for (int k = 0; k < 48; ++k)
            w.push_back(window.loaded_network()->get_link(k)->get_value(0));
        return w;
    }();
    EXPECT_EQ(view().shown_kind(), NetworkViewDlg::showing::live);
    EXPECT_FALSE(view().is_enabled(IDC_VIEW_FORWARD));
    EXPECT_FALSE(view().is_enabled(IDC_VIEW_LIVE));

    // Live shows the newest step; Back goes to the one before it.
    pt::click(view(), IDC_VIEW_BACK);
    EXPECT_EQ(view().shown_kind(), NetworkViewDlg::showing::step);
    EXPECT_EQ(view().shown_step(), 5u);
    EXPECT_EQ(view().text(IDC_VIEW_STATE),
              "Step 6 of run 1\r\n(6 of the 7 kept)\r\nBob at 1,5\r\nmoved West");
    pt::send_keys(view(), "left left");
    EXPECT_EQ(view().shown_step(), 3u);
    EXPECT_EQ(view().text(IDC_VIEW_STATE),
              "Step 4 of run 1\r\n(4 of the 7 kept)\r\nBob at 3,5\r\nmoved West");
    // The values of that step, not the last one's.
    const NETWORK_SNAPSHOT fourth = view().history().snapshot_at(3);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(view().shown_network().nodes[i].value, fourth.nodes[i].value) << i;
    pt::send_keys(view(), "left left left left"); // stops at the oldest
    EXPECT_EQ(view().shown_step(), 0u);
    EXPECT_FALSE(view().is_enabled(IDC_VIEW_BACK));
    pt::send_keys(view(), "right");
    EXPECT_EQ(view().shown_step(), 1u);
    pt::click(view(), IDC_VIEW_LIVE);
    EXPECT_EQ(view().shown_kind(), NetworkViewDlg::showing::live);
    EXPECT_EQ(view().text(IDC_VIEW_STATE),
              "Live: step 7 of run 1\r\nBob at 0,5\r\ntried a bad move West");
    // Forward from the step before the newest is Live again.
    pt::send_keys(view(), "left");
    pt::send_keys(view(), "right");
    EXPECT_EQ(view().shown_kind(), NetworkViewDlg::showing::live);

    // Looking back changed nothing: not the grid, not Bob, not the weights.
    EXPECT_EQ(window.world().bob_x(), 0);
    EXPECT_EQ(window.world().cell(0, 5), STARTING_POINT);
    for (int k = 0; k < 48; ++k)
        EXPECT_EQ(window.loaded_network()->get_link(k)->get_value(0), weights_before[k]);

    // A new run starts the history afresh and the view goes live with it.
    pt::send_keys(view(), "left left");
    place_bob(3, 8);
    pt::click(window, IDC_START_STOP);
    EXPECT_EQ(view().shown_kind(), NetworkViewDlg::showing::live);
    EXPECT_EQ(view().history().size(), 4u);
    EXPECT_EQ(view().history().at(0).step.run, 2);
}

TEST_F(NetworkView, TheRingKeepsTheLast200StepsAndTheStepLookedAt) {
    open_view();
    auto net = west_walker();
    auto step = [&](int i) { view().show_step({1, i, 0, WEST, true}, *net); };
    for (int i = 1; i <= 250; ++i)
        step(i);
    ASSERT_EQ(view().history().size(), 200u);
    for (int i = 0; i < 250; ++i)
        pt::send_keys(view(), "left");
    EXPECT_EQ(view().shown_step(), 0u);
    EXPECT_EQ(view().text(IDC_VIEW_STATE),
              "Step 51 of run 1\r\n(1 of the 200 kept)\r\nBob at 51,0\r\nmoved West");
    pt::send_keys(view(), "right");
    step(251); // the oldest goes; the step looked at stays in view
    EXPECT_EQ(view().history().at(view().shown_step()).number, 52);
    EXPECT_EQ(view().text(IDC_VIEW_STATE),
              "Step 52 of run 1\r\n(1 of the 200 kept)\r\nBob at 52,0\r\nmoved West");
}

// Step numbers from 1,000 on are grouped by thousands, as every count.
TEST_F(NetworkView, StepNumbersAreGroupedByThousands) {
    open_view();
    auto net = west_walker();
    for (int i = 1; i <= 1234; ++i)
        view().show_step({1, i, 0, WEST, true}, *net);
    pt::send_keys(view(), "left");
    EXPECT_EQ(view().text(IDC_VIEW_STATE),
              "Step 1,233 of run 1\r\n(199 of the 200 kept)\r\nBob at 1233,0\r\nmoved West");
}

// ---- looking closer ---------------------------------------------------------------

TEST_F(NetworkView, PointingShowsANodesOrALinksNumbersAndAClickPinsThem) {
    window.hand_over_network(west_walker());
    open_view();
    GENERIC_BACKPROP_NETWORK& net = *window.loaded_network();
    const int hidden = net.get_node(9)->get_id(), output = net.get_node(15)->get_id();
    EXPECT_EQ(hover_text_of(9),
              io::format("Node %d (hidden, layer 1): value 0.00000, error term 0", hidden));
    // Link 45, hidden 1 to West, a fifth of the way along, where the links
    // out of hidden 1 have parted.
    const POINT a = node_at(9), b = node_at(15);
    const POINT middle{a.x + (b.x - a.x) / 5, a.y + (b.y - a.y) / 5};
    pt::mouse_on_picture(view(), IDC_VIEW_PICTURE, MOUSE_MOVE, middle);
    EXPECT_EQ(view().text(IDC_VIEW_HOVER), io::format("Link %d: node %d to node %d, weight 4.00000",
                                                      net.get_link(45)->get_id(), hidden, output));

    EXPECT_EQ(view().text(IDC_VIEW_DETAIL), "Click a node or a link to pin its numbers here.");
    pt::mouse_on_picture(view(), IDC_VIEW_PICTURE, LEFT_DOWN, node_at(15));
    EXPECT_EQ(view().text(IDC_VIEW_DETAIL),
              io::format("Node %d\r\noutput West\r\nvalue 0.00000\r\nerror term 0\r\n"
                         "4 links in, 0 out",
                         output));
    pt::mouse_leaves_picture(view(), IDC_VIEW_PICTURE);
    EXPECT_EQ(view().text(IDC_VIEW_HOVER), "");
    EXPECT_NE(view().text(IDC_VIEW_DETAIL).find("output West"), std::string::npos); // pinned
    pt::mouse_on_picture(view(), IDC_VIEW_PICTURE, LEFT_DOWN, middle);
    EXPECT_EQ(view().text(IDC_VIEW_DETAIL),
              io::format("Link %d\r\nfrom node %d (hidden, layer 1)\r\nto node %d (output "
                         "West)\r\nweight 4.00000",
                         net.get_link(45)->get_id(), hidden, output));
    pt::mouse_on_picture(view(), IDC_VIEW_PICTURE, LEFT_DOWN, {2, 2});
    EXPECT_EQ(view().text(IDC_VIEW_DETAIL), "Click a node or a link to pin its numbers here.");
}

TEST_F(NetworkView, UpAndDownOnThePicturePinTheNodesInTurn) {
    window.hand_over_network(west_walker());
    open_view();
    const GENERIC_BACKPROP_NETWORK& net = *window.loaded_network();
    auto pinned = [&](int node) {
        return view()
                   .text(IDC_VIEW_DETAIL)
                   .rfind(io::format("Node %d\r\n", net.get_node(node)->get_id()), 0) == 0;
    };
    view().set_focus(IDC_VIEW_PICTURE);
    ASSERT_EQ(view().focus_id(), IDC_VIEW_PICTURE); // a Tab stop of its own
    pt::send_keys(view(), "down");
    EXPECT_TRUE(pinned(0)) << view().text(IDC_VIEW_DETAIL);
    EXPECT_NE(view().text(IDC_VIEW_DETAIL).find("input N"), std::string::npos);
    pt::send_keys(view(), "down down up");
    EXPECT_TRUE(pinned(1));
    pt::send_keys(view(), "up up"); // stops at the first
    EXPECT_TRUE(pinned(0));
    for (int i = 0; i < 20; ++i)
        pt::send_keys(view(), "down");
    EXPECT_TRUE(pinned(15)); // and at the last
    EXPECT_NE(view().text(IDC_VIEW_DETAIL).find("output West"), std::string::npos);
    // Left and Right still step through the history, whatever has the focus.
    view().show_step({1, 4, 4, WEST, true}, net);
    view().show_step({1, 3, 4, WEST, true}, net);
    pt::send_keys(view(), "left");
    EXPECT_EQ(view().shown_kind(), NetworkViewDlg::showing::step);
    EXPECT_EQ(view().focus_id(), IDC_VIEW_PICTURE);
}

// ---- files ------------------------------------------------------------------------

TEST_F(NetworkView, OpenShowsANetworkOrAdalineFileWithoutLoadingIt) {
    window.hand_over_network(west_walker());
    const GENERIC_BACKPROP_NETWORK* driving = window.loaded_network();
    const std::string status = window.text(IDC_STATUS_BOX);
    open_view();

    prompter.answer_file(orve_test::write_network(dir, "wide.net", {3, 5, 2}));
    pt::click(view(), IDC_VIEW_OPEN);
    EXPECT_EQ(view().shown_kind(), NetworkViewDlg::showing::file);
    EXPECT_EQ(view().shown_network().layers, (std::vector<int>{3, 5, 2}));
    EXPECT_EQ(view().text(IDC_VIEW_STATE),
              "File wide.net\r\n3-5-2 network, only to look at: it does not drive Bob.");
    EXPECT_EQ(prompter.calls().back().request.title, "Open Network to Look At...");
    EXPECT_EQ(drawn().labels, std::vector<std::string>(10, "")); // no sensors, no moves
    EXPECT_EQ(window.loaded_network(), driving);
    EXPECT_EQ(window.text(IDC_STATUS_BOX), status);

    ADALINE_Network adaline(2, 0.25);
    std::string error;
    ASSERT_TRUE(save_adaline_file(adaline, dir.file("two.net"), error)) << error;
    prompter.answer_file(dir.file("two.net"));
    pt::click(view(), IDC_VIEW_OPEN);
    EXPECT_EQ(view().shown_network().kind, snapshot_kind::adaline);
    EXPECT_EQ(view().shown_network().layers, (std::vector<int>{3, 1}));
    EXPECT_TRUE(view().shown_network().nodes[2].bias);
    EXPECT_NE(hover_text_of(2).find("(bias): value 1.00000"), std::string::npos);

    // Steps go on into the history while a file is looked at; Live returns.
    view().show_step({1, 4, 4, WEST, true}, *window.loaded_network());
    EXPECT_EQ(view().shown_kind(), NetworkViewDlg::showing::file);
    pt::click(view(), IDC_VIEW_LIVE);
    EXPECT_EQ(view().shown_network().layers, (std::vector<int>{8, 4, 4}));
}

TEST_F(NetworkView, ARefusedOpenSaysWhyAndChangesNothing) {
    open_view();
    orve_test::write_file(dir.file("bad.net"), "0\n3\n8\n4\n");
    struct CASE {
        std::string path;
        const char* text;
        const char* in_detail;
    } cases[] = {
        {dir.file("bad.net"),
         "This is neither a network file nor an ADALINE file that ORVE can read.",
         "As an ADALINE file: "},
        {dir.path(), "Unable to open file!", "cannot open"},
        {dir.file("missing.net"), "Unable to open file!", "No such file"},
    };
    for (const CASE& c : cases) {
        prompter.answer_file(c.path);
        prompter.answer_message();
        pt::click(view(), IDC_VIEW_OPEN);
        const pt::PROMPT& box = prompter.calls().back();
        EXPECT_EQ(box.text, c.text) << c.path;
        EXPECT_EQ(box.caption, "ERROR!");
        EXPECT_EQ(box.icon, ICON_STOP);
        EXPECT_NE(box.detail.find(c.in_detail), std::string::npos) << box.detail;
        EXPECT_EQ(view().shown_kind(), NetworkViewDlg::showing::live);
    }
    prompter.answer_file(std::nullopt); // cancelled: nothing
    pt::click(view(), IDC_VIEW_OPEN);
    EXPECT_EQ(prompter.unused(), 0u);
}

TEST_F(NetworkView, ExportsThePictureAsPngAndSvgAndReportsAFailedSave) {
    window.hand_over_network(west_walker());
    open_view();
    prompter.answer_file(dir.file("net.png"));
    pt::click(view(), IDC_VIEW_EXPORT_PNG);
    EXPECT_EQ(prompter.calls().back().request.title, "Export Picture as PNG...");
    EXPECT_EQ(prompter.calls().back().request.initial_name, "Network.png");
    EXPECT_EQ(orve_test::read_file(dir.file("net.png")).substr(0, 8),
              std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(view().text(IDC_VIEW_HOVER), "Picture saved to " + dir.file("net.png"));

    prompter.answer_file(dir.file("net.svg"));
    pt::click(view(), IDC_VIEW_EXPORT_SVG);
    const std::string check = "xmllint --noout " + dir.file("net.svg") + " 2>/dev/null";
    EXPECT_EQ(std::system(check.c_str()), 0);

    // A save that fails keeps the file that was there and says why.
    orve_test::write_file(dir.file("kept.png"), "old");
    io::set_save_fault_hook(
        [](io::save_step step) { return step == io::save_step::write ? 28 : 0; });
    prompter.answer_file(dir.file("kept.png"));
    prompter.answer_message();
    pt::click(view(), IDC_VIEW_EXPORT_PNG);
    EXPECT_EQ(prompter.calls().back().text, "Unable to save to file!");
    EXPECT_EQ(prompter.calls().back().icon, ICON_STOP);
    EXPECT_NE(prompter.calls().back().detail.find("No space left"), std::string::npos)
        << prompter.calls().back().detail;
    EXPECT_EQ(orve_test::read_file(dir.file("kept.png")), "old");
}

// ---- the links' change during a run ----------------------------------------------

TEST_F(NetworkView, DuringARunTheLinksCanShowTheirChangeSinceTheReportBefore) {
    TRAINING_SET& set = window.training_set_editor().training_set();
    double in[8] = {1, 1, 0, 0, 0, 1, 1, 1}, out[4] = {0, 0, 1, 0};
    set.append(std::make_unique<PATTERN>(8, 4, 0, in, out));
    pt::on_next_modal([](DIALOG& editor) { pt::click(editor, ID_CANCEL); });
    pt::choose_menu(window, IDM_TRAINING_SET_EDITOR);
    open_view();
    EXPECT_EQ(view().selection(IDC_VIEW_LINKS), 0) << "by weight, unless the user asks";
    pt::choose_item(view(), IDC_VIEW_LINKS, 1);

    // Each report's weights as the trainer hands its network to the view,
    // and what the view then gave its picture; at the fourth report the
    // user goes back to weights; at the fifth, changes again and closes the
    // view, at the sixth opens it again.
    std::vector<std::vector<double>> reports;
    std::vector<NETWORK_PICTURE_DATA> pictures;
    std::vector<std::string> states;
    window.network_trainer().watch_training([&](const GENERIC_BACKPROP_NETWORK& net) {
        if (reports.size() == 3)
            pt::choose_item(view(), IDC_VIEW_LINKS, 0);
        if (reports.size() == 4) {
            pt::choose_item(view(), IDC_VIEW_LINKS, 1);
            pt::click(view(), IDC_VIEW_CLOSE);
        }
        if (reports.size() == 5)
            view().show_modeless();
        std::vector<double> w;
        for (int k = 0; k < net.get_link_count(); ++k)
            w.push_back(net.get_link(k)->get_value(0));
        reports.push_back(w);
        view().show_training(net);
        pictures.push_back(pt::picture_data(view(), IDC_VIEW_PICTURE));
        states.push_back(view().text(IDC_VIEW_STATE));
    });
    pt::on_next_modal([&](DIALOG& trainer) {
        for (auto [box, text] :
             {std::pair{IDC_TRAINER_MOMENTUM, "0.9"}, std::pair{IDC_TRAINER_LEARNING_RATE, "0.5"},
              std::pair{IDC_TRAINER_TOLERANCE, "0.01"}})
            trainer.set_text(box, text);
        orve_test::EPOCH_WATCH watch(window.network_trainer());
        pt::click(trainer, IDC_TRAINER_TRAIN);
        ASSERT_FALSE(watch.capped);
        pt::click(trainer, IDC_TRAINER_CLOSE);
    });
    pt::choose_menu(window, IDM_NETWORK_TRAINER);

    ASSERT_GE(reports.size(), 7u);
    for (std::size_t r : {0, 1, 2, 5, 6}) {
        SCOPED_TRACE("report " + std::to_string(r));
        EXPECT_EQ(pictures[r].link_quantity, "change");
        EXPECT_EQ(states[r], "Live: the trainer's 8-4-4 network at its last progress "
                             "report.\r\nLinks: their change since the report before.");
        for (int k = 0; k < 48; ++k)
            EXPECT_EQ(pictures[r].links[k].weight,
                      r == 0 || r == 5 ? 0.0 : reports[r][k] - reports[r - 1][k])
                << "link " << k; // the first report has none before it, nor one the
                                 // view saw closed
    }
    EXPECT_NE(pictures[2].links[40].weight, 0.0);
    EXPECT_EQ(pictures[3].link_quantity, "weight");
    for (int k = 0; k < 48; ++k)
        EXPECT_EQ(pictures[3].links[k].weight, reports[3][k]) << "link " << k;
}

} // namespace
