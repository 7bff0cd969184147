// String ids of the analysis engine in the program's table
// (strings_analysis.cpp).
#pragma once

#include <platform/win/WinTypes.h>

// Tool names, in tool order, and category names.
inline constexpr UINT IDS_TOOL_TIME_ON_TASK = 1135;
inline constexpr UINT IDS_TOOL_TASK_SCORES = 1136;
inline constexpr UINT IDS_TOOL_MARKER_COUNT = 1137;
inline constexpr UINT IDS_TOOL_MARKER_SCORES = 1141;
inline constexpr UINT IDS_TOOL_MARKER_TYPE_DISTRIBUTION = 1142;
inline constexpr UINT IDS_TOOL_MARKER_SCORE_DISTRIBUTION = 1143;
inline constexpr UINT IDS_TOOL_MOUSE_MOVEMENT = 1144;
inline constexpr UINT IDS_TOOL_MOUSE_CLICKS = 1145;
inline constexpr UINT IDS_TOOL_MAX_TIME_BETWEEN_INPUTS = 1146;
inline constexpr UINT IDS_TOOL_SUS = 1147;
inline constexpr UINT IDS_TOOL_ANSWER_FREQUENCY = 1148;
inline constexpr UINT IDS_TOOL_AVERAGE_SCORES = 1149;
inline constexpr UINT IDS_TOOL_WEB_PAGE_TIME = 1150;
inline constexpr UINT IDS_TOOL_WEB_PAGE_CHANGES = 1151;
inline constexpr UINT IDS_TOOL_APPLICATION_TIME = 1152;
inline constexpr UINT IDS_TOOL_WINDOW_TIME = 1153;
inline constexpr UINT IDS_CATEGORY_TASK = 1154;
inline constexpr UINT IDS_CATEGORY_MARKER = 1155;
inline constexpr UINT IDS_CATEGORY_INPUT = 1156;
inline constexpr UINT IDS_CATEGORY_SURVEY = 1157;
inline constexpr UINT IDS_CATEGORY_WEB = 1158;
inline constexpr UINT IDS_CATEGORY_APPLICATION = 1159;

// Shared units.
inline constexpr UINT IDS_UNITS_COUNT = 1033;
inline constexpr UINT IDS_UNITS_PERCENT = 1034;
inline constexpr UINT IDS_UNITS_VALUE = 1035;
inline constexpr UINT IDS_UNITS_MINUTES = 467;
inline constexpr UINT IDS_UNITS_HOURS = 468;
inline constexpr UINT IDS_UNITS_SECONDS = 1093;
inline constexpr UINT IDS_WORD_DOUBLE_QUOTE = 772;

// Web page changes.
inline constexpr UINT IDS_BROWSER_NAME = 1007;
inline constexpr UINT IDS_BROWSER_SPECIFIC = 866;
inline constexpr UINT IDS_BROWSER_ALL = 679;
inline constexpr UINT IDS_BROWSER_WEB_PAGE_CHANGES = 598;
inline constexpr UINT IDS_BROWSER_WITH = 788;
inline constexpr UINT IDS_BROWSER_THE = 754;
inline constexpr UINT IDS_BROWSER_TEXT = 759;
inline constexpr UINT IDS_BROWSER_IN = 796;
inline constexpr UINT IDS_BROWSER_URL = 755;
inline constexpr UINT IDS_BROWSER_OR = 756;
inline constexpr UINT IDS_BROWSER_PAGE_TITLE = 757;
inline constexpr UINT IDS_BROWSER_ANY_TEXT = 1787;

// Markers.
inline constexpr UINT IDS_MARKER_NAME_COUNT = 888;
inline constexpr UINT IDS_MARKER_NAME_SCORES = 974;
inline constexpr UINT IDS_MARKER_NAME_TYPE_DISTRIBUTION = 935;
inline constexpr UINT IDS_MARKER_NAME_SCORE_DISTRIBUTION = 961;
inline constexpr UINT IDS_MARKER_FREQUENCY_OF = 1742;
inline constexpr UINT IDS_MARKER_PERCENT_OF = 1741;
inline constexpr UINT IDS_MARKER_ALL_MARKERS_WITH = 1743;
inline constexpr UINT IDS_MARKER_SPECIFIC_MARKERS_WITH = 1744;
inline constexpr UINT IDS_MARKER_SELECTED_TYPES = 1745;
inline constexpr UINT IDS_MARKER_ANY_TYPE = 1165;
inline constexpr UINT IDS_MARKER_SELECTED_SCORES = 1746;
inline constexpr UINT IDS_MARKER_ANY_SCORE = 1166;
inline constexpr UINT IDS_MARKER_SELECTED_CREATORS = 1747;
inline constexpr UINT IDS_MARKER_ANY_CREATOR = 1167;
inline constexpr UINT IDS_MARKER_DESCRIPTION_FORMAT = 1786;
inline constexpr UINT IDS_MARKER_SCORE_NOT_SET = 1037;
inline constexpr UINT IDS_MARKER_UNKNOWN_TYPE = 964;

// Mouse.
inline constexpr UINT IDS_MOUSE_NAME_CLICKS = 1081;
inline constexpr UINT IDS_MOUSE_NAME_MOVEMENT = 1082;
inline constexpr UINT IDS_MOUSE_UNITS_COUNT = 1085;
inline constexpr UINT IDS_MOUSE_UNITS_PIXELS = 1086;
inline constexpr UINT IDS_MOUSE_SELECT_CLICKS = 1761;
inline constexpr UINT IDS_MOUSE_MOVEMENT = 1775;
inline constexpr UINT IDS_MOUSE_ALL_CLICKS = 1776;
inline constexpr UINT IDS_MOUSE_SPECIFIC_CLICKS = 1777;
inline constexpr UINT IDS_MOUSE_ANY_MODIFIERS = 1778;
inline constexpr UINT IDS_MOUSE_SELECTED_MODIFIERS = 1779;
inline constexpr UINT IDS_MOUSE_WINDOWS_WITH_TEXT = 1780;
inline constexpr UINT IDS_MOUSE_ALL_WINDOWS = 1781;
inline constexpr UINT IDS_MOUSE_AND = 1782;
inline constexpr UINT IDS_MOUSE_SELECTED_APPLICATIONS = 1783;
inline constexpr UINT IDS_MOUSE_ALL_APPLICATIONS = 1784;

// Tasks.
inline constexpr UINT IDS_TASK_NAME_TIME = 1604;
inline constexpr UINT IDS_TASK_NAME_SCORES = 1605;
inline constexpr UINT IDS_TASK_DESCRIPTION_TIME = 1606;
inline constexpr UINT IDS_TASK_DESCRIPTION_SCORES = 1607;
inline constexpr UINT IDS_TASK_UNITS_VALUE = 1609;

// Times.
inline constexpr UINT IDS_TIME_NAME_TASK = 1088;
inline constexpr UINT IDS_TIME_NAME_WEB_PAGES = 1089;
inline constexpr UINT IDS_TIME_NAME_WINDOWS = 1090;
inline constexpr UINT IDS_TIME_NAME_APPLICATIONS = 1091;
inline constexpr UINT IDS_TIME_NAME_INPUTS = 1092;
inline constexpr UINT IDS_TIME_SELECTED_WEB_PAGES = 1750;
inline constexpr UINT IDS_TIME_SELECT_WEB_PAGES = 1751;
inline constexpr UINT IDS_TIME_WINDOWS_WITH_TEXT = 1752;
inline constexpr UINT IDS_TIME_SELECTED_APPLICATIONS = 1753;
inline constexpr UINT IDS_TIME_SELECT_APPLICATIONS = 1754;
inline constexpr UINT IDS_TIME_CLICKS_OR_KEYSTROKES = 1755;
inline constexpr UINT IDS_TIME_KEYSTROKES = 1756;
inline constexpr UINT IDS_TIME_CLICKS = 1757;
inline constexpr UINT IDS_TIME_SELECT_WINDOW = 1758;

// Surveys.
inline constexpr UINT IDS_SURVEY_NAME_SUS = 1096;
inline constexpr UINT IDS_SURVEY_NAME_FREQUENCY = 1098;
inline constexpr UINT IDS_SURVEY_NAME_SCORES = 1099;
inline constexpr UINT IDS_SURVEY_SUS_STANDARD = 1763;
inline constexpr UINT IDS_SURVEY_FREQUENCY_SELECTED = 1764;
inline constexpr UINT IDS_SURVEY_AVERAGE_SELECTED = 1765;
inline constexpr UINT IDS_SURVEY_NO_SURVEY = 1766;
inline constexpr UINT IDS_SURVEY_GROUP_SUS = 1767;
inline constexpr UINT IDS_SURVEY_SELECT_QUESTIONS = 1769;
inline constexpr UINT IDS_SURVEY_NO_SUS = 1785;
inline constexpr UINT IDS_SURVEY_UNITS_COUNT = 1869;
inline constexpr UINT IDS_SURVEY_UNITS_VALUE = 1870;
