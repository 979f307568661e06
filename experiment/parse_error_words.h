#pragma once
// The JSON library's parse errors in the user's language. nlohmann-json says
// what it did not read in English of its own ("line 3, column 5: syntax error
// while parsing value - invalid literal; last read: 'x'"); these functions
// read that English back and give it through the translation call, piece by
// piece, so that a refused experiment file speaks the user's language to the
// end of its reason. A text of another shape, or with a piece they do not
// know, comes back as the library wrote it; in English every text comes back
// byte for byte.

#include <string>

// The part of a parse error after "parse error at ".
std::string parse_error_words(const std::string& english);

// The part of another of the library's errors after its "[json.exception...] "
// ("number overflow parsing '1e400'").
std::string library_error_words(const std::string& english);
