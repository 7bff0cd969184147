// The program preferences: folders, switches, histories, the two recent-file
// lists, window geometry values, default durations and the custom colours.
// Values lie in the program key itself; the recent lists in profile sections.
// Tests: tests/test_global_config.cpp.
#pragma once

#include <shell/settings/ConfigBase.h>

#include <platform/win/RecentFileList.h>
#include <utility/MruList.h>

#include <memory>

// The custom colours every colour dialog of the program offers.
extern COLORREF g_CustomColors[16];

// The Windows version class set once at start-up: 0x1000 NT 5.0, 0x2000
// NT 5.1, 0x3000 any NT 6.x, else 0.
extern DWORD g_WindowsVersion;

class CGlobalConfig : public CConfigBase
{
public:
    static constexpr int kHistorySize = 32;

    CGlobalConfig();
    ~CGlobalConfig() override;
    CGlobalConfig(const CGlobalConfig& other);
    // Copies every value; the recent lists are rebuilt entry by entry, which
    // reverses their order (assigning back restores it).
    CGlobalConfig& operator=(const CGlobalConfig& other);

    bool LoadFromKey(HKEY& key) override;
    bool SaveToKey(HKEY& key) override;

    // False on Windows 6.x whatever the flag says.
    bool IsDisplayAccelerationDisabled() const;

    CRecentFileList* GetRecentProjectList() const { return m_recentProjects.get(); }
    CRecentFileList* GetRecentConfigList() const { return m_recentConfigs.get(); }

    BOOL m_DisableDisplayAcceleration = FALSE;
    CString m_TempDir;
    BOOL m_StretchToFitEditor = TRUE;
    BOOL m_ShowProductionResults = TRUE;
    BOOL m_UseClipTitlesOrStoryboardNames = TRUE;
    CString m_ProductionName;
    BOOL m_ShowWelcomeDlg = TRUE;
    int m_EnabledTips = -1;
    CMruList m_FileSaveAsMru{kHistorySize};
    CMruList m_ProductionFolderMru{kHistorySize};
    CMruList m_VoruZidIzidVideoMru{kHistorySize};
    CMruList m_NewProjectWizardFolderMru{kHistorySize};
    CString m_MRUOpenProjectFolder;
    CString m_MRUImportFolder;
    CString m_MRUBatchAddFilesProjectsFolder;
    CString m_BaseProjectPath;
    CString m_PreferencesSavedPath;
    BOOL m_ShowStatusBar = TRUE;
    BOOL m_ShowToolBar = TRUE;
    std::unique_ptr<CRecentFileList> m_recentProjects;
    std::unique_ptr<CRecentFileList> m_recentConfigs;
    int m_ProdWinLeft = 0;
    int m_ProdWinTop = 0;
    int m_ProdWinRight = 800;
    int m_ProdWinBottom = 580;
    int m_ProdWinShowCmd = 3;
    int m_ProjHeight = -1;
    int m_PlayLeft = -1;
    int m_PlayTop = -1;
    int m_PlayRight = -1;
    int m_PlayBottom = -1;
    BOOL m_PlayDocked = TRUE;
    int m_PlayWidth = -1;
    BOOL m_TaskShowing = TRUE;
    int m_DefaultImageDuration = 5000;
    BOOL m_ShowZoomRects = FALSE;
    CString m_UserOverlayDirectory;
    BOOL m_AutoDisableShrinkToFit = TRUE;
    int m_TransSpeed = 3;
    int m_DefaultCalloutDuration = 5000;
};

// The profile sections of the two recent lists.
extern const WCHAR kRecentProjectsSection[];        // "1.0\Tavex Manager\Recent Files"
extern const WCHAR kRecentConfigsSection[];         // "1.0\Common\Recent Config Files"
extern const WCHAR kRecorderRecentConfigsSection[]; // "1.0\Tavex Recorder\Recent Config Files"
