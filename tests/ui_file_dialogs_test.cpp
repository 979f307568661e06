// The file dialogs of the program, as each command asks for them: the
// window that owns the dialog, its title, filters, proposed name and
// extension, and whether it asks before overwriting.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/application.h"
#include "platform/testing/testing.h"
#include "tests/support/test_support.h"
#include "tests/support/trainer_dialog.h"
#include "tests/support/window_test.h"
#include "training/pattern.h"
#include "ui/TrainerDlg.h"
#include "ui/TrainingDlg.h"
#include "ui/VortleDlg.h"
#include "ui/resource.h"

using namespace platform;
namespace pt = platform::testing;

namespace {

using FILTERS = std::vector<std::pair<std::string, std::string>>;

// Each pair is the text shown and its pattern. The order matters, because the selected filter is
// checked as an index from 0: here 2 is the network filter.
const FILTERS network_filters = {
    {"Other (*.*)", "*.*"}, {"Text File (*.txt)", "*.txt"}, {"Network File (*.net)", "*.net"}};
const FILTERS layout_filters = {{"Other (*.*)", "*.*"}, {"Text File (*.txt)", "*.txt"}};
const FILTERS training_filters = {
    {"Other (*.*)", "*.*"}, {"Text File (*.txt)", "*.txt"}, {"Training Set (*.trn)", "*.trn"}};
const FILTERS png_filters = {{"Other (*.*)", "*.*"}, {"PNG Image (*.png)", "*.png"}};
const FILTERS svg_filters = {{"Other (*.*)", "*.*"}, {"SVG Drawing (*.svg)", "*.svg"}};
const FILTERS csv_filters = {{"Other (*.*)", "*.*"}, {"CSV File (*.csv)", "*.csv"}};

// First brings the window, editor and trainer into a state in which every command will ask for a
// file, then sends each command once, cancels it and compares the recorded request with its row in
// the table.
TEST(FileDialogs, EachCommandAsksWithItsOwnSettingsOverItsWindow) {
    orve_test::FAKE_CLOCK clock;
    APPLICATION app;
    pt::SCRIPTED_PROMPTER prompter;
    VortleDlg window;
    orve_test::TEMP_DIR dir;
    window.open();
    // Save Network needs a network, training set Save a line.
    prompter.answer_file(orve_test::write_network(dir, "a.net"));
    pt::choose_menu(window, IDM_OPEN_NETWORK);
    TrainingDlg& editor = window.training_set_editor();
    const double in[8] = {}, out[4] = {};
    // One line of zeros is enough, since only its presence matters here. The counts 8 and 4 match
    // the sizes of the two arrays.
    editor.training_set().append(std::make_unique<PATTERN>(8, 4, 0, in, out));
    editor.open();
    // The trainer's exports need a run, on a set with a line.
    TrainerDlg& trainer = window.network_trainer();
    // The trainer is given the editor's own set and its count at this moment, so the line has to
    // be appended first.
    trainer.set_training_set(&editor.training_set(), editor.training_set().count());
    trainer.open();
    orve_test::enter_values(trainer, "0.9", "0.5", "0.1");
    pt::click(trainer, IDC_TRAINER_TRAIN);

    const struct {
        DIALOG* owner;
        int id;
        bool save;
        const char* title;
        const char* name;
        const FILTERS* filters;
        // An index from 0 into filters, so 1 picks the second entry.
        int selected;
        const char* extension;
    } commands[] = {
        {&window, IDM_OPEN_NETWORK, false, "Open Network...", "", &network_filters, 2, "net"},
        {&window, IDM_SAVE_NETWORK, true, "Save Network As...", "ORVENet.net", &network_filters, 2,
         "net"},
        {&window, IDM_OPEN_LAYOUT, false, "Open Layout...", "", &layout_filters, 1, "txt"},
        {&window, IDM_SAVE_LAYOUT, true, "Save Layout As...", "Layout.txt", &layout_filters, 1,
         "txt"},
        {&editor, IDC_TRAINING_OPEN, false, "Open Training Set...", "", &training_filters, 2,
         "trn"},
        {&editor, IDC_TRAINING_SAVE, true, "Save Training Set As...", "ORVENet.trn",
         &training_filters, 2, "trn"},
        {&trainer, IDC_TRAINER_SAVE_PNG, true, "Save Chart As...", "Training.png", &png_filters, 1,
         "png"},
        {&trainer, IDC_TRAINER_SAVE_SVG, true, "Save Chart As...", "Training.svg", &svg_filters, 1,
         "svg"},
        {&trainer, IDC_TRAINER_SAVE_CSV, true, "Save Curve As...", "Training.csv", &csv_filters, 1,
         "csv"},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.title);
        // Forgets the calls of the row before, so that exactly one request is expected and it is
        // at index 0.
        prompter.clear_calls();
        prompter.answer_file(std::nullopt); // cancelled: nothing more happens
        // The main window's commands are menu items, while those of the editor and trainer are
        // buttons.
        if (c.owner == &window)
            pt::choose_menu(window, c.id);
        else
            pt::click(*c.owner, c.id);
        ASSERT_EQ(prompter.calls().size(), 1u);
        // Refers into the prompter's list, so it is used only until the next row clears that list.
        const FILE_REQUEST& r = prompter.calls()[0].request;
        EXPECT_EQ(r.owner, c.owner);
        EXPECT_EQ(r.save, c.save);
        EXPECT_EQ(r.title, c.title);
        EXPECT_EQ(r.initial_name, c.name);
        EXPECT_EQ(r.filters, *c.filters);
        EXPECT_EQ(r.selected_filter, c.selected);
        EXPECT_EQ(r.default_extension, c.extension);
        // The same flag serves twice: a save must ask before overwriting and an open must not.
        EXPECT_EQ(r.confirm_overwrite, c.save);
    }
    // The trainer goes before the editor, whose training set it was given by pointer.
    trainer.destroy_window();
    editor.destroy_window();
    pt::clear_scripts();
}

} // namespace
