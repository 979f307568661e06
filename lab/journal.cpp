/*
 * Keeps a sweep's finished rows in a file beside its output, so that an interrupted sweep can be
 * resumed. The constructor creates or opens the file, locks it, and either takes up the rows found
 * there or starts afresh with the head. add then appends rows. remove deletes the journal, while
 * the destructor leaves one that holds rows for a later run.
 */
#include "lab/journal.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "io/numbers.h"
#include "io/translate.h"
#include "lab/lab.h"
#include "lab/shard_file.h"

namespace lab {

namespace {

const char* const cannot_write = io::tr_noop("cannot write the journal");

// `what` the journal cannot do (English; given in the user's words) and the
// system's reason, taken before anything else can change errno.
[[noreturn]] void cannot(const std::string& path, const char* what) {
    const std::string reason = std::strerror(errno);
    fail(exit_error, about(path, std::string(io::tr(what)) + ": " + reason));
}

// write may take fewer bytes than offered: if 60 of 100 go out, the loop offers the remaining 40.
// A call interrupted by a signal is simply repeated.
void write_all(int fd, const std::string& path, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            cannot(path, cannot_write);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

} // namespace

JOURNAL::JOURNAL(const std::string& output_path, const SHARD_TITLE& title, const std::string& head,
                 bool resume)
    : path_(output_path + ".journal") {
    // O_EXCL makes creation fail if the file exists, which is how a new journal is told from one
    // left behind.
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    const bool there = fd_ < 0 && errno == EEXIST;
    if (there)
        fd_ = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
    if (fd_ < 0)
        cannot(path_, io::tr_noop("cannot open the journal"));
    // Locked before anything is read or truncated, so a second sweep cannot damage a journal in
    // use. It fails at once instead of waiting.
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0)
        fail(exit_error, about(path_, io::tr("the journal is in use by another sweep")));
    if (there)
        take_up(title, resume);
    // Covers both a new file and an old one without finished rows, whose remains are cleared
    // before the head is written.
    if (rows_ == 0) {
        if (::ftruncate(fd_, 0) != 0)
            cannot(path_, cannot_write);
        write_all(fd_, path_, head);
    }
}

void JOURNAL::take_up(const SHARD_TITLE& title, bool resume) {
    const SHARD_FILE kept = read_shard_file(path_, true);
    if (kept.rows.empty())
        return; // nothing finished there: this sweep starts it afresh
    if (!resume)
        fail(
            exit_error,
            about(path_, io::format(io::tr("an interrupted sweep's journal with %zu finished rows; "
                                           "run the sweep again with --resume to keep them, or "
                                           "remove it"),
                                    kept.rows.size())));
    if (kept.title.sweep_id != title.sweep_id || kept.title.shard.k != title.shard.k ||
        kept.title.shard.n != title.shard.n)
        fail(exit_error,
             about(path_, io::tr("the journal of another sweep (another plan, set, layout or "
                                 "shard); remove it to start this sweep afresh")));
    // A row its sweep was killed in the middle of writing is left out, and
    // the next one is written where it began.
    if (::ftruncate(fd_, kept.complete_bytes) != 0 || ::lseek(fd_, 0, SEEK_END) < 0)
        cannot(path_, io::tr_noop("cannot take up the journal"));
    // A nonzero count also tells the constructor not to truncate the file.
    kept_ = kept.rows;
    rows_ = kept_.size();
}

// After remove the descriptor is -1 and nothing is left to do.
JOURNAL::~JOURNAL() {
    if (fd_ < 0)
        return;
    // Nothing finished: nothing to keep.
    if (rows_ == 0)
        ::unlink(path_.c_str());
    ::close(fd_);
}

// The fields are written as given, so they must bring their own line end. The row counts only once
// it is fully written.
void JOURNAL::add(std::uint64_t row, const std::string& fields) {
    write_all(fd_, path_, std::to_string(row) + ',' + fields);
    ++rows_;
}

void JOURNAL::remove() {
    ::unlink(path_.c_str());
    ::close(fd_);
    // Keeps the destructor from closing the descriptor again; no row may be added after this.
    fd_ = -1;
}

} // namespace lab
