/*
 * Keeps keys_ parallel to the set, one key per position, so that recorded changes find their lines
 * by key after positions have shifted. Lookups, takes and inserts call sync first, which gives
 * keys to lines appended straight to the set. LINES_CHANGE notes additions, removals and edits as
 * entries, then walks them backwards to undo and forwards to redo, moving patterns between the set
 * and an entry's held pointer.
 */
#include "ui/training_lines.h"

#include <algorithm>
#include <bit>

#include "training/contradictions.h"

void TRAINING_LINES::sync() {
    // New keys go to the end, which fits only lines appended directly; a line put in or taken out
    // elsewhere has to pass through insert or take, or the keys after it would name the wrong
    // lines.
    while (static_cast<int>(keys_.size()) < set_.count())
        keys_.push_back(next_++);
    keys_.resize(static_cast<std::size_t>(set_.count()));
}

TRAINING_LINES::KEY TRAINING_LINES::append(std::unique_ptr<PATTERN> line) {
    sync();
    if (!set_.append(std::move(line)))
        return 0;
    keys_.push_back(next_++);
    return keys_.back();
}

int TRAINING_LINES::find(KEY key) {
    sync();
    auto it = std::find(keys_.begin(), keys_.end(), key);
    return key == 0 || it == keys_.end() ? -1 : static_cast<int>(it - keys_.begin());
}

TRAINING_LINES::KEY TRAINING_LINES::key_at(int position) {
    sync();
    return position >= 0 && position < count() ? keys_[position] : 0;
}

std::unique_ptr<PATTERN> TRAINING_LINES::take(int position) {
    sync();
    if (position < 0 || position >= count())
        return nullptr;
    keys_.erase(keys_.begin() + position);
    return set_.take_at(position);
}

bool TRAINING_LINES::insert(int position, std::unique_ptr<PATTERN>& line, KEY key) {
    sync();
    position = std::clamp(position, 0, count());
    // insert_at hands back a line it refuses, so null here means success, and only then does the
    // key go in.
    line = set_.insert_at(position, std::move(line));
    if (line)
        return false;
    keys_.insert(keys_.begin() + position, key);
    return true;
}

TRAINING_LINES::VALUES TRAINING_LINES::values_of(const PATTERN& line) {
    VALUES v{};
    for (int i = 0; i < 8; ++i)
        v[i] = line.in_value(i);
    for (int j = 0; j < 4; ++j)
        v[8 + j] = line.out_value(j);
    return v;
}

void TRAINING_LINES::set_values(PATTERN& line, const VALUES& v) {
    for (int i = 0; i < 8; ++i)
        line.set_in_value(i, v[i]);
    for (int j = 0; j < 4; ++j)
        line.set_out_value(j, v[8 + j]);
}

bool TRAINING_LINES::same_values(const VALUES& a, const VALUES& b) {
    // Comparing bits also tells 0.0 from -0.0, which == would not.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::bit_cast<std::uint64_t>(a[i]) != std::bit_cast<std::uint64_t>(b[i]))
            return false;
    return true;
}

// ---- LINES_CHANGE ----------------------------------------------------------------

void LINES_CHANGE::added(TRAINING_LINES& lines, KEY key, bool unique) {
    // A key of 0 from a refused append finds nothing, so no entry is made.
    const int position = lines.find(key);
    if (position < 0)
        return;
    ENTRY e;
    e.what = kind::added;
    e.key = key;
    e.position = position;
    e.unique = unique;
    e.before = TRAINING_LINES::values_of(lines.set().pattern_at(position));
    entries_.push_back(std::move(e));
}

void LINES_CHANGE::removed(KEY key, int position, std::unique_ptr<PATTERN> line) {
    ENTRY e;
    e.what = kind::removed;
    e.key = key;
    e.position = position;
    e.held = std::move(line);
    entries_.push_back(std::move(e));
}

void LINES_CHANGE::changed(KEY key, const TRAINING_LINES::VALUES& before,
                           const TRAINING_LINES::VALUES& after) {
    ENTRY e;
    e.what = kind::changed;
    e.key = key;
    e.before = before;
    e.after = after;
    entries_.push_back(std::move(e));
}

void LINES_CHANGE::take_out(TRAINING_LINES& lines, ENTRY& e, const TRAINING_LINES::VALUES* values) {
    const int position = lines.find(e.key);
    if (position < 0 || e.held)
        return;
    if (values && !TRAINING_LINES::same_values(
                      TRAINING_LINES::values_of(lines.set().pattern_at(position)), *values))
        return;
    // The place is noted afresh: a line added at 5 that has since moved to 4 goes back to 4.
    e.position = position;
    e.held = lines.take(position);
}

void LINES_CHANGE::put_back(TRAINING_LINES& lines, ENTRY& e) {
    if (!e.held || lines.find(e.key) >= 0)
        return;
    if (e.unique && find_line(lines.set(), *e.held) >= 0)
        return;
    // On success insert leaves held null; if the set is full, held keeps the line and a later call
    // can try again.
    lines.insert(e.position, e.held, e.key);
}

void LINES_CHANGE::change(TRAINING_LINES& lines, const ENTRY& e, bool undo) {
    const int position = lines.find(e.key);
    if (position < 0)
        return;
    PATTERN& line = lines.set().pattern_at(position);
    if (TRAINING_LINES::same_values(TRAINING_LINES::values_of(line), undo ? e.after : e.before))
        TRAINING_LINES::set_values(line, undo ? e.before : e.after);
}

void LINES_CHANGE::undo(TRAINING_LINES& lines) {
    // Backwards, because each position was noted after the earlier entries had acted: if A and
    // then B were removed at 2, B returns first and A goes in before it, giving A, B.
    for (auto e = entries_.rbegin(); e != entries_.rend(); ++e)
        switch (e->what) {
        case kind::added:
            take_out(lines, *e, &e->before);
            break;
        case kind::removed:
            put_back(lines, *e);
            break;
        case kind::changed:
            change(lines, *e, true);
            break;
        }
}

void LINES_CHANGE::redo(TRAINING_LINES& lines) {
    for (ENTRY& e : entries_)
        switch (e.what) {
        case kind::added:
            put_back(lines, e);
            break;
        case kind::removed:
            // No values are checked, so a line edited since its return leaves too, and held keeps
            // the edited values for the next undo.
            take_out(lines, e, nullptr);
            break;
        case kind::changed:
            change(lines, e, false);
            break;
        }
}
