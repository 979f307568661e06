#include "environment/layout_file.h"

#include <new>
#include <string_view>
#include <vector>

#include "io/numbers.h"
#include "io/read_file.h"
#include "io/save_file.h"
#include "io/text_input.h"
#include "io/translate.h"

namespace {

constexpr int max_read = 255;          // a 256-character buffer with its terminator
constexpr std::size_t row_length = 10; // a first line this long is a row, not a header
constexpr std::size_t kept_faults = 10;

// The file read as by the line buffer, with the number of the file's line
// each read comes from.
class LINE_READER {
public:
    explicit LINE_READER(std::istream& in) : in_(in) {}

    // One read: at most 255 characters, up to and including the next line
    // feed, CR LF and a lone CR taken as a line feed. False at the end of the
    // input. The buffer is a C string, so it ends at a NUL byte.
    bool read(std::string& line) {
        line.clear();
        bool ended = false;
        while (static_cast<int>(line.size()) < max_read) {
            int c = in_.get();
            if (c == std::char_traits<char>::eof()) {
                ended = true;
                break;
            }
            if (c == '\r') {
                if (in_.peek() == '\n')
                    in_.get();
                c = '\n';
            }
            line.push_back(static_cast<char>(c));
            if (c == '\n') {
                ended = true;
                break;
            }
        }
        if (line.empty())
            return false;
        continued_ = !whole_;
        if (whole_)
            ++number_;
        whole_ = ended;
        if (const auto nul = line.find('\0'); nul != std::string::npos)
            line.resize(nul);
        return true;
    }
    // The file's line the last read came from, from 1.
    int number() const { return number_; }
    // The last read is the rest of a line longer than one read.
    bool continued() const { return continued_; }

private:
    std::istream& in_;
    int number_ = 0;
    bool whole_ = true; // the last read ended its line
    bool continued_ = false;
};

// The line's numbers in order: tokens between commas and line feeds, empty
// fields skipped. A token not written as Save Layout writes a number (an
// optional minus and digits, within the int range) is a fault.
std::vector<int> tokens(std::string_view line, std::size_t limit, const LINE_READER& lines,
                        LAYOUT_FAULTS& faults, std::size_t* total = nullptr) {
    std::vector<int> values;
    std::size_t count = 0;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ',' || line[i] == '\n'))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ',' && line[i] != '\n')
            ++i;
        if (i == start)
            continue;
        if (++count > limit)
            continue; // counted, not read
        const std::string_view token = line.substr(start, i - start);
        const int value = io::leading_int(token);
        if (token != std::to_string(value))
            faults.add(lines.number(),
                       io::format(io::tr("'%s' read as %d"), std::string(token).c_str(), value));
        values.push_back(value);
    }
    if (total)
        *total = count;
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
        result.faults = read_layout(read, in);
    } catch (const std::bad_alloc&) {
        in.refuse_text(io::tr("not enough memory to read the file"));
    }
    if (in.refused()) {
        result.message = error_box(io::tr_noop("Unable to open file!"), in.reason());
        return result;
    }
    world = read;
    result.ok = true;
    return result;
}

namespace {

void read_header(GRID_WORLD& world, LINE_READER& lines, std::string& line, bool& row_pending,
                 LAYOUT_FAULTS& faults) {
    int cell_size = world.cell_size();
    int grid_size = world.grid_size();
    int grid_line = 1;
    const std::vector<int> header = tokens(line, 2, lines, faults);
    if (!header.empty())
        cell_size = header[0];
    if (header.size() >= 2) {
        grid_size = header[1];
    } else if (lines.read(line)) {
        if (line.size() >= row_length) {
            row_pending = true;
        } else if (const std::vector<int> next = tokens(line, 1, lines, faults); !next.empty()) {
            grid_size = next[0];
            grid_line = lines.number();
        }
    }
    // Corrected here only; the setters cap sizes above the largest.
    const int read_cell = cell_size, read_grid = grid_size;
    if (cell_size <= 0)
        cell_size = GRID_WORLD::DEFAULT_CELL_SIZE;
    if (grid_size <= 0)
        grid_size = GRID_WORLD::DEFAULT_GRID_SIZE;
    world.set_cell_size(cell_size);
    world.set_grid_size(grid_size);
    if (world.cell_size() != read_cell)
        faults.add(1, io::format(io::tr("cell size %d read as %d"), read_cell, world.cell_size()));
    if (world.grid_size() != read_grid)
        faults.add(grid_line,
                   io::format(io::tr("grid size %d read as %d"), read_grid, world.grid_size()));
}

// One row from one read; what Save Layout would not write is a fault.
void read_row(GRID_WORLD& world, int y, const std::string& line, const LINE_READER& lines,
              LAYOUT_FAULTS& faults) {
    constexpr std::size_t width = GRID_WORLD::MAX_GRID_SIZE;
    if (lines.continued())
        faults.add(
            lines.number(),
            io::format(io::tr("longer than %d characters: the rest read as row %d"), max_read, y));
    std::size_t count = 0;
    const std::vector<int> row = tokens(line, width, lines, faults, &count);
    for (std::size_t x = 0; x < row.size(); ++x) {
        const int code = row[x];
        if (code != EMPTY_SPACE && code != WALL && code != STARTING_POINT)
            faults.add(lines.number(),
                       io::format(io::tr("code %d (x = %zu) is not 0, 1 or 2"), code, x));
        world.store_cell(static_cast<int>(x), y, code);
    }
    if (count < width && !lines.continued())
        faults.add(lines.number(),
                   io::format(io::tr_plural("%zu code, not 50: the rest of row %d kept",
                                            "%zu codes, not 50: the rest of row %d kept", count),
                              count, y));
    else if (count > width)
        faults.add(lines.number(), io::format(io::tr("%zu codes: the %zu after the 50th ignored"),
                                              count, count - width));
}

} // namespace

void LAYOUT_FAULTS::add(int line, const std::string& what) {
    if (notes.size() < kept_faults)
        notes.push_back(line > 0 ? io::line_reason(line, what) : what);
    else
        ++more;
}

int LAYOUT_FAULTS::count() const {
    return static_cast<int>(notes.size()) + more;
}

std::string LAYOUT_FAULTS::text() const {
    std::string out;
    for (const std::string& note : notes)
        out += (out.empty() ? "" : "; ") + note;
    if (more > 0)
        out += io::format(io::tr("; and %d more"), more);
    return out;
}

LAYOUT_FAULTS read_layout(GRID_WORLD& world, std::istream& in) {
    LAYOUT_FAULTS faults;
    LINE_READER lines(in);
    std::string line;
    if (!lines.read(line)) {
        faults.add(0, io::tr("the file holds no text"));
        return faults;
    }

    bool row_pending = false; // `line` already holds row 0
    if (line.size() >= row_length) {
        row_pending = true;
        faults.add(1, io::format(io::tr("no sizes: cell size %d and grid size %d kept"),
                                 world.cell_size(), world.grid_size()));
    } else {
        read_header(world, lines, line, row_pending, faults);
    }

    int rows = 0;
    for (; rows < GRID_WORLD::MAX_GRID_SIZE; ++rows) {
        if (!row_pending && !lines.read(line))
            break;
        row_pending = false;
        read_row(world, rows, line, lines, faults);
    }
    if (rows < GRID_WORLD::MAX_GRID_SIZE)
        faults.add(0, io::format(io::tr_plural("%d row missing", "%d rows missing",
                                               GRID_WORLD::MAX_GRID_SIZE - rows),
                                 GRID_WORLD::MAX_GRID_SIZE - rows));
    // What follows the last row is not read (the file may go on for ever):
    // text in the one read after it is a fault.
    if (rows == GRID_WORLD::MAX_GRID_SIZE && lines.read(line) &&
        line.find_first_not_of(",\n \t") != std::string::npos)
        faults.add(lines.number(), io::tr("after the 50th row: not read"));
    return faults;
}
