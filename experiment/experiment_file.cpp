/*
 * Turns an EXPERIMENT into JSON text and back, and compares the results of two experiments. The
 * writer builds the text by hand, each part a finished string that the next one embeds. The reader
 * parses the text under limits into a json document, then walks it through FIELD views that check
 * each value before it is stored. The first problem throws a REFUSAL, which read_experiment turns
 * into a false return and a reason. Writer and reader share no table of fields, so a field added
 * to one must be added to the other, including its expect_members list.
 */
#include "experiment/experiment_file.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <sstream>
#include <utility>

#include "environment/driver.h"
#include "experiment/parse_error_words.h"
#include "io/numbers.h"
#include "io/read_file.h"
#include "io/save_file.h"
#include "io/translate.h"
#include "learning/network_file.h"
#include "orve_version.h"

using json = nlohmann::json;

namespace {

// ---- Values as the file writes them ------------------------------------------

std::string text_value(std::string_view text) {
    // Escaped by the library; invalid UTF-8 (which no reader lets in) would
    // become U+FFFD rather than a file that cannot be read.
    return json(std::string(text)).dump(-1, ' ', false, json::error_handler_t::replace);
}

// The test v == 0.0 is true of both zeros, so signbit is what picks out the negative one. The
// fraction in "-0.0" makes the parser keep it as a floating-point number.
std::string number_value(double v) {
    // "-0" would read back as the whole number 0: its sign matters to the
    // network file, which keeps an input node's last value.
    return v == 0.0 && std::signbit(v) ? "-0.0" : io::shortest(v);
}

// An error figure: a number, or "nan" or "inf" in quotes.
std::string error_value(double v) {
    // JSON has no literal for NaN or infinity, so a bare one would make the whole file unreadable.
    // FIELD::error_figure takes the quoted words back.
    return std::isfinite(v) ? number_value(v) : text_value(io::shortest(v));
}

// An unset value is written as null rather than left out, because the reader requires every member
// to be present.
template <typename T> std::string optional_value(const std::optional<T>& v) {
    if (!v)
        return "null";
    // std::to_string would give a double a fixed six decimals and turn a rate of 0.0000001 into
    // 0.000000, so floating-point values go through number_value.
    if constexpr (std::is_floating_point_v<T>)
        return number_value(*v);
    else
        return std::to_string(*v);
}

std::string position_value(const GRID_POSITION& p) {
    return io::format("{\"x\": %d, \"y\": %d}", p.x, p.y);
}

// The report's count is not written: it is the same for the whole run, and read_curve fills it in
// again from the run's "lines".
std::string point_value(const EPOCH_REPORT& r) {
    return io::format(io::verbatim("{\"epoch\": %lld, \"learned\": %d, \"error\": "), r.epoch,
                      r.learned) +
           error_value(r.error) + "}";
}

// Joins the items on one line, [1, 2, 3]. With a count of 0 it gives [] and does not touch the
// pointer, so the data() of an empty vector will do.
template <typename T, typename FORMAT>
std::string list_value(const T* values, int count, FORMAT format) {
    std::string t = "[";
    for (int i = 0; i < count; ++i)
        t += (i ? ", " : "") + format(values[i]);
    return t + "]";
}

// ---- The writer -------------------------------------------------------------------

// Members of an object, one a line at an indent, the commas between them.
class OBJECT_WRITER {
public:
    // Opens the object at once; nothing closes it but a call of end(), so each writer needs
    // exactly one, after its last member. The indent is that of the closing brace: with 2, members
    // start at column 4 and the brace at column 2.
    OBJECT_WRITER(std::string& out, int indent) : out_(out), indent_(indent) { out_ += "{\n"; }
    // The value must already be JSON text, since it is copied in as it stands; a plain string has
    // to pass through text_value first. The key is not escaped either, which suits the literal
    // names used here.
    void member(const char* key, const std::string& value) {
        // The comma is written before each member but the first, so end() need not know which one
        // was last. JSON allows no comma before the closing brace.
        if (!first_)
            out_ += ",\n";
        out_ += std::string(indent_ + 2, ' ') + '"' + key + "\": " + value;
        first_ = false;
    }
    void end() { out_ += "\n" + std::string(indent_, ' ') + "}"; }

private:
    // Refers to the caller's string, which must outlive the writer and get no other text until
    // end().
    std::string& out_;
    int indent_;
    bool first_ = true;
};

// A list whose items each take a line.
template <typename T, typename FORMAT>
std::string lines_value(const std::vector<T>& items, int indent, FORMAT format) {
    // An empty list stays on one line; the general path would spread it over two.
    if (items.empty())
        return "[]";
    std::string t = "[\n";
    for (std::size_t i = 0; i < items.size(); ++i)
        t +=
            std::string(indent + 2, ' ') + format(items[i]) + (i + 1 < items.size() ? ",\n" : "\n");
    return t + std::string(indent, ' ') + "]";
}

std::string grid_value(const EXPERIMENT_GRID& g) {
    std::string t;
    OBJECT_WRITER o(t, 2);
    o.member("cell_size", std::to_string(g.cell_size));
    o.member("grid_size", std::to_string(g.grid_size));
    o.member("bob", g.bob ? position_value(*g.bob) : "null");
    // lines_value formats the items of a vector, so the row numbers 0, 1, 2 and so on are made
    // into one, and the lambda looks up the cells for each.
    std::vector<int> rows(EXPERIMENT_GRID::side);
    for (int y = 0; y < EXPERIMENT_GRID::side; ++y)
        rows[y] = y;
    o.member("cells", lines_value(rows, 4, [&g](int y) {
                 // Cells lie row after row, so row y starts at y * side: with a side of 50, row 2
                 // covers indices 100 to 149. The file therefore lists rows by y and, inside a
                 // row, cells by x, the order in which read_grid takes them.
                 return list_value(&g.cells[y * EXPERIMENT_GRID::side], EXPERIMENT_GRID::side,
                                   [](int c) { return std::to_string(c); });
             }));
    o.end();
    return t;
}

std::string line_value(const EXPERIMENT_LINE& l) {
    return io::format(io::verbatim("{\"id\": %d, \"inputs\": "), l.id) +
           list_value(l.inputs, 8, number_value) + io::verbatim(", \"outputs\": ") +
           list_value(l.outputs, 4, number_value) + "}";
}

// Writes the settings, the state the run started from, its outcome and its curve. The reader finds
// members by name, so their order here only affects how the file looks, but each name must match
// one in read_run.
std::string run_value(const EXPERIMENT_RUN& r) {
    std::string t;
    OBJECT_WRITER o(t, 2);
    o.member("learning_rate", number_value(r.learning_rate));
    o.member("momentum", number_value(r.momentum));
    o.member("tolerance", number_value(r.tolerance));
    o.member("max_epochs", optional_value(r.max_epochs));
    o.member("target_error", optional_value(r.target_error));
    o.member("seed", optional_value(r.seed));
    o.member("random_state", std::to_string(r.start.random_state));
    o.member("next_node_id", std::to_string(r.start.next_node_id));
    o.member("next_link_id", std::to_string(r.start.next_link_id));
    o.member("lines", std::to_string(r.outcome.count));
    o.member("ended", text_value(training_end_name(r.outcome.ended)));
    o.member("epochs", std::to_string(r.outcome.epochs));
    o.member("learned", std::to_string(r.outcome.learned));
    o.member("error", error_value(r.outcome.error));
    o.member("diverged_at", optional_value(r.outcome.diverged_at));
    o.member("curve", lines_value(r.curve, 4, point_value));
    o.end();
    return t;
}

// Gives the flags as a list of words, so a network with neither change has [] and one with both
// has ["set", "grid"]. The words must match change_words, which the reader uses.
std::string changes_value(const EXPERIMENT_NETWORK& n) {
    std::vector<std::string> names;
    if (n.set_changed)
        names.push_back(io::verbatim("\"set\""));
    if (n.grid_changed)
        names.push_back(io::verbatim("\"grid\""));
    return list_value(names.data(), static_cast<int>(names.size()),
                      [](const std::string& s) { return s; });
}

std::string network_value(const EXPERIMENT_NETWORK& n) {
    std::string t;
    OBJECT_WRITER o(t, 2);
    o.member("origin", text_value(network_origin_name(n.origin)));
    o.member("changed_since", changes_value(n));
    // The whole network file is held as one JSON string, its line breaks escaped, so it takes a
    // single line here whatever its length.
    o.member("text", text_value(n.text));
    o.end();
    return t;
}

std::string walk_value(const EXPERIMENT_WALK& w) {
    std::string t;
    OBJECT_WRITER o(t, 2);
    o.member("start", position_value(w.start));
    o.member("steps", std::to_string(w.summary.steps));
    o.member("bad_moves", std::to_string(w.summary.bad_moves));
    o.member("wall_hits", number_value(w.summary.wall_hits));
    o.member("ended", text_value(walk_end_name(w.summary.end)));
    o.end();
    return t;
}

} // namespace

// Builds the complete file in memory. Parts the experiment lacks are written as null, which the
// reader takes as absent.
std::string experiment_text(const EXPERIMENT& e) {
    std::string t;
    OBJECT_WRITER o(t, 0);
    o.member("format", text_value(experiment_format_name));
    o.member("format_version", std::to_string(experiment_format_version));
    // This is the version of the running program, not e.program_version, so saving an experiment
    // that was read from a file stamps it anew.
    o.member("program_version", text_value(orve::version));
    o.member("note", text_value(e.note));
    o.member("grid", grid_value(e.grid));
    o.member("training_set", lines_value(e.training_set, 2, line_value));
    o.member("run", e.run ? run_value(*e.run) : "null");
    o.member("network", e.network ? network_value(*e.network) : "null");
    o.member("walk", e.walk ? walk_value(*e.walk) : "null");
    o.end();
    return t + "\n";
}

// ---- The reader -----------------------------------------------------------------

namespace {

// Thrown by refuse and caught in read_experiment. It does not derive from std::exception or
// json::exception, so one thrown inside the parser's callback passes the handlers in parse_bounded
// untouched.
struct REFUSAL {
    std::string reason;
};

[[noreturn]] void refuse(const std::string& reason) {
    throw REFUSAL{reason};
}

// What parsing may build: no valid file nests deeper or holds more values
// (the curve's points are the most), so a hostile file of 64 MiB of "[0,"
// costs no more memory than the largest experiment.
constexpr int max_depth = 4;
// A curve point counts as four values: its object and its three members. A training line counts as
// sixteen: the object, the id, two lists and twelve numbers. The fixed part has to cover the full
// training set, the cells and everything else, so raise it if any of those may grow.
constexpr long long max_values =
    40000 + 4 * static_cast<long long>(CURVE_RECORDER::default_max_points);

// Parses the text with both limits checked as each value arrives, so an oversized document is
// refused midway and not after it has been built. Syntax errors and numbers out of range leave as
// a REFUSAL too.
json parse_bounded(std::string_view text) {
    long long values = 0;
    const json::parser_callback_t limits = [&values](int depth, json::parse_event_t event, json&) {
        // The document itself is at depth 0. A cell is at depth 4, through the grid, the list of
        // cells and its row; a number in a curve point or a training line is at 4 as well. One
        // more level in the format needs a higher max_depth.
        if (depth > max_depth)
            refuse(io::tr("the file nests deeper than an experiment does"));
        // Counts each list, object and plain value once, at its start. Keys and closing brackets
        // fall out before the ++values, which relies on the order of the && terms.
        if (event != json::parse_event_t::key && event != json::parse_event_t::object_end &&
            event != json::parse_event_t::array_end && ++values > max_values)
            refuse(io::tr("the file holds more values than an experiment can"));
        // True tells the parser to keep the value; false would silently drop it from the document.
        return true;
    };
    try {
        return json::parse(text.begin(), text.end(), limits);
    } catch (const json::parse_error& e) {
        // "[json.exception.parse_error.101] parse error at line 3, column 5: ..."
        std::string what = e.what();
        // Cuts off the library's own prefix so that the reason begins with the place of the error.
        // If the phrase is not found, the whole message is used. The parse_error handler must stay
        // ahead of the one for json::exception, its base class.
        const std::string at = io::verbatim("parse error at ");
        const std::size_t from = what.find(at);
        refuse(from == std::string::npos ? what : parse_error_words(what.substr(from + at.size())));
    } catch (const json::exception& e) {
        // A number too large to hold: "[json.exception.out_of_range.406] number
        // overflow parsing '1e400'".
        const std::string what = e.what();
        const std::size_t end = what.find("] ");
        refuse(end == std::string::npos ? what : library_error_words(what.substr(end + 2)));
    }
}

// A value of the file and the name of its field, for the reasons.
class FIELD {
public:
    // Keeps a reference to the value but its own copy of the path, so a FIELD must not outlive the
    // json document it looks into.
    FIELD(const json& value, std::string path) : value_(value), path_(std::move(path)) {}

    const std::string& path() const { return path_; }
    bool is_null() const { return value_.is_null(); }
    // The root has an empty path and is called "the file"; any other field gives a reason such as
    // "grid.bob.x: ...".
    [[noreturn]] void refuse_as(const std::string& why) const {
        refuse((path_.empty() ? std::string(io::tr("the file")) : path_) + ": " + why);
    }

    // An object holding exactly these members (each present; no other).
    void expect_members(std::initializer_list<const char*> names) const {
        // Checks for missing members before unknown ones, so a misspelt name is reported as the
        // missing field it should have been.
        if (!value_.is_object())
            refuse_as(io::tr("not an object"));
        for (const char* name : names)
            if (!value_.contains(name))
                refuse(missing(child(name)));
        for (auto it = value_.begin(); it != value_.end(); ++it) {
            const std::string& key = it.key();
            if (std::find_if(names.begin(), names.end(),
                             [&key](const char* n) { return key == n; }) == names.end())
                refuse(child(key) + ": " + io::tr("not a field of an experiment"));
        }
    }
    // Call it only after expect_members or contains has shown that the member exists: at() throws
    // the library's exception otherwise, and read_experiment does not catch that one.
    FIELD member(const char* name) const { return {value_.at(name), child(name)}; }

    // A list of `low` to `high` items; `items` (for io::tr) names them.
    std::size_t list(std::size_t low, std::size_t high, const char* items) const {
        // Returns the count so that callers can loop over item(). Equal bounds mean an exact
        // length and get their own wording: 49 rows where 50 are needed give "49 rows; it holds
        // 50".
        if (!value_.is_array())
            refuse_as(io::tr("not a list"));
        const std::size_t n = value_.size();
        if (n < low || n > high)
            refuse_as(
                low == high
                    ? io::format(io::tr("%zu %s; it holds %zu"), n, io::tr(items), low)
                    : io::format(io::tr("%zu %s; it holds at most %zu"), n, io::tr(items), high));
        return n;
    }
    // The index is not checked, so it must be below the count that list() returned. The path gains
    // the index, as in "grid.cells[3][7]".
    FIELD item(std::size_t i) const { return {value_[i], io::format("%s[%zu]", path_.c_str(), i)}; }

    // `range` says in the user's words what the number must be.
    long long whole(long long low, long long high, const std::string& range) const {
        long long v = 0;
        // The parser stores whole numbers without a minus sign as unsigned and the others as
        // signed. is_number_integer() is true of both, so the unsigned case must come first. A
        // number written with a fraction or an exponent, such as 3.0 or 1e3, is neither and is
        // refused.
        if (value_.is_number_unsigned()) {
            const auto u = value_.get<std::uint64_t>();
            // Values above the long long range are cut to its maximum, because a plain cast could
            // turn them negative. 18446744073709551615 would become -1; cut, it fails the check
            // below against any smaller high. The reason quotes the number as the file has it.
            v = u > static_cast<std::uint64_t>(std::numeric_limits<long long>::max())
                    ? std::numeric_limits<long long>::max()
                    : static_cast<long long>(u);
        } else if (value_.is_number_integer()) {
            v = value_.get<long long>();
        } else {
            refuse_as(io::tr("not a whole number"));
        }
        if (v < low || v > high)
            refuse_as(io::format(io::tr("%s is not %s"), value_.dump().c_str(), range.c_str()));
        return v;
    }
    double finite() const {
        // Whole numbers pass too, so a rate of 1 reads as 1.0. The is_number() test must come
        // first, since get<double>() throws on text or a list.
        if (!value_.is_number() || !std::isfinite(value_.get<double>()))
            refuse_as(io::tr("not a finite number"));
        return value_.get<double>();
    }
    double positive() const {
        const double v = finite();
        if (v <= 0.0)
            refuse_as(
                io::format(io::tr("%s is not %s"), value_.dump().c_str(), io::tr(positive_range)));
        return v;
    }
    // An error figure: a number of 0 or more, or "nan" or "inf".
    double error_figure() const {
        // Only these two exact words are taken. Any other text falls through to the check below
        // and is refused there.
        if (value_.is_string() && (value_ == "nan" || value_ == "inf"))
            return value_ == "inf" ? std::numeric_limits<double>::infinity()
                                   : std::numeric_limits<double>::quiet_NaN();
        if (!value_.is_number() || value_.get<double>() < 0.0)
            refuse_as(io::tr("not a number of 0 or more, \"nan\" or \"inf\""));
        return value_.get<double>();
    }
    // The limit counts the bytes of the UTF-8 text after its escapes are decoded, not the
    // characters and not the length in the file.
    std::string text(std::size_t max_bytes) const {
        if (!value_.is_string())
            refuse_as(io::tr("not a text"));
        const std::string& t = value_.get_ref<const std::string&>();
        if (t.size() > max_bytes)
            refuse_as(io::format(io::tr("%zu bytes; it holds at most %zu"), t.size(), max_bytes));
        return t;
    }
    // One of the words, by its index.
    template <std::size_t N> int word(const char* const (&words)[N]) const {
        // The returned index is what callers cast to an enum, so the order of the words is part of
        // the format's meaning.
        const std::string t = text(64);
        for (std::size_t i = 0; i < N; ++i)
            if (t == words[i])
                return static_cast<int>(i);
        // Builds the list for the reason: for three words "a, b or c". The loop stops before the
        // last word, which is joined with "or".
        std::string all = words[0];
        for (std::size_t i = 1; i + 1 < N; ++i)
            all += std::string(", ") + words[i];
        if (N > 1)
            all = io::format(io::tr("%s or %s"), all.c_str(), words[N - 1]);
        refuse_as(io::format(io::tr("%s is not %s"), value_.dump().c_str(), all.c_str()));
    }

    // "NAME: missing", of a field the file lacks.
    static std::string missing(const std::string& name) {
        return io::format(io::tr("%s: missing"), name.c_str());
    }

private:
    // Members of the root get their bare name, without a leading dot: "grid", then "grid.cells".
    std::string child(const std::string& name) const {
        return path_.empty() ? name : path_ + "." + name;
    }

    const json& value_;
    std::string path_;
};

// Held as long long so that they serve as bounds for whole(), which compares before the value is
// narrowed to int.
constexpr long long int_max = std::numeric_limits<int>::max();
constexpr long long int_min = std::numeric_limits<int>::min();

GRID_POSITION read_position(const FIELD& f) {
    f.expect_members({"x", "y"});
    const std::string range = io::tr("a whole number from 0 to 49");
    return {static_cast<int>(f.member("x").whole(0, EXPERIMENT_GRID::side - 1, range)),
            static_cast<int>(f.member("y").whole(0, EXPERIMENT_GRID::side - 1, range))};
}

// Sizes and the number of rows and cells are checked, but a cell may hold any 32-bit code. A null
// "bob" leaves g.bob unset.
EXPERIMENT_GRID read_grid(const FIELD& f) {
    f.expect_members({"cell_size", "grid_size", "bob", "cells"});
    EXPERIMENT_GRID g;
    g.cell_size = static_cast<int>(
        f.member("cell_size")
            .whole(1, GRID_WORLD::MAX_CELL_SIZE, io::tr("a whole number from 1 to 30")));
    g.grid_size = static_cast<int>(
        f.member("grid_size")
            .whole(1, GRID_WORLD::MAX_GRID_SIZE, io::tr("a whole number from 1 to 50")));
    const FIELD bob = f.member("bob");
    if (!bob.is_null())
        g.bob = read_position(bob);
    const FIELD cells = f.member("cells");
    const std::size_t side = EXPERIMENT_GRID::side;
    cells.list(side, side, io::tr_noop("rows"));
    for (std::size_t y = 0; y < side; ++y) {
        const FIELD row = cells.item(y);
        row.list(side, side, io::tr_noop("cells"));
        for (std::size_t x = 0; x < side; ++x)
            g.cell(int(x), int(y)) = static_cast<int>(
                row.item(x).whole(int_min, int_max, io::tr("a cell code (a 32-bit whole number)")));
    }
    return g;
}

// N comes from the destination array, so the list must have exactly the length that array holds
// and the loop cannot write past it.
template <std::size_t N> void read_numbers(const FIELD& f, double (&values)[N], const char* what) {
    f.list(N, N, what);
    for (std::size_t i = 0; i < N; ++i)
        values[i] = f.item(i).finite();
}

// An empty set is valid. Ids may be negative and are not compared with each other.
std::vector<EXPERIMENT_LINE> read_training_set(const FIELD& f) {
    const std::size_t n = f.list(0, TRAINING_SET::capacity, io::tr_noop("lines"));
    std::vector<EXPERIMENT_LINE> lines(n);
    for (std::size_t i = 0; i < n; ++i) {
        const FIELD line = f.item(i);
        line.expect_members({"id", "inputs", "outputs"});
        lines[i].id = static_cast<int>(
            line.member("id").whole(int_min, int_max, io::tr("a 32-bit whole number")));
        read_numbers(line.member("inputs"), lines[i].inputs, io::tr_noop("inputs"));
        read_numbers(line.member("outputs"), lines[i].outputs, io::tr_noop("outputs"));
    }
    return lines;
}

// The index of a word is cast to training_end, so this order must follow the values of that enum,
// and the words must be those training_end_name writes.
const char* const ending_words[] = {"learned", "target", "diverged", "max_epochs", "stopped"};
constexpr long long epochs_max = std::numeric_limits<long long>::max();

// Needs the outcome's epochs and count already read, because both bound the points.
std::vector<EPOCH_REPORT> read_curve(const FIELD& f, const TRAINING_OUTCOME& outcome) {
    const std::size_t n = f.list(0, CURVE_RECORDER::default_max_points + 1, io::tr_noop("points"));
    std::vector<EPOCH_REPORT> curve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const FIELD p = f.item(i);
        p.expect_members({"epoch", "learned", "error"});
        // In order, each an epoch the run made.
        const long long first = i == 0 ? 0 : curve[i - 1].epoch + 1;
        // Epochs must rise strictly, though gaps are fine. In a run of 10 epochs, a point after
        // epoch 3 may have 4 to 9. A run of 0 epochs gives the range 0 to -1, so its curve can
        // only be empty. Since each epoch is below outcome.epochs, adding 1 for the next point
        // cannot overflow.
        curve[i].epoch = p.member("epoch").whole(
            first, outcome.epochs - 1,
            io::format(io::tr("an epoch of the run after the point before (%lld to %lld)"), first,
                       outcome.epochs - 1));
        curve[i].learned = static_cast<int>(p.member("learned").whole(
            0, outcome.count,
            io::format(io::tr("a count from 0 to %d (the run's lines)"), outcome.count)));
        curve[i].count = outcome.count;
        curve[i].error = p.member("error").error_figure();
    }
    return curve;
}

// The order of reading matters in the outcome: "lines" comes before "learned", and "epochs" before
// "diverged_at" and the curve, since the earlier values are the limits of the later ones.
EXPERIMENT_RUN read_run(const FIELD& f) {
    f.expect_members({"learning_rate", "momentum", "tolerance", "max_epochs", "target_error",
                      "seed", "random_state", "next_node_id", "next_link_id", "lines", "ended",
                      "epochs", "learned", "error", "diverged_at", "curve"});
    EXPERIMENT_RUN r;
    r.learning_rate = f.member("learning_rate").positive();
    r.momentum = f.member("momentum").positive();
    r.tolerance = f.member("tolerance").positive();
    if (const FIELD m = f.member("max_epochs"); !m.is_null())
        r.max_epochs = m.whole(1, epochs_max, io::tr(max_epochs_range));
    if (const FIELD t = f.member("target_error"); !t.is_null())
        r.target_error = t.positive();
    // The largest 32-bit unsigned number, so the casts of the seed and the random state below lose
    // nothing.
    const long long u32 = 4294967295LL;
    if (const FIELD s = f.member("seed"); !s.is_null())
        r.seed = static_cast<std::uint32_t>(s.whole(0, u32, io::tr(seed_range)));
    r.start.random_state =
        static_cast<std::uint32_t>(f.member("random_state").whole(0, u32, io::tr(seed_range)));
    const std::string id_range = io::tr("a whole number from 0 to 2147483647");
    r.start.next_node_id = static_cast<int>(f.member("next_node_id").whole(0, int_max, id_range));
    r.start.next_link_id = static_cast<int>(f.member("next_link_id").whole(0, int_max, id_range));
    TRAINING_OUTCOME& o = r.outcome;
    o.count = static_cast<int>(f.member("lines").whole(0, TRAINING_SET::capacity,
                                                       io::tr("a whole number from 0 to 1000")));
    o.ended = static_cast<training_end>(f.member("ended").word(ending_words));
    o.epochs = f.member("epochs").whole(0, epochs_max, io::tr("a whole number of 0 or more"));
    o.learned = static_cast<int>(
        f.member("learned").whole(0, o.count, io::tr("a count from 0 to the run's lines")));
    o.error = f.member("error").error_figure();
    // Epochs count from 0, so the last one is epochs - 1. After 0 epochs no number fits and the
    // field must be null.
    if (const FIELD d = f.member("diverged_at"); !d.is_null())
        o.diverged_at = d.whole(0, o.epochs - 1, io::tr("an epoch of the run"));
    r.curve = read_curve(f.member("curve"), o);
    return r;
}

const char* const change_words[] = {"set", "grid"};

// Checks how the network relates to the run, but leaves its text unparsed; read_experiment_network
// does that later. An experiment can therefore be read even if its network text cannot.
EXPERIMENT_NETWORK read_network(const FIELD& f, bool has_run) {
    f.expect_members({"origin", "changed_since", "text"});
    EXPERIMENT_NETWORK n;
    const FIELD origin = f.member("origin");
    // As with the run's ending, the index becomes the enum value, so network_origin_names must be
    // in the order of network_origin.
    n.origin = static_cast<network_origin>(origin.word(network_origin_names));
    if (n.origin == network_origin::trained && !has_run)
        origin.refuse_as(io::tr("trained, but the experiment holds no run"));
    const FIELD changes = f.member("changed_since");
    const std::size_t count = changes.list(0, 2, io::tr_noop("changes"));
    if (count > 0 && n.origin != network_origin::trained)
        changes.refuse_as(io::tr("only a trained network is changed since its run"));
    for (std::size_t i = 0; i < count; ++i) {
        // Binds to the flag that the word names, so the test and the assignment below serve both.
        // A flag already set means the same word came before, which refuses ["set", "set"].
        bool& changed = changes.item(i).word(change_words) == 0 ? n.set_changed : n.grid_changed;
        if (changed)
            changes.item(i).refuse_as(io::tr("named twice"));
        changed = true;
    }
    n.text = f.member("text").text(static_cast<std::size_t>(max_experiment_bytes));
    return n;
}

EXPERIMENT_WALK read_walk(const FIELD& f) {
    f.expect_members({"start", "steps", "bad_moves", "wall_hits", "ended"});
    EXPERIMENT_WALK w;
    w.start = read_position(f.member("start"));
    w.summary.steps = f.member("steps").whole(0, epochs_max, io::tr("a whole number of 0 or more"));
    w.summary.bad_moves = static_cast<int>(
        f.member("bad_moves").whole(0, int_max, io::tr("a whole number of 0 or more")));
    // Kept as a FIELD so that the reason for a negative value can name it. The figure is a double
    // and may have a fraction.
    const FIELD hits = f.member("wall_hits");
    w.summary.wall_hits = hits.finite();
    if (w.summary.wall_hits < 0.0)
        hits.refuse_as(io::tr("below 0"));
    // These words must be the ones walk_end_name writes. The result is chosen by comparison here,
    // so their order need not follow the enum.
    const char* const words[] = {"bad_move", "steps"};
    w.summary.end = f.member("ended").word(words) == 0 ? walk_end::bad_move : walk_end::steps;
    return w;
}

// Checks the kind of file, then its version, then the exact set of fields, and only then the
// contents. Each step gives the more helpful reason while the later ones might fail for a lesser
// one.
EXPERIMENT read_document(const json& document) {
    const FIELD root(document, "");
    // What the file is, first: a newer format may hold other fields.
    if (!document.is_object())
        root.refuse_as(io::tr("not an object"));
    if (!document.contains("format") || root.member("format").text(64) != experiment_format_name)
        refuse(
            io::tr("format: missing or not \"orve-experiment\": this is not an ORVE experiment"));
    if (!document.contains("format_version"))
        refuse(FIELD::missing("format_version"));
    // The version is compared before expect_members runs; otherwise a newer file with an added
    // field would be refused for that field and not for its version.
    const FIELD format_version = root.member("format_version");
    if (format_version.whole(1, epochs_max, io::tr("1 or more")) > experiment_format_version)
        format_version.refuse_as(
            io::format(io::tr("the file is of a newer version than this program reads (%d)"),
                       experiment_format_version));
    root.expect_members({"format", "format_version", "program_version", "note", "grid",
                         "training_set", "run", "network", "walk"});
    EXPERIMENT e;
    e.program_version = root.member("program_version").text(64);
    e.note = root.member("note").text(max_note_bytes);
    e.grid = read_grid(root.member("grid"));
    e.training_set = read_training_set(root.member("training_set"));
    if (const FIELD run = root.member("run"); !run.is_null())
        e.run = read_run(run);
    // The run must be read before this, because a network marked as trained is only accepted
    // beside one.
    if (const FIELD network = root.member("network"); !network.is_null())
        e.network = read_network(network, e.run.has_value());
    if (const FIELD walk = root.member("walk"); !walk.is_null())
        e.walk = read_walk(walk);
    return e;
}

} // namespace

// On success the experiment is replaced and error is left alone; on failure it is the other way
// round.
bool read_experiment(std::string_view text, EXPERIMENT& experiment, std::string& error) {
    try {
        if (static_cast<std::int64_t>(text.size()) > max_experiment_bytes)
            refuse(
                io::format(io::tr("the file is %zu bytes; an experiment file holds at most 64 MiB"),
                           text.size()));
        // The parsed document is a temporary that lives to the end of this statement, long enough
        // for the FIELD views into it. Reading into a local first means that a refusal halfway
        // cannot leave the caller with a partly filled experiment.
        EXPERIMENT read = read_document(parse_bounded(text));
        experiment = std::move(read);
        return true;
    } catch (const REFUSAL& r) {
        error = r.reason;
    } catch (const std::bad_alloc&) {
        error = io::tr("not enough memory to read the file");
    }
    return false;
}

// Checks the size, loads the text and hands it to read_experiment. The caller's experiment changes
// only if all three succeed.
bool open_experiment_file(const std::string& path, EXPERIMENT& experiment, std::string& error) {
    io::TEXT_INPUT in;
    if (!io::open_for_reading(path, in, error))
        return false;
    // Refused before a byte is read: 100 MB of blanks is no experiment.
    if (in.bytes_left() > max_experiment_bytes) {
        error =
            io::format(io::tr("the file is %lld bytes; an experiment file holds at most 64 MiB"),
                       static_cast<long long>(in.bytes_left()));
        return false;
    }
    std::string text;
    char piece[65536];
    // Reads in pieces of 64 KiB until none come. The size is checked again after each one, so the
    // text passes the limit by at most one piece before the loop stops.
    for (std::streamsize n; (n = in.rdbuf()->sgetn(piece, sizeof piece)) > 0;) {
        text.append(piece, static_cast<std::size_t>(n));
        if (static_cast<std::int64_t>(text.size()) > max_experiment_bytes)
            break; // it grew while being read: the reader refuses it
    }
    // The loop ends in the same way at the end of the file and when the input has refused it, so
    // this must be asked before the text is taken as complete.
    if (in.refused()) {
        error = in.reason();
        return false;
    }
    return read_experiment(text, experiment, error);
}

bool save_experiment_file(const EXPERIMENT& experiment, const std::string& path,
                          std::string& error) {
    try {
        // The text is built in full before save_file is called, so running out of memory while
        // building it leaves the file at the path untouched.
        return io::save_file(path, experiment_text(experiment), error);
    } catch (const std::bad_alloc&) {
        error = io::tr("not enough memory to write the file");
        return false;
    }
}

// Parses the network text and accepts only a network that can drive Bob. The caller owns the
// result; on null, error holds the reason, prefixed with the field's name in the file.
std::unique_ptr<GENERIC_BACKPROP_NETWORK> read_experiment_network(const EXPERIMENT_NETWORK& network,
                                                                  std::string& error) {
    std::istringstream in(network.text);
    std::string reason;
    std::unique_ptr<GENERIC_BACKPROP_NETWORK> read = read_network_file(in, reason);
    // Tells three outcomes apart: a network of the wrong shape gets a reason made here, a fitting
    // one is returned, and a null one keeps the reason read_network_file gave. Layer 0 is the
    // inputs and the last layer the outputs.
    if (read && !can_drive_bob(*read))
        reason = io::format(io::tr("the network has %d inputs and %d outputs; Bob needs %d and %d"),
                            read->layer_size(0), read->layer_size(read->layer_count() - 1),
                            driver_inputs, driver_outputs);
    else if (read)
        return read;
    error = io::verbatim("network.text: ") + reason;
    return nullptr;
}

// ---- Comparing results --------------------------------------------------------

namespace {

// The results of an experiment, field by field, each as the file writes it.
std::vector<std::pair<std::string, std::string>> results(const EXPERIMENT& e) {
    // Holds only what a run produces: network text, training outcome, curve and walk. Settings,
    // grid, training set, note and program version are left out, so first_difference does not
    // notice a change in them.
    std::vector<std::pair<std::string, std::string>> r;
    if (e.network) {
        std::istringstream text(e.network->text);
        int number = 0;
        // Each line is an entry of its own, so a difference is reported by line number and not as
        // two whole texts. The quotes from text_value make an empty line visible as "".
        for (std::string line; std::getline(text, line);)
            r.emplace_back(io::format(io::verbatim("network.text line %d"), ++number),
                           text_value(line));
        // The total comes after the lines, so that a differing line is met before a differing
        // count. The curve is laid out in the same way.
        r.emplace_back("network.text", io::format(io::tr("%d lines"), number));
    } else {
        r.emplace_back("network", "null");
    }
    if (e.run) {
        const TRAINING_OUTCOME& o = e.run->outcome;
        r.emplace_back("run.ended", training_end_name(o.ended));
        r.emplace_back("run.epochs", std::to_string(o.epochs));
        r.emplace_back("run.learned", std::to_string(o.learned));
        r.emplace_back("run.error", error_value(o.error));
        r.emplace_back("run.diverged_at", optional_value(o.diverged_at));
        for (std::size_t i = 0; i < e.run->curve.size(); ++i)
            r.emplace_back(io::format(io::verbatim("run.curve[%zu]"), i),
                           point_value(e.run->curve[i]));
        r.emplace_back("run.curve", io::format(io::tr("%zu points"), e.run->curve.size()));
    } else {
        r.emplace_back("run", "null");
    }
    if (e.walk) {
        const WALK_SUMMARY& w = e.walk->summary;
        r.emplace_back("walk.start", position_value(e.walk->start));
        r.emplace_back("walk.steps", std::to_string(w.steps));
        r.emplace_back("walk.bad_moves", std::to_string(w.bad_moves));
        r.emplace_back("walk.wall_hits", number_value(w.wall_hits));
        r.emplace_back("walk.ended", walk_end_name(w.end));
    } else {
        r.emplace_back("walk", "null");
    }
    return r;
}

} // namespace

// Compares the values as text, so two NaN errors count as equal, which they would not as doubles,
// while 0 and -0.0 differ.
std::optional<std::string> first_difference(const EXPERIMENT& file, const EXPERIMENT& rerun) {
    const auto a = results(file), b = results(rerun);
    // Runs to the end of the longer list, so an entry that only one side has is still looked at.
    for (std::size_t i = 0; i < a.size() || i < b.size(); ++i) {
        const std::string name = i < a.size() ? a[i].first : b[i].first;
        const std::string nothing = io::tr("nothing");
        const std::string in_file = i < a.size() && a[i].first == name ? a[i].second : nothing;
        const std::string in_rerun = i < b.size() && b[i].first == name ? b[i].second : nothing;
        if (in_file != in_rerun)
            return io::format(io::tr("%s: the file has %s, the rerun %s"), name.c_str(),
                              in_file.c_str(), in_rerun.c_str());
    }
    return std::nullopt;
}
