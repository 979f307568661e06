/*
 * Turns the error strings of io::SAVE_STREAM into lab::fail with exit 1, for a stream that is
 * opened by the constructor, then written and committed.
 */
#include "lab/output.h"

#include <cstdio>

#include "lab/lab.h"

namespace lab {

OUTPUT_FILE::OUTPUT_FILE(std::string path) : path_(std::move(path)) {
    std::string error;
    // wanted() is asked first, so an empty path never touches the stream.
    if (wanted() && !stream_.open(path_, error))
        fail(exit_error, about(path_, error));
}

void OUTPUT_FILE::write(std::string_view text) {
    std::string error;
    if (wanted() && !stream_.write(text, error))
        fail(exit_error, about(path_, error));
}

void OUTPUT_FILE::commit() {
    std::string error;
    if (wanted() && !stream_.commit(error))
        fail(exit_error, about(path_, error));
}

void print(std::string_view text) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size())
        fail(exit_error, "cannot write to the standard output");
}

} // namespace lab
