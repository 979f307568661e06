// The whole laboratory, as a user goes through it: a training set typed in
// the editor, a network trained in the trainer until it has learned it, and
// Bob placed and driven by that network until its first bad move.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "environment/driver.h"
#include "learning/backprop.h"
#include "platform/application.h"
#include "platform/testing/testing.h"
#include "tests/support/epoch_watch.h"
#include "tests/support/road_set.h"
#include "tests/support/window_test.h"
#include "training/pattern.h"
#include "ui/TrainingSetLine.h"
#include "ui/VortleDlg.h"
#include "ui/resource.h"

using namespace platform;
namespace pt = platform::testing;

namespace {

struct CELL {
    int x, y;
    friend bool operator==(const CELL&, const CELL&) = default;
};

// Where the network takes Bob in an empty grid: the sensors read 1 beyond the
// edge and 0 inside, the strongest output wins (a tie goes to the later one),
// and the walk ends at the first move off the grid. Also counts the wall hits
// of the moves made.
struct WALK {
    std::vector<CELL> path; // the cells after each move
    CELL refused{-1, -1};
    int wall_hits = 0;
};

WALK predict(GENERIC_BACKPROP_NETWORK& net, int grid, CELL bob) {
    static constexpr int sx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    static constexpr int sy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
    static constexpr int mx[4] = {0, 0, 1, -1}; // North, South, East, West
    static constexpr int my[4] = {-1, 1, 0, 0};
    auto outside = [grid](int x, int y) { return x < 0 || y < 0 || x >= grid || y >= grid; };
    WALK walk;
    for (int step = 0; step < 4 * grid * grid; ++step) {
        double in[8], out[4] = {};
        for (int s = 0; s < 8; ++s)
            in[s] = outside(bob.x + sx[s], bob.y + sy[s]) ? 1.0 : 0.0;
        PATTERN pattern(8, 4, 0, in, out);
        net.set_inputs(pattern);
        net.run(0);
        int best = 0;
        for (int j = 1; j < 4; ++j)
            if (!(net.get_value(j) < net.get_value(best)))
                best = j;
        CELL next{bob.x + mx[best], bob.y + my[best]};
        if (outside(next.x, next.y)) {
            walk.refused = next;
            return walk;
        }
        for (int s : {0, 2, 4, 6})
            walk.wall_hits += in[s] == 1.0 ? 1 : 0;
        walk.path.push_back(next);
        bob = next;
    }
    ADD_FAILURE() << "the network walks in circles";
    return walk;
}

class Laboratory : public ::testing::Test {
protected:
    void SetUp() override { window.open(); }
    void TearDown() override { pt::clear_scripts(); }

    orve_test::FAKE_CLOCK clock;
    APPLICATION app;
    pt::SCRIPTED_PROMPTER prompter;
    VortleDlg window;
};

TEST_F(Laboratory, ANetworkTrainedInTheDialogsDrivesBob) {
    // 1. The training set, typed line by line in the editor.
    int lines_listed = 0;
    pt::on_next_modal([&](DIALOG& editor) {
        for (const orve_test::ROAD_LINE& line : orve_test::road_set) {
            pt::on_next_modal([&line](DIALOG& item) {
                orve_test::type_road_line(item, line, "1");
                pt::click(item, IDC_LINE_OK);
            });
            pt::click(editor, IDC_TRAINING_ADD);
        }
        lines_listed = editor.line_count(IDC_TRAINING_LIST);
        pt::click(editor, ID_CANCEL);
    });
    pt::choose_menu(window, IDM_TRAINING_SET_EDITOR);
    ASSERT_EQ(lines_listed, 5);

    // 2. Training until every output of every line lies within the
    // tolerance; the epochs are counted through the idle hook's turns and
    // capped, so a run that does not learn fails instead of hanging.
    long epochs = 0;
    bool capped = false;
    std::string progress;
    pt::on_next_modal([&](DIALOG& trainer) {
        for (auto [box, text] :
             {std::pair{IDC_TRAINER_MOMENTUM, "0.9"}, std::pair{IDC_TRAINER_LEARNING_RATE, "0.5"},
              std::pair{IDC_TRAINER_TOLERANCE, "0.1"}}) {
            trainer.set_text(box, "");
            pt::type_text(trainer, box, text);
        }
        {
            orve_test::EPOCH_WATCH watch(window.network_trainer(), -1, {}, 100000);
            pt::click(trainer, IDC_TRAINER_TRAIN);
            epochs = watch.epochs;
            capped = watch.capped;
        }
        progress = trainer.text(IDC_TRAINER_PROGRESS);
        pt::click(trainer, IDC_TRAINER_CLOSE);
    });
    pt::choose_menu(window, IDM_NETWORK_TRAINER);
    ASSERT_FALSE(capped) << "no convergence in 100000 epochs";
    EXPECT_GT(epochs, 0);
    EXPECT_EQ(progress.substr(0, 5), "0.   ");
    const std::string ending = "\r\n\r\nNetwork training complete!"; // a line, then the end
    ASSERT_GT(progress.size(), ending.size());
    EXPECT_EQ(progress.substr(progress.size() - ending.size()), ending);
    ASSERT_TRUE(window.network_loaded());
    GENERIC_BACKPROP_NETWORK* net = window.loaded_network();
    ASSERT_NE(net, nullptr);

    // 3. What the trained network will do: the road the set describes.
    WALK walk = predict(*net, 20, {0, 0});
    std::vector<CELL> road_cells;
    for (int x = 1; x < 20; ++x)
        road_cells.push_back({x, 0});
    for (int y = 1; y < 20; ++y)
        road_cells.push_back({19, y});
    ASSERT_EQ(walk.path, road_cells);
    EXPECT_EQ(walk.refused, (CELL{19, 20}));

    // 4. Bob on (0, 0), the network started: every cell he reaches is
    // recorded between two steps, and the run ends at the first bad move.
    pt::choose_item(window, IDC_LEFT_KIND, STARTING_POINT);
    RECT picture = window.control_rect(IDC_GRID_PICTURE);
    int s = window.world().cell_size();
    POINT corner{picture.left + 1 + s / 2, picture.top + 1 + s / 2};
    pt::mouse(window, LEFT_DOWN, corner);
    pt::mouse(window, LEFT_UP, corner);
    ASSERT_EQ(window.world().bob_x(), 0);
    ASSERT_EQ(window.world().bob_y(), 0);

    std::vector<CELL> seen;
    int turns = 0;
    std::function<void()> watch_bob = [&] {
        CELL bob{window.world().bob_x(), window.world().bob_y()};
        if (seen.empty() || !(seen.back() == bob))
            seen.push_back(bob);
        clock.now += 500; // the step delay passes
        if (++turns == 10000)
            pt::click(window, IDC_START_STOP);
        pt::on_next_turn(watch_bob);
    };
    pt::on_next_turn(watch_bob);
    pt::click(window, IDC_START_STOP);
    pt::clear_scripts();

    EXPECT_EQ(seen, walk.path);
    EXPECT_FALSE(window.driver().running());
    EXPECT_EQ(window.world().bob_x(), 19);
    EXPECT_EQ(window.world().bob_y(), 19);
    EXPECT_EQ(window.world().bad_moves(), 1);
    EXPECT_EQ(window.world().wall_hits(), walk.wall_hits);
    EXPECT_EQ(window.text(IDC_STATUS_BOX),
              "The neural network has attempted\r\nto make a bad move.\r\n\r\n"
              "Network operation has been terminated.\r\n(Attempted move to: 19,20)");
    EXPECT_EQ(window.text(IDC_BOB_LABEL), "Bob's Pos: 19,19");
    EXPECT_EQ(window.text(IDC_START_STOP), "Start Network");
    EXPECT_TRUE(prompter.calls().empty());
}

} // namespace
