// String-table ids of the program's start-up, services and settings.
#pragma once

#include <platform/win/WinTypes.h>

constexpr UINT IDS_TEMP_FOLDER_INVALID = 157;
constexpr UINT IDS_UNTITLED = 250;
