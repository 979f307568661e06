#pragma once
// The warning after Open of a file that its reader took only in part, or
// with faults it passed over. The readers keep the lenient reading stored
// files rely on; this box makes sure the user hears of what was left out.
// Any window unit can show it for any reader.

#include <string>

#include "io/translate.h"

// The box's caption, in English (shown through tr()); the icon is the
// exclamation mark.
inline constexpr const char* read_warning_caption = io::tr_noop("WARNING!");

// Shows the warning: `what` (what was taken: "Only 3 training set lines were
// read"), " from" and the path on a line of its own; the reader's reason,
// one line that names the line of the file ("line 4: ..."), as the detail.
void warn_read_in_part(const std::string& path, const std::string& what, const std::string& why);
