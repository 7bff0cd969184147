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
