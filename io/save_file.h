#pragma once
// The one way the program writes a file. A save either replaces the target
// completely or leaves it exactly as it was: the new contents go to a file
// created beside the target, are flushed to disk, and only then renamed over
// it.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace io {

enum class save_step {
    check,         // may the target be written at all
    create,        // the new file beside the target
    open_in_place, // the target itself, when the folder cannot take a new file
    write,
    flush,
    close,
    rename,
};

// Writes `content` to `path` (a SAVE_STREAM opened, written once and
// committed). On failure returns false, says why in `error`
// (one line) and leaves any existing file at `path` unchanged.
//
// - A target the user could not open for writing (an existing file without
//   write permission, a folder) is refused.
// - A symbolic link is followed: the file it names is replaced, the link stays.
// - The new file is created exclusively beside the target, with the target's
//   permissions when it exists, then flushed, closed and renamed over it.
// - Where the folder is not writable but the existing file is, the file is
//   written in place, as a plain save would.
bool save_file(const std::string& path, std::string_view content, std::string& error);

// A save written piece by piece, for an output that grows during a long
// run: save_file's checks and steps, with the new file held open beside the
// target until commit renames it over the target. Until then the target is
// as it was; abandoning (or destroying the stream uncommitted) removes the
// new file. Written in place (a device, a pipe, a folder that takes no new
// file), the target is truncated at open and filled as the pieces come.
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
    bool write_pending(std::string& error);

    int fd_ = -1;
    std::string target_;
    std::string temp_; // the new file; empty when writing in place
    std::string pending_;
    bool wrote_ = false;
};

// Test seam: called before each step with that step. A nonzero result is an
// errno value with which the step then fails. An empty hook removes the seam.
void set_save_fault_hook(std::function<int(save_step)> hook);

} // namespace io
