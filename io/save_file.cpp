#include "io/save_file.h"

#include "io/translate.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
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

// `what` (marked with tr_noop) in the user's language, and the system's words.
std::string reason(const char* what, int err) {
    return std::string(tr(what)) + ": " + std::strerror(err);
}

// Writes all of `bytes` where the file stands: 0 or the errno that stopped it.
int write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

// Writes all of `bytes` at offset 0: 0 or the errno that stopped it.
int write_at_start(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// fsync, where the file system can: 0 or the errno.
int flush(int fd) {
    return ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
}

// The whole file from offset 0: 0 or the errno.
int read_all(int fd, std::string& bytes) {
    char piece[65536];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, piece, sizeof piece, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return 0;
        bytes.append(piece, static_cast<std::size_t>(n));
        at += n;
    }
}

// The mode a new file gets from the process's umask, read without changing
// it; where the system cannot tell, the owner's read and write alone.
mode_t new_file_mode() {
    std::FILE* status = std::fopen("/proc/self/status", "re");
    if (!status)
        return 0600;
    char line[256];
    unsigned mask = 077;
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, verbatim("Umask: %o"), &mask) == 1)
            break;
    std::fclose(status);
    return 0666 & ~static_cast<mode_t>(mask);
}

// Puts the old contents and length back after a failed write in place.
// The reason of the failure, with word of the restoring when it failed too.
std::string put_back(int fd, const std::string& old, const std::string& failure) {
    int err = write_at_start(fd, old);
    if (err == 0 && ::ftruncate(fd, static_cast<off_t>(old.size())) != 0)
        err = errno;
    if (err == 0)
        err = flush(fd);
    if (err == 0)
        return failure;
    return failure + "; " + reason(tr_noop("the old contents could not be put back"), err);
}

// The flush and the close of a file being saved, each through the seam: 0
// or the errno of the step that failed.
int flush_step(int fd) {
    const int err = injected(save_step::flush);
    return err ? err : flush(fd);
}
int close_step(int fd) {
    const int err = injected(save_step::close);
    const int closed = ::close(fd) == 0 ? 0 : errno;
    return err ? err : closed;
}

// The file system cannot reserve room: the save goes on without.
bool cannot_reserve(int err) {
    return err == EOPNOTSUPP || err == ENOSYS || err == EINVAL;
}

enum class attributes { given, not_permitted, failed };

// The old file's owner, group and permissions on the new file, or those a
// new file gets. Chown first: it may clear the set-id bits that chmod sets.
attributes give_attributes(int fd, const struct stat* old, std::string& error) {
    if (old) {
        struct stat now;
        int err = ::fstat(fd, &now) != 0 ? errno : 0;
        if (!err && (now.st_uid != old->st_uid || now.st_gid != old->st_gid)) {
            err = injected(save_step::owner);
            if (!err && ::fchown(fd, old->st_uid, old->st_gid) != 0)
                err = errno;
            if (err == EPERM)
                return attributes::not_permitted;
        }
        if (err) {
            error = reason(tr_noop("cannot give the new file the old one's owner"), err);
            return attributes::failed;
        }
    }
    const mode_t mode = old ? old->st_mode & 07777 : new_file_mode();
    if (::fchmod(fd, mode) != 0) {
        error = reason(tr_noop("cannot give the new file its permissions"), errno);
        return attributes::failed;
    }
    return attributes::given;
}

// Makes the rename itself last: 0 or the errno of the folder's flush.
int flush_folder(const std::string& folder) {
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return errno;
    const int err = flush(dir);
    ::close(dir);
    return err;
}

// The file a save to `path` writes: the links followed, and refused unless
// the user may write it and it is a regular file (or does not exist yet).
bool check_target(const std::string& path, std::string& target, struct stat& st, bool& exists,
                  std::string& error) {
    if (path.empty()) {
        error = tr("no file name");
        return false;
    }
    if (!resolve_links(path, target)) {
        error = reason(tr_noop("cannot follow the link"), errno);
        return false;
    }
    exists = ::stat(target.c_str(), &st) == 0;
    int err = injected(save_step::check);
    if (err == 0 && exists) {
        if (S_ISDIR(st.st_mode))
            err = EISDIR;
        else if (!S_ISREG(st.st_mode)) {
            error = tr("cannot write to this file: it is not a regular file");
            return false;
        } else if (::access(target.c_str(), W_OK) != 0)
            err = errno;
    }
    if (err != 0) {
        error = reason(tr_noop("cannot write to this file"), err);
        return false;
    }
    return true;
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
    std::string target;
    struct stat st;
    bool exists = false;
    if (!check_target(path, target, st, exists, error))
        return false;
    target_ = target;
    // A new file renamed over one of several names would split it from the
    // others.
    if (exists && st.st_nlink > 1)
        return open_in_place(error);

    // Short, so that it fits wherever the target's own name fits.
    std::string temp = folder_of(target) + "/.orve-XXXXXX";
    int err = injected(save_step::create);
    const int fd = err ? -1 : ::mkostemp(temp.data(), O_CLOEXEC);
    if (!err && fd < 0)
        err = errno;
    if (err) {
        if (exists && (err == EACCES || err == EPERM) && ::access(target.c_str(), W_OK) == 0)
            return open_in_place(error);
        abandon();
        error = reason(tr_noop("cannot create the file"), err);
        return false;
    }
    fd_ = fd;
    temp_ = temp;
    switch (give_attributes(fd_, exists ? &st : nullptr, error)) {
    case attributes::given:
        return true;
    case attributes::not_permitted:
        ::close(fd_);
        ::unlink(temp_.c_str());
        fd_ = -1;
        temp_.clear();
        return open_in_place(error);
    default:
        abandon();
        return false;
    }
}

bool SAVE_STREAM::open_in_place(std::string& error) {
    int err = injected(save_step::open_in_place);
    const int fd = err ? -1 : ::open(target_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    struct stat st;
    if (!err && fd < 0)
        err = errno;
    else if (!err && ::fstat(fd, &st) != 0)
        err = errno;
    fd_ = fd;
    if (err) {
        abandon();
        error = reason(tr_noop("cannot open the file for writing"), err);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        abandon();
        error = tr("cannot write to this file: it is not a regular file");
        return false;
    }
    return true;
}

bool SAVE_STREAM::write(std::string_view text, std::string& error) {
    if (fd_ < 0) {
        error = tr("the file is not open");
        return false;
    }
    pending_.append(text);
    // In place, everything waits for the commit.
    return temp_.empty() || pending_.size() < buffer_size || write_pending(error);
}

bool SAVE_STREAM::write_pending(std::string& error) {
    int err = injected(save_step::write);
    if (!err)
        err = write_all(fd_, pending_);
    if (err) {
        error = reason(tr_noop("cannot write the file"), err);
        abandon();
        return false;
    }
    pending_.clear();
    wrote_ = true;
    return true;
}

bool SAVE_STREAM::commit(std::string& error) {
    if (fd_ < 0) {
        error = tr("the file is not open");
        return false;
    }
    if (temp_.empty())
        return commit_in_place(error);
    if ((!pending_.empty() || !wrote_) && !write_pending(error))
        return false;
    int err = flush_step(fd_);
    if (err) {
        error = reason(tr_noop("cannot flush the file to disk"), err);
        abandon();
        return false;
    }
    err = close_step(fd_);
    fd_ = -1;
    if (err) {
        error = reason(tr_noop("cannot close the file"), err);
        abandon();
        return false;
    }
    err = injected(save_step::rename);
    if (err != 0 || ::rename(temp_.c_str(), target_.c_str()) != 0) {
        if (err == 0)
            err = errno;
        abandon();
        error = reason(tr_noop("cannot replace the file"), err);
        return false;
    }
    temp_.clear();
    err = flush_folder(folder_of(target_));
    abandon();
    if (err) {
        error =
            reason(tr_noop("the file is written, but its folder cannot be flushed to disk"), err);
        return false;
    }
    return true;
}

// Every name of the file sees the new contents. The old ones are kept; room
// for the new is reserved first (a refusal then changes nothing); any later
// failure writes the old bytes back and puts back the old length.
bool SAVE_STREAM::commit_in_place(std::string& error) {
    const std::string content = std::move(pending_);
    std::string old;
    int err = read_all(fd_, old);
    if (err) {
        abandon();
        error = reason(tr_noop("cannot read the old contents"), err);
        return false;
    }
    if (content.size() > old.size()) {
        err = injected(save_step::reserve);
        if (!err)
            err = ::posix_fallocate(fd_, 0, static_cast<off_t>(content.size()));
        if (err && !cannot_reserve(err)) {
            // An emulated reservation may have grown the file.
            error = ::ftruncate(fd_, static_cast<off_t>(old.size())) == 0
                        ? reason(tr_noop("cannot make room for the file"), err)
                        : put_back(fd_, old, reason(tr_noop("cannot make room for the file"), err));
            abandon();
            return false;
        }
    }
    err = injected(save_step::write);
    if (!err)
        err = write_at_start(fd_, content);
    if (!err && content.size() < old.size() &&
        ::ftruncate(fd_, static_cast<off_t>(content.size())) != 0)
        err = errno;
    if (err) {
        error = put_back(fd_, old, reason(tr_noop("cannot write the file"), err));
        abandon();
        return false;
    }
    if ((err = flush_step(fd_)) != 0) {
        error = put_back(fd_, old, reason(tr_noop("cannot flush the file to disk"), err));
        abandon();
        return false;
    }
    err = close_step(fd_);
    fd_ = -1;
    abandon();
    if (err) {
        error = reason(tr_noop("cannot close the file"), err);
        return false;
    }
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
