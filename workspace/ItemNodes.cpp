/*
 * Implements the leaf nodes of the project tree: markers, tasks, and video, title and graph clips.
 * A node reads its label, tooltip and icon from the model object it holds, and Rename, Delete and
 * EditProperties pass the user's step to the recording, the project or the study. Such a step can
 * notify listeners that rebuild the tree, and the node itself may be gone when the call returns.
 * For this reason many methods ask IsLiveNode before they go on to the base class, and objects
 * still needed are held in locals. Deletions run inside a ProjectUpdate, which brackets them as
 * one update.
 */
#include <workspace/ItemNodes.h>

#include <workspace/FolderNodes.h>
#include <workspace/NodeText_p.h>
#include <workspace/SorvaneTreeView.h>

#include <interfaces/TavexAnnotationEvents.h>
#include <interfaces/TavexEventReaderLib.h>
#include <presenter/clips/ClipBase.h>
#include <presenter/clips/MovieClip.h>
#include <project/ManagerProject.h>
#include <project/QVXSorvaSession.h>
#include <project/TavexStudy.h>

#include <resources/manager/workspace_ids.h>

#include <platform/win/MessageBox.h>
#include <platform/win/ui/GdiObjects.h>

#include <QPainter>

#include <map>

using namespace tavex::workspace;

namespace tavex::workspace {

namespace {
// A static inside the function is built on first use, so the editor can be set from other static
// initialisers whatever their order.
GraphEditor& Editor()
{
    static GraphEditor editor;
    return editor;
}
} // namespace

// Installs an editor and returns the previous one, which the caller can put back later. With an
// empty editor set, EditGraph returns 2.
GraphEditor SetGraphEditor(GraphEditor editor)
{
    std::swap(Editor(), editor);
    return editor;
}

int EditGraph(const std::shared_ptr<IProjectClip>& graph, CTavexStudy* study, bool fromStoryboard)
{
    return Editor() ? Editor()(graph, study, fromStoryboard) : 2;
}

} // namespace tavex::workspace

namespace {

constexpr ULONG kEnglishLocale = 9;

// One project update around a model step.
struct ProjectUpdate {
    // Looked up once, so BeginUpdate and EndUpdate go to the same project even if the current one
    // changes in between. It may be null, and users of the member must check it. The destructor
    // closes the update on every way out of the method.
    CManagerProject* project = CManagerProject::GetExistingInstance();
    ProjectUpdate()
    {
        if (project)
            project->BeginUpdate();
    }
    ~ProjectUpdate()
    {
        if (project)
            project->EndUpdate();
    }
};

// The flag is named by a pointer to member: &ProjectChangeInfo::Graphs sets info.Graphs to 1 and
// leaves the other fields as constructed. Without a project there is nobody to notify.
void Notify(DWORD ProjectChangeInfo::*flag)
{
    if (CManagerProject* project = CManagerProject::GetExistingInstance()) {
        ProjectChangeInfo info;
        info.*flag = 1;
        project->NotifyListeners(info);
    }
}

// Draws a picture as the base draws the node's icon: 16 pixels at the left,
// vertically centred; the space is taken even without a picture.
void DrawPicture(QPainter* g, CRect& rect, const QImage* picture)
{
    // With left at 10 and an edge width of 2, right becomes 28. In a row 20 pixels high the
    // picture then starts 2 pixels below the top.
    rect.right = rect.left + GetSystemMetrics(SM_CXEDGE) + 16;
    if (picture && !picture->isNull())
        g->drawImage(QRect(rect.left, rect.top + (rect.Height() - 16) / 2, 16, 16), *picture);
}

} // namespace

// Pictures are decoded once per id and kept for the life of the program. A failed load is cached
// as a null image, so it is not tried again at each redraw. The returned pointer stays valid
// because std::map does not move its entries on insertion and nothing is erased here.
const QImage* TreePicture(UINT id)
{
    static std::map<UINT, QImage> cache;
    auto found = cache.find(id);
    if (found == cache.end())
        found = cache.emplace(id, QImage::fromData(LoadModulePngBytes(id), "PNG")).first;
    return found->second.isNull() ? nullptr : &found->second;
}

namespace {

// Null if the node has no parent or hangs under something other than a folder, so callers must
// check the result.
CSorvaneFolderNode* ParentFolder(const CSuperTreeNode* node)
{
    return dynamic_cast<CSorvaneFolderNode*>(node->GetParentOwner());
}

} // namespace

// ---- helpers of picture clips ----

CString ClipTextNote(IProjectClip* clip)
{
    // The cast gives null both for a null clip and for one not derived from CClipBase; both count
    // as having no note.
    auto* base = dynamic_cast<CClipBase*>(clip);
    return base ? base->GetTextNote() : CString();
}

LONGLONG ClipDuration(IProjectClip* clip)
{
    auto* base = dynamic_cast<CClipBase*>(clip);
    return base ? base->GetDuration() : 0;
}

// Shared by title clips and graphs. The note comes first and the duration second, so the
// placeholders of the string resource must keep that order.
CString PictureClipToolTip(IProjectClip* clip)
{
    return TFormat(LoadText(IDS_CLIP_TOOLTIP).GetString(), CSorvaneEventNode::NoteText(ClipTextNote(clip)).GetString(),
                   ReferenceTimeText(ClipDuration(clip)).GetString());
}

// ---- CSorvaneEventNode ----

CSorvaneEventNode::CSorvaneEventNode(CSuperTreeView* view, HTREEITEM parentItem, int kind, ITavexEvent* event)
    : CSuperTreeNode(view, parentItem, kind), m_event(event)
{
}

// Keeps the session once it is found; a null result is not kept, so the next call looks again. The
// stored session can't go stale through a drop, since CSorvaneFolderNode::CanDropOn refuses nodes
// of another session.
std::shared_ptr<QVXSorvaSession> CSorvaneEventNode::GetSession() const
{
    if (!m_recording)
        m_recording = CSorvaneTreeView::GetNodeSession(const_cast<CSorvaneEventNode*>(this));
    return m_recording;
}

int CSorvaneEventNode::EditProperties()
{
    const std::shared_ptr<QVXSorvaSession> recording = GetSession();
    if (!recording || !m_event)
        return 2;
    // Only S_OK itself gives 6. Another success code such as S_FALSE gives 2, just like a failure
    // or a missing session.
    return recording->EditEvent(m_event) == S_OK ? 6 : 2;
}

void CSorvaneEventNode::Delete()
{
    // Declared first so that it is destroyed last: the update ends after both the model's deletion
    // and the node's own. Its destructor uses its own project pointer and no member of the node.
    ProjectUpdate update;
    if (CSorvaneFolderNode* folder = ParentFolder(this))
        if (const std::shared_ptr<QVXSorvaSession> recording = folder->GetSession(); recording && m_event) {
            // A reference of its own keeps the event alive through DeleteEvent, even if the node
            // goes during the call.
            CComPtr<ITavexEvent> hold(m_event);
            recording->DeleteEvent(hold);
        }
    // The recording's notice may have rebuilt the folder already.
    if (m_view->IsLiveNode(this))
        CSuperTreeNode::Delete();
}

CString CSorvaneEventNode::GetInfoTipText(int bufferSize) const
{
    // One place is left for the terminating zero: a buffer of 80 takes 79 characters. The max
    // turns a size of 0 into an empty text instead of a negative length.
    return GetToolTipText().Left(std::max(0, bufferSize - 1));
}

// The start or end time used for sorting in a folder. An event that is missing or can't give its
// range counts as 0.
LONGLONG CSorvaneEventNode::TimeRangeValue(bool end) const
{
    VARIANT start, stop;
    // Both must be initialised before the call, because VariantClear runs on them even when
    // GetTimeRange fails or is never reached.
    VariantInit(&start);
    VariantInit(&stop);
    LONGLONG value = 0;
    if (m_event && SUCCEEDED(m_event->GetTimeRange(&start, &stop)))
        value = end ? TimeOf(stop, true) : TimeOf(start, false);
    VariantClear(&start);
    VariantClear(&stop);
    return value;
}

CString CSorvaneEventNode::NoteText(const CString& note)
{
    return note.IsEmpty() ? LoadText(IDS_NOTE_NONE) : TruncateToolTipText(note, 50);
}

CString CSorvaneEventNode::ScoreText(const CString& score)
{
    return score.IsEmpty() ? LoadText(IDS_SCORE_NOT_SET) : score;
}

// ---- markers ----

CSorvaneBookmarkNode::CSorvaneBookmarkNode(CSuperTreeView* view, HTREEITEM parentItem, ITavexEventMarker* marker)
    : CSorvaneEventNode(view, parentItem, 1, marker), m_marker(marker)
{
    SetDragMode(DragInside);
    CSuperTreeNode::SetText(GetDisplayName());
}

// Goes from the marker's type to its data stream, then to the editable interface, which builds the
// name. A failure at any step gives an empty label, so a caller can't tell it from an empty name.
CString CSorvaneBookmarkNode::GetDisplayName() const
{
    const std::shared_ptr<QVXSorvaSession> recording = GetSession();
    GUID type = GUID_NULL;
    if (!recording || !m_marker || FAILED(m_marker->GetEventTypeID(&type)))
        return {};
    CComPtr<ITavexEventStream> stream;
    if (FAILED(recording->GetDataStream(&type, &stream)) || !stream)
        return {};
    CComPtr<ITavexEditableStream> editable;
    if (FAILED(stream->QueryInterface(__uuidof(ITavexEditableStream), reinterpret_cast<void**>(&editable))) ||
        !editable)
        return {};
    BSTR name = nullptr;
    if (FAILED(editable->GetEventDisplayName(kEnglishLocale, m_marker, &name))) {
        // A failed call may still have set the string. SysFreeString accepts null, so no check is
        // needed.
        SysFreeString(name);
        return {};
    }
    return TakeBstr(name);
}

void CSorvaneBookmarkNode::Refresh()
{
    SetText(GetDisplayName());
    CSuperTreeNode::Refresh();
}

// Drops everything up to and including the first ")": "3) Start" becomes " Start", with the blank
// kept. Text without a ")" is returned whole.
CString CSorvaneBookmarkNode::NameFromLabel(const CString& text)
{
    const int close = text.Find(u')');
    return close < 0 ? text : text.Mid(close + 1);
}

// The recording gets the name first, then the base class updates the node. If the node is gone by
// then the rename still counts as done, hence the true.
bool CSorvaneBookmarkNode::Rename(const CString& text)
{
    const CString name = NameFromLabel(text);
    if (const std::shared_ptr<QVXSorvaSession> recording = GetSession())
        recording->SetEventName(m_marker, name.GetString());
    // The recording's notice may have rebuilt the tree already.
    if (!m_view->IsLiveNode(this))
        return true;
    return CSuperTreeNode::Rename(name);
}

CString CSorvaneBookmarkNode::GetToolTipText() const
{
    VARIANT elapsed, date;
    VariantInit(&elapsed);
    VariantInit(&date);
    LONGLONG time = 0;
    // The value is read only if the variant really holds a 64-bit integer; in other cases the
    // tooltip shows time 0.
    if (m_marker && SUCCEEDED(m_marker->GetTime(&elapsed, &date)) && elapsed.vt == VT_I8)
        time = elapsed.llVal;
    VariantClear(&elapsed);
    VariantClear(&date);
    return TFormat(LoadText(IDS_MARKER_TOOLTIP).GetString(),
                   NoteText(ReadText(m_marker.p, &ITavexEventMarker::GetNotes)).GetString(),
                   ScoreText(ReadText(m_marker.p, &ITavexEventMarker::GetScoreString)).GetString(),
                   ReferenceTimeText(time).GetString());
}

// The picture depends on the marker type and on whether it has notes and an audio note. If the
// type or the study can't be had, picture stays null and only the space is reserved.
bool CSorvaneBookmarkNode::DrawIcon(QPainter* g, CRect& rect)
{
    int type = -1;
    const QImage* picture = nullptr;
    if (m_marker && SUCCEEDED(m_marker->GetMarkerType(&type)))
        if (CTavexStudy* study = CSorvaneTreeView::GetNodeStudy(this)) {
            const bool notes = !ReadText(m_marker.p, &ITavexEventMarker::GetNotes).IsEmpty();
            const bool audio = !ReadText(m_marker.p, &ITavexEventMarker::GetAudioNotePath).IsEmpty();
            picture = study->GetMarkerImage(type, notes, audio);
        }
    DrawPicture(g, rect, picture);
    return true;
}

// ---- tasks ----

namespace {
CComPtr<ITavexEventTask> AsTask(ITavexEventTask* task)
{
    return CComPtr<ITavexEventTask>(task);
}
// Returns a borrowed pointer, so the caller's task reference must stay alive until the caller
// takes one of its own. A null task or a missing interface gives null, which the event methods of
// the base class check for.
ITavexEvent* TaskEvent(ITavexEventTask* task)
{
    ITavexEvent* event = nullptr;
    if (task && SUCCEEDED(task->QueryInterface(__uuidof(ITavexEvent), reinterpret_cast<void**>(&event))) && event) {
        event->Release(); // the node's own reference keeps it
        return event;
    }
    qWarning("A task without its event interface.");
    return nullptr;
}
} // namespace

CSorvaneTaskNode::CSorvaneTaskNode(CSuperTreeView* view, HTREEITEM parentItem, ITavexEventTask* task)
    : CSorvaneEventNode(view, parentItem, 2, TaskEvent(task)), m_task(AsTask(task))
{
    SetDragMode(DragBoth);
    CSuperTreeNode::SetText(ReadText(m_task.p, &ITavexEventTask::GetTaskName));
}

void CSorvaneTaskNode::Refresh()
{
    SetText(ReadText(m_task.p, &ITavexEventTask::GetTaskName));
    CSuperTreeNode::Refresh();
}

// Gives -1 for a missing task or a failed call, whatever the call may have written to id. DrawIcon
// passes that -1 on to GetTaskImage.
int CSorvaneTaskNode::GetTaskID() const
{
    int id = -1;
    if (!m_task || FAILED(m_task->GetTaskID(&id)))
        return -1;
    return id;
}

int CSorvaneTaskNode::CreateTaskClips(std::vector<std::shared_ptr<IProjectMovieClip>>& out)
{
    // Cleared before the session is checked, so without a session the caller gets an empty list
    // together with the 0 and no leftovers.
    out.clear();
    const auto recording = GetSession();
    return recording ? recording->CreateMovieClipsFromEvent(m_task, out) : 0;
}

CString CSorvaneTaskNode::GetToolTipText() const
{
    VARIANT duration;
    VariantInit(&duration);
    // Stays empty if the duration can't be read as a 64-bit integer, whereas a marker's tooltip
    // falls back to time 0.
    CString durationText;
    if (m_task && SUCCEEDED(m_task->GetTotalDuration(&duration)) && duration.vt == VT_I8)
        durationText = ReferenceTimeText(duration.llVal);
    VariantClear(&duration);
    return TFormat(
        LoadText(IDS_TASK_TOOLTIP).GetString(), NoteText(ReadText(m_task.p, &ITavexEventTask::GetNotes)).GetString(),
        ScoreText(ReadText(m_task.p, &ITavexEventTask::GetScoreString)).GetString(), durationText.GetString());
}

bool CSorvaneTaskNode::DrawIcon(QPainter* g, CRect& rect)
{
    const QImage* picture = nullptr;
    if (CTavexStudy* study = CSorvaneTreeView::GetNodeStudy(this))
        picture = study->GetTaskImage(GetTaskID(), !ReadText(m_task.p, &ITavexEventTask::GetNotes).IsEmpty());
    DrawPicture(g, rect, picture);
    return true;
}

// ---- clips ----

CSorvaneClipNode::CSorvaneClipNode(CSuperTreeView* view, HTREEITEM parentItem, int kind,
                                   const std::shared_ptr<IProjectClip>& clip)
    : CSuperTreeNode(view, parentItem, kind), m_clip(clip)
{
    SetDragMode(DragBoth);
    // Needs a clip that is not null. Kind 4, the video clips, shows the name as it is; the other
    // kinds pass it through SingleLine. Refresh must follow the same rule, or the label would
    // change on the first refresh.
    CSuperTreeNode::SetText(kind == 4 ? m_clip->GetName() : SingleLine(m_clip->GetName()));
}

void CSorvaneClipNode::Refresh()
{
    SetText(m_kind == 4 ? m_clip->GetName() : SingleLine(m_clip->GetName()));
    CSuperTreeNode::Refresh();
}

CString CSorvaneClipNode::GetInfoTipText(int bufferSize) const
{
    return GetToolTipText().Left(std::max(0, bufferSize - 1));
}

// Unlike an event node, a clip node looks its session up at each call and keeps none.
std::shared_ptr<QVXSorvaSession> CSorvaneClipNode::GetSession() const
{
    return CSorvaneTreeView::GetNodeSession(const_cast<CSorvaneClipNode*>(this));
}

// The index into m_icons is 0 for no notes, 1 for a text note, 2 for an audio note and 3 for both.
// A graph with only a text note gets 565, a video clip with both gets 986.
UINT CSorvaneClipNode::IconId() const
{
    const bool audio = m_clip->AudioNoteExists();
    const bool text = !ClipTextNote(m_clip.get()).IsEmpty();
    return m_icons[audio && text ? 3 : audio ? 2 : text ? 1 : 0];
}

bool CSorvaneClipNode::DrawIcon(QPainter* g, CRect& rect)
{
    DrawPicture(g, rect, TreePicture(IconId()));
    return true;
}

// Video clips

CSorvaneMovieClipNode::CSorvaneMovieClipNode(CSuperTreeView* view, HTREEITEM parentItem,
                                             const std::shared_ptr<IProjectClip>& clip)
    : CSorvaneClipNode(view, parentItem, 4, clip)
{
    // Must stay in the order IconId expects: none, text, audio, both.
    const UINT icons[4] = {983, 984, 985, 986};
    std::copy(icons, icons + 4, m_icons);
}

bool CSorvaneMovieClipNode::Rename(const CString& text)
{
    if (text.CompareNoCase(m_clip->GetName()) != 0) {
        m_clip->SetName(text.GetString());
        // A video clip belongs to its recording, so the session is marked as modified; title clips
        // and graphs mark the project instead. The flag is set before the notice goes out, as the
        // notice may rebuild the tree.
        if (const std::shared_ptr<QVXSorvaSession> recording = GetSession())
            recording->SetModified(true);
        Notify(&ProjectChangeInfo::VideoClips);
        if (!m_view->IsLiveNode(this))
            return true;
    }
    return CSuperTreeNode::Rename(text);
}

void CSorvaneMovieClipNode::Delete()
{
    ProjectUpdate update;
    // The folder supplies the session to remove the clip from. If the folder, the session or the
    // cast is missing, the model step is skipped, but the node still goes from the tree.
    if (CSorvaneFolderNode* folder = ParentFolder(this))
        if (const std::shared_ptr<QVXSorvaSession> recording = folder->GetSession())
            if (auto movie = std::dynamic_pointer_cast<IProjectMovieClip>(m_clip))
                recording->RemoveMovieClip(movie);
    if (m_view->IsLiveNode(this))
        CSuperTreeNode::Delete();
}

// Empty if the clip is not a CMovieClip.
CString CSorvaneMovieClipNode::GetToolTipText() const
{
    CString text;
    if (auto* movie = dynamic_cast<CMovieClip*>(m_clip.get()))
        movie->GetToolTipText(text);
    return text;
}

int CSorvaneMovieClipNode::EditProperties()
{
    CSorvaneFolderNode* folder = ParentFolder(this);
    const std::shared_ptr<QVXSorvaSession> recording = folder ? folder->GetSession() : nullptr;
    return recording ? m_clip->EditProperties(recording, false) : 2;
}

// Title clips

CSorvaneTitleClipNode::CSorvaneTitleClipNode(CSuperTreeView* view, HTREEITEM parentItem,
                                             const std::shared_ptr<IProjectClip>& clip)
    : CSorvaneClipNode(view, parentItem, 5, clip)
{
    const UINT icons[4] = {988, 988, 990, 990};
    std::copy(icons, icons + 4, m_icons);
}

// Only the audio note matters here. The result matches the table set in the constructor, where a
// text note changes nothing, but it spares the lookup of that note.
UINT CSorvaneTitleClipNode::IconId() const
{
    return m_clip->AudioNoteExists() ? 990 : 988;
}

bool CSorvaneTitleClipNode::Rename(const CString& text)
{
    if (text.CompareNoCase(m_clip->GetName()) != 0) {
        m_clip->SetName(text.GetString());
        if (CManagerProject* project = CManagerProject::GetExistingInstance())
            project->SetModified(true);
        Notify(&ProjectChangeInfo::TitleClips);
        if (!m_view->IsLiveNode(this))
            return true;
    }
    return CSuperTreeNode::Rename(text);
}

void CSorvaneTitleClipNode::Delete()
{
    ProjectUpdate update;
    // Title clips are kept by the project, so no session is needed. The pointer held by the update
    // is used, and it is null when no project exists.
    if (ParentFolder(this) && update.project)
        update.project->RemoveTitleClip(m_clip);
    if (m_view->IsLiveNode(this))
        CSuperTreeNode::Delete();
}

CString CSorvaneTitleClipNode::GetToolTipText() const
{
    return PictureClipToolTip(m_clip.get());
}

int CSorvaneTitleClipNode::EditProperties()
{
    // A title clip has no recording, so null is passed where a video clip passes its session.
    return m_clip->EditProperties(nullptr, false);
}

// Graphs

CSorvaneReportClipNode::CSorvaneReportClipNode(CSuperTreeView* view, HTREEITEM parentItem,
                                               const std::shared_ptr<IProjectClip>& clip)
    : CSorvaneClipNode(view, parentItem, 6, clip)
{
    // The last two are not in rising order: an audio note alone gives 567, both notes give 566.
    const UINT icons[4] = {1053, 565, 567, 566};
    std::copy(icons, icons + 4, m_icons);
}

bool CSorvaneReportClipNode::Rename(const CString& text)
{
    // The comparison is exact, so a change of case alone goes on as a real rename.
    if (text == m_clip->GetName())
        return false;
    if (text.IsEmpty()) {
        AfxMessageBox(LoadText(IDS_GRAPH_NAME_BLANK).GetString());
        return false;
    }
    if (auto* view = dynamic_cast<CSorvaneTreeView*>(m_view))
        if (CTavexStudy* study = view->GetSelectedStudy()) {
            CStringArray names;
            study->GetGraphNames(names);
            // Names clash regardless of case, but the graph's own name is in the list too. The
            // second test lets "Speed" become "SPEED", while "Total" is refused if another graph
            // is called "total".
            for (int i = 0; i < names.GetSize(); ++i)
                if (names.GetAt(i).CompareNoCase(text) == 0 && text.CompareNoCase(m_clip->GetName()) != 0) {
                    AfxMessageBox(LoadText(IDS_GRAPH_NAME_TAKEN).GetString());
                    return false;
                }
        }
    // After the base rename only this local is used and no member, so the clip outlives the node
    // if the rename causes a rebuild. The clip gets the name only once the base class has accepted
    // it.
    const std::shared_ptr<IProjectClip> hold = m_clip;
    if (!CSuperTreeNode::Rename(text))
        return false;
    hold->SetName(text.GetString());
    if (CManagerProject* project = CManagerProject::GetExistingInstance())
        project->SetModified(true);
    Notify(&ProjectChangeInfo::Graphs);
    return true;
}

void CSorvaneReportClipNode::Delete()
{
    ProjectUpdate update;
    if (CTavexStudy* study = CSorvaneTreeView::GetNodeStudy(this)) {
        // Keeps the clip alive and gives RemoveGraph a pointer that does not depend on the node's
        // m_clip, as the node may go during the call.
        const std::shared_ptr<IProjectClip> hold = m_clip;
        study->RemoveGraph(hold);
    } else {
        qWarning("A graph node without its study: the graph stays in the model.");
    }
    if (m_view->IsLiveNode(this))
        CSuperTreeNode::Delete();
}

CString CSorvaneReportClipNode::GetToolTipText() const
{
    return PictureClipToolTip(m_clip.get());
}

// The study is found through the project and not through the tree, and it may be null when passed
// to the editor. The editor's answer is not used: the result is 2 in every case.
int CSorvaneReportClipNode::EditProperties()
{
    CManagerProject* project = CManagerProject::GetExistingInstance();
    CTavexStudy* study = project ? project->FindStudyOfGraph(m_clip.get()) : nullptr;
    EditGraph(m_clip, study, false);
    return 2;
}
