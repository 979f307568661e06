#pragma once
// CLI11's own refusals of a command line (an unknown option, a missing
// value, a required option missing, options that exclude or need each
// other) in the user's language. CLI11 words them in English only; this
// reads its English and gives the same refusal through the translation
// call, so in English the text stays as CLI11 wrote it.

#include <cstddef>
#include <string>

namespace lab {

// The refusal `message` (CLI11's what()) in the user's words; `unexpected`
// is the number of arguments CLI11 did not expect (the plural of its
// refusal of them). A refusal CLI11 words in a way not listed here, or one
// of ours, comes back as it is.
std::string usage_error_text(const std::string& message, std::size_t unexpected);

} // namespace lab
