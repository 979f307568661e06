#pragma once
// Helpers shared by the tests: temporary folders, whole-file reads and
// writes, fixture paths and a decimal-comma locale.

#include <string>
#include <vector>

namespace orve_test {

// A fresh folder under /tmp, removed with everything in it on destruction.
class TEMP_DIR {
public:
    TEMP_DIR();
    ~TEMP_DIR();
    TEMP_DIR(const TEMP_DIR&) = delete;
    TEMP_DIR& operator=(const TEMP_DIR&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& content);
bool file_exists(const std::string& path);

// Path of a fixture in tests/data.
std::string data_path(const std::string& name);
// The example mazes' folder in the source tree.
std::string examples_folder();

// A valid network file of two layers, `inputs` and `outputs` nodes, made of
// the shortest records there are (all numbers 0, one digit each).
std::string shortest_network_file(int inputs, int outputs);

// A real full file system: a small tmpfs mounted at `where` (made if need
// be), holding the file `name` with `contents`, then filled up a page at a
// time until it refuses more. Unmounted on destruction. `mounted()` is false,
// with `why()`, where the system refuses the mount.
class FULL_DISK {
public:
    FULL_DISK(const std::string& where, const std::string& name, const std::string& contents);
    ~FULL_DISK();
    FULL_DISK(const FULL_DISK&) = delete;
    FULL_DISK& operator=(const FULL_DISK&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }

private:
    std::string where_;
    bool mounted_ = false;
    std::string why_;
};

// How a child process ended.
struct CHILD_END {
    bool exited = false; // by itself, with `status`
    int status = -1;     // its exit status
    int signal = 0;      // or the signal that ended it (SIGALRM: it ran out of time)
    long peak_kb = 0;    // its largest resident size (getrusage)
    std::string output;  // what it wrote to its standard output
};

// Runs `body` in a forked child that has `seconds` to end (an alarm ends it
// otherwise, so a hang fails at once instead of at the test's timeout); its
// result is the exit status.
CHILD_END in_child(int seconds, int (*body)(void*), void* context);

// Runs a program, `argv[0]` being its path, under the same time limit.
CHILD_END run_program(int seconds, const std::vector<std::string>& argv);

// Switches the whole process (setlocale LC_ALL) to a decimal-comma locale
// built with localedef into a temporary folder and found through LOCPATH;
// the system's locales are never touched. The previous locale comes back on
// destruction. `active()` is false, with `why()`, when the locale could not
// be built.
class DECIMAL_COMMA_LOCALE {
public:
    DECIMAL_COMMA_LOCALE();
    ~DECIMAL_COMMA_LOCALE();
    DECIMAL_COMMA_LOCALE(const DECIMAL_COMMA_LOCALE&) = delete;
    DECIMAL_COMMA_LOCALE& operator=(const DECIMAL_COMMA_LOCALE&) = delete;

    bool active() const { return active_; }
    const std::string& why() const { return why_; }

private:
    bool active_ = false;
    std::string why_;
    std::string previous_;
};

} // namespace orve_test
