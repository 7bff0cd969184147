// String-table ids, commands and resources of the program's start-up,
// services and settings.
#pragma once

#include <platform/win/CommandIds.h>

constexpr UINT IDR_MAINFRAME = 101; // the main menu and the program's icon

constexpr UINT IDS_RECENT_PROJECT_MISSING = 117;
constexpr UINT IDS_MARKER_PATH_FAILED = 143;
constexpr UINT IDS_TEMP_FOLDER_INVALID = 157;
constexpr UINT IDS_TIME_FORMAT = 196;
constexpr UINT IDS_ERROR_CAPTION = 239;
constexpr UINT IDS_UNTITLED = 250;
constexpr UINT IDS_MARKER_DEFINITIONS_FILE = 342;
constexpr UINT IDS_LANGUAGE_CODE = 352;
constexpr UINT IDS_BALLOON_TIPS_RESET = 396;
constexpr UINT IDS_UNABLE_TO_START = 556;
constexpr UINT IDS_NO_MARKER_READER = 813;
constexpr UINT IDS_SEARCH_PROFILES_LOAD_FAILED = 943;
constexpr UINT IDS_TAVEX_ERROR = 10022;
constexpr UINT IDS_DIRECTX_REQUIRED = 10023;
constexpr UINT IDS_DIRECTX_REQUIRED_TEXT = 10024;
constexpr UINT IDS_MEDIA_RUNTIME_REQUIRED = 10079;
constexpr UINT IDS_MEDIA_RUNTIME_REQUIRED_TEXT = 10080;
constexpr UINT IDS_VERSION_NONE = 10081;
constexpr UINT IDS_APP_NAME = 57344;

// Commands of the main menu (with the class library's ID_FILE_MRU_FILE1, ID_APP_EXIT).
constexpr UINT ID_FILE_MRU_FILE4 = ID_FILE_MRU_FILE1 + 3;
constexpr UINT ID_RESET_BALLOON_TIPS = 32940;

// The program's version text and the balloon show counts' section.
extern const WCHAR kManagerVersionText[]; // "2.0.1"
extern const WCHAR kBalloonTipsSection[]; // "1.0\Tavex Manager\Settings\Balloon Tips"
