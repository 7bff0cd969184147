// The timeline strip under the player: the zoom window, segments and marker
// lines on one time scale; turns what the player shows into strip objects
// (length, playhead, selection, a task's segments or a clip's range, the
// recording's markers, optionally filtered by a marker search) and what the
// analyst does on it into calls of the player. Tests: tests/test_player_view.cpp.
#pragma once

#include <player/timeline/PanelView.h>
#include <player/timeline/PlayerPanelLines.h>

#include <interfaces/PlayerPanelView.h>

#include <platform/com/Guid.h>
#include <platform/com/SafeArray.h>

#include <memory>
#include <vector>

class QVXSorvaSession;

class CPlayerPanelView : public CPanelView
{
public:
    CPlayerPanelView();
    ~CPlayerPanelView() override;

    // The view and its three lines.
    BOOL Create(LPCWSTR className, LPCWSTR title, DWORD style, const RECT& rect, CWnd* parent, UINT id) override;

    void SetPlayer(IPlayerPanelView* player) { m_player = player; }
    // Where recordings are found by id (the open project unless set).
    void SetRecordingLookup(std::function<std::shared_ptr<QVXSorvaSession>(const GUID&)> lookup)
    {
        m_lookup = std::move(lookup);
    }
    IPlayerPanelView* GetPlayer() const { return m_player; }
    // The player that is playing (the main window's active player view).
    void SetActivePlayerSource(std::function<ITimelinePlayer*()> source);

    void SetLength(LONGLONG length);
    void SetPlayheadTime(LONGLONG t, bool scrollIntoView);
    void SetSelection(LONGLONG start, LONGLONG end, bool clamp);
    LONGLONG GetSelectionLength() const;
    void ShowSelection(bool hide);
    bool GetSelection(LONGLONG& start, LONGLONG& end) const;
    void ShowTask(ITavexEventTask* task);
    void ShowVideoClip(std::shared_ptr<IProjectMovieClip> clip, bool disabled);
    void AddRange(ITavexEventTask* task, LONGLONG start, LONGLONG end);
    bool RemoveRange(LONGLONG start, LONGLONG end);
    bool IsShowingTask() const;
    bool IsShowingClip() const;
    ITavexEventTask* GetTask() const;
    std::shared_ptr<IProjectMovieClip> GetClip() const;
    void GetShownSegmentTimes(std::vector<LONGLONG>& out);
    bool GetSegmentsSpan(LONGLONG& first, LONGLONG& last) const;
    LONGLONG GetSegmentsSpanLength() const;
    void ClearRanges();
    void ClearRangesAndZoomMarks();
    void ClearAll();
    void AddMarker(ITavexEventMarker* marker, COLORREF colour, bool disabled);
    void SetRecording(const GUID& recording);
    const GUID& GetRecordingId() const { return m_recording; }
    void RebuildMarkers();
    // Takes the criteria block (may be null); time lists in milliseconds.
    void SetMarkerFilter(SAFEARRAY* criteria, bool filterMode, const std::vector<DWORD>* starts,
                         const std::vector<DWORD>* ends);
    void LoadMarkerFilter();
    void SetColours(const QVXCtrl::QVXGDI::ColorSpec& colour);
    void SetFonts(const LOGFONT& font, bool pointSize);
    bool SetZoomStep(float step);
    bool ZoomIn(LONGLONG t) override;
    bool ZoomOut(LONGLONG t) override;
    bool ZoomToRange(LONGLONG start, LONGLONG end) override;
    bool ZoomToAll() override;

    CPlayerPanelLines::Marker* GetMarkerLine() const { return m_markers; }
    CPlayerPanelLines::Zoomer* GetZoomLine() const { return m_zoomer; }
    CPlayerPanelLines::Segments* GetSegmentsLine() const { return m_segments; }
    // How many marker objects the last rebuild made.
    int GetMarkerCount() const;
    int GetRebuildCount() const { return m_rebuilds; }

    // IPanelLine
    void ObjectMoved(CPanelLine* line, CPanelObject* object) override;
    void ObjectChanged(CPanelLine* line, CPanelObject* object) override;
    void SelectionChanged(CPanelLine* line, CPanelObject* object) override;
    void ScrollViewTo(CPanelLine* line, LONGLONG t, int anchor) override;
    void SetFocusToOwner(QWidget* lostFocus) override;
    const void* GetHoverContext() override;

protected:
    bool OnEvent(QEvent* event) override;
    void AfterZoom();
    std::shared_ptr<QVXSorvaSession> FindRecording() const;

    IPlayerPanelView* m_player = nullptr;
    CPlayerPanelLines::Marker* m_markers = nullptr;
    CPlayerPanelLines::Zoomer* m_zoomer = nullptr;
    CPlayerPanelLines::Segments* m_segments = nullptr;
    GUID m_recording = GUID_NULL;
    SAFEARRAY* m_criteria = nullptr;
    std::vector<DWORD> m_filterStarts, m_filterEnds;
    bool m_filterMode = false;
    int m_rebuilds = 0;
    std::shared_ptr<QVXSorvaSession> m_hoverRecording;
    std::function<std::shared_ptr<QVXSorvaSession>(const GUID&)> m_lookup;
};
