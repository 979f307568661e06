#include "environment/layout_file.h"

#include <new>
#include <string_view>
#include <vector>

#include "io/numbers.h"
#include "io/read_file.h"
#include "io/save_file.h"
#include "io/translate.h"

namespace {

constexpr int max_read = 255;          // a 256-character buffer with its terminator
constexpr std::size_t row_length = 10; // a first line this long is a row, not a header

// One read of the line buffer: at most 255 characters, up to and including
// the next line feed, CR LF and a lone CR taken as a line feed. False at the
// end of the input. The buffer is a C string, so it ends at a NUL byte.
bool read_line(std::istream& in, std::string& line) {
    line.clear();
    while (static_cast<int>(line.size()) < max_read) {
        int c = in.get();
        if (c == std::char_traits<char>::eof())
            break;
        if (c == '\r') {
            if (in.peek() == '\n')
                in.get();
            c = '\n';
        }
        line.push_back(static_cast<char>(c));
        if (c == '\n')
            break;
    }
    if (line.empty())
        return false;
    if (const auto nul = line.find('\0'); nul != std::string::npos)
        line.resize(nul);
    return true;
}

// The line's numbers in order: tokens between commas and line feeds, empty
// fields skipped.
std::vector<int> tokens(std::string_view line, std::size_t limit) {
    std::vector<int> values;
    std::size_t i = 0;
    while (i < line.size() && values.size() < limit) {
        while (i < line.size() && (line[i] == ',' || line[i] == '\n'))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ',' && line[i] != '\n')
            ++i;
        if (i > start)
            values.push_back(io::leading_int(line.substr(start, i - start)));
    }
    return values;
}

MESSAGE_BOX error_box(const char* text, const std::string& reason) {
    return {io::tr(text), io::tr("ERROR!"), message_icon::stop, reason};
}

} // namespace

std::string layout_text(const GRID_WORLD& world) {
    std::string text = io::format("%d,%d\n", world.cell_size(), world.grid_size());
    text.reserve(text.size() + GRID_WORLD::MAX_GRID_SIZE * (GRID_WORLD::MAX_GRID_SIZE * 2 + 1));
    for (int y = 0; y < GRID_WORLD::MAX_GRID_SIZE; ++y) {
        for (int x = 0; x < GRID_WORLD::MAX_GRID_SIZE; ++x)
            text += io::format("%d,", world.cell(x, y));
        text += '\n';
    }
    return text;
}

LAYOUT_RESULT save_layout(const GRID_WORLD& world, const std::string& path) {
    LAYOUT_RESULT result;
    std::string reason;
    if (!io::save_file(path, layout_text(world), reason)) {
        result.message = error_box(io::tr_noop("Could not open file!"), reason);
        return result;
    }
    result.ok = true;
    result.message =
        MESSAGE_BOX{io::format(io::tr("ORVE layout data saved to:\n\n%s"), path.c_str()),
                    io::tr("Saved!"), message_icon::information};
    return result;
}

LAYOUT_RESULT open_layout(GRID_WORLD& world, const std::string& path) {
    LAYOUT_RESULT result;
    io::TEXT_INPUT in;
    std::string reason;
    if (!io::open_for_reading(path, in, reason)) {
        result.message = error_box(io::tr_noop("Unable to open file!"), reason);
        return result;
    }
    // Read into a copy, so that a file that cannot be read to its end (a
    // failing disk) changes nothing.
    GRID_WORLD read = world;
    try {
        read_layout(read, in);
    } catch (const std::bad_alloc&) {
        in.refuse_text("not enough memory to read the file");
    }
    if (in.refused()) {
        result.message = error_box(io::tr_noop("Unable to open file!"), in.reason());
        return result;
    }
    world = read;
    result.ok = true;
    return result;
}

void read_layout(GRID_WORLD& world, std::istream& in) {
    std::string line;
    if (!read_line(in, line))
        return;

    bool row_pending = false; // `line` already holds row 0
    if (line.size() >= row_length) {
        row_pending = true;
    } else {
        int cell_size = world.cell_size();
        int grid_size = world.grid_size();
        const std::vector<int> header = tokens(line, 2);
        if (!header.empty())
            cell_size = header[0];
        if (header.size() >= 2) {
            grid_size = header[1];
        } else if (read_line(in, line)) {
            if (line.size() >= row_length) {
                row_pending = true;
            } else if (const std::vector<int> next = tokens(line, 1); !next.empty()) {
                grid_size = next[0];
            }
        }
        if (cell_size <= 0)
            cell_size = GRID_WORLD::DEFAULT_CELL_SIZE;
        if (grid_size <= 0)
            grid_size = GRID_WORLD::DEFAULT_GRID_SIZE;
        // The setters cap sizes above the largest.
        world.set_cell_size(cell_size);
        world.set_grid_size(grid_size);
    }

    for (int y = 0; y < GRID_WORLD::MAX_GRID_SIZE; ++y) {
        if (!row_pending && !read_line(in, line))
            break;
        row_pending = false;
        const std::vector<int> row = tokens(line, GRID_WORLD::MAX_GRID_SIZE);
        for (std::size_t x = 0; x < row.size(); ++x)
            world.store_cell(static_cast<int>(x), y, row[x]);
    }
}
