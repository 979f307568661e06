#pragma once
// The one way the program opens a file the user named for reading.

#include <fstream>
#include <string>

namespace io {

// Opens `path` for reading in binary mode. A folder, which would open as a
// stream on Linux but holds nothing to read, is refused. On failure returns
// false with errno set: EISDIR for a folder, otherwise why the open failed
// (ENOENT when the library left no reason).
bool open_for_reading(const std::string& path, std::ifstream& in);

// The same, saying why in one line on failure: "cannot open the file: " and
// the system's own words ("No such file or directory", "Is a directory").
bool open_for_reading(const std::string& path, std::ifstream& in, std::string& error);

} // namespace io
