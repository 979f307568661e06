#pragma once
// The plain data of the window layer: colours, dialog and menu templates and
// the small enums the window units pass around. No toolkit type appears here,
// so the window units never see one.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Command ids of the two standard dialog buttons.
constexpr int ID_OK = 1;
constexpr int ID_CANCEL = 2;

struct COLOR {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const COLOR&, const COLOR&) = default;
};

constexpr COLOR rgb(int r, int g, int b) {
    return COLOR{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                 static_cast<std::uint8_t>(b)};
}
// The stock brushes and pens.
constexpr COLOR STOCK_BLACK = rgb(0, 0, 0);
constexpr COLOR STOCK_WHITE = rgb(255, 255, 255);

enum control_kind {
    LABEL,        // left-aligned static text
    LABEL_CENTER, // centred static text
    LABEL_RIGHT,  // right-aligned static text
    GROUP_BOX,
    EDIT,            // edit box; see the EDIT styles below
    BUTTON,          // push button
    DEFAULT_BUTTON,  // push button that Enter presses
    DROP_DOWN,       // drop-down list (no typing)
    LIST_BOX,        // list box of lines
    SPINNER,         // up-down control
    BLACK_FRAME,     // picture control: a black frame, or the surface copied into it
    PICTURE,         // picture control for a fixed image
    NETWORK_PICTURE, // a layered network drawn from NETWORK_PICTURE_DATA
    CHART,           // line chart of numbered series (see CHART_SERIES)
    CONTROL_KINDS,   // keep last: the number of kinds
};

// Style flags, combined with |.
enum control_style : unsigned {
    NONE = 0,
    READ_ONLY = 1u << 0,   // edit box: no typing
    MULTILINE = 1u << 1,   // edit box: several lines ("\r\n" between them)
    CENTERED = 1u << 2,    // edit box: centred text
    VSCROLL = 1u << 3,     // edit box, list box: vertical scroll bar
    HSCROLL = 1u << 4,     // edit box: scrolls horizontally
    SORTED = 1u << 5,      // list box: lines kept in text order
    DIGITS_ONLY = 1u << 6, // edit box: accepts digits only
    SUNKEN = 1u << 7,      // label, picture: sunken edge
    ARROW_KEYS = 1u << 8,  // spinner: up and down arrow keys move it
    SCROLLS = 1u << 9,     // black frame: a view that scrolls when set smaller than the picture
    LARGE_TEXT = 1u << 10, // edit box: text half as large again as the dialog font's
    SELECTABLE = 1u << 11, // read-only edit box: a Tab stop whose text the keys select and copy
    // Multi-line edit box: Enter starts a new line in it instead of pressing
    // the window's default button.
    WANTS_RETURN = 1u << 12,
    // Multi-line box the program adds lines to as they come (a progress
    // log): only the lines in view are laid out, so adding a line costs the
    // same however many the box holds. Not with CENTERED.
    LOG_LINES = 1u << 13,
};

// One control of a template; position and size are in dialog units.
struct CONTROL_TEMPLATE {
    int id = 0;
    control_kind kind = LABEL;
    std::string text;
    int x = 0, y = 0, width = 0, height = 0;
    unsigned style = NONE;
    std::vector<std::string> items = {}; // drop-down list items, in order
};

// A key chord that sends a command while the dialog is active, for dialogs
// without a menu: {"Ctrl+Z", 32800}. Keys are written as the toolkit's
// portable key names ("Ctrl+Shift+Z", "Ctrl+Y").
struct ACCELERATOR {
    std::string keys;
    int command = 0;
};

// A dialog as data: the caption, the size in dialog units, the font and the
// controls. Dialog units are converted with the font's average character
// width / 4 horizontally and its height / 8 vertically.
struct DIALOG_TEMPLATE {
    int id = 0;
    std::string caption;
    int width = 0, height = 0;
    std::vector<CONTROL_TEMPLATE> controls;
    std::string font = "MS Sans Serif";
    int point_size = 8;
    bool minimize_box = false;
    std::vector<ACCELERATOR> accelerators = {};
};

// A menu item with command 0 is a separator, one with items a submenu. A
// check item shows a check mark that the window sets (set_menu_item_checked).
// Shortcuts are key chords as in ACCELERATOR; the first one is shown.
struct MENU_ITEM {
    std::string text;
    int command = 0;
    std::vector<std::string> shortcuts = {};
    bool check = false;
    std::vector<MENU_ITEM> items = {};
};
struct MENU {
    std::string text;
    std::vector<MENU_ITEM> items;
};
struct MENU_TEMPLATE {
    int id = 0;
    std::vector<MENU> menus;
};

// ---- Charts ----------------------------------------------------------------
//
// A chart draws series of (x, y) points against one x axis and, for each
// series, the left or the right y axis. Its text (set_text) is its title.

struct CHART_POINT {
    double x = 0.0, y = 0.0;
    friend bool operator==(const CHART_POINT&, const CHART_POINT&) = default;
};

struct CHART_AXIS {
    std::string title;
    // Base 10. A value of 0 or less is drawn at the axis floor.
    bool log_scale = false;
    // The range shown; with low >= high the axis fits the points drawn (a
    // log axis to whole decades).
    double low = 0.0, high = 0.0;
    // Ticks on whole numbers only (counts).
    bool whole_numbers = false;
};

enum chart_side { CHART_LEFT, CHART_RIGHT };

// How a series' line is drawn, so that series differ without their colours.
enum line_style { SOLID_LINE, DASHED_LINE, DOTTED_LINE, DASH_DOT_LINE, DASH_DOT_DOT_LINE };

struct CHART_SERIES {
    std::string name; // its legend entry, "\n" between its lines; empty: none
    COLOR colour;
    chart_side side = CHART_LEFT;
    double width = 2.0; // of its line, in pixels
    line_style dashes = SOLID_LINE;
};

// The most points a series keeps. A series that is full makes room by
// dropping every second point of its older half (its first point stays).
constexpr int chart_max_points = 100000;
// A chart redraws at most this often, however fast its points come. Each
// redraw is a few milliseconds of painting on the thread that feeds it.
constexpr int chart_redraws_per_second = 10;

enum image_format { IMAGE_PNG, IMAGE_SVG };

// Message box icons.
enum icon_kind { ICON_NONE, ICON_EXCLAMATION, ICON_STOP, ICON_INFORMATION };

// A layered network as a network picture draws it: plain numbers and texts.
// Nodes are numbered layer by layer from the inputs, in each layer from the
// top down.
struct NETWORK_PICTURE_NODE {
    double value = 0.0;       // the fill, on the value scale
    std::string label;        // beside the node: left of an input, right of an output
    bool apart = false;       // drawn apart from the rest of its layer (a bias node)
    bool marked = false;      // ringed (the winning output)
    bool highlighted = false; // ringed in green: what a lesson's step computes
};
struct NETWORK_PICTURE_LINK {
    int source = 0, dest = 0; // node numbers
    double weight = 0.0;      // colour by its sign, width by its size (see link_quantity)
    bool highlighted = false; // drawn on top, edged in green, even where thinned
};
struct NETWORK_PICTURE_DATA {
    std::vector<int> layers; // node counts, inputs first
    std::vector<NETWORK_PICTURE_NODE> nodes;
    std::vector<NETWORK_PICTURE_LINK> links;
    // The value scale: `low` is drawn blue, the middle white, `high` red;
    // values beyond the ends take the end's colour.
    double low = 0.0, high = 1.0;
    std::string empty_text; // shown instead when there are no nodes
    // What the links' numbers are, in the legend's words ("weight > 0").
    std::string link_quantity = "weight";
    // The legend's words for what the green marks ("this step"); none: no
    // entry.
    std::string highlight_note;
};

// What lies under a point of a network picture: a node or a link by its
// number, or nothing.
enum network_item_kind { NO_ITEM, NODE_ITEM, LINK_ITEM };
struct NETWORK_ITEM {
    network_item_kind kind = NO_ITEM;
    int index = -1;
    friend bool operator==(const NETWORK_ITEM&, const NETWORK_ITEM&) = default;
};

// The file formats a picture control exports.
enum picture_format { PNG_FILE, SVG_FILE };

// The arrow keys, as a window sees them before its controls do.
enum arrow_key { ARROW_LEFT, ARROW_RIGHT, ARROW_UP, ARROW_DOWN };
// Other keys without modifiers that a window may take before its controls.
enum plain_key { HOME_KEY, SPACE_KEY };

// What a mouse event was.
enum mouse_event { LEFT_DOWN, LEFT_UP, RIGHT_DOWN, RIGHT_UP, MOUSE_MOVE };

struct POINT {
    int x = 0, y = 0;
    friend bool operator==(const POINT&, const POINT&) = default;
};
struct SIZE {
    int width = 0, height = 0;
    friend bool operator==(const SIZE&, const SIZE&) = default;
};
struct RECT {
    int left = 0, top = 0, width = 0, height = 0;
    friend bool operator==(const RECT&, const RECT&) = default;
};

// An image as rows of characters, each naming a palette colour ('.' or any
// character not in the palette is transparent). Used for icons.
struct PIXEL_ART {
    std::vector<std::string> rows;
    std::vector<std::pair<char, COLOR>> palette;
};

} // namespace platform
