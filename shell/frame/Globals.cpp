/*
 * Registers each message by its text as the program starts: the same text gives the same number in
 * every program of the session, but the numbers are known only at run time, so handlers compare
 * with these variables instead of using case labels.
 */
#include <shell/frame/Globals.h>

#include <platform/win/WindowMessages.h>

const UINT g_uPlayNextSegmentMsg = RegisterWindowMessageW(u"UWM_PLAY_NEXT_SEGMENT_");
const UINT g_uSearchListGroupNodeClickMsg = RegisterWindowMessageW(u"SearchListGroupNodeClickMsg");
const UINT g_uSearchListNodeClickMsg = RegisterWindowMessageW(u"SearchListNodeClickMsg");
const UINT g_uCompositionListBoxLinkClickMsg = RegisterWindowMessageW(u"CompositionHyperlinkClickMessage");
const UINT g_uHyperlinkListBoxLinkClickMsg = RegisterWindowMessageW(u"CompositionHyperlinkClickMessage");
const UINT g_uAcmChooseHelpMsg = RegisterWindowMessageW(u"acmchoose_help");
const UINT g_uRenameTabMsg = RegisterWindowMessageW(u"BCGM_ON_RENAME_TAB");
const UINT g_uChangeActiveTabMsg = RegisterWindowMessageW(u"BCGM_ONCHANGE_ACTIVE_TAB");
