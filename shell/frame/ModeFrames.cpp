/*
 * Maps a mode tab to pointers into the live settings, so a width or tab index written through the
 * returned layout changes the settings record itself.
 */
#include <shell/frame/ModeFrames.h>

#include <shell/settings/ManagerSettings.h>

CModeLayout GetModeLayout(CManagerSettings* settings, int tab)
{
    CModeLayout layout;
    if (!settings)
        return layout;
    CWndPosConfig& config = settings->m_WndPosConfig;
    // Any tab other than 0 or 1, a negative one included, gets the presenter's pair.
    CWndPosConfig_Splitter* left = tab == 0   ? &config.m_AnalyzerLeft
                                   : tab == 1 ? &config.m_ReporterLeft
                                              : &config.m_PresenterLeft;
    CWndPosConfig_Splitter* right = tab == 0   ? &config.m_AnalyzerRight
                                    : tab == 1 ? &config.m_ReporterRight
                                               : &config.m_PresenterRight;
    layout.leftWidth = &left->CurrentWidth;
    layout.rightWidth = &right->CurrentWidth;
    layout.initialTab = &config.m_MainWindow.InitialTab;
    return layout;
}
