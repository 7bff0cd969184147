// The three lines of the player's strip: the zoom window on top, the
// segments line (ticks, playhead, selection, the shown task's or clip's
// bands; scrubbing and range edits) and the marker line.
// Tests: tests/test_player_lines.cpp.
#pragma once

#include <player/timeline/PanelLine.h>
#include <player/timeline/PlayerPanelObjects.h>

#include <interfaces/PlayerPanelView.h>

#include <functional>
#include <memory>

namespace CPlayerPanelLines {

using namespace CPlayerPanelObjects;

class Marker : public CPanelLine
{
public:
    Marker(IPanelLine* owner, tagTIMESCALE* scale);
    void AddMarker(ITavexEventMarker* marker, COLORREF colour, bool disabled);
    void SetBackgroundColour(const ColorSpec& colour);
    int GetPreferredHeight() const override { return 16; }
};

// Being an ISnapOwner matters at drag time: TaskMarkerEnd::BeginDrag finds this interface with a
// dynamic_cast on its line and calls RecordSnapTimes before the drag starts. Without it the drag
// would still start, but no snap times would be recorded for it.
class Segments : public CPanelLine, public ISnapOwner
{
public:
    Segments(IPanelLine* owner, tagTIMESCALE* scale);
    ~Segments() override;

    void SetColours(const ColorSpec& colour);
    void SetSelection(LONGLONG start, LONGLONG end, bool clamp);
    bool GetSelection(LONGLONG& start, LONGLONG& end) const;
    LONGLONG GetSelectionLength() const;
    // The argument is the hidden state, as in m_selectionHidden: true asks for the selection to be
    // hidden.
    void ShowSelection(bool hide);
    bool IsSelectionHidden() const { return m_selectionHidden; }
    void SetPlayhead(LONGLONG t, bool clamp);
    LONGLONG GetPlayhead() const;
    void AddTaskSegment(ITavexEventTask* task, LONGLONG start, LONGLONG end, COLORREF colour);
    void AddRange(ITavexEventTask* task, LONGLONG start, LONGLONG end);
    bool RemoveRange(LONGLONG start, LONGLONG end);
    void SetTask(ITavexEventTask* task);
    void ShowClip(std::shared_ptr<IProjectMovieClip> clip, COLORREF colour, bool disabled);
    VideoClipConnector* FindClipBand(const std::shared_ptr<IProjectMovieClip>& clip) const;
    void GetBoundaryTimes(std::vector<LONGLONG>& out) const;
    bool GetSegmentsSpan(LONGLONG& first, LONGLONG& last) const;
    LONGLONG GetSegmentsSpanLength() const;
    void ClearRanges(bool cancelDrag);
    void Clear();
    void RebuildTicks();
    void MergeBands();
    bool IsShowingTask() const { return m_showingTask; }
    bool IsShowingClip() const { return m_showingClip; }
    // The caller must Release the result. GetClip differs: its shared_ptr copy gives the reference
    // back by itself.
    ITavexEventTask* GetTask() const; // with a reference
    std::shared_ptr<IProjectMovieClip> GetClip() const { return m_clip; }

    SelectionMarker* GetSelectionStart() const { return m_selStart.get(); }
    SelectionMarker* GetSelectionEnd() const { return m_selEnd.get(); }
    PlayheadMarker* GetPlayheadMarker() const { return m_playhead.get(); }
    // A reference to the live list, not a snapshot. Copy it before a loop whose body may add or
    // delete bands, or the iterators become invalid.
    const std::vector<ConnectorBase*>& GetBands() const { return m_bands; }
    const std::vector<std::unique_ptr<TickMark>>& GetTicks() const { return m_ticks; }
    int GetTickSpacing() const { return m_tickSpacing; }
    const std::vector<LONGLONG>& GetSnapTimes() const { return m_snapTimes; }
    int GetPlayState() const { return m_playState; }
    // The player that is playing, asked at mouse-down and release.
    void SetPlayerSource(std::function<ITimelinePlayer*()> source) { m_playerSource = std::move(source); }
    bool IsOwnObject(const CPanelObject* object) const;

    void RecordSnapTimes() override;
    int GetPreferredHeight() const override { return 40; }
    void Paint(QPainter* dc, const CRect& rect) override;
    void DrawObjects(QPainter* dc) override;
    void DragObject(int x, int kind, CPanelObject* object, int grabOffset) override;
    void PlaceObject(CPanelObject* object, LONGLONG t, bool dragging, LONGLONG pointerTime) override;
    bool AutoScrollStep() override;
    void EndCapture() override;

protected:
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnSetFocus(QWidget* lostFocus) override;
    // Takes the pair and the playhead out of the list, or puts them back last.
    void TakeOwnObjects();
    // The counterpart of TakeOwnObjects; a path that takes the objects out has to reach this call
    // before the line is used normally again.
    void PutOwnObjectsBack();
    void DeleteBand(ConnectorBase* band);
    TaskConnector* MakeTaskBand(ITavexEventTask* task, LONGLONG start, LONGLONG end, COLORREF colour);

    QVXCtrl::QVXGDI::ColorSpec m_selectionColour = QVXCtrl::QVXGDI::ColorSpec::FromSysColor(COLOR_HIGHLIGHT);
    int m_labelWidth = 0;
    int m_tickSpacing = 0;
    LONGLONG m_tickUnits = 0;
    // Starts true, so a new line has no visible selection until ShowSelection changes it.
    bool m_selectionHidden = true;
    bool m_showingTask = false;
    bool m_showingClip = false;
    // Holds its own reference, so the task stays alive while it is stored here, even if the caller
    // lets go of it. m_clip does the same for the clip.
    CComPtr<ITavexEventTask> m_task;
    std::shared_ptr<IProjectMovieClip> m_clip;
    // These belong to the line itself, unlike list entries that come and go. Members are destroyed
    // before the CPanelLine base, so a pointer to one of them left in the object list would dangle
    // by the time the base destructor runs.
    std::unique_ptr<SelectionMarker> m_selStart, m_selEnd;
    std::unique_ptr<PlayheadMarker> m_playhead;
    std::vector<std::unique_ptr<TickMark>> m_ticks;
    // Plain pointers, in contrast to m_ticks: erasing an entry here frees nothing, and a band
    // deleted elsewhere must also leave this vector.
    std::vector<ConnectorBase*> m_bands;
    QImage m_leftCapImage, m_rightCapImage, m_bandImage, m_selectionImage;
    // Refilled through RecordSnapTimes, which a task handle calls as its drag begins.
    std::vector<LONGLONG> m_snapTimes;
    int m_playState = 0;
    bool m_scrubbing = false;
    // Empty until SetPlayerSource is called. Calling an empty std::function throws, so test it
    // first, and then test the returned pointer as well.
    std::function<ITimelinePlayer*()> m_playerSource;
};

// The objects here are the ZoomObj kinds, whose x comes from TimeToFitX. Moving the slider or an
// end therefore does not use the pixel mapping that the other lines' objects inherit.
class Zoomer : public CPanelLine
{
public:
    Zoomer(IPanelLine* owner, tagTIMESCALE* scale);
    ~Zoomer() override;
    void UpdateFromScale();
    void SetSelectionMarks(LONGLONG a, LONGLONG b);
    void ShowSelectionMarks(bool hide);
    void SetPositionMark(LONGLONG t);
    void Reset();
    void SetColours(const ColorSpec& colour);
    // Together the three lines ask for 7 + 40 + 16 = 63 pixels, before any gaps between them.
    int GetPreferredHeight() const override { return 7; }
    void DragObject(int x, int kind, CPanelObject* object, int grabOffset) override;
    void Paint(QPainter* dc, const CRect& rect) override;
    void DrawObjects(QPainter* dc) override;
    ZoomSlider* GetSlider() const { return m_slider.get(); }
    ZoomEnd* GetLeftEnd() const { return m_left.get(); }
    ZoomEnd* GetRightEnd() const { return m_right.get(); }
    ZoomObj* GetPositionMark() const { return m_position.get(); }
    ZoomObj* GetSelectionStartMark() const { return m_selStart.get(); }
    ZoomObj* GetSelectionEndMark() const { return m_selEnd.get(); }

protected:
    void OnLButtonDown(int x, int y) override;
    void OnSetCursor() override;
    void OnSetFocus(QWidget* lostFocus) override;
    void TakeOwn();
    // Applies a new visible range and tells the owner.
    void Apply(LONGLONG start, LONGLONG end);

    std::unique_ptr<ZoomSlider> m_slider;
    // Two objects of one class; the rightEnd constructor argument selects the picture and the side
    // of the time on which it sits.
    std::unique_ptr<ZoomEnd> m_left, m_right;
    std::unique_ptr<ZoomObj> m_selStart, m_selEnd, m_position;
    // Starts false, the opposite of the Segments line's m_selectionHidden, so the two have to be
    // brought into step explicitly.
    bool m_marksHidden = false;
    int m_lastDragX = 0;
};

} // namespace CPlayerPanelLines
