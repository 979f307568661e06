#pragma once
// The main window's menu commands (menu 129) by id: the window builds its
// menu and routes commands by them, and the driver grays the ones a run
// locks by them.
//
// The ids stand in order, each once. A new command takes the id after the
// last one here (after IDM_OPEN_EXAMPLE_LAST) and joins the end of
// menu_command_ids; a duplicate or an id out of order does not compile.

// The menus' own commands.
constexpr int IDM_RESET = 32771;
constexpr int IDM_OPEN_LAYOUT = 32773;
constexpr int IDM_SAVE_LAYOUT = 32774;
constexpr int IDM_CLEAR = 32775;
constexpr int IDM_EXIT = 32776;
constexpr int IDM_OPEN_NETWORK = 32781;
constexpr int IDM_SAVE_NETWORK = 32782;
constexpr int IDM_ABOUT = 32783;
constexpr int IDM_TRAINING_SET_EDITOR = 32784;
constexpr int IDM_NETWORK_TRAINER = 32785;

// Items added after the menus' own: Network's Network View, Grid's driving,
// recording, example mazes and exploring, and the Edit menu. Open Example's submenu
// holds one command per example, from IDM_OPEN_EXAMPLE to
// IDM_OPEN_EXAMPLE_LAST (environment/examples.h lists them).
constexpr int IDM_NETWORK_VIEW = 32791;
constexpr int IDM_DRIVE_BOB = 32800;
constexpr int IDM_RECORD_MOVES = 32801;
constexpr int IDM_UNDO = 32802;
constexpr int IDM_REDO = 32803;
constexpr int IDM_OPEN_EXAMPLE = 32810;
constexpr int IDM_OPEN_EXAMPLE_LAST = 32829;
constexpr int IDM_LET_BOB_EXPLORE = 32830;
constexpr int IDM_LARGER_TEXT = 32831;
// File's experiment commands, after a separator below Exit.
constexpr int IDM_OPEN_EXPERIMENT = 32832;
constexpr int IDM_SAVE_EXPERIMENT = 32833;
constexpr int IDM_EXPORT_REPORT = 32834;

// The ids a command owns: one, or the run of the example mazes.
struct MENU_IDS {
    int first, last;
};
constexpr MENU_IDS menu_command_ids[] = {
    {IDM_RESET, IDM_RESET},
    {IDM_OPEN_LAYOUT, IDM_OPEN_LAYOUT},
    {IDM_SAVE_LAYOUT, IDM_SAVE_LAYOUT},
    {IDM_CLEAR, IDM_CLEAR},
    {IDM_EXIT, IDM_EXIT},
    {IDM_OPEN_NETWORK, IDM_OPEN_NETWORK},
    {IDM_SAVE_NETWORK, IDM_SAVE_NETWORK},
    {IDM_ABOUT, IDM_ABOUT},
    {IDM_TRAINING_SET_EDITOR, IDM_TRAINING_SET_EDITOR},
    {IDM_NETWORK_TRAINER, IDM_NETWORK_TRAINER},
    {IDM_NETWORK_VIEW, IDM_NETWORK_VIEW},
    {IDM_DRIVE_BOB, IDM_DRIVE_BOB},
    {IDM_RECORD_MOVES, IDM_RECORD_MOVES},
    {IDM_UNDO, IDM_UNDO},
    {IDM_REDO, IDM_REDO},
    {IDM_OPEN_EXAMPLE, IDM_OPEN_EXAMPLE_LAST},
    {IDM_LET_BOB_EXPLORE, IDM_LET_BOB_EXPLORE},
    {IDM_LARGER_TEXT, IDM_LARGER_TEXT},
    {IDM_OPEN_EXPERIMENT, IDM_OPEN_EXPERIMENT},
    {IDM_SAVE_EXPERIMENT, IDM_SAVE_EXPERIMENT},
    {IDM_EXPORT_REPORT, IDM_EXPORT_REPORT},
};

// Each run starts after the one before it ends: so no id is used twice.
constexpr bool menu_ids_in_order() {
    int last = 0;
    for (const MENU_IDS& ids : menu_command_ids) {
        if (ids.first <= last || ids.last < ids.first)
            return false;
        last = ids.last;
    }
    return true;
}
static_assert(menu_ids_in_order(), "menu command ids: in order, none used twice");

// The id is one of the commands above.
constexpr bool is_menu_command(int id) {
    for (const MENU_IDS& ids : menu_command_ids)
        if (id >= ids.first && id <= ids.last)
            return true;
    return false;
}
