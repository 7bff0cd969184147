// Texts of the player's timeline strip. The note placeholder "none" is the
// clip model's IDS_CLIP_NOTE_NONE (287) and "Start" / "End" are 11164 and
// 11165 of the configuration texts, shared in this module.
#pragma once

#include <platform/win/WinTypes.h>

inline constexpr UINT IDS_TIMELINE_SELECTION_START = 365;
inline constexpr UINT IDS_TIMELINE_SELECTION_END = 366;
inline constexpr UINT IDS_TIMELINE_NOTE = 452;
inline constexpr UINT IDS_TIMELINE_SELECTION_TIP = 534;
inline constexpr UINT IDS_TIMELINE_MARKER_TIP = 581;
inline constexpr UINT IDS_TIMELINE_ZOOM_LEVEL = 784;
inline constexpr UINT IDS_TIMELINE_DURATION = 794;
inline constexpr UINT IDS_TIMELINE_SCORE_NOT_SET = 975;
inline constexpr UINT IDS_TIMELINE_NAME = 1320;
inline constexpr UINT IDS_TIMELINE_SCORE = 1326;
inline constexpr UINT IDS_TIMELINE_NOTE_NONE = 287;
inline constexpr UINT IDS_TIMELINE_START = 11164;
inline constexpr UINT IDS_TIMELINE_END = 11165;
