// Every refused open shows the window's own message as the box's text and
// the reader's reason under it as the detail. (Every failed save does the
// same: ui_save_faults_test.)

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include "learning/network_file.h"
#include "platform/application.h"
#include "platform/testing/testing.h"
#include "tests/support/test_support.h"
#include "tests/support/window_test.h"
#include "training/training_set.h"
#include "ui/TrainingDlg.h"
#include "ui/VortleDlg.h"
#include "ui/resource.h"

using namespace platform;
namespace pt = platform::testing;

namespace {

// Runs the open commands against a scripted prompter and compares the box it recorded with the
// expected one. The fixture opens the main window and its training set editor before each test;
// refused_open queues the answers, triggers the command and hands back the last prompt. Expected
// reasons come from strerror or from calling the reader directly on the same file, so the tests
// check that the reason reaches the box. The last test covers the opposite case, boxes that must
// carry no detail.
class RefusalReasons : public ::testing::Test {
protected:
    void SetUp() override {
        window.open();
        window.training_set_editor().open();
    }
    // Runs before the members are destroyed, so the editor closes while the window and the
    // application still exist.
    void TearDown() override {
        window.training_set_editor().destroy_window();
        pt::clear_scripts();
    }

    // Opens `path` with the command and returns the box that followed.
    pt::PROMPT refused_open(bool editor, int id, const std::string& path) {
        // Drops the calls of earlier loop turns, so the count of two below means this command's
        // file prompt and its box.
        prompter.clear_calls();
        prompter.answer_file(path);
        prompter.answer_message();
        if (editor)
            pt::click(window.training_set_editor(), id);
        else
            pt::choose_menu(window, id);
        EXPECT_EQ(prompter.calls().size(), 2u);
        EXPECT_EQ(prompter.unused(), 0u);
        return prompter.calls().back();
    }

    // Members are destroyed in reverse order: the window goes before the prompter, application and
    // clock declared above it.
    orve_test::FAKE_CLOCK clock;
    APPLICATION app;
    pt::SCRIPTED_PROMPTER prompter;
    VortleDlg window;
    orve_test::TEMP_DIR dir;
};

TEST_F(RefusalReasons, AFileThatCannotBeOpenedShowsTheSystemsReason) {
    const struct {
        const char* name;
        bool editor;
        int id;
        const char* message;
    } opens[] = {
        {"Open Network", false, IDM_OPEN_NETWORK, "Unable to open file!"},
        {"Open Layout", false, IDM_OPEN_LAYOUT, "Unable to open file!"},
        {"training set Open", true, IDC_TRAINING_OPEN, "Unable to open file."},
    };
    const struct {
        std::string path;
        // The second path is the temporary folder itself: it exists, but is no file to read.
        int err;
    } files[] = {{dir.file("missing"), ENOENT}, {dir.path(), EISDIR}};
    for (const auto& open : opens) {
        for (const auto& file : files) {
            SCOPED_TRACE(std::string(open.name) + " " + file.path);
            const pt::PROMPT box = refused_open(open.editor, open.id, file.path);
            EXPECT_EQ(box.text, open.message);
            EXPECT_EQ(box.caption, "ERROR!");
            // Searches within the detail, which may hold more than the system's words.
            EXPECT_NE(box.detail.find(std::strerror(file.err)), std::string::npos) << box.detail;
        }
    }
}

TEST_F(RefusalReasons, ARefusedNetworkFileShowsTheReadersReason) {
    for (const char* text : {"", "3\n8\n4\nnot a network\n", "0\n1\n8\n8\n0\n"}) {
        SCOPED_TRACE(text);
        const std::string path = dir.file("bad.net");
        orve_test::write_file(path, text);
        std::string reason;
        std::ifstream in(path, std::ios::binary);
        ASSERT_EQ(read_network_file(in, reason), nullptr);
        // With an empty reason, the last comparison would also pass for a box that shows no
        // detail.
        ASSERT_FALSE(reason.empty());

        const pt::PROMPT box = refused_open(false, IDM_OPEN_NETWORK, path);
        EXPECT_EQ(box.text, "This is not a valid network file!");
        EXPECT_EQ(box.icon, ICON_STOP);
        EXPECT_EQ(box.detail, reason);
    }
}

// A training set file with a word no number could be: refused whole, with
// the reader's reason and its line; the set stays as it was.
TEST_F(RefusalReasons, ARefusedTrainingSetFileShowsTheReadersReason) {
    const std::string path = dir.file("long.trn");
    orve_test::write_file(path, "1 0 0 0 0 0 0 0 1 0 0 0\r0 1 " + std::string(100, '0') + "\n");
    std::string reason;
    // A set apart from the editor's, so this direct read cannot affect the final count.
    TRAINING_SET read;
    bool full = false;
    ASSERT_FALSE(open_training_set_file(read, path, full, reason));
    EXPECT_EQ(reason, "line 2: a word longer than 64 characters where a number should be");

    const pt::PROMPT box = refused_open(true, IDC_TRAINING_OPEN, path);
    EXPECT_EQ(box.text, "Unable to open file.");
    EXPECT_EQ(box.caption, "ERROR!");
    EXPECT_EQ(box.detail, reason);
    EXPECT_EQ(window.training_set_editor().training_set().count(), 0);
}

TEST_F(RefusalReasons, BoxesThatAreNoRefusalHaveNoDetail) {
    prompter.answer_file(orve_test::write_network(dir, "two.net", {8, 2}));
    prompter.answer_message();
    pt::choose_menu(window, IDM_OPEN_NETWORK);
    prompter.answer_file(dir.file("Layout.txt"));
    prompter.answer_message();
    pt::choose_menu(window, IDM_SAVE_LAYOUT);
    prompter.answer_message();
    pt::click(window, IDC_START_STOP);
    for (const pt::PROMPT& call : prompter.calls()) {
        // File prompts are recorded in the same list; only message boxes are checked.
        if (call.file)
            continue;
        EXPECT_EQ(call.detail, "") << call.text;
    }
    // Shows that all three boxes came up; the loop alone would pass over one that never appeared.
    EXPECT_EQ(prompter.unused(), 0u);
}

} // namespace
