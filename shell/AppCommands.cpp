// The application's Preferences, About and help.
#include <shell/ManagerApp.h>
#include <shell/dialogs/CommonAboutDlg.h>
#include <shell/dialogs/PreferencesDlg.h>
#include <shell/frame/CMainFrame.h>

#include <resources/manager/frame_ids.h>
#include <resources/manager/shell_dialogs_ids.h>

#include <controls/ModalDialogs.h>

#include <platform/web/HtmlHelp.h>

namespace {
constexpr UINT HELP_CONTEXTMENU = 0x000A;
constexpr UINT HELP_WM_HELP = 0x000C;
} // namespace

void CManagerApp::OnPreferences()
{
    // Without loaded settings there is no configuration to edit, so the command quietly does
    // nothing.
    if (!m_settings)
        return;
    CPreferencesDlg dialog(&m_settings->m_GlobalConfig, GetMainFrame());
    dialog.DoModal();
}

void CManagerApp::OnAppAbout()
{
    // Declared before the dialog, so it is destroyed after it and covers the whole modal run.
    CPlaybackPauser pause;
    CCommonAboutDlg about(GetMainFrame());
    about.SetIconId(IDI_PROGRAM);
    about.SetProductName(IDS_PROGRAM_TITLE);
    about.SetCredits({IDS_ABOUT_MEDIA_NOTICE});
    about.DoModal();
}

// Translates only the command code. A code without a case of its own, such as 99, falls back to
// opening a topic.
UINT CManagerApp::HtmlHelpCommand(UINT command)
{
    switch (command) {
    case HELP_CONTEXT:
        return HH_HELP_CONTEXT;
    case HELP_QUIT:
        return HH_CLOSE_ALL;
    case HELP_INDEX:
        return HH_DISPLAY_TOC;
    case 4:
    case HELP_WM_HELP:
        return HH_TP_HELP_WM_HELP;
    case 5:
        return HH_DISPLAY_INDEX;
    case HELP_CONTEXTMENU:
        return HH_TP_HELP_CONTEXTMENU;
    default:
        return HH_DISPLAY_TOPIC;
    }
}

void CManagerApp::WinHelp(DWORD_PTR data, UINT command)
{
    // The base class handles the request first, with the untranslated command. The second call
    // gets the same data, so a context number passes through unchanged.
    CWinApp::WinHelp(data, command);
    HtmlHelpW(m_programFolder + u"TavexManager.chm", HtmlHelpCommand(command), data);
}
