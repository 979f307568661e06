#pragma once
// The toolkit's application object, the tick counter and the message pump.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

// Starts the toolkit; one per process, created before any window. The
// toolkit sets the process locale from the environment; numbers must stay
// in the C locale, so LC_NUMERIC goes back to "C" right here.
class APPLICATION {
public:
    APPLICATION(); // no command line
    APPLICATION(int& argc, char** argv);
    ~APPLICATION();
    APPLICATION(const APPLICATION&) = delete;
    APPLICATION& operator=(const APPLICATION&) = delete;

    // The program's version as the toolkit reports it (window managers and
    // desktop files read it).
    void set_version(const std::string& version);
    static std::string version();
    // The folder the running program was started from.
    static std::string program_folder();
    // The toolkit's own words (the buttons of its message boxes, its file
    // dialogs) in the language ("de"), from the toolkit's translations where
    // the system has them; "" keeps them English.
    void use_language(const std::string& language);

    struct IMPL;

private:
    std::unique_ptr<IMPL> impl_;
};

// The program's words for the texts of dialog templates and menus, and for
// the platform's own, called with each English text as a window is built or
// draws it. None (the default) keeps every text as written.
using translator = const char* (*)(const char* english);
void set_translator(translator translate);

// Every window's font, and so its dialog units and every control, is the
// template's times this (1 at start), and so are the message boxes and file
// dialogs; open windows are laid out afresh from their templates at once.
void set_text_scale(double scale);
double text_scale();

// Settings remembered between sessions, in the toolkit's settings file under
// the user's configuration folder. A setting that is missing, not of the
// kind asked for, or in a file that cannot be read, gives the fallback.
bool remembered(const std::string& key, bool fallback);
void remember(const std::string& key, bool value);

// Milliseconds since an arbitrary start; wraps around like a 32-bit
// counter, so callers take differences unsigned.
std::uint32_t tick_count();

// One pass of the message pump: handles the events that are waiting, and
// returns at once when none are. With a deadline (a tick count), and when
// the deadline has not passed, it then sleeps until the next event or the
// deadline, and handles that event. It never spins.
void pump_messages(std::optional<std::uint32_t> deadline = std::nullopt);

// Seams for the tests: a replacement tick counter and a replacement wait
// (called with the deadline when pump_messages would sleep). An empty
// function puts the real one back.
void set_clock(std::function<std::uint32_t()> clock);
void set_wait(std::function<void(std::uint32_t deadline)> wait);

// A seam for the tests, like the prompter: called first in every
// pump_messages. It returns true when it stood for an event that arrived
// (a test's scripted turn), and that pass then does not wait. The program
// installs none; the test support does (platform/testing/testing.h).
using turn_hook = bool (*)();
void set_turn_hook(turn_hook hook);

} // namespace platform
