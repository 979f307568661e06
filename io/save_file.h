#pragma once
// The one way the program writes a file. A save either replaces the target
// completely or leaves it exactly as it was: the new contents go to a file
// created beside the target, are flushed to disk, and only then renamed over
// it.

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

// Writes `content` to `path`. On failure returns false, says why in `error`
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

// Test seam: called before each step with that step. A nonzero result is an
// errno value with which the step then fails. An empty hook removes the seam.
void set_save_fault_hook(std::function<int(save_step)> hook);

} // namespace io
