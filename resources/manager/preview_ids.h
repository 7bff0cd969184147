// String-table ids of the preview windows (TavexManager's tables).
#pragma once

#include <platform/win/WinTypes.h>

constexpr UINT IDS_PREVIEW_PARTIAL_RENDER = 10933;
