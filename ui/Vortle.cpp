#include "ui/Vortle.h"

#include "orve_version.h"

#include "io/translate.h"
#include "platform/application.h"
#include "ui/VortleDlg.h"

int Vortle::run(int argc, char** argv) {
    // Puts LC_NUMERIC back to "C" as soon as the toolkit has set the locale.
    platform::APPLICATION application(argc, argv);
    application.set_version(orve::version);
    // The user's language, as the toolkit took it from the environment: the
    // program's words and the toolkit's own (message box buttons, file
    // dialogs).
    io::start_translation();
    platform::set_translator(static_cast<const char* (*)(const char*)>(&io::tr));
    application.use_language(io::translation_language());
    {
        VortleDlg main_window;
        main_window.do_modal(); // its result is not used
    }
    // No message loop of our own after the main window: the program ends.
    return 0;
}
