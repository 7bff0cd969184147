// The main frame's own commands that reach into the shell's dialogs: project
// files, study configurations, the welcome dialog and the new-project
// wizard, the Edit commands on the current mode's tree or storyboard, view
// toggles, modes, help by mode and the volume. Installed on the frame at
// start-up. Tests: tests/test_frame_commands.cpp.
#pragma once

#include <platform/win/CString.h>

class CMainFrame;
class CManagerSettings;
class CCmdUI;

class CFrameCommands
{
public:
    // Registers the handlers on the frame, which must outlive this object.
    CFrameCommands(CMainFrame* frame, CManagerSettings* settings);

    // The flows behind the commands; each answers what its Part's flow does.
    INT_PTR NewProjectFlow();
    void OpenProjectFlow();
    void OpenConfigurationFlow();
    void NewConfigurationFlow();
    void OpenExampleProjectFlow();
    void OpenExampleConfigurationFlow();
    void ShowStartupDialog();
    void ClearStoryboard();

private:
    void Install();
    void InstallEdit();
    void InstallView();
    void InstallVolume();
    void InstallHelp();
    bool ProjectOpen() const;
    void RedrawActiveTree();
    void RunConfigDialog(const CString& path);

    CMainFrame* m_frame;
    CManagerSettings* m_settings;
};
