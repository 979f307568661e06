#pragma once
// Ids of the program's dialogs and controls, and of the menu commands,
// which live with the driver that grays them.

#include "environment/menu_commands.h"

// Templates, menu and images.
constexpr int IDD_VORTLE_DIALOG = 102;
constexpr int IDR_MAINFRAME = 128; // the program's icon
constexpr int IDR_MAIN_MENU = 129;
constexpr int IDD_ABOUTBOX = 135;
constexpr int IDB_ABOUT_PICTURE = 137;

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

// Training dialogs.
constexpr int IDD_TRAINING_SET = 138;
constexpr int IDD_TRAINING_SET_LINE = 139;
constexpr int IDD_TRAINER = 140;

// Training set editor (template 138).
constexpr int IDC_TRAINING_LIST = 1049;
constexpr int IDC_TRAINING_ADD = 1050;
constexpr int IDC_TRAINING_EDIT = 1051;
constexpr int IDC_TRAINING_REMOVE = 1052;
constexpr int IDC_TRAINING_OPEN = 1053;
constexpr int IDC_TRAINING_SAVE = 1054;
constexpr int IDC_TRAINING_CLEAR = 1055;
// The editor's own history, by its keys (it has no menu).
constexpr int IDC_TRAINING_UNDO = 1056;
constexpr int IDC_TRAINING_REDO = 1057;

// Line item dialog (template 139). The S and SW input boxes carry 1060 and
// 1059, in that left-to-right order.
constexpr int IDC_LINE_NUMBER = 1054;
constexpr int IDC_LINE_IN_N = 1055;
constexpr int IDC_LINE_IN_NE = 1056;
constexpr int IDC_LINE_IN_E = 1057;
constexpr int IDC_LINE_IN_SE = 1058;
constexpr int IDC_LINE_IN_SW = 1059;
constexpr int IDC_LINE_IN_S = 1060;
constexpr int IDC_LINE_IN_W = 1061;
constexpr int IDC_LINE_IN_NW = 1062;
constexpr int IDC_LINE_INPUTS_LABEL = 1063;
// The sensors' names over the input boxes, left to right.
constexpr int IDC_LINE_IN_N_LABEL = 1064;
constexpr int IDC_LINE_IN_NE_LABEL = 1065;
constexpr int IDC_LINE_IN_E_LABEL = 1066;
constexpr int IDC_LINE_IN_SE_LABEL = 1067;
constexpr int IDC_LINE_IN_S_LABEL = 1068;
constexpr int IDC_LINE_IN_SW_LABEL = 1069;
constexpr int IDC_LINE_IN_W_LABEL = 1070;
constexpr int IDC_LINE_IN_NW_LABEL = 1071;
constexpr int IDC_LINE_OUTPUTS_LABEL = 1072;
constexpr int IDC_LINE_OUT_N = 1073;
constexpr int IDC_LINE_OUT_E = 1074;
constexpr int IDC_LINE_OUT_S = 1075;
constexpr int IDC_LINE_OUT_W = 1076;
// The moves' names over the output boxes, left to right.
constexpr int IDC_LINE_OUT_N_LABEL = 1077;
constexpr int IDC_LINE_OUT_E_LABEL = 1078;
constexpr int IDC_LINE_OUT_S_LABEL = 1079;
constexpr int IDC_LINE_OUT_W_LABEL = 1080;
constexpr int IDC_LINE_NUMBER_LABEL = 1081;
constexpr int IDC_LINE_OK = 1082;

// Trainer dialog (template 140).
constexpr int IDC_TRAINER_PROGRESS = 1084;
constexpr int IDC_TRAINER_LEARNING_RATE = 1085;
constexpr int IDC_TRAINER_MOMENTUM = 1086;
constexpr int IDC_TRAINER_TOLERANCE = 1087;
constexpr int IDC_TRAINER_MOMENTUM_LABEL = 1088;
constexpr int IDC_TRAINER_LEARNING_RATE_LABEL = 1089;
constexpr int IDC_TRAINER_TOLERANCE_LABEL = 1090;
constexpr int IDC_TRAINER_TRAIN = 1091;
constexpr int IDC_TRAINER_CLOSE = 1083;
// Stop rules, seed, chart, summary and exports, after the controls above.
constexpr int IDC_TRAINER_MAX_EPOCHS_LABEL = 1092;
constexpr int IDC_TRAINER_MAX_EPOCHS = 1093;
constexpr int IDC_TRAINER_TARGET_LABEL = 1094;
constexpr int IDC_TRAINER_TARGET = 1095;
constexpr int IDC_TRAINER_SEED_LABEL = 1096;
constexpr int IDC_TRAINER_SEED = 1097;
constexpr int IDC_TRAINER_BLANK_HINT = 1098;
constexpr int IDC_TRAINER_CHART = 1099;
constexpr int IDC_TRAINER_SUMMARY = 1100;
constexpr int IDC_TRAINER_SAVE_PNG = 1101;
constexpr int IDC_TRAINER_SAVE_SVG = 1102;
constexpr int IDC_TRAINER_SAVE_CSV = 1103;

// Network view (template 150).
constexpr int IDD_NETWORK_VIEW = 150;
constexpr int IDC_VIEW_PICTURE = 1200;
constexpr int IDC_VIEW_HOVER = 1201;
constexpr int IDC_VIEW_STATE = 1202;
constexpr int IDC_VIEW_DETAIL = 1203;
constexpr int IDC_VIEW_BACK = 1204;
constexpr int IDC_VIEW_FORWARD = 1205;
constexpr int IDC_VIEW_LIVE = 1206;
constexpr int IDC_VIEW_OPEN = 1207;
constexpr int IDC_VIEW_EXPORT_PNG = 1208;
constexpr int IDC_VIEW_EXPORT_SVG = 1209;
constexpr int IDC_VIEW_CLOSE = 1210;
// The lesson ("Step Through a Line") and its panel under the picture.
constexpr int IDC_VIEW_LESSON = 1211;
constexpr int IDC_LESSON_LINE_LABEL = 1212;
constexpr int IDC_LESSON_LINE = 1213;
constexpr int IDC_LESSON_NETWORK_LABEL = 1214;
constexpr int IDC_LESSON_NETWORK = 1215;
constexpr int IDC_LESSON_STEP = 1216;
constexpr int IDC_LESSON_TEXT = 1217;
constexpr int IDC_LESSON_BACK = 1218;
constexpr int IDC_LESSON_NEXT = 1219;
constexpr int IDC_LESSON_START = 1220;
constexpr int IDC_LESSON_FINISH = 1221;
constexpr int IDC_LESSON_NEXT_LINE = 1222;
constexpr int IDC_LESSON_DIGITS = 1223;
constexpr int IDC_LESSON_KEEP = 1224;
constexpr int IDC_LESSON_EXPORT = 1225;
constexpr int IDC_VIEW_LINKS = 1226;

// Let Bob Explore (template 160).
constexpr int IDD_EXPLORE = 160;
constexpr int IDC_EXPLORE_EPISODES_LABEL = 1300;
constexpr int IDC_EXPLORE_EPISODES = 1301;
constexpr int IDC_EXPLORE_STEPS_LABEL = 1302;
constexpr int IDC_EXPLORE_STEPS = 1303;
constexpr int IDC_EXPLORE_FROM_LABEL = 1304;
constexpr int IDC_EXPLORE_FROM = 1305;
constexpr int IDC_EXPLORE_TO_LABEL = 1306;
constexpr int IDC_EXPLORE_TO = 1307;
constexpr int IDC_EXPLORE_DISCOUNT_LABEL = 1308;
constexpr int IDC_EXPLORE_DISCOUNT = 1309;
constexpr int IDC_EXPLORE_RATE_LABEL = 1310;
constexpr int IDC_EXPLORE_RATE = 1311;
constexpr int IDC_EXPLORE_MOMENTUM_LABEL = 1312;
constexpr int IDC_EXPLORE_MOMENTUM = 1313;
constexpr int IDC_EXPLORE_SEED_LABEL = 1314;
constexpr int IDC_EXPLORE_SEED = 1315;
constexpr int IDC_EXPLORE_BLANK_HINT = 1316;
constexpr int IDC_EXPLORE_RUN = 1317;
constexpr int IDC_EXPLORE_CLOSE = 1318;
constexpr int IDC_EXPLORE_CHART = 1319;
constexpr int IDC_EXPLORE_SUMMARY = 1320;

// Experiment note (template 170): the note an experiment file carries.
constexpr int IDD_EXPERIMENT_NOTE = 170;
constexpr int IDC_NOTE_LABEL = 1260;
constexpr int IDC_NOTE_BOX = 1261;
constexpr int IDC_NOTE_HINT = 1262;
constexpr int IDC_NOTE_OK = 1263;
