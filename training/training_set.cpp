#include "training/training_set.h"

#include "io/read_file.h"
#include "io/save_file.h"

#include <cassert>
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

bool open_training_set_file(TRAINING_SET& set, const std::string& path, bool& full,
                            std::string& error) {
    full = false;
    io::TEXT_INPUT in;
    if (!io::open_for_reading(path, in, error))
        return false;
    const int before = set.count();
    try {
        full = !set.load(in);
    } catch (const std::bad_alloc&) {
        in.refuse_text("not enough memory to read the file");
    }
    if (!in.refused())
        return true;
    // A word too long for any number, or a file that cannot be read: the
    // file is refused whole and the set stays as it was.
    while (set.count() > before)
        set.remove_at(set.count() - 1);
    full = false;
    error = in.reason();
    return false;
}
