// Any bytes as a training set file: never a crash, never more than the 1000
// slots; what was read survives a save and a read unchanged.
#include "training/training_set.h"

#include "io/text_input.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {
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
    std::istringstream text(std::string(reinterpret_cast<const char*>(data), size));
    io::TEXT_INPUT in(*text.rdbuf());
    set.load(in);
    if (set.count() < 0 || set.count() > 1000 ||
        (in.refused() && in.reason().rfind("line ", 0) != 0))
        std::abort();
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
