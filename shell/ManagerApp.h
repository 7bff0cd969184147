// TavexManager's application object: one instance per user with the
// hand-over of a second start, the start-up checks and sequence, the
// shut-down, and the services the whole program uses (message boxes,
// balloons, recent lists, marker definitions, time texts, tooltips, the
// clipboard). Tests: tests/test_manager_app.cpp, tests/test_app_services.cpp,
// tests/test_second_start.cpp.
#pragma once

#include <shell/HandOver.h>
#include <controls/AppNotices.h>
#include <shell/settings/ManagerSettings.h>
#include <shell/web/WebLinks.h>

#include <config/RecordingMarkers.h>
#include <search/SearchHost.h>

#include <platform/win/AppProfile.h>
#include <platform/win/ui/CmdTarget.h>
#include <platform/win/ui/WinApp.h>

#include <QStringList>

#include <memory>

class CMainFrame;
class CFrameCommands;
class CNamedMutex;
class QWidget;
struct TOOLTIPTEXTW;

namespace QVXCtrl::QVXGDI {
class FontMgr;
}

class CManagerApp : public CWinApp, public CWinAppProfile, public CCmdTarget
{
public:
    // Takes the single-instance mutex at once, as the program's first act.
    CManagerApp();
    ~CManagerApp() override;

    // The program's arguments (without the program); the process's unless set.
    void SetArguments(const QStringList& arguments)
    {
        m_arguments = arguments;
        m_argumentsSet = true;
    }

    bool ActivatePreviousInstance();
    // A second start's request: the main window, restored, and any modal
    // window over it come to the front; true when no modal window is open.
    bool ActivateForSecondStart();
    BOOL InitInstance() override;
    int ExitInstance() override;
    int DoMessageBox(LPCWSTR prompt, UINT type, UINT helpId) override;

    bool EnumEventReaders(EventReaderList& out);
    bool CheckEventReaders();

    // ---- services ----
    CManagerSettings* GetSettings() const { return m_settings.get(); }
    CRecentFileList* GetRecentProjectList() const;
    CRecentFileList* GetRecentConfigList() const;
    void AddToRecentProjects(LPCWSTR path);
    bool AddToRecentFileList(LPCWSTR path) override
    {
        AddToRecentProjects(path);
        return true;
    }
    bool GetRecentConfigFile(CString& path) const;
    bool AddToRecentConfigFiles(LPCWSTR path);
    void OnResetBalloonTips();
    // Commands 32780 and 57664 (AppCommands.cpp).
    void OnPreferences();
    void OnAppAbout();
    // Every help request: HTML help on the program folder's help file.
    void WinHelp(DWORD_PTR data, UINT command = HELP_CONTEXT) override;
    // The HTML help command for a help request's command.
    static UINT HtmlHelpCommand(UINT command);
    // Commands 57616 to 57619.
    BOOL OnFileMruFile(UINT id);
    // Each entry's menu text; enabled while it names a project.
    void OnUpdateFileMruFile(UINT id, CCmdUI* ui);
    bool GetMarkerDefinitionsPath(CString& path);
    void LoadMarkerDefinitions();
    const CRecordingMarkers& GetMarkerDefinitions() const { return m_markers; }
    CMainFrame* GetMainFrame() const;
    // The link information of the program's own web links.
    const QVXUrlInfo* GetUrlInfo() const { return m_urlInfo.get(); }
    const CString& GetProgramFolder() const { return m_programFolder; }
    // Start-up sets it from the program's path; tests set it without start-up.
    void SetProgramFolderForTesting(const CString& folder) { m_programFolder = folder; }

    // The project open of the command line and the recent list; a test seam
    // over the project's Open. Answers whether a project is open afterwards.
    using ProjectOpen = std::function<bool(const CString& path)>;
    static ProjectOpen SetProjectOpen(ProjectOpen open);

private:
    bool HasOtherInstance() const;
    void PlaceMainWindow();
    QStringList Arguments() const;

    std::unique_ptr<CNamedMutex> m_instanceMutex;
    CString m_instanceKey;
    CString m_programFolder;
    std::unique_ptr<QVXUrlInfo> m_urlInfo;
    std::unique_ptr<QVXCtrl::QVXGDI::FontMgr> m_fontManager;
    CRecordingMarkers m_markers;
    std::unique_ptr<CManagerSettings> m_settings;
    CEventReaderCache m_readers;
    std::unique_ptr<CInstanceServer> m_server;
    std::unique_ptr<CMainFrame> m_frame;
    std::unique_ptr<CFrameCommands> m_commands;
    QStringList m_arguments;
    bool m_argumentsSet = false;
    bool m_zipStarted = false;
};

// The one application object, or null.
CManagerApp* GetManagerApp();

// The requirement checks of start-up; each shows its notice when it fails.
bool CheckDirectXVersion();
bool CheckWindowsMediaRuntime();
// The runtime's file version (major << 16 | minor) and its text "%d.%d";
// false, writing nothing, when it has no version block.
bool GetWindowsMediaRuntimeVersion(DWORD* version, LPWSTR text, int textChars);

// The tooltip part (after "\n") of the control's string, at most 79
// characters; FALSE when there is none.
BOOL GetToolTipTextFromResource(TOOLTIPTEXTW* info);
bool CopyTextToClipboard(const CString& text, QWidget* owner);
