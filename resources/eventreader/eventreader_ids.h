// String ids of the TavexEventReader library (its own numbering: the
// program's tables may use the same numbers for other texts).
#pragma once

constexpr unsigned IDS_STREAM_KEYSTROKES = 189;
constexpr unsigned IDS_STREAM_MOUSE = 190;
constexpr unsigned IDS_STREAM_SCREEN_TEXT = 191;
constexpr unsigned IDS_STREAM_WINDOW_EVENTS = 192;
constexpr unsigned IDS_STREAM_WEB_PAGES = 193;
constexpr unsigned IDS_STREAM_MARKERS = 194;
constexpr unsigned IDS_STREAM_TASKS = 256;

// Words of the criteria sentences and the validation messages.
constexpr unsigned IDS_CRIT_SENSITIVITY_NOT_SET = 101;
constexpr unsigned IDS_CRIT_SELECT_WINDOW_EVENT = 102;
constexpr unsigned IDS_CRIT_ALL = 103;
constexpr unsigned IDS_CRIT_WINDOW_EVENTS = 104;
constexpr unsigned IDS_CRIT_SPECIFIC = 105;
constexpr unsigned IDS_CRIT_IN = 106;
constexpr unsigned IDS_CRIT_A = 107;
constexpr unsigned IDS_CRIT_WINDOW_DIALOG = 108;
constexpr unsigned IDS_CRIT_TITLED = 109;
constexpr unsigned IDS_CRIT_QUOTE = 110;
constexpr unsigned IDS_CRIT_WITH = 111;
constexpr unsigned IDS_CRIT_LOW = 112;
constexpr unsigned IDS_CRIT_MEDIUM = 113;
constexpr unsigned IDS_CRIT_HIGH = 114;
constexpr unsigned IDS_CRIT_SEARCH_DEPTH = 115;
constexpr unsigned IDS_CRIT_SELECT_KEY = 116;
constexpr unsigned IDS_CRIT_KEYSTROKES = 117;
constexpr unsigned IDS_CRIT_CTRL = 119;
constexpr unsigned IDS_CRIT_OR = 120;
constexpr unsigned IDS_CRIT_ALT = 121;
constexpr unsigned IDS_CRIT_SHIFT = 122;
constexpr unsigned IDS_CRIT_WINDOW = 123;
constexpr unsigned IDS_CRIT_MODIFIER_KEY = 124;
constexpr unsigned IDS_CRIT_MODIFIER_KEYS = 125;
constexpr unsigned IDS_CRIT_SELECT_CRITERIA = 127;
constexpr unsigned IDS_CRIT_THE_LOWER = 134;
constexpr unsigned IDS_CRIT_TEXT = 135;
constexpr unsigned IDS_CRIT_SELECT_BUTTON = 142;
constexpr unsigned IDS_CRIT_MOUSE_CLICKS = 143;
constexpr unsigned IDS_CRIT_LEFT_CAP = 144;
constexpr unsigned IDS_CRIT_MIDDLE = 145;
constexpr unsigned IDS_CRIT_MIDDLE_CAP = 146;
constexpr unsigned IDS_CRIT_RIGHT = 147;
constexpr unsigned IDS_CRIT_RIGHT_CAP = 148;
constexpr unsigned IDS_CRIT_X1 = 149;
constexpr unsigned IDS_CRIT_X2 = 150;
constexpr unsigned IDS_CRIT_SINGLE_CLICK = 151;
constexpr unsigned IDS_CRIT_ALL_LOWER = 152;
constexpr unsigned IDS_CRIT_LEFT = 153;
constexpr unsigned IDS_CRIT_DOUBLE_CLICK = 154;
constexpr unsigned IDS_CRIT_SCROLL_WHEEL = 155;
constexpr unsigned IDS_CRIT_SCROLL_WHEEL_CAP = 156;
constexpr unsigned IDS_CRIT_IN_WINDOW_TITLED = 157;
constexpr unsigned IDS_CRIT_SCREEN_TEXT = 158;
constexpr unsigned IDS_CRIT_THE = 159;
constexpr unsigned IDS_CRIT_MATCH_CASE = 160;
constexpr unsigned IDS_CRIT_ENTER_TEXT = 161;
constexpr unsigned IDS_CRIT_WEB_PAGE_CHANGES = 162;
constexpr unsigned IDS_CRIT_PAGE_TITLE = 163;
constexpr unsigned IDS_CRIT_URL = 164;

// Values of the result-list columns.
constexpr unsigned IDS_VALUE_TAB_WEB_PAGE_CHANGES = 118;
constexpr unsigned IDS_VALUE_WINDOW_EVENTS = 176;
constexpr unsigned IDS_VALUE_FOCUS = 177;
constexpr unsigned IDS_VALUE_MOVE = 178;
constexpr unsigned IDS_VALUE_DEPTH_LOW = 179;
constexpr unsigned IDS_VALUE_DEPTH_MEDIUM = 180;
constexpr unsigned IDS_VALUE_DEPTH_HIGH = 181;
constexpr unsigned IDS_VALUE_WEB_PAGE_CHANGES = 182;
constexpr unsigned IDS_VALUE_KEYSTROKES = 183;
constexpr unsigned IDS_VALUE_MOUSE_CLICKS = 184;
constexpr unsigned IDS_VALUE_SCREEN_TEXT = 185;
constexpr unsigned IDS_VALUE_LEVEL_LOW = 186;
constexpr unsigned IDS_VALUE_LEVEL_MEDIUM = 187;
constexpr unsigned IDS_VALUE_LEVEL_HIGH = 188;

// Titles of the result-list columns.
constexpr unsigned IDS_COLUMN_EVENT = 195;
constexpr unsigned IDS_COLUMN_KEY = 196;
constexpr unsigned IDS_COLUMN_MODIFIER = 197;
constexpr unsigned IDS_COLUMN_APPLICATION = 198;
constexpr unsigned IDS_COLUMN_WINDOW_TITLE = 199;
constexpr unsigned IDS_COLUMN_CLICKS = 200;
constexpr unsigned IDS_COLUMN_PARENT = 201;
constexpr unsigned IDS_COLUMN_URL = 202;
constexpr unsigned IDS_COLUMN_PAGE_TITLE = 203;
constexpr unsigned IDS_COLUMN_SCREEN_TEXT = 204;
constexpr unsigned IDS_COLUMN_SEARCH_DEPTH = 205;
constexpr unsigned IDS_COLUMN_FOCUS_MOVE = 206;

// Modifier-key words.
constexpr unsigned IDS_MODIFIER_SHIFT = 217;
constexpr unsigned IDS_MODIFIER_CTRL = 218;
constexpr unsigned IDS_MODIFIER_ALT = 219;
constexpr unsigned IDS_MODIFIER_LEFT_WINDOWS = 220;
constexpr unsigned IDS_MODIFIER_RIGHT_WINDOWS = 221;

// Mouse event codes, 222 to 245 (the code table pairs each code with its id).
constexpr unsigned IDS_MOUSE_CODE_FIRST = 222;
constexpr unsigned IDS_MOUSE_CODE_LAST = 245;

// Key names, 246 to 363 in ascending order of the virtual keys; 256, 257
// and 261 are not key names (256 is the task stream's name).
constexpr unsigned IDS_KEY_NAME_FIRST = 246;
constexpr unsigned IDS_KEY_NAME_LAST = 363;
