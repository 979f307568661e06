#include "io/save_file.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace io {
namespace {

std::function<int(save_step)>& fault_hook() {
    static std::function<int(save_step)> hook;
    return hook;
}

// errno for the step: injected by the test seam, or 0 to go ahead.
int injected(save_step step) {
    auto& hook = fault_hook();
    return hook ? hook(step) : 0;
}

std::string folder_of(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string name_of(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows a chain of symbolic links to the file they finally name (which need
// not exist yet). False on a loop or an unreadable link.
bool resolve_links(const std::string& path, std::string& target) {
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            target = current;
            return true;
        }
        char buffer[PATH_MAX];
        ssize_t n = readlink(current.c_str(), buffer, sizeof buffer - 1);
        if (n < 0)
            return false;
        std::string link(buffer, static_cast<size_t>(n));
        current = (!link.empty() && link[0] == '/') ? link : folder_of(current) + "/" + link;
    }
    errno = ELOOP;
    return false;
}

std::string reason(const char* what, int err) {
    return std::string(what) + ": " + std::strerror(err);
}

bool write_all(int fd, std::string_view content, int& err) {
    if ((err = injected(save_step::write)) != 0)
        return false;
    const char* p = content.data();
    size_t left = content.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            err = errno;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// Writes, flushes and closes an open descriptor; closes it on failure too.
bool finish(int fd, std::string_view content, std::string& error) {
    int err = 0;
    if (!write_all(fd, content, err)) {
        ::close(fd);
        error = reason("cannot write the file", err);
        return false;
    }
    if ((err = injected(save_step::flush)) != 0 || (::fsync(fd) != 0 && (err = errno) != EINVAL)) {
        ::close(fd);
        error = reason("cannot flush the file to disk", err);
        return false;
    }
    if ((err = injected(save_step::close)) != 0) {
        ::close(fd);
        error = reason("cannot close the file", err);
        return false;
    }
    if (::close(fd) != 0) {
        error = reason("cannot close the file", errno);
        return false;
    }
    return true;
}

// The folder cannot take a new file but the file itself can be written:
// write it in place, as a plain save would.
bool save_in_place(const std::string& target, std::string_view content, std::string& error) {
    int err = injected(save_step::open_in_place);
    int fd = err ? -1 : ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
        error = reason("cannot open the file for writing", err ? err : errno);
        return false;
    }
    return finish(fd, content, error);
}

} // namespace

void set_save_fault_hook(std::function<int(save_step)> hook) {
    fault_hook() = std::move(hook);
}

bool save_file(const std::string& path, std::string_view content, std::string& error) {
    if (path.empty()) {
        error = "no file name";
        return false;
    }
    std::string target;
    if (!resolve_links(path, target)) {
        error = reason("cannot follow the link", errno);
        return false;
    }

    struct stat st;
    bool exists = ::stat(target.c_str(), &st) == 0;
    int err = injected(save_step::check);
    if (err == 0 && exists) {
        if (S_ISDIR(st.st_mode))
            err = EISDIR;
        else if (::access(target.c_str(), W_OK) != 0)
            err = errno;
    }
    if (err != 0) {
        error = reason("cannot write to this file", err);
        return false;
    }
    // Devices and pipes cannot be replaced by renaming; write to them directly.
    if (exists && !S_ISREG(st.st_mode))
        return save_in_place(target, content, error);

    std::string folder = folder_of(target);
    std::string temp = folder + "/." + name_of(target) + ".XXXXXX";
    int fd = -1;
    err = injected(save_step::create);
    if (err == 0) {
        // mkstemp creates the file exclusively (O_EXCL) with mode 0600.
        fd = ::mkstemp(temp.data());
        if (fd < 0)
            err = errno;
    }
    if (fd < 0) {
        if (exists && (err == EACCES || err == EPERM) && ::access(target.c_str(), W_OK) == 0)
            return save_in_place(target, content, error);
        error = reason("cannot create the file", err);
        return false;
    }
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    mode_t mode;
    if (exists) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);

    if (!finish(fd, content, error)) {
        ::unlink(temp.c_str());
        return false;
    }
    err = injected(save_step::rename);
    if (err != 0 || ::rename(temp.c_str(), target.c_str()) != 0) {
        if (err == 0)
            err = errno;
        ::unlink(temp.c_str());
        error = reason("cannot replace the file", err);
        return false;
    }
    return true;
}

} // namespace io
