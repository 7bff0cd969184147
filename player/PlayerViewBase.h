// The recording player of both work modes: a dockable form (form 103) that
// shows a recording, clip or preview in one of three preview windows, drives
// the player engine and the timeline strip under the picture, and tells its
// host frame what happens. Transport and commands here (PlayerViewBase.cpp),
// selection, zoom and ranges (PlayerRanges.cpp), edits (PlayerEdits.cpp),
// modes and view state (PlayerModes.cpp), the form (PlayerForm.cpp), frame
// saving (FrameSaving.cpp), the marker filter (MarkerFilter.cpp).
// Tests: tests/test_player_transport.cpp and the other tests/ files.
#pragma once

#include <player/StillPreviews.h>

#include <controls/DockablePane.h>
#include <controls/QVXGDI.h>
#include <controls/ShapeButtons.h>

#include <interfaces/HostServices.h>
#include <interfaces/PlayerPanelView.h>
#include <interfaces/PlayerView.h>
#include <project/ProjectListener.h>

#include <platform/com/ComPtr.h>
#include <platform/win/CString.h>
#include <platform/win/Registry.h>
#include <platform/win/ui/CmdTarget.h>
#include <platform/win/ui/Controls.h>
#include <platform/win/ui/DragDrop.h>
#include <platform/win/ui/Menu.h>
#include <platform/win/ui/MenuButton.h>
#include <platform/win/ui/Static.h>

#include <functional>
#include <memory>
#include <vector>

class CClipBase;
class ITreeDragNode;
class QImage;
class CDShowControl;
class CMovieWnd;
class CPlayerPanelView;
class CPanelObject;
class QVXSorvaSession;
struct ITavexEvent;
struct ITavexSearchableStream;

// The player's drop target: tree nodes of this process while drops are enabled.
class CPlayerDropTarget : public COleDropTarget
{
public:
    explicit CPlayerDropTarget(class CPlayerViewBase* view) : m_view(view) {}
    DROPEFFECT OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keyState, QPoint point) override;
    DROPEFFECT OnDragOver(CWnd* wnd, COleDataObject* data, DWORD keyState, QPoint point) override;
    BOOL OnDrop(CWnd* wnd, COleDataObject* data, DROPEFFECT effect, QPoint point) override;

private:
    class CPlayerViewBase* m_view;
};

class CPlayerViewBase : public CDockableFormView,
                        public CCmdTarget,
                        public IDShowMoviePreviewWnd,
                        public ICurrentSession,
                        public IPlayerPanelView,
                        public ITimelinePlayer,
                        public IProjectListener,
                        public IProjectPlayer
{
public:
    // Player modes.
    enum Mode {
        kWelcome = 0,
        kRecording = 1,
        kHighlight = 2,
        kVideoClip = 3,
        kHighlightStill = 4,
        kTitleClip = 5,
        kGraph = 6
    };
    static constexpr UINT kPositionTimer = 99;
    static constexpr LONGLONG kStep = 5000000; // 0.5 s

    CPlayerViewBase();
    ~CPlayerViewBase() override;

    using CDockableFormView::Create;
    // The form, its previews and the strip as a child of parent.
    BOOL Create(LPCWSTR className, LPCWSTR title, DWORD style, const RECT& rect, CWnd* parent, UINT id) override;
    void OnInitialUpdate() override;
    void SetHost(IPlayerView* host) { m_host = host; }
    IPlayerView* GetHost() const { return m_host; }

    // ---- slots 100-140 ----
    virtual CString GetToolTipText(UINT controlId, bool overView);
    virtual void SaveViewState(bool destroy);
    void SaveViewState() override { SaveViewState(false); }
    void InitPlayer() override;
    virtual void LoadSettings(CRegKey& key);
    virtual void SaveSettings(CRegKey& key);
    virtual void CreateTask();
    virtual void CreateVideoClip();
    virtual void CreateMarker();
    void Play() override;
    virtual int PlayClip(const std::vector<std::shared_ptr<CClipBase>>& clips, bool play);
    virtual bool StopAndClearItem();
    virtual int SeekToEvent(ITavexEvent* event);
    virtual int ShowVideoClipRange(const std::shared_ptr<IProjectMovieClip>& clip);
    virtual int ResetView(bool selectAll);
    virtual int LoadRecording(const std::shared_ptr<QVXSorvaSession>& recording);
    virtual int LoadClip(const std::shared_ptr<CClipBase>& clip);
    void ClearPlayer() override;
    virtual void ShowHighlightPreview(int storyboardIndex, bool play);
    virtual bool CanAcceptTreeNodeDrop(COleDataObject* data);
    virtual void OnTreeNodeDrop(COleDataObject* data);
    // A tree node chosen in a mode's tree, shown as that mode shows it: a
    // marker sought, a recording from its start, a task or video clip put
    // on the strip (after the pending-edit question), a title or graph clip
    // played; with play set the player then plays.
    void ShowTreeNode(ITreeDragNode* node, bool play);
    // What the drop target accepts and runs: tree nodes here, more in the Present player.
    virtual bool CanAcceptDrop(COleDataObject* data);
    virtual void OnDataDrop(COleDataObject* data);
    void SetDropEnabled(bool enabled) { m_dropEnabled = enabled; }
    bool IsDropEnabled() const { return m_dropEnabled; }
    virtual void UpdateControls();
    virtual void UpdateZoomButtons();
    virtual void SetEditLocked(int locked);
    virtual int GetPlayerContext() { return 2; }
    virtual bool CanPlay() { return true; }
    virtual void PlayTaskRanges();
    void SkipForward(int seconds);
    void SkipBack(int seconds);
    virtual void EditMarkerFilter();
    virtual void PlaySelection();
    virtual void SetSelectionStartHere();
    virtual void SetSelectionEndHere();
    virtual void SaveScreenFrame();
    virtual void SaveCameraFrame();

    // ---- transport ----
    void Pause();
    void StopPlayback();
    void Seek(LONGLONG t, bool now);
    void UpdatePositionDisplay(bool repaintNow = false);
    void OnPositionTimer();
    void StepBack();
    void StepForward();
    void PreviousFrame();
    void NextFrame();
    void OnJumpToTime();
    void OnPlaybackComplete() override;
    LRESULT OnPlayNextSegment();
    bool IsPlaying() const override { return m_playing != 0; }
    bool IsPlayingRanges() const override { return m_playingRanges != 0; }
    LONGLONG GetEnd() const override;
    void PlayTask(bool seekFirst) override;
    bool PlayRanges(const std::vector<LONGLONG>& ranges);
    bool IsPositionTimerRunning() const { return m_timerRunning; }
    // The Play button's picture: 1042 play or 1041 pause.
    UINT GetPlayButtonImage() const { return m_playImage; }

    // ---- selection and zoom ----
    void SetSelection(LONGLONG start, LONGLONG end, bool toStrip, int stripFlag);
    void ScrollToPlayhead(LONGLONG t);
    void EnsureVisibleAndSeek(LONGLONG t, bool now);
    void EnsureRangeVisibleAndSeek(LONGLONG start, LONGLONG end, bool now);
    void PlayerZoomIn();
    void PlayerZoomOut();
    void ZoomToPlayhead();
    void ZoomToSelection();
    void ZoomToItem();
    void ZoomToEntire();
    bool CanZoomToPlayhead();
    bool CanZoomToSelection();
    bool CanZoomToItem();
    bool CanZoomToEntire();

    // ---- IPlayerPanelView ----
    void SeekFromTimeline(LONGLONG t) override;
    void SelectionDragged(LONGLONG t, LONGLONG selectionStart, LONGLONG selectionEnd) override;
    void MarkerActivated(ITavexEventMarker* marker, LONGLONG t) override;
    void SegmentClicked(ITavexEventTask* task, LONGLONG t, LONGLONG bandStart, LONGLONG bandEnd) override;
    void ClipClicked(std::shared_ptr<IProjectMovieClip> clip, LONGLONG t, LONGLONG bandStart,
                     LONGLONG bandEnd) override;
    void SelectionMarkerMoved(LONGLONG t) override;
    bool IsSeekAllowed() override { return true; }
    void ZoomChanged() override { UpdateZoomButtons(); }
    void EnableApplyCancel() override { EnableApplyCancel(true); }

    // ---- edits ----
    void OnMarkerProperties();
    void OnMoveMarker();
    void OnDeleteMarker();
    bool CanMoveMarker(LONGLONG* target = nullptr);
    void AddSelectionToTask();
    void RemoveSelectionFromTask();
    void AdjustClipToSelection(const std::shared_ptr<IProjectMovieClip>& clip);
    void ApplyTimeSpanEdit();
    void CancelTimeSpanEdit();
    // IDYES, IDNO or IDCANCEL (the caller gives up); node may be null.
    int ConfirmDiscardEdit(ITreeDragNode* node, bool sameNode);
    int ConfirmDiscardClipEdit(const std::shared_ptr<IProjectMovieClip>& clip, bool sameClip);
    bool CanSwitchMode();

    // ---- modes and the strip's item ----
    void SetPlayerMode(int mode);
    int GetPlayerMode() const { return m_playerMode; }
    void ShowTaskOnTimeline(ITavexEventTask* task);
    void ShowVideoClipOnTimeline(const std::shared_ptr<IProjectMovieClip>& clip);
    void ClearItemDisplay();
    virtual bool IsShownItemValid();
    ITavexEventTask* GetShownTask() const;
    bool IsTreeNodeShown(ITreeDragNode* node) const;
    bool IsClipShown(const std::shared_ptr<IProjectMovieClip>& clip) const;
    bool ShowTreeNodeOnTimeline(ITreeDragNode* node);
    void RefreshShownItem();
    // The current clip when the list holds it, else the first.
    std::shared_ptr<CClipBase> PickClip(const std::vector<std::shared_ptr<CClipBase>>& clips) const;
    BOOL OnProjectChanged(ProjectChangeInfo info) override;

    // ---- loading (PlayerLoading.cpp, SessionTimeline.cpp) ----
    // 0 laid out, 1 failed or no engine; usePIP places the camera in the picture.
    virtual int LoadSessionTimelineWorker(std::shared_ptr<QVXSorvaSession> recording, const int* usePIP);
    // The recording of that identity shown (mode 1), or the player emptied
    // and the user told which file could not be loaded.
    void SetCurrentSession(const GUID& guid);
    void ReportLoadFailure(const GUID& guid);
    void LimitOutputFrameRate(double fps);
    void OnAdjustDefaultPIPPosition();
    // The frames call these from their project listeners.
    void RefreshShownRecording();
    void RefreshShownVideoClip();
    void RefreshShownTitleClip();
    void RefreshShownGraph();
    // The dialog that edits the default camera placement (frame size, screen
    // and camera pictures); true after OK. The clip dialogs install it.
    using DefaultPlacementDialog =
        std::function<bool(int width, int height, std::unique_ptr<QImage> screen, std::unique_ptr<QImage> camera)>;
    static void SetDefaultPlacementDialog(DefaultPlacementDialog dialog);

    // ---- the rest of the class's offer ----
    LONGLONG GetCurrentPosition() const override;
    LONGLONG TimeToFrame(LONGLONG t);
    LONGLONG GetSelectionStart() const override;
    LONGLONG GetSelectionEnd() const override;
    int GetShrinkToFit() const;
    void SetShrinkToFit(int state);
    void RefreshPreview();
    bool IsApplyEnabled() const;
    void EnableApplyCancel(bool on);
    void DestroyPreviewWindow();
    void UpdatePanelLayout();
    HRESULT SetCurrentItem(const std::shared_ptr<IProjectMovieClip>& clip);
    void ShowClipName(const std::shared_ptr<IProjectMovieClip>& clip);
    void ShowTaskName(ITavexEventTask* task);
    void SetInvertColors(int lineMask, bool invert);
    void SetMarkerHighlightColor(int lineMask, COLORREF colour);
    void SetCaption(const CString& caption);
    const CString& GetCaption() const { return m_caption; }
    bool IsPlaybackActive();
    bool IsTaskShown() const;
    std::shared_ptr<QVXSorvaSession> GetCurrentSession() const override { return m_currentSession; }
    void SetCurrentRecording(const std::shared_ptr<QVXSorvaSession>& recording);

    // ---- IProjectPlayer (the main frame plugs the active player in) ----
    bool ShowsRecording(const GUID& recording) const override;
    LONGLONG GetPlayLength() const override;
    Playback GetPlayback() const override;
    void PausePlayback() override { Pause(); }
    void ResumePlayback(Playback kind) override;

    // ---- the predicates of the command states ----
    bool IsReady();
    bool IsSteppable();
    bool IsIdle();
    bool IsPlayingPlainly();
    bool IsRecordingEditable();
    bool IsItemPlayable();
    bool IsSelectionPlayable();
    bool IsTaskCreatable();
    bool IsClipCreatable();

    // ---- marker filter ----
    void OnFilterButton();
    void SetMarkerFilterOff();
    void SetMarkerFilterBySearch();
    void SetMarkerFilterByCriteria();

    // ---- frame saving ----
    bool SaveFrameAs(int kind);
    LRESULT OnFrameGrabbed(QImage* image);
    const CString& GetFrameFile() const { return m_frameFile; }
    const CString& GetFrameImageType() const { return m_frameImageType; }

    // ---- the form ----
    void OnSize(int cx, int cy);
    // The least height that keeps the caption, the time line, the strip and
    // the transport row whole above a small picture.
    int GetMinimumFormHeight() const;
    void OnContextMenu(QPoint screenPoint, bool keyboard);
    void OnSysColorChange();
    int GetMinimumRowWidth();

    // Parts for tests and frames.
    CPlayerPanelView* GetStrip() const { return m_strip; }
    CDShowControl* GetEngine() const { return m_engine; }
    CMovieWnd* GetMovieWindow() const { return m_movieWnd; }
    CMoviePreviewWnd* GetCurrentPreview() const { return m_currentPreview; }
    CLogoPreview& GetLogoPreview() { return m_logo; }
    CPosterPreview& GetPosterPreview() { return m_poster; }
    CMenuButton& GetFilterButton() { return m_filterButton; }
    void* GetContextMarker() const { return m_contextMarker; }
    float GetZoomScalar() const { return m_zoomScalar; }
    UINT GetZoomPad() const { return m_zoomPad; }
    UINT GetZoomPositionPad() const { return m_zoomPositionPad; }
    bool GetAutoScroll() const { return m_autoScroll; }
    void SetAutoScroll(bool on);
    int GetEditLocked() const { return m_editLocked; }
    const std::vector<LONGLONG>& GetPendingRanges() const { return m_pendingRanges; }
    BYTE GetInvertColor(int index) const { return m_invert[index]; }
    COLORREF GetMarkerHighlight() const { return m_markerHighlight; }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    bool OnEvent(QEvent* event) override;
    void OnDestroy() override;
    void PaintForm();
    // The engine's length; seams of the tests' players.
    virtual LONGLONG EngineDuration() const;
    virtual bool HasEngine() const { return m_engine != nullptr; }
    // The engine's grab of the screen (or camera) frame at t for this window.
    virtual HRESULT RequestFrameGrab(bool screen, LONGLONG t);
    // The shown recording's marker stream, for the marker filter; null without one.
    virtual CComPtr<ITavexSearchableStream> GetMarkerSearchStream();
    // The preview windows the player shows (tests put their own in).
    void SetPreviewWindows(CMoviePreviewWnd* movie, CMoviePreviewWnd* logo, CMoviePreviewWnd* poster);
    CMoviePreviewWnd* MoviePreview() const;
    void SetupButtons();
    void RegisterCommands();
    void LayoutRow(const std::vector<UINT>& ids, int& x, int y, int e, int limit);
    bool HasValidSelection(LONGLONG& start, LONGLONG& end) const;
    bool GetItemRange(LONGLONG& start, LONGLONG& end) const;
    bool IsStripShowingTask() const;
    bool IsStripShowingClip() const;
    void KillPositionTimer();
    void StartPositionTimer();
    void NotifyPaused();
    // The engine derives its camera, video and audio group formats.
    void UpdateGroupFormats();
    void SetTimelinePIP(BOOL on);
    // A pending edit applied (Yes), dropped (No) or kept (IDCANCEL) as the
    // user answers; IDYES without one. kKeepShown when keepIfShown is shown.
    static constexpr int kKeepShown = -1;
    int SettlePendingEdit(const std::shared_ptr<IProjectMovieClip>& keepIfShown);
    // Mode's clip loaded again when the project still lists it, else the player emptied.
    void ReloadShownClip(int mode, bool listed);

    // Fields in the order the class declares them.
    CPlayerPanelView* m_strip = nullptr;
    std::unique_ptr<CPlayerDropTarget> m_dropTarget;
    bool m_dropEnabled = true;
    bool m_autoScroll = true;
    bool m_seekOutsideZoom = true;
    // Putting a remembered task or clip back: the strip's seek to its start is not wanted.
    bool m_restoringView = false;
    bool m_markerMoveInProgress = false;
    bool m_mediaLoaded = false;
    QVXCtrl::QVXRoundRectButton m_btnPlayItem, m_btnPlay, m_btnStepBack, m_btnStepForward, m_btnSelStart, m_btnSelEnd,
        m_btnCreateTask, m_btnCreateClip, m_btnCreateMarker, m_btnZoomIn, m_btnZoomOut, m_btnZoomItem;
    CMenuButton m_filterButton;
    CMenu m_menu;
    CButton m_btnApply, m_btnCancel;
    QVXCtrl::CMaskButton m_btnDock, m_btnShrink;
    CStatic m_objectName, m_timeText, m_selStartText, m_selEndText;
    CLogoPreview m_logo;
    CPosterPreview m_poster;
    CMovieWnd* m_movieWnd = nullptr;
    CMoviePreviewWnd* m_currentPreview = nullptr;
    IPlayerView* m_host = nullptr;
    int m_shrinkToFit = 1;
    int m_editLocked = 0;
    int m_playing = 0;
    int m_playingRanges = 0;
    int m_lastFrameWasScreen = 0;
    int m_minRowWidth = 0;
    CDShowControl* m_engine = nullptr;
    std::shared_ptr<QVXSorvaSession> m_currentSession;
    std::shared_ptr<CClipBase> m_currentClip;
    CString m_caption;
    std::vector<UINT> m_rows[3];
    QVXCtrl::QVXGDI::ColorSpec m_background, m_normalColour, m_welcomeColour, m_accent;
    float m_zoomScalar = 1.0f;
    int m_captionHeight = 26;
    int m_playerMode = -1;
    UINT m_zoomPad = 0;
    UINT m_zoomPositionPad = 30000;
    CString m_frameImageType = u"image/bmp";
    CString m_frameFile;
    struct RememberedState {
        LONGLONG position = 0;
        int mode = 0;
        LONGLONG selectionStart = 0, selectionEnd = 0;
        ITavexEventTask* task = nullptr; // one reference held
        std::shared_ptr<IProjectMovieClip> clip;
        int shownBefore = 0;
    } m_remembered;
    // The Present player's storyboard clip (-1 the start) and the project's
    // change count at its last timeline build.
    int m_storyboardIndex = -1;
    int m_builtForChangeCount = -1;
    BYTE m_invert[3] = {0, 0, 0};
    COLORREF m_markerHighlight = 0x00FF00;
    CPanelObject* m_contextMarker = nullptr;
    CPanelObject* m_contextItem = nullptr;
    int m_pipFrameWidth = 640, m_pipFrameHeight = 480;
    std::vector<LONGLONG> m_pendingRanges;
    // The file of the last failed load, and the recording last reported.
    CString m_loadFailedFile;
    GUID m_reportedLoadFailure = GUID_NULL;

    bool m_timerRunning = false;
    UINT m_playImage = 1042;
    UINT m_nextSegmentMessage = 0;
    CMoviePreviewWnd* m_moviePreview = nullptr; // the movie window or a test's stand-in
    CMoviePreviewWnd* m_logoPreview = nullptr;
    CMoviePreviewWnd* m_posterPreview = nullptr;

public:
    // The shown-before flag the frames set when they first show the player.
    void SetShownBefore() { m_remembered.shownBefore = 1; }

    friend class CPlayerDropTarget;
};

// "%d:%.2d:%.2d.%.2d" of a 100-ns time.
CString FormatPlayerTime(LONGLONG t);
