#pragma once
// TEXT_INPUT: the stream a file reader reads a whole file through. It reads
// a file (or what is left of another stream) in chunks of at most 64 KiB and
// keeps, beside the text, what a reader needs to refuse a file well: the line
// of the next character, the number of bytes still to come (so that a count
// in the file can be checked against what is left before anything is
// allocated for it), the next token, at most 64 characters long, and the
// first reason the text was refused. Reading holds no more than one chunk and
// one token, whatever the size of the file.

#include <cstdint>
#include <istream>
#include <memory>
#include <streambuf>
#include <string>
#include <string_view>

namespace io {

class TEXT_INPUT : public std::istream {
public:
    // The longest token: no number is written with more characters.
    static constexpr std::size_t max_token = 64;

    // Nothing to read yet: io::open_for_reading gives it a file.
    TEXT_INPUT();
    // The rest of `source`. Where the source cannot tell how much is left
    // (it cannot seek), its rest is read into memory first, so the count is
    // always known.
    explicit TEXT_INPUT(std::streambuf& source);
    // Nothing to read: the stream starts failed, with `reason`.
    explicit TEXT_INPUT(const std::string& reason);
    ~TEXT_INPUT() override;
    TEXT_INPUT(const TEXT_INPUT&) = delete;
    TEXT_INPUT& operator=(const TEXT_INPUT&) = delete;

    // Reads the open descriptor `fd` of a regular file of `size` bytes from
    // where it stands, and closes it when done.
    void take_file(int fd, std::int64_t size);
    // Back to the start of the file, to read it once more from the same
    // descriptor; the reason and the stream's state go. False where the text
    // is not a file's.
    bool rewind();

    // A question asked before each chunk is read: when it answers true the
    // text is refused ("reading was stopped") instead, so that a long read
    // ends soon after a stop request. None by default.
    void stop_when(bool (*stopped)()) { stopped_ = stopped; }

    // The line the next character stands on, counted from 1. LF, CR LF and a
    // lone CR each end a line.
    int line() const;
    // Bytes not read yet.
    std::int64_t bytes_left() const;

    // The next token: what follows any white space up to the next white
    // space or the end. False at the end of the text (the stream is then at
    // its end, not failed) and once the stream has failed. A token longer
    // than max_token refuses the text.
    bool next_token(std::string_view& token);
    // Skips white space; true when nothing else is left.
    bool at_end();
    // The tokens next_token has taken so far, the last of them and the line
    // it stood on: what a reader needs to say why a record did not read.
    std::uint64_t tokens() const { return tokens_; }
    std::string_view token() const { return token_; }
    int token_line() const { return token_line_; }

    // Refuses the text: keeps "line N: " and the reason unless a reason is
    // already kept, and fails the stream. Always false, so a reader can
    // `return in.refuse(...)`.
    bool refuse(const std::string& reason);
    // The same without the line, for what concerns the whole text.
    bool refuse_text(const std::string& reason);
    bool refused() const { return !reason_.empty(); }
    const std::string& reason() const { return reason_; }

private:
    class CHUNKS;
    std::unique_ptr<CHUNKS> chunks_;
    std::string token_;
    std::uint64_t tokens_ = 0;
    int token_line_ = 0;
    std::string reason_;
    bool (*stopped_)() = nullptr;
};

// A reason about one line of a text, in the user's language: "line 3: "
// and the reason.
std::string line_reason(int line, const std::string& reason);

} // namespace io
