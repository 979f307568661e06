// What the window layer offers the teaching features: check items,
// shortcuts, submenus and accelerators; a picture that takes the keyboard
// focus; a picture that scrolls in a smaller view; the screen's room; line
// colours; Yes/No questions.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/dialog.h"
#include "platform/surface.h"
#include "platform/testing/testing.h"
#include "tests/support/screen_size.h"

using namespace platform;
namespace pt = platform::testing;

namespace {

constexpr int picture = 19;
constexpr int button = 15;
constexpr int list = 17;

const DIALOG_TEMPLATE views_template{910,
                                     "Views",
                                     200,
                                     120,
                                     {{button, BUTTON, "Press", 4, 4, 40, 14},
                                      {list, LIST_BOX, "", 4, 24, 80, 40, SORTED | VSCROLL},
                                      {picture, BLACK_FRAME, "", 100, 4, 60, 60, SCROLLS}},
                                     "MS Sans Serif",
                                     8,
                                     false,
                                     {{"Ctrl+Z", 40}, {"Ctrl+Y", 41}}};

const MENU_TEMPLATE views_menu{
    129,
    {{"&Grid",
      {{"&Open", 32773},
       {"", 0},
       {"&Drive", 32800, {}, true},
       {"&More", 0, {}, false, {{"&First", 32810}, {"&Second", 32811}}}}},
     {"&Edit", {{"&Undo", 32802, {"Ctrl+Z"}}, {"&Redo", 32803, {"Ctrl+Shift+Z", "Ctrl+Y"}}}}}};

// The same controls with a menu instead of accelerators.
DIALOG_TEMPLATE with_menu() {
    DIALOG_TEMPLATE t = views_template;
    t.accelerators.clear();
    return t;
}

class RECORDER : public DIALOG {
public:
    RECORDER() : DIALOG(views_template, nullptr) {}
    explicit RECORDER(const MENU_TEMPLATE* menu) : DIALOG(with_menu(), nullptr, menu) {}
    std::vector<std::string> events;

protected:
    void on_command(int id) override { events.push_back("command " + std::to_string(id)); }
    // As the main window does: the arrows are the picture's only while it
    // has the focus.
    bool on_arrow_key(arrow_key key) override {
        if (focus_id() != picture)
            return false;
        events.push_back("arrow " + std::to_string(key));
        return true;
    }
    void on_mouse(mouse_event e, POINT p) override {
        if (e != MOUSE_MOVE)
            events.push_back("mouse " + std::to_string(e) + " " + std::to_string(p.x) + "," +
                             std::to_string(p.y));
    }
};

// A surface of side x side whose pixel (x, y) tells where it is: red grows
// with x, blue with y (in steps of 4 pixels).
SURFACE coordinates(int side) {
    SURFACE s;
    s.create(side, side);
    for (int x = 0; x < side; x += 4)
        for (int y = 0; y < side; y += 4) {
            COLOR c = rgb(x / 4, 0, y / 4);
            s.rectangle(x, y, x + 4, y + 4, c, c);
        }
    return s;
}

class PlatformViews : public ::testing::Test {
protected:
    orve_test::SCREEN_SIZE screen{1000, 700};
    APPLICATION app;
};

// ---- menus and accelerators -----------------------------------------------------

TEST_F(PlatformViews, CheckItemsSubmenusAndShortcutsSendTheirCommands) {
    RECORDER d(&views_menu);
    d.open();
    EXPECT_FALSE(d.is_menu_item_checked(32800));
    d.set_menu_item_checked(32800, true);
    EXPECT_TRUE(d.is_menu_item_checked(32800));
    d.set_menu_item_checked(32773, true); // not a check item: stays unchecked
    EXPECT_FALSE(d.is_menu_item_checked(32773));

    pt::choose_menu(d, 32811); // an item of the submenu
    pt::send_keys(d, "alt+g m f");
    pt::send_keys(d, "ctrl+z ctrl+shift+z ctrl+y");
    EXPECT_EQ(d.events, (std::vector<std::string>{"command 32811", "command 32810", "command 32802",
                                                  "command 32803", "command 32803"}));

    // A grayed item's shortcut sends nothing; a new text keeps its mnemonic.
    d.events.clear();
    d.enable_menu_item(32802, false);
    pt::send_keys(d, "ctrl+z");
    EXPECT_TRUE(d.events.empty());
    d.set_menu_item_text(32802, "&Undo Paint");
    EXPECT_EQ(pt::menu_item_text(d, 32802), "&Undo Paint");
}

TEST_F(PlatformViews, AcceleratorsWorkWhateverControlHasTheFocus) {
    RECORDER d; // no menu: the template's accelerators
    d.open();
    for (int focus : {button, list}) {
        d.set_focus(focus);
        pt::send_keys(d, "ctrl+z ctrl+y");
    }
    EXPECT_EQ(d.events,
              (std::vector<std::string>{"command 40", "command 41", "command 40", "command 41"}));
}

// ---- a picture that takes the focus ---------------------------------------------

TEST_F(PlatformViews, APictureTakesTheFocusOnlyWhenAsked) {
    RECORDER d;
    d.open();
    d.show_surface(picture, coordinates(d.control_rect(picture).width));
    // As every picture starts: no Tab stop, and a click leaves the focus.
    d.set_focus(button);
    pt::send_keys(d, "tab");
    EXPECT_EQ(d.focus_id(), list);
    pt::send_keys(d, "tab");
    EXPECT_EQ(d.focus_id(), button);
    RECT r = d.control_rect(picture);
    pt::mouse(d, LEFT_DOWN, {r.left + 10, r.top + 10});
    pt::mouse(d, LEFT_UP, {r.left + 10, r.top + 10});
    EXPECT_EQ(d.focus_id(), button);

    d.set_takes_focus(picture, true);
    pt::send_keys(d, "tab tab");
    EXPECT_EQ(d.focus_id(), picture);
    // The focus frame lies over the picture's edge, in the highlight colour.
    COLOR edge = pt::control_pixel(d, picture, 0, 20);
    EXPECT_NE(edge, rgb(0, 0, 5));
    EXPECT_EQ(pt::control_pixel(d, picture, 20, 20), rgb(5, 0, 5));

    d.events.clear();
    pt::send_keys(d, "up down left right");
    auto arrow = [](arrow_key key) { return "arrow " + std::to_string(key); };
    EXPECT_EQ(d.events, (std::vector<std::string>{arrow(ARROW_UP), arrow(ARROW_DOWN),
                                                  arrow(ARROW_LEFT), arrow(ARROW_RIGHT)}));
    // Tab leaves it as from any control; the frame goes with the focus.
    pt::send_keys(d, "tab");
    EXPECT_EQ(d.focus_id(), button);
    EXPECT_EQ(pt::control_pixel(d, picture, 0, 20), rgb(0, 0, 5));

    // A click on it gives the focus back; elsewhere the arrows keep their work.
    d.events.clear();
    pt::send_keys(d, "down");
    EXPECT_TRUE(d.events.empty());
    pt::mouse(d, LEFT_DOWN, {r.left + 10, r.top + 10});
    pt::mouse(d, LEFT_UP, {r.left + 10, r.top + 10});
    EXPECT_EQ(d.focus_id(), picture);

    d.set_takes_focus(picture, false);
    EXPECT_NE(d.focus_id(), picture);
}

// ---- a picture that scrolls -----------------------------------------------------

TEST_F(PlatformViews, AScrollingViewShowsPartOfThePictureAndMapsPointsIntoIt) {
    RECORDER d;
    d.open();
    RECT place = d.control_rect(picture);
    d.set_control_size(picture, 400, 400);
    d.show_surface(picture, coordinates(400));
    // Set to the picture's size, the view shows all of it, without bars.
    EXPECT_EQ(d.control_rect(picture), (RECT{place.left, place.top, 400, 400}));
    EXPECT_TRUE(d.shows_point(picture, {place.left + 399, place.top + 399}));

    d.set_view_size(picture, 120, 100);
    EXPECT_EQ(d.control_rect(picture), (RECT{place.left, place.top, 120, 100}));
    EXPECT_EQ(pt::control_pixel(d, picture, 8, 12), rgb(2, 0, 3));
    // The bars take room inside the view: its far corner shows no picture.
    EXPECT_FALSE(d.shows_point(picture, {place.left + 119, place.top + 99}));
    EXPECT_FALSE(d.shows_point(picture, {place.left + 130, place.top + 10}));

    // Three notches of the wheel scroll it down; points map into the picture.
    POINT at{place.left + 20, place.top + 20};
    EXPECT_EQ(d.client_to_control(picture, at), (POINT{20, 20}));
    pt::wheel(d, at, 3);
    POINT moved = d.client_to_control(picture, at);
    EXPECT_EQ(moved.x, 20);
    EXPECT_GT(moved.y, 20);
    EXPECT_EQ(pt::control_pixel(d, picture, 20, 20), rgb(5, 0, moved.y / 4));
    pt::wheel(d, at, 0, 2);
    POINT right = d.client_to_control(picture, at);
    EXPECT_GT(right.x, 20);
    EXPECT_EQ(right.y, moved.y);

    // A click on the view reaches the dialog at its client point.
    d.events.clear();
    pt::mouse(d, LEFT_DOWN, at);
    pt::mouse(d, LEFT_UP, at);
    std::string point = std::to_string(at.x) + "," + std::to_string(at.y);
    EXPECT_EQ(d.events,
              (std::vector<std::string>{"mouse " + std::to_string(LEFT_DOWN) + " " + point,
                                        "mouse " + std::to_string(LEFT_UP) + " " + point}));

    // Scrolled into view: a part whole; the middle of one larger than the view.
    auto shown = [&](POINT p) {
        const POINT origin = d.client_to_control(picture, {place.left, place.top});
        return d.shows_point(picture, {place.left + p.x - origin.x, place.top + p.y - origin.y});
    };
    d.scroll_into_view(picture, {300, 320, 40, 30});
    EXPECT_TRUE(shown({300, 320}));
    EXPECT_TRUE(shown({339, 349}));
    d.scroll_into_view(picture, {0, 0, 20, 20});
    EXPECT_TRUE(shown({0, 0}));
    d.scroll_into_view(picture, {40, 60, 300, 300});
    EXPECT_TRUE(shown({190, 210}));
}

TEST_F(PlatformViews, TheScreensRoomIsTheAvailableAreaLessTheFrame) {
    RECORDER d;
    EXPECT_FALSE(d.available_window_size().has_value());
    d.open();
    std::optional<SIZE> room = d.available_window_size();
    ASSERT_TRUE(room.has_value());
    // The test's screen, less whatever frame the platform puts around it.
    EXPECT_LE(room->width, 1000);
    EXPECT_GE(room->width, 980);
    EXPECT_EQ(1000 - room->width, 700 - room->height);
}

// ---- lines and questions ------------------------------------------------------------

TEST_F(PlatformViews, ListLinesKeepTheirColourUntilCleared) {
    RECORDER d;
    d.open();
    d.add_line(list, "b");
    d.add_line(list, "a");
    EXPECT_FALSE(d.line_background(list, 0).has_value());
    d.set_line_background(list, 1, rgb(255, 190, 190));
    EXPECT_EQ(d.line_background(list, 1), rgb(255, 190, 190));
    EXPECT_EQ(d.line_text(list, 1), "b");
    d.set_line_background(list, 5, rgb(1, 2, 3)); // no such line: nothing
    d.clear_list(list);
    d.add_line(list, "b");
    EXPECT_FALSE(d.line_background(list, 0).has_value());
}

TEST_F(PlatformViews, YesNoQuestionsAreScriptedAndRecorded) {
    pt::SCRIPTED_PROMPTER prompter;
    prompter.answer_yes_no(true);
    prompter.answer_yes_no(false);
    EXPECT_TRUE(ask_yes_no("Replace?", "ORVE", "why"));
    EXPECT_FALSE(ask_yes_no("Again?", "ORVE"));
    ASSERT_EQ(prompter.calls().size(), 2u);
    EXPECT_TRUE(prompter.calls()[0].yes_no);
    EXPECT_EQ(prompter.calls()[0].text, "Replace?");
    EXPECT_EQ(prompter.calls()[0].detail, "why");

    // A message box where a question is scripted fails, and the other way.
    std::vector<std::string> faults;
    pt::set_failure_handler([&](const std::string& m) { faults.push_back(m); });
    prompter.answer_message();
    EXPECT_FALSE(ask_yes_no("Unscripted?", "ORVE"));
    prompter.clear_calls();
    pt::set_failure_handler({});
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("question \"Unscripted?\""), std::string::npos);
}

} // namespace
