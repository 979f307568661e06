// View -> Larger Text: every control grows with the font, the grid's cells
// keep their size, and the choice is remembered in the toolkit's settings
// file; a damaged file gives the desktop's size.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "environment/menu_commands.h"
#include "platform/application.h"
#include "platform/testing/testing.h"
#include "tests/support/test_support.h"
#include "tests/support/window_test.h"
#include "ui/VortleDlg.h"
#include "ui/resource.h"

using namespace platform;
namespace pt = platform::testing;

namespace {

class LargerText : public ::testing::Test {
protected:
    // The settings in a folder of the test's own, read from the first
    // window on.
    void SetUp() override { setenv("XDG_CONFIG_HOME", config.path().c_str(), 1); }
    void TearDown() override { set_text_scale(1.0); }

    std::string settings_file() const { return config.file("ORVE/orve.conf"); }

    orve_test::TEMP_DIR config;
    orve_test::FAKE_CLOCK clock;
    orve_test::SCREEN_SIZE screen{2400, 2000};
    APPLICATION app;
    pt::SCRIPTED_PROMPTER prompter;
};

TEST_F(LargerText, GrowsEveryControlKeepsTheCellsAndIsRemembered) {
    RECT button, picture, larger_button;
    {
        VortleDlg window;
        window.open();
        button = window.control_rect(IDC_START_STOP);
        picture = window.control_rect(IDC_GRID_PICTURE);
        EXPECT_FALSE(window.is_menu_item_checked(IDM_LARGER_TEXT));

        pt::choose_menu(window, IDM_LARGER_TEXT);
        EXPECT_TRUE(window.is_menu_item_checked(IDM_LARGER_TEXT));
        EXPECT_DOUBLE_EQ(text_scale(), 1.5);
        larger_button = window.control_rect(IDC_START_STOP);
        // Dialog units follow the font's own metrics, so half as large again
        // within what a font's rounding gives.
        EXPECT_NEAR(double(larger_button.width) / button.width, 1.5, 0.15);
        EXPECT_NEAR(double(larger_button.height) / button.height, 1.5, 0.15);
        EXPECT_GT(larger_button.top, button.top);
        const RECT larger_picture = window.control_rect(IDC_GRID_PICTURE);
        EXPECT_EQ(larger_picture.width, picture.width); // the cells are as they were
        EXPECT_EQ(larger_picture.height, picture.height);
        EXPECT_EQ(window.world().cell_size(), GRID_WORLD::DEFAULT_CELL_SIZE);
        // The window holds its controls and the grid beside them.
        EXPECT_GE(window.window_size().width, larger_picture.left + larger_picture.width);
    }
    EXPECT_TRUE(std::filesystem::exists(settings_file()));

    // The next session starts larger, and the choice can be taken back.
    set_text_scale(1.0);
    VortleDlg again;
    again.open();
    EXPECT_TRUE(again.is_menu_item_checked(IDM_LARGER_TEXT));
    EXPECT_EQ(again.control_rect(IDC_START_STOP).width, larger_button.width);
    pt::choose_menu(again, IDM_LARGER_TEXT);
    EXPECT_FALSE(again.is_menu_item_checked(IDM_LARGER_TEXT));
    EXPECT_EQ(again.control_rect(IDC_START_STOP).width, button.width);
    EXPECT_EQ(again.control_rect(IDC_START_STOP).height, button.height);
    EXPECT_FALSE(remembered("view/larger_text", true));
}

// The network view, open while the text grows and shrinks, follows at once:
// its size is its own at the new text size, and it stands beside the main
// window again, which has grown under it.
TEST_F(LargerText, AnOpenNetworkViewFollowsAtOnce) {
    VortleDlg window;
    window.open();
    pt::move_window(window, {0, 0});
    pt::choose_menu(window, IDM_NETWORK_VIEW);
    const RECT view = pt::window_frame(window.network_view());
    for (bool larger : {true, false}) {
        SCOPED_TRACE(larger ? "larger" : "back");
        pt::choose_menu(window, IDM_LARGER_TEXT);
        const RECT m = pt::window_frame(window);
        const RECT v = pt::window_frame(window.network_view());
        EXPECT_EQ(std::pair(v.left, v.top), std::pair(m.left + m.width, m.top));
        EXPECT_NEAR(double(v.width) / view.width, larger ? 1.5 : 1.0, 0.15);
        EXPECT_NEAR(double(v.height) / view.height, larger ? 1.5 : 1.0, 0.15);
    }
}

TEST_F(LargerText, ADamagedOrStrangeSettingsFileGivesTheDesktopsSize) {
    std::filesystem::create_directories(config.file("ORVE"));
    for (const char* content :
         {"\x01\xff[view\nlarger_text=\"\x80\n=\n", "[view]\nlarger_text=perhaps\n"}) {
        orve_test::write_file(settings_file(), content);
        VortleDlg window;
        window.open();
        EXPECT_FALSE(window.is_menu_item_checked(IDM_LARGER_TEXT)) << content;
        EXPECT_DOUBLE_EQ(text_scale(), 1.0) << content;
    }
}

} // namespace
