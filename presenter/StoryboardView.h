// One storyboard as a horizontal strip: clip slots with name labels and a
// gap before each (gap 0 the fade-in, gap n the transition before clip n,
// gap = count the fade-out). It selects one contiguous run of clips, toggles
// gaps, and drags and takes clips (StoryboardDrops.cpp). The storyboard
// itself is the project's; the view reads it on every paint.
// Tests: tests/test_storyboard_view.cpp, tests/test_storyboard_drops.cpp.
#pragma once

#include <presenter/PresenterHosts.h>

#include <project/ProjectListener.h>

#include <platform/win/WinTypes.h>
#include <platform/win/ui/DragDrop.h>

#include <QAbstractScrollArea>
#include <QImage>

#include <functional>
#include <memory>
#include <vector>

class CManagerProject;
class CMovieTransition;

class CStoryboardView : public QAbstractScrollArea, public IProjectListener, public ICurrentSession
{
public:
    enum HitKind { HitNone = 0, HitGap = 1, HitClip = 2 };
    struct Hit {
        int index = -1;
        int kind = HitNone;
    };
    struct Layout {
        int e = 2;
        int textHeight = 0;
        int clipHeight = 0, clipWidth = 0;
        int gapWidth = 0, gapHeight = 0;
        int pitch = 0;
    };

    // Commands of the view.
    static constexpr UINT ID_PLAY = 1079, ID_REMOVE = 1080, ID_PROPERTIES = 1078, ID_GRAPH_PROPERTIES = 33073,
                          ID_PREVIEW = 32783, ID_CLEAR = 32890, ID_DISABLE_ALL = 32962, ID_ENABLE_ALL = 32963,
                          ID_TOGGLE_TRANSITION = 32981, ID_INSERT_TITLE = 1260;

    explicit CStoryboardView(QWidget* parent = nullptr);
    ~CStoryboardView() override;

    void SetHost(IStoryboardViewHost* host) { m_host = host; }
    IStoryboardViewHost* GetHost() const { return m_host; }

    // ---- geometry (client coordinates) ----
    Layout GetLayout() const;
    QRect GetClipRect(int n) const;
    QRect GetGapRect(int n) const;
    QRect GetLabelRect(int n) const;
    QRect GetInsertionMarkRect(int m) const;
    Hit HitTest(QPoint point) const;
    // Valid hits keep their index; invalid ones move it as the strip does.
    bool ValidateHit(Hit& hit) const;
    int GetScrollPos() const;
    void UpdateScrollSizes();
    void EnsureVisible(int n);

    // ---- content ----
    int GetClipCount() const;
    std::shared_ptr<IProjectClip> GetClip(int n) const;
    std::shared_ptr<CMovieTransition> GetTransition(int n) const;

    // ---- selection ----
    const std::vector<int>& GetSelection() const { return m_selection; }
    void GetSelection(std::vector<int>& out) const { out = m_selection; }
    void GetSelectedClips(ClipArray& out) const;
    void ClearSelection();
    void AddToSelection(int index, bool notify = true);
    int GetAnchor();
    bool IsValidClipSelected() const;
    int GetInsertionMark() const { return m_insertionMark; }
    bool IsDragArmed() const { return m_dragArmed; }

    void Refresh();
    BOOL OnProjectChanged(ProjectChangeInfo info) override;

    // ---- commands ----
    bool IsCommandEnabled(UINT id) const;
    void OnCommand(UINT id);
    void OnRemoveFromStoryboard();
    void OnClearStoryboard();
    void OnDisableAllTransitions() { SetAllTransitions(false); }
    void OnEnableAllTransitions() { SetAllTransitions(true); }
    void OnInsertNewTitleClip();
    void ToggleGap(int gap);
    // The menu the context menu would open at that client point (and the
    // selection and context members it sets on the way).
    UINT ContextMenuAt(QPoint point);
    CString GetToolTipTextAt(QPoint point) const;
    int GetContextGap() const { return m_contextGap; }

    // ---- drag and drop (StoryboardDrops.cpp) ----
    DROPEFFECT OnDragOver(const COleDataObject& data, QPoint point);
    void OnDragLeave();
    BOOL OnDrop(const COleDataObject& data, QPoint point);
    // A drop on this storyboard's tab: appended at the end.
    BOOL DropAtEnd(const COleDataObject& data);
    void TrackInsertionPoint(int x, bool& allowed);
    void InsertClip(int position, const std::shared_ptr<IProjectClip>& clip);
    void AppendClip(const std::shared_ptr<IProjectClip>& clip);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    CManagerProject* Project() const;
    int StoryboardIndex() const;
    void SortSelection();
    bool IsSelected(int index) const;
    void RemoveFromSelection(int index);
    void SetHoverItem(int index, int kind);
    void SetAllTransitions(bool enabled);
    void LoadImages();
    QColor Colour(int which) const;
    void DrawClip(QPainter& dc, int n);
    void DrawClipLabel(QPainter& dc, int n);
    void DrawGap(QPainter& dc, int n);
    void DrawItemFrame(QPainter& dc, QRect& rect, const QColor& colour);
    void DrawBackground(QPainter& dc, const QRegion& region);
    void StartDrag();
    QImage DragImage(QPoint& hotSpot) const;
    void SetMark(int mark);
    bool MoveSelection();
    BOOL DropStoryboardItems(const COleDataObject& data, QPoint point);
    BOOL DropStoryboardClips(const COleDataObject& data);
    BOOL DropClipBinClips(const COleDataObject& data);
    BOOL DropTreeNode(const COleDataObject& data);
    // Copies of the clips at the mark, then the copy-drop ending.
    void InsertCopies(const ClipArray& clips);
    void EndCopyDrop(int mark, int count, UINT balloonId);
    void ShowBalloonAtFirstSelected(UINT textId);
    bool AcceptsTreeNode(const COleDataObject& data) const;
    // The storyboard drag's source view and its selected clips when the
    // payload is valid; null otherwise.
    CStoryboardView* StoryboardDragSource(const COleDataObject& data, ClipArray* clips) const;

    IStoryboardViewHost* m_host = nullptr;
    std::vector<int> m_selection;
    int m_anchor = -1;
    int m_insertionMark = -1;
    int m_hoverIndex = -1, m_hoverKind = HitNone;
    int m_pressedGap = -1;
    int m_contextGap = 0;
    int m_contextClip = -1;
    bool m_dragArmed = false;
    QPoint m_pressPoint;
    bool m_dropping = false;
    bool m_refreshing = false;
    bool m_removing = false;
    bool m_focusing = false;
    QImage m_background;
    QImage m_gapImages[9];
};

// The storyboard views by storyboard index, as the container holds them.
using StoryboardViewLookup = std::function<CStoryboardView*(int index)>;
void SetStoryboardViewLookup(StoryboardViewLookup lookup);
CStoryboardView* GetStoryboardView(int index);
