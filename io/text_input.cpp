#include "io/text_input.h"

#include "io/numbers.h"

#include <algorithm>
#include <cstring>

namespace io {

// The stream buffer under a TEXT_INPUT: one chunk of the source at a time,
// with the line ends and bytes of the chunks already passed.
class TEXT_INPUT::CHUNKS : public std::streambuf {
public:
    explicit CHUNKS(std::streambuf& source) : source_(&source) {
        const auto here = source.pubseekoff(0, std::ios::cur, std::ios::in);
        const auto end = source.pubseekoff(0, std::ios::end, std::ios::in);
        if (here != std::streampos(-1) && end != std::streampos(-1) &&
            source.pubseekpos(here, std::ios::in) == here) {
            size_ = std::max<std::int64_t>(0, end - here);
            capacity_ = static_cast<std::size_t>(std::min<std::int64_t>(size_, 64 * 1024)) + 1;
            buffer_ = std::make_unique<char[]>(capacity_);
            return;
        }
        // No way to tell the size: take the rest whole.
        char piece[16384];
        for (std::streamsize n; (n = source.sgetn(piece, sizeof piece)) > 0;)
            whole_.append(piece, static_cast<std::size_t>(n));
        source_ = nullptr;
        size_ = static_cast<std::int64_t>(whole_.size());
        setg(whole_.data(), whole_.data(), whole_.data() + whole_.size());
    }

    int line() const { return 1 + lines_before_ + line_ends(eback(), gptr()); }

    std::int64_t bytes_left() const {
        return std::max<std::int64_t>(0, size_ - passed_ - (gptr() - eback()));
    }

protected:
    int_type underflow() override {
        if (gptr() < egptr())
            return traits_type::to_int_type(*gptr());
        if (!source_)
            return traits_type::eof();
        lines_before_ += line_ends(eback(), egptr());
        passed_ += egptr() - eback();
        const std::streamsize n =
            source_->sgetn(buffer_.get(), static_cast<std::streamsize>(capacity_));
        if (n <= 0) {
            setg(nullptr, nullptr, nullptr);
            return traits_type::eof();
        }
        setg(buffer_.get(), buffer_.get(), buffer_.get() + n);
        return traits_type::to_int_type(*gptr());
    }

private:
    static int line_ends(const char* begin, const char* end) {
        return static_cast<int>(std::count(begin, end, '\n'));
    }

    std::streambuf* source_;
    std::string whole_;
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;
    std::int64_t size_ = 0;
    std::int64_t passed_ = 0; // bytes of the chunks before this one
    int lines_before_ = 0;    // line ends in them
};

TEXT_INPUT::TEXT_INPUT(std::streambuf& source)
    : std::istream(nullptr), chunks_(std::make_unique<CHUNKS>(source)) {
    rdbuf(chunks_.get());
}

TEXT_INPUT::TEXT_INPUT(const std::string& reason) : std::istream(nullptr) {
    refuse_text(reason);
}

TEXT_INPUT::~TEXT_INPUT() = default;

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
    while (c != traits_type::eof() && !is_space(c)) {
        token_.push_back(static_cast<char>(c));
        c = text.snextc();
    }
    if (c == traits_type::eof())
        setstate(std::ios::eofbit);
    token = token_;
    return true;
}

bool TEXT_INPUT::refuse(const std::string& reason) {
    return refuse_text("line " + std::to_string(line()) + ": " + reason);
}

bool TEXT_INPUT::refuse_text(const std::string& reason) {
    if (reason_.empty())
        reason_ = reason;
    setstate(std::ios::failbit);
    return false;
}

} // namespace io
