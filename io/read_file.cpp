#include "io/read_file.h"

#include <cerrno>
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

} // namespace io
