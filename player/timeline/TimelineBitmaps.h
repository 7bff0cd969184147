// The strip's pictures: grey templates of our own, tinted at load time, with
// pure magenta for transparency and white for what stays white.
#pragma once

#include <platform/win/WinTypes.h>

namespace CPlayerPanelBitmaps {
constexpr UINT kPlayhead = 135;
constexpr UINT kMarker = 522;
constexpr UINT kMarkerHot = 1063;
constexpr UINT kMarkerDisabled = 991;
constexpr UINT kSelectionStart = 1047;
constexpr UINT kSelectionEnd = 1049;
constexpr UINT kHandleStart = 1048;
constexpr UINT kHandleEnd = 1050;
constexpr UINT kTaskBand = 993;
constexpr UINT kClipBand = 994;
constexpr UINT kZoomSlider = 986;
constexpr UINT kZoomLeft = 987;
constexpr UINT kZoomRight = 988;
constexpr UINT kZoomBackground = 989;
constexpr UINT kZoomSelectionStart = 1052;
constexpr UINT kZoomSelectionEnd = 1051;
constexpr UINT kZoomPosition = 977;
constexpr UINT kMarkerLineBackground = 1053;
constexpr UINT kSegmentsBackground = 523;
constexpr UINT kLeftCap = 1059;
constexpr UINT kRightCap = 1060;
constexpr UINT kSelectionBackground = 1061;

// Registers the pictures as the module's bitmaps (once).
void Register();
} // namespace CPlayerPanelBitmaps
