// Ids of the study configuration editor: strings (strings_configeditor.cpp),
// dialog templates and control ids.
#pragma once

#include <resources/manager/config_ids.h>

inline constexpr UINT IDS_MARKER_START_TASK_TEXT = IDS_MARKER_START_TASK;
inline constexpr UINT IDS_MARKER_END_TASK_TEXT = IDS_MARKER_END_TASK;

inline constexpr UINT IDS_CONFIG_TITLE_SUFFIX = 235;
inline constexpr UINT IDS_CONFIG_DEFAULT_FILE_NAME = 9995;
inline constexpr UINT IDS_CONFIG_FILE_FILTER_NAME = 10005;
inline constexpr UINT IDS_CONFIG_QUERY_SAVE = 10007;
inline constexpr UINT IDS_CONFIG_CANNOT_OPEN = 10008;
inline constexpr UINT IDS_BROWSE_APPLICATION_TITLE = 10014;
inline constexpr UINT IDS_BROWSE_APPLICATION_CAPTION = 10015;
inline constexpr UINT IDS_BROWSE_OUTPUT_FOLDER_TITLE = 10013;
inline constexpr UINT IDS_CONFIG_TIP_SAVE = 10018;
inline constexpr UINT IDS_CONFIG_TIP_SAVE_AS = 10019;
inline constexpr UINT IDS_CONFIG_TIP_DONE = 10020;
inline constexpr UINT IDS_TAVEX_TIP_CAPTION = 10021;
inline constexpr UINT IDS_CONFIG_SAVE_AS_TITLE = 10037;
inline constexpr UINT IDS_RECORDING_DETAILS = 10056;
inline constexpr UINT IDS_ON = 10057;
inline constexpr UINT IDS_OFF = 10059;
inline constexpr UINT IDS_BATCH_PROCESS = 10060;
inline constexpr UINT IDS_PASSWORD_PROTECTION = 10061;
inline constexpr UINT IDS_PROMPT_FOR_DETAILS = 10062;
inline constexpr UINT IDS_TASK_LOGGER = 10063;
inline constexpr UINT IDS_FIRST_OBSERVER = 10064;
inline constexpr UINT IDS_CAPTURE_OPTIONS = 10101;
inline constexpr UINT IDS_RECORDER_DISPLAY = 10109;
inline constexpr UINT IDS_MARKER_DEFINITIONS_HEADING = 10142;
inline constexpr UINT IDS_TASK_DEFINITIONS_HEADING = 10143;
inline constexpr UINT IDS_NO_SURVEY = 10146;
inline constexpr UINT IDS_CUSTOM_SURVEY = 10147;
inline constexpr UINT IDS_SUS_SURVEY = 10148;
// Start texts of the kinds (10150 manual, ...); see ConfigSummary.cpp.
inline constexpr UINT IDS_START_MANUAL = 10150;
inline constexpr UINT IDS_STUDY_SETUP = 10168;
inline constexpr UINT IDS_STUDY_DETAILS = 10169;
inline constexpr UINT IDS_START_IN_PAST = 10175;
inline constexpr UINT IDS_STOP_BEFORE_START = 10176;
inline constexpr UINT IDS_START_STOP_OPTIONS = 10189;
inline constexpr UINT IDS_INVALID_FOLDER_CHARS = 10427;
inline constexpr UINT IDS_INVALID_NAME_CHARS = 10428;
inline constexpr UINT IDS_CONFIG_TASK_MARKERS_ADDED = 11014;
inline constexpr UINT IDS_READ_ONLY = 11015;
inline constexpr UINT IDS_SURVEY_HEADING = 11050;
inline constexpr UINT IDS_FILENAME = 11056;
inline constexpr UINT IDS_HIDE_HOTKEY = 11057;
inline constexpr UINT IDS_FILE_DETAILS = 11058;
inline constexpr UINT IDS_MODIFY_RECORDING_DETAILS = 11059;
inline constexpr UINT IDS_STUDY_NAME_TAKEN = 11075;
inline constexpr UINT IDS_MODIFY_STUDY_DETAILS = 11134;
inline constexpr UINT IDS_VIEW_STUDY_DETAILS = 11135;
inline constexpr UINT IDS_TIP_EDITING_STUDY = 11136;
inline constexpr UINT IDS_TIP_EDITING_STUDY_TEXT = 11137;
inline constexpr UINT IDS_NAME_REQUIRED = 11166;
inline constexpr UINT IDS_TIP_RESTART_TEXT = 11167;
inline constexpr UINT IDS_TIP_RESTART_IMPORTANT_TEXT = 11168;
inline constexpr UINT IDS_TIP_RESTART = 11169;
inline constexpr UINT IDS_TIP_ALLOW_OBSERVERS = 11170;
inline constexpr UINT IDS_TIP_ALLOW_OBSERVERS_TEXT = 11171;
inline constexpr UINT IDS_TIP_OBSERVERS_IN_USE_TEXT = 11172;
inline constexpr UINT IDS_NO_OBSERVERS = 11173;
inline constexpr UINT IDS_TIP_RESTART_IMPORTANT = 11174;
inline constexpr UINT IDS_FOLDER_REQUIRED = 11177;
inline constexpr UINT IDS_NAME_INVALID_CHARS = 11178;
inline constexpr UINT IDS_FOLDER_INVALID_CHARS = 11179;
inline constexpr UINT IDS_CONFIG_CANNOT_SAVE = 11190;
inline constexpr UINT IDS_STOP_HOURS_REQUIRED = 11191;

// The survey display.
inline constexpr UINT IDS_SURVEY_CLOSE = 10085;
inline constexpr UINT IDS_SURVEY_UNANSWERED_ONE = 10086;
inline constexpr UINT IDS_SURVEY_UNANSWERED_MANY = 10087;
inline constexpr UINT IDS_NO_SURVEY_DEFINED = 10088;
inline constexpr UINT IDS_SURVEY_DONE = 11017;
inline constexpr UINT IDS_SURVEY_NUMBER_FORMAT = 11018;
inline constexpr UINT IDS_SURVEY_SCALE_TEN = 11034;
inline constexpr UINT IDS_SURVEY_CANCEL = 11055;

// The survey page and the question dialog.
inline constexpr UINT IDS_SURVEY_SELECT_ALL_SUFFIX = 11016;
inline constexpr UINT IDS_SURVEY_COLUMN_QUESTION = 11020;
inline constexpr UINT IDS_SURVEY_COLUMN_TYPE = 11021;
inline constexpr UINT IDS_CUSTOM_SURVEY_EMPTY = 11045;
inline constexpr UINT IDS_SURVEY_ANSWER_LIMIT = 11046;
inline constexpr UINT IDS_SURVEY_DETAILS_MISSING = 10089;
inline constexpr UINT IDS_SURVEY_MISSING_QUESTION = 11182;
inline constexpr UINT IDS_SURVEY_MISSING_LEFT = 11183;
inline constexpr UINT IDS_SURVEY_MISSING_RIGHT = 11184;
inline constexpr UINT IDS_SURVEY_MISSING_ANSWERS = 11185;

// The score scale lists.
inline constexpr UINT IDS_SCORE_COLUMN_DEFINITION = 10000;
inline constexpr UINT IDS_SCORE_NEW = 10041;
inline constexpr UINT IDS_SCORE_BLANK = 11049;
inline constexpr UINT IDS_MARKER_SCORE_REQUIRED = 11180;
inline constexpr UINT IDS_TASK_SCORE_REQUIRED = 11181;
inline constexpr UINT IDS_SCORE_DUPLICATE = 11192;
inline constexpr UINT IDS_SCORE_TIP_NEW = 11006;
inline constexpr UINT IDS_SCORE_TIP_REMOVE = 11007;
inline constexpr UINT IDS_SCORE_TIP_EDIT = 11008;

// The marker and task definition lists and their pages.
inline constexpr UINT IDS_SELECT_ITEM = 10009;
inline constexpr UINT IDS_TASK_NAME_REQUIRED = 10042;
inline constexpr UINT IDS_TASK_NAMES_UNIQUE = 10052;
inline constexpr UINT IDS_TASK_MARKERS_FORMAT = 10053;
inline constexpr UINT IDS_START_MARKER_UNDEFINED = 10054;
inline constexpr UINT IDS_END_MARKER_UNDEFINED = 10055;
inline constexpr UINT IDS_MARKER_INCOMPLETE = 10065;
inline constexpr UINT IDS_MARKER_DELETE_ALL = 10068;
inline constexpr UINT IDS_COLOR_CUSTOM = 10083;
inline constexpr UINT IDS_MARKER_COLUMN_COLOR = 10084;
inline constexpr UINT IDS_MARKER_COLUMN_TYPE = 9998;
inline constexpr UINT IDS_TASK_MARKER_NO_DELETE = 10093;
inline constexpr UINT IDS_TASK_MARKER_NO_EDIT = 10094;
inline constexpr UINT IDS_TASK_COLUMN_DESCRIPTION = 10165;
inline constexpr UINT IDS_TASK_COLUMN_NAME = 10170;
inline constexpr UINT IDS_ONE_START_MARKER = 10196;
inline constexpr UINT IDS_ONE_END_MARKER = 10197;
inline constexpr UINT IDS_MARKER_CONFIG_ERROR = 10198;
inline constexpr UINT IDS_RECORDED_TYPE_FIXED = 10199;
inline constexpr UINT IDS_TASK_TIP_NEW = 11001;
inline constexpr UINT IDS_MARKER_TIP_NEW = 11009;
inline constexpr UINT IDS_TASK_DELETE_ALL = 11175;
inline constexpr UINT IDS_ONE_TASK_REQUIRED = 11176;
// Menus and their commands.
inline constexpr UINT IDR_MARKER_CONTEXT = 10012;
inline constexpr UINT IDR_TASK_CONTEXT = 11133;
inline constexpr UINT IDR_MARKER_SCORE_CONTEXT = 11134;
inline constexpr UINT IDR_TASK_SCORE_CONTEXT = 11135;
inline constexpr UINT ID_MARKER_ADD = 10140;
inline constexpr UINT ID_TASK_ADD = 10142;
inline constexpr UINT ID_MARKER_EDIT_COLOR = 10138;
inline constexpr UINT ID_LIST_EDIT_FIRST = 10104;
inline constexpr UINT ID_LIST_EDIT_SECOND = 10103;
inline constexpr UINT ID_LIST_MOVE_UP = 10105;
inline constexpr UINT ID_LIST_MOVE_DOWN = 10106;
inline constexpr UINT ID_LIST_DELETE_ROW = 10102;
inline constexpr UINT ID_LIST_DELETE_ALL = 10107;
// Icons of the list buttons.
inline constexpr UINT IDI_LIST_ADD = 10142;
inline constexpr UINT IDI_LIST_EDIT = 9980;
inline constexpr UINT IDI_LIST_REMOVE = 10143;
inline constexpr UINT IDI_LIST_UP = 10141;
inline constexpr UINT IDI_LIST_DOWN = 10144;

// Reconciliation.
inline constexpr UINT IDS_RECONCILE_REMOVE_FIRST = 456;
inline constexpr UINT IDS_RECONCILE_REMOVE_SECOND = 457;

// Dialog templates.
inline constexpr UINT IDD_CONFIG_EDITOR = 9997;
inline constexpr UINT IDD_STUDY_DESCRIPTION = 10145;
inline constexpr UINT IDD_STUDY_TASKS = 11078;
inline constexpr UINT IDD_STUDY_MARKERS = 11079;
inline constexpr UINT IDD_STUDY_SURVEY = 9979;
inline constexpr UINT IDD_RECORDING_FILE = 10156;
inline constexpr UINT IDD_RECORDING_CAPTURE = 11081;
inline constexpr UINT IDD_RECORDING_DISPLAY = 11082;
inline constexpr UINT IDD_RECORDING_START_STOP = 11083;
