#include "training/training_set.h"

#include "io/read_file.h"
#include "io/save_file.h"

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
    while (in.good()) {
        auto pattern = std::make_unique<PATTERN>(8, 4, in);
        if (in.fail())
            return true;
        if (!append(std::move(pattern)))
            return false;
    }
    return true;
}

bool save_training_set_file(const TRAINING_SET& set, const std::string& path, std::string& error) {
    std::ostringstream text;
    set.save(text);
    return io::save_file(path, text.str(), error);
}

namespace {

// The first line of the text from where it stands that holds anything but
// white space, cut at `longest` characters; none when there is no such line.
// Reads one character at a time and keeps at most `longest` of them, however
// long the line is.
std::optional<UNREAD_LINE> first_text_line(io::TEXT_INPUT& in, std::size_t longest = 60) {
    UNREAD_LINE line;
    bool text = false;
    for (int c = in.get(); c != std::char_traits<char>::eof(); c = in.get()) {
        if (c == '\n' || c == '\r') {
            if (text)
                return line;
            line.text.clear();
            continue;
        }
        if (line.text.empty() && !text)
            line.number = in.line(); // the line this character stands on
        text = text || !std::isspace(c);
        if (line.text.size() < longest)
            line.text += static_cast<char>(c);
    }
    return text ? std::optional<UNREAD_LINE>(line) : std::nullopt;
}

} // namespace

bool open_training_set_file(TRAINING_SET& set, const std::string& path, bool& full,
                            std::string& error, std::optional<UNREAD_LINE>* unread) {
    full = false;
    if (unread)
        unread->reset();
    io::TEXT_INPUT in;
    if (!io::open_for_reading(path, in, error))
        return false;
    const int before = set.count();
    try {
        full = !set.load(in);
    } catch (const std::bad_alloc&) {
        in.refuse_text("not enough memory to read the file");
    }
    if (!in.refused()) {
        // Not one record read: the file is read once more from its start
        // for the line where the first record, which did not read, begins.
        if (unread && set.count() == before && !full && in.rewind())
            *unread = first_text_line(in);
        return true;
    }
    // A word too long for any number, or a file that cannot be read: the
    // file is refused whole and the set stays as it was.
    while (set.count() > before)
        set.remove_at(set.count() - 1);
    full = false;
    error = in.reason();
    return false;
}
