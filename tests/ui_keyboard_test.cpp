// Keyboard use of the program's windows: every menu command through the
// keys alone, the menu's own mnemonics and no others, and Tab moving
// through each dialog's controls in the order they appear on screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/testing/testing.h"
#include "ui/AboutDlg.h"
#include "ui/TrainerDlg.h"
#include "ui/TrainingDlg.h"
#include "ui/TrainingSetLine.h"
#include "ui/VortleDlg.h"
#include "ui/resource.h"

using namespace platform;
namespace pt = platform::testing;

namespace {

// The main window's template and menu, with every command recorded instead
// of carried out, so the keys alone are under test.
class MENU_RECORDER : public DIALOG {
public:
    MENU_RECORDER() : DIALOG(vortle_template, nullptr, &vortle_menu) {}
    std::vector<int> commands;

protected:
    void on_command(int id) override { commands.push_back(id); }
    void on_ok() override {}
    void on_cancel() override {}
};

class MenuKeys : public ::testing::Test {
protected:
    void SetUp() override { window.open(); }
    void TearDown() override { pt::close_menus(); }
    APPLICATION app;
    MENU_RECORDER window;
};

TEST_F(MenuKeys, EveryCommandIsReachableByKeys) {
    struct {
        const char* keys;
        int command;
    } cases[] = {
        {"alt+f a", IDM_ABOUT},
        {"alt+f x", IDM_EXIT},
        {"alt+f down down return", IDM_OPEN_EXPERIMENT}, // past the separator
        {"alt+f up return", IDM_EXPORT_REPORT},          // the menu wraps round
        {"alt+f p", IDM_OPEN_EXPERIMENT},
        {"alt+f m", IDM_SAVE_EXPERIMENT},
        {"alt+f r", IDM_EXPORT_REPORT},
        // Network has no mnemonic: F10 opens the first menu, the arrow keys
        // move along the bar.
        {"f10 right o", IDM_OPEN_NETWORK},
        {"alt+f right s", IDM_SAVE_NETWORK},
        {"alt+g left left down return", IDM_SAVE_NETWORK},
        {"f10 right v", IDM_NETWORK_VIEW},
        {"alt+g left left up return", IDM_NETWORK_VIEW}, // the last of its menu
        // The Training Set items have no mnemonics: the arrow keys and Enter.
        {"alt+t return", IDM_TRAINING_SET_EDITOR},
        {"alt+t down return", IDM_NETWORK_TRAINER},
        {"alt+g o", IDM_OPEN_LAYOUT},
        {"alt+g s", IDM_SAVE_LAYOUT},
        {"alt+g c", IDM_CLEAR},
        {"alt+g r", IDM_RESET},
        {"alt+g down down down return", IDM_RESET}, // past the separator
        {"alt+g d", IDM_DRIVE_BOB},
        {"alt+g m", IDM_RECORD_MOVES},
        {"alt+g e f", IDM_OPEN_EXAMPLE + 4}, // the submenu's own letters
        {"alt+e u", IDM_UNDO},
        {"alt+e r", IDM_REDO},
        {"alt+g right return", IDM_UNDO}, // Edit comes after Grid
    };
    for (const auto& c : cases) {
        window.commands.clear();
        pt::send_keys(window, c.keys);
        EXPECT_EQ(window.commands, std::vector<int>{c.command}) << c.keys;
        EXPECT_EQ(pt::open_menu_title(window), "") << c.keys << ": a menu stayed open";
        pt::close_menus();
    }
}

TEST_F(MenuKeys, MnemonicsOpenTheirMenusAndNoOthers) {
    struct {
        const char* keys;
        const char* open;
    } cases[] = {
        {"alt+f", "&File"}, {"alt+t", "&Training Set"},
        {"alt+g", "&Grid"}, {"alt+e", "&Edit"},
        {"f10", "&File"},   {"f10 right", "Network"},
        {"alt+n", ""},      {"alt+o", ""},
        {"alt+s", ""},      {"alt+x", ""},
        {"alt+v", "&View"},
    };
    for (const auto& c : cases) {
        pt::send_keys(window, c.keys);
        EXPECT_EQ(pt::open_menu_title(window), c.open) << c.keys;
        pt::close_menus();
    }
    EXPECT_TRUE(window.commands.empty());
}

TEST_F(MenuKeys, GrayedCommandIsNotSent) {
    window.enable_menu_item(IDM_CLEAR, false);
    pt::send_keys(window, "alt+g c");
    pt::close_menus();
    pt::send_keys(window, "alt+g down down return"); // lands on Reset, past Clear
    EXPECT_EQ(window.commands, std::vector<int>{IDM_RESET});
}

TEST(MenuTexts, KeepExactlyTheirOwnMnemonics) {
    APPLICATION app;
    MENU_RECORDER window;
    window.open();
    // The original menus keep their places; Edit and View come after them.
    EXPECT_EQ(
        pt::menu_titles(window),
        (std::vector<std::string>{"&File", "Network", "&Training Set", "&Grid", "&Edit", "&View"}));
    struct {
        int command;
        const char* text;
    } items[] = {
        {IDM_ABOUT, "&About ORVE"},
        {IDM_EXIT, "E&xit"},
        {IDM_OPEN_NETWORK, "&Open Network"},
        {IDM_SAVE_NETWORK, "&Save Network"},
        {IDM_NETWORK_VIEW, "Network &View"},
        {IDM_TRAINING_SET_EDITOR, "Training Set Editor"},
        {IDM_NETWORK_TRAINER, "Network Trainer"},
        {IDM_OPEN_LAYOUT, "&Open Layout"},
        {IDM_SAVE_LAYOUT, "&Save Layout"},
        {IDM_CLEAR, "&Clear"},
        {IDM_RESET, "&Reset"},
        {IDM_LARGER_TEXT, "&Larger Text"},
        // After the Grid menu's own items, with letters it does not use.
        {IDM_DRIVE_BOB, "&Drive Bob"},
        {IDM_RECORD_MOVES, "Record &Moves"},
        {IDM_OPEN_EXAMPLE, "&Corridor"},
        {IDM_UNDO, "&Undo"},
        {IDM_REDO, "&Redo"},
    };
    for (const auto& item : items)
        EXPECT_EQ(pt::menu_item_text(window, item.command), item.text);
}

// Every item of the main menu sends a command of environment/menu_commands.h,
// each its own: a command id picked outside that list, or twice, fails here.
TEST(MenuCommands, EveryItemHasItsOwnIdFromTheList) {
    std::vector<int> seen;
    std::function<void(const std::vector<MENU_ITEM>&)> walk = [&](const auto& items) {
        for (const MENU_ITEM& item : items) {
            walk(item.items);
            if (item.command == 0)
                continue; // a separator or a submenu
            EXPECT_TRUE(is_menu_command(item.command)) << item.text << " " << item.command;
            EXPECT_EQ(std::count(seen.begin(), seen.end(), item.command), 0) << item.text;
            seen.push_back(item.command);
        }
    };
    for (const MENU& menu : vortle_menu.menus)
        walk(menu.items);
    EXPECT_GE(seen.size(), 16u);
}

// The controls that Tab visits from the first one, in order, until it comes
// back round; at most `limit` presses.
std::vector<int> tab_chain(DIALOG& dialog, int first, const char* key = "tab", int limit = 40) {
    dialog.set_focus(first);
    std::vector<int> chain{dialog.focus_id()};
    for (int i = 0; i < limit; ++i) {
        pt::send_keys(dialog, key);
        int now = dialog.focus_id();
        if (now == first)
            break;
        chain.push_back(now);
    }
    return chain;
}

TEST(TabOrder, MainWindowFollowsTheScreenAndNeverTraps) {
    APPLICATION app;
    pt::SCRIPTED_PROMPTER prompter;
    VortleDlg window;
    window.open();
    // Left column top to bottom, each row left to right. The read-only boxes
    // take no Tab stop: a size box hands the focus to its spinner, an info
    // box to the Bob label, and Tab goes on from there.
    const std::vector<int> forward = {IDC_LEFT_KIND,      IDC_RIGHT_KIND, IDC_CELL_SIZE_SPIN,
                                      IDC_GRID_SIZE_SPIN, IDC_START_STOP, IDC_SHOW_GRID,
                                      IDC_SPEED};
    EXPECT_EQ(tab_chain(window, IDC_LEFT_KIND), forward);
    std::vector<int> backward(forward.rbegin(), forward.rend() - 1);
    backward.insert(backward.begin(), IDC_LEFT_KIND);
    EXPECT_EQ(tab_chain(window, IDC_LEFT_KIND, "shift+tab"), backward);
    // From the Bob label, where a click into an info box leaves the focus,
    // Tab goes on to the next stop instead of back into the boxes.
    pt::click_into(window, IDC_STATUS_BOX);
    ASSERT_EQ(window.focus_id(), IDC_BOB_LABEL);
    pt::send_keys(window, "tab");
    EXPECT_EQ(window.focus_id(), IDC_SPEED);
    pt::click_into(window, IDC_SENSOR_BOX);
    pt::send_keys(window, "shift+tab");
    EXPECT_EQ(window.focus_id(), IDC_SHOW_GRID);
}

// Each training dialog, opened on its own: Tab from the first stop visits
// every control that takes input once, in the order they stand on screen.
TEST(TabOrder, TrainingDialogsFollowTheScreen) {
    APPLICATION app;
    pt::SCRIPTED_PROMPTER prompter;
    VortleDlg window;
    {
        // The list and the buttons under it, left to right, then the column
        // of buttons on the right, top to bottom.
        TrainingDlg editor(&window);
        editor.open();
        EXPECT_EQ(tab_chain(editor, IDC_TRAINING_LIST),
                  (std::vector<int>{IDC_TRAINING_LIST, IDC_TRAINING_ADD, IDC_TRAINING_EDIT,
                                    IDC_TRAINING_REMOVE, IDC_TRAINING_OPEN, IDC_TRAINING_SAVE,
                                    IDC_TRAINING_CLEAR, ID_CANCEL}));
        editor.destroy_window();
    }
    {
        // The input boxes left to right (S, 1060, before SW, 1059), then the
        // output boxes, then Ok and Cancel; the read-only line number is
        // no stop.
        TrainingSetLine line(&window);
        line.open();
        EXPECT_EQ(tab_chain(line, IDC_LINE_IN_N),
                  (std::vector<int>{IDC_LINE_IN_N, IDC_LINE_IN_NE, IDC_LINE_IN_E, IDC_LINE_IN_SE,
                                    IDC_LINE_IN_S, IDC_LINE_IN_SW, IDC_LINE_IN_W, IDC_LINE_IN_NW,
                                    IDC_LINE_OUT_N, IDC_LINE_OUT_E, IDC_LINE_OUT_S, IDC_LINE_OUT_W,
                                    IDC_LINE_OK, ID_CANCEL}));
        line.destroy_window();
    }
    {
        // The progress box on the left, the three values top to bottom,
        // then the two buttons left to right; then the stop rules and the
        // seed on the right (the export buttons wait for a run).
        TrainerDlg trainer(&window);
        trainer.open();
        EXPECT_EQ(
            tab_chain(trainer, IDC_TRAINER_PROGRESS),
            (std::vector<int>{IDC_TRAINER_PROGRESS, IDC_TRAINER_LEARNING_RATE, IDC_TRAINER_MOMENTUM,
                              IDC_TRAINER_TOLERANCE, IDC_TRAINER_TRAIN, IDC_TRAINER_CLOSE,
                              IDC_TRAINER_MAX_EPOCHS, IDC_TRAINER_TARGET, IDC_TRAINER_SEED}));
        trainer.destroy_window();
    }
}

TEST(ControlKeys, ListsAndSpinnersOfTheMainWindowWorkFromTheKeyboard) {
    APPLICATION app;
    pt::SCRIPTED_PROMPTER prompter;
    VortleDlg window;
    window.open();
    // The arrow keys choose a cell kind, as the mouse would.
    window.set_focus(IDC_LEFT_KIND);
    pt::send_keys(window, "down");
    EXPECT_EQ(window.grid_view().left_kind(), STARTING_POINT);
    window.set_focus(IDC_RIGHT_KIND);
    pt::send_keys(window, "down");
    EXPECT_EQ(window.grid_view().right_kind(), WALL);
    // Tab reaches the spinners; the arrow keys change the sizes.
    pt::send_keys(window, "tab up up");
    EXPECT_EQ(window.world().cell_size(), 17);
    EXPECT_EQ(window.text(IDC_CELL_SIZE_BOX), "17");
    pt::send_keys(window, "tab down");
    EXPECT_EQ(window.world().grid_size(), 19);
    EXPECT_EQ(window.grid_view().bitmap_side(), 19 * 18 + 1);
    // Space presses the focused button.
    pt::send_keys(window, "tab tab space");
    EXPECT_EQ(window.text(IDC_SHOW_GRID), "Show Grid >>");
    EXPECT_FALSE(window.grid_view().grid_shown());
}

} // namespace
