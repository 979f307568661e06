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

// Flushes and closes an open descriptor; closes it on failure too.
bool flush_and_close(int fd, std::string& error) {
    int err = 0;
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
// write it in place, as a plain save would. -1 with `error` on failure.
int open_in_place(const std::string& target, std::string& error) {
    int err = injected(save_step::open_in_place);
    int fd = err ? -1 : ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        error = reason("cannot open the file for writing", err ? err : errno);
    return fd;
}

// The permissions of the new file: the target's when it exists, else what
// a plain create would give.
mode_t new_file_mode(bool exists, const struct stat& st) {
    if (exists)
        return st.st_mode & 07777;
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

void set_save_fault_hook(std::function<int(save_step)> hook) {
    fault_hook() = std::move(hook);
}

SAVE_STREAM::~SAVE_STREAM() {
    abandon();
}

bool SAVE_STREAM::open(const std::string& path, std::string& error) {
    abandon();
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
    target_ = target;
    // Devices and pipes cannot be replaced by renaming; write to them directly.
    if (exists && !S_ISREG(st.st_mode))
        return (fd_ = open_in_place(target, error)) >= 0;

    std::string temp = folder_of(target) + "/." + name_of(target) + ".XXXXXX";
    err = injected(save_step::create);
    if (err == 0) {
        // mkstemp creates the file exclusively (O_EXCL) with mode 0600.
        fd_ = ::mkstemp(temp.data());
        if (fd_ < 0)
            err = errno;
    }
    if (fd_ < 0) {
        if (exists && (err == EACCES || err == EPERM) && ::access(target.c_str(), W_OK) == 0)
            return (fd_ = open_in_place(target, error)) >= 0;
        error = reason("cannot create the file", err);
        return false;
    }
    temp_ = temp;
    ::fcntl(fd_, F_SETFD, FD_CLOEXEC);
    ::fchmod(fd_, new_file_mode(exists, st));
    return true;
}

bool SAVE_STREAM::write(std::string_view text, std::string& error) {
    if (fd_ < 0) {
        error = "the file is not open";
        return false;
    }
    pending_.append(text);
    return pending_.size() < buffer_size || write_pending(error);
}

bool SAVE_STREAM::write_pending(std::string& error) {
    int err = 0;
    if (!write_all(fd_, pending_, err)) {
        error = reason("cannot write the file", err);
        abandon();
        return false;
    }
    pending_.clear();
    wrote_ = true;
    return true;
}

bool SAVE_STREAM::commit(std::string& error) {
    if (fd_ < 0) {
        error = "the file is not open";
        return false;
    }
    if ((!pending_.empty() || !wrote_) && !write_pending(error))
        return false;
    const int fd = fd_;
    fd_ = -1;
    if (!flush_and_close(fd, error)) {
        abandon();
        return false;
    }
    if (temp_.empty())
        return true; // written in place
    int err = injected(save_step::rename);
    if (err != 0 || ::rename(temp_.c_str(), target_.c_str()) != 0) {
        if (err == 0)
            err = errno;
        abandon();
        error = reason("cannot replace the file", err);
        return false;
    }
    temp_.clear();
    return true;
}

void SAVE_STREAM::abandon() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!temp_.empty())
        ::unlink(temp_.c_str());
    temp_.clear();
    target_.clear();
    pending_.clear();
    wrote_ = false;
}

bool save_file(const std::string& path, std::string_view content, std::string& error) {
    SAVE_STREAM out;
    return out.open(path, error) && out.write(content, error) && out.commit(error);
}

} // namespace io
