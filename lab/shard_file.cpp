#include "lab/shard_file.h"

#include "io/numbers.h"
#include "io/read_file.h"
#include "io/translate.h"
#include "lab/lab.h"
#include "lab/terminal.h"

namespace lab {

namespace {

// No line of a shard comes near this: a row is a dozen numbers.
constexpr std::size_t longest_line = 4096;

// One line of a shard file as the reader takes it.
struct LINE {
    std::string text; // without its end (LF, CR LF or a lone CR)
    bool ended = false;
};

// The next line; false at the end of the file, and when the file is refused:
// a line longer than any shard holds (with its line number), or a file that
// cannot be read.
bool next_line(io::TEXT_INPUT& in, LINE& line) {
    line.text.clear();
    line.ended = false;
    std::streambuf& text = *in.rdbuf();
    int c = text.sbumpc();
    if (c == std::char_traits<char>::eof())
        return false;
    for (; c != std::char_traits<char>::eof() && c != '\n' && c != '\r'; c = text.sbumpc()) {
        if (line.text.size() == longest_line)
            return in.refuse(io::format(io::tr("a line longer than %zu characters"), longest_line));
        line.text.push_back(static_cast<char>(c));
    }
    line.ended = c != std::char_traits<char>::eof();
    if (c == '\r' && text.sgetc() == '\n')
        text.sbumpc();
    return !in.refused(); // a file that could not be read to the line's end
}

class SHARD_READER {
public:
    SHARD_READER(const std::string& path, bool journal) : journal_(journal) { file_.path = path; }

    SHARD_FILE read() {
        std::string error;
        if (!io::open_for_reading(file_.path, in_, error))
            fail(exit_error, about(file_.path, error));
        if (journal_) // read by a sweep, which a stop request ends
            in_.stop_when(stop_requested);
        read_title();
        read_plan();
        if (!next() || line_.text != "row," + header_without_end())
            refuse(number_, io::tr(column_header_expected));
        while (next())
            read_row();
        if (in_.refused())
            fail(exit_error, about(file_.path, in_.reason()));
        return std::move(file_);
    }

private:
    [[noreturn]] void refuse(long line, const std::string& reason) {
        fail(exit_error, about(file_.path, in_.refused() ? in_.reason()
                                                         : io::format(io::tr("line %ld: %s"), line,
                                                                      reason.c_str())));
    }

    // The next line read whole; a journal's cut last line is no line.
    bool next() {
        if (!next_line(in_, line_))
            return false;
        ++number_;
        if (!line_.ended) {
            if (journal_)
                return false;
            refuse(number_, io::tr("the file ends without a line end: it was cut short"));
        }
        file_.complete_bytes = total_ - in_.bytes_left();
        return true;
    }

    std::string header_without_end() const {
        const std::string h = sweep_header(file_.walks);
        return h.substr(0, h.size() - 1);
    }

    void read_title() {
        total_ = in_.bytes_left();
        std::optional<SHARD_TITLE> title;
        if (!next() || !(title = parse_shard_title(line_.text)))
            fail(exit_error,
                 about(file_.path,
                       in_.refused()
                           ? in_.reason()
                           : io::format(io::tr("not a shard of an orve-lab sweep (its first line "
                                               "is not \"%s\")"),
                                        io::verbatim("# orve-lab sweep ... shard K/N"))));
        file_.title = *title;
    }

    void read_plan() {
        while (in_.rdbuf()->sgetc() == '#' && next())
            file_.plan_lines.push_back(line_.text);
        std::string reason;
        std::size_t wrong = 0;
        const std::optional<SWEEP_PLAN> plan =
            parse_plan_lines(file_.plan_lines, file_.walks, reason, wrong);
        if (!plan)
            refuse(2 + static_cast<long>(wrong), reason); // the plan begins on line 2
        if (sweep_id(file_.plan_lines) != file_.title.sweep_id)
            refuse(1, io::tr("the sweep's name does not match its plan (the plan was edited)"));
        if (*plan->row_count() != file_.title.rows)
            refuse(1, io::format(io::tr("the title's %llu rows are not the plan's %llu"),
                                 static_cast<unsigned long long>(file_.title.rows),
                                 static_cast<unsigned long long>(*plan->row_count())));
        file_.plan = *plan;
    }

    void read_row() {
        const std::string& line = line_.text;
        const std::size_t comma = line.find(',');
        long long row = -1;
        if (comma == std::string::npos || !io::parse_long(line.substr(0, comma), row) || row < 0)
            refuse(number_, io::tr("expected a row number"));
        const auto r = static_cast<std::uint64_t>(row);
        const SHARD& shard = file_.title.shard;
        if (r >= file_.title.rows)
            refuse(number_, io::format(io::tr("row %lld is outside the sweep's %llu rows"), row,
                                       static_cast<unsigned long long>(file_.title.rows)));
        if (r % shard.n != shard.k - 1)
            refuse(number_, io::format(io::tr("row %lld does not belong to shard %llu/%llu"), row,
                                       static_cast<unsigned long long>(shard.k),
                                       static_cast<unsigned long long>(shard.n)));
        const std::string fields = line.substr(comma + 1);
        if (const std::string problem = row_problem(file_.plan, file_.walks, r, fields);
            !problem.empty())
            refuse(number_, io::format(io::tr("row %lld: %s"), row, problem.c_str()));
        file_.rows.push_back({r, fields + "\n"});
    }

    bool journal_;
    io::TEXT_INPUT in_;
    SHARD_FILE file_;
    LINE line_;
    long number_ = 0;
    std::int64_t total_ = 0;
};

} // namespace

SHARD_FILE read_shard_file(const std::string& path, bool journal) {
    return SHARD_READER(path, journal).read();
}

} // namespace lab
