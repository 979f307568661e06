#pragma once
// A dialog window built from a template, with its controls looked up by id.
// A window unit derives from DIALOG and overrides the event handlers it
// needs, so the unit reads like its event table.
//
// The window exists from do_modal() (or open()) until the dialog has ended:
// do_modal() builds the controls, calls on_init_dialog, shows the window,
// handles events until end_dialog, calls on_destroy and removes the window,
// then returns the end result. The DIALOG object itself lives on and can be
// shown again; every showing starts from the template.
//
// Keyboard: Escape sends the cancel command (on_cancel) and escape_key_down()
// is true while that command is handled; Enter presses the focused push
// button, else the default button, else sends the OK command (on_ok). The
// close box (and Alt+F4) sends the cancel command with Escape up. Tab
// moves through the controls in template order; labels, group boxes and
// read-only edit boxes are no Tab stops (a click still focuses an edit box).
// Alt with a menu's mnemonic opens that menu, F10 the first one.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/surface.h"
#include "platform/types.h"

namespace platform {

class DIALOG {
public:
    DIALOG(const DIALOG_TEMPLATE& dialog_template, DIALOG* parent,
           const MENU_TEMPLATE* menu = nullptr);
    virtual ~DIALOG();
    DIALOG(const DIALOG&) = delete;
    DIALOG& operator=(const DIALOG&) = delete;

    // Shows the dialog modally over its parent, which takes no input until
    // it ends (nor does the parent's parent, up to the main window); returns
    // the value given to end_dialog. Other windows' events are handled
    // meanwhile.
    int do_modal();
    // Builds and shows the window without waiting (used where the caller
    // drives the events itself, as the window tests do). end_dialog then
    // hides it; destroy_window() removes it.
    void open();
    // A modeless window beside its parent (the main window): a window of its
    // own on the screen, built and shown like open(), without a loop of its
    // own, while whatever loop runs (the parent's modal loop, a modal
    // dialog's, a running loop's message pump) handles its events. A modal
    // dialog over the parent blocks the parent, not this window; a message
    // box or file dialog blocks both. When it is open already it is only
    // brought to the front (restored if minimised). end_dialog hides it; when
    // the parent's window goes, this one goes first (on_destroy, then the
    // window).
    void show_modeless();
    // Calls on_destroy and removes the window, if there is one.
    void destroy_window();
    void end_dialog(int result);
    // The window exists and the dialog has not ended.
    bool is_open() const;
    // The result given to the last end_dialog; 0 before.
    int result() const;

    const DIALOG_TEMPLATE& dialog_template() const { return template_; }
    DIALOG* parent() const { return parent_; }

    // Controls by id. An unknown id is ignored (reads as empty).
    void set_text(int id, const std::string& text); // also a window caption: id 0
    std::string text(int id) const;
    void set_focus(int id);
    int focus_id() const; // -1 when no control of this dialog has the focus
    void enable(int id, bool on);
    bool is_enabled(int id) const;
    // Shows or hides a control (every control starts shown); a hidden one is
    // no Tab stop.
    void show_control(int id, bool on);
    bool is_shown(int id) const;
    // The most characters the user can type into an edit box.
    void limit_text(int id, int characters);
    // Adds the text at the end of a multi-line edit box, wherever the user
    // clicked or what they selected (the selection stays). While the box
    // shows its end it follows the new text; scrolled up, it stays on the
    // lines the user reads.
    void append_text(int id, const std::string& text);
    void set_background(int id, COLOR colour);

    // Drop-down lists and list boxes. A list box with the SORTED style keeps
    // its lines in text order. No selection reads as -1.
    void clear_list(int id);
    int add_line(int id, const std::string& text); // index where it landed
    int line_count(int id) const;
    std::string line_text(int id, int index) const;
    int selection(int id) const;
    void set_selection(int id, int index); // -1 selects nothing
    // A list box line's background, until the lines are cleared; none reads
    // as the platform's own colour.
    void set_line_background(int id, int index, COLOR colour);
    // A "!" before the line, so that what its colour says shows without
    // colour too; lines without it keep their text where marked ones have it.
    void set_line_mark(int id, int index, bool marked);
    bool line_marked(int id, int index) const;
    std::optional<COLOR> line_background(int id, int index) const;

    // Spinners. The position stays within the range.
    void set_range(int id, int low, int high);
    void set_position(int id, int position);
    int position(int id) const;

    // Charts. A series is known by the number add_chart_series gives it,
    // which stays its own until it is removed. Points are kept as added, nan
    // and inf included (they are not drawn), at most chart_max_points per
    // series; later series are drawn over earlier ones. A chart draws what
    // it is given at most chart_redraws_per_second, and not while it is
    // hidden; a point that comes sooner is drawn once its time has come.
    void set_chart_axes(int id, const CHART_AXIS& x, const CHART_AXIS& left,
                        const CHART_AXIS& right);
    int add_chart_series(int id, const CHART_SERIES& series); // -1: no chart
    void remove_chart_series(int id, int series);
    void add_chart_point(int id, int series, CHART_POINT point);
    int chart_series_count(int id) const;
    std::vector<CHART_POINT> chart_points(int id, int series) const;
    // Draws what the chart holds now, whenever it last drew.
    void redraw_chart(int id);
    // The chart as it is drawn now, as the bytes of a PNG or SVG file; empty
    // when it could not be drawn.
    std::string chart_image(int id, image_format format);

    // Multi-line edit boxes: keeps the last `lines` lines of the text (with
    // a line end after the last one, as a progress box has), older lines
    // leaving from the top as new ones come.
    void keep_last_lines(int id, int lines);

    // Menu items by command id; a grayed item sends no command (nor do its
    // shortcuts). The text keeps its '&' mnemonic mark.
    void enable_menu_item(int command, bool on);
    bool is_menu_item_enabled(int command) const;
    void set_menu_item_text(int command, const std::string& text);
    // The check mark of a check item (MENU_ITEM::check).
    void set_menu_item_checked(int command, bool on);
    bool is_menu_item_checked(int command) const;

    // A picture control that takes the keyboard focus (a Tab stop, and a
    // click can give it the focus back) while on: it then draws a focus
    // frame (on_arrow_key sees the arrows first). Off (as every picture
    // starts), it never has the focus.
    void set_takes_focus(int id, bool on);

    // Geometry, in pixels. The window size is the menu bar and the client
    // area together (the frame around them belongs to the window manager);
    // client coordinates start at the top-left corner below the menu bar.
    // A window set larger than its screen has room for is shown at that
    // room, and its client area scrolls (the keyboard focus brings a control
    // into view); the sizes here stay the ones set.
    RECT dialog_units_to_pixels(const RECT& units) const;
    SIZE window_size() const;
    // The window's size that its template gives at the font it has now, menu
    // bar included (a window the program resized may stand at another).
    SIZE template_window_size() const;
    SIZE client_size() const;
    // A control's rectangle in the dialog's client coordinates.
    RECT control_rect(int id) const;
    // Sets the window size, keeping the position and stacking order; the
    // user cannot resize the window by dragging.
    void set_window_size(int width, int height);
    // A control's size; a picture that SCROLLS shows all of it.
    void set_control_size(int id, int width, int height);
    // The part of a picture that SCROLLS which the window shows: a view of
    // width x height (scroll bars included) onto the picture, which keeps its
    // size. The view scrolls with its bars and the mouse wheel.
    void set_view_size(int id, int width, int height);
    // The largest window size (as window_size measures it) that fits the
    // available area of the screen the window is on; none before the window
    // exists.
    std::optional<SIZE> available_window_size() const;
    // Moves a shown window that reaches past the available area of its
    // screen back into it, no further than the area's top-left corner; a
    // window inside the area stays where it is.
    void keep_on_screen();
    // Moves the window beside another, on that window's screen: to its right
    // where the available area has room, else to its left, else where it
    // covers the other's control `keep_clear` least and then the other
    // window least; where every place covers that control, the other window
    // moves as little as it takes for the two to stand side by side or one
    // above the other, if the area has room for that. For a window about to
    // show (from on_init_dialog), whose frame is taken to be like the other's.
    void place_beside(DIALOG& other, int keep_clear);
    // Where this shown window covers part of the other's control
    // `keep_clear` (it grew, say), places it beside the other again as
    // place_beside does; a window clear of it stays where it stands.
    void keep_clear_of(DIALOG& other, int keep_clear);
    // Converts a point of the client area to a control's own coordinates (a
    // scrolled picture's: where the point lies in the whole picture).
    POINT client_to_control(int id, POINT point) const;
    // The point of the client area lies on the part of the control that the
    // window shows.
    bool shows_point(int id, POINT point) const;
    // Scrolls a picture that SCROLLS as little as it takes to show the
    // rectangle (in the picture's own coordinates) whole; a rectangle larger
    // than the view is centred in it.
    void scroll_into_view(int id, const RECT& part);
    bool is_minimized() const;

    // Mouse capture: while captured, every mouse event goes to this dialog.
    void capture_mouse();
    void release_mouse();
    bool has_capture() const;

    // Network pictures. New data is drawn at once, unless the picture was
    // drawn less than 1/30 s ago (then once that time has passed) or its
    // window is hidden or minimised (then when it is shown again); only the
    // newest data is drawn. A click selects the item under the mouse (a
    // click on nothing selects nothing) and sends on_selection_change; the
    // item under the mouse changing sends on_hover. A selection or hover
    // whose node or link the new data no longer has becomes NO_ITEM.
    void set_network_picture(int id, NETWORK_PICTURE_DATA data);
    NETWORK_ITEM hovered_item(int id) const;
    NETWORK_ITEM selected_item(int id) const;
    void select_item(int id, NETWORK_ITEM item); // sends nothing
    // The picture as it is drawn now, as a PNG or SVG file at the control's
    // size; empty when it could not be made.
    std::string picture_file(int id, picture_format format) const;

    // Copies the surface into a picture control at (0, 0) in one piece.
    void show_surface(int id, const SURFACE& surface);
    // Shows a fixed image in a picture control, centred in it.
    void set_picture(int id, const SURFACE& surface);
    void set_icon(const PIXEL_ART& large, const PIXEL_ART& small);
    // Draws the icon centred in the client area (for a minimized window).
    void draw_icon_centered(const PIXEL_ART& icon);

    struct IMPL; // the toolkit's side, inside the platform

protected:
    virtual void on_init_dialog() {}
    virtual void on_command(int /*id*/) {}
    virtual void on_selection_change(int /*id*/) {}
    virtual void on_double_click(int /*id*/) {}
    // A spinner moved to position; `end` is the end-of-scroll notification
    // that follows every move.
    virtual void on_vscroll(int /*id*/, int /*position*/, bool /*end*/) {}
    // Mouse buttons and moves in the client area, in client coordinates.
    virtual void on_mouse(mouse_event /*event*/, POINT /*point*/) {}
    // The client area is being painted; the default painting is done.
    virtual void on_paint() {}
    // The window's size changed.
    virtual void on_size() {}
    // A control received the keyboard focus.
    virtual void on_focus(int /*id*/) {}
    // The item under the mouse in a network picture changed.
    virtual void on_hover(int /*id*/) {}
    // An arrow key without modifiers, before the control with the focus
    // sees it: true when the window used it (the control then does not).
    virtual bool on_arrow_key(arrow_key /*key*/) { return false; }
    // Home or Space without modifiers, the same way.
    virtual bool on_plain_key(plain_key /*key*/) { return false; }
    // The window was laid out afresh from its template, at a new text scale
    // (set_text_scale): a unit that sizes controls or the window itself does
    // it again here.
    virtual void on_rescale() {}
    virtual void on_destroy() {}
    virtual void on_ok() { end_dialog(ID_OK); }
    virtual void on_cancel() { end_dialog(ID_CANCEL); }

private:
    friend struct IMPL;
    friend struct INSIDE;
    // What open and do_modal share: a fresh window built, set up by
    // on_init_dialog and shown, unless the set-up ended the dialog. True when
    // the window is up.
    enum class showing { modal, open, modeless };
    bool start(showing how);
    void leave_parent(); // out of the parent's modeless dialogs

    DIALOG_TEMPLATE template_;
    MENU_TEMPLATE menu_;
    bool has_menu_;
    DIALOG* parent_;
    std::unique_ptr<IMPL> impl_;
};

// True while a cancel command sent by the Escape key is being handled. It is
// tied to the handling of that one key press, so it can never stay set.
bool escape_key_down();

// A seam for the tests, like the prompter: called by do_modal once the
// dialog is shown, before it waits for the user. It returns true when it has
// brought the dialog to its end itself, and do_modal then returns at once.
// The program installs none; the test support does (platform/testing/testing.h).
using modal_hook = bool (*)(DIALOG& dialog);
void set_modal_hook(modal_hook hook);

} // namespace platform
