#pragma once
// A one-page report on A4 paper, portrait, drawn from plain data: a title
// and a line under it, a note, the grid with a walk drawn on it, tables of
// facts, a curve and a network. Everything reads in black and white: the
// walk is a dashed line with its start and end marked by letters, the curve's
// two series differ by line style, and a network's weights by solid (positive)
// and dashed (negative) lines. Written as PDF through the toolkit's PDF
// writer, and as a PNG picture of the page.

#include <string>
#include <utility>
#include <vector>

#include "platform/types.h"

namespace platform {

struct REPORT_GRID {
    int size = 0;            // cells along each side
    std::vector<int> cells;  // size * size codes, row by row (y * size + x): 0 empty, 1 wall,
                             // 2 the starting point; any other code is drawn as a wall
    std::vector<POINT> path; // the cells of a walk, its start first; empty: none
    bool ended_on_bad_move = false; // the walk's last move was refused
    bool path_cut = false;          // the path is the walk's beginning only: E marks where it stops
};

struct REPORT_CURVE {
    std::vector<CHART_POINT> error;   // (epoch, error), drawn on a log scale
    std::vector<CHART_POINT> learned; // (epoch, lines learned) of `count`
    int count = 0;
};

// Facts under a heading: name and value, one row each.
struct REPORT_TABLE {
    std::string heading;
    std::vector<std::pair<std::string, std::string>> rows;
};

struct REPORT {
    std::string title;
    std::string subtitle; // date and program version
    std::string note;     // "\n" between lines; what does not fit is cut, and says so
    REPORT_GRID grid;
    std::vector<REPORT_TABLE> tables;
    REPORT_CURVE curve;
    NETWORK_PICTURE_DATA network;
};

// The report as a PDF file's bytes; empty if it could not be drawn.
std::string report_pdf(const REPORT& report);
// The page as a PNG picture `width` pixels wide; empty on failure.
std::string report_png(const REPORT& report, int width);

} // namespace platform
