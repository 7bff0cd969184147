// String ids of the study configuration model in the program's table
// (strings_config.cpp).
#pragma once

#include <platform/win/WinTypes.h>

inline constexpr UINT IDS_USER_FIELD_DESCRIPTION = 139;
inline constexpr UINT IDS_MARKER_DEFINITIONS_FILE = 342;
inline constexpr UINT IDS_SURVEY_STRONGLY_AGREE = 9999;
inline constexpr UINT IDS_TRIGGER_MOUSE_CLICK = 10001;
inline constexpr UINT IDS_TRIGGER_KEY_PRESS = 10002;
inline constexpr UINT IDS_TRIGGER_APPLICATION_LAUNCH = 10003;
inline constexpr UINT IDS_TRIGGER_APPLICATION_EXIT = 10004;
inline constexpr UINT IDS_MARKER_PARTICIPANT_PROMPTED = 10016;
inline constexpr UINT IDS_MARKER_OBSERVATION = 10017;
inline constexpr UINT IDS_SURVEY_STRONGLY_DISAGREE = 10040;
inline constexpr UINT IDS_MARKER_VIDEO_CLIP = 10044;
inline constexpr UINT IDS_MARKER_END_TASK = 10066;
inline constexpr UINT IDS_MARKER_START_TASK = 10067;
inline constexpr UINT IDS_MARKER_SCORE_SEVERE = 10069;
inline constexpr UINT IDS_MARKER_QUOTE = 10072;
inline constexpr UINT IDS_MARKER_ERROR = 10073;
inline constexpr UINT IDS_MARKER_USER_NEEDS_HELP = 10075;
inline constexpr UINT IDS_REMOTE_USER_COM = 10076;
inline constexpr UINT IDS_CODEC_UNCOMPRESSED = 10078;
inline constexpr UINT IDS_MARKER_SCORE_MEDIUM = 10090;
inline constexpr UINT IDS_CODEC_RECOMMENDED_CAMERA = 10098;
inline constexpr UINT IDS_AUDIO_DEFAULT_FORMAT = 10099;
inline constexpr UINT IDS_MARKER_SCORE_MINOR = 10108;
// 10110 is the generic type " (generic)", 10111 to 10136 the letters A to Z.
inline constexpr UINT IDS_MARKER_TYPE_GENERIC = 10110;
inline constexpr UINT IDS_CODEC_SCREEN_CAPTURE = 10137;
inline constexpr UINT IDS_TASK_SCORE_EASE = 10161;
inline constexpr UINT IDS_TASK_SCORE_DIFFICULTY = 10162;
inline constexpr UINT IDS_TASK_SCORE_FAILED = 10163;
inline constexpr UINT IDS_TASK_NAME_PREFIX = 10166;
inline constexpr UINT IDS_TASK_DEFAULT_DESCRIPTION = 10167;
inline constexpr UINT IDS_STUDY_DEFAULT_DESCRIPTION = 10172;
inline constexpr UINT IDS_STUDY_DEFAULT_NAME = 10173;
inline constexpr UINT IDS_TRIGGER_ANY_APPLICATION = 10174;
inline constexpr UINT IDS_SURVEY_STYLE_FREEFORM = 11019;
inline constexpr UINT IDS_SURVEY_STYLE_SCALE = 11022;
inline constexpr UINT IDS_SURVEY_STYLE_SELECT_ONE = 11023;
inline constexpr UINT IDS_SURVEY_STYLE_SELECT_MULTIPLE = 11024;
// 11025 to 11029: the scale choices "1" to "5".
inline constexpr UINT IDS_SURVEY_SCALE_CHOICE_FIRST = 11025;
// 11035 to 11044: the ten usability-scale statements in the scale's order.
inline constexpr UINT IDS_SUS_STATEMENT_FIRST = 11035;
inline constexpr UINT IDS_STUDY_UNNAMED = 11138;
inline constexpr UINT IDS_MARKER_KEY_START = 11164;
inline constexpr UINT IDS_MARKER_KEY_END = 11165;
