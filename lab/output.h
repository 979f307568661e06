#pragma once
// The files a subcommand writes, all through the safe save path: a file is
// opened before the work starts (so a target that cannot be written fails
// at once), filled as the work goes and put in place only by commit. A
// failure, or a file never committed, leaves whatever was there before.
//
// The files a subcommand names are registered by their adders (add_output
// here, add_input in lab/checks.h), so that before it runs the command line
// refuses an output that is one of its inputs or another of its outputs.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "io/save_file.h"

namespace CLI {
class App;
class Option;
} // namespace CLI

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

// An option naming a file the subcommand writes ("-o", "--curve"). An empty
// name is a usage error, and so is one with white space around it; "-" is
// too, unless `dash_means` says what it means there (train's -o: "no
// network file"), in which case `path` is left empty for it. `path` takes
// the name otherwise.
CLI::Option* add_output(CLI::App* sub, const std::string& name, std::string& path,
                        const std::string& help, const char* dash_means = nullptr);

// What the adders register: the option's name, whether it is read or
// written, and the paths it names once parsed (none left empty).
enum class file_role { input, output };
void register_files(const CLI::App* sub, const std::string& name, file_role role,
                    std::function<std::vector<std::string>()> paths);

// Refuses (a usage failure, naming both options) an output that is the same
// file as one of the inputs or as another output of the parsed subcommand:
// the same device and inode where both exist, the same resolved path where
// they do not.
void check_files(const CLI::App* sub);

} // namespace lab
