// The program-wide registered window messages and shared texts, registered
// during static initialisation. Tests: tests/test_frame_bases.cpp.
#pragma once

#include <platform/win/WinTypes.h>

// A player at the end of a range it plays range by range (0, 0).
extern const UINT g_uPlayNextSegmentMsg;
// The search profile list's group row collapsed or expanded, a profile row clicked (0, 0).
extern const UINT g_uSearchListGroupNodeClickMsg;
extern const UINT g_uSearchListNodeClickMsg;
// A link in an item clicked (item index, item key): one variable per list
// box class, one number.
extern const UINT g_uCompositionListBoxLinkClickMsg;
extern const UINT g_uHyperlinkListBoxLinkClickMsg;
// The audio compression chooser's help message; the storyboard tab window's messages.
extern const UINT g_uAcmChooseHelpMsg;
extern const UINT g_uRenameTabMsg;
extern const UINT g_uChangeActiveTabMsg;

// Folder names inside each recording folder (case-exact).
inline constexpr WCHAR kReadOnlyDataFolder[] = u"RO_DATA";
inline constexpr WCHAR kModifiedDataFolder[] = u"MOD_DATA";
inline constexpr WCHAR kTemporaryDataFolder[] = u"TMP_DATA";
inline constexpr WCHAR kSessionSummaryFile[] = u"SessionSummary.xml";
inline constexpr WCHAR kNullGuidText[] = u"{00000000-0000-0000-0000-000000000000}";
inline constexpr WCHAR kCameraLogoFont[] = u"Helvetica";
inline constexpr WCHAR kChartIconFolder[] = u"cfx_icons";
inline constexpr WCHAR kTabBoldFont[] = u"Arial";
inline constexpr WCHAR kHtmlContentSeparator[] = u"<hr>";
