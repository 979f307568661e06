#pragma once
// A message box as the environment asks its caller to show it: the window
// maps the icon kind onto its platform's.

#include <string>

enum class message_icon { none, exclamation, stop, information };

struct MESSAGE_BOX {
    std::string text;
    std::string caption;
    message_icon icon = message_icon::none;

    bool operator==(const MESSAGE_BOX&) const = default;
};
