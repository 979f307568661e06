// Every save of the program failing at every step: through the save helper's
// seam (creating, writing to a full disk, flushing, renaming) and for real (a
// folder as the target, a folder that does not exist, a full file system).
// Each time the user is told in the program's words, with the system's reason
// under them, nothing is reported as saved, the old file keeps every byte and what the program
// holds stays.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "environment/layout_file.h"
#include "io/save_file.h"
#include "learning/backprop.h"
#include "learning/network_file.h"
#include "platform/application.h"
#include "platform/testing/testing.h"
#include "tests/support/test_support.h"
#include "tests/support/window_test.h"
#include "training/pattern.h"
#include "ui/TrainingDlg.h"
#include "ui/VortleDlg.h"
#include "ui/resource.h"

using namespace platform;
namespace pt = platform::testing;
using orve_test::read_file;
using orve_test::TEMP_DIR;
using orve_test::write_file;

namespace {

const char old_contents[] = "the old file\n";

// How a save is made to fail, where it writes, and the system's reason the
// user is shown.
struct FAULT {
    const char* name;
    io::save_step step; // injected with errno `err` in the seam cases
    int err;
    enum { seam, folder_target, missing_folder } where;
};

const FAULT faults[] = {
    {"create", io::save_step::create, ENOSPC, FAULT::seam},
    {"write (disk full)", io::save_step::write, ENOSPC, FAULT::seam},
    {"flush", io::save_step::flush, EIO, FAULT::seam},
    {"rename", io::save_step::rename, EXDEV, FAULT::seam},
    {"target is a folder", io::save_step::check, EISDIR, FAULT::folder_target},
    {"folder does not exist", io::save_step::check, ENOENT, FAULT::missing_folder},
};

// What one save command is and the box its failure shows.
struct SAVE_COMMAND {
    const char* name;
    enum { menu, editor_button } kind;
    int id;
    const char* message;
    icon_kind icon;
};

const SAVE_COMMAND saves[] = {
    {"Save Network", SAVE_COMMAND::menu, IDM_SAVE_NETWORK, "Unable to save to file!", ICON_STOP},
    {"Save Layout", SAVE_COMMAND::menu, IDM_SAVE_LAYOUT, "Could not open file!", ICON_STOP},
    {"training set Save", SAVE_COMMAND::editor_button, IDC_TRAINING_SAVE, "Unable to save to file!",
     ICON_EXCLAMATION},
};

class SaveFaults : public ::testing::Test {
protected:
    void SetUp() override {
        window.open();
        // Something to save: a network loaded from a file and a painted grid.
        prompter.answer_file(orve_test::write_network(dir, "source.net"));
        pt::choose_menu(window, IDM_OPEN_NETWORK);
        ASSERT_NE(window.loaded_network(), nullptr);
        window.world().set_cell(3, 4, WALL);
        window.world().set_cell(5, 6, STARTING_POINT);
        // And a training set of two lines in the editor, open beside it.
        const double in_a[8] = {1, 0, 0, 0, 0.5, 0, 0, 1}, out_a[4] = {0, 0, 1, 0};
        const double in_b[8] = {0, 1, 0, 0, 0, 0, 1, 0}, out_b[4] = {1, 0, 0, 0};
        editor().training_set().append(std::make_unique<PATTERN>(8, 4, 0, in_a, out_a));
        editor().training_set().append(std::make_unique<PATTERN>(8, 4, 7, in_b, out_b));
        editor().open();
        prompter.clear_calls();
    }
    void TearDown() override {
        editor().destroy_window();
        io::set_save_fault_hook({});
        pt::clear_scripts();
    }

    TrainingDlg& editor() { return window.training_set_editor(); }

    // What the program holds that a save must not change.
    std::string held() {
        std::ostringstream set;
        editor().training_set().save(set);
        return network_file_text(*window.loaded_network()) + layout_text(window.world()) +
               window.text(IDC_STATUS_BOX) + set.str();
    }

    // Runs the command with `path` chosen and checks that it failed cleanly,
    // showing the system's reason for `err` under the message.
    void expect_clean_failure(const SAVE_COMMAND& save, const std::string& path,
                              const std::string& old_file, int err, const std::string& label) {
        SCOPED_TRACE(std::string(save.name) + ", " + label);
        std::string before = held();
        prompter.clear_calls();
        prompter.answer_file(path);
        prompter.answer_message();
        if (save.kind == SAVE_COMMAND::menu)
            pt::choose_menu(window, save.id);
        else
            pt::click(editor(), save.id);
        ASSERT_EQ(prompter.calls().size(), 2u);
        const pt::PROMPT& box = prompter.calls().back();
        EXPECT_EQ(box.text, save.message);
        EXPECT_EQ(box.caption, "ERROR!");
        EXPECT_EQ(box.icon, save.icon);
        EXPECT_NE(box.detail.find(std::strerror(err)), std::string::npos) << box.detail;
        EXPECT_NE(window.text(IDC_STATUS_BOX), "Neural Network Saved");
        EXPECT_EQ(held(), before);
        if (!old_file.empty()) {
            EXPECT_EQ(read_file(old_file), old_contents);
        }
        // No half-written file is left beside the target.
        std::error_code ec;
        for (auto& entry : std::filesystem::directory_iterator(dir.path(), ec)) {
            EXPECT_EQ(entry.path().filename().string().rfind(".", 0), std::string::npos)
                << entry.path();
        }
    }

    orve_test::FAKE_CLOCK clock;
    APPLICATION app;
    pt::SCRIPTED_PROMPTER prompter;
    VortleDlg window;
    TEMP_DIR dir;
};

TEST_F(SaveFaults, EverySaveFailsCleanlyAtEveryStep) {
    for (const SAVE_COMMAND& save : saves) {
        for (const FAULT& fault : faults) {
            std::string path = dir.file("target");
            std::string old_file;
            io::set_save_fault_hook({});
            std::filesystem::remove_all(path);
            switch (fault.where) {
            case FAULT::seam:
                write_file(path, old_contents);
                old_file = path;
                io::set_save_fault_hook(
                    [fault](io::save_step step) { return step == fault.step ? fault.err : 0; });
                break;
            case FAULT::folder_target:
                std::filesystem::create_directory(path);
                break;
            case FAULT::missing_folder:
                path = dir.file("no such folder/target");
                break;
            }
            expect_clean_failure(save, path, old_file, fault.err, fault.name);
        }
    }
}

TEST_F(SaveFaults, AFullFileSystemLeavesTheOldFile) {
    orve_test::FULL_DISK disk(dir.file("small"), "old", old_contents);
    if (!disk.mounted())
        GTEST_SKIP() << disk.why();
    for (const SAVE_COMMAND& save : saves)
        expect_clean_failure(save, dir.file("small/old"), dir.file("small/old"), ENOSPC,
                             "full disk");
}

} // namespace
