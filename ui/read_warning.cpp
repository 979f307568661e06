#include "ui/read_warning.h"

#include "platform/prompter.h"

void warn_read_in_part(const std::string& path, const std::string& what, const std::string& why) {
    platform::message_box(what + " from\n" + path, read_warning_caption, platform::ICON_EXCLAMATION,
                          why);
}
