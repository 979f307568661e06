#pragma once
// The program's words in the user's language. Every text a user reads (in
// the windows and from orve-lab) goes through tr(): the English text in the
// code is the key, and GNU gettext finds its translation in the catalogue of
// the user's language (share/locale/LANG/LC_MESSAGES/orve.mo), chosen by
// LANGUAGE, LC_ALL, LC_MESSAGES and LANG as the C library reads them. In the
// C or an English locale, and for any text the catalogue lacks, tr() gives
// the English text back unchanged.
//
// File formats, column names, option names and numbers never go through it.

#include <string>

namespace io {

// The catalogue's name: orve.mo.
constexpr const char* text_domain = "orve";

// Binds the program's catalogues: those in share/locale beside the running
// program (its folder's parent first, as an installed program has them,
// then the folder itself), else the system's. Call once, after the program
// has taken LC_MESSAGES from the environment (setlocale).
void start_translation();
// The same with the catalogues' folder given (tests).
void start_translation(const std::string& locale_folder);

// The language of the catalogue in use ("de"), or "" while the texts stay
// English.
std::string translation_language();

// The user's words for the English text; the text itself when there are
// none, and "" for "".
const char* tr(const char* english) __attribute__((format_arg(1)));
std::string tr(const std::string& english);
// The form for the number n: `one` or `many` in English; as many forms as
// the language has in a catalogue.
const char* tr_plural(const char* one, const char* many, unsigned long n)
    __attribute__((format_arg(1))) __attribute__((format_arg(2)));

// Marks an English text for the catalogue where it is kept as data (a dialog
// template, a table) and translated where it is shown, with tr(). Gives the
// text back unchanged.
constexpr const char* tr_noop(const char* english) {
    return english;
}

// A text and its plural kept as data, marked for the catalogue as
// tr_noop() marks one text; shown with tr_plural(text.one, text.many, n).
struct PLURAL_TEXT {
    const char* one;
    const char* many;
};
constexpr PLURAL_TEXT tr_noop_plural(const char* one, const char* many) {
    return {one, many};
}

// A text that stays as it stands in every language: a name (a font, a file
// the user is offered), a command line's words. Gives it back unchanged; it
// says so to the reader and to the test that finds texts bypassing tr().
constexpr const char* verbatim(const char* text) {
    return text;
}

} // namespace io
