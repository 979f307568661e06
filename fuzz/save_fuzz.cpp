// Any arrangement of folders, files, hard and symbolic links, FIFOs and any
// path among them as the target of a save, inside a folder of its own: the
// save helper never crashes or blocks, never leaves a temporary file behind,
// and either says why in one line and changes nothing, or writes the file
// the path names (through its links) and nothing else.
#include "io/save_file.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Names inside the folder: no "..", so nothing leads out of it.
const char* const names[] = {"a",  "b",    "c", "a/a", "a/b",  "b/a", "a/b/c", "./a",
                             "a/", "b//a", "",  "c/.", "a/b/", "b",   "c/a",   "a/c"};
constexpr std::size_t name_count = sizeof names / sizeof names[0];

const char* const content = "new contents\n";

std::string contents_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Every entry under the folder: a file's contents, a link's target, or the
// kind of anything else.
std::map<std::string, std::string> snapshot(const fs::path& root) {
    std::map<std::string, std::string> entries;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        const fs::path& p = it->path();
        const std::string name = p.lexically_relative(root).string();
        const auto status = fs::symlink_status(p, ec);
        if (fs::is_symlink(status))
            entries[name] = "link to " + fs::read_symlink(p, ec).string();
        else if (fs::is_regular_file(status))
            entries[name] = "file " + contents_of(p);
        else
            entries[name] = fs::is_directory(status) ? "folder" : "other";
    }
    return entries;
}

// Builds what the input asks for, each step from two bytes (and a third for
// a link); the bytes after the steps choose the path saved to.
std::size_t arrange(const fs::path& root, const uint8_t* data, std::size_t size) {
    std::size_t at = 0;
    const std::size_t steps = size > 0 ? data[at++] % 8 : 0;
    for (std::size_t i = 0; i < steps && at + 2 < size; ++i, at += 3) {
        const std::string name = (root / names[data[at + 1] % name_count]).string();
        const std::string other = names[data[at + 2] % name_count];
        std::error_code ec;
        switch (data[at] % 5) {
        case 0:
            fs::create_directories(name, ec);
            break;
        case 1: {
            // Only where nothing is yet: opening a FIFO to write would wait.
            struct stat st;
            if (::lstat(name.c_str(), &st) != 0)
                std::ofstream(name, std::ios::binary) << "old " << other << "\n";
            break;
        }
        case 2:
            fs::create_symlink(other, name, ec);
            break;
        case 3:
            fs::create_hard_link(root / other, name, ec);
            break;
        default:
            ::mkfifo(name.c_str(), 0600);
            break;
        }
    }
    return at;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // In memory where there is a tmpfs for it: the helper flushes to disk.
    char in_memory[] = "/dev/shm/orve-save-fuzz.XXXXXX";
    char on_disk[] = "/tmp/orve-save-fuzz.XXXXXX";
    char* pattern = ::mkdtemp(in_memory) ? in_memory : ::mkdtemp(on_disk);
    if (!pattern)
        return 0;
    const fs::path root = pattern;
    const std::size_t at = arrange(root, data, size);
    const std::string name = at < size ? names[data[at] % name_count] : "a";
    const std::string path = (root / name).string();

    const auto before = snapshot(root);
    std::string error;
    const bool saved = io::save_file(path, content, error);
    const auto after = snapshot(root);

    for (const auto& [entry, what] : after)
        if (entry.find(".orve-") != std::string::npos)
            std::abort(); // a temporary file left behind
    if (!saved) {
        if (error.empty() || error.find('\n') != std::string::npos || after != before)
            std::abort(); // a refusal without its reason, or with a change
    } else {
        if (contents_of(path) != content)
            std::abort(); // the path does not read back what was saved
        // Only the file the path names changed (and its other names), or
        // it is new.
        const std::string saved_file = std::string("file ") + content;
        for (const auto& [entry, what] : after) {
            const auto old = before.find(entry);
            if ((old == before.end() || old->second != what) && what != saved_file)
                std::abort();
        }
        for (const auto& [entry, what] : before)
            if (!after.count(entry))
                std::abort();
    }
    std::error_code ec;
    fs::remove_all(root, ec);
    return 0;
}
