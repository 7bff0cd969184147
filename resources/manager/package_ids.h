// Dialogs, controls and texts of the Voru zid Izid wizard and of the clip,
// placement and title dialogs (TavexManager's tables).
#pragma once

#include <platform/win/WinTypes.h>

// The wizard's pages and the packing progress.
constexpr UINT IDD_MAKEEXE_FINISH = 273;
constexpr UINT IDD_MAKEEXE_START = 274;
constexpr UINT IDD_MAKEEXE_AVI_QVXC = 275;
constexpr UINT IDD_MAKEEXE_AVI = 276;
constexpr UINT IDD_PACKING_PROGRESS = 266;

constexpr int IDC_RUN_AFTER_PACKAGING = 1187;
constexpr int IDC_PACKAGE_ANOTHER = 1188;
constexpr int IDC_VIDEO_FILE = 1189;
constexpr int IDC_BROWSE_VIDEO = 1190;
constexpr int IDC_EXE_FILE = 1191;
constexpr int IDC_BROWSE_EXE = 1192;
constexpr int IDC_USE_DEFAULT_PLAYER = 1193;
constexpr int IDC_INCLUDE_CODEC = 1194;
constexpr int IDC_USE_TAVEX_PLAYER = 1195;
constexpr int IDC_PLAYER_AUTOPLAY = 1196;
constexpr int IDC_PLAYER_EXIT = 1197;
constexpr int IDC_PLAYER_REPEAT = 1198;
constexpr int IDC_PLAYER_LAST_FRAME = 1199;
constexpr int IDC_PLAYER_ON_TOP = 1200;
constexpr int IDC_PLAYER_MAXIMIZED = 1201;
constexpr int IDC_PLAYER_FULLSCREEN = 1202;
constexpr int IDC_PLAYER_NO_TITLE = 1203;
constexpr int IDC_PLAYER_NO_MENU = 1204;
constexpr int IDC_PLAYER_NO_TOOL = 1205;
constexpr int IDC_PLAYER_NO_STATUS = 1206;
constexpr int IDC_PLAYER_NO_DRAG = 1207;
constexpr int IDC_PLAYER_BACK_COLOR = 1208;
constexpr int IDC_PLAYER_BACK_SWATCH = 1209;
constexpr int IDC_PACK_PROGRESS_BAR = 1184;
constexpr int IDC_PACK_PROGRESS_STATUS = 1185;
constexpr int IDC_PACK_PROGRESS_DETAIL = 1186;

// Texts of the wizard.
constexpr UINT IDS_NOT_AN_AVI = 127;
constexpr UINT IDS_SELECT_EXISTING_AVI = 199;
constexpr UINT IDS_FILE_EXISTS_REPLACE = 228;
constexpr UINT IDS_PACKAGE_NOT_PRODUCED = 229;
constexpr UINT IDS_EXE_NAME_NEEDED = 230;
constexpr UINT IDS_PACKAGING_VIDEO = 231;
constexpr UINT IDS_PACKAGE_FAILED = 232;
constexpr UINT IDS_PERCENT_COMPLETE = 233;
constexpr UINT IDS_PACKAGE_SKIPPING = 253;
constexpr UINT IDS_INVALID_FILE_NAME = 257;
constexpr UINT IDS_VALID_OUTPUT_NAME = 261;
constexpr UINT IDS_PACKAGE_WARNING = 262;
constexpr UINT IDS_VIDEO_EXE_TITLE = 263;
constexpr UINT IDS_EXE_FILTER = 264;
constexpr UINT IDS_SELECT_VIDEO_TITLE = 265;
constexpr UINT IDS_AVI_FILTER = 266;

// Texts of the title clip editor.
constexpr UINT IDS_NO_BACKGROUND_IMAGE = 758;
constexpr UINT IDS_IMAGE_FILES_FILTER = 783;
constexpr UINT IDS_CREATE_FOLDER_QUESTION = 807;
constexpr UINT IDS_TITLE_NOTE_TOO_SHORT = 1861;
// The one-time tip on the duration's lower bound; its text is string 272,
// which the graph clips show too (IDS_GRAPH_MINIMUM_TIP).
constexpr UINT IDS_TITLE_MINIMUM_TIP = 273;
