#include "tests/support/test_support.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace orve_test {

TEMP_DIR::TEMP_DIR() {
    char pattern[] = "/tmp/orve-test.XXXXXX";
    if (!mkdtemp(pattern))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TEMP_DIR::~TEMP_DIR() {
    std::error_code ec;
    // Tests may leave read-only folders behind; make them removable first.
    for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ec))
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void write_file(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

bool file_exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

std::string data_path(const std::string& name) {
    return std::string(ORVE_TEST_DATA) + "/" + name;
}

std::string examples_folder() {
    return ORVE_EXAMPLES;
}

namespace {

// Built once per process; the folder lives until the process ends.
const std::string& comma_locale_folder(std::string& why) {
    static std::string folder;
    static std::string error;
    static bool tried = false;
    if (!tried) {
        tried = true;
        char pattern[] = "/tmp/orve-locale.XXXXXX";
        if (!mkdtemp(pattern)) {
            error = "cannot make a temporary folder";
        } else {
            std::string cmd = std::string("localedef -i de_DE -f UTF-8 ") + pattern +
                              "/de_DE.UTF-8 >/dev/null 2>&1";
            int rc = std::system(cmd.c_str());
            // localedef exits 1 for warnings while still writing the locale.
            if (std::filesystem::exists(std::string(pattern) + "/de_DE.UTF-8/LC_NUMERIC"))
                folder = pattern;
            else
                error = "localedef failed (" + std::to_string(rc) + ")";
        }
    }
    why = error;
    return folder;
}

} // namespace

DECIMAL_COMMA_LOCALE::DECIMAL_COMMA_LOCALE() {
    const char* current = std::setlocale(LC_ALL, nullptr);
    previous_ = current ? current : "C";
    const std::string& folder = comma_locale_folder(why_);
    if (folder.empty())
        return;
    setenv("LOCPATH", folder.c_str(), 1);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) {
        why_ = "setlocale refused the built locale";
        return;
    }
    active_ = std::localeconv()->decimal_point[0] == ',';
    if (!active_)
        why_ = "the built locale has no decimal comma";
}

DECIMAL_COMMA_LOCALE::~DECIMAL_COMMA_LOCALE() {
    std::setlocale(LC_ALL, previous_.c_str());
}

} // namespace orve_test
