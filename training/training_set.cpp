#include "training/training_set.h"

#include "io/numbers.h"
#include "io/read_file.h"
#include "io/save_file.h"
#include "io/text_input.h"
#include "io/translate.h"

#include <cassert>
#include <cctype>
#include <new>
#include <sstream>
#include <utility>

const PATTERN& TRAINING_SET::pattern_at(int position) const {
    assert(position >= 0 && position < count_);
    return *slots_[position];
}

PATTERN& TRAINING_SET::pattern_at(int position) {
    assert(position >= 0 && position < count_);
    return *slots_[position];
}

bool TRAINING_SET::append(std::unique_ptr<PATTERN> pattern) {
    if (!pattern || full())
        return false;
    slots_[count_++] = std::move(pattern);
    return true;
}

void TRAINING_SET::remove_at(int position) {
    take_at(position);
}

std::unique_ptr<PATTERN> TRAINING_SET::take_at(int position) {
    if (position < 0 || position >= count_)
        return nullptr;
    std::unique_ptr<PATTERN> taken = std::move(slots_[position]);
    for (int i = position; i + 1 < count_; ++i)
        slots_[i] = std::move(slots_[i + 1]);
    slots_[--count_].reset();
    return taken;
}

std::unique_ptr<PATTERN> TRAINING_SET::insert_at(int position, std::unique_ptr<PATTERN> pattern) {
    if (!pattern || full() || position < 0 || position > count_)
        return pattern;
    for (int i = count_; i > position; --i)
        slots_[i] = std::move(slots_[i - 1]);
    slots_[position] = std::move(pattern);
    ++count_;
    return nullptr;
}

void TRAINING_SET::clear() {
    for (int i = 0; i < count_; ++i)
        slots_[i].reset();
    count_ = 0;
}

void TRAINING_SET::save(std::ostream& out) const {
    for (int i = 0; i < count_; ++i)
        slots_[i]->save(out);
}

bool TRAINING_SET::load(std::istream& in) {
    return load_records(in, nullptr);
}

bool save_training_set_file(const TRAINING_SET& set, const std::string& path, std::string& error) {
    std::ostringstream text;
    set.save(text);
    return io::save_file(path, text.str(), error);
}

namespace {

constexpr int record_numbers = 1 + 8 + 4; // the id, the inputs, the outputs

// The k-th number of a record (from 1), as a reason names it.
std::string number_name(int k) {
    if (k == 1)
        return io::tr("the id");
    return k <= 9 ? io::format(io::tr("input %d"), k - 1) : io::format(io::tr("output %d"), k - 9);
}

// Whether a token can be the k-th number of a record.
bool token_reads(std::string_view token, int k) {
    int id = 0;
    double value = 0.0;
    return k == 1 ? io::parse_int(token, id) : io::parse_finite(token, value);
}

// Why a token that does not read cannot be the number `name` names, the k-th
// of a record.
std::string token_problem(std::string_view token, int k, const std::string& name) {
    const std::string shown = io::shown(token);
    return io::format(io::out_of_range(token) ? io::tr("\"%s\" is out of range (%s)")
                      : k == 1 ? io::tr("\"%s\" is not a whole number from -2147483648 to "
                                        "2147483647 (%s)")
                               : io::tr("\"%s\" is not a number (%s)"),
                      shown.c_str(), name.c_str());
}

// Why the record that begins on line `begins` did not read, `taken` of its
// numbers having been taken from the text (the last of them the one that did
// not read, or, when that one reads, the last before the end of the file).
std::string why_not_read(const io::TEXT_INPUT& in, int begins, int taken) {
    const bool one_line = in.token_line() == begins;
    if (token_reads(in.token(), taken))
        return io::line_reason(
            in.token_line(),
            one_line ? io::format(io::tr("the file ends after %d of the %d numbers of the line "
                                         "item"),
                                  taken, record_numbers)
                     : io::format(io::tr("the file ends after %d of the %d numbers of the line "
                                         "item that begins on line %d"),
                                  taken, record_numbers, begins));
    const std::string name = number_name(taken);
    return io::line_reason(
        in.token_line(),
        token_problem(in.token(), taken,
                      one_line ? io::format(io::tr("%s of the line item"), name.c_str())
                               : io::format(io::tr("%s of the line item that begins on line %d"),
                                            name.c_str(), begins)));
}

// A file refused whole leaves the set as it was: the records this reading
// appended go again.
void drop_records_after(TRAINING_SET& set, int before) {
    while (set.count() > before)
        set.remove_at(set.count() - 1);
}

const char* const out_of_memory = io::tr_noop("not enough memory to read the file");

} // namespace

bool TRAINING_SET::load_records(std::istream& in, std::optional<READ_STOP>* stop) {
    auto* text = dynamic_cast<io::TEXT_INPUT*>(&in);
    while (in.good()) {
        // White space to the end is the end, not a record that did not read.
        if (text && text->at_end())
            return true;
        const int begins = text ? text->line() : 0;
        const std::uint64_t taken = text ? text->tokens() : 0;
        auto pattern = std::make_unique<PATTERN>(8, 4, in);
        if (in.fail()) {
            if (stop && text && !text->refused())
                *stop = READ_STOP{
                    begins, why_not_read(*text, begins, static_cast<int>(text->tokens() - taken))};
            return true;
        }
        if (!append(std::move(pattern)))
            return false;
    }
    return true;
}

bool open_training_set_file(TRAINING_SET& set, const std::string& path, bool& full,
                            std::string& error, std::optional<READ_STOP>* stop) {
    full = false;
    if (stop)
        stop->reset();
    io::TEXT_INPUT in;
    if (!io::open_for_reading(path, in, error))
        return false;
    const int before = set.count();
    try {
        full = !set.load_records(in, stop);
    } catch (const std::bad_alloc&) {
        in.refuse_text(io::tr(out_of_memory));
    }
    if (!in.refused())
        return true;
    // A word too long for any number, or a file that cannot be read: the
    // file is refused whole and the set stays as it was.
    drop_records_after(set, before);
    full = false;
    if (stop)
        stop->reset();
    error = in.reason();
    return false;
}

namespace {

// One text line of a training set file, split into its words as the strict
// reading takes them: at most `record_numbers` kept, the rest only counted.
class LINE_WORDS {
public:
    explicit LINE_WORDS(io::TEXT_INPUT& in) : in_(in) {}

    // The next line; false at the end of the text or when it is refused.
    bool next() {
        count_ = 0;
        std::streambuf& text = *in_.rdbuf();
        int c = text.sbumpc();
        if (c == std::char_traits<char>::eof())
            return false;
        ++number_;
        std::string* word = nullptr;
        for (; c != std::char_traits<char>::eof() && c != '\n' && c != '\r'; c = text.sbumpc()) {
            if (io::is_space(c)) {
                word = nullptr;
                continue;
            }
            if (!word)
                word = start_word();
            if (word->size() == io::TEXT_INPUT::max_token)
                return in_.refuse(
                    io::format(io::tr("a word longer than %zu characters where a number should be"),
                               io::TEXT_INPUT::max_token));
            word->push_back(static_cast<char>(c));
        }
        if (c == '\r' && text.sgetc() == '\n')
            text.sbumpc();
        return !in_.refused();
    }

    int number() const { return number_; }
    int count() const { return count_; }
    const std::string& word(int i) const { return words_[static_cast<std::size_t>(i)]; }

private:
    std::string* start_word() {
        std::string* w =
            count_ < record_numbers ? &words_[static_cast<std::size_t>(count_)] : &spare_;
        w->clear();
        ++count_;
        return w;
    }

    io::TEXT_INPUT& in_;
    std::string words_[record_numbers];
    std::string spare_;
    int count_ = 0;
    int number_ = 0;
};

// Why the line is no record; empty when it is one.
std::string line_problem(const LINE_WORDS& line) {
    if (line.number() == 1 && line.word(0).rfind("\xEF\xBB\xBF", 0) == 0)
        return io::tr("the file begins with a byte-order mark");
    if (line.count() != record_numbers)
        return io::format(io::tr_plural("%d value where a line item has an id and 12 numbers",
                                        "%d values where a line item has an id and 12 numbers",
                                        static_cast<unsigned long>(line.count())),
                          line.count());
    for (int k = 1; k <= record_numbers; ++k)
        if (!token_reads(line.word(k - 1), k))
            return token_problem(line.word(k - 1), k, number_name(k));
    return {};
}

std::unique_ptr<PATTERN> record_of(const LINE_WORDS& line) {
    int id = 0;
    double values[record_numbers - 1];
    io::parse_int(line.word(0), id);
    for (int k = 1; k < record_numbers; ++k)
        io::parse_finite(line.word(k), values[k - 1]);
    return std::make_unique<PATTERN>(8, 4, id, values, values + 8);
}

} // namespace

bool read_training_set_strictly(TRAINING_SET& set, io::TEXT_INPUT& in, bool& full) {
    full = false;
    const int before = set.count();
    LINE_WORDS line(in);
    try {
        while (line.next()) {
            if (line.count() == 0)
                continue;
            if (set.full()) {
                full = true;
                break;
            }
            if (const std::string problem = line_problem(line); !problem.empty()) {
                const int read = set.count() - before;
                in.refuse_text(io::line_reason(
                    line.number(), io::format(io::tr_plural("%s; %d record read before it",
                                                            "%s; %d records read before it",
                                                            static_cast<unsigned long>(read)),
                                              problem.c_str(), read)));
                break;
            }
            set.append(record_of(line));
        }
    } catch (const std::bad_alloc&) {
        in.refuse_text(io::tr(out_of_memory));
    }
    if (!in.refused())
        return true;
    drop_records_after(set, before);
    full = false;
    return false;
}

bool open_training_set_file_strictly(TRAINING_SET& set, const std::string& path, bool& full,
                                     std::string& error) {
    full = false;
    io::TEXT_INPUT in;
    if (!io::open_for_reading(path, in, error))
        return false;
    if (read_training_set_strictly(set, in, full))
        return true;
    error = in.reason();
    return false;
}
