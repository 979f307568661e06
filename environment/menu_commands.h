#pragma once
// The main window's menu commands (menu 129) by id: the window builds its
// menu and routes commands by them, and the driver grays the ones a run
// locks by them.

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
// recording and example mazes, and the Edit menu. Open Example's submenu holds one command per
// example, from IDM_OPEN_EXAMPLE on (environment/examples.h lists them).
constexpr int IDM_DRIVE_BOB = 32800;
constexpr int IDM_RECORD_MOVES = 32801;
constexpr int IDM_UNDO = 32802;
constexpr int IDM_REDO = 32803;
constexpr int IDM_OPEN_EXAMPLE = 32810;
constexpr int IDM_OPEN_EXAMPLE_LAST = 32829;
constexpr int IDM_NETWORK_VIEW = 32791;
