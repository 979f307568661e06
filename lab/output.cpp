/*
 * Opens, fills and commits a subcommand's output files, and refuses command lines where an output
 * is the same file as an input or another output. Errors from the stream become FAILURE
 * exceptions, so a failed write leaves the caller before it can reach commit. The adders fill one
 * table per subcommand while the options are declared; check_files reads it back and can only work
 * once parsing has stored the paths.
 */
#include "lab/output.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sys/stat.h>

#include "io/numbers.h"
#include "io/translate.h"
#include "lab/checks.h"
#include "lab/lab.h"

namespace lab {

OUTPUT_FILE::OUTPUT_FILE(std::string path) : path_(std::move(path)) {
    std::string error;
    if (wanted() && !stream_.open(path_, error))
        fail(exit_error, about(path_, error));
}

void OUTPUT_FILE::write(std::string_view text) {
    std::string error;
    if (wanted() && !stream_.write(text, error))
        fail(exit_error, about(path_, error));
}

void OUTPUT_FILE::commit() {
    std::string error;
    if (wanted() && !stream_.commit(error))
        fail(exit_error, about(path_, error));
}

void print(std::string_view text) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size())
        fail(exit_error, io::tr("cannot write to the standard output"));
}

namespace {

struct FILE_OPTION {
    std::string name;
    file_role role;
    std::function<std::vector<std::string>()> paths;
};

// The table lives inside the function, so it is built at the first registration, whichever adder
// comes first.
std::map<const CLI::App*, std::vector<FILE_OPTION>>& file_options() {
    static std::map<const CLI::App*, std::vector<FILE_OPTION>> by_subcommand;
    return by_subcommand;
}

bool same_file(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    const bool a_exists = ::stat(a.c_str(), &sa) == 0, b_exists = ::stat(b.c_str(), &sb) == 0;
    if (a_exists && b_exists)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    if (a_exists != b_exists)
        return false;
    // Neither file exists yet, so there is no inode to compare. The part of each path that does
    // exist is resolved and the rest is normalized: out.csv and ./out.csv come out equal.
    std::error_code ea, eb;
    const auto ra = std::filesystem::weakly_canonical(std::filesystem::absolute(a, ea), ea);
    const auto rb = std::filesystem::weakly_canonical(std::filesystem::absolute(b, eb), eb);
    return !ea && !eb && ra == rb;
}

} // namespace

CLI::Option* add_output(CLI::App* sub, const std::string& name, std::string& path,
                        const std::string& help, const char* dash_means) {
    // The path is captured by reference and read only when the table is asked, since it is still
    // unset here. The caller's string must therefore outlive the parse and the check.
    register_files(sub, name, file_role::output, [&path] {
        return path.empty() ? std::vector<std::string>{} : std::vector<std::string>{path};
    });
    const std::string full_help =
        dash_means ? io::format(io::tr("%s (- for %s)"), help.c_str(), dash_means) : help;
    return sub
        ->add_option_function<std::string>(
            name,
            [&path, dash_means](const std::string& v) {
                // The empty path makes OUTPUT_FILE::wanted() false, so later writes and commits do
                // nothing.
                path = dash_means && v == "-" ? std::string() : v;
            },
            full_help)
        ->check(CLI::Validator(
            [dash_means](std::string& v) {
                // An empty result accepts the value. The check sees the text as typed, before the
                // function above can turn "-" into an empty path.
                if (v.empty())
                    return std::string(io::tr("'' is not a file name"));
                if (v == "-" && !dash_means)
                    return std::string(io::tr("- is not a file name here; name the file to write"));
                return value_refusal(v, true, "");
            },
            "", ""));
}

void register_files(const CLI::App* sub, const std::string& name, file_role role,
                    std::function<std::vector<std::string>()> paths) {
    file_options()[sub].push_back({name, role, std::move(paths)});
}

void check_files(const CLI::App* sub) {
    struct NAMED {
        const FILE_OPTION* option;
        std::string path;
    };
    // Entries point into the table, so nothing may register a file while this runs.
    std::vector<NAMED> named;
    for (const FILE_OPTION& o : file_options()[sub])
        for (const std::string& path : o.paths())
            if (!path.empty())
                named.push_back({&o, path});
    // With input A and outputs B and C, in that order, this compares B with A, B with C, and C
    // with A. Two inputs may name the same file.
    for (std::size_t i = 0; i < named.size(); ++i)
        for (std::size_t j = 0; j < named.size(); ++j) {
            const NAMED& out = named[i];
            const NAMED& other = named[j];
            // Each output against every input, and each pair of outputs once.
            if (out.option->role != file_role::output || i == j ||
                (other.option->role == file_role::output && j < i))
                continue;
            if (same_file(out.path, other.path))
                fail(exit_usage, io::format(io::tr("%s and %s name the same file: %s"),
                                            out.option->name.c_str(), other.option->name.c_str(),
                                            out.path.c_str()));
        }
}

} // namespace lab
