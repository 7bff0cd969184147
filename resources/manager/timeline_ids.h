// String-table ids of the editing timeline engine (TavexManager's tables).
#pragma once

#include <platform/win/WinTypes.h>

// Source relocation (QVXDSTimeline::LocateMissingFile)
constexpr UINT IDS_TIMELINE_LOCATE_ASK = 10936;
constexpr UINT IDS_TIMELINE_LOCATE_FILTER = 10937;
constexpr UINT IDS_TIMELINE_LOCATE_TITLE = 10938;

// Graph building (QVXDSTimeline's production chains)
constexpr UINT IDS_TIMELINE_OVERLAY_INIT = 10940;
constexpr UINT IDS_TIMELINE_OVERLAY_INTERFACE = 10941;
constexpr UINT IDS_TIMELINE_ZOOM_INIT = 10942;
constexpr UINT IDS_TIMELINE_GRABBER_INIT = 10943;
constexpr UINT IDS_TIMELINE_CODEC_REFUSED = 10945;

// Quiz feedback defaults
constexpr UINT IDS_QUIZ_CORRECT = 10962;
constexpr UINT IDS_QUIZ_INCORRECT = 10963;
constexpr UINT IDS_QUIZ_SUBMIT = 10964;
constexpr UINT IDS_QUIZ_THANK_YOU = 10985;
