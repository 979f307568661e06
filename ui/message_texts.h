#pragma once
// The words of the message boxes that more than one window shows, in
// English: the windows show them through tr().

#include "io/translate.h"

// A chosen file that cannot be opened for reading.
inline constexpr const char* unable_to_open_text = io::tr_noop("Unable to open file!");
// A save that failed; the box's detail says why.
inline constexpr const char* unable_to_save_text = io::tr_noop("Unable to save to file!");
