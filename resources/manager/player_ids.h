// Numbers of the player views: the form, its controls, the player's
// commands, menus, pictures and texts.
#pragma once

#include <platform/win/WinTypes.h>

// ---- form 103 and its controls ----
inline constexpr UINT IDD_PLAYER_FORM = 103;
inline constexpr UINT IDC_PLAYER_SHRINK = 32776;
inline constexpr UINT IDC_PLAYER_DOCK = 1076;
inline constexpr UINT IDC_PLAYER_PICTURE = 32781;
inline constexpr UINT IDC_PLAYER_STEP_BACK = 1005;
inline constexpr UINT IDC_PLAYER_PLAY = 1001;
inline constexpr UINT IDC_PLAYER_STEP_FORWARD = 1004;
inline constexpr UINT IDC_PLAYER_PLAY_ITEM = 1013;
inline constexpr UINT IDC_PLAYER_SEPARATOR2 = 1382;
inline constexpr UINT IDC_PLAYER_SEPARATOR3 = 1383;
inline constexpr UINT IDC_PLAYER_SEL_START = 1016;
inline constexpr UINT IDC_PLAYER_SEL_START_TEXT = 1014;
inline constexpr UINT IDC_PLAYER_SEL_END = 1017;
inline constexpr UINT IDC_PLAYER_SEL_END_TEXT = 1015;
inline constexpr UINT IDC_PLAYER_CREATE_TASK = 1018;
inline constexpr UINT IDC_PLAYER_CREATE_CLIP = 565;
inline constexpr UINT IDC_PLAYER_CREATE_MARKER = 1019;
inline constexpr UINT IDC_PLAYER_ZOOM_IN = 819;
inline constexpr UINT IDC_PLAYER_ZOOM_OUT = 820;
inline constexpr UINT IDC_PLAYER_ZOOM_ITEM = 33153;
inline constexpr UINT IDC_PLAYER_TIME = 1012;
inline constexpr UINT IDC_PLAYER_APPLY = 1654;
inline constexpr UINT IDC_PLAYER_CANCEL = 1655;
inline constexpr UINT IDC_PLAYER_FILTER = 1571;
inline constexpr UINT IDC_PLAYER_OBJECT_NAME = 1098;
// The strip under the picture (not in the template).
inline constexpr UINT IDC_PLAYER_STRIP = 1099;

// ---- commands ----
inline constexpr UINT ID_PLAYER_PLAY_PAUSE = 32932;
inline constexpr UINT ID_PLAYER_STOP = 1002;
inline constexpr UINT ID_PLAYER_PREV_FRAME = 32891;
inline constexpr UINT ID_PLAYER_NEXT_FRAME = 32893;
inline constexpr UINT ID_PLAYER_PLAY_TASK = 33113;
inline constexpr UINT ID_PLAYER_PLAY_SELECTION = 33112;
inline constexpr UINT ID_MARKER_PROPERTIES = 32984;
inline constexpr UINT ID_MARKER_MOVE = 32985;
inline constexpr UINT ID_MARKER_DELETE = 32986;
inline constexpr UINT ID_PLAYER_ZOOM_PLAYHEAD = 824;
inline constexpr UINT ID_PLAYER_ZOOM_SELECTION = 821;
inline constexpr UINT ID_PLAYER_ZOOM_ENTIRE = 1436;
inline constexpr UINT ID_PLAYER_ZOOM_ITEM2 = 33154;
inline constexpr UINT ID_PLAYER_ZOOM_ITEM3 = 33156;
inline constexpr UINT ID_PLAYER_JUMP = 32987;
inline constexpr UINT ID_PLAYER_PIP_POSITION = 32894;
inline constexpr UINT ID_SKIP_FORWARD_1 = 33019;
inline constexpr UINT ID_SKIP_FORWARD_2 = 33021;
inline constexpr UINT ID_SKIP_FORWARD_5 = 33022;
inline constexpr UINT ID_SKIP_FORWARD_10 = 33023;
inline constexpr UINT ID_SKIP_BACK_1 = 33020;
inline constexpr UINT ID_SKIP_BACK_2 = 33024;
inline constexpr UINT ID_SKIP_BACK_5 = 33025;
inline constexpr UINT ID_SKIP_BACK_10 = 33026;
inline constexpr UINT ID_SAVE_SCREEN_FRAME = 1097;
inline constexpr UINT ID_SAVE_CAMERA_FRAME = 1131;
inline constexpr UINT ID_FILTER_MARKERS = 33032;
inline constexpr UINT ID_ADD_SELECTION_TO_TASK = 33077;
inline constexpr UINT ID_REMOVE_SELECTION_FROM_TASK = 33078;
inline constexpr UINT ID_FILTER_BY_SEARCH = 33045;
inline constexpr UINT ID_FILTER_BY_CRITERIA = 33046;
inline constexpr UINT ID_FILTER_OFF = 33047;

// ---- menus ----
inline constexpr UINT IDR_PLAYER_FILTER_MENU = 1001;
inline constexpr UINT IDR_PLAYER_MARKER_MENU = 973;
inline constexpr UINT IDR_VIDEO_CLIP_MENU = 1022;
inline constexpr UINT IDR_TASK_MENU = 1030;
inline constexpr UINT IDR_PLAYER_CONTEXT_MENU = 1065;
inline constexpr UINT IDR_PLAYER_PICTURE_MENU = 225;

// ---- pictures ----
inline constexpr UINT IDB_PLAYER_STEP_BACK = 1043;
inline constexpr UINT IDB_PLAYER_PLAY = 1042;
inline constexpr UINT IDB_PLAYER_PAUSE = 1041;
inline constexpr UINT IDB_PLAYER_STEP_FORWARD = 1040;
inline constexpr UINT IDB_PLAYER_PLAY_ITEM = 1044;
inline constexpr UINT IDB_PLAYER_SEL_START = 559;
inline constexpr UINT IDB_PLAYER_SEL_END = 560;
inline constexpr UINT IDB_PLAYER_CREATE_TASK = 561;
inline constexpr UINT IDB_PLAYER_CREATE_CLIP = 992;
inline constexpr UINT IDB_PLAYER_CREATE_MARKER = 562;
inline constexpr UINT IDB_PLAYER_ZOOM_IN = 983;
inline constexpr UINT IDB_PLAYER_ZOOM_OUT = 984;
inline constexpr UINT IDB_PLAYER_ZOOM_ITEM = 977;
inline constexpr UINT IDB_PLAYER_DOCK = 136;
inline constexpr UINT IDB_PLAYER_SHRINK = 975;
inline constexpr UINT IDB_HIT_MARKER = 564;
inline constexpr UINT IDB_WELCOME = 1011;

// ---- the marker filter dialog ----
inline constexpr UINT IDD_MARKER_FILTER = 993;
inline constexpr UINT IDC_FILTER_OFF_RADIO = 1454;
inline constexpr UINT IDC_FILTER_SEARCH_RADIO = 1455;
inline constexpr UINT IDC_FILTER_CRITERIA_RADIO = 1456;

// ---- texts ----
inline constexpr UINT IDS_PLAYER_RECORDING = 102;
inline constexpr UINT IDS_PLAYER_VIDEO_CLIP = 103;
inline constexpr UINT IDS_PLAYER_TITLE_CLIP = 104;
inline constexpr UINT IDS_RENDERING_HIGHLIGHT = 107;
inline constexpr UINT IDS_STORYBOARD_DIMENSIONS = 112;
inline constexpr UINT IDS_ADDING_CLIP = 113;
inline constexpr UINT IDS_ASSEMBLING_CLIPS = 114;
inline constexpr UINT IDS_FRAME_SAVE_FAILED = 118;
inline constexpr UINT IDS_PLAYER_CLIP_NAME = 147;
inline constexpr UINT IDS_MOVE_MARKER_TO = 294;
inline constexpr UINT IDS_PLAYER_HIGHLIGHT_PREVIEW = 300;
inline constexpr UINT IDS_PLAYER_WELCOME = 301;
inline constexpr UINT IDS_TIP_PLAY = 355;
inline constexpr UINT IDS_REMOVE_WHOLE_TASK = 432;
inline constexpr UINT IDS_FILTER_OFF = 453;
inline constexpr UINT IDS_PLAYER_TASK_NAME = 455;
inline constexpr UINT IDS_NO_CAMERA_VIDEO = 538;
inline constexpr UINT IDS_FRAME_FILTER = 579;
inline constexpr UINT IDS_FRAME_VIDEO = 590;
inline constexpr UINT IDS_FRAME_DEFAULT_EXT = 591;
inline constexpr UINT IDS_FRAME_SCREEN = 592;
inline constexpr UINT IDS_FRAME_CAMERA = 594;
inline constexpr UINT IDS_PLAYER_GRAPH = 814;
inline constexpr UINT IDS_FILTER_BY_SEARCH = 965;
inline constexpr UINT IDS_FILTER_ON = 966;
inline constexpr UINT IDS_CONFIRM_TASK_EDIT = 1047;
inline constexpr UINT IDS_CONFIRM_CLIP_EDIT = 1048;
inline constexpr UINT IDS_TIP_PLAY_TASK = 1117;
inline constexpr UINT IDS_TIP_PLAY_CLIP = 1118;
inline constexpr UINT IDS_TIP_PLAY_SELECTION = 1119;
inline constexpr UINT IDS_TIP_ZOOM_TASK = 1122;
inline constexpr UINT IDS_TIP_ZOOM_CLIP = 1123;
inline constexpr UINT IDS_TIP_ZOOM_SELECTION = 1124;
inline constexpr UINT IDS_TIP_PAUSE = 1125;
inline constexpr UINT IDS_TIP_SEL_START = 1126;
inline constexpr UINT IDS_TIP_SEL_END = 1127;
inline constexpr UINT IDS_MENU_ZOOM_CLIP = 1170;
inline constexpr UINT IDS_MENU_ZOOM_TASK = 1171;
inline constexpr UINT IDS_MENU_TO_CLIP = 1173;
inline constexpr UINT IDS_MENU_TO_TASK = 1174;
inline constexpr UINT IDS_MENU_PLAY_TASK = 1828;
inline constexpr UINT IDS_MENU_PLAY_CLIP = 1829;
inline constexpr UINT IDS_PLAYER_OPEN_FAILED = 10934;
