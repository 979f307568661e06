#pragma once
// The training set: an ordered table of up to 1000 patterns, and the training
// set file (one tab-separated record per pattern).

#include "training/pattern.h"

#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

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

private:
    std::unique_ptr<PATTERN> slots_[capacity];
    int count_ = 0;
};

// Writes the whole set to a file through the save helper; false with a one
// line reason when the file could not be written (the old file then stays as
// it was).
bool save_training_set_file(const TRAINING_SET& set, const std::string& path, std::string& error);

// Appends the records of a training set file to the set. False with a one
// line reason, and the set unchanged, when the file cannot be opened or
// read, or holds a word longer than any number ("line 3: a word longer than
// 64 characters ..."); a malformed record only ends the reading. `full`
// tells whether records were left unread because the set filled up.
//
// When the file opened but not one record of it could be read (and the set
// was not full), `unread`, if given, gets the first line that holds anything
// but white space, where the record that did not read begins: its number,
// counted from 1, and its text, cut at 60 characters. It stays empty when
// the file holds nothing but white space, or when records were read.
struct UNREAD_LINE {
    int number = 0;
    std::string text;
    bool operator==(const UNREAD_LINE&) const = default;
};
bool open_training_set_file(TRAINING_SET& set, const std::string& path, bool& full,
                            std::string& error, std::optional<UNREAD_LINE>* unread = nullptr);
