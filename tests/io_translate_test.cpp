// The translation call: German from the built catalogue under a German
// locale, English everywhere else; and the check that every text the
// windows and orve-lab show goes through it.

#include "io/translate.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// ---- the source check ------------------------------------------------------------
//
// A string literal in the windows' and orve-lab's sources is a text the user
// may read, unless it is the whole argument of a translation call (tr,
// tr_noop, tr_plural, or verbatim for what stays as it stands), an include
// or a static_assert's message, or has a shape no sentence has: no two
// letters in a row (once format directives and escapes are gone), an option
// name (--rate), one lower-case word or a row of them with commas (a key, a
// column header), a file name or pattern (*.net, share/orve/examples), a key
// chord (Ctrl+Z).

struct LITERAL {
    int line = 0;
    std::string text;
};

bool word_free(const std::string& text) {
    static const std::regex directive(
        R"(%[-+ #0']*(\*|[0-9]+)?(\.(\*|[0-9]+))?(hh|h|ll|l|L|z|j|t)?[diouxXeEfFgGaAcspn%]|%[0-9]|\\x[0-9a-fA-F]+|\\.)");
    static const std::regex two_letters("[A-Za-z]{2}");
    return !std::regex_search(std::regex_replace(text, directive, " "), two_letters);
}

bool machine_shaped(const std::string& text) {
    static const std::regex shapes[] = {
        std::regex(R"(-{1,2}[a-z][a-z0-9-]*=?)"),               // an option name
        std::regex(R"([a-z][a-z0-9_]*)"),                       // a key, a column, a subcommand
        std::regex(R"(,?[a-z_]+(,[a-z_]*)+(\\n)?)"),            // a header of columns
        std::regex(R"([A-Za-z0-9_*.-]*[./][A-Za-z0-9_*./-]*)"), // a file name or pattern
        std::regex(R"((Ctrl|Shift|Alt)(\+[A-Za-z0-9]+)+)"),     // a key chord
    };
    for (const std::regex& shape : shapes)
        if (std::regex_match(text, shape))
            return true;
    return false;
}

// What may hold a literal as its whole argument.
bool allowed_call(const std::string& name) {
    static const char* const calls[] = {"tr",       "tr_noop",      "tr_plural", "tr_noop_plural",
                                        "verbatim", "static_assert"};
    for (const char* call : calls)
        if (name == call)
            return true;
    return false;
}

// The texts of `source` that bypass the translation call.
std::vector<LITERAL> bypassing(const std::string& source) {
    std::vector<LITERAL> found;
    struct OPEN {
        char bracket;
        std::string call;
    };
    std::vector<OPEN> open;
    std::string last_word; // the identifier just before, if nothing else came since
    char last = 0;         // the last character that is not white space or comment
    int line = 1;
    std::size_t i = 0;
    const std::size_t n = source.size();
    auto skip_space = [&](std::size_t& at) {
        for (;;) {
            while (at < n && std::isspace(static_cast<unsigned char>(source[at])))
                line += source[at++] == '\n';
            if (source.compare(at, 2, "//") == 0) {
                while (at < n && source[at] != '\n')
                    ++at;
            } else if (source.compare(at, 2, "/*") == 0) {
                const std::size_t end = source.find("*/", at + 2);
                const std::size_t stop = end == std::string::npos ? n : end + 2;
                for (; at < stop; ++at)
                    line += source[at] == '\n';
            } else {
                return;
            }
        }
    };
    // One literal from its opening quote (after any prefix); its text.
    auto literal = [&](std::size_t& at, bool raw) {
        std::string text;
        if (raw) {
            const std::size_t paren = source.find('(', at);
            const std::string close = ")" + source.substr(at + 1, paren - at - 1) + "\"";
            const std::size_t end = source.find(close, paren);
            const std::size_t stop = end == std::string::npos ? n : end;
            text = source.substr(paren + 1, stop - paren - 1);
            at = stop == n ? n : stop + close.size();
        } else {
            for (++at; at < n && source[at] != '"'; ++at) {
                if (source[at] == '\\' && at + 1 < n)
                    text += source[at++];
                text += source[at];
            }
            ++at;
        }
        for (char c : text)
            line += c == '\n';
        return text;
    };
    auto at_literal = [&](std::size_t at, bool& raw) {
        std::size_t p = at;
        while (p < n &&
               (source[p] == 'u' || source[p] == 'U' || source[p] == 'L' || source[p] == '8'))
            ++p;
        raw = p < n && source[p] == 'R';
        if (raw)
            ++p;
        return p < n && source[p] == '"' &&
                       (p == at ||
                        !std::isalnum(static_cast<unsigned char>(source[at > 0 ? at - 1 : 0])))
                   ? p
                   : std::string::npos;
    };
    while (i < n) {
        skip_space(i);
        if (i >= n)
            break;
        const char c = source[i];
        if (c == '#' && source.compare(i, 8, "#include") == 0) {
            while (i < n && source[i] != '\n')
                ++i;
            continue;
        }
        bool raw = false;
        if (std::size_t quote = at_literal(i, raw); quote != std::string::npos) {
            const int first_line = line;
            const char before = last;
            std::string text;
            do {
                i = quote;
                text += literal(i, raw);
                skip_space(i);
            } while (i < n && (quote = at_literal(i, raw)) != std::string::npos);
            const char after = i < n ? source[i] : 0;
            const bool whole_argument =
                !open.empty() && open.back().bracket == '(' && allowed_call(open.back().call) &&
                (before == '(' || before == ',') && (after == ')' || after == ',');
            if (!whole_argument && !word_free(text) && !machine_shaped(text))
                found.push_back({first_line, text});
            last = '"';
            last_word.clear();
            continue;
        }
        if (c == '\'') { // a character literal
            i += source[i + 1] == '\\' ? 4 : 3;
            last = c;
            last_word.clear();
            continue;
        }
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            std::size_t end = i;
            while (end < n &&
                   (std::isalnum(static_cast<unsigned char>(source[end])) || source[end] == '_'))
                ++end;
            last_word = source.substr(i, end - i);
            last = 'a';
            i = end;
            continue;
        }
        if (c == '(' || c == '[' || c == '{')
            open.push_back({c, c == '(' ? last_word : ""});
        else if ((c == ')' || c == ']' || c == '}') && !open.empty())
            open.pop_back();
        if (!(c == ':' && i + 1 < n && source[i + 1] == ':'))
            last_word.clear();
        else
            ++i; // io::tr: the name is the word after the colons
        last = c;
        ++i;
    }
    return found;
}

TEST(Texts, TheCheckFindsTheTextsThatBypassTheTranslationCall) {
    struct CASE {
        const char* source;
        std::vector<std::string> bypassing;
    } cases[] = {
        {R"~(set_text(IDC_X, "Start Network");)~", {"Start Network"}},
        {R"~(set_text(IDC_X, io::tr("Start Network"));)~", {}},
        {R"~(set_text(IDC_X, tr("Start " "Network"));)~", {}},
        {R"~(set_text(IDC_X, tr(running ? "Stop" : "Start"));)~", {"Stop", "Start"}},
        {R"~(set_text(IDC_X, tr("Bob") + " moved");)~", {" moved"}},
        {R"~({IDC_ADD, BUTTON, tr_noop("Add"), 31, 76}, {IDC_EDIT, BUTTON, "Edit", 69})~",
         {"Edit"}},
        {R"~(io::format(tr_plural("%d line", "%d lines", n), n))~", {}},
        {R"~(add_checked(sub, "--rate", rate, "the learning rate (> 0)"))~",
         {"the learning rate (> 0)"}},
        {R"~(font(verbatim("MS Sans Serif")); font("MS Sans Serif"))~", {"MS Sans Serif"}},
        {R"~(f("%d,%d\r\n", "epoch,learned,error\n", "*.net", "ORVENet.net", "Ctrl+Z", "bad_move"))~",
         {}},
        {R"~(f("Wall")  // "a comment"
            /* "another" */ static_assert(ok, "a message");)~",
         {"Wall"}},
        {"#include \"ui/resource.h\"\nf(R\"(a raw \"text\")\");", {"a raw \"text\""}},
        {R"~(f('"', "two words");)~", {"two words"}},
    };
    for (const CASE& c : cases) {
        std::vector<std::string> texts;
        for (const LITERAL& l : bypassing(c.source))
            texts.push_back(l.text);
        EXPECT_EQ(texts, c.bypassing) << c.source;
    }
    EXPECT_EQ(bypassing("f(1);\n\ng(\n\"Two words\");").at(0).line, 4);
}

namespace fs = std::filesystem;

// The texts of a source file that bypass the translation call, one a line
// ("ui/AboutDlg.cpp:12: "Close"").
std::string bypassing_in(const std::string& file) {
    std::ifstream in(fs::path(ORVE_SOURCE_ROOT) / file);
    std::stringstream source;
    source << in.rdbuf();
    std::string report;
    for (const LITERAL& l : bypassing(source.str()))
        report += file + ":" + std::to_string(l.line) + ": \"" + l.text + "\"\n";
    return report;
}

const char* const why_it_fails = "texts that bypass the translation call (io/translate.h: tr, "
                                 "tr_noop, tr_plural, or verbatim for what stays as it is)";

TEST(Texts, EveryTextOfTheWindowsAndTheLabGoesThroughTheTranslationCall) {
    std::string report;
    int files = 0;
    for (const char* folder : {"ui", "lab"})
        for (const fs::directory_entry& entry :
             fs::directory_iterator(fs::path(ORVE_SOURCE_ROOT) / folder)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".cpp" && ext != ".h")
                continue;
            ++files;
            report += bypassing_in(std::string(folder) + "/" + entry.path().filename().string());
        }
    // Below the windows: the lesson's step texts and the trainer's progress
    // lines and summaries, which the windows show.
    for (const char* file : {"training/worksheet.h", "training/worksheet.cpp", "training/trainer.h",
                             "training/trainer.cpp"})
        report += bypassing_in(file);
    EXPECT_GT(files, 20);
    EXPECT_EQ(report, "") << why_it_fails;
}

// The readers below the windows, whose reasons a user reads as a message
// box's detail or after "PATH:" from orve-lab.
TEST(Texts, EveryReasonOfTheFileReadersGoesThroughTheTranslationCall) {
    std::string report;
    for (const char* file :
         {"io/read_file.cpp", "io/text_input.cpp", "io/save_file.cpp", "core/records.cpp",
          "learning/network_file.cpp", "learning/adaline.cpp", "learning/finite_check.cpp",
          "training/training_set.cpp", "environment/layout_file.cpp", "experiment/experiment.cpp",
          "experiment/experiment_file.cpp", "experiment/parse_error_words.cpp"})
        report += bypassing_in(file);
    EXPECT_EQ(report, "") << why_it_fails;
}

} // namespace
