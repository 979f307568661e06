#pragma once
// The application's one training set, with a key for every line: a number
// that stays with the line while it is in the set or held by a history step,
// and is never given to another line. Each of the two histories (the main
// window's recorded moves, the training set editor's own steps) finds its
// lines by their keys, whatever the other history has done to the set since.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "training/training_set.h"

class TRAINING_LINES {
public:
    using KEY = std::uint64_t; // 0 is no line
    // The eight inputs and four outputs of a line.
    using VALUES = std::array<double, 12>;

    const TRAINING_SET& set() const { return set_; }
    // The set itself, for appending lines and editing their values; a line
    // appended this way gets its key when the lines are next looked at.
    // Lines leave the set only through take.
    TRAINING_SET& set() { return set_; }
    int count() const { return set_.count(); }

    // Appends a line; its key, or 0 when the set is full (the line is then
    // destroyed).
    KEY append(std::unique_ptr<PATTERN> line);
    // The position of the line with this key; -1 when it is not in the set.
    int find(KEY key);
    KEY key_at(int position);
    // Takes the line at a position out of the set (its key stays with the
    // caller); none for a position outside the set.
    std::unique_ptr<PATTERN> take(int position);
    // Puts a line back under its key at a position (clamped to 0 ... count).
    // A full set refuses it: false, and the line stays with the caller.
    bool insert(int position, std::unique_ptr<PATTERN>& line, KEY key);

    static VALUES values_of(const PATTERN& line);
    static void set_values(PATTERN& line, const VALUES& values);
    // Equal bit for bit, so that a NaN read from a file still matches itself.
    static bool same_values(const VALUES& a, const VALUES& b);

private:
    // Gives a key to every line appended to the set directly.
    void sync();

    TRAINING_SET set_;
    std::vector<KEY> keys_; // by position
    KEY next_ = 1;
};

// What one step did to the lines, undone and redone where it still applies:
// - an added line leaves the set on undo only if it is still there and holds
//   what it was added with (a line the other history has edited since is
//   the user's now and stays); redo puts it back, at its old position or the
//   end, unless the set is full or (for a recorded move) an equal line is in
//   the set already;
// - a removed line comes back on undo at its old position (or the end) and
//   leaves again on redo, if it is still there;
// - a changed line gets its other values only if it still holds the values
//   this side left it with.
// Lines that cannot be put back stay held by the step for a later redo.
class LINES_CHANGE {
public:
    using KEY = TRAINING_LINES::KEY;

    // Records, after the fact, what the step did.
    void added(TRAINING_LINES& lines, KEY key, bool unique = false);
    void removed(KEY key, int position, std::unique_ptr<PATTERN> line);
    void changed(KEY key, const TRAINING_LINES::VALUES& before,
                 const TRAINING_LINES::VALUES& after);

    bool empty() const { return entries_.empty(); }
    void undo(TRAINING_LINES& lines);
    void redo(TRAINING_LINES& lines);

private:
    enum class kind { added, removed, changed };
    struct ENTRY {
        kind what = kind::added;
        KEY key = 0;
        int position = 0;
        bool unique = false;             // added: not again beside an equal line
        std::unique_ptr<PATTERN> held;   // a line out of the set
        TRAINING_LINES::VALUES before{}; // added: the values it came with
        TRAINING_LINES::VALUES after{};
    };
    // The line leaves the set (if there and, with `values`, still holding them).
    static void take_out(TRAINING_LINES& lines, ENTRY& e, const TRAINING_LINES::VALUES* values);
    static void put_back(TRAINING_LINES& lines, ENTRY& e);
    static void change(TRAINING_LINES& lines, const ENTRY& e, bool undo);

    std::vector<ENTRY> entries_;
};
