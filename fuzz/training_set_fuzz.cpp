// Any bytes as a training set file, read both ways (the editor's, by
// counting numbers, and the command line's, line by line): never a crash,
// never more than the 1000 slots, every reason one line that names its line;
// what was read survives a save and a read unchanged, and a strict reading
// that succeeds reads what the editor's reads.
#include "training/training_set.h"

#include "io/text_input.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>

namespace {
bool one_line(const std::string& text) {
    return !text.empty() && text.find('\n') == std::string::npos &&
           text.find('\r') == std::string::npos;
}

std::string text_of(const TRAINING_SET& set) {
    std::ostringstream out;
    set.save(out);
    return out.str();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TRAINING_SET set;
    // Through the stream the program reads a file with: a word longer than
    // any number ends the reading, with a reason that gives its line.
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::istringstream text(bytes);
    io::TEXT_INPUT in(*text.rdbuf());
    std::optional<READ_STOP> stop;
    set.load_records(in, &stop);
    if (set.count() < 0 || set.count() > 1000 ||
        (in.refused() && in.reason().rfind("line ", 0) != 0) ||
        (stop && (stop->reason.rfind("line ", 0) != 0 || !one_line(stop->reason))))
        std::abort();

    std::istringstream strict_text(bytes);
    io::TEXT_INPUT strict_in(*strict_text.rdbuf());
    TRAINING_SET strict;
    bool full = false;
    if (read_training_set_strictly(strict, strict_in, full)) {
        if (text_of(strict) != text_of(set))
            std::abort();
    } else if (strict.count() != 0 || strict_in.reason().rfind("line ", 0) != 0 ||
               !one_line(strict_in.reason())) {
        std::abort();
    }
    // Values come back rounded to six digits, so compare the second
    // generation with the first.
    std::string once = text_of(set);
    TRAINING_SET again;
    std::istringstream in_again(once);
    again.load(in_again);
    if (again.count() != set.count())
        std::abort();
    std::string twice = text_of(again);
    TRAINING_SET third;
    std::istringstream in_third(twice);
    third.load(in_third);
    if (text_of(third) != twice)
        std::abort();
    return 0;
}
