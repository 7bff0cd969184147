// The leaves of the project tree: a node per marker, task, video clip,
// title clip and graph, always inside a folder of its kind. They show the
// item's name, a tooltip with its note, score and time, rename the item in
// the model, delete it from its owner and open its properties.
// Tests: tests/test_item_nodes.cpp, tests/test_folder_nodes.cpp.
#pragma once

#include <workspace/SuperTree.h>

#include <interfaces/ProjectClip.h>
#include <interfaces/TreeDragNode.h>

#include <platform/com/ComPtr.h>

#include <functional>
#include <memory>

class CTavexStudy;
class QVXSorvaSession;
struct ITavexEvent;
struct ITavexEventMarker;
struct ITavexEventTask;

namespace tavex::workspace {
// The program's graph properties (the main window's graph editing); tests
// and the program plug it in. The answer is that of a properties dialog:
// 2 cancelled, 6 changed. Without one, graphs open nothing.
using GraphEditor =
    std::function<int(const std::shared_ptr<IProjectClip>& graph, CTavexStudy* study, bool fromStoryboard)>;
GraphEditor SetGraphEditor(GraphEditor editor);
int EditGraph(const std::shared_ptr<IProjectClip>& graph, CTavexStudy* study, bool fromStoryboard);
} // namespace tavex::workspace

// What marker and task nodes share: the event, its recording, the tooltip's
// note and score, the properties dialog and the deletion from the recording.
class CSorvaneEventNode : public CSuperTreeNode, public ITreeDragNode
{
public:
    CSorvaneEventNode(CSuperTreeView* view, HTREEITEM parentItem, int kind, ITavexEvent* event);
    ITavexEvent* GetEvent() const { return m_event; }
    // The reader's edit dialog through the recording: 6 when it answered
    // 0, else 2 (also without a recording).
    int EditProperties();
    void Delete() override;
    CString GetInfoTipText(int bufferSize) const override;
    // The first start and the last end of the event, 100-ns; 0 when unknown.
    LONGLONG GetStart() const { return TimeRangeValue(false); }
    LONGLONG GetEnd() const { return TimeRangeValue(true); }
    // "none" for an empty note, else at most 50 characters and "...".
    static CString NoteText(const CString& note);
    static CString ScoreText(const CString& score);

    std::shared_ptr<QVXSorvaSession> GetSession() const override;

protected:
    LONGLONG TimeRangeValue(bool end) const;
    CComPtr<ITavexEvent> m_event;
    mutable std::shared_ptr<QVXSorvaSession> m_recording;
};

class CSorvaneBookmarkNode : public CSorvaneEventNode
{
public:
    CSorvaneBookmarkNode(CSuperTreeView* view, HTREEITEM parentItem, ITavexEventMarker* marker);
    ITavexEventMarker* GetMarker() const { return m_marker; }
    bool IsNodeFor(const ITavexEventMarker* marker) const { return marker == m_marker; }
    const void* GetItemKey() const { return m_marker; }
    void Refresh() override;
    bool Rename(const CString& text) override;
    CString GetToolTipText() const override;
    bool DrawIcon(QPainter* g, CRect& rect) override;
    // The marker's name as its stream shows it (empty when any step fails).
    CString GetDisplayName() const;
    // The name a label edit gives: the text after the first ")", else all.
    static CString NameFromLabel(const CString& text);
    int GetNodeKind() const override { return ITreeDragNode::Marker; }
    ITavexEvent* GetMarkerEvent() const override { return m_event; }

private:
    CComPtr<ITavexEventMarker> m_marker;
};

class CSorvaneTaskNode : public CSorvaneEventNode
{
public:
    CSorvaneTaskNode(CSuperTreeView* view, HTREEITEM parentItem, ITavexEventTask* task);
    ITavexEventTask* GetTask() const { return m_task; }
    bool IsNodeFor(const ITavexEventTask* task) const { return task == m_task; }
    const void* GetItemKey() const { return m_task; }
    void Refresh() override;
    bool CanRename() const override { return false; }
    CString GetToolTipText() const override;
    bool DrawIcon(QPainter* g, CRect& rect) override;
    int GetNodeKind() const override { return ITreeDragNode::Task; }
    int GetTaskID() const override;
    ITavexEventTask* GetTaskEvent() const override { return m_task; }
    int CreateTaskClips(std::vector<std::shared_ptr<IProjectMovieClip>>& out) override;

private:
    CComPtr<ITavexEventTask> m_task;
};

// Video clips, title clips and graphs: a clip of the clip model, with
// pictures for a text note, an audio note and both.
class CSorvaneClipNode : public CSuperTreeNode, public ITreeDragNode
{
public:
    CSorvaneClipNode(CSuperTreeView* view, HTREEITEM parentItem, int kind, const std::shared_ptr<IProjectClip>& clip);
    const std::shared_ptr<IProjectClip>& GetClipPtr() const { return m_clip; }
    bool IsNodeFor(const IProjectClip* clip) const { return clip == m_clip.get(); }
    const void* GetItemKey() const { return m_clip.get(); }
    void Refresh() override;
    CString GetInfoTipText(int bufferSize) const override;
    bool DrawIcon(QPainter* g, CRect& rect) override;
    // The picture resource by the clip's notes.
    virtual UINT IconId() const;
    virtual int EditProperties() = 0;

    int GetNodeKind() const override { return m_kind; }
    std::shared_ptr<QVXSorvaSession> GetSession() const override;
    std::shared_ptr<IProjectClip> GetClip() const override { return m_clip; }

protected:
    // plain, text note, audio note, both
    UINT m_icons[4] = {0, 0, 0, 0};
    std::shared_ptr<IProjectClip> m_clip;
};

class CSorvaneMovieClipNode : public CSorvaneClipNode
{
public:
    CSorvaneMovieClipNode(CSuperTreeView* view, HTREEITEM parentItem, const std::shared_ptr<IProjectClip>& clip);
    bool Rename(const CString& text) override;
    void Delete() override;
    CString GetToolTipText() const override;
    int EditProperties() override;
};

class CSorvaneTitleClipNode : public CSorvaneClipNode
{
public:
    CSorvaneTitleClipNode(CSuperTreeView* view, HTREEITEM parentItem, const std::shared_ptr<IProjectClip>& clip);
    bool Rename(const CString& text) override;
    void Delete() override;
    CString GetToolTipText() const override;
    UINT IconId() const override;
    int EditProperties() override;
};

class CSorvaneReportClipNode : public CSorvaneClipNode
{
public:
    CSorvaneReportClipNode(CSuperTreeView* view, HTREEITEM parentItem, const std::shared_ptr<IProjectClip>& clip);
    bool Rename(const CString& text) override;
    void Delete() override;
    CString GetToolTipText() const override;
    int EditProperties() override;
};

// A 16 x 16 picture of the module's PNG resources; null when it has none.
const QImage* TreePicture(UINT id);
// "Clip Note: %s\nDuration: %s" of title clips and graphs.
CString PictureClipToolTip(IProjectClip* clip);
// The clip's duration, 100-ns (the picture's or the audio note's, the longer).
LONGLONG ClipDuration(IProjectClip* clip);
CString ClipTextNote(IProjectClip* clip);
