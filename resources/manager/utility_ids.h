// String-table ids of the core utilities (TavexManager's tables).
#pragma once

#include <platform/win/WinTypes.h>

// Sizes (FormatByteSize)
constexpr UINT IDS_SIZE_BYTES = 10406;
constexpr UINT IDS_SIZE_KB = 10407;
constexpr UINT IDS_SIZE_MB = 10408;
constexpr UINT IDS_SIZE_GB = 10409;
constexpr UINT IDS_SIZE_EXACT_BYTES = 10412;
// Characters refused in paths and in file names
constexpr UINT IDS_INVALID_PATH_CHARS = 10427;
constexpr UINT IDS_INVALID_FILENAME_CHARS = 10428;
// Folder prompts (EnsureFolderExists)
constexpr UINT IDS_FOLDER_CREATE_PROMPT = 10432;
constexpr UINT IDS_FOLDER_CREATE_FAILED = 10433;
