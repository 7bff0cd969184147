// String-table ids of the Reporter: graph definitions, graph windows, their
// fills and the result tables (TavexManager's tables).
#pragma once

#include <platform/win/WinTypes.h>

constexpr UINT IDS_ENTIRE_RECORDING = 1045;
constexpr UINT IDS_GRAPH_CLIP_NAME = 817;
constexpr UINT IDS_GRAPH_CLIP_TYPE = 818;
constexpr UINT IDS_GRAPH_CLIP_NOTE = 139;
constexpr UINT IDS_GRAPH_AVERAGE = 1788;
constexpr UINT IDS_GRAPH_BY_TASK = 1789;
constexpr UINT IDS_GRAPH_BY_PARTICIPANT = 1790;
constexpr UINT IDS_GRAPH_BY_QUESTION = 1791;
constexpr UINT IDS_GRAPH_TASK = 10166; // in the configuration's table
constexpr UINT IDS_GRAPH_QUESTION = 1771;
constexpr UINT IDS_GRAPH_PARTICIPANT = 1109;
constexpr UINT IDS_GRAPH_LEGEND = 1850;
constexpr UINT IDS_GRAPH_AND = 1782; // in the analysis table
constexpr UINT IDS_GRAPH_STDDEV_IBARS = 1851;
constexpr UINT IDS_GRAPH_MINMAX_IBARS = 1852;
constexpr UINT IDS_GRAPH_PERCENT_UNITS = 1868;
constexpr UINT IDS_GRAPH_EXPORT_TITLE = 1848;
// The graph toolbar's texts.
constexpr UINT IDS_GRAPH_TOOL_PROPERTIES = 1843;
constexpr UINT IDS_GRAPH_TOOL_AXES = 1846;
constexpr UINT IDS_GRAPH_TOOL_DATA_TABLE = 1847;
constexpr UINT IDS_GRAPH_TOOL_AUTO_SCALE = 1849;
constexpr UINT IDS_GRAPH_TOOL_LEGEND = 465;
// Our own texts, where the tables give none.
constexpr UINT IDS_GRAPH_METAFILE_FILTER = 40100;
constexpr UINT IDS_GRAPH_BITMAP_FILTER = 40101;
constexpr UINT IDS_GRAPH_EXPORT_FAILED = 40102;
constexpr UINT IDS_TABLE_NOT_AVAILABLE = 525;
constexpr UINT IDS_TABLE_MINIMUM = 269;
constexpr UINT IDS_TABLE_MAXIMUM = 279;
constexpr UINT IDS_TABLE_MEAN = 282;
constexpr UINT IDS_TABLE_STDDEV = 283;
constexpr UINT IDS_TABLE_TOTAL = 284;
constexpr UINT IDS_TABLE_NO_ANSWER = 285;
constexpr UINT IDS_TABLE_NO_COMMENT = 286;
constexpr UINT IDS_TABLE_ANSWER_SECTION = 296;
constexpr UINT IDS_TABLE_COMMENT_SECTION = 297;
constexpr UINT IDS_TABLE_CSV_FILTER = 259;
constexpr UINT IDS_TABLE_EXPORT_TITLE = 463;
constexpr UINT IDS_TABLE_EXPORT_FAILED = 40103;

// The graph window's context menu and the Graph mode's commands.
constexpr UINT IDR_GRAPH_CONTEXT = 992;
constexpr UINT ID_GRAPH_MEAN_BY_TASK = 33103;
constexpr UINT ID_GRAPH_MEAN_BY_PARTICIPANT = 33104;
constexpr UINT ID_GRAPH_MEAN_BY_QUESTION = 33105;
constexpr UINT ID_GRAPH_DETAILS_BY_TASK = 33106;
constexpr UINT ID_GRAPH_DETAILS_BY_PARTICIPANT = 33107;
constexpr UINT ID_GRAPH_DETAILS_BY_QUESTION = 33108;
constexpr UINT ID_GRAPH_DIST_BY_TASK = 33109;
constexpr UINT ID_GRAPH_DIST_BY_PARTICIPANT = 33110;
constexpr UINT ID_GRAPH_DIST_BY_QUESTION = 33111;
constexpr UINT ID_GRAPH_VIEW_DATA_TABLE = 33069;
constexpr UINT ID_GRAPH_RENAME = 33101;
constexpr UINT ID_GRAPH_SAVE = 33095;
constexpr UINT ID_GRAPH_SAVE_AS = 33096;
constexpr UINT ID_GRAPH_SAVE_AS_TEMPLATE = 33097;
constexpr UINT ID_GRAPH_EXPORT_IMAGE = 33050;
constexpr UINT ID_GRAPH_EXPORT_DATA = 1541;
constexpr UINT ID_GRAPH_PROPERTIES = 33031;

// The graph clip's Playback page.
constexpr UINT IDS_GRAPH_NOTE_TOO_SHORT = 812;
constexpr UINT IDS_GRAPH_MINIMUM_TIP = 272;

// Graph templates.
constexpr UINT IDS_TEMPLATE_DELETE_QUESTION = 1074;
// Our own texts.
constexpr UINT IDS_TEMPLATE_NAME_REFUSED = 40104;
constexpr UINT IDS_TEMPLATE_SAVE_FAILED = 40105;
constexpr UINT IDS_TEMPLATE_DELETE_FAILED = 40106;

// The graph view, its export menu and the naming dialog.
constexpr UINT IDD_GRAPH_VIEW = 1383;
constexpr UINT IDC_GRAPH_SAVE = 1625;
constexpr UINT IDC_GRAPH_SAVE_AS = 1626;
constexpr UINT IDC_GRAPH_EXPORT_AS = 1627;
constexpr UINT IDR_GRAPH_EXPORT_MENU = 1058;
constexpr UINT IDS_GRAPH_PREVIEW = 1407;
constexpr UINT IDS_GRAPH_PREVIEW_NAMED = 40130; // ours: the Part gives the text only
constexpr UINT IDS_GRAPH_DATA_TABLE = 1845;
constexpr UINT IDS_GRAPH_SURVEY_TABLE = 1844;
constexpr UINT IDD_REPORT_SAVE_AS = 1038;
constexpr UINT IDC_SAVE_AS_EXISTING_GROUP = 1633;
constexpr UINT IDC_SAVE_AS_LIST = 1632;
constexpr UINT IDC_SAVE_AS_NEW_GROUP = 1634;
constexpr UINT IDC_SAVE_AS_NAME = 1387;
constexpr UINT IDS_SAVE_TEMPLATE_AS = 1022;
constexpr UINT IDS_SAVE_GRAPH_AS = 1023;
constexpr UINT IDS_EXISTING_TEMPLATES = 1024;
constexpr UINT IDS_EXISTING_GRAPHS = 1025;
constexpr UINT IDS_NEW_TEMPLATE_NAME = 1026;
constexpr UINT IDS_NEW_GRAPH_NAME = 1027;
constexpr UINT IDS_TEMPLATE_NAME_BLANK = 999;
constexpr UINT IDS_GRAPH_NAME_BLANK = 1700;
constexpr UINT IDS_OVERWRITE_TEMPLATE = 1012;
// 1000 is the filter library's version message, and programs that link both
// tables would show it here.
constexpr UINT IDS_OVERWRITE_GRAPH = 40131;
