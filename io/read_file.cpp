#include "io/read_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace io {

bool open_for_reading(const std::string& path, std::ifstream& in) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        errno = EISDIR;
        return false;
    }
    errno = 0;
    in.open(path, std::ios::binary);
    if (!in.is_open()) {
        if (errno == 0)
            errno = ENOENT;
        return false;
    }
    return true;
}

bool open_for_reading(const std::string& path, std::ifstream& in, std::string& error) {
    if (open_for_reading(path, in))
        return true;
    error = std::string("cannot open the file: ") + std::strerror(errno);
    return false;
}

} // namespace io
