#pragma once
// Message boxes and the open and save file dialogs, all through one
// replaceable prompter: the real one shows the toolkit's dialogs, the tests
// install a scripted one (platform/testing/testing.h).

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/types.h"

namespace platform {

class DIALOG;

struct FILE_REQUEST {
    // The window the dialog belongs to (it stands over it, modal to it);
    // none: the window whose handler asks for it.
    const DIALOG* owner = nullptr;
    bool save = false;
    std::string title;
    std::string initial_name;
    // Pairs of filter name and pattern, for example {"Text File (*.txt)", "*.txt"}.
    std::vector<std::pair<std::string, std::string>> filters;
    int selected_filter = 0;        // index into filters
    std::string default_extension;  // without the dot; added to a name without one
    bool confirm_overwrite = false; // save only
};

class PROMPTER {
public:
    virtual ~PROMPTER() = default;
    // Modal; returns when the box is closed, with ID_OK. A detail, when not
    // empty, stands under the main text as the box's informative text (the
    // reason behind a refusal: "line 7: ...", "Permission denied").
    virtual int message_box(const std::string& text, const std::string& caption, icon_kind icon,
                            const std::string& detail) = 0;
    // The full path chosen, or none when the user cancelled.
    virtual std::optional<std::string> choose_file(const FILE_REQUEST& request) = 0;
    // A question with Yes and No buttons (Yes the default, Escape and the
    // close box answer No): true for Yes. The detail stands under the text.
    virtual bool ask_yes_no(const std::string& text, const std::string& caption,
                            const std::string& detail) = 0;
};

// The prompter in use; the real one unless a test installed another.
PROMPTER& prompter();
// Installs a prompter (nullptr puts the real one back); returns the previous.
PROMPTER* set_prompter(PROMPTER* replacement);

inline int message_box(const std::string& text, const std::string& caption,
                       icon_kind icon = ICON_NONE, const std::string& detail = {}) {
    return prompter().message_box(text, caption, icon, detail);
}
inline std::optional<std::string> choose_file(const FILE_REQUEST& request) {
    return prompter().choose_file(request);
}
inline bool ask_yes_no(const std::string& text, const std::string& caption,
                       const std::string& detail = {}) {
    return prompter().ask_yes_no(text, caption, detail);
}

} // namespace platform
