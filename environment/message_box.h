#pragma once
// A message box as the environment asks its caller to show it: the window
// maps the icon kind onto its platform's and shows the detail under the text.

#include <string>
#include <utility>

enum class message_icon { none, exclamation, stop, information };

struct MESSAGE_BOX {
    MESSAGE_BOX() = default;
    MESSAGE_BOX(std::string text, std::string caption, message_icon icon = message_icon::none,
                std::string detail = {})
        : text(std::move(text)), caption(std::move(caption)), icon(icon),
          detail(std::move(detail)) {}

    std::string text;
    std::string caption;
    message_icon icon = message_icon::none;
    // Why, under the text (a refusal's reason, in one line); empty for none.
    std::string detail;

    bool operator==(const MESSAGE_BOX&) const = default;
};
