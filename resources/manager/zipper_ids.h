// String-table ids of the zip wrapper (TavexManager's tables).
#pragma once

#include <platform/win/WinTypes.h>

constexpr UINT IDS_ZIP_VERIFY_FAILED = 9996;
constexpr UINT IDS_ZIP_ERROR_CAPTION = 9997;
constexpr UINT IDS_ZIP_WARNING = 10025;
constexpr UINT IDS_ZIP_SKIPPING = 10026;
constexpr UINT IDS_ZIP_FILE = 10043;
constexpr UINT IDS_ZIP_INIT_FAILED = 10038;
constexpr UINT IDS_ZIP_CREATE_FAILED = 10039;
constexpr UINT IDS_ZIP_CREATING = 10096;
constexpr UINT IDS_ZIP_VERIFYING = 10097;
