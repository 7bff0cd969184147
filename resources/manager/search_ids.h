// String-table ids of the event search (TavexManager's tables).
#pragma once

#include <platform/win/WinTypes.h>

// Descriptions of the time and application scopes
inline constexpr UINT IDS_SEARCH_ALL = 172;
inline constexpr UINT IDS_SEARCH_APPLICATIONS = 787;
inline constexpr UINT IDS_SEARCH_SPECIFIC = 799;
inline constexpr UINT IDS_SEARCH_RUNNING_DURING_RECORD = 871;
inline constexpr UINT IDS_SEARCH_ENTIRE_RECORDING = 875;
inline constexpr UINT IDS_SEARCH_SELECTION = 876;
inline constexpr UINT IDS_SEARCH_IN = 882;
// 924 and 925 stand next to the Search Editor's 921, not to the other scope texts. Numbers do not
// follow the grouping here, so look through the whole header before giving out a new one.
inline constexpr UINT IDS_SEARCH_START_AFTER_END = 924;
inline constexpr UINT IDS_SEARCH_SELECT_APPLICATION = 925;

// Profile list and the Save As and Add Group dialogs
inline constexpr UINT IDS_SEARCH_DEFAULT_SUFFIX = 522;
inline constexpr UINT IDS_SEARCH_ADD_GROUP_FAILED = 776;
inline constexpr UINT IDS_SEARCH_SELECT_GROUP_OR_PROFILE = 1363;
inline constexpr UINT IDS_SEARCH_ENTER_SEARCH_NAME = 1364;
inline constexpr UINT IDS_SEARCH_ADD_PROFILE_FAILED = 1365;
// The step from 1365 to 1367 is not a free slot: 1366 belongs to IDS_SEARCH_OVERWRITE_FAILED in
// the Search Editor group.
inline constexpr UINT IDS_SEARCH_ENTER_GROUP_NAME = 1367;

// The Search Editor
inline constexpr UINT IDS_SEARCH_NOT_CAPTURED = 205;
inline constexpr UINT IDS_SEARCH_NO_TASKS = 536;
inline constexpr UINT IDS_SEARCH_SELECT_ONE_ITEM = 874;
inline constexpr UINT IDS_SEARCH_CRITERIA_INIT_FAILED = 921;
inline constexpr UINT IDS_SEARCH_SAVE_NEEDS_ITEM = 945;
inline constexpr UINT IDS_SEARCH_KIND_INSERT_FAILED = 959;
// Falls inside the 1363 to 1367 run, whose other numbers belong to the Save As and Add Group
// dialogs.
inline constexpr UINT IDS_SEARCH_OVERWRITE_FAILED = 1366;

// Organize Search Profiles, Move Search To Group, Rename
inline constexpr UINT IDS_SEARCH_DELETE_SEARCH_QUESTION = 836;
inline constexpr UINT IDS_SEARCH_DELETE_GROUP_QUESTION = 837;
inline constexpr UINT IDS_SEARCH_DELETE_GROUP_FAILED = 838;
// The run from 836 to 850 leaves out 839, which no constant in this header holds. Check the other
// id headers before using it.
inline constexpr UINT IDS_SEARCH_RENAME_CAPTION = 840;
inline constexpr UINT IDS_SEARCH_RENAME_PROMPT = 841;
inline constexpr UINT IDS_SEARCH_KIND_SEARCH = 842;
inline constexpr UINT IDS_SEARCH_KIND_GROUP = 843;
inline constexpr UINT IDS_SEARCH_ENTER_NAME = 844;
inline constexpr UINT IDS_SEARCH_PROFILE_FILTER = 845;
inline constexpr UINT IDS_SEARCH_SELECT_GROUP_OR_SEARCH = 846;
// Each export scope has a failure text of its own: 847 for one search, 848 for a group and 849 for
// everything.
inline constexpr UINT IDS_SEARCH_EXPORT_SEARCH_FAILED = 847;
inline constexpr UINT IDS_SEARCH_EXPORT_GROUP_FAILED = 848;
inline constexpr UINT IDS_SEARCH_EXPORT_ALL_FAILED = 849;
inline constexpr UINT IDS_SEARCH_IMPORT_FAILED = 850;
inline constexpr UINT IDS_SEARCH_IMPORT_SINGLE = 950;
inline constexpr UINT IDS_SEARCH_TIP_MOVE_UP = 1292;
inline constexpr UINT IDS_SEARCH_TIP_MOVE_DOWN = 1293;
inline constexpr UINT IDS_SEARCH_TIP_MOVE_TO_GROUP = 1294;
inline constexpr UINT IDS_SEARCH_TIP_DELETE = 1295;
inline constexpr UINT IDS_SEARCH_TIP_RENAME = 1296;
// The tips fill 1292 to 1297, and strings_configeditor.cpp starts a block at 1300, so only 1298
// and 1299 lie between the two.
inline constexpr UINT IDS_SEARCH_TIP_ADD_GROUP = 1297;

// Profile store: presets and the last run
inline constexpr UINT IDS_SEARCH_PRESET_MARKERS_TASKS = 616;
inline constexpr UINT IDS_SEARCH_LAST_SEARCH = 834;
inline constexpr UINT IDS_SEARCH_PRESET_GROUP = 852;
inline constexpr UINT IDS_SEARCH_PRESET_WEB_PAGES = 854;
inline constexpr UINT IDS_SEARCH_PRESET_MARKER_EXPORT = 856;
inline constexpr UINT IDS_SEARCH_PRESET_BROWSER = 902;
inline constexpr UINT IDS_SEARCH_MY_PROFILES = 903;

// Profile store: loading
inline constexpr UINT IDS_SEARCH_LOAD_FAILED = 943;
// The number before this one, 943, is also IDS_SEARCH_PROFILES_LOAD_FAILED in shell_ids.h, so both
// names stand for one id and cannot be given different texts.
inline constexpr UINT IDS_SEARCH_PROFILE_LOAD_FAILED = 944;
inline constexpr UINT IDS_SEARCH_PROFILE_PLACE_FAILED = 948;
inline constexpr UINT IDS_SEARCH_NAMED_PROFILE_LOAD_FAILED = 949;
