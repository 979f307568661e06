#include "ui/read_warning.h"

#include "io/numbers.h"
#include "io/translate.h"
#include "platform/prompter.h"

void warn_read_in_part(const std::string& path, const std::string& what, const std::string& why) {
    // TRANSLATORS: what was read ("Only 3 training set lines were read"), then the file.
    platform::message_box(io::format(io::tr("%s from\n%s"), what.c_str(), path.c_str()),
                          io::tr(read_warning_caption), platform::ICON_EXCLAMATION, why);
}
