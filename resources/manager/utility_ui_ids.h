// String ids of the core utilities' dialogs in the program's table
// (strings_utility_ui.cpp).
#pragma once

#include <platform/win/WinTypes.h>

inline constexpr UINT IDS_PATH_TOO_LONG_TO_SAVE = 10402;
inline constexpr UINT IDS_PATH_TOO_LONG_TO_OPEN = 10403;
inline constexpr UINT IDS_FILE_EXTENSION_NOT_VALID = 10404;
inline constexpr UINT IDS_LONG_PATH_MAY_BE_TRUNCATED = 10405;
