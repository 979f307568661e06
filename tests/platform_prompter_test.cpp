// The real message boxes and file dialogs: which window owns them (and so
// where they stand), and that a box is wide enough for its title. Each box
// is read and closed by the test support as soon as it shows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/dialog.h"
#include "platform/prompter.h"
#include "platform/testing.h"

using namespace platform;
namespace pt = platform::testing;

namespace {

constexpr int RAISE = 40, CHOOSE_THEN_RAISE = 41;

const DIALOG_TEMPLATE raiser_template{
    910,
    "Raiser",
    160,
    100,
    {{RAISE, BUTTON, "Raise", 4, 4, 60, 14}, {CHOOSE_THEN_RAISE, BUTTON, "Open", 4, 24, 60, 14}}};

// A window whose buttons raise boxes from its handler, as the program's
// windows do.
class RAISER : public DIALOG {
public:
    RAISER() : DIALOG(raiser_template, nullptr) {}
    std::string text = "Saved!", caption = "ORVE";

protected:
    void on_command(int id) override {
        if (id == CHOOSE_THEN_RAISE) {
            FILE_REQUEST request;
            request.title = "Open Network...";
            choose_file(request);
        }
        message_box(text, caption);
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
    watch(1);
    pt::click(raiser, RAISE);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(seen[0].file);
    EXPECT_EQ(seen[0].title, "ORVE");
    EXPECT_EQ(seen[0].owner, &raiser);
    expect_centred_on_owner(seen[0]);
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
        watch(1);
        pt::click(raiser, RAISE);
    }
    ASSERT_EQ(seen.size(), std::size(cases));
    for (const pt::SHOWN_BOX& box : seen) {
        EXPECT_GT(box.title_width, 0);
        EXPECT_GE(box.frame.width, box.title_width + 4 * box.title_bar_height) << box.title;
    }
}

} // namespace
