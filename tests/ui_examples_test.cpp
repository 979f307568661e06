// Grid -> Open Example: the layout with Bob on its start, as one step of the
// main window's history, and the offer to take the example's training set,
// which the editor's history can take back. The examples are found as the
// program finds them when it runs from the build tree.

#include <gtest/gtest.h>

#include <string>

#include "environment/examples.h"
#include "environment/layout_file.h"
#include "platform/application.h"
#include "platform/testing/testing.h"
#include "tests/support/window_test.h"
#include "ui/VortleDlg.h"
#include "ui/resource.h"

using namespace platform;
namespace pt = platform::testing;

namespace {

class OpenExample : public ::testing::Test {
protected:
    void SetUp() override { window.open(); }
    void TearDown() override { pt::clear_scripts(); }
    TRAINING_SET& set() { return window.training_set_editor().training_set(); }
    void add_a_line() {
        double in[8] = {1}, out[4] = {0, 1};
        set().append(std::make_unique<PATTERN>(8, 4, 0, in, out));
    }

    orve_test::FAKE_CLOCK clock;
    orve_test::SCREEN_SIZE screen{2400, 2000};
    APPLICATION app;
    pt::SCRIPTED_PROMPTER prompter;
    VortleDlg window;
};

TEST_F(OpenExample, PlacesBobOnItsStartAndTakesItsSetOnYes) {
    add_a_line();
    prompter.answer_yes_no(true);
    pt::send_keys(window, "alt+g e r"); // Open Example, Room with a Pillar
    ASSERT_EQ(prompter.calls().size(), 1u);
    EXPECT_TRUE(prompter.calls()[0].yes_no);
    EXPECT_EQ(prompter.calls()[0].text, "Replace the training set with the example's?");

    GRID_WORLD pillar;
    ASSERT_TRUE(
        open_layout(pillar, example_layout_path(orve_test::examples_folder(), examples()[1])).ok);
    place_bob_on_start(pillar);
    EXPECT_EQ(window.world().grid_size(), pillar.grid_size());
    EXPECT_EQ(window.text(IDC_GRID_SIZE_BOX), std::to_string(pillar.grid_size()));
    EXPECT_EQ(window.world().bob_x(), pillar.bob_x());
    EXPECT_EQ(window.world().bob_y(), pillar.bob_y());
    EXPECT_EQ(window.text(IDC_BOB_LABEL), bob_position_text(pillar));

    TRAINING_SET example;
    bool full = false;
    std::string error;
    ASSERT_TRUE(open_training_set_file(
        example, example_training_path(orve_test::examples_folder(), examples()[1]), full, error));
    ASSERT_EQ(set().count(), example.count());
    EXPECT_EQ(window.training_count(), example.count());
    EXPECT_EQ(pt::menu_item_text(window, IDM_UNDO), "&Undo Open Example");

    // The grid comes back with the main window's Undo, the old set with the
    // editor's.
    pt::send_keys(window, "ctrl+z");
    EXPECT_FALSE(window.world().bob_on_board());
    EXPECT_EQ(window.world().grid_size(), 20);
    int lines_after_undo = -1;
    pt::on_next_modal([&](DIALOG& editor) {
        pt::send_keys(editor, "ctrl+z");
        lines_after_undo = editor.line_count(IDC_TRAINING_LIST);
        pt::click(editor, ID_CANCEL);
    });
    pt::choose_menu(window, IDM_TRAINING_SET_EDITOR);
    EXPECT_EQ(lines_after_undo, 1);
}

TEST_F(OpenExample, NoKeepsTheSet) {
    add_a_line();
    prompter.answer_yes_no(false);
    pt::choose_menu(window, IDM_OPEN_EXAMPLE); // the corridor
    EXPECT_TRUE(window.world().bob_on_board());
    EXPECT_EQ(set().count(), 1);
    EXPECT_EQ(window.training_count(), 0); // the editor was never opened
}

TEST_F(OpenExample, StartsWithNoneOfTheLastMazesCountersOutputsOrStatus) {
    // What a run in the last maze left on show.
    window.world().add_bad_move();
    window.world().add_wall_hits(1066);
    window.draw_grid();
    ASSERT_EQ(window.text(IDC_WALL_HITS), "Wall Hits: 1066");
    window.set_text(IDC_OUTPUTS_BOX, "Prev. Outputs:\r\nNorth = 0.90000");
    window.set_text(IDC_STATUS_BOX, "The neural network has attempted\r\nto make a bad move.");

    prompter.answer_yes_no(false);
    pt::choose_menu(window, IDM_OPEN_EXAMPLE);
    EXPECT_EQ(window.world().bad_moves(), 0);
    EXPECT_EQ(window.world().wall_hits(), 0.0);
    EXPECT_EQ(window.text(IDC_BAD_MOVES), "Bad Moves: 0");
    EXPECT_EQ(window.text(IDC_WALL_HITS), "Wall Hits: 0");
    EXPECT_EQ(window.text(IDC_OUTPUTS_BOX), "");
    EXPECT_EQ(window.text(IDC_STATUS_BOX), "No neural network currently loaded.");
    EXPECT_EQ(window.text(IDC_BOB_LABEL), bob_position_text(window.world()));
}

TEST_F(OpenExample, MissingExamplesAreReportedAndChangeNothing) {
    window.set_examples_folder("/nonexistent/share/orve/examples");
    prompter.answer_message();
    pt::choose_menu(window, IDM_OPEN_EXAMPLE + 2);
    ASSERT_EQ(prompter.calls().size(), 1u);
    EXPECT_EQ(prompter.calls()[0].text, "Unable to open file!");
    EXPECT_NE(prompter.calls()[0].detail.find("No such file"), std::string::npos);
    EXPECT_FALSE(window.world().bob_on_board());
    EXPECT_FALSE(window.is_menu_item_enabled(IDM_UNDO));
}

} // namespace
