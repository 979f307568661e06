#pragma once
// The files a subcommand writes, all through the safe save path: a file is
// opened before the work starts (so a target that cannot be written fails
// at once), filled as the work goes and put in place only by commit. A
// failure, or a file never committed, leaves whatever was there before.

#include <string>
#include <string_view>

#include "io/save_file.h"

namespace lab {

// What --format chooses for a subcommand's results on stdout.
enum class output_format { text, json, csv };

class OUTPUT_FILE {
public:
    // No path: an output the user did not ask for; every call does nothing.
    explicit OUTPUT_FILE(std::string path);
    OUTPUT_FILE(const OUTPUT_FILE&) = delete;
    OUTPUT_FILE& operator=(const OUTPUT_FILE&) = delete;

    bool wanted() const { return !path_.empty(); }
    const std::string& path() const { return path_; }
    // Each fails (exit 1, "PATH: reason") when the file cannot be written.
    void write(std::string_view text);
    void commit();

private:
    std::string path_;
    io::SAVE_STREAM stream_;
};

// Writes text to stdout; fails (exit 1) when it cannot be written.
void print(std::string_view text);

} // namespace lab
