// The whole program under a decimal-comma locale: every file it writes is
// byte for byte the file it writes in the C locale, files written in the C
// locale open the same, the trainer takes "0.5", and the outputs box keeps
// the decimal point.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include "environment/layout_file.h"
#include "learning/backprop.h"
#include "learning/network_file.h"
#include "platform/application.h"
#include "platform/testing/testing.h"
#include "tests/support/test_support.h"
#include "tests/support/window_test.h"
#include "training/pattern.h"
#include "training/training_set.h"
#include "ui/TrainerDlg.h"
#include "ui/TrainingDlg.h"
#include "ui/VortleDlg.h"
#include "ui/resource.h"

using namespace platform;
namespace pt = platform::testing;
using orve_test::read_file;
using orve_test::TEMP_DIR;
using orve_test::write_file;

namespace {

std::string training_text(const TRAINING_SET& set) {
    std::ostringstream out;
    set.save(out);
    return out.str();
}

TEST(DecimalCommaLocale, FilesAndTextsKeepTheDecimalPoint) {
    TEMP_DIR dir;
    // The C-locale files, written before the locale changes: a network after
    // some learning (every weight has many digits), a training set holding
    // 0.5, and a painted layout.
    const int sizes[3] = {8, 4, 4};
    GENERIC_BACKPROP_NETWORK net(0.5, 0.9, 3, sizes);
    const double in[8] = {1, 0, 0.5, 0, 1, 0, 0, 1}, out[4] = {0, 0, 1, 0};
    PATTERN pattern(8, 4, 3, in, out);
    for (int i = 0; i < 5; ++i) {
        net.set_inputs(pattern);
        net.run(0);
        net.set_targets(pattern);
        net.learn(0);
    }
    const std::string net_text = network_file_text(net);
    TRAINING_SET set;
    set.append(std::make_unique<PATTERN>(8, 4, 3, in, out));
    const std::string set_text = training_text(set);
    GRID_WORLD world;
    world.set_cell_size(22);
    world.set_cell(1, 2, WALL);
    const std::string layout = layout_text(world);
    ASSERT_NE(net_text.find('.'), std::string::npos);
    ASSERT_NE(set_text.find("0.5"), std::string::npos);
    write_file(dir.file("c.net"), net_text);
    write_file(dir.file("c.trn"), set_text);
    write_file(dir.file("c.txt"), layout);

    // The toolkit starts, then the whole process switches to decimal commas,
    // as a library that calls setlocale would leave it.
    orve_test::FAKE_CLOCK clock;
    APPLICATION app;
    orve_test::DECIMAL_COMMA_LOCALE comma;
    ASSERT_TRUE(comma.active()) << comma.why();
    char native[16];
    std::snprintf(native, sizeof native, "%.1f", 0.5);
    ASSERT_STREQ(native, "0,5") << "the decimal-comma locale is not in effect";

    pt::SCRIPTED_PROMPTER prompter;
    VortleDlg window;
    window.open();

    // Open the C-locale files, save them again: the same bytes.
    prompter.answer_file(dir.file("c.net"));
    pt::choose_menu(window, IDM_OPEN_NETWORK);
    ASSERT_NE(window.loaded_network(), nullptr);
    EXPECT_EQ(network_file_text(*window.loaded_network()), net_text);
    prompter.answer_file(dir.file("saved.net"));
    pt::choose_menu(window, IDM_SAVE_NETWORK);
    EXPECT_EQ(read_file(dir.file("saved.net")), net_text);

    prompter.answer_file(dir.file("c.txt"));
    pt::choose_menu(window, IDM_OPEN_LAYOUT);
    EXPECT_EQ(window.world().cell_size(), 22);
    prompter.answer_file(dir.file("saved.txt"));
    prompter.answer_message(); // "ORVE layout data saved to: ..."
    pt::choose_menu(window, IDM_SAVE_LAYOUT);
    EXPECT_EQ(read_file(dir.file("saved.txt")), layout);

    TrainingDlg& editor = window.training_set_editor();
    editor.open();
    prompter.answer_file(dir.file("c.trn"));
    pt::click(editor, IDC_TRAINING_OPEN);
    ASSERT_EQ(editor.training_set().count(), 1);
    EXPECT_EQ(editor.training_set().pattern_at(0).in_value(2), 0.5);
    prompter.answer_file(dir.file("saved.trn"));
    prompter.answer_message(); // "Saved!"
    pt::click(editor, IDC_TRAINING_SAVE);
    EXPECT_EQ(read_file(dir.file("saved.trn")), set_text);
    editor.destroy_window();

    // The trainer reads "0.5" as one half, and its progress keeps the point.
    TrainerDlg& trainer = window.network_trainer();
    trainer.set_training_set(&editor.training_set(), editor.training_set().count());
    trainer.open();
    for (int box : {IDC_TRAINER_MOMENTUM, IDC_TRAINER_LEARNING_RATE, IDC_TRAINER_TOLERANCE}) {
        trainer.set_text(box, "");
        pt::type_text(trainer, box, "0.5");
    }
    pt::click(trainer, IDC_TRAINER_TRAIN); // one pattern, tolerance 0.5: learned at once
    EXPECT_EQ(trainer.momentum(), 0.5);
    EXPECT_EQ(trainer.learning_rate(), 0.5);
    EXPECT_EQ(trainer.tolerance(), 0.5);
    std::string progress = trainer.text(IDC_TRAINER_PROGRESS);
    EXPECT_NE(progress.find("Error: 0."), std::string::npos) << progress;
    EXPECT_EQ(progress.find(','), std::string::npos) << progress;
    trainer.destroy_window();

    // One step of Bob: the outputs box shows points.
    window.world().set_cell(1, 2, EMPTY_SPACE);
    pt::choose_item(window, IDC_LEFT_KIND, STARTING_POINT);
    window.world().set_cell(5, 5, STARTING_POINT);
    pt::on_next_turn([&] { pt::click(window, IDC_START_STOP); }); // stop after the first step
    pt::click(window, IDC_START_STOP);
    std::string outputs = window.text(IDC_OUTPUTS_BOX);
    EXPECT_EQ(outputs.rfind("Prev. Outputs:\r\nNorth = 0.", 0), 0u) << outputs;
    EXPECT_EQ(outputs.find(','), std::string::npos) << outputs;

    window.destroy_window();
}

} // namespace
