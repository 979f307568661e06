// The window layer on real widgets: templates, controls, keys, menus, the
// prompter and modal scripts.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/dialog.h"
#include "platform/testing/testing.h"

using namespace platform;
namespace pt = platform::testing;

namespace {

// Most tests below share these controls and name them by id, so changing an id, a size, a flag or
// the three lines of 16 changes what those tests expect. There is no default button here on
// purpose of the Enter test, and 20 is the multi-line box that takes typing, since 12 and 13 are
// READ_ONLY.
const DIALOG_TEMPLATE sample_template{
    900,
    "Sample",
    200,
    120,
    {{10, GROUP_BOX, "Group", 2, 2, 100, 60},
     {11, LABEL, "Bad Moves: ", 4, 12, 60, 8},
     {12, EDIT, "", 4, 24, 40, 14, READ_ONLY},
     {13, EDIT, "", 4, 40, 80, 40, MULTILINE | CENTERED | READ_ONLY},
     {14, EDIT, "", 50, 24, 20, 14, CENTERED | DIGITS_ONLY},
     {15, BUTTON, "Press", 110, 4, 40, 14},
     {16, DROP_DOWN, "", 110, 20, 60, 50, NONE, {"Empty Space", "Wall", "Starting Point"}},
     {17, LIST_BOX, "", 110, 40, 80, 40, SORTED | VSCROLL},
     {18, SPINNER, "", 90, 24, 11, 14, ARROW_KEYS},
     {19, BLACK_FRAME, "", 150, 90, 40, 20},
     {20, EDIT, "", 4, 84, 80, 30, MULTILINE | HSCROLL}}};

// Boxes 32 and 33 lie on the same rectangle and differ only in WANTS_RETURN. The tests reach them
// by id and keyboard focus, never by a click, so the overlap does not matter.
const DIALOG_TEMPLATE with_default{901,
                                   "Default",
                                   100,
                                   50,
                                   {{1, DEFAULT_BUTTON, "OK", 4, 4, 40, 14},
                                    {30, BUTTON, "Other", 50, 4, 40, 14},
                                    {31, EDIT, "", 4, 24, 40, 14},
                                    {32, EDIT, "", 50, 24, 40, 20, MULTILINE},
                                    {33, EDIT, "", 50, 24, 40, 20, MULTILINE | WANTS_RETURN}}};

// One title has an underlined letter and the other has none. The titles and items are read back
// with their "&" still in the text.
const MENU_TEMPLATE sample_menu{129,
                                {{"&File", {{"&About", 32783}, {"", 0}, {"E&xit", 32776}}},
                                 {"Network", {{"&Open Network", 32781}}}}};

// Records every event the way a window unit would see it.
class RECORDER : public DIALOG {
public:
    // The menu comes before the parent here, while DIALOG takes the parent first. A caller with a
    // parent but no menu must pass nullptr in between, as OPENER and OWNER do.
    explicit RECORDER(const DIALOG_TEMPLATE& t, const MENU_TEMPLATE* menu = nullptr,
                      DIALOG* parent = nullptr)
        : DIALOG(t, parent, menu) {}
    // Handlers append in the order they are called, so the order of the strings is itself under
    // test. A test either clears the list just before the part it checks or looks only at the last
    // entry.
    std::vector<std::string> events;
    bool ignore_escape = false; // the rule of the program's own windows
    // The two flags are independent: watching only writes the event down, while taking decides the
    // handler's return value, and true keeps the key from the control.
    bool watch_arrows = false, take_arrows = false;
    bool watch_plain_keys = false, take_plain_keys = false;
    // No control in these templates has the id -1, so nothing is redirected until a test sets
    // both. The two ids must differ, or the handler would ask for the focus on the very control it
    // was told about.
    int redirect_from = -1, redirect_to = -1;

protected:
    void on_init_dialog() override { events.push_back("init"); }
    void on_command(int id) override { events.push_back("command " + std::to_string(id)); }
    void on_selection_change(int id) override {
        // The selection is read back inside the handler, so the event shows what the control
        // already holds when the notice arrives. A network picture answers -1 here, because its
        // choice is an item and not a line.
        events.push_back("select " + std::to_string(id) + " " + std::to_string(selection(id)));
    }
    void on_double_click(int id) override { events.push_back("double " + std::to_string(id)); }
    // One step of a spinner makes two calls, the first with end false and the second with end
    // true, as in "scroll 18 30" followed by "scroll 18 30 end".
    void on_vscroll(int id, int pos, bool end) override {
        events.push_back("scroll " + std::to_string(id) + " " + std::to_string(pos) +
                         (end ? " end" : ""));
    }
    void on_mouse(mouse_event e, POINT p) override {
        // The event kind is written as its number, so expected strings must be built with
        // std::to_string(LEFT_DOWN) and the like. The point is in the dialog's client coordinates,
        // not the control's.
        events.push_back("mouse " + std::to_string(e) + " " + std::to_string(p.x) + "," +
                         std::to_string(p.y));
    }
    void on_focus(int id) override {
        if (id == redirect_from)
            set_focus(redirect_to);
    }
    void on_destroy() override { events.push_back("destroy"); }
    void on_hover(int id) override { events.push_back("hover " + std::to_string(id)); }
    bool on_arrow_key(arrow_key key) override {
        // The keys also appear as numbers: in the tests left is 0, right 1, up 2 and down 3.
        if (watch_arrows)
            events.push_back("arrow " + std::to_string(key));
        return take_arrows;
    }
    bool on_plain_key(plain_key key) override {
        if (watch_plain_keys)
            events.push_back("plain " + std::to_string(key));
        return take_plain_keys;
    }
    void on_ok() override {
        // Written before the base handler runs, because that one ends the dialog and a modal run
        // then adds "destroy". The other way round, the order "ok", "destroy" could not be relied
        // on.
        events.push_back("ok");
        DIALOG::on_ok();
    }
    void on_cancel() override {
        // Escape and the close box both arrive here, and escape_key_down() is what tells them
        // apart. It has to be asked during this call, since it is false again once the key has
        // been handled.
        events.push_back(escape_key_down() ? "cancel escape" : "cancel");
        // Returning before the base handler keeps the window open. Only Escape is held back; the
        // close box still reaches DIALOG::on_cancel().
        if (ignore_escape && escape_key_down())
            return;
        DIALOG::on_cancel();
    }
};

class PlatformDialog : public ::testing::Test {
protected:
    // As a fixture member it exists before a test body makes its first dialog and outlives every
    // dialog local to that body.
    APPLICATION app;
};

TEST_F(PlatformDialog, ControlsArePlacedInDialogUnits) {
    RECORDER d(sample_template);
    d.open();
    // Across, 4 dialog units make one base unit, and down, 8 do. A rectangle of 4 by 8 therefore
    // comes back with the two base units in pixels as its width and height, from which all other
    // expected sizes are worked out.
    RECT unit = d.dialog_units_to_pixels({4, 8, 4, 8});
    int bx = unit.width, by = unit.height;
    ASSERT_GT(bx, 0);
    ASSERT_GT(by, 0);
    EXPECT_EQ(unit.left, bx);
    EXPECT_EQ(unit.top, by);
    // Each control lands where its dialog units say, rounded to the pixel.
    auto px = [](int units, int base, int div) { return (units * base + div / 2) / div; };
    // The helper above adds half the divisor before the whole-number division, so halves round up.
    // With a base of 7 across, 2 units give (2 * 7 + 2) / 4 = 4 pixels for an exact 3.5.
    for (const auto& c : sample_template.controls) {
        if (c.kind == DROP_DOWN)
            continue; // closed, a drop-down list is one line high (below)
        RECT r = d.control_rect(c.id);
        EXPECT_EQ(r,
                  (RECT{px(c.x, bx, 4), px(c.y, by, 8), px(c.width, bx, 4), px(c.height, by, 8)}))
            << "control " << c.id;
    }
    EXPECT_EQ(d.client_size(), (SIZE{px(200, bx, 4), px(120, by, 8)}));
    RECT drop = d.control_rect(16);
    EXPECT_EQ(drop.width, px(60, bx, 4));
    // The height in the template counts the opened list, so the closed control must be lower than
    // that. The exact height is left open, as it is not derived from dialog units.
    EXPECT_LT(drop.height, px(50, by, 8));
}

TEST_F(PlatformDialog, TextReadsBackAsSet) {
    RECORDER d(sample_template);
    d.open();
    // The texts are picked for what a box could lose or change: a trailing space, a line end at
    // the very end, an empty line in the middle, runs of spaces, and an empty text.
    struct CASE {
        int id;
        std::string text;
    } cases[] = {
        {11, "Bad Moves: 3"},
        {11, "Wall Hits: "},
        {12, "15"},
        {13, "Input Sensors:\r\n01 01 01\r\n01      00\r\n01 00 00\r\n"},
        {13, "Input Sensors:\r\n\r\nUnavailable"},
        {15, "Stop Network"},
        {10, "Other group"},
        {20, ""},
    };
    for (const auto& c : cases) {
        d.set_text(c.id, c.text);
        EXPECT_EQ(d.text(c.id), c.text) << "control " << c.id;
    }
    // Id 0 stands for the window itself, so its text is the caption. An id that no control has,
    // such as 999 below, reads as an empty string and is not an error.
    d.set_text(0, "New caption");
    EXPECT_EQ(d.text(0), "New caption");
    EXPECT_EQ(d.text(999), "");
}

TEST_F(PlatformDialog, TypedTextReplacesTheSetText) {
    RECORDER d(sample_template);
    d.open();
    d.set_text(20, "one\r\ntwo");
    // Where the caret stands after set_text is left open. The checks below ask only that the text
    // has changed, that the x is in it, and that the line end is still "\r\n" when read from the
    // edited box.
    pt::type_text(d, 20, "x");
    EXPECT_NE(d.text(20), "one\r\ntwo");
    EXPECT_NE(d.text(20).find("\r\n"), std::string::npos); // line ends stay "\r\n"
    EXPECT_NE(d.text(20).find('x'), std::string::npos);
}

// Lines are added the same way to both kinds of multi-line box: 20 of the
// sample, and a box of lines that come and go (LOG_LINES, as a progress log
// is), which lays out only the lines in view.
const DIALOG_TEMPLATE log_template{
    903,
    "Log",
    120,
    40,
    {{21, EDIT, "", 4, 4, 80, 30, READ_ONLY | MULTILINE | HSCROLL | LOG_LINES}}};

// Only a reference to the template is kept, so the template must outlive the entry. Both used here
// are constants at namespace scope.
struct APPENDED_BOX {
    const DIALOG_TEMPLATE& dialog;
    int id;
};
const APPENDED_BOX appended_boxes[] = {{sample_template, 20}, {log_template, 21}};

TEST_F(PlatformDialog, ReplaceSelectionAppendsAtTheCaret) {
    for (const APPENDED_BOX& box : appended_boxes) {
        RECORDER d(box.dialog);
        d.open();
        // Box 21 is READ_ONLY and still accepts this: the flag stops typing, not the program's own
        // additions. No line end is added either, so the caller supplies each "\r\n".
        d.append_text(box.id, "Epoch 100\r\n");
        d.append_text(box.id, "Epoch 200\r\n");
        EXPECT_EQ(d.text(box.id), "Epoch 100\r\nEpoch 200\r\n") << "box " << box.id;
    }
}

std::string numbered_lines(int from, int to) {
    std::string text;
    for (int i = from; i <= to; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    return text;
}

TEST_F(PlatformDialog, ABoxKeepsItsLastLinesOldOnesLeavingTheTop) {
    for (const APPENDED_BOX& box : appended_boxes) {
        RECORDER d(box.dialog);
        d.open();
        // The line end after the last line does not count as one more, empty line: with a limit of
        // 3, three whole lines stay.
        d.keep_last_lines(box.id, 3);
        for (int i = 1; i <= 5; ++i)
            d.append_text(box.id, numbered_lines(i, i));
        EXPECT_EQ(d.text(box.id), numbered_lines(3, 5)) << "box " << box.id;
        d.append_text(box.id, numbered_lines(6, 9));
        EXPECT_EQ(d.text(box.id), numbered_lines(7, 9)) << "box " << box.id;
    }
}

TEST_F(PlatformDialog, NewLinesStayInViewUnlessTheUserScrolledUp) {
    for (const APPENDED_BOX& box : appended_boxes) {
        SCOPED_TRACE("box " + std::to_string(box.id));
        RECORDER d(box.dialog);
        d.open();
        const int id = box.id;
        // The limit of 60 sets the numbers below: 40, 50 and 55 lines fit, and only the step to 70
        // pushes lines out.
        d.keep_last_lines(id, 60);
        d.append_text(id, numbered_lines(1, 40));
        EXPECT_TRUE(pt::end_in_view(d, id));
        d.append_text(id, numbered_lines(41, 50));
        EXPECT_TRUE(pt::end_in_view(d, id));

        // Scrolled up to read, the view stays on the same lines as new ones
        // come, even while old lines leave the top.
        pt::turn_wheel(d, id, 3);
        // The steps that follow prove something only if the view has really left the end, so the
        // test stops here otherwise.
        ASSERT_FALSE(pt::end_in_view(d, id));
        std::string reading = pt::top_line_in_view(d, id);
        ASSERT_NE(reading, "line 1");
        d.append_text(id, numbered_lines(51, 55)); // fills the box to 55 lines
        EXPECT_EQ(pt::top_line_in_view(d, id), reading);
        // 55 lines and 15 more make 70, ten over the limit. To go on showing the same text, the
        // view has to move up by the ten lines that left, so keeping the old scroll position would
        // fail here.
        d.append_text(id, numbered_lines(56, 70)); // lines 1 to 10 leave
        EXPECT_EQ(d.text(id), numbered_lines(11, 70));
        EXPECT_EQ(pt::top_line_in_view(d, id), reading);
        EXPECT_FALSE(pt::end_in_view(d, id));

        // Back at the end, it follows the newest line again, also once a
        // line too long for the box has brought the horizontal bar as the
        // box drew it.
        pt::turn_wheel(d, id, -100);
        // A negative turn goes down, and 100 is far more than the box can scroll, so it ends at
        // the bottom wherever the reading position was.
        ASSERT_TRUE(pt::end_in_view(d, id));
        d.append_text(id, numbered_lines(71, 80));
        EXPECT_TRUE(pt::end_in_view(d, id));
        d.append_text(id, "a line far too long for the box, " + std::string(200, 'x') + "\r\n");
        // The horizontal bar comes as the box is drawn and takes height from the view. Without
        // running the messages first, the check would look at the box before the bar had arrived.
        pump_messages();
        EXPECT_TRUE(pt::end_in_view(d, id));
        d.append_text(id, numbered_lines(81, 90));
        pump_messages();
        EXPECT_TRUE(pt::end_in_view(d, id));
    }
}

TEST_F(PlatformDialog, LengthLimitAndDigitsOnly) {
    RECORDER d(sample_template);
    d.open();
    d.limit_text(14, 2);
    // The "a" is refused as no digit, "1" and "2" fill the limit of two, and "3" is one too many.
    // Refused characters do not use up the limit.
    pt::type_text(d, 14, "1a23");
    EXPECT_EQ(d.text(14), "12");
    // The program's own text is shown whole; the limit holds for typing.
    d.set_text(14, "123");
    EXPECT_EQ(d.text(14), "123");

    d.limit_text(20, 5);
    pt::type_text(d, 20, "abcdefg");
    EXPECT_EQ(d.text(20), "abcde");
    // Typing past the limit goes back to the program's latest text, whether
    // it was set whole or inserted; one more character allowed then shows
    // what the box holds, with the caret at its end.
    d.set_text(20, "vwxyz");
    pt::type_text(d, 20, "q");
    // With room for a sixth character the "r" is accepted and shows what the refused "q" left
    // behind. Had the box gone back to the older typed text, this would read "abcder" and not
    // "vwxyzr".
    d.limit_text(20, 6);
    pt::type_text(d, 20, "r");
    EXPECT_EQ(d.text(20), "vwxyzr");
    d.limit_text(20, 5);
    // Emptied first, so that the five characters come from append_text alone. This covers the
    // second way in which the program's latest text can arise.
    d.set_text(20, "");
    d.append_text(20, "xyzab");
    pt::type_text(d, 20, "q");
    d.limit_text(20, 6);
    pt::type_text(d, 20, "r");
    EXPECT_EQ(d.text(20), "xyzabr");
}

TEST_F(PlatformDialog, SortedListKeepsTextOrder) {
    RECORDER d(sample_template);
    d.open();
    EXPECT_EQ(d.selection(17), -1);
    for (const char* line : {"010   b", "002   a", "100   c", "001   z", "B", "a"})
        d.add_line(17, line);
    // The expected order puts digits before letters and ignores case: "a" comes before "B", though
    // by character code "B" (66) would come before "a" (97).
    std::vector<std::string> got;
    for (int i = 0; i < d.line_count(17); ++i)
        got.push_back(d.line_text(17, i));
    EXPECT_EQ(got,
              (std::vector<std::string>{"001   z", "002   a", "010   b", "100   c", "a", "B"}));
    // add_line returns the index where the line landed, not the count. "003" sorts after "001   z"
    // and "002   a", so it gets 2, and the lines behind it move down by one.
    EXPECT_EQ(d.add_line(17, "003"), 2);

    d.set_selection(17, 1);
    EXPECT_EQ(d.selection(17), 1);
    d.set_selection(17, -1);
    EXPECT_EQ(d.selection(17), -1);
    EXPECT_TRUE(d.events == std::vector<std::string>{"init"})
        << "no notification for the program's own changes";
    // The event carries the id of the list only. A handler that needs the line has to ask the list
    // for it.
    pt::double_click_line(d, 17, 3);
    EXPECT_EQ(d.events.back(), "double 17");
    d.clear_list(17);
    EXPECT_EQ(d.line_count(17), 0);
    EXPECT_EQ(d.selection(17), -1);
}

TEST_F(PlatformDialog, DropDownReportsTheChosenIndex) {
    RECORDER d(sample_template);
    d.open();
    EXPECT_EQ(d.line_count(16), 3);
    d.set_selection(16, 1);
    EXPECT_EQ(d.selection(16), 1);
    EXPECT_EQ(d.line_text(16, 2), "Starting Point");
    // Unlike set_selection above, this acts as the user does, and so on_selection_change is
    // called. By then the new index can already be read.
    pt::choose_item(d, 16, 2);
    EXPECT_EQ(d.events.back(), "select 16 2");
}

TEST_F(PlatformDialog, SpinnerStaysInItsRange) {
    RECORDER d(sample_template);
    d.open();
    d.set_range(18, 1, 30);
    // A position outside the range is neither refused nor an error: 40 becomes the upper end 30,
    // and -5 becomes the lower end 1.
    d.set_position(18, 40);
    EXPECT_EQ(d.position(18), 30);
    d.set_position(18, -5);
    EXPECT_EQ(d.position(18), 1);
    // One below the top, so that the first KEY_UP below moves to 30 and the second meets the end.
    // The second must leave no event, not even an "end".
    d.set_position(18, 29);

    d.set_focus(18);
    d.events.clear();
    pt::press_key(d, pt::KEY_UP);
    pt::press_key(d, pt::KEY_UP); // at the top: nothing moves
    EXPECT_EQ(d.position(18), 30);
    pt::press_key(d, pt::KEY_DOWN);
    EXPECT_EQ(d.position(18), 29);
    EXPECT_EQ(d.events, (std::vector<std::string>{"scroll 18 30", "scroll 18 30 end",
                                                  "scroll 18 29", "scroll 18 29 end"}));
    // Narrowing the range pulls the position in.
    d.set_range(18, 1, 20);
    // The position was 29, so the new upper end of 20 has to move it without a separate
    // set_position.
    EXPECT_EQ(d.position(18), 20);
}

TEST_F(PlatformDialog, ArrowKeysReachTheWindowBeforeTheControl) {
    RECORDER d(sample_template);
    d.open();
    d.set_range(18, 1, 30);
    d.set_position(18, 10);
    d.set_focus(18);
    d.watch_arrows = true;
    d.events.clear();
    pt::press_key(d, pt::KEY_UP); // not taken: the spinner has it
    // The window's entry stands before the spinner's two, which shows that the handler is asked
    // first and the control acts only after it has returned false.
    EXPECT_EQ(d.events, (std::vector<std::string>{"arrow 2", "scroll 18 11", "scroll 18 11 end"}));
    d.take_arrows = true;
    d.events.clear();
    // Five keys but four events: an arrow with Shift is not offered to on_arrow_key. The position
    // stays at 11, so none of the five moved the spinner.
    pt::send_keys(d, "up left right down shift+left");
    EXPECT_EQ(d.events, (std::vector<std::string>{"arrow 2", "arrow 0", "arrow 1", "arrow 3"}));
    EXPECT_EQ(d.position(18), 11);
}

TEST_F(PlatformDialog, HomeAndSpaceReachTheWindowBeforeTheControl) {
    RECORDER d(sample_template);
    d.open();
    d.set_focus(15);
    d.watch_plain_keys = true;
    d.events.clear();
    pt::send_keys(d, "space home"); // not taken: Space presses the button
    // Space is 1 and Home is 0. "command 15" comes between them because the button is pressed only
    // after the window has turned Space down.
    EXPECT_EQ(d.events, (std::vector<std::string>{"plain 1", "command 15", "plain 0"}));
    d.take_plain_keys = true;
    d.events.clear();
    // Once Space is taken, "command 15" is missing. Home with Shift or Ctrl does not count as a
    // plain key and leaves no event.
    pt::send_keys(d, "space home shift+home ctrl+home");
    EXPECT_EQ(d.events, (std::vector<std::string>{"plain 1", "plain 0"}));
}

TEST_F(PlatformDialog, ALargeTextBoxStaysHalfAsLargeAgainAtEveryTextScale) {
    const DIALOG_TEMPLATE large{
        903,
        "Large",
        120,
        60,
        {{50, LABEL, "Plain", 4, 4, 40, 8},
         {51, EDIT, "", 4, 16, 100, 30, READ_ONLY | MULTILINE | LARGE_TEXT}}};
    // The text scale is set by a free function and outlasts the dialog, so it would carry over
    // into later tests. The destructor puts it back however the test ends, and being declared
    // before the dialog it runs after the dialog has gone.
    struct SCALE_BACK {
        ~SCALE_BACK() { set_text_scale(1.0); }
    } scale_back;
    RECORDER d(large);
    d.open();
    const double plain = pt::font_points(d, 50), box = pt::font_points(d, 51);
    EXPECT_DOUBLE_EQ(box, plain * 1.5);
    // Going up and back down shows that a scale applies to the original sizes and not to the
    // current ones. At the second step, 1.0 must give the plain size again and not leave it at 1.5
    // times.
    for (double scale : {1.5, 1.0}) {
        SCOPED_TRACE(scale);
        set_text_scale(scale);
        EXPECT_DOUBLE_EQ(pt::font_points(d, 50), plain * scale);
        EXPECT_DOUBLE_EQ(pt::font_points(d, 51), box * scale);
    }
}

TEST_F(PlatformDialog, ALabelsUnderlinedLetterGivesTheFocusToTheControlAfterIt) {
    const DIALOG_TEMPLATE labelled{902,
                                   "Labelled",
                                   120,
                                   50,
                                   {{40, LABEL, "L&ine:", 4, 4, 20, 8},
                                    {41, EDIT, "", 26, 4, 30, 12},
                                    {42, LABEL_RIGHT, "Plain:", 4, 20, 20, 8},
                                    {43, EDIT, "", 26, 20, 30, 12},
                                    {44, BUTTON, "Press", 60, 4, 40, 14}}};
    RECORDER d(labelled);
    d.open();
    // The focus starts on a control that neither key should lead to, so that a move to 41 can be
    // seen, and below it, that nothing moved.
    d.set_focus(44);
    pt::send_keys(d, "alt+i");
    EXPECT_EQ(d.focus_id(), 41);
    EXPECT_EQ(d.text(40), "L&ine:");
    d.set_focus(44);
    pt::send_keys(d, "alt+p");
    EXPECT_EQ(d.focus_id(), 44) << "a label without an underlined letter takes no key";
}

TEST_F(PlatformDialog, AHiddenControlIsNoTabStopUntilShownAgain) {
    RECORDER d(with_default);
    d.open();
    d.set_focus(1);
    d.show_control(30, false);
    // With 30 hidden, Tab goes from 1 straight to 31, the next in template order. The second half
    // shows that 30 gets its old place back and is not put at the end.
    EXPECT_FALSE(d.is_shown(30));
    EXPECT_TRUE(d.is_shown(31));
    pt::send_keys(d, "tab");
    EXPECT_EQ(d.focus_id(), 31);
    d.show_control(30, true);
    EXPECT_TRUE(d.is_shown(30));
    d.set_focus(1);
    pt::send_keys(d, "tab");
    EXPECT_EQ(d.focus_id(), 30);
}

TEST_F(PlatformDialog, ANetworkPictureTellsItsUnitWhatIsPointedAtAndClicked) {
    const DIALOG_TEMPLATE with_picture{
        902,
        "Picture",
        200,
        120,
        {{21, NETWORK_PICTURE, "", 0, 0, 200, 100}, {12, EDIT, "", 4, 104, 40, 14}}};
    std::uint32_t now = 5000;
    // The function reads `now` by reference, so adding to the variable moves the picture's clock
    // without any real waiting.
    set_clock([&] { return now; });
    RECORDER d(with_picture);
    d.open();
    now += 1000; // the picture drew itself on opening: new data draws at once after 1/30 s
    NETWORK_PICTURE_DATA data;
    data.layers = {1, 1};
    data.nodes = {{0.0, "in", false, false}, {1.0, "out", false, true}};
    data.links = {{0, 1, 0.5}};
    d.set_network_picture(21, data);
    d.set_network_picture(12, data); // not a picture: ignored
    // Asked for only after the data is set, since the centres belong to the nodes drawn. The check
    // of the count below guards the use of centres[1].
    const pt::PICTURE_GEOMETRY g = pt::picture_geometry(d, 21);
    ASSERT_EQ(g.centres.size(), 2u);
    d.events.clear();
    pt::mouse_on_picture(d, 21, MOUSE_MOVE, g.centres[1]);
    EXPECT_EQ(d.hovered_item(21), (NETWORK_ITEM{NODE_ITEM, 1}));
    pt::mouse_on_picture(d, 21, LEFT_DOWN, g.centres[1]);
    pt::mouse_on_picture(d, 21, LEFT_UP, g.centres[1]);
    EXPECT_EQ(d.selected_item(21), (NETWORK_ITEM{NODE_ITEM, 1}));
    // Moving gives the hover event, and press and release on the same node together give one
    // select event. The -1 is only what selection() says of a picture; the chosen node is read
    // with selected_item().
    EXPECT_EQ(d.events, (std::vector<std::string>{"hover 21", "select 21 -1"}));
    d.select_item(21, {LINK_ITEM, 0}); // the program's own choice: no event
    EXPECT_EQ(d.selected_item(21), (NETWORK_ITEM{LINK_ITEM, 0}));
    EXPECT_EQ(d.events.size(), 2u);
    // A control that is no picture answers with the default item and an empty file, without
    // failing.
    EXPECT_EQ(d.hovered_item(12), NETWORK_ITEM{});
    EXPECT_EQ(d.picture_file(12, PNG_FILE), "");
    // The clock function refers to the local `now`, so it has to be taken out before this test
    // returns.
    set_clock({});
}

TEST_F(PlatformDialog, EscapeIsDownOnlyWhileItsCancelIsHandled) {
    RECORDER d(sample_template);
    // Keeps the window open after Escape, so that the test can look at the key's state once the
    // handler is done.
    d.ignore_escape = true;
    d.open();
    EXPECT_FALSE(escape_key_down());
    pt::press_key(d, pt::KEY_ESCAPE);
    EXPECT_EQ(d.events.back(), "cancel escape");
    EXPECT_TRUE(d.is_open());
    EXPECT_FALSE(escape_key_down());
    // A press without its release (the key released over another window)
    // cannot stick: the close box still closes.
    d.set_focus(12);
    pt::press_key(d, pt::KEY_ESCAPE);
    pt::close_box(d);
    // "cancel" without "escape" shows that the key no longer counts as down. Had it stuck,
    // ignore_escape, which is still on, would have kept the window open.
    EXPECT_EQ(d.events.back(), "cancel");
    EXPECT_FALSE(d.is_open());
    EXPECT_EQ(d.result(), ID_CANCEL);
}

TEST_F(PlatformDialog, EscapeEndsAPlainDialog) {
    RECORDER d(sample_template);
    d.open();
    d.set_focus(14);
    pt::press_key(d, pt::KEY_ESCAPE);
    EXPECT_FALSE(d.is_open());
    EXPECT_EQ(d.result(), ID_CANCEL);
}

TEST_F(PlatformDialog, EnterPressesFocusedThenDefaultButtonElseOk) {
    {
        RECORDER d(with_default);
        d.open();
        d.set_focus(30);
        pt::press_key(d, pt::KEY_ENTER);
        // The focused button wins over the default one: Enter gives its command, and no "ok"
        // follows.
        EXPECT_EQ(d.events.back(), "command 30");
        // A box that takes Enter keeps it as a new line; a plain
        // multi-line box does not.
        d.set_focus(33);
        pt::press_key(d, pt::KEY_ENTER);
        // Still the event from before, so Enter in box 33 reached neither the default button nor
        // on_ok().
        EXPECT_EQ(d.events.back(), "command 30");
        EXPECT_EQ(d.text(33), "\r\n");
        EXPECT_TRUE(d.is_open());
        d.set_focus(32);
        pt::press_key(d, pt::KEY_ENTER);
        EXPECT_EQ(d.events.back(), "ok");
        EXPECT_EQ(d.text(32), "");
    }
    {
        // A new dialog is needed, as OK has closed the one above.
        RECORDER d(with_default);
        d.open();
        d.set_focus(31);
        pt::press_key(d, pt::KEY_ENTER);
        EXPECT_EQ(d.events.back(), "ok"); // the default button is OK here
        EXPECT_FALSE(d.is_open());
    }
    {
        RECORDER d(sample_template); // no default button
        d.open();
        d.set_focus(14);
        pt::press_key(d, pt::KEY_ENTER);
        EXPECT_EQ(d.events.back(), "ok");
    }
}

TEST_F(PlatformDialog, GrayedMenuItemSendsNoCommand) {
    RECORDER d(sample_template, &sample_menu);
    d.open();
    EXPECT_EQ(pt::menu_titles(d), (std::vector<std::string>{"&File", "Network"}));
    EXPECT_EQ(pt::menu_item_text(d, 32776), "E&xit");
    d.enable_menu_item(32781, false);
    EXPECT_FALSE(d.is_menu_item_enabled(32781));
    pt::choose_menu(d, 32781);
    // "init" is still the last event, so choosing the disabled item did nothing at all.
    EXPECT_EQ(d.events.back(), "init");
    d.enable_menu_item(32781, true);
    pt::choose_menu(d, 32781);
    EXPECT_EQ(d.events.back(), "command 32781");
}

TEST_F(PlatformDialog, ButtonsSendCommandsOnlyWhenEnabled) {
    RECORDER d(sample_template);
    d.open();
    pt::click(d, 15);
    EXPECT_EQ(d.events.back(), "command 15");
    d.enable(15, false);
    d.events.clear();
    pt::click(d, 15);
    EXPECT_TRUE(d.events.empty());
}

TEST_F(PlatformDialog, FocusHandlerCanMoveTheFocus) {
    RECORDER d(sample_template);
    d.redirect_from = 12;
    d.redirect_to = 18;
    d.open();
    // An id other than redirect_from is left alone. This also puts the focus elsewhere, so that
    // the click below really brings it into 12.
    d.set_focus(14);
    EXPECT_EQ(d.focus_id(), 14);
    pt::click_into(d, 12);
    EXPECT_EQ(d.focus_id(), 18);
}

TEST_F(PlatformDialog, MouseOverAPictureReachesTheDialog) {
    RECORDER d(sample_template);
    d.open();
    RECT frame = d.control_rect(19);
    POINT inside{frame.left + 3, frame.top + 4};
    // The control's corner is subtracted from the point: a point 3 right of and 4 below the
    // frame's corner becomes {3, 4}.
    EXPECT_EQ(d.client_to_control(19, inside), (POINT{3, 4}));
    d.capture_mouse();
    EXPECT_TRUE(d.has_capture());
    pt::mouse(d, LEFT_DOWN, inside);
    pt::mouse(d, MOUSE_MOVE, {inside.x + 1, inside.y});
    pt::mouse(d, LEFT_UP, {inside.x + 1, inside.y});
    d.release_mouse();
    EXPECT_FALSE(d.has_capture());
    std::string at = std::to_string(inside.x) + "," + std::to_string(inside.y);
    std::string next = std::to_string(inside.x + 1) + "," + std::to_string(inside.y);
    // Only the last three events are compared, since "init" and perhaps others stand before them.
    // The list must hold at least three for this range to be valid.
    std::vector<std::string> mice(d.events.end() - 3, d.events.end());
    EXPECT_EQ(mice, (std::vector<std::string>{"mouse " + std::to_string(LEFT_DOWN) + " " + at,
                                              "mouse " + std::to_string(MOUSE_MOVE) + " " + next,
                                              "mouse " + std::to_string(LEFT_UP) + " " + next}));
}

TEST_F(PlatformDialog, WindowResizes) {
    RECORDER d(sample_template);
    d.open();
    d.set_window_size(500, 400);
    EXPECT_EQ(d.window_size(), (SIZE{500, 400}));
    // A size of zero is accepted as it is and not raised to some smallest size.
    d.set_control_size(19, 0, 0);
    EXPECT_EQ(d.control_rect(19).width, 0);
}

// The classic layout places controls a few dialog units below a group's top
// edge, for a frame that runs through the middle of the title. The main
// window's info group and its two upper boxes, as its template has them.
TEST_F(PlatformDialog, GroupFrameKeepsClearOfTheBoxesInside) {
    const DIALOG_TEMPLATE info{902,
                               "Info",
                               186,
                               242,
                               {{40, GROUP_BOX, "Neural Net Info Center", 7, 94, 161, 141},
                                {41, EDIT, "", 14, 105, 70, 36, READ_ONLY | MULTILINE | CENTERED},
                                {42, EDIT, "", 88, 105, 73, 52, READ_ONLY | MULTILINE | CENTERED}}};
    RECORDER d(info);
    d.open();
    pt::DEVICE_IMAGE shot = pt::grab_window(d);
    // Positions from control_rect are used directly as pixel positions in the picture, which holds
    // only when one unit is one pixel.
    ASSERT_EQ(shot.ratio, 1.0);
    COLOR background = shot.at(1, 1);
    RECT group = d.control_rect(40);
    // Background pixels from just outside the box towards the frame, until
    // the frame's line; -1 when no line comes before the group's edge.
    auto gap = [&](int x, int y, int dx, int dy, int limit) {
        // n counts the background pixels passed before the first other one, be it frame or title
        // text. Walking up from y = 50 with a line at y = 44, pixels 50 to 45 are passed and the
        // result is 6. The limit lies one pixel beyond the group's edge, so the edge itself is
        // still looked at.
        for (int n = 0; x != limit && y != limit; ++n, x += dx, y += dy)
            if (!(shot.at(x, y) == background))
                return n;
        // Being below 4, this fails the checks as well, so a frame that was not drawn cannot pass
        // as a wide gap.
        return -1;
    };
    for (int id : {41, 42}) {
        RECT box = d.control_rect(id);
        int middle_x = box.left + box.width / 2, middle_y = box.top + box.height / 2;
        int above = gap(middle_x, box.top - 1, 0, -1, group.top - 1);
        EXPECT_GE(above, 4) << "box " << id << ": pixels between the frame's top and the box";
        // Only box 41 has the frame's left side next to it; to the left of box 42 stands box 41.
        if (id == 41) {
            int beside = gap(box.left - 1, middle_y, -1, 0, group.left - 1);
            EXPECT_GE(beside, 4) << "pixels between the frame's left side and the box";
        }
    }
}

// ---- modal dialogs and the prompter -----------------------------------------

TEST_F(PlatformDialog, ModalDialogRunsItsScriptAndReturnsItsResult) {
    pt::SCRIPTED_PROMPTER prompter;
    RECORDER d(with_default);
    // The script is left in advance because do_modal() returns only when the dialog has ended. It
    // runs while the dialog is shown and has to close it.
    pt::on_next_modal([](DIALOG& shown) {
        EXPECT_TRUE(shown.is_open());
        pt::click(shown, 1);
    });
    EXPECT_EQ(d.do_modal(), ID_OK);
    EXPECT_EQ(d.events, (std::vector<std::string>{"init", "ok", "destroy"}));
    EXPECT_FALSE(d.is_open());
    // Every showing starts again from the template.
    pt::on_next_modal([](DIALOG& shown) {
        EXPECT_EQ(shown.text(30), "Other");
        // Changed only so that the next showing of the same object can prove that the text comes
        // from the template again.
        shown.set_text(30, "Changed");
        pt::close_box(shown);
    });
    EXPECT_EQ(d.do_modal(), ID_CANCEL);
    pt::on_next_modal([](DIALOG& shown) {
        EXPECT_EQ(shown.text(30), "Other");
        pt::press_key(shown, pt::KEY_ESCAPE);
    });
    EXPECT_EQ(d.do_modal(), ID_CANCEL);
}

// A dialog that opens another one modally from a button, as an editor opens
// its line dialog.
class OPENER : public RECORDER {
public:
    // The child is a member with this window as its parent, so it is built after the window's own
    // base part and destroyed before it.
    explicit OPENER(const DIALOG_TEMPLATE& t) : RECORDER(t), child(with_default, nullptr, this) {}
    RECORDER child;
    int child_result = 0;

protected:
    void on_command(int id) override {
        // RECORDER's handler is not called, so commands of the outer window do not appear in its
        // events. The test keeps its own list instead.
        if (id == 30)
            child_result = child.do_modal();
    }
};

TEST_F(PlatformDialog, NestedModalsTakeTheirScriptsInOrder) {
    pt::SCRIPTED_PROMPTER prompter;
    OPENER outer(with_default);
    std::vector<std::string> order;
    pt::on_next_modal([&](DIALOG& shown) {
        order.push_back("outer");
        // This returns only when the child has closed, which is why "child" comes before "outer
        // again". The child's script must therefore already be waiting when the outer dialog
        // starts.
        pt::click(shown, 30); // opens the child, which takes the next script
        order.push_back("outer again");
        pt::close_box(shown);
    });
    pt::on_next_modal([&](DIALOG& shown) {
        order.push_back("child");
        pt::press_key(shown, pt::KEY_ENTER); // its default button: OK
    });
    EXPECT_EQ(outer.do_modal(), ID_CANCEL);
    EXPECT_EQ(outer.child_result, ID_OK);
    EXPECT_EQ(order, (std::vector<std::string>{"outer", "child", "outer again"}));
}

// ---- modeless dialogs ------------------------------------------------------------

// A window with a modeless tool window (its command 30 shows it) and a modal
// box (command 31).
class OWNER : public RECORDER {
public:
    // Both windows are plain RECORDERs, so command 30 in the tool is only written down and does
    // not open a further window.
    OWNER()
        : RECORDER(with_default), tool(with_default, nullptr, this),
          box(with_default, nullptr, this) {}
    RECORDER tool, box;

protected:
    void on_command(int id) override {
        // Recorded first, unlike in OPENER: the test counts the owner's events to see whether a
        // click got through.
        RECORDER::on_command(id);
        if (id == 30)
            tool.show_modeless();
    }
};

TEST_F(PlatformDialog, AModelessWindowTakesInputWhileItsOwnersModalDialogsAreOpen) {
    pt::SCRIPTED_PROMPTER prompter;
    OWNER owner;
    bool tool_open_in_box = false;
    std::size_t owner_events_in_box = 0;
    pt::on_next_modal([&](DIALOG& shown) {
        pt::click(shown, 30);
        ASSERT_TRUE(owner.tool.is_open());
        pt::system_click(owner.tool, 30); // the owner's modal loop lets it through
        // Asked again, the open window only comes to the front, restored.
        pt::minimize(owner.tool);
        // If the window were built a second time, the tool's events would show another "init" at
        // the end of the test.
        pt::click(shown, 30);
        EXPECT_FALSE(owner.tool.is_minimized());
        // A modal box over the owner blocks the owner, not the tool.
        pt::on_next_modal([&](DIALOG& box) {
            tool_open_in_box = owner.tool.is_open();
            owner_events_in_box = owner.events.size();
            // Sent the way a real click comes, which a modal box can block. The count taken just
            // before must stay the same, while the same kind of click on the tool below gets
            // through.
            pt::system_click(owner, 30);
            EXPECT_EQ(owner.events.size(), owner_events_in_box) << "the owner took a click";
            pt::system_click(owner.tool, 30);
            pt::close_box(box);
        });
        // Runs the inner script and returns once that has closed the box. The click on the tool
        // after it shows that the tool still takes input then.
        owner.box.do_modal();
        pt::system_click(owner.tool, 30);
        pt::close_box(shown);
    });
    owner.do_modal();
    // The flag is set only in the inner script, so this also proves that the script ran.
    EXPECT_TRUE(tool_open_in_box);
    // Built once; three clicks reached it; it went when the owner's window went.
    EXPECT_EQ(owner.tool.events, (std::vector<std::string>{"init", "command 30", "command 30",
                                                           "command 30", "destroy"}));
    EXPECT_FALSE(owner.tool.is_open());
}

TEST_F(PlatformDialog, AModelessWindowOutlivesNothingOfItsOwner) {
    // The owner's window goes first, then the owner: the tool's window has
    // gone before Qt takes the owner's children (no double delete).
    auto owner = std::make_unique<OWNER>();
    owner->open();
    pt::click(*owner, 30);
    ASSERT_TRUE(owner->tool.is_open());
    owner->destroy_window();
    EXPECT_FALSE(owner->tool.is_open());
    EXPECT_EQ(owner->tool.events.back(), "destroy");
    // Shown again, then closed on its own: the owner forgets it.
    owner->open();
    pt::click(*owner, 30);
    // The reverse order of the first half: the tool's window goes first, and the owner's end must
    // then not touch it again.
    owner->tool.destroy_window();
    owner->destroy_window();
    owner.reset();
}

TEST_F(PlatformDialog, UnscriptedCallsFailAtOnce) {
    std::vector<std::string> faults;
    // With a handler set, a fault is only collected and the test goes on. Without one it ends the
    // process, as the next test shows.
    pt::set_failure_handler([&](const std::string& m) { faults.push_back(m); });
    pt::SCRIPTED_PROMPTER prompter;
    message_box("Hello", "Caption", ICON_STOP);
    EXPECT_EQ(choose_file({}), std::nullopt);
    RECORDER d(with_default);
    EXPECT_EQ(d.do_modal(), ID_CANCEL); // returns instead of waiting for nobody
    pt::on_next_modal([](DIALOG&) {});  // a script that leaves it open
    d.do_modal();
    // One each for the message box, the file question, the modal run without a script, and the
    // script that left its dialog open.
    EXPECT_EQ(faults.size(), 4u);
    // The handler refers to the local list of faults, so it must not stay set after this test.
    pt::set_failure_handler({});
}

TEST_F(PlatformDialog, UnscriptedMessageBoxEndsTheTest) {
    // The block runs in a child process, which is the one that ends. The prompter is made inside
    // it, so this process has none, and the text is looked for in the child's error output.
    EXPECT_DEATH(
        {
            pt::SCRIPTED_PROMPTER prompter;
            message_box("Surprise", "ERROR!", ICON_EXCLAMATION);
        },
        "unscripted message box \"Surprise\"");
}

TEST_F(PlatformDialog, ScriptedPrompterRecordsAndAnswers) {
    pt::SCRIPTED_PROMPTER prompter;
    bool inside = false;
    // Answers are used up in the order given: this one by the message box, the next two by the two
    // file questions. The function runs while the box is being answered.
    prompter.answer_message([&] { inside = true; });
    prompter.answer_file("/tmp/x.net");
    // Stands for a file question that ends without a file, and reaches the caller as std::nullopt.
    prompter.answer_file(std::nullopt);
    message_box("Text", "ERROR!", ICON_EXCLAMATION);
    EXPECT_TRUE(inside);
    FILE_REQUEST request;
    request.title = "Open Network...";
    request.filters = {{"Other (*.*)", "*.*"}, {"Network File (*.net)", "*.net"}};
    // An index from 0 into the filters, so 1 means "*.net". It is checked below in the recorded
    // request, which shows that the prompter saw what the caller asked for.
    request.selected_filter = 1;
    EXPECT_EQ(choose_file(request), "/tmp/x.net");
    EXPECT_EQ(choose_file(request), std::nullopt);
    ASSERT_EQ(prompter.calls().size(), 3u);
    EXPECT_EQ(prompter.calls()[0].text, "Text");
    EXPECT_EQ(prompter.calls()[0].caption, "ERROR!");
    EXPECT_EQ(prompter.calls()[0].icon, ICON_EXCLAMATION);
    EXPECT_TRUE(prompter.calls()[1].file);
    EXPECT_EQ(prompter.calls()[1].request.selected_filter, 1);
    EXPECT_EQ(prompter.unused(), 0u);
}

TEST_F(PlatformDialog, AnswerOfTheWrongKindIsUnscripted) {
    std::vector<std::string> faults;
    pt::set_failure_handler([&](const std::string& m) { faults.push_back(m); });
    pt::SCRIPTED_PROMPTER prompter;
    prompter.answer_file("/tmp/a");
    message_box("Text", "Caption", ICON_NONE);
    EXPECT_EQ(faults.size(), 1u);
    // The message box does not use up the file answer: it counts as one fault, and the answer
    // stays waiting.
    EXPECT_EQ(prompter.unused(), 1u);
    pt::set_failure_handler({});
}

} // namespace
