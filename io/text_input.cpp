#include "io/text_input.h"

#include "io/numbers.h"
#include "io/translate.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace io {
namespace {

constexpr std::int64_t chunk_size = 64 * 1024;

} // namespace

// The stream buffer under a TEXT_INPUT: one chunk of the source at a time,
// with the line ends and bytes of the chunks already passed.
class TEXT_INPUT::CHUNKS : public std::streambuf {
public:
    CHUNKS(TEXT_INPUT& owner, int fd, std::int64_t size) : owner_(owner), fd_(fd) { hold(size); }

    CHUNKS(TEXT_INPUT& owner, std::streambuf& source) : owner_(owner), source_(&source) {
        // Another TEXT_INPUT cannot seek, but it knows what it has left.
        if (const auto* text = dynamic_cast<const CHUNKS*>(&source)) {
            hold(text->bytes_left());
            return;
        }
        // Measures the rest by seeking to the end and back: at byte 100 of a 1000-byte source the
        // size is 900. If the way back fails, the rest is read whole instead.
        const auto here = source.pubseekoff(0, std::ios::cur, std::ios::in);
        const auto end = source.pubseekoff(0, std::ios::end, std::ios::in);
        if (here != std::streampos(-1) && end != std::streampos(-1) &&
            source.pubseekpos(here, std::ios::in) == here) {
            hold(end - here);
            return;
        }
        // No way to tell the size: take the rest whole.
        char piece[16384];
        for (std::streamsize n; (n = source.sgetn(piece, sizeof piece)) > 0;)
            whole_.append(piece, static_cast<std::size_t>(n));
        // With neither source_ nor buffer_ set, underflow reports the end once whole_ is used up.
        source_ = nullptr;
        size_ = static_cast<std::int64_t>(whole_.size());
        setg(whole_.data(), whole_.data(), whole_.data() + whole_.size());
    }

    ~CHUNKS() override {
        if (fd_ >= 0)
            ::close(fd_);
    }
    CHUNKS(const CHUNKS&) = delete;
    CHUNKS& operator=(const CHUNKS&) = delete;

    // Counted on from where the last call stopped, so that a reader asking
    // for the line at every record costs no more than one pass.
    int line() const {
        if (!counted_to_ || counted_to_ < eback() || counted_to_ > gptr()) {
            counted_to_ = eback();
            counted_ends_ = 0;
        }
        counted_ends_ += line_ends(counted_to_, gptr());
        counted_to_ = gptr();
        return 1 + lines_before_ + counted_ends_;
    }

    bool rewind() {
        if (fd_ < 0 || ::lseek(fd_, 0, SEEK_SET) != 0)
            return false;
        passed_ = 0;
        lines_before_ = 0;
        last_ = '\0';
        setg(buffer_.get(), buffer_.get(), buffer_.get());
        counted_to_ = nullptr;
        return true;
    }

    std::int64_t bytes_left() const {
        return std::max<std::int64_t>(0, size_ - passed_ - (gptr() - eback()));
    }

protected:
    int_type underflow() override {
        if (gptr() < egptr())
            return traits_type::to_int_type(*gptr());
        if (!buffer_)
            return traits_type::eof();
        lines_before_ += line_ends(eback(), egptr());
        passed_ += egptr() - eback();
        if (egptr() > eback())
            last_ = egptr()[-1];
        counted_to_ = nullptr; // a new chunk: counted afresh
        const std::int64_t n = read_some();
        if (n <= 0) {
            setg(buffer_.get(), buffer_.get(), buffer_.get());
            return traits_type::eof();
        }
        setg(buffer_.get(), buffer_.get(), buffer_.get() + n);
        return traits_type::to_int_type(*gptr());
    }

private:
    // A buffer for a source of `size` bytes: a small file needs no more.
    void hold(std::int64_t size) {
        size_ = std::max<std::int64_t>(0, size);
        // At least 1, so that an empty source still gets a real read: size 0 gives 1, 10 gives 10
        // and 200000 gives 65536.
        capacity_ =
            static_cast<std::size_t>(std::max<std::int64_t>(1, std::min(size_, chunk_size)));
        buffer_ = std::make_unique<char[]>(capacity_);
        setg(buffer_.get(), buffer_.get(), buffer_.get());
    }

    std::int64_t read_some() {
        if (source_)
            return source_->sgetn(buffer_.get(), static_cast<std::streamsize>(capacity_));
        if (owner_.stopped_ && owner_.stopped_()) {
            owner_.refuse_text(io::tr("reading was stopped"));
            return -1;
        }
        while (true) {
            const ssize_t n = ::read(fd_, buffer_.get(), capacity_);
            if (n >= 0)
                return n;
            if (errno != EINTR) {
                owner_.refuse_text(
                    io::format(io::tr("cannot read the file: %s"), std::strerror(errno)));
                return -1;
            }
        }
    }

    // The line ends in [begin, end): every CR, and every LF that does not
    // follow a CR (the CR of a CR LF already counted).
    int line_ends(const char* begin, const char* end) const {
        int ends = 0;
        char before = begin == eback() ? last_ : begin[-1];
        for (const char* p = begin; p < end; before = *p++)
            if (*p == '\r' || (*p == '\n' && before != '\r'))
                ++ends;
        return ends;
    }

    TEXT_INPUT& owner_;
    int fd_ = -1;
    std::streambuf* source_ = nullptr;
    std::string whole_;
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;
    std::int64_t size_ = 0;
    std::int64_t passed_ = 0;                  // bytes of the chunks before this one
    int lines_before_ = 0;                     // line ends in them
    char last_ = '\0';                         // the last character of the chunk before
    mutable const char* counted_to_ = nullptr; // line ends in this chunk up to here
    mutable int counted_ends_ = 0;
};

TEXT_INPUT::TEXT_INPUT() : std::istream(nullptr) {}

// chunks_ is built before reason_, so the CHUNKS constructor may keep the owner but must not
// refuse through it.
TEXT_INPUT::TEXT_INPUT(std::streambuf& source)
    : std::istream(nullptr), chunks_(std::make_unique<CHUNKS>(*this, source)) {
    rdbuf(chunks_.get());
}

TEXT_INPUT::TEXT_INPUT(const std::string& reason) : std::istream(nullptr) {
    refuse_text(reason);
}

TEXT_INPUT::~TEXT_INPUT() = default;

void TEXT_INPUT::take_file(int fd, std::int64_t size) {
    chunks_ = std::make_unique<CHUNKS>(*this, fd, size);
    rdbuf(chunks_.get());
}

bool TEXT_INPUT::rewind() {
    if (!chunks_ || !chunks_->rewind())
        return false;
    reason_.clear();
    clear();
    return true;
}

int TEXT_INPUT::line() const {
    return chunks_ ? chunks_->line() : 1;
}

std::int64_t TEXT_INPUT::bytes_left() const {
    return chunks_ ? chunks_->bytes_left() : 0;
}

bool TEXT_INPUT::at_end() {
    if (!chunks_)
        return true;
    std::streambuf& text = *chunks_;
    int c = text.sgetc();
    while (c != traits_type::eof() && is_space(c))
        c = text.snextc();
    return c == traits_type::eof();
}

bool TEXT_INPUT::next_token(std::string_view& token) {
    if (fail() || at_end()) {
        if (!fail())
            setstate(std::ios::eofbit);
        return false;
    }
    std::streambuf& text = *chunks_;
    int c = text.sgetc();
    token_.clear();
    token_line_ = line();
    ++tokens_;
    while (c != traits_type::eof() && !is_space(c)) {
        if (token_.size() == max_token)
            return refuse(io::format(
                io::tr("a word longer than %zu characters where a number should be"), max_token));
        token_.push_back(static_cast<char>(c));
        c = text.snextc();
    }
    if (c == traits_type::eof())
        setstate(std::ios::eofbit);
    token = token_;
    return true;
}

bool TEXT_INPUT::refuse(const std::string& reason) {
    return refuse_text(line_reason(line(), reason));
}

bool TEXT_INPUT::refuse_text(const std::string& reason) {
    if (reason_.empty())
        reason_ = reason;
    setstate(std::ios::failbit);
    return false;
}

std::string line_reason(int line, const std::string& reason) {
    return io::format(io::tr("line %d: %s"), line, reason.c_str());
}

} // namespace io
