// The network view's lesson on real widgets: walked with the keys from the
// first step to the last and back, each step's text and the picture's
// numbers are the worksheet's; Next Line goes on from the weights reached,
// Keep These Weights hands them to the main window as the trainer does, and
// Export Worksheet... writes what orve-lab explain writes for the same file.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "learning/network_file.h"
#include "platform/application.h"
#include "platform/testing/testing.h"
#include "tests/support/lab_files.h"
#include "tests/support/run_program.h"
#include "tests/support/test_support.h"
#include "tests/support/training_loop.h"
#include "tests/support/window_test.h"
#include "training/worksheet.h"
#include "ui/NetworkViewDlg.h"
#include "ui/VortleDlg.h"
#include "ui/message_texts.h"
#include "ui/resource.h"

using namespace platform;
namespace pt = platform::testing;
using orve_test::TEMP_DIR;

namespace {

bool same_bits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// A network trained a little, so that its links hold previous changes.
std::unique_ptr<GENERIC_BACKPROP_NETWORK> trained_network() {
    const int sizes[] = {8, 4, 4};
    auto net = std::make_unique<GENERIC_BACKPROP_NETWORK>(0.5, 0.9, 3, sizes);
    orve_test::train_epochs(*net, orve_test::fractional_patterns(8, 4, 3), 2);
    return net;
}

class Lesson : public ::testing::Test {
protected:
    void SetUp() override {
        window.open();
        for (const auto& p : orve_test::fractional_patterns(8, 4, 3))
            window.training_set_editor().training_set().append(std::make_unique<PATTERN>(
                8, 4, p->get_id(), inputs_of(*p).data(), outputs_of(*p).data()));
        window.hand_over_network(trained_network());
        pt::choose_menu(window, IDM_NETWORK_VIEW);
    }
    void TearDown() override { pt::clear_scripts(); }

    static std::vector<double> inputs_of(const PATTERN& p) {
        std::vector<double> v;
        for (int i = 0; i < p.in_count(); ++i)
            v.push_back(p.in_value(i));
        return v;
    }
    static std::vector<double> outputs_of(const PATTERN& p) {
        std::vector<double> v;
        for (int i = 0; i < p.out_count(); ++i)
            v.push_back(p.out_value(i));
        return v;
    }

    NetworkViewDlg& view() { return window.network_view(); }
    const TRAINING_SET& lines() { return window.training_set_editor().training_set(); }
    // The worksheet of a line for a network, as the library's steps give it.
    std::vector<LESSON_STEP> worksheet_of(const GENERIC_BACKPROP_NETWORK& net, int line) {
        std::unique_ptr<GENERIC_BACKPROP_NETWORK> copy = copy_network(net);
        return learn_in_steps(*copy, lines().pattern_at(line));
    }
    // The picture as drawn once the throttle lets it.
    pt::PICTURE_GEOMETRY drawn() {
        if (pt::picture_draw_waiting(view(), IDC_VIEW_PICTURE)) {
            clock.now += 40;
            pt::picture_timer_fires(view(), IDC_VIEW_PICTURE);
        }
        return pt::picture_geometry(view(), IDC_VIEW_PICTURE);
    }
    // What the view shows at step `done` is the worksheet's step: its text,
    // the number it leaves in the picture, and the green marks.
    void expect_step(const std::vector<LESSON_STEP>& steps, std::size_t done) {
        SCOPED_TRACE("step " + std::to_string(done));
        ASSERT_EQ(view().lesson().steps_done(), done);
        const LESSON_STEP& s = steps[done - 1];
        EXPECT_EQ(view().text(IDC_LESSON_TEXT), step_title(s, done, steps.size()) + "\r\n" +
                                                    step_arithmetic(s, lesson_digits::six));
        const NETWORK_SNAPSHOT& shown = view().shown_network();
        switch (s.phase) {
        case lesson_phase::inputs:
        case lesson_phase::forward:
            EXPECT_TRUE(same_bits(shown.nodes[s.node].value, s.value));
            break;
        case lesson_phase::targets:
            EXPECT_TRUE(same_bits(shown.nodes[s.node].error, s.target));
            break;
        case lesson_phase::error:
            EXPECT_TRUE(same_bits(shown.nodes[s.node].error, s.error_term));
            break;
        case lesson_phase::update:
            EXPECT_TRUE(same_bits(shown.links[s.link].weight, s.weight_after));
            break;
        }
        const pt::PICTURE_GEOMETRY g = drawn();
        if (s.phase == lesson_phase::update) {
            EXPECT_EQ(g.highlighted, (std::vector<int>{s.from, s.node}));
            EXPECT_EQ(g.highlighted_links, std::vector<int>{s.link});
        } else {
            EXPECT_EQ(g.highlighted, std::vector<int>{s.node});
            EXPECT_TRUE(g.highlighted_links.empty());
        }
    }

    orve_test::FAKE_CLOCK clock;
    APPLICATION app;
    pt::SCRIPTED_PROMPTER prompter;
    VortleDlg window;
    TEMP_DIR dir;
};

} // namespace

TEST_F(Lesson, TheKeysWalkTheLineAndEveryStepIsTheWorksheets) {
    const GENERIC_BACKPROP_NETWORK& bob = *window.loaded_network();
    const std::string bob_before = network_file_text(bob);
    const std::vector<LESSON_STEP> steps = worksheet_of(bob, 0);
    ASSERT_EQ(steps.size(), 76u);

    pt::click(view(), IDC_VIEW_LESSON);
    ASSERT_EQ(view().shown_kind(), NetworkViewDlg::showing::lesson);
    EXPECT_EQ(view().lesson().steps_done(), 0u);
    EXPECT_FALSE(view().is_shown(IDC_VIEW_BACK)) << "the history's buttons make way";
    EXPECT_FALSE(view().is_shown(IDC_VIEW_LINKS));
    EXPECT_TRUE(view().is_shown(IDC_LESSON_NEXT));
    EXPECT_EQ(view().text(IDC_LESSON_LINE), "000");
    EXPECT_EQ(view().line_text(IDC_LESSON_NETWORK, view().selection(IDC_LESSON_NETWORK)),
              "The network that drives Bob");

    // Next to the end, by Right and by Space in turn; one more does nothing.
    for (std::size_t done = 1; done <= steps.size(); ++done) {
        pt::send_keys(view(), done % 2 ? "right" : "space");
        expect_step(steps, done);
    }
    EXPECT_FALSE(view().is_enabled(IDC_LESSON_NEXT));
    pt::send_keys(view(), "right");
    EXPECT_EQ(view().lesson().steps_done(), steps.size());

    // Back to the start, exactly the same states on the way.
    for (std::size_t done = steps.size() - 1; done >= 1; --done) {
        pt::send_keys(view(), "left");
        expect_step(steps, done);
    }
    pt::send_keys(view(), "left");
    EXPECT_EQ(view().lesson().steps_done(), 0u);
    EXPECT_EQ(drawn().highlighted, std::vector<int>{});

    // Finish Line, Home, and Start.
    pt::click(view(), IDC_LESSON_FINISH);
    expect_step(steps, steps.size());
    pt::send_keys(view(), "home");
    EXPECT_EQ(view().lesson().steps_done(), 0u);
    pt::send_keys(view(), "right right right");
    pt::click(view(), IDC_LESSON_START);
    EXPECT_EQ(view().lesson().steps_done(), 0u);

    // All Digits: the shortest text that reads back exactly.
    pt::click(view(), IDC_LESSON_FINISH);
    pt::click(view(), IDC_LESSON_DIGITS);
    EXPECT_EQ(view().text(IDC_LESSON_TEXT), step_title(steps.back(), 76, 76) + "\r\n" +
                                                step_arithmetic(steps.back(), lesson_digits::all));
    EXPECT_EQ(view().text(IDC_LESSON_DIGITS), "Six &Digits");

    // Nothing of this reached the network that drives Bob.
    EXPECT_EQ(network_file_text(*window.loaded_network()), bob_before);
    EXPECT_EQ(window.loaded_network(), &bob);

    // End Lesson: the view as it was.
    pt::click(view(), IDC_VIEW_LESSON);
    EXPECT_EQ(view().shown_kind(), NetworkViewDlg::showing::live);
    EXPECT_TRUE(view().is_shown(IDC_VIEW_BACK));
    EXPECT_TRUE(view().is_shown(IDC_VIEW_LINKS));
    EXPECT_FALSE(view().is_shown(IDC_LESSON_NEXT));
}

TEST_F(Lesson, EveryStepShowsWholeWithoutScrollingInSixAndInAllDigits) {
    // The box takes no keyboard focus, so a line cut off could be read only
    // with the mouse.
    pt::click(view(), IDC_VIEW_LESSON);
    for (const char* digits : {"All &Digits", "Six &Digits"}) {
        SCOPED_TRACE(digits);
        ASSERT_EQ(view().text(IDC_LESSON_DIGITS), digits);
        EXPECT_TRUE(pt::whole_text_in_view(view(), IDC_LESSON_TEXT)) << "at the line's start";
        for (std::size_t done = 1; done <= 76; ++done) {
            pt::send_keys(view(), "right");
            EXPECT_TRUE(pt::whole_text_in_view(view(), IDC_LESSON_TEXT))
                << "step " << done << ": " << view().text(IDC_LESSON_TEXT);
        }
        pt::send_keys(view(), "home");
        pt::click(view(), IDC_LESSON_DIGITS);
    }
}

TEST_F(Lesson, ALargerTextKeepsTheWholePanelInTheWindow) {
    pt::click(view(), IDC_VIEW_LESSON);
    auto panel_fits = [&] {
        const RECT last = view().control_rect(IDC_LESSON_EXPORT);
        return last.top + last.height <= view().client_size().height;
    };
    ASSERT_TRUE(panel_fits());
    const int height = view().window_size().height;
    set_text_scale(1.5);
    EXPECT_TRUE(panel_fits());
    EXPECT_GT(view().window_size().height, height);
    // And back, at the end of the lesson: the view's own height.
    pt::click(view(), IDC_VIEW_LESSON);
    set_text_scale(1.0);
    EXPECT_FALSE(view().is_shown(IDC_LESSON_EXPORT));
    EXPECT_LT(view().window_size().height, height);
}

TEST_F(Lesson, NextLineGoesOnFromTheWeightsReachedAndKeepHandsThemOver) {
    EXPECT_EQ(window.text(IDC_STATUS_BOX), "No neural network currently loaded.");
    pt::click(view(), IDC_VIEW_LESSON);
    const LESSON& lesson = *view().lesson().lesson();
    pt::send_keys(view(), "right");
    EXPECT_FALSE(view().is_enabled(IDC_LESSON_KEEP)) << "halfway through a line";
    pt::click(view(), IDC_LESSON_FINISH);
    const std::string after_first = network_file_text(lesson.after());

    pt::click(view(), IDC_LESSON_NEXT_LINE);
    EXPECT_EQ(view().text(IDC_LESSON_LINE), "001");
    EXPECT_EQ(lesson.position(), 1);
    EXPECT_EQ(network_file_text(lesson.before()), after_first);
    const std::vector<LESSON_STEP> second = worksheet_of(lesson.before(), 1);
    pt::send_keys(view(), "right");
    expect_step(second, 1);

    // At the start of the second line: the weights after the first.
    pt::send_keys(view(), "home");
    pt::click(view(), IDC_LESSON_KEEP);
    ASSERT_NE(window.loaded_network(), nullptr);
    EXPECT_EQ(network_file_text(*window.loaded_network()), after_first);
    EXPECT_EQ(window.experiment().network->origin, network_origin::lesson);
    for (int l = 0; l < 48; ++l)
        EXPECT_TRUE(same_bits(window.loaded_network()->get_link(l)->get_value(1),
                              lesson.before().get_link(l)->get_value(1)));
    EXPECT_EQ(window.text(IDC_STATUS_BOX), "Network is loaded. (8 Inputs, 4 Outputs)");
    EXPECT_EQ(view().text(IDC_VIEW_HOVER),
              "These weights drive Bob now: the main window took them.");
    ASSERT_TRUE(window.experiment().network);
    EXPECT_EQ(window.experiment().network->origin, network_origin::lesson);
    // Any other status stays, as after the trainer's hand-over.
    window.set_text(IDC_STATUS_BOX, "Neural Network Saved");
    const GENERIC_BACKPROP_NETWORK* first_kept = window.loaded_network();
    pt::click(view(), IDC_LESSON_KEEP);
    EXPECT_NE(window.loaded_network(), first_kept);
    EXPECT_EQ(window.text(IDC_STATUS_BOX), "Neural Network Saved");
    // The lesson goes on with its own copy.
    EXPECT_EQ(view().shown_kind(), NetworkViewDlg::showing::lesson);
    EXPECT_EQ(view().lesson().lesson(), &lesson);

    // Past the last line, Next Line begins the set again.
    pt::click(view(), IDC_LESSON_NEXT_LINE);
    pt::click(view(), IDC_LESSON_NEXT_LINE);
    EXPECT_EQ(view().text(IDC_LESSON_LINE), "000");
}

TEST_F(Lesson, TheLineBoxChoosesTheLineAndSaysWhichThereAre) {
    pt::click(view(), IDC_VIEW_LESSON);
    pt::click_into(view(), IDC_LESSON_LINE);
    view().set_text(IDC_LESSON_LINE, "");
    pt::type_text(view(), IDC_LESSON_LINE, "2");
    pt::send_keys(view(), "return");
    EXPECT_EQ(view().text(IDC_LESSON_LINE), "002");
    EXPECT_EQ(view().lesson().lesson()->position(), 2);
    EXPECT_EQ(view().focus_id(), IDC_LESSON_NEXT);

    // From the keyboard: Alt+I reaches the box with its number selected, so
    // what is typed replaces it.
    pt::send_keys(view(), "alt+i");
    EXPECT_EQ(view().focus_id(), IDC_LESSON_LINE);
    pt::type_text(view(), IDC_LESSON_LINE, "7");
    pt::send_keys(view(), "return");
    EXPECT_EQ(view().text(IDC_LESSON_TEXT),
              "The training set has no line 007: its 3 lines are 000 to 002.");
    EXPECT_FALSE(view().is_enabled(IDC_LESSON_NEXT));
    EXPECT_FALSE(view().is_enabled(IDC_LESSON_EXPORT));
    pt::click(view(), IDC_LESSON_NEXT_LINE); // the first line again
    EXPECT_EQ(view().lesson().lesson()->position(), 0);
}

TEST_F(Lesson, ExportWorksheetWritesWhatOrveLabExplainWritesForTheSameFile) {
    const std::string net_path = dir.file("bob.net");
    const std::string set_path = dir.file("set.trn");
    std::string error;
    ASSERT_TRUE(save_network_file(*window.loaded_network(), net_path, error)) << error;
    ASSERT_TRUE(save_training_set_file(lines(), set_path, error)) << error;

    // The file opened in the view is the network the lesson studies.
    prompter.answer_file(net_path);
    pt::click(view(), IDC_VIEW_OPEN);
    pt::click(view(), IDC_VIEW_LESSON);
    EXPECT_EQ(view().line_text(IDC_LESSON_NETWORK, view().selection(IDC_LESSON_NETWORK)),
              "File bob.net");
    pt::click_into(view(), IDC_LESSON_LINE);
    view().set_text(IDC_LESSON_LINE, "1");
    pt::send_keys(view(), "return");

    const std::string worksheet = dir.file("worksheet.csv");
    prompter.clear_calls();
    prompter.answer_file(worksheet);
    pt::click(view(), IDC_LESSON_EXPORT);
    ASSERT_EQ(prompter.calls().size(), 1u);
    EXPECT_EQ(prompter.calls()[0].request.title, "Export Worksheet As...");
    EXPECT_EQ(prompter.calls()[0].request.initial_name, "Worksheet.csv");
    orve_test::PROGRAM_RESULT lab =
        orve_test::run_lab({"explain", net_path, set_path, "--line", "1"});
    ASSERT_EQ(lab.exit_code, 0) << lab.err;
    EXPECT_EQ(orve_test::read_file(worksheet), lab.out);
    // Bob's own network, trained in the window, keeps previous changes that
    // the file does not: its worksheet differs.
    EXPECT_NE(lab.out, worksheet_csv(worksheet_of(*window.loaded_network(), 1)));

    // A save that fails says so and why.
    prompter.clear_calls();
    prompter.answer_file(dir.file("no/such/folder/w.csv"));
    prompter.answer_message();
    pt::click(view(), IDC_LESSON_EXPORT);
    ASSERT_EQ(prompter.calls().size(), 2u);
    EXPECT_EQ(prompter.calls()[1].text, unable_to_save_text);
    EXPECT_FALSE(prompter.calls()[1].detail.empty());
}

TEST_F(Lesson, WithoutLinesTheLessonSaysWhereToAddThem) {
    window.training_set_editor().training_set().clear();
    pt::click(view(), IDC_VIEW_LESSON);
    EXPECT_EQ(view().text(IDC_LESSON_TEXT),
              "The training set has no lines yet: add some in the training set editor (Training "
              "Set menu), then choose Next Line.");
    EXPECT_FALSE(view().is_enabled(IDC_LESSON_NEXT));
    EXPECT_FALSE(view().is_enabled(IDC_LESSON_KEEP));
    // Lines added since: Next Line takes the first.
    for (const auto& p : orve_test::fractional_patterns(8, 4, 1))
        window.training_set_editor().training_set().append(
            std::make_unique<PATTERN>(8, 4, 0, inputs_of(*p).data(), outputs_of(*p).data()));
    pt::click(view(), IDC_LESSON_NEXT_LINE);
    EXPECT_EQ(view().lesson().lesson()->position(), 0);
    EXPECT_TRUE(view().is_enabled(IDC_LESSON_NEXT));
}

TEST_F(Lesson, BobWalkingDuringALessonLeavesItWhereItIs) {
    // West from (5, 5): six steps, then a bad move off the grid.
    for (int k = 32; k < 48; ++k)
        window.loaded_network()->get_link(k)->set_value((k - 32) / 4 == WEST ? 4.0 : -4.0, 0);
    window.hand_over_network(copy_network(*window.loaded_network()));
    window.world().set_cell(5, 5, STARTING_POINT);
    pt::click(window, IDC_START_STOP);
    ASSERT_EQ(view().history().size(), 6u);
    pt::click(view(), IDC_VIEW_BACK); // looking at an older step
    ASSERT_EQ(view().shown_kind(), NetworkViewDlg::showing::step);

    pt::click(view(), IDC_VIEW_LESSON);
    pt::send_keys(view(), "right right right");
    // A new run, shorter than the step looked at before the lesson.
    window.world().set_cell(1, 8, STARTING_POINT);
    pt::click(window, IDC_START_STOP);
    ASSERT_EQ(view().history().size(), 2u);
    EXPECT_EQ(view().shown_kind(), NetworkViewDlg::showing::lesson);
    EXPECT_EQ(view().lesson().steps_done(), 3u);

    // That step is gone: the lesson ends on the live view.
    pt::click(view(), IDC_VIEW_LESSON);
    EXPECT_EQ(view().shown_kind(), NetworkViewDlg::showing::live);
}
