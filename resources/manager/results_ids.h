// Resource ids of the search results: the results page, its list columns,
// the hit graph and the results playback dialog (TavexManager's tables).
#pragma once

#include <platform/win/WinTypes.h>

// Dialogs, menus and controls
inline constexpr UINT IDD_RESULT_PAGE = 205;
inline constexpr UINT IDD_GRAPH_OPTIONS = 350;
inline constexpr UINT IDD_PLAY_EVENTS = 567;
inline constexpr UINT IDR_RESULT_LIST_MENU = 1018;
inline constexpr UINT IDR_RESULT_HEADER_MENU = 1019;
inline constexpr UINT IDR_GRAPH_MENU = 349;
inline constexpr int IDC_RESULT_SEARCH = 1083;
inline constexpr int IDC_RESULT_TOOLBAR_PLACE = 1245;
inline constexpr int IDC_RESULT_VIEW_FRAME = 1286;
inline constexpr int IDC_RESULT_METRICS_FRAME = 1256;
inline constexpr int IDC_RESULT_DURATION_LABEL = 1266;
inline constexpr int IDC_RESULT_DURATION = 1246;
inline constexpr int IDC_RESULT_EVENTS_LABEL = 1267;
inline constexpr int IDC_RESULT_TOTAL_LABEL = 1268;
inline constexpr int IDC_RESULT_TOTAL = 1247;
inline constexpr int IDC_RESULT_SELECTED_LABEL = 1269;
inline constexpr int IDC_RESULT_SELECTED = 1248;
inline constexpr int IDC_RESULT_LIST = 1082;
inline constexpr int IDC_RESULT_GRAPH = 1234;
inline constexpr int IDC_RESULT_TITLE = 1148;
inline constexpr int IDC_RESULT_CAPTION = 1787;
inline constexpr int IDC_GRAPH_SCALE_TO_FIT = 1265;
inline constexpr int IDC_GRAPH_RESOLUTION_LABEL = 1367;
inline constexpr int IDC_GRAPH_RESOLUTION = 1225;
inline constexpr int IDC_GRAPH_HISTOGRAM = 1276;
inline constexpr int IDC_PLAY_PLAY = 1025;
inline constexpr int IDC_PLAY_STOP = 1026;
inline constexpr int IDC_PLAY_DURATION = 1027;

// Commands
inline constexpr UINT ID_RESULT_VIEW_LIST = 32777;
inline constexpr UINT ID_RESULT_VIEW_CHART = 1084;
inline constexpr UINT ID_RESULT_VIEW_TILE_VERTICALLY = 32779;
inline constexpr UINT ID_RESULT_VIEW_TILE_HORIZONTALLY = 1087;
inline constexpr UINT ID_RESULT_PLAY = 32904;
inline constexpr UINT ID_RESULT_PLAY_FROM_SELECTED = 32905;
inline constexpr UINT ID_RESULT_EXPORT = 32900;
inline constexpr UINT ID_RESULT_EXPORT_SELECTED = 32907;
inline constexpr UINT ID_RESULT_SORT_ASCENDING = 32902;
inline constexpr UINT ID_RESULT_SORT_DESCENDING = 32903;
inline constexpr UINT ID_RESULT_ORGANIZE_PROFILES = 32956;
inline constexpr UINT ID_RESULT_EVENT_PROPERTIES = 32964;
inline constexpr UINT ID_RESULT_CLIPS_FROM_TASK = 32965;
inline constexpr UINT ID_RESULT_RUN_SEARCH = 32951;
inline constexpr UINT ID_GRAPH_OPTIONS = 32942;

// Icons
inline constexpr UINT IDI_RESULT_LIST = 539;
inline constexpr UINT IDI_RESULT_TILE_VERTICALLY = 541;
inline constexpr UINT IDI_RESULT_CHART = 542;
inline constexpr UINT IDI_RESULT_TILE_HORIZONTALLY = 543;
inline constexpr UINT IDI_SORT_ASCENDING = 569;
inline constexpr UINT IDI_SORT_DESCENDING = 570;
inline constexpr UINT IDI_PLAY_STOP = 573;
inline constexpr UINT IDI_PLAY_PLAY = 574;

// Strings
inline constexpr UINT IDS_RESULT_VIEW = 105;
inline constexpr UINT IDS_RESULT_METRICS = 106;
inline constexpr UINT IDS_TIP_NO_EVENTS_FOUND = 108;
inline constexpr UINT IDS_TIP_NO_EVENTS_FOUND_TEXT = 110;
inline constexpr UINT IDS_TIP_NOT_RECORDED = 115;
inline constexpr UINT IDS_RESULT_SORTING_RESULTS = 156;
inline constexpr UINT IDS_TIP_NOT_RECORDED_TEXT = 164;
inline constexpr UINT IDS_RESULT_LOADING = 171;
inline constexpr UINT IDS_RESULT_VIEW_TITLE = 177;
inline constexpr UINT IDS_RESULT_SORTING_IN = 178;
inline constexpr UINT IDS_RESULT_CLEARING = 179;
inline constexpr UINT IDS_COLUMN_ELAPSED_TIME = 180;
inline constexpr UINT IDS_COLUMN_TIME_DATE = 183;
inline constexpr UINT IDS_RESULT_EXPORT_NAME = 227;
inline constexpr UINT IDS_RESULT_EXPORT_EXTENSION = 267;
inline constexpr UINT IDS_RESULT_EXPORT_FILTER = 270;
inline constexpr UINT IDS_TIP_IMPORTED_VIDEO = 290;
inline constexpr UINT IDS_TIP_IMPORTED_VIDEO_TEXT = 291;
inline constexpr UINT IDS_RESULT_MARKER_PROPERTIES = 340;
inline constexpr UINT IDS_RESULT_TASK_PROPERTIES = 341;
inline constexpr UINT IDS_RESULT_EXPORT_TITLE = 374;
inline constexpr UINT IDS_GRAPH_TIP_KIND = 384;
inline constexpr UINT IDS_GRAPH_TIP_TOTAL = 442;
inline constexpr UINT IDS_GRAPH_TIME = 760;
inline constexpr UINT IDS_GRAPH_DENSITY = 761;
inline constexpr UINT IDS_RESULT_TO = 878;
inline constexpr UINT IDS_COLUMNS_LOAD_FAILED = 946;
inline constexpr UINT IDS_COLUMNS_SAVE_FAILED = 947;
inline constexpr UINT IDS_RESULT_CLIPS_FROM_TASK = 979;
inline constexpr UINT IDS_GRAPH_TIME_SPAN = 1129;
inline constexpr UINT IDS_RESULT_ENTIRE_RECORDING = 1337;
inline constexpr UINT IDS_RESULT_TITLE = 1362;
// Ours: the export could not write its file.
inline constexpr UINT IDS_RESULT_EXPORT_FAILED = 11301;
