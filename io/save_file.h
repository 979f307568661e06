#pragma once
// The one way the program writes a file. A save either replaces the target
// completely or leaves it exactly as it was: the new contents go to a file
// created beside the target, are flushed to disk, and only then renamed over
// it; where that cannot be done, the file is written in place so that a
// failure puts the old contents back.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace io {

enum class save_step {
    check,         // may the target be written at all
    create,        // the new file beside the target
    open_in_place, // the target itself, when it is written in place
    write,
    flush,
    close,
    rename,
    reserve, // room for the new contents, when written in place
    owner,   // the old file's owner and group on the new file
};

// Writes `content` to `path` (a SAVE_STREAM opened, written once and
// committed). On failure returns false, says why in `error` (one line) and
// leaves any existing file at `path` as it was.
//
// - A target the user could not open for writing (an existing file without
//   write permission, a folder) or that is not a regular file (a FIFO, a
//   device, a socket) is refused.
// - A symbolic link is followed: the file it names is replaced, the link stays.
// - The new file is created beside the target under a short name of its own,
//   close-on-exec, with the target's owner, group and permissions when it
//   exists (the permissions a new file gets otherwise), then flushed, closed
//   and renamed over it, and the folder is flushed.
// - A file with more than one name (hard links), a file whose owner the
//   new file cannot be given, and a file in a folder that takes no new file
//   are written in place, so that every name sees the new contents: the old
//   contents are kept, room for the new ones is reserved first, and after any
//   later failure the old contents and length are put back.
bool save_file(const std::string& path, std::string_view content, std::string& error);

// A save written piece by piece, for an output that grows during a long
// run: save_file's checks and steps, with the new file held open beside the
// target until commit renames it over the target. Until then the target is
// as it was; abandoning (or destroying the stream uncommitted) removes the
// new file. A save in place holds the pieces until commit and then writes
// them as save_file does.
class SAVE_STREAM {
public:
    SAVE_STREAM() = default;
    ~SAVE_STREAM();
    SAVE_STREAM(const SAVE_STREAM&) = delete;
    SAVE_STREAM& operator=(const SAVE_STREAM&) = delete;

    // Each returns false with a one-line reason on failure; a failed write
    // or commit abandons the save.
    bool open(const std::string& path, std::string& error);
    bool write(std::string_view text, std::string& error);
    bool commit(std::string& error);
    void abandon();
    bool is_open() const { return fd_ >= 0; }

private:
    static constexpr std::size_t buffer_size = 1 << 16;
    bool open_in_place(std::string& error);
    bool write_pending(std::string& error);
    bool commit_in_place(std::string& error);

    int fd_ = -1; // the new file, or the target itself when in place
    std::string target_;
    std::string temp_; // the new file; empty when writing in place
    std::string pending_;
    bool wrote_ = false;
};

// Test seam: called before each step with that step. A nonzero result is an
// errno value with which the step then fails (for `reserve`, EOPNOTSUPP says
// the file system cannot reserve, and the save goes on without). An empty
// hook removes the seam.
void set_save_fault_hook(std::function<int(save_step)> hook);

} // namespace io
