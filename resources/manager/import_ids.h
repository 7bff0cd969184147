// String-table and dialog ids of the recording import (TavexManager's tables).
#pragma once

#include <platform/win/WinTypes.h>

constexpr UINT IDS_IMPORTING_RECORDING = 357;
constexpr UINT IDS_VALIDATING_RECORDING = 359;
constexpr UINT IDS_EXTRACTING_RECORDING_FILES = 360;
constexpr UINT IDS_WRONG_RECORDING_PASSWORD = 223;
constexpr UINT IDS_ENTER_PASSWORD_FOR = 1860;
constexpr UINT IDS_IMPORT_RECORDING_FAILED = 533;
constexpr UINT IDS_UNKNOWN_CODEC = 10077;
constexpr UINT IDS_EXTRACTION_ERROR = 778;
constexpr UINT IDS_EXTRACTION_RETURN_ERROR = 777;
constexpr UINT IDS_IMPORT_VIDEO_FAILED = 523;
constexpr UINT IDS_VIDEO_MAY_BE_DAMAGED = 524;

// The password prompt.
constexpr UINT IDD_PASSWORD_PROMPT = 1033;
constexpr int IDC_PASSWORD_PROMPT_TEXT = 1099;
constexpr int IDC_PASSWORD_EDIT = 1218;
constexpr int IDC_PASSWORD_HELP = 57670;
