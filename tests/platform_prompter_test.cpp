// The real message boxes and file dialogs: which window owns them (and so
// where they stand), and that a box is wide enough for its title. Each box
// is read and closed by the test support as soon as it shows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/dialog.h"
#include "platform/prompter.h"
#include "platform/testing/testing.h"

using namespace platform;
namespace pt = platform::testing;

namespace {

constexpr int RAISE = 40, CHOOSE_THEN_RAISE = 41, ASK = 42;

const DIALOG_TEMPLATE raiser_template{910,
                                      "Raiser",
                                      160,
                                      100,
                                      {{RAISE, BUTTON, "Raise", 4, 4, 60, 14},
                                       {CHOOSE_THEN_RAISE, BUTTON, "Open", 4, 24, 60, 14},
                                       {ASK, BUTTON, "Ask", 4, 44, 60, 14}}};

// A window whose buttons raise boxes from its handler, as the program's
// windows do: a message box, a file dialog and then a message box, or a
// Yes/No question.
class RAISER : public DIALOG {
public:
    RAISER() : DIALOG(raiser_template, nullptr) {}
    std::string text = "Saved!", caption = "ORVE", detail;

protected:
    void on_command(int id) override {
        if (id == ASK) {
            ask_yes_no(text, caption, detail);
            return;
        }
        if (id == CHOOSE_THEN_RAISE) {
            FILE_REQUEST request;
            request.title = "Open Network...";
            choose_file(request);
        }
        message_box(text, caption, ICON_STOP, detail);
    }
};

class PlatformPrompter : public ::testing::Test {
protected:
    // Watches the next `count` real boxes.
    void watch(int count) {
        for (int i = 0; i < count; ++i)
            pt::on_next_real_box([this](const pt::SHOWN_BOX& box) { seen.push_back(box); });
    }
    static int centre(int start, int length) { return start + length / 2; }
    static void expect_centred_on_owner(const pt::SHOWN_BOX& box) {
        EXPECT_NEAR(centre(box.frame.left, box.frame.width),
                    centre(box.owner_frame.left, box.owner_frame.width), 1)
            << box.title;
        EXPECT_NEAR(centre(box.frame.top, box.frame.height),
                    centre(box.owner_frame.top, box.owner_frame.height), 1)
            << box.title;
    }
    APPLICATION app;
    std::vector<pt::SHOWN_BOX> seen;
};

TEST_F(PlatformPrompter, ABoxBelongsToTheWindowWhoseHandlerRaisedIt) {
    RAISER raiser, other;
    raiser.open();
    pt::move_window(raiser, {300, 250});
    other.open(); // the active window now
    watch(2);
    pt::click(raiser, RAISE);
    pt::click(raiser, ASK);
    ASSERT_EQ(seen.size(), 2u);
    for (const pt::SHOWN_BOX& box : seen) {
        EXPECT_FALSE(box.file);
        EXPECT_EQ(box.title, "ORVE");
        EXPECT_EQ(box.owner, &raiser);
        expect_centred_on_owner(box);
    }
}

// The window's own words are the box's text, exactly; a reason stands under
// them as the box's informative text, and a box without one has none.
TEST_F(PlatformPrompter, TheReasonIsTheInformativeTextUnderTheMessage) {
    RAISER raiser;
    raiser.open();
    raiser.text = "Save Error!\r\n\r\nEmpty Training Set!";
    watch(1);
    pt::click(raiser, RAISE);
    raiser.text = "Unable to open file!";
    raiser.caption = "ERROR!";
    raiser.detail = "cannot open the file: No such file or directory";
    watch(2);
    pt::click(raiser, RAISE);
    pt::click(raiser, ASK);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].text, "Save Error!\n\nEmpty Training Set!");
    EXPECT_EQ(seen[0].informative, "");
    for (const pt::SHOWN_BOX& box : {seen[1], seen[2]}) {
        EXPECT_EQ(box.title, "ERROR!");
        EXPECT_EQ(box.text, "Unable to open file!");
        EXPECT_EQ(box.informative, "cannot open the file: No such file or directory");
    }
}

TEST_F(PlatformPrompter, ABoxRightAfterAFileDialogStillBelongsToItsWindow) {
    RAISER raiser;
    raiser.open();
    pt::move_window(raiser, {300, 250}); // room on the screen to centre on it
    watch(2);
    pt::click(raiser, CHOOSE_THEN_RAISE); // the file dialog is cancelled
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].file);
    EXPECT_FALSE(seen[1].file);
    for (const pt::SHOWN_BOX& box : seen) {
        EXPECT_EQ(box.owner, &raiser) << box.title;
        expect_centred_on_owner(box);
    }
}

// A title bar shows the window's icon and up to three buttons beside the
// title, each about as wide as the bar is high; the box makes room for all.
TEST_F(PlatformPrompter, AMessageBoxIsWideEnoughForItsWholeTitle) {
    struct CASE {
        const char* text;
        const char* caption;
    } cases[] = {
        {"Saved!", "ORVE"},
        {"Unable to open file.", "ERROR!"},
        {"Saved!", "A caption much longer than the text of its box"},
    };
    RAISER raiser;
    raiser.open();
    for (const CASE& c : cases) {
        raiser.text = c.text;
        raiser.caption = c.caption;
        watch(2);
        pt::click(raiser, RAISE);
        pt::click(raiser, ASK); // the Yes/No question too
    }
    ASSERT_EQ(seen.size(), 2 * std::size(cases));
    for (const pt::SHOWN_BOX& box : seen) {
        EXPECT_GT(box.title_width, 0);
        EXPECT_GE(box.frame.width, box.title_width + 4 * box.title_bar_height) << box.title;
    }
}

} // namespace
