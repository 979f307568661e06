/*
 * Opens a path once and checks the resulting descriptor rather than the name, so the file that
 * passed the checks is the one handed to the TEXT_INPUT.
 */
#include "io/read_file.h"

#include "io/numbers.h"
#include "io/translate.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace io {

bool open_for_reading(const std::string& path, TEXT_INPUT& in, std::string& error) {
    // O_NONBLOCK: opening a FIFO with no writer would wait for one forever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = io::format(io::tr("cannot open the file: %s"), std::strerror(errno));
        return false;
    }
    struct stat st;
    // A folder opens read-only without error, so EISDIR is supplied here to get the system's words
    // for it.
    const int err = ::fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
    // After a failed fstat, err is nonzero and st, never filled, is not looked at.
    if (err != 0 || !S_ISREG(st.st_mode)) {
        error = err != 0 ? io::format(io::tr("cannot open the file: %s"), std::strerror(err))
                         : std::string(io::tr("cannot open the file: it is not a regular file"));
        ::close(fd);
        return false;
    }
    try {
        // On a normal return the descriptor is left to `in`; only a throw closes it here.
        in.take_file(fd, st.st_size);
    } catch (const std::bad_alloc&) {
        ::close(fd);
        error = io::tr("cannot open the file: not enough memory to read it");
        return false;
    }
    return true;
}

} // namespace io
