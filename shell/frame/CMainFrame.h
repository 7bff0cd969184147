// The main window of TavexManager: the three mode frames behind the mode
// tabs, one toolbar per mode, the status bar, the balloon help, the volume
// bound to the mixer; commands go to the current mode first; closing asks
// the project, tells the modes and saves the window layout; the hand-over
// of a second start opens its project. Tests: tests/test_main_frame.cpp.
#pragma once

#include <shell/frame/ModeFrames.h>
#include <workspace/AnalyzerFrame.h>
#include <shell/frame/PoliteTabCtrl.h>

#include <controls/BalloonHelp.h>
#include <controls/CustomToolBar.h>
#include <controls/QVXAudioMixerLines.h>
#include <controls/QVXButton.h>

#include <interfaces/HostServices.h>
#include <interfaces/PlayerView.h>
#include <utility/SystemInfo.h>
#include <project/ProjectListener.h>

#include <platform/com/ComPtr.h>
#include <platform/win/ui/FrameWnd.h>

#include <memory>
#include <vector>

class CManagerSettings;
class CTavexStudy;
class QVXSorvaSession;
class ITimelinePlayer;
class CReportClip;
class CAnalysisCatalog;

class IManagerVolumeControlParent
{
public:
    virtual ~IManagerVolumeControlParent() = default;
    virtual CRect GetVolumeButtonRect() = 0;
};

// The hand-over record's identity {B5C89BB6-85C6-4AF6-8CE2-49A6DB40DE1C} and dwData.
extern const GUID kHandOverGuid;
constexpr ULONG_PTR kHandOverData = 1172;

struct COPYDATASTRUCT {
    ULONG_PTR dwData;
    DWORD cbData;
    const void* lpData;
};

constexpr UINT IDC_MODE_TABS = 1038;
constexpr UINT ID_VOLUME_BUTTON = 1261;
constexpr UINT ID_SWITCH_CLIP_BIN_VIEW = 800;
constexpr UINT WM_SURVEY_DISPLAY_CLOSED = WM_APP + 50;

class CMainFrame : public CFrameWnd,
                   public IManagerVolumeControlParent,
                   public IProjectListener,
                   public IProjectShell,
                   public IModeFrameHost,
                   public IPlayerFrames
{
public:
    explicit CMainFrame(CManagerSettings* settings);
    ~CMainFrame() override;

    CAnalyzerFrame* GetAnalyzerFrame() const;
    CReporterFrame* GetReporterFrame() const;
    CPresenterFrame* GetPresenterFrame() const;
    CModeFrame* GetModeFrame(int index) const;
    int GetCurrentMode() const { return m_tabs.GetCurrentTab(); }
    IProjectTreeView* GetActiveTreeView() const;
    void* GetActiveTreeNode() const { return nullptr; }
    // The mode frames that host players (0 Analyze, 2 Present) tell the main
    // window here; null takes one away.
    void SetPlayerFrame(int mode, IPlayerFrame* frame);
    // The player of the mode shown (the one the timeline strip resumes after
    // a scrub); null when that mode has none.
    ITimelinePlayer* GetActivePlayerView() const;
    IProjectPlayer* GetActivePlayer() const;
    LONGLONG GetActivePlayerDuration() const;
    // Except in the Present mode while its storyboard holds the focus.
    bool IsTreeActive() const
    {
        const CPresenterFrame* present = GetPresenterFrame();
        return !(GetCurrentMode() == 2 && present && present->GetStoryboardFace().storyboardFocused);
    }
    bool CanLeaveAllModes();
    void ShowModeToolBar(int index, BOOL recalc) override;
    int GetEventsViewMode() const override;
    void SetEventsViewMode(int mode) override;
    CRect GetVolumeButtonRect() override;
    // The volume button's picture from the mixer: 0 muted (or at the
    // minimum), 1 low, 2 middle, 3 high; -1 when the bar is hidden or there
    // is no mixer.
    int UpdateVolumeButton();
    // The welcome dialog's flow, which the shell's commands provide.
    void ShowStartupDialog()
    {
        if (m_startupDialog)
            m_startupDialog();
    }
    void SetStartupDialog(std::function<void()> flow) { m_startupDialog = std::move(flow); }
    // The mixer of the volume commands; open when the speakers' line was bound.
    QVXAudioMixerLines& GetMixer() { return m_mixer; }
    bool IsMixerOpen() const { return m_mixerOpen; }
    DWORD GetVolumeMinimum() const { return m_volumeMinimum; }
    DWORD GetVolumeMaximum() const { return m_volumeMaximum; }

    CPoliteTabCtrl& GetTabControl() { return m_tabs; }
    QVXCtrl::QVXCustomToolBar* GetToolBar(int index) const;
    CStatusBar& GetStatusBar() { return m_statusBar; }
    QVXCtrl::CQVXBalloonHelp& GetBalloonHelp() { return m_balloonHelp; }
    bool AreTabsHidden() const { return m_tabsHidden; }
    // The tab strip's flat look; stored as TabsHidden when the frame goes.
    void SetTabsHidden(bool hidden)
    {
        m_tabsHidden = hidden;
        m_tabs.SetFlat(hidden);
        RecalcLayout(TRUE);
    }
    int GetLastStartupAction() const { return m_lastStartupAction; }
    void SetLastStartupAction(int action) { m_lastStartupAction = action; }

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT cs) override;
    void RecalcLayout(BOOL notify = TRUE) override;
    void OnGetMinMaxInfo(MINMAXINFO* info) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;
    void OnClose() override;
    void OnDestroy() override;
    void OnShowWindow(BOOL show, UINT status) override;
    void OnActivate(UINT state, CWnd* other, BOOL minimized) override;
    BOOL OnCopyData(CWnd* from, void* data) override;
    BOOL OnQueryEndSession() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // File > Import (ImportCommands.cpp): recordings and videos, recordings
    // offered first or videos; project component archives.
    void OnImportRecordings(bool recordingsFirst);
    void OnImportComponents();
    // The new recordings into the studies that were there before the import;
    // false when the user chose not to merge or a reconciliation was refused.
    bool MergeImportedRecordings(const std::vector<std::shared_ptr<QVXSorvaSession>>& imported,
                                 const std::vector<CComPtr<CTavexStudy>>& before);

    // Saved graphs (GraphMaintenance.cpp): their pictures made again after
    // project changes or a properties edit.
    bool RegenerateReportClipGraph(const std::shared_ptr<CReportClip>& graph, CTavexStudy* study);
    void RegenerateStudyGraphs();
    void ApplyReportClipChange(const std::shared_ptr<CReportClip>& graph, CTavexStudy* study, bool storyboard);
    // True when the sheet changed the graph's definition or appearance.
    bool EditReportClipProperties(const std::shared_ptr<CReportClip>& graph, CTavexStudy* study, bool storyboard);
    // The Graph mode's survey table, while shown, rebuilt for the active
    // tree's study, or emptied while the storyboard holds the focus.
    void RefreshSurveyTable() override;
    // The Graph mode's current graph hides the chart tip it showed.
    void HideGraphToolTip();
    // The study that owns the selected node of the current mode's tree.
    CTavexStudy* GetSelectedStudy() const;

    // IProjectListener
    BOOL OnProjectChanged(ProjectChangeInfo info) override;

    // IProjectShell
    bool MainWindowExists() const override { return GetWidget() != nullptr; }
    CString GetRecentProject(int index) const override;
    CString GetBaseProjectPath() const override;
    CString GetPreferencesSavedPath() const override;
    QWidget* GetMainWindow() const override { return GetWidget(); }
    void AddToRecentProjects(LPCWSTR path) override;
    void RemoveRecentProject(LPCWSTR path) override;
    void UpdateTitle() override;
    bool EnableMainWindow(bool enable) override;
    void SaveFocus() override;
    void RestoreFocus() override;
    bool CanCloseModeFrames() override { return CanLeaveAllModes(); }
    const CRecordingMarkers* GetApplicationMarkers() const override { return m_applicationMarkers; }
    // The marker definitions the application loaded ("markerdef.xml").
    void SetApplicationMarkers(const CRecordingMarkers* markers) { m_applicationMarkers = markers; }

    // The project's save question on closing; a test seam. Answers whether
    // the project may close (false: Cancel).
    using CloseQuestion = std::function<bool()>;
    static CloseQuestion SetCloseQuestion(CloseQuestion question);
    // Opens a handed-over project; a test seam over the project's open.
    using ProjectOpener = std::function<void(const CString& path)>;
    static ProjectOpener SetProjectOpener(ProjectOpener opener);
    // Whether the close sequence is waiting for the save question.
    bool IsClosing() const { return m_closing; }

private:
    bool BuildToolBar(int index);
    bool ShowToolBarPreference() const;
    bool ShowStatusBarPreference() const;

    QVXCtrl::CQVXBalloonHelp m_balloonHelp;
    CStatusBar m_statusBar;
    std::vector<std::unique_ptr<QVXCtrl::QVXCustomToolBar>> m_toolBars;
    std::vector<int> m_mutedImages;
    std::vector<std::unique_ptr<CModeFrame>> m_modeFrames;
    IPlayerFrame* m_playerFrames[3] = {nullptr, nullptr, nullptr};
    // What the project model reaches as its player: the active player's answers.
    std::unique_ptr<IProjectPlayer> m_activePlayer;

public:
    IPlayerFrame* GetAnalyzePlayerFrame() override { return m_playerFrames[0]; }
    IPlayerFrame* GetPresentPlayerFrame() override { return m_playerFrames[2]; }

private:
    std::vector<std::unique_ptr<QVXCtrl::QVXImageList>> m_imageLists;
    CPoliteTabCtrl m_tabs;
    bool m_tabsHidden = false;
    CManagerSettings* m_settings;
    const CRecordingMarkers* m_applicationMarkers = nullptr;
    int m_lastStartupAction = 0;
    CDisplayAcceleration m_displayAcceleration;
    bool m_accelerationChanged = false;
    QVXAudioMixerLines m_mixer;
    bool m_mixerOpen = false;
    DWORD m_volumeMinimum = 0, m_volumeMaximum = 0;
    bool m_closing = false;
    QPointer<QWidget> m_savedFocus;
    std::function<void()> m_startupDialog;
    std::unique_ptr<CAnalysisCatalog> m_catalog;
    bool PrepareCatalog(CTavexStudy* study);
    // The graph editing of the tree and details pane, the saved graph sheet's
    // changes and the survey table's study, plugged in while the frame lives.
    void PlugGraphSeams();
    void UnplugGraphSeams();
    bool m_graphSeamsPlugged = false;
};
