#include "platform/application.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QSettings>
#include <QTranslator>

#include <clocale>
#include <cstdlib>

#include "platform/convert.h"

namespace platform {

namespace {

int default_argc = 1;
char default_name[] = "orve";
char* default_argv[] = {default_name, nullptr};

// The toolkit's plain Unix event dispatcher instead of glib's main loop,
// unless the user has chosen (QT_NO_GLIB set, even empty, is left as it is).
// Nothing here needs glib's loop: the file dialogs are the toolkit's own, not
// GTK's. One pass of the plain dispatcher costs about 15 % less, and the
// training loop takes one after every epoch.
struct DISPATCHER_CHOICE {
    DISPATCHER_CHOICE() { setenv("QT_NO_GLIB", "1", 0); }
};

} // namespace

struct APPLICATION::IMPL {
    IMPL(int& argc, char** argv) : app(argc, argv) {
        // The toolkit has just set the locale from the environment; numbers
        // are always written and read with a decimal point.
        std::setlocale(LC_NUMERIC, "C");
        QApplication::setQuitOnLastWindowClosed(false);
    }
    DISPATCHER_CHOICE dispatcher; // before the application object reads it
    QApplication app;
};

APPLICATION::APPLICATION() : APPLICATION(default_argc, default_argv) {}
APPLICATION::APPLICATION(int& argc, char** argv) : impl_(std::make_unique<IMPL>(argc, argv)) {}
APPLICATION::~APPLICATION() = default;

void APPLICATION::set_version(const std::string& version) {
    QCoreApplication::setApplicationVersion(to_qt(version));
}

std::string APPLICATION::program_folder() {
    return from_qt(QCoreApplication::applicationDirPath());
}

std::string APPLICATION::version() {
    return from_qt(QCoreApplication::applicationVersion());
}

void APPLICATION::use_language(const std::string& language) {
    if (language.empty())
        return;
    // qt_LANG gathers the toolkit's catalogues (qtbase_LANG among them).
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto* words = new QTranslator(&impl_->app);
    for (const char* name : {"qt_", "qtbase_"})
        if (words->load(QLatin1String(name) + to_qt(language), folder)) {
            QCoreApplication::installTranslator(words);
            return;
        }
    delete words;
}

// ---- remembered settings -----------------------------------------------------

namespace {

// ~/.config/ORVE/orve.conf, or under XDG_CONFIG_HOME.
QSettings settings_file() {
    return QSettings(QStringLiteral("ORVE"), QStringLiteral("orve"));
}

} // namespace

bool remembered(const std::string& key, bool fallback) {
    const QSettings settings = settings_file();
    if (settings.status() != QSettings::NoError)
        return fallback; // a damaged file: nothing in it is trusted
    const QString value = settings.value(to_qt(key)).toString();
    if (value == QStringLiteral("true"))
        return true;
    if (value == QStringLiteral("false"))
        return false;
    return fallback;
}

void remember(const std::string& key, bool value) {
    QSettings settings = settings_file();
    settings.setValue(to_qt(key), value ? QStringLiteral("true") : QStringLiteral("false"));
    settings.sync();
}

} // namespace platform
