#pragma once
// The training set: an ordered table of up to 1000 patterns, and the training
// set file (one tab-separated record per pattern).

#include "io/text_input.h"
#include "training/pattern.h"

#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

// Where and why the reading of a training set file stopped before the end
// of the file: at a record that did not read (the rest of the file, or all
// of it, left unread).
struct READ_STOP {
    int line = 0;       // the line the record that did not read begins on, from 1
    std::string reason; // one line: "line 4: \"x\" is not a number (input 3 of the line item)"
    bool operator==(const READ_STOP&) const = default;
};

class TRAINING_SET final {
public:
    static constexpr int capacity = 1000;

    TRAINING_SET() = default;
    ~TRAINING_SET() = default;
    TRAINING_SET(const TRAINING_SET&) = delete;
    TRAINING_SET& operator=(const TRAINING_SET&) = delete;

    int count() const { return count_; }
    bool full() const { return count_ >= capacity; }
    // The pattern at a position in 0 ... count - 1.
    const PATTERN& pattern_at(int position) const;
    PATTERN& pattern_at(int position);
    // Stores the pattern at position count and takes ownership. A full set
    // refuses it: the pattern is destroyed and false returned.
    bool append(std::unique_ptr<PATTERN> pattern);
    // Destroys the pattern at a position and moves each later one down; ids
    // stay as they are. A position outside the set changes nothing.
    void remove_at(int position);
    // Takes the pattern at a position out of the set without destroying it,
    // moving each later one down (none for a position outside the set).
    std::unique_ptr<PATTERN> take_at(int position);
    // Puts a pattern in at a position from 0 to count, moving the pattern
    // there and every later one up. A full set refuses it: it comes back.
    std::unique_ptr<PATTERN> insert_at(int position, std::unique_ptr<PATTERN> pattern);
    void clear();
    // One record per pattern, in position order.
    void save(std::ostream& out) const;
    // Appends every record of the stream, keeping the ids the records hold.
    // Stops at the first record that cannot be read completely (it is not
    // appended) or at the first one the full set refuses. Returns false in
    // the second case: records were left over because the set is full.
    bool load(std::istream& in);

    // load, noting in `stop` (when given) where and why reading ended at a
    // record that did not read, when the stream is a TEXT_INPUT.
    bool load_records(std::istream& in, std::optional<READ_STOP>* stop);

private:
    std::unique_ptr<PATTERN> slots_[capacity];
    int count_ = 0;
};

// Writes the whole set to a file through the save helper; false with a one
// line reason when the file could not be written (the old file then stays as
// it was).
bool save_training_set_file(const TRAINING_SET& set, const std::string& path, std::string& error);

// Appends the records of a training set file to the set, as the editor's
// Open reads them: numbers counted across lines, reading ending at the first
// record that does not read. False with a one line reason, and the set
// unchanged, when the file cannot be opened or read, or holds a word longer
// than any number ("line 3: a word longer than 64 characters ..."). `full`
// tells whether records were left unread because the set filled up.
//
// `stop`, if given, gets where and why reading ended when it ended at a
// record that did not read, whether records were read before it or not; it
// stays empty when reading went to the end of the file (white space after
// the last record is the end), and when the set filled up.
bool open_training_set_file(TRAINING_SET& set, const std::string& path, bool& full,
                            std::string& error, std::optional<READ_STOP>* stop = nullptr);

// A stricter reading, for the command line, where a silently shortened set
// would give a plausible but wrong table: one record per text line, each
// exactly an id (a 32-bit whole number) and 12 finite numbers; lines of
// white space only are passed over. False with a one line reason ("line 3:
// \"1,5\" is not a number (input 2); 2 records read before it") and the set
// unchanged when a line is anything else or the file cannot be read; a file
// of no records is an empty set. `full` as above.
bool open_training_set_file_strictly(TRAINING_SET& set, const std::string& path, bool& full,
                                     std::string& error);
// The same from a text already open; the reason of a refusal is the text's.
bool read_training_set_strictly(TRAINING_SET& set, io::TEXT_INPUT& in, bool& full);
