// Application start: the main window shown modally, the program ending when
// it closes, and numbers in the C locale whatever the environment says.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "orve_version.h"
#include "platform/application.h"
#include "platform/testing/testing.h"
#include "tests/support/test_support.h"
#include "ui/Vortle.h"
#include "ui/resource.h"

namespace pt = platform::testing;

namespace {

TEST(Application, ShowsTheMainWindowAndEndsWhenItCloses) {
    orve_test::DECIMAL_COMMA_LOCALE comma;
    if (comma.active())
        setenv("LC_ALL", "de_DE.UTF-8", 1); // what the toolkit reads at start-up
    pt::SCRIPTED_PROMPTER prompter;
    std::string caption, point, version;
    bool shown = false;
    pt::on_next_modal([&](platform::DIALOG& main_window) {
        shown = main_window.is_open();
        caption = main_window.text(0);
        version = platform::APPLICATION::version();
        point = std::localeconv()->decimal_point;
        pt::choose_menu(main_window, IDM_EXIT);
    });
    char name[] = "orve";
    char* argv[] = {name, nullptr};
    Vortle application;
    EXPECT_EQ(application.run(1, argv), 0);
    EXPECT_TRUE(shown);
    EXPECT_EQ(caption, "ORVE");
    EXPECT_EQ(version, orve::version); // what the toolkit tells the desktop
    EXPECT_EQ(point, ".");
    EXPECT_EQ(pt::queued_turns(), 0u);
    EXPECT_TRUE(prompter.calls().empty());
}

} // namespace
