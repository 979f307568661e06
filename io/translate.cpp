#include "io/translate.h"

#include <libintl.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace io {

namespace fs = std::filesystem;

namespace {

// The folder of the running program, from the kernel's link to it.
fs::path program_folder() {
    std::error_code error;
    fs::path program = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : program.parent_path();
}

} // namespace

void start_translation() {
    const fs::path bin = program_folder();
    if (bin.empty())
        return;
    for (const fs::path& folder : {bin.parent_path() / "share/locale", bin / "share/locale"}) {
        std::error_code error;
        if (fs::is_directory(folder, error)) {
            start_translation(folder.lexically_normal().string());
            return;
        }
    }
    // None beside the program: the system's folder, where an installed
    // catalogue also lies.
    bind_textdomain_codeset(text_domain, "UTF-8");
}

void start_translation(const std::string& locale_folder) {
    bindtextdomain(text_domain, locale_folder.c_str());
    // The windows and the terminal take UTF-8 whatever LC_CTYPE says.
    bind_textdomain_codeset(text_domain, "UTF-8");
}

std::string translation_language() {
    // The catalogue's header is the translation of "".
    const std::string header = dgettext(text_domain, "");
    const std::string key = "\nLanguage: ";
    const std::string text = "\n" + header;
    const auto at = text.find(key);
    if (at == std::string::npos)
        return "";
    const auto start = at + key.size();
    return text.substr(start, text.find('\n', start) - start);
}

const char* tr(const char* english) {
    if (!english || !*english)
        return english;
    return dgettext(text_domain, english);
}

std::string tr(const std::string& english) {
    return tr(english.c_str());
}

const char* tr_plural(const char* one, const char* many, unsigned long n) {
    return dngettext(text_domain, one, many, n);
}

} // namespace io
