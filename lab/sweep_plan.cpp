/*
 * Turns a sweep's plan into numbered rows, CSV text and a head, and reads each of these back with
 * strict checks. Row numbers map to values by arithmetic alone, so a row can be computed without
 * building the ones before it. The writing and reading halves mirror each other: plan lines,
 * titles and row fields must keep the same order and spelling on both sides. In the reading
 * direction, parse_plan_lines has to succeed first, since row_problem computes its expected values
 * from the plan it returns.
 */
#include "lab/sweep_plan.h"

#include <climits>
#include <regex>

#include "io/numbers.h"
#include "io/translate.h"
#include "lab/checks.h"
#include "orve_version.h"

namespace lab {

std::optional<std::uint64_t> SWEEP_PLAN::row_count() const {
    // Widening before the subtraction lets the full seed range count correctly: 0-4294967295 gives
    // 4294967296, which 32 bits would wrap to 0. An empty list makes the count 0.
    std::uint64_t n = static_cast<std::uint64_t>(seeds.last) - seeds.first + 1;
    for (std::size_t size : {rates.size(), momenta.size(), tolerances.size()})
        if (__builtin_mul_overflow(n, static_cast<std::uint64_t>(size), &n))
            return std::nullopt;
    return n;
}

// Reads i as a mixed-radix number whose lowest digit is the seed. With 2 rates, 2 momenta, 1
// tolerance and seeds 1-20, row 45 has seed 1 + 45 % 20 = 6 and leaves 2; the tolerance is entry 0
// and still leaves 2; the momentum is entry 0 and leaves 1, the second rate. Needs i below
// row_count(), which also means that no list is empty, as the remainders would otherwise divide by
// zero.
SWEEP_ROW row_at(const SWEEP_PLAN& plan, std::uint64_t i) {
    const std::uint64_t seeds = static_cast<std::uint64_t>(plan.seeds.last) - plan.seeds.first + 1;
    SWEEP_ROW row;
    row.seed = static_cast<std::uint32_t>(plan.seeds.first + i % seeds);
    i /= seeds;
    row.tolerance = plan.tolerances[i % plan.tolerances.size()];
    i /= plan.tolerances.size();
    row.momentum = plan.momenta[i % plan.momenta.size()];
    i /= plan.momenta.size();
    // No remainder is taken here, so an i past the last row would index beyond the rates.
    row.rate = plan.rates[i];
    return row;
}

std::optional<SHARD> parse_shard(const std::string& text) {
    const std::size_t slash = text.find('/');
    long long k = 0, n = 0;
    // The missing slash is tested first because npos + 1 wraps to 0 and would read the whole text
    // as N. K >= 1 and K <= N together also keep N positive, so the casts below lose nothing.
    if (slash == std::string::npos || !io::parse_long(text.substr(0, slash), k) ||
        !io::parse_long(text.substr(slash + 1), n) || k < 1 || k > n)
        return std::nullopt;
    return SHARD{static_cast<std::uint64_t>(k), static_cast<std::uint64_t>(n)};
}

// Without a dash, substr takes the whole text and both ends get the same seed: "7" becomes 7-7.
std::optional<SEEDS> parse_seeds(const std::string& text) {
    const std::size_t dash = text.find('-');
    std::optional<std::uint32_t> a = parse_seed(text.substr(0, dash));
    std::optional<std::uint32_t> b =
        dash == std::string::npos ? a : parse_seed(text.substr(dash + 1));
    if (!a || !b || *a > *b)
        return std::nullopt;
    return SEEDS{*a, *b};
}

namespace {

// The order here is shared with row_text, which writes the fields, and with row_problem, which
// reads them by index: 0 to 8 for these, 9 to 12 for the walk's.
const char* const training_columns =
    "rate,momentum,tolerance,seed,epochs,learned,count,error,ended";
const char* const walk_columns = ",walk_steps,walk_end,bad_moves,wall_hits";

} // namespace

std::string sweep_header(bool walks) {
    return std::string(training_columns) + (walks ? walk_columns : "") + "\n";
}

std::string row_text(const SWEEP_ROW& r, const TRAINING_OUTCOME& o, bool walks,
                     const WALK_SUMMARY* walk) {
    std::string t = io::shortest(r.rate) + ',' + io::shortest(r.momentum) + ',' +
                    io::shortest(r.tolerance) + ',' + std::to_string(r.seed) + ',' +
                    std::to_string(o.epochs) + ',' + std::to_string(o.learned) + ',' +
                    std::to_string(o.count) + ',' + io::shortest(o.error) + ',' +
                    training_end_name(o.ended);
    // A walk is written whatever `walks` says, so pass one only with `walks` true, or the row has
    // 13 fields under a header of 9. The four bare commas keep a row without a walk at 13 fields.
    if (walk)
        t += ',' + std::to_string(walk->steps) + ',' + walk_end_name(walk->end) + ',' +
             std::to_string(walk->bad_moves) + ',' + io::shortest(walk->wall_hits);
    else if (walks)
        t += ",,,,";
    return t + '\n';
}

// ---- The head ------------------------------------------------------------------------

std::string hash_text(std::string_view bytes) {
    std::uint64_t h = 14695981039346656037u;
    // The bytes are taken as unsigned so that values above 127 are not sign-extended, which would
    // make the hash depend on the platform's char.
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211u;
    }
    return io::format("%016llx", static_cast<unsigned long long>(h));
}

namespace {

std::string joined(const std::vector<double>& values) {
    std::string t;
    for (double v : values)
        t += (t.empty() ? "" : ",") + io::shortest(v);
    return t;
}

// The keys of the plan lines, in their order (the file's words, in every
// language).
const char* const plan_keys[] = {"rate",
                                 "momentum",
                                 "tolerance",
                                 "seeds",
                                 io::verbatim("max-epochs"),
                                 io::verbatim("target-error"),
                                 "set",
                                 "layout"};
// Positions in plan_keys also index the values in plan_lines and the cases in read_plan_value, so
// a key added or moved must change in all three.
constexpr std::size_t plan_line_count = std::size(plan_keys);

} // namespace

std::vector<std::string> plan_lines(const SWEEP_PLAN& plan, const std::string& set_hash,
                                    const std::optional<std::string>& layout_hash) {
    const std::string values[plan_line_count] = {
        joined(plan.rates),
        joined(plan.momenta),
        joined(plan.tolerances),
        io::format("%u-%u", plan.seeds.first, plan.seeds.last),
        std::to_string(plan.max_epochs),
        plan.target_error ? io::shortest(*plan.target_error) : "none",
        set_hash,
        layout_hash
            ? io::format(io::verbatim("%s steps %lld start %s"), layout_hash->c_str(), plan.steps,
                         plan.start ? io::format("%d,%d", plan.start->x, plan.start->y).c_str()
                                    : "none")
            : "none"};
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < plan_line_count; ++i)
        lines.push_back(std::string("# ") + plan_keys[i] + " " + values[i]);
    return lines;
}

// The version is hashed ahead of the lines, so the same plan gets another id under another
// version. The line breaks keep the boundaries between lines part of the hash.
std::string sweep_id(const std::vector<std::string>& lines) {
    std::string text = std::string(io::verbatim("orve-lab ")) + orve::version;
    for (const std::string& line : lines)
        text += "\n" + line;
    return hash_text(text);
}

std::string shard_title(const SHARD_TITLE& t) {
    return io::format(io::verbatim("# orve-lab sweep %s rows %llu shard %llu/%llu"),
                      t.sweep_id.c_str(), static_cast<unsigned long long>(t.rows),
                      static_cast<unsigned long long>(t.shard.k),
                      static_cast<unsigned long long>(t.shard.n));
}

// The inverse of shard_title, so the two texts must change together. The whole line has to match,
// so trailing characters make it no title. The row count is not compared with the plan here.
std::optional<SHARD_TITLE> parse_shard_title(const std::string& line) {
    static const std::regex title(
        io::verbatim(R"(# orve-lab sweep ([0-9a-f]{16}) rows (\d+) shard (\d+)/(\d+))"));
    std::smatch m;
    SHARD_TITLE t;
    long long rows = 0, k = 0, n = 0;
    if (!std::regex_match(line, m, title) || !io::parse_long(m[2].str(), rows) ||
        !io::parse_long(m[3].str(), k) || !io::parse_long(m[4].str(), n) || k < 1 || k > n)
        return std::nullopt;
    t.sweep_id = m[1];
    t.rows = static_cast<std::uint64_t>(rows);
    t.shard = {static_cast<std::uint64_t>(k), static_cast<std::uint64_t>(n)};
    return t;
}

std::string shard_head(const SHARD_TITLE& title, const std::vector<std::string>& lines,
                       bool walks) {
    std::string head = shard_title(title) + "\n";
    for (const std::string& line : lines)
        head += line + "\n";
    return head + "row," + sweep_header(walks);
}

namespace {

bool is_hash(const std::string& text) {
    return text.size() == 16 &&
           text.find_first_not_of(io::verbatim("0123456789abcdef")) == std::string::npos;
}

// Reads the value of plan line i into the plan; false when it is none.
bool read_plan_value(std::size_t i, const std::string& value, SWEEP_PLAN& plan, bool& walks) {
    // Checks the form only: steps and start are not stored, so a plan read back keeps its defaults
    // for them. row_problem does not use either.
    static const std::regex layout(
        io::verbatim(R"([0-9a-f]{16} steps [1-9][0-9]* start (none|-?\d+,-?\d+))"));
    switch (i) {
    case 0:
    case 1:
    case 2: {
        std::vector<double>* lists[] = {&plan.rates, &plan.momenta, &plan.tolerances};
        const auto list = parse_list(value);
        // The comma operator stores the list and yields true. The order of `lists` must follow
        // cases 0 to 2.
        return list && (*lists[i] = *list, true);
    }
    case 3: {
        const auto seeds = parse_seeds(value);
        return seeds && (plan.seeds = *seeds, true);
    }
    case 4: {
        const auto epochs = parse_max_epochs(value);
        return epochs && (plan.max_epochs = *epochs, true);
    }
    case 5: {
        const auto target = parse_target_error(value);
        plan.target_error = target;
        // An empty target passes only for the word "none", so an unreadable number is not mistaken
        // for a plan without a target.
        return value == "none" || target;
    }
    case 6:
        return is_hash(value);
    default:
        walks = value != "none";
        return !walks || std::regex_match(value, layout);
    }
}

} // namespace

std::optional<SWEEP_PLAN> parse_plan_lines(const std::vector<std::string>& lines, bool& walks,
                                           std::string& reason, std::size_t& wrong_line) {
    SWEEP_PLAN plan;
    walks = false;
    for (std::size_t i = 0; i < plan_line_count; ++i) {
        // The trailing space ends the key, so "# rates 0.1" does not pass for "# rate"; the
        // message drops it again.
        const std::string key = std::string("# ") + plan_keys[i] + " ";
        if (i >= lines.size() || lines[i].rfind(key, 0) != 0 ||
            !read_plan_value(i, lines[i].substr(key.size()), plan, walks)) {
            reason = io::format(io::tr("expected the plan's \"%s\" line"),
                                key.substr(0, key.size() - 1).c_str());
            wrong_line = i;
            return std::nullopt;
        }
    }
    // Reached only when all eight plan lines were read, so a differing size means extra lines,
    // where the column header should have been. The row count is checked here so that row numbers
    // fit 64 bits.
    if (lines.size() != plan_line_count || !plan.row_count()) {
        reason = io::tr(lines.size() != plan_line_count
                            ? column_header_expected
                            : io::tr_noop("the plan has more rows than a 64-bit count holds"));
        wrong_line = plan_line_count;
        return std::nullopt;
    }
    return plan;
}

// ---- A row's fields --------------------------------------------------------------

namespace {

// Starts with one field, so an empty text gives one empty field and "a," gives two. Quotes have no
// special meaning.
std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> fields(1);
    for (char c : text) {
        if (c == ',')
            fields.emplace_back();
        else
            fields.back().push_back(c);
    }
    return fields;
}

bool whole(const std::string& text, long long low, long long high) {
    long long v = 0;
    return io::parse_long(text, v) && v >= low && v <= high && text[0] != '+';
}

bool one_of(const std::string& text, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (text == w)
            return true;
    return false;
}

std::string not_whole(const char* column, const std::string& field) {
    return io::format(io::tr("%s \"%s\" is not a whole number"), column, io::shown(field).c_str());
}

// Why the walk's four columns are not a walk's, or not four empty ones.
std::string walk_problem(const std::vector<std::string>& f) {
    // All four empty is what row_text writes when there is no walk; a partly filled set goes on to
    // the checks below. Indexes 9 to 12 rely on row_problem having checked the field count.
    if (f[9].empty() && f[10].empty() && f[11].empty() && f[12].empty())
        return {};
    double hits = 0;
    if (!whole(f[9], 0, LLONG_MAX))
        return not_whole("walk_steps", f[9]);
    if (!one_of(f[10], {"bad_move", "steps"}))
        return io::format(io::tr("walk_end \"%s\" is not bad_move or steps"),
                          io::shown(f[10]).c_str());
    if (!whole(f[11], 0, INT_MAX))
        return not_whole("bad_moves", f[11]);
    if (!io::parse_finite(f[12], hits) || hits < 0)
        return io::format(io::tr("wall_hits \"%s\" is not a number of 0 or more"),
                          io::shown(f[12]).c_str());
    return {};
}

} // namespace

// Needs `row` below the plan's row count, as row_at does. The first problem found is the one
// reported.
std::string row_problem(const SWEEP_PLAN& plan, bool walks, std::uint64_t row,
                        const std::string& fields) {
    const std::vector<std::string> f = split(fields);
    const std::size_t columns = walks ? 13 : 9;
    if (f.size() != columns)
        return io::format(io::tr("%zu fields where the header has %zu"), f.size(), columns);
    const SWEEP_ROW r = row_at(plan, row);
    // Compared as text, made by the same conversions as in row_text, so another spelling of an
    // equal number is refused.
    const std::string values[4] = {io::shortest(r.rate), io::shortest(r.momentum),
                                   io::shortest(r.tolerance), std::to_string(r.seed)};
    const char* const names[4] = {"rate", "momentum", "tolerance", "seed"};
    for (int i = 0; i < 4; ++i)
        if (f[i] != values[i])
            return io::format(io::tr("the %s is \"%s\", not %s as the sweep's plan gives"),
                              names[i], io::shown(f[i]).c_str(), values[i].c_str());
    double error = 0;
    if (!whole(f[4], 0, plan.max_epochs))
        return io::format(io::tr("epochs \"%s\" is not a whole number from 0 to %lld"),
                          io::shown(f[4]).c_str(), plan.max_epochs);
    // Count is checked before learned because std::stoll below throws on text that is not a
    // number. With a count of 8, a learned of 9 is refused.
    if (!whole(f[6], 0, INT_MAX))
        return not_whole("count", f[6]);
    if (!whole(f[5], 0, std::stoll(f[6])))
        return io::format(io::tr("learned \"%s\" is not a whole number from 0 to the count"),
                          io::shown(f[5]).c_str());
    if (!io::parse_double(f[7], error))
        return io::format(io::tr("error \"%s\" is not a number"), io::shown(f[7]).c_str());
    if (!one_of(f[8], {"learned", "target", "max_epochs", "diverged"}))
        return io::format(io::tr("ended \"%s\" is not learned, target, max_epochs or diverged"),
                          io::shown(f[8]).c_str());
    return walks ? walk_problem(f) : std::string();
}

} // namespace lab
