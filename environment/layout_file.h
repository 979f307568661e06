#pragma once
// The layout file: a grid world's cell size, grid size and all 2500 cell
// codes as plain text. The caller asks for the file name (dialog title,
// filters, "Layout.txt") and shows the message box it gets back.
//
// As written, 51 lines, each ended by a single line feed:
//   cell size,grid size
//   then rows y = 0..49, each the codes of x = 0..49, every one followed by
//   a comma.
// The reader takes a much wider grammar (see read_layout) and never refuses
// a file.

#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "environment/grid_world.h"
#include "environment/message_box.h"

// What a file held that Save Layout would not write, as the reader passed
// over it, first line first: "line 3: 'abc' read as 0", "47 rows missing".
// The first ten are kept; `more` counts the rest.
struct LAYOUT_FAULTS {
    std::vector<std::string> notes;
    int more = 0;

    void add(int line, const std::string& what); // line 0: of no one line
    bool empty() const { return notes.empty(); }
    int count() const;
    // The notes on one line: "line 3: 'abc' read as 0; 47 rows missing".
    std::string text() const;
};

struct LAYOUT_RESULT {
    bool ok = false;
    // What the file held that Save Layout would not write (Open Layout).
    LAYOUT_FAULTS faults;
    // The box to show, if any. A failure's box carries the one-line reason
    // as its detail.
    std::optional<MESSAGE_BOX> message;
};

// The file's contents for the world, exactly as Save Layout writes them.
std::string layout_text(const GRID_WORLD& world);

// Save Layout once a file name is chosen. Writes through io::save_file, so
// a failed save leaves any existing file as it was. Success gives
// "ORVE layout data saved to:\n\n<path>" / "Saved!" / information icon;
// any failure "Could not open file!" / "ERROR!" / stop icon, with the reason
// ("cannot create the file: Permission denied"). `path` is shown as given
// (the file dialog gives a full path).
LAYOUT_RESULT save_layout(const GRID_WORLD& world, const std::string& path);

// Open Layout once a file name is chosen. A file that cannot be opened (a
// folder, anything but a regular file) or read to its end gives "Unable to
// open file!" / "ERROR!" / stop icon with the reason, and changes nothing; otherwise ok and no
// message, with the faults the reader passed over: the caller then shows the
// new sizes, redraws and tells the user of the faults.
LAYOUT_RESULT open_layout(GRID_WORLD& world, const std::string& path);

// Reads layout text into the world:
// - Lines are taken as by a 256-character buffer: a read takes at most 255
//   characters up to and including the next line feed, and the rest of a
//   longer line is read as a line of its own. CR LF and a lone CR (as old
//   Macintosh editors write) each count as one line feed.
// - Tokens are separated by commas and line feeds, runs counting as one. A
//   token converts like atoi (leading digits, 0 without), a number beyond
//   the int range as the nearest int.
// - Header: a first line of 10 or more characters is row 0 and the sizes
//   stay. Otherwise its first token is the cell size and its second the grid
//   size; without a second token the next line gives the grid size, unless
//   it is 10 or more characters long and so becomes row 0. Sizes from this
//   path are corrected: cell size <= 0 -> 15, > 30 -> 30; grid size <= 0 ->
//   20, > 50 -> 50.
// - Rows: each further line fills row y = 0, 1, ... up to 49 from x = 0 with
//   at most 50 of its tokens. Cells not reached keep their codes; Bob's
//   position is never changed.
// Gives what the text held that Save Layout would not write: a token that is
// not a number as it writes them, a size corrected, a code other than 0, 1
// and 2, a row of more or fewer than 50 codes, a line longer than a read,
// a first line without sizes, rows missing, text after the 50th row.
LAYOUT_FAULTS read_layout(GRID_WORLD& world, std::istream& in);
