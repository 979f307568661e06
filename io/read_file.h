#pragma once
// The one way the program opens a file the user named for reading.

#include "io/text_input.h"

#include <string>

namespace io {

// Opens `path` once, without blocking and close-on-exec, and refuses what is
// not a regular file (a folder, a FIFO, a device, a socket), which could
// block the program or never end; `in` then reads the file from that same
// descriptor. False on failure with a one-line reason: "cannot open the
// file: " and the system's own words ("No such file or directory", "Is a
// directory"), or "it is not a regular file".
bool open_for_reading(const std::string& path, TEXT_INPUT& in, std::string& error);

} // namespace io
