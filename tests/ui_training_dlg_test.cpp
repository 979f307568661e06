// The training set editor on real widgets, with the line item dialog
// scripted as the user would fill it in and the scripted prompter for files
// and messages.

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "io/save_file.h"
#include "platform/application.h"
#include "platform/testing/testing.h"
#include "tests/support/test_support.h"
#include "ui/TrainingDlg.h"
#include "ui/read_warning.h"
#include "ui/resource.h"

using namespace platform;
namespace pt = platform::testing;
using orve_test::TEMP_DIR;

namespace {

using TYPED = std::vector<std::pair<int, std::string>>; // box id, text

// The file type entries both the Save and the Open dialog must offer, in this order. Both tests
// also expect selected_filter 2, which counted from zero is the Training Set entry, so a new entry
// put in front would shift that number too.
const std::vector<std::pair<std::string, std::string>> filters = {
    {"Other (*.*)", "*.*"}, {"Text File (*.txt)", "*.txt"}, {"Training Set (*.trn)", "*.trn"}};

// Opens one editor for each test and drives it by control id. A test first queues what the user
// will do in the next dialog, then clicks the button that opens it, because the click returns only
// when that dialog has been answered. Results are read twice over: from the set, which keeps the
// raw numbers, and from the list, which shows only flags.
class Editor : public ::testing::Test {
protected:
    void SetUp() override { editor.open(); }
    void TearDown() override {
        // The fault hook is set through a free function and not through a member, so it outlives
        // the fixture. Clearing it here keeps a save test that stops halfway from making saves
        // fail in the tests after it.
        io::set_save_fault_hook({});
        pt::clear_scripts();
    }

    // Scripts the next line item dialog: `look` sees it as it opened, then the
    // boxes are cleared and typed into, and Ok (or Cancel) is pressed.
    void script_line(TYPED typed, bool ok = true, std::function<void(DIALOG&)> look = {}) {
        // The script runs later, when a click opens the dialog, and by then script_line has
        // returned. So typed, ok and look are captured by value; references to the parameters
        // would dangle.
        pt::on_next_modal([typed, ok, look](DIALOG& line) {
            // The look comes before the typing, so it sees what the editor put into the dialog and
            // not what the script wrote over it.
            if (look)
                look(line);
            for (const auto& [box, text] : typed) {
                // A box opens with two digits such as "00" and takes no third character, so
                // without this clearing the typed text would not go in.
                line.set_text(box, "");
                pt::type_text(line, box, text);
            }
            pt::click(line, ok ? IDC_LINE_OK : ID_CANCEL);
        });
    }
    // Adds one line through the Add button and Ok. With no argument the boxes stay as they opened,
    // which gives a line of zeros.
    void add(TYPED typed = {}) {
        script_line(std::move(typed));
        pt::click(editor, IDC_TRAINING_ADD);
    }
    // Reads the list as shown: a three digit number that is the line's position, not its id, then
    // eight input flags and four output flags. An input of 5 appears here as 01, so tests that
    // care about the stored value must ask the set.
    std::vector<std::string> lines() {
        std::vector<std::string> all;
        for (int i = 0; i < editor.line_count(IDC_TRAINING_LIST); ++i)
            all.push_back(editor.line_text(IDC_TRAINING_LIST, i));
        return all;
    }
    // Goes straight to the set without any dialog, which makes filling it with hundreds of
    // patterns cheap. The initializer names only the first input; the other seven and all the
    // outputs become zero.
    void append_pattern(int id, double first_input = 0.0) {
        double in[8] = {first_input}, out[4] = {};
        editor.training_set().append(std::make_unique<PATTERN>(8, 4, id, in, out));
    }
    TRAINING_SET& set() { return editor.training_set(); }
    // Needs at least one prompt to have been shown, since there is no last element in an empty
    // list of calls.
    const pt::PROMPT& last_call() { return prompter.calls().back(); }

    // Members are built in this order and destroyed in reverse, so the application and the
    // prompter exist before the editor and are still there while it goes away.
    APPLICATION app;
    pt::SCRIPTED_PROMPTER prompter;
    TrainingDlg editor{nullptr};
    TEMP_DIR dir;
};

// ---- Add and Edit -------------------------------------------------------------

TEST_F(Editor, AddOfATypedFiveShowsOneAndEditStoresOne) {
    // Three plain lines take positions and ids 0 to 2, so the line under test gets 3 for both.
    add();
    add();
    add();
    std::string number_shown;
    // The callback writes into a local by reference. That works because it runs inside the click
    // below, while the local is still alive.
    script_line({{IDC_LINE_IN_N, "5"}}, true,
                [&](DIALOG& line) { number_shown = line.text(IDC_LINE_NUMBER); });
    pt::click(editor, IDC_TRAINING_ADD);

    EXPECT_EQ(number_shown, "003");
    ASSERT_EQ(set().count(), 4);
    // The new id is the count before the append: three lines were there, so the id is 3.
    EXPECT_EQ(set().pattern_at(3).get_id(), 3);
    // The set keeps the 5 as typed, while the list line checked next shows it as 01.
    EXPECT_EQ(set().pattern_at(3).in_value(0), 5.0);
    EXPECT_EQ(lines()[3], "003   01 00 00 00 00 00 00 00    00 00 00 00");

    // Edit shows the value as a flag; Ok without changes stores that flag.
    std::string shown;
    script_line({}, true, [&](DIALOG& line) {
        shown = line.text(IDC_LINE_IN_N) + " " + line.text(IDC_LINE_NUMBER);
    });
    pt::choose_item(editor, IDC_TRAINING_LIST, 3);
    pt::click(editor, IDC_TRAINING_EDIT);
    EXPECT_EQ(shown, "01 003");
    // The 5 is lost here: Edit filled the box with 01, and Ok read that text back as 1. The id and
    // the count must come through the same Edit untouched.
    EXPECT_EQ(set().pattern_at(3).in_value(0), 1.0);
    EXPECT_EQ(set().pattern_at(3).get_id(), 3);
    EXPECT_EQ(set().count(), 4);
    EXPECT_TRUE(prompter.calls().empty());
}

TEST_F(Editor, OutputBoxesMapToThePatternByName) {
    // N, E, S, W boxes hold 1, 2, 3, 4: the pattern keeps North, South, East,
    // West. The S input box (id 1060) is input 4.
    add({{IDC_LINE_OUT_N, "1"},
         {IDC_LINE_OUT_E, "2"},
         {IDC_LINE_OUT_S, "3"},
         {IDC_LINE_OUT_W, "4"},
         {IDC_LINE_IN_S, "6"}});
    const PATTERN& p = set().pattern_at(0);
    EXPECT_EQ(p.out_value(0), 1.0);
    // The S box held 3 and the E box 2, so these two values change places between the boxes and
    // the pattern. A plain copy by index would give 2 here and 3 on the next line.
    EXPECT_EQ(p.out_value(1), 3.0);
    EXPECT_EQ(p.out_value(2), 2.0);
    EXPECT_EQ(p.out_value(3), 4.0);
    EXPECT_EQ(p.in_value(4), 6.0);
    // Input 5 belongs to the SW box. It must stay 0, or the 6 typed for S has landed in its
    // neighbour.
    EXPECT_EQ(p.in_value(5), 0.0);

    // South only: the line shows the pattern's order, Edit puts it back in
    // the S box, and Ok leaves the 0 and 1 pattern exactly as it was.
    add({{IDC_LINE_OUT_S, "1"}, {IDC_LINE_IN_SW, "1"}});
    EXPECT_EQ(lines()[1], "001   00 00 00 00 00 01 00 00    00 01 00 00");
    std::vector<std::string> boxes;
    // Nothing is typed, so the Ok that follows stores just what Edit put into the boxes. Any slip
    // in the mapping, either going out or coming back, would show in the pattern.
    script_line({}, true, [&](DIALOG& line) {
        for (int box : TrainingSetLine::output_boxes)
            boxes.push_back(line.text(box));
    });
    pt::double_click_line(editor, IDC_TRAINING_LIST, 1); // Edit by double click
    // The boxes are read in the order N, E, S, W, so South is the third text here although it is
    // the second output in the list line.
    EXPECT_EQ(boxes, (std::vector<std::string>{"00", "00", "01", "00"}));
    const PATTERN& q = set().pattern_at(1);
    double want_in[8] = {0, 0, 0, 0, 0, 1, 0, 0}, want_out[4] = {0, 1, 0, 0};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(q.in_value(i), want_in[i]) << i;
    for (int j = 0; j < 4; ++j)
        EXPECT_EQ(q.out_value(j), want_out[j]) << j;
}

TEST_F(Editor, CancelAddsAndChangesNothing) {
    // The kept line has only E on, which is input 2. The cancelled dialogs type into N, input 0,
    // so a value that leaked through would be told apart from the line's own.
    add({{IDC_LINE_IN_E, "1"}});
    script_line({{IDC_LINE_IN_N, "1"}}, false);
    pt::click(editor, IDC_TRAINING_ADD);
    // The same cancelled typing again, now through Edit on the existing line, where a leak would
    // change a pattern and not the count.
    script_line({{IDC_LINE_IN_N, "1"}}, false);
    pt::choose_item(editor, IDC_TRAINING_LIST, 0);
    pt::click(editor, IDC_TRAINING_EDIT);
    ASSERT_EQ(set().count(), 1);
    EXPECT_EQ(set().pattern_at(0).in_value(0), 0.0);
    EXPECT_EQ(lines(), (std::vector<std::string>{"000   00 00 01 00 00 00 00 00    00 00 00 00"}));
}

// ---- ids and Remove -------------------------------------------------------------

TEST_F(Editor, IdsStayWithTheirPatternsAndAddTakesTheCount) {
    for (int i = 0; i < 6; ++i)
        add();
    EXPECT_EQ(set().pattern_at(5).get_id(), 5);
    // Removing position 0 moves the others up by one: the pattern with id 5 goes from position 5
    // to position 4, and its line is now numbered 004.
    pt::choose_item(editor, IDC_TRAINING_LIST, 0);
    pt::click(editor, IDC_TRAINING_REMOVE);
    ASSERT_EQ(set().count(), 5);
    EXPECT_EQ(set().pattern_at(4).get_id(), 5); // position 4, still id 5
    EXPECT_EQ(lines().back().substr(0, 3), "004");
    // Five lines are left, so the new one gets id 5 as well. Two patterns now share an id, which
    // is why an id cannot be used to find a line; only the position can.
    add();
    EXPECT_EQ(set().pattern_at(5).get_id(), 5); // the count, an id that exists
}

TEST_F(Editor, RemoveSelectsTheLineThatMovedUpAndNothingAfterTheLast) {
    for (int i = 0; i < 5; ++i)
        add({{IDC_LINE_IN_N, std::to_string(i)}}); // line i has N on when i > 0
    // Positions and ids are still equal here, 0 to 4. Removing position 2 brings id 3 into its
    // place, and the selection stays at 2 on that line.
    pt::choose_item(editor, IDC_TRAINING_LIST, 2);
    pt::click(editor, IDC_TRAINING_REMOVE);
    ASSERT_EQ(set().count(), 4);
    EXPECT_EQ(editor.selection(IDC_TRAINING_LIST), 2);
    EXPECT_EQ(set().pattern_at(2).get_id(), 3);
    std::vector<std::string> numbers;
    for (const std::string& line : lines())
        numbers.push_back(line.substr(0, 3));
    EXPECT_EQ(numbers, (std::vector<std::string>{"000", "001", "002", "003"}));

    // The last of four lines, the one with id 4. Nothing moves up into its place, so the selection
    // becomes -1.
    pt::choose_item(editor, IDC_TRAINING_LIST, 3);
    pt::click(editor, IDC_TRAINING_REMOVE);
    EXPECT_EQ(set().count(), 3);
    EXPECT_EQ(editor.selection(IDC_TRAINING_LIST), -1);

    // With no selection, Edit opens no line item dialog (an unscripted one
    // would fail the test) and Remove removes nothing.
    pt::click(editor, IDC_TRAINING_EDIT);
    pt::click(editor, IDC_TRAINING_REMOVE);
    EXPECT_EQ(set().count(), 3);
    // Id 3 is still the last line after the removal of id 4, so the Remove without a selection did
    // not fall back on the end of the list.
    EXPECT_EQ(set().pattern_at(2).get_id(), 3);
}

// ---- Save ---------------------------------------------------------------------

TEST_F(Editor, SaveOfAnEmptySetShowsNoFileDialog) {
    // Only messages are scripted: a file dialog would fail the test.
    prompter.answer_message();
    pt::click(editor, IDC_TRAINING_SAVE);
    // The second way to an empty set: a line is added and then cleared away. Save must refuse here
    // just as it did for a set that never held a line.
    add();
    pt::click(editor, IDC_TRAINING_CLEAR);
    EXPECT_EQ(editor.line_count(IDC_TRAINING_LIST), 0);
    EXPECT_EQ(set().count(), 0);
    prompter.answer_message();
    pt::click(editor, IDC_TRAINING_SAVE);
    // Two calls for two Saves: each shows its one message and nothing else. The size is asserted
    // first so that the loop cannot pass on an empty list.
    ASSERT_EQ(prompter.calls().size(), 2u);
    for (const pt::PROMPT& call : prompter.calls()) {
        EXPECT_FALSE(call.file);
        EXPECT_EQ(call.text, "Save Error!\r\n\r\nEmpty Training Set!");
        EXPECT_EQ(call.caption, "ERROR!");
        EXPECT_EQ(call.icon, ICON_EXCLAMATION);
    }
}

TEST_F(Editor, SaveWritesTheRecordsAndSaysSaved) {
    add({{IDC_LINE_IN_N, "1"}, {IDC_LINE_IN_NW, "1"}, {IDC_LINE_OUT_N, "1"}});
    add({{IDC_LINE_IN_S, "5"}, {IDC_LINE_OUT_E, "1"}});
    std::string path = dir.file("set.trn");
    // Both answers are queued before the click, as Save asks for the file and reports the result
    // within that one click.
    prompter.answer_file(path);
    prompter.answer_message();
    pt::click(editor, IDC_TRAINING_SAVE);

    ASSERT_EQ(prompter.calls().size(), 2u);
    const FILE_REQUEST& r = prompter.calls()[0].request;
    EXPECT_TRUE(r.save);
    EXPECT_EQ(r.title, "Save Training Set As...");
    EXPECT_EQ(r.initial_name, "ORVENet.trn");
    EXPECT_EQ(r.filters, filters);
    EXPECT_EQ(r.selected_filter, 2);
    EXPECT_EQ(r.default_extension, "trn");
    EXPECT_TRUE(r.confirm_overwrite);
    EXPECT_EQ(last_call().text, "Saved!");
    EXPECT_EQ(last_call().caption, "ORVE");
    EXPECT_EQ(last_call().icon, ICON_NONE);
    // A record is the id, eight inputs and four outputs, separated by tabs and ended by a newline.
    // The numbers are the raw ones: S is written as 5, not as a flag. The E box of the second line
    // comes out third among the outputs, since the file follows the pattern's order.
    EXPECT_EQ(orve_test::read_file(path), "0\t1\t0\t0\t0\t0\t0\t0\t1\t1\t0\t0\t0\n"
                                          "1\t0\t0\t0\t0\t5\t0\t0\t0\t0\t0\t1\t0\n");
}

TEST_F(Editor, AFailingSaveIsReportedAndKeepsTheOldFile) {
    add({{IDC_LINE_IN_E, "1"}});
    std::string path = dir.file("old.trn");
    orve_test::write_file(path, "old contents\n");
    // Each step of the save fails in its turn; then a folder that does not
    // exist.
    for (io::save_step failing :
         {io::save_step::check, io::save_step::create, io::save_step::write, io::save_step::flush,
          io::save_step::close, io::save_step::rename}) {
        // The hook is asked at each step; 0 lets the step go on and an errno value makes it fail.
        // Setting it again replaces the one from the round before, so just one step fails in each
        // round.
        io::set_save_fault_hook(
            [failing](io::save_step step) { return step == failing ? EIO : 0; });
        prompter.answer_file(path);
        prompter.answer_message();
        pt::click(editor, IDC_TRAINING_SAVE);
        EXPECT_EQ(last_call().text, "Unable to save to file!") << static_cast<int>(failing);
        EXPECT_EQ(last_call().caption, "ERROR!");
        EXPECT_EQ(last_call().icon, ICON_EXCLAMATION);
        // The old contents must survive a failure at any of the steps, the rename included. A save
        // that wrote into the target directly would already have damaged it by the write step.
        EXPECT_EQ(orve_test::read_file(path), "old contents\n");
    }
    // Without this the rename fault of the last round would still be set, and the save below could
    // fail for that reason instead of the absent folder.
    io::set_save_fault_hook({});
    prompter.answer_file(dir.file("missing/set.trn"));
    prompter.answer_message();
    pt::click(editor, IDC_TRAINING_SAVE);
    EXPECT_EQ(last_call().text, "Unable to save to file!");
    EXPECT_EQ(prompter.unused(), 0u);
}

// ---- Open -----------------------------------------------------------------------

TEST_F(Editor, OpenAppendsAndKeepsTheFilesIds) {
    std::string fixture = orve_test::data_path("dlg/three.trn");
    prompter.answer_file(fixture);
    // The same file is answered twice, so the second Open shows that lines are appended and not
    // replaced.
    prompter.answer_file(fixture);
    pt::click(editor, IDC_TRAINING_OPEN);
    pt::click(editor, IDC_TRAINING_OPEN);

    const FILE_REQUEST& r = prompter.calls()[0].request;
    EXPECT_FALSE(r.save);
    EXPECT_EQ(r.title, "Open Training Set...");
    EXPECT_EQ(r.initial_name, "");
    EXPECT_EQ(r.filters, filters);
    EXPECT_EQ(r.selected_filter, 2);
    EXPECT_EQ(r.default_extension, "trn");
    ASSERT_EQ(set().count(), 6);
    // The file's own ids are kept, with 7 twice within one file and all three again after the
    // second Open. Unlike Add, Open does not number by the count.
    int ids[6] = {7, 7, 2, 7, 7, 2};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(set().pattern_at(i).get_id(), ids[i]) << i;
    // 0.5 is on, -1 is off, 99 is on.
    std::vector<std::string> want = {"000   01 00 00 00 00 00 00 01    01 00 00 00",
                                     "001   00 01 00 00 00 00 00 00    00 00 01 00",
                                     "002   00 00 00 00 00 00 00 00    00 00 00 01"};
    // The second Open gives the same flags under new positions: substr(3) drops the old number,
    // and 003, 004 and 005 take its place.
    for (int i = 0; i < 3; ++i)
        want.push_back("00" + std::to_string(i + 3) + want[i].substr(3));
    EXPECT_EQ(lines(), want);

    // Cancel and a file that cannot be opened change nothing.
    prompter.answer_file(std::nullopt);
    // Cancel in the file dialog ends the Open without a message, so only the file answer was
    // queued.
    pt::click(editor, IDC_TRAINING_OPEN);
    // Two ways to fail: a path where there is no file, and a folder, which exists but is no file
    // to read.
    for (const std::string& bad : {dir.file("missing.trn"), dir.path()}) {
        prompter.answer_file(bad);
        prompter.answer_message();
        pt::click(editor, IDC_TRAINING_OPEN);
        EXPECT_EQ(last_call().text, "Unable to open file.");
        EXPECT_EQ(last_call().caption, "ERROR!");
        EXPECT_EQ(last_call().icon, ICON_EXCLAMATION);
    }
    EXPECT_EQ(set().count(), 6);
    EXPECT_EQ(prompter.unused(), 0u);
}

// An Open that read no line at all says so (it used to say nothing), with
// the file's name; the set stays as it was.
TEST_F(Editor, AnOpenThatReadsNoLineSaysSo) {
    add({{IDC_LINE_IN_N, "1"}});
    struct {
        const char* name;
        const char* text;
        const char* detail;
    } files[] = {{"empty.trn", "", "the file holds no text"},
                 {"blank.trn", "\n  \n\t\n", "the file holds no text"},
                 {"words.trn", "\nhello world\n",
                  "line 2: \"hello\" is not a whole number from -2147483648 to 2147483647 (the id "
                  "of the line item)"}};
    for (const auto& f : files) {
        const std::string path = dir.file(f.name);
        orve_test::write_file(path, f.text);
        prompter.answer_file(path);
        prompter.answer_message();
        pt::click(editor, IDC_TRAINING_OPEN);
        EXPECT_EQ(last_call().text, "No training set line could be read from\n" + path) << f.name;
        EXPECT_EQ(last_call().caption, "ERROR!");
        EXPECT_EQ(last_call().icon, ICON_EXCLAMATION);
        EXPECT_EQ(last_call().detail, f.detail);
        EXPECT_EQ(set().count(), 1) << f.name;
    }
    EXPECT_EQ(editor.history().undo_count(), 1u); // the Add: the Opens changed nothing
    EXPECT_EQ(prompter.unused(), 0u);
}

// An Open that read some lines but stopped before the end of the file keeps
// them (stored files rely on that) and warns: how many, and why the next
// did not read. One that read the whole file says nothing.
TEST_F(Editor, AnOpenThatStopsEarlyKeepsWhatItReadAndWarns) {
    const std::string record = "3\t1\t0\t0\t0\t0\t0\t0\t1\t1\t0\t0\t0\n";
    const struct {
        const char* name;
        std::string text;
        int read;
        std::string what, why;
    } files[] = {
        {"two.trn", record + record + "4 1 0 0 x\n" + record, 2,
         "Only 2 training set lines were read",
         "line 3: \"x\" is not a number (input 4 of the line item)"},
        {"one.trn", record + "4 1 0 0 0 0 0 0 1 1 0 0 nan\n", 1,
         "Only 1 training set line was read",
         "line 2: \"nan\" is not a number (output 4 of the line item)"},
        {"whole.trn", record + record + "\n \n", 2, "", ""},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const std::string path = dir.file(f.name);
        orve_test::write_file(path, f.text);
        const int before = set().count();
        prompter.answer_file(path);
        if (!f.what.empty())
            prompter.answer_message();
        const std::size_t calls = prompter.calls().size();
        pt::click(editor, IDC_TRAINING_OPEN);
        EXPECT_EQ(set().count(), before + f.read);
        ASSERT_EQ(prompter.calls().size(), calls + 1 + (f.what.empty() ? 0 : 1));
        if (f.what.empty())
            continue;
        EXPECT_EQ(last_call().text, f.what + " from\n" + path);
        EXPECT_EQ(last_call().caption, read_warning_caption);
        EXPECT_EQ(last_call().icon, ICON_EXCLAMATION);
        EXPECT_EQ(last_call().detail, f.why);
    }
    EXPECT_EQ(editor.history().undo_count(), 3u); // each Open, the warned ones too
    EXPECT_EQ(prompter.unused(), 0u);
}

// ---- the full set -----------------------------------------------------------------

TEST_F(Editor, AFullSetRefusesAddAndOpenAppendsWhatFits) {
    // Two short of the capacity of 1000, so of the three records in the file the first two fit, at
    // positions 998 and 999.
    for (int i = 0; i < 998; ++i)
        append_pattern(i);
    std::string fixture = orve_test::data_path("dlg/three.trn");
    prompter.answer_file(fixture);
    prompter.answer_message();
    pt::click(editor, IDC_TRAINING_OPEN);
    EXPECT_EQ(last_call().text, "The training set is full (1000 lines).");
    EXPECT_EQ(last_call().caption, "ERROR!");
    EXPECT_EQ(last_call().icon, ICON_EXCLAMATION);
    ASSERT_EQ(set().count(), 1000);
    EXPECT_EQ(set().pattern_at(999).get_id(), 7); // the second record, the third left out
    EXPECT_EQ(editor.line_count(IDC_TRAINING_LIST), 1000);
    EXPECT_EQ(editor.line_text(IDC_TRAINING_LIST, 999).substr(0, 3), "999");

    // Add says so before any line item dialog opens (none is scripted).
    prompter.answer_message();
    pt::click(editor, IDC_TRAINING_ADD);
    EXPECT_EQ(last_call().text, "The training set is full (1000 lines).");
    EXPECT_EQ(set().count(), 1000);

    // One line free again: Add works.
    pt::choose_item(editor, IDC_TRAINING_LIST, 0);
    pt::click(editor, IDC_TRAINING_REMOVE);
    add();
    EXPECT_EQ(set().count(), 1000);
    // The Remove left 999 lines, so the count gives the new line id 999.
    EXPECT_EQ(set().pattern_at(999).get_id(), 999);
    EXPECT_EQ(prompter.unused(), 0u);
}

// ---- closing ----------------------------------------------------------------------

TEST_F(Editor, OnlyCloseAndTheCloseBoxCloseItAndTheLinesSurvive) {
    add({{IDC_LINE_IN_W, "1"}});
    add({{IDC_LINE_OUT_W, "1"}});
    std::vector<std::string> before = lines();
    // A line is selected on purpose, so that the -1 after reopening shows the selection is not
    // carried over.
    pt::choose_item(editor, IDC_TRAINING_LIST, 0);
    pt::press_key(editor, pt::KEY_ESCAPE);
    EXPECT_TRUE(editor.is_open());
    // The Close button carries ID_CANCEL. Escape, which would often stand for the same command in
    // a dialog, has just been shown to do nothing.
    pt::click(editor, ID_CANCEL);
    EXPECT_FALSE(editor.is_open());

    // The same object is opened again. The set belongs to the editor object and not to its window,
    // so the list is filled from it anew.
    editor.open();
    EXPECT_EQ(editor.text(0), "Training Set Editor");
    EXPECT_EQ(lines(), before);
    EXPECT_EQ(editor.selection(IDC_TRAINING_LIST), -1);
    pt::press_key(editor, pt::KEY_ESCAPE);
    EXPECT_TRUE(editor.is_open());
    pt::close_box(editor);
    EXPECT_FALSE(editor.is_open());
    editor.open();
    EXPECT_EQ(lines(), before);
    EXPECT_EQ(set().count(), 2);
}

} // namespace
