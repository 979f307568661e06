#pragma once
// The test support of the window layer (library orve_platform_testing, which
// only tests and the tools that drive real windows link, never the program):
// a scripted prompter, scripts for the next modal dialog and for the next
// turns of a running loop, which install themselves through the platform's
// modal and turn hooks, input sent to real controls the way the user would
// send it, and what the windows show.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/prompter.h"

namespace platform::testing {

// Called on a fault a test must not get past (an unscripted message box, file
// dialog or modal dialog). The default prints the message and aborts the
// process, which fails the running test at once.
void set_failure_handler(std::function<void(const std::string&)> handler);
void fail(const std::string& message);

// One prompter call as the window made it.
struct PROMPT {
    bool file = false;   // a file dialog, else a message box
    bool yes_no = false; // a Yes/No question (ask_yes_no)
    std::string text, caption;
    icon_kind icon = ICON_NONE;
    FILE_REQUEST request; // file dialogs only
    std::string detail;   // message boxes only: the informative text
};

// Installs itself for its lifetime. Answers from its script in order; a call
// that finds no answer of its kind next in the script fails at once. While
// one exists, a modal dialog that opens without a script (on_next_modal)
// fails too, instead of waiting for a user who is not there.
class SCRIPTED_PROMPTER final : public PROMPTER {
public:
    SCRIPTED_PROMPTER();
    ~SCRIPTED_PROMPTER() override;

    // Scripts the next message box (answered with ID_OK) and runs `then`
    // while the box is "open", if given.
    void answer_message(std::function<void()> then = {});
    // Scripts the next file dialog: the path, or none for cancel.
    void answer_file(std::optional<std::string> path);
    // Scripts the next Yes/No question: true answers Yes.
    void answer_yes_no(bool yes);

    const std::vector<PROMPT>& calls() const { return calls_; }
    std::size_t unused() const { return script_.size(); }
    void clear_calls() { calls_.clear(); }

    int message_box(const std::string& text, const std::string& caption, icon_kind icon,
                    const std::string& detail) override;
    std::optional<std::string> choose_file(const FILE_REQUEST& request) override;
    bool ask_yes_no(const std::string& text, const std::string& caption,
                    const std::string& detail) override;

private:
    enum class kind { message, file, yes_no };
    struct ANSWER {
        kind what = kind::message;
        std::optional<std::string> path;
        std::function<void()> then;
        bool yes = false;
    };
    // The next answer, if it is of this kind; otherwise the test fails.
    std::optional<ANSWER> next(kind what, const std::string& call);
    std::deque<ANSWER> script_;
    std::vector<PROMPT> calls_;
    PROMPTER* previous_ = nullptr;
};

// What happens when the next modal dialog opens: the action runs with the
// dialog once it is shown, and must end it. Several calls queue in order.
void on_next_modal(std::function<void(DIALOG&)> action);
// Modal dialogs fail at once when opened without a script.
void set_strict_modals(bool strict);
bool strict_modals();

// What happens at the next turn of a running loop: each pump_messages()
// first runs the oldest queued action (a click on Stop, a paint, a
// hand-over), then handles the waiting events as usual. The action stands
// for an event that arrived, so that turn does not wait for its deadline.
void on_next_turn(std::function<void()> action);
std::size_t queued_turns();
// Forgets every queued modal and turn script.
void clear_scripts();

// Work that reaches the loop as the toolkit's own would, for a later pass of
// pump_messages to handle: a posted event, a timer of 0 ms, and a file
// descriptor that becomes readable (as a D-Bus connection's does), whose
// action runs once.
void post_event(std::function<void()> action);
void start_timer(std::function<void()> action);
void when_readable(int fd, std::function<void()> action);

// User input sent as the toolkit's own events to the real controls.
void click(DIALOG& dialog, int id);            // a push button, if enabled
void choose_menu(DIALOG& dialog, int command); // a menu item, if enabled
// A mouse event at a point of the client area, sent to what lies there: the
// client itself, or the view of a picture that SCROLLS.
void mouse(DIALOG& dialog, mouse_event event, POINT client_point);
// Turns the mouse wheel over a point of the client area, by notches (one
// notch is the common 15 degrees): positive `down` towards the user, which
// scrolls a view down; positive `right` scrolls it right.
void wheel(DIALOG& dialog, POINT client_point, int down, int right = 0);
void close_box(DIALOG& dialog); // the window's close box
// Chooses an item of a drop-down list or a line of a list box as a user
// would (the selection-change handler runs).
void choose_item(DIALOG& dialog, int id, int index);
void double_click_line(DIALOG& dialog, int id, int index);
void type_text(DIALOG& dialog, int id, const std::string& text); // at the caret
// Clicks into a control, which gives it the focus as a mouse click would.
void click_into(DIALOG& dialog, int id);
void minimize(DIALOG& dialog);
void restore(DIALOG& dialog);
// Moves the window's top-left corner to a point of the screen, as the user
// would drag it.
void move_window(DIALOG& dialog, POINT top_left);
// Where the window stands on the screen, its frame included.
RECT window_frame(DIALOG& dialog);
// Where a control stands on the screen.
RECT control_on_screen(DIALOG& dialog, int id);
// The part of the client area the window shows now, in client coordinates
// (all of it unless the client scrolls).
RECT client_in_view(DIALOG& dialog);
// Sends a paint of the whole client area now.
void paint(DIALOG& dialog);

enum key_code { KEY_ESCAPE, KEY_ENTER, KEY_UP, KEY_DOWN, KEY_TAB, KEY_SPACE };
// A key press and release, sent to the control with the focus (or the
// window when none has it).
void press_key(DIALOG& dialog, key_code key);

// Keys as the user types them, chords separated by blanks, each a key name
// with optional "alt+", "shift+" and "ctrl+" in front: "alt+f right o",
// "shift+tab", "f10 down return". Key names: a letter or digit, tab, return,
// escape, space, up, down, left, right, home, f10. Each chord goes where the
// window system would send it: to the open menu if one is open, else to the
// control with the focus (or the window); the window's shortcuts (the menu
// mnemonics) see it first.
void send_keys(DIALOG& dialog, const std::string& keys);
// The title of the menu that is open now (by the mouse or the keyboard),
// empty when none is.
std::string open_menu_title(DIALOG& dialog);
// Closes any open menu.
void close_menus();

// A click on a push button as the window system delivers it, through the
// toolkit's own entry for window-system input: a window that a modal
// dialog blocks does not get it (click() hands it to the button directly).
void system_click(DIALOG& dialog, int id);

// Network pictures: the mouse on the picture itself, in its coordinates.
void mouse_on_picture(DIALOG& dialog, int id, mouse_event event, POINT point);
// The same as the window system delivers it: a window that a modal dialog
// blocks does not get it.
void system_mouse_on_picture(DIALOG& dialog, int id, mouse_event event, POINT point);
void mouse_leaves_picture(DIALOG& dialog, int id);
// Where the picture drew things last, in its coordinates.
struct PICTURE_GEOMETRY {
    std::vector<POINT> centres; // node centres by node number
    double radius = 0.0;
    std::vector<int> drawn_links; // the links drawn, weakest first
    RECT legend;
    std::string thinning_note;       // the legend's row on thinning, if any
    std::vector<std::string> labels; // by node number, as drawn beside them
    std::vector<int> marked;         // the ringed nodes
    std::vector<int> highlighted;    // the nodes ringed in green
    std::vector<int> highlighted_links;
};
PICTURE_GEOMETRY picture_geometry(DIALOG& dialog, int id);
// The data the picture was given last.
NETWORK_PICTURE_DATA picture_data(DIALOG& dialog, int id);
// The draws the picture has made, and whether one is waiting.
int picture_draws(DIALOG& dialog, int id);
bool picture_draw_waiting(DIALOG& dialog, int id);
// The picture's throttle timer fires now (a test moves its fake clock on
// first, as the real time would have passed): a waiting draw is made if it
// may be.
void picture_timer_fires(DIALOG& dialog, int id);

// What the screen shows: a pixel of a control as it is painted now (of a
// picture that SCROLLS, of the part in view, at view coordinates).
COLOR control_pixel(DIALOG& dialog, int id, int x, int y);
// What the screen shows at its own resolution: device pixels, row by row,
// and the device pixels per logical pixel.
struct DEVICE_IMAGE {
    int width = 0, height = 0;
    double ratio = 1.0;
    std::vector<COLOR> pixels;
    COLOR at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};
DEVICE_IMAGE grab_control(DIALOG& dialog, int id);
DEVICE_IMAGE grab_window(DIALOG& dialog);
// Saves the window as it is painted now to a PNG file; false on failure.
bool save_window_image(DIALOG& dialog, const std::string& path);
// The dialog's icon's width, 0 when none is set.
int icon_width(DIALOG& dialog);
// The caption of a menu item, with its '&' mnemonic marks.
std::string menu_item_text(DIALOG& dialog, int command);
// The top-level menu titles.
std::vector<std::string> menu_titles(DIALOG& dialog);

// The texts of the dialog's shown labels, buttons, group boxes and drop-down
// items that do not fit their control at its font: a word wider than its
// label or the wrapped lines taller than it, a caption wider than its
// button's or box's room, an item wider than its list's field. One line each:
// the control's id, its text and the room it lacks.
std::vector<std::string> cut_texts(DIALOG& dialog);

// For tests of the real prompter (no SCRIPTED_PROMPTER installed): what the
// next real message box or file dialog looks like once it shows. The box is
// closed right after (a file dialog as cancelled). Several calls queue in
// order, one box each.
struct SHOWN_BOX {
    bool file = false; // a file dialog, else a message box
    std::string title;
    std::string text;        // a message box's main text
    std::string informative; // and the informative text under it
    DIALOG* owner = nullptr; // the dialog whose window owns it, if any
    RECT frame;              // the box on the screen, without the title bar
    RECT owner_frame;        // its owner on the screen, likewise
    // What the title bar needs (see make_room_for_title in the prompter):
    // the title's text width and the bar's height, in pixels.
    int title_width = 0;
    int title_bar_height = 0;
};
void on_next_real_box(std::function<void(const SHOWN_BOX&)> seen);

// Charts as they are drawn now: how often the chart has redrawn, the
// points of a series as drawn (nan and inf left out, values of 0 or less on
// a log axis at its floor), and the range of the x (0), left (1) or right
// (2) axis.
int chart_redraws(DIALOG& dialog, int id);
std::vector<CHART_POINT> chart_drawn(DIALOG& dialog, int id, int series);
std::pair<double, double> chart_axis_range(DIALOG& dialog, int id, int axis);
// The labels of a linear axis' ticks as the chart was given them, and every
// text the chart shows as it lays them out at its size now (titles, tick
// labels, the legend's is not among them): a label cut short shows "...".
std::vector<std::string> chart_axis_labels(DIALOG& dialog, int id, int axis);
std::vector<std::string> chart_texts_shown(DIALOG& dialog, int id);
// The chart's legend as drawn: each entry's text ("\n" between its lines)
// and its line's colour and style, in the order the lines are drawn.
struct LEGEND_ENTRY {
    std::string text;
    COLOR colour;
    line_style dashes = SOLID_LINE;
    bool operator==(const LEGEND_ENTRY&) const = default;
};
std::vector<LEGEND_ENTRY> chart_legend(DIALOG& dialog, int id);
// Whether a draw of the chart waits, and its throttle timer firing now (a
// test moves its fake clock on first, as the real time would have passed).
bool chart_draw_waiting(DIALOG& dialog, int id);
void chart_timer_fires(DIALOG& dialog, int id);

// Multi-line edit boxes: the mouse wheel turned by notches over the box
// (positive: up, towards the start), the line at the top of the view,
// whether the end of the text is in view, whether all of it is (the box has
// nothing to scroll), and what the user has selected in it ("\r\n" line
// ends).
void turn_wheel(DIALOG& dialog, int id, int notches);
std::string top_line_in_view(DIALOG& dialog, int id);
bool end_in_view(DIALOG& dialog, int id);
bool whole_text_in_view(DIALOG& dialog, int id);
// The size of a control's font, in points.
double font_points(DIALOG& dialog, int id);
std::string selected_text(DIALOG& dialog, int id);

// The class name of the toolkit's event dispatcher for this thread, empty
// before an APPLICATION exists.
std::string event_dispatcher_name();

} // namespace platform::testing
