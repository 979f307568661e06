#pragma once
// Ids of the program's dialogs, menu commands and controls.

// Templates, menu and images.
constexpr int IDD_VORTLE_DIALOG = 102;
constexpr int IDR_MAINFRAME = 128; // the program's icon
constexpr int IDR_MAIN_MENU = 129;
constexpr int IDD_ABOUTBOX = 135;
constexpr int IDB_ABOUT_PICTURE = 137;

// Menu 129.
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

// Main window controls.
constexpr int IDC_GRID_PICTURE = 1000;
constexpr int IDC_CELL_SIZE_LABEL = 1014;
constexpr int IDC_GRID_SIZE_LABEL = 1015;
constexpr int IDC_LEFT_LABEL = 1016;
constexpr int IDC_LEFT_KIND = 1017;
constexpr int IDC_RIGHT_LABEL = 1018;
constexpr int IDC_RIGHT_KIND = 1019;
constexpr int IDC_SHOW_GRID = 1021;
constexpr int IDC_START_STOP = 1022;
constexpr int IDC_CELL_SIZE_SPIN = 1025;
constexpr int IDC_GRID_SIZE_SPIN = 1026;
constexpr int IDC_GRID_SIZE_BOX = 1027;
constexpr int IDC_CELL_SIZE_BOX = 1028;
constexpr int IDC_ENVIRONMENT_GROUP = 1030;
constexpr int IDC_INFO_GROUP = 1032;
constexpr int IDC_OUTPUTS_BOX = 1040;
constexpr int IDC_STATUS_BOX = 1041;
constexpr int IDC_SENSOR_BOX = 1042;
constexpr int IDC_BAD_MOVES = 1043;
constexpr int IDC_WALL_HITS = 1044;
constexpr int IDC_BOB_LABEL = 1045;
constexpr int IDC_SPEED = 1046;

// About box controls.
constexpr int IDC_ABOUT_PICTURE = 1047;
constexpr int IDC_ABOUT_VERSION = 1048;
constexpr int IDC_ABOUT_THANKS = 1049;
