// String-table and picture ids of the clip model (TavexManager's tables).
#pragma once

#include <platform/win/WinTypes.h>

constexpr UINT IDS_CLIP_NOTE_NONE = 287;
constexpr UINT IDS_VIDEO_CLIP_TYPE = 392;
constexpr UINT IDS_VIDEO_CLIP_TOOLTIP = 972;
// The placeholder picture of a video clip without a frame (96 x 84).
constexpr UINT IDB_VIDEO_CLIP_PLACEHOLDER = 176;
