// The program in German: the catalogue the build makes, under a German
// locale built for the test, in the main window's menus and controls and in
// one of orve-lab's refusals; in the C locale the English stays.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "environment/menu_commands.h"
#include "experiment/parse_error_words.h"
#include "io/numbers.h"
#include "io/translate.h"
#include "learning/backprop.h"
#include "platform/application.h"
#include "platform/testing/testing.h"
#include "tests/support/lab_files.h"
#include "tests/support/run_program.h"
#include "tests/support/test_support.h"
#include "tests/support/trainer_dialog.h"
#include "tests/support/training_sets.h"
#include "tests/support/window_test.h"
#include "ui/AboutDlg.h"
#include "ui/ExploreDlg.h"
#include "ui/NetworkViewDlg.h"
#include "ui/TrainerDlg.h"
#include "ui/TrainingDlg.h"
#include "ui/TrainingSetLine.h"
#include "ui/VortleDlg.h"
#include "ui/resource.h"

using namespace platform;
namespace pt = platform::testing;

namespace {

// A file a reader refuses, the orve-lab command that reads it, and the reason
// given after the file's name, in English and in German.
struct REFUSED_FILE {
    std::string name;    // in the test's folder, "net/..." of tests/data, or "/dev/..."
    std::string content; // what the test writes there; none for the others
    std::string command; // train, eval or check
    const char* english;
    const char* german;
};

const std::string record = "0 1 0 0 0 0 0 0 1 1 0 0 0\n";

const REFUSED_FILE refused_files[] = {
    {"short.trn", record + "1 1 0 0\n", "train",
     "line 2: 4 values where a line item has an id and 12 numbers; 1 record read before it",
     "Zeile 2: 4 Werte, wo eine Zeile eine Kennung und 12 Zahlen hat; 1 Zeile davor gelesen"},
    {"word.trn", "0 1 x 0 0 0 0 0 1 1 0 0 0\n", "train",
     "line 1: \"x\" is not a number (input 2); 0 records read before it",
     "Zeile 1: „x“ ist keine Zahl (Eingang 2); 0 Zeilen davor gelesen"},
    {"net/bad_text_for_weight.net", "", "eval",
     "line 17: \"abc\" is not a number (the weight of link record 2)",
     "Zeile 17: „abc“ ist keine Zahl (das Gewicht von Verbindungssatz 2)"},
    {"net/bad_hidden_one_value.net", "", "eval",
     "line 15: node record 3 (a hidden node) has 1 values; it needs at least 3",
     "Zeile 15: Knotensatz 3 (ein verdeckter Knoten): Anzahl der Werte 1, nötig sind mindestens 3"},
    {"version.orvx", R"({"format": "orve-experiment", "format_version": 1})", "check",
     "program_version: missing", "program_version: fehlt"},
    {"size.orvx",
     R"({"format": "orve-experiment", "format_version": 1, "program_version": "1", "note": "",)"
     R"( "grid": {"cell_size": 99, "grid_size": 20, "bob": null, "cells": []},)"
     R"( "training_set": [], "run": null, "network": null, "walk": null})",
     "check", "grid.cell_size: 99 is not a whole number from 1 to 30",
     "grid.cell_size: 99: erwartet wird eine ganze Zahl von 1 bis 30"},
    {"cut.orvx", R"({"format": "orve-experiment", )", "check",
     "line 1, column 31: syntax error while parsing object key - unexpected end of input; "
     "expected string literal",
     "Zeile 1, Spalte 31: Syntaxfehler beim Lesen eines Objektschlüssels - unerwartet: das Ende "
     "der Eingabe; erwartet wurde eine Zeichenkette"},
    {"tab.orvx", "{\"note\": \"a\tb\"}", "check",
     "line 1, column 12: syntax error while parsing value - invalid string: control character "
     "U+0009 (HT) must be escaped to \\u0009 or \\t; last read: '\"a<U+0009>'",
     "Zeile 1, Spalte 12: Syntaxfehler beim Lesen eines Werts - ungültige Zeichenkette: das "
     "Steuerzeichen U+0009 (HT) muss als \\u0009 oder \\t geschrieben werden; zuletzt gelesen: "
     "'\"a<U+0009>'"},
    {"minus.orvx", "[-x]", "check",
     "line 1, column 3: syntax error while parsing value - invalid number; expected digit after "
     "'-'; last read: '-x'",
     "Zeile 1, Spalte 3: Syntaxfehler beim Lesen eines Werts - ungültige Zahl; nach '-' fehlt "
     "eine Ziffer; zuletzt gelesen: '-x'"},
    {"huge.orvx", "[1e400]", "check", "number overflow parsing '1e400'", "Zahl zu groß: '1e400'"},
    {"/dev/null", "", "check", "cannot open the file: it is not a regular file",
     "die Datei kann nicht geöffnet werden: sie ist keine gewöhnliche Datei"},
};

// Runs each refused file's command in the environment's language; the
// mismatches, one a line, or "" when each exits with 1 and the reason
// `reason` picks.
std::string refusals_differing(const orve_test::TEMP_DIR& dir, const char* REFUSED_FILE::*reason) {
    const std::string set = orve_test::write_set(dir, "set.trn", orve_test::learnable);
    std::string report;
    for (const REFUSED_FILE& f : refused_files) {
        const std::string path = f.name[0] == '/'               ? f.name
                                 : f.name.rfind("net/", 0) == 0 ? orve_test::data_path(f.name)
                                                                : dir.file(f.name);
        if (!f.content.empty())
            orve_test::write_file(path, f.content);
        std::vector<std::string> args = {f.command, path};
        if (f.command == "train")
            args.insert(args.end(), {"--rate", "0.5", "--momentum", "0.9", "--tolerance", "0.1",
                                     "-o", dir.file("out.net")});
        if (f.command == "eval")
            args.insert(args.end(), {set, "--tolerance", "0.1"});
        const orve_test::PROGRAM_RESULT r = orve_test::run_lab(args);
        const std::string want = "orve-lab: " + path + ": " + (f.*reason);
        if (r.exit_code != 1 || r.err != want + "\n")
            report += f.name + ": exit " + std::to_string(r.exit_code) + ", " + r.err +
                      "    wanted: " + want + "\n";
    }
    return report;
}

// orve-lab train refusing a learning rate of 0, in the language the
// environment gives.
orve_test::PROGRAM_RESULT refused_rate(const orve_test::TEMP_DIR& dir) {
    const std::string set = orve_test::write_set(dir, "set.trn", orve_test::learnable);
    return orve_test::run_lab({"train", set, "--rate", "0", "--momentum", "0.9", "--tolerance",
                               "0.1", "-o", dir.file("out.net")});
}

// The process and its children in the German locale, built for the test.
class German : public ::testing::Test {
protected:
    void SetUp() override {
        if (!locale.active())
            GTEST_SKIP() << "no German locale: " << locale.why();
        unsetenv("LANGUAGE");
        setenv("LC_ALL", "de_DE.UTF-8", 1);
    }
    void TearDown() override {
        unsetenv("LC_ALL");
        set_translator(nullptr);
    }

    orve_test::DECIMAL_COMMA_LOCALE locale; // de_DE.UTF-8 through LOCPATH
    orve_test::TEMP_DIR dir;
};

// What a window test in German needs, made once the locale is German: the
// clock, the application, the catalogue and the window layer's translator,
// and the prompter.
struct GERMAN_WINDOWS {
    GERMAN_WINDOWS() {
        io::start_translation(ORVE_LOCALE_FOLDER);
        set_translator(&io::tr);
    }
    orve_test::FAKE_CLOCK clock;
    APPLICATION app;
    pt::SCRIPTED_PROMPTER prompter;
};

TEST_F(German, TheMainWindowsMenusAndControlsSpeakGerman) {
    GERMAN_WINDOWS windows;
    ASSERT_EQ(io::translation_language(), "de");
    VortleDlg window;
    window.open();
    EXPECT_EQ(pt::menu_titles(window),
              (std::vector<std::string>{"&Datei", "Netz", "&Trainingsmenge", "&Gitter",
                                        "&Bearbeiten", "&Ansicht"}));
    EXPECT_EQ(pt::menu_item_text(window, IDM_OPEN_NETWORK), "Netz ö&ffnen");
    EXPECT_EQ(pt::menu_item_text(window, IDM_TRAINING_SET_EDITOR), "Trainingsmengen-Editor");
    EXPECT_EQ(window.text(IDC_START_STOP), "Netz starten");
    EXPECT_EQ(window.text(IDC_STATUS_BOX), "Zurzeit ist kein neuronales Netz geladen.");
    // Numbers keep their decimal point, whatever the language.
    EXPECT_EQ(io::format("%.2f", 0.5), "0.50");
}

// The network view's lesson panel, hidden until a lesson starts: its texts
// that do not fit with either choice of digits, on Bob's network, at a
// line's last step.
// The network view of the main window, opened on a fresh 8-4-4 network for
// Bob, with a lesson on the first line of a learnable set started.
NetworkViewDlg& start_lesson(VortleDlg& main) {
    orve_test::fill(main.training_set_editor().training_set(), orve_test::learnable);
    const int sizes[] = {8, 4, 4};
    main.hand_over_network(std::make_unique<GENERIC_BACKPROP_NETWORK>(0.5, 0.9, 3, sizes));
    pt::choose_menu(main, IDM_NETWORK_VIEW);
    NetworkViewDlg& view = main.network_view();
    pt::click(view, IDC_VIEW_LESSON);
    return view;
}

std::string cut_texts_of_the_lesson(VortleDlg& main) {
    NetworkViewDlg& view = start_lesson(main);
    pt::click(view, IDC_LESSON_FINISH);
    std::string report;
    for (int digits = 0; digits < 2; ++digits) {
        EXPECT_TRUE(view.is_shown(IDC_LESSON_KEEP));
        for (const std::string& cut : pt::cut_texts(view))
            report += "lesson: " + cut + "\n";
        pt::click(view, IDC_LESSON_DIGITS);
    }
    view.destroy_window();
    return report;
}

// A chart's titles, labels and legend entries that it cuts short with
// "...", as laid out and drawn now.
std::string cut_texts_of_the_chart(DIALOG& d, int chart) {
    std::string report;
    for (const std::string& shown : pt::chart_texts_shown(d, chart))
        if (shown.find("...") != std::string::npos || shown.find("\u2026") != std::string::npos)
            report += d.dialog_template().caption + ": chart \"" + shown + "\"\n";
    return report;
}

// The charts once runs have named their values in the legend: the trainer
// and the explorer, each after a run without a seed and one with the
// longest seed.
std::string cut_texts_of_the_charts_after_runs(VortleDlg& main) {
    TRAINING_SET set;
    orve_test::fill(set, orve_test::learnable);
    TrainerDlg trainer(&main);
    trainer.set_training_set(&set, set.count());
    trainer.open();
    for (const char* seed : {"", "4294967295"}) {
        orve_test::enter_values(trainer, "0.9", "0.25", "0.1");
        orve_test::type_into(trainer, IDC_TRAINER_MAX_EPOCHS, "101");
        orve_test::type_into(trainer, IDC_TRAINER_SEED, seed);
        pt::click(trainer, IDC_TRAINER_TRAIN);
    }
    trainer.redraw_chart(IDC_TRAINER_CHART);
    std::string report = cut_texts_of_the_chart(trainer, IDC_TRAINER_CHART);
    trainer.end_dialog(ID_CANCEL);

    main.world().set_cell(1, 1, STARTING_POINT);
    pt::on_next_modal([&](DIALOG& explore) {
        for (const char* seed : {"", "4294967295"}) {
            orve_test::type_into(explore, IDC_EXPLORE_EPISODES, "3");
            orve_test::type_into(explore, IDC_EXPLORE_SEED, seed);
            pt::click(explore, IDC_EXPLORE_RUN);
        }
        explore.redraw_chart(IDC_EXPLORE_CHART);
        report += cut_texts_of_the_chart(explore, IDC_EXPLORE_CHART);
        pt::click(explore, IDC_EXPLORE_CLOSE);
    });
    pt::choose_menu(main, IDM_LET_BOB_EXPLORE);
    return report;
}

// Every window of the program, laid out as it opens, and the texts of it
// that do not fit; "" when all do.
std::string cut_texts_of_every_window(double scale = 1.0) {
    orve_test::FAKE_CLOCK clock;
    orve_test::SCREEN_SIZE screen{2400, 2000};
    APPLICATION app;
    pt::SCRIPTED_PROMPTER prompter;
    set_text_scale(scale);
    VortleDlg main;
    main.open();
    AboutDlg about(&main);
    TrainingDlg editor(&main);
    TrainingSetLine line(&main);
    TrainerDlg trainer(&main);
    NetworkViewDlg view(&main);
    ExploreDlg explore(&main);
    std::string report;
    for (DIALOG* d :
         std::initializer_list<DIALOG*>{&main, &about, &editor, &line, &trainer, &view, &explore}) {
        if (d != &main)
            d->open();
        for (const std::string& cut : pt::cut_texts(*d))
            report += d->dialog_template().caption + ": " + cut + "\n";
        const int chart = d == &trainer ? IDC_TRAINER_CHART : d == &explore ? IDC_EXPLORE_CHART : 0;
        if (chart)
            report += cut_texts_of_the_chart(*d, chart);
        if (d != &main)
            d->end_dialog(ID_CANCEL);
    }
    report += cut_texts_of_the_lesson(main);
    report += cut_texts_of_the_charts_after_runs(main);
    set_text_scale(1.0);
    return report;
}

TEST_F(German, EveryWindowHoldsItsTexts) {
    io::start_translation(ORVE_LOCALE_FOLDER);
    set_translator(&io::tr);
    EXPECT_EQ(cut_texts_of_every_window(), "");
    EXPECT_EQ(cut_texts_of_every_window(1.5), "") << "with Larger Text";
}

TEST_F(German, OrveLabRefusesInGerman) {
    const orve_test::PROGRAM_RESULT r = refused_rate(dir);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_NE(r.err.find("--rate: 0: erwartet wird eine Zahl größer als 0"), std::string::npos)
        << r.err;
}

// The command line's refusals that CLI11 words, in German, with orve-lab's
// usage after them and the exit status of a usage error; and its help's
// headings.
TEST_F(German, TheCommandLinesRefusalsAndHelpSpeakGerman) {
    const std::vector<std::string> train = {"train", "s.trn",       "--rate", "0.5", "--momentum",
                                            "0.9",   "--tolerance", "0.1",    "-o",  "x.net"};
    const auto plus = [](std::vector<std::string> args, std::vector<std::string> more) {
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    const struct {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{}, "orve-lab: es fehlt ein Unterbefehl"},
        {{"train", "--rate", "0.5"}, "orve-lab train: SET.trn fehlt"},
        {{"train", "--rate"}, "orve-lab train: --rate: es fehlt 1 Wert R"},
        {plus(train, {"--bogus"}), "orve-lab train: dieses Argument wurde nicht erwartet: --bogus"},
        {plus(train, {"b.trn", "c.trn"}),
         "orve-lab train: diese Argumente wurden nicht erwartet: c.trn b.trn"},
        {plus(train, {"--quiet=abc"}), "orve-lab train: kein gültiger Wert: --quiet = abc"},
        {{"sweep", "s.trn", "--experiment", "e.orvx"},
         "orve-lab sweep: SET.trn schließt --experiment aus"},
        {{"sweep", "s.trn", "--start", "0,0", "--rate", "0.5", "--momentum", "0.9", "--tolerance",
          "0.1", "--seeds", "1", "--max-epochs", "5", "-o", "r.csv"},
         "orve-lab sweep: --start geht nur zusammen mit --layout"},
    };
    for (const auto& c : cases) {
        const orve_test::PROGRAM_RESULT r = orve_test::run_lab(c.args, dir.path());
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_EQ(r.err.rfind(c.says + "\nAufruf: orve-lab ", 0), 0u) << r.err;
    }
    const std::string help = orve_test::run_lab({"merge", "--help"}).out;
    for (const char* heading : {"\nArgumente:\n  SHARD.csv TEXT ... PFLICHT ", "\nOptionen:\n"})
        EXPECT_NE(help.find(heading), std::string::npos) << help;
}

// merge refusing what is not a shard, and a shard whose row was edited: the
// reasons in German, the file's own words (its first line, a column's name)
// as the file has them.
TEST_F(German, MergeRefusesInGerman) {
    const std::string set = orve_test::write_set(dir, "set.trn", orve_test::learnable);
    const std::string shard = dir.file("s1.csv");
    orve_test::PROGRAM_RESULT r = orve_test::run_lab(
        {"sweep", set, "--rate", "0.5", "--momentum", "0.9", "--tolerance", "0.1", "--seeds", "1-2",
         "--max-epochs", "5", "--shard", "1/2", "-o", shard});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::string edited = orve_test::read_file(shard);
    const std::size_t row0 = edited.find("\n0,0.5,") + 1; // line 11
    ASSERT_NE(row0, 0u) << edited;
    edited.replace(row0, 5, "0,0.25");
    orve_test::write_file(dir.file("edited.csv"), edited);
    orve_test::write_file(dir.file("other.csv"), "epoch,learned,error\n");
    const struct {
        std::string file, says;
    } cases[] = {
        {dir.file("edited.csv"), "Zeile 11: Zeile 0: in der Spalte rate steht „0.25“, nicht 0.5, "
                                 "wie es der Plan des Durchlaufs vorgibt"},
        {dir.file("other.csv"), "kein Teil eines Durchlaufs von orve-lab (die erste Zeile ist "
                                "nicht „# orve-lab sweep ... shard K/N“)"},
    };
    for (const auto& c : cases) {
        r = orve_test::run_lab({"merge", c.file, "-o", dir.file("m.csv")});
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.err, "orve-lab: " + c.file + ": " + c.says + "\n");
    }
}

TEST_F(German, OrveLabGivesTheFileReadersReasonsInGerman) {
    EXPECT_EQ(refusals_differing(dir, &REFUSED_FILE::german), "");
}

// The JSON library's errors are read back from its English: one of a shape or
// with a word the reading does not know stays as the library wrote it.
TEST_F(German, AParseErrorOfAnUnknownShapeStaysAsTheLibraryWroteIt) {
    io::start_translation(ORVE_LOCALE_FOLDER);
    EXPECT_EQ(parse_error_words("line 2, column 1: syntax error - unexpected end of input"),
              "Zeile 2, Spalte 1: Syntaxfehler - unerwartet: das Ende der Eingabe");
    for (const char* english : {
             "line 2, column 1: syntax error while parsing a novelty - unexpected end of input",
             "line 2, column 1: syntax error - unexpected comet; expected string literal",
             "line 2, column 1: syntax error - invalid glyph; last read: 'x'",
             "line 2: syntax error - unexpected end of input",
             "attempting to parse an empty input",
         })
        EXPECT_EQ(parse_error_words(english), english);
    EXPECT_EQ(library_error_words("number overflow parsing '1e400'"), "Zahl zu groß: '1e400'");
    EXPECT_EQ(library_error_words("type must be number, but is string"),
              "type must be number, but is string");
}

// A training set the editor reads only in part: the warning, and the reason
// under it, in German.
TEST_F(German, TheEditorTellsOfASetReadInPartInGerman) {
    GERMAN_WINDOWS windows;
    TrainingDlg editor(nullptr);
    editor.open();
    const std::string path = dir.file("part.trn");
    orve_test::write_file(path, record + record + "4 1 0 0 x\n" + record);
    windows.prompter.answer_file(path);
    windows.prompter.answer_message();
    pt::click(editor, IDC_TRAINING_OPEN);
    EXPECT_EQ(editor.training_set().count(), 2);
    const pt::PROMPT& warning = windows.prompter.calls().back();
    EXPECT_EQ(warning.text, "Nur 2 Zeilen der Trainingsmenge wurden gelesen aus\n" + path);
    EXPECT_EQ(warning.caption, "WARNUNG!");
    EXPECT_EQ(warning.detail, "Zeile 3: „x“ ist keine Zahl (Eingang 4 der Zeile)");
    EXPECT_EQ(windows.prompter.unused(), 0u);
}

// The lesson's step texts on screen: the step in words, then its arithmetic.
TEST_F(German, TheLessonShowsItsStepsInGerman) {
    GERMAN_WINDOWS windows;
    VortleDlg main;
    main.open();
    NetworkViewDlg& view = start_lesson(main);
    pt::click(view, IDC_LESSON_NEXT);
    const std::regex first(R"(Schritt 1 von (\d+): Eingangsknoten \d+, Wert gesetzt\r\nWert = 1)");
    EXPECT_TRUE(std::regex_match(view.text(IDC_LESSON_TEXT), first)) << view.text(IDC_LESSON_TEXT);
    pt::click(view, IDC_LESSON_FINISH);
    const std::regex last(
        R"(Schritt (\d+) von \1: Verbindung \d+ von Knoten \d+ zum verdeckten Knoten \d+, )"
        R"(Gewichtsänderung\r\nΔ = o_i × \(η × δ\) = [^;]+; w = \(α × p \+ Δ\) \+ w_alt = [^;]+; )"
        R"(p = Δ = \S+)");
    EXPECT_TRUE(std::regex_match(view.text(IDC_LESSON_TEXT), last)) << view.text(IDC_LESSON_TEXT);
    view.destroy_window();
}

// The numbers of a text, in their order.
std::vector<std::string> numbers_in(const std::string& text) {
    static const std::regex number(R"(-?[0-9][0-9.e+-]*)");
    std::vector<std::string> found;
    for (std::sregex_iterator m(text.begin(), text.end(), number), end; m != end; ++m)
        found.push_back(m->str());
    return found;
}

// orve-lab explain: the text is the English one's numbers in German words;
// the CSV and the network after the line are files, the same in every
// language.
TEST_F(German, ExplainTellsTheStepsInGermanAndKeepsItsFiles) {
    const std::string set = orve_test::write_set(dir, "set.trn", orve_test::road);
    const std::string net =
        orve_test::train_network_file(dir, set, "net.net", {"--max-epochs", "3"}, 3);
    auto explain = [&](const char* locale, const char* format) {
        setenv("LC_ALL", locale, 1);
        const std::string after = dir.file(std::string(locale) + format + ".net");
        orve_test::PROGRAM_RESULT r = orve_test::run_lab(
            {"explain", net, set, "--line", "2", "--format", format, "-o", after});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        return std::pair{r.out, orve_test::read_file(after)};
    };
    const auto [english_csv, english_after] = explain("C", "csv");
    const auto [english_text, english_text_after] = explain("C", "text");
    const auto [german_csv, german_after] = explain("de_DE.UTF-8", "csv");
    const auto [german_text, german_text_after] = explain("de_DE.UTF-8", "text");
    EXPECT_EQ(german_csv, english_csv);
    EXPECT_EQ(german_after, english_after);
    EXPECT_EQ(german_text_after, english_after);

    const std::vector<std::string> english = orve_test::lines_of(english_text);
    const std::vector<std::string> german = orve_test::lines_of(german_text);
    ASSERT_EQ(german.size(), english.size());
    static const std::regex english_word(
        R"(\b(Step|of|node|link|from|to|sum|value|weight|hidden|output|input|forward|target|error|)"
        R"(update|set|term|the|w_old)\b)");
    for (std::size_t i = 0; i < german.size(); ++i) {
        EXPECT_EQ(numbers_in(german[i]), numbers_in(english[i])) << german[i];
        EXPECT_FALSE(std::regex_search(german[i], english_word)) << german[i];
    }
    // Every kind of step is there, in its German words.
    for (const char* words :
         {": Eingangsknoten ", ": verdeckter Knoten ", ": Ausgangsknoten ",
          ", Vorwärtsrechnung: Summe = ", "; Wert = 1 / (exp(-",
          ", Zielwert gesetzt: t = ", ", Fehlerterm: δ = (1 - o) × o × (t - o)",
          "die Gewichte w_jk hat die nachfolgende Schicht", " zum verdeckten Knoten ",
          " zum Ausgangsknoten ", ", Gewichtsänderung: Δ = "})
        EXPECT_NE(german_text.find(words), std::string::npos) << words;
}

// The trainer dialog's progress box, which people read, speaks German; the
// progress file of orve-lab train, which scripts read, stays English. Both
// have the same numbers, spacing and line ends.
TEST_F(German, TheProgressBoxSpeaksGermanAndTheProgressFileStaysEnglish) {
    GERMAN_WINDOWS windows;
    TRAINING_SET set;
    orve_test::fill(set, orve_test::contradicting);
    TrainerDlg trainer(nullptr);
    trainer.set_training_set(&set, set.count());
    trainer.open();
    orve_test::enter_values(trainer, "0.9", "0.5", "0.1");
    orve_test::type_into(trainer, IDC_TRAINER_MAX_EPOCHS, "201");
    orve_test::type_into(trainer, IDC_TRAINER_SEED, "7");
    pt::click(trainer, IDC_TRAINER_TRAIN);
    const std::string box = trainer.text(IDC_TRAINER_PROGRESS);
    trainer.end_dialog(ID_CANCEL);

    const std::string file = dir.file("progress.txt");
    const orve_test::PROGRAM_RESULT r = orve_test::run_lab(
        {"train", orve_test::write_set(dir, "set.trn", orve_test::contradicting), "--rate", "0.5",
         "--momentum", "0.9", "--tolerance", "0.1", "--max-epochs", "201", "--seed", "7", "-o",
         dir.file("out.net"), "--progress", file, "--quiet"});
    ASSERT_EQ(r.exit_code, 3) << r.err; // the epoch limit
    const std::string english = orve_test::read_file(file);
    const std::regex line(R"(\d+\.   \d/2  Error: \d\.\d{15}\r\n)");
    const std::string closing = "\r\nNetwork training complete!";
    EXPECT_EQ(std::regex_replace(english, line, ""), closing) << english;
    EXPECT_EQ(std::count(english.begin(), english.end(), '\n'), 4) << "epochs 0, 100, 200";

    std::string german = std::regex_replace(english, std::regex("  Error: "), "  Fehler: ");
    german.replace(german.size() - closing.size(), closing.size(),
                   "\r\nNetztraining abgeschlossen!");
    EXPECT_EQ(box, german);
}

TEST(English, EveryWindowHoldsItsTexts) {
    EXPECT_EQ(cut_texts_of_every_window(), "");
    EXPECT_EQ(cut_texts_of_every_window(1.5), "") << "with Larger Text";
}

TEST(English, TheCLocaleKeepsTheEnglishTexts) {
    orve_test::TEMP_DIR dir;
    unsetenv("LANGUAGE");
    setenv("LC_ALL", "C", 1);
    const orve_test::PROGRAM_RESULT r = refused_rate(dir);
    unsetenv("LC_ALL");
    EXPECT_NE(r.err.find("--rate: 0 is not a number greater than 0"), std::string::npos) << r.err;
    setenv("LC_ALL", "C", 1);
    EXPECT_EQ(refusals_differing(dir, &REFUSED_FILE::english), "");
    unsetenv("LC_ALL");
    // The catalogue bound, a C locale takes none of it.
    io::start_translation(ORVE_LOCALE_FOLDER);
    EXPECT_EQ(io::translation_language(), "");
    EXPECT_STREQ(io::tr("Start Network"), "Start Network");
}

} // namespace
