#pragma once
// Helpers shared by the tests: temporary folders, whole-file reads and
// writes, fixture paths and a decimal-comma locale.

#include <string>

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
