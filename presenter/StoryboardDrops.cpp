// The storyboard view as drag source and drop target: its selection goes out
// in the storyboard format; storyboard items, clip bin clips and tree nodes
// come in at the insertion mark.
#include <presenter/StoryboardView.h>

#include <presenter/PresenterScopes_p.h>

#include <presenter/ClipDragFormats.h>
#include <presenter/ClipInfo.h>

#include <controls/AppNotices.h>

#include <project/ManagerProject.h>
#include <project/QVXSorvaSession.h>

#include <resources/manager/presenter_ids.h>

#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

using namespace presenter_p;

// ---- source ----

QImage CStoryboardView::DragImage(QPoint& hotSpot) const
{
    // The picture is taken from what the viewport shows in the first selected clip's slot. No
    // selection, or a slot without extent, gives a null image and leaves hotSpot untouched.
    if (m_selection.empty())
        return {};
    const QRect slot = GetClipRect(m_selection.front());
    if (slot.width() <= 0 || slot.height() <= 0)
        return {};
    QImage image = viewport()->grab(slot).toImage();
    // Holds the picture by its middle: a slot of 120 by 90 gives (60, 45).
    hotSpot = QPoint(slot.width() / 2, slot.height() / 2);
    return image;
}

void CStoryboardView::StartDrag()
{
    if (m_selection.empty() || !GetClip(m_selection.front()))
        return;
    COleDataSource source;
    // The block carries only this view's index and the number of selected clips. The target
    // fetches the clips from this view's live selection, so that selection must last until the
    // drop.
    source.CacheGlobalData(kStoryboardDragFormat, WriteStoryboardBlock(m_host->GetStoryboardViewIndex(this),
                                                                       static_cast<int>(m_selection.size())));
    QPoint hotSpot;
    const QPixmap image = QPixmap::fromImage(DragImage(hotSpot));
    source.DoDragDrop(DROPEFFECT_COPY, this, &image, hotSpot);
    // Cleared only after the drag has ended, because TrackInsertionPoint and MoveSelection use it
    // to recognise a drag of this view's own clips.
    m_dragArmed = false;
}

// ---- target ----

CStoryboardView* CStoryboardView::StoryboardDragSource(const COleDataObject& data, ClipArray* clips) const
{
    int index = -1, count = 0;
    if (!ReadStoryboardBlock(data.GetGlobalData(kStoryboardDragFormat), index, count))
        return nullptr;
    CStoryboardView* source = GetStoryboardView(index);
    if (!source)
        return nullptr;
    ClipArray selected;
    source->GetSelectedClips(selected);
    // A move inside the source view uses its own selection as it stands.
    if (source != this && static_cast<int>(selected.size()) != count)
        return nullptr;
    if (clips)
        *clips = std::move(selected);
    return source;
}

// A mark of -1 means none. An unchanged mark returns early, so the stream of drag moves does not
// repaint the strip each time.
void CStoryboardView::SetMark(int mark)
{
    if (mark == m_insertionMark)
        return;
    m_insertionMark = mark;
    viewport()->repaint();
}

// The mark is the index of the first clip whose right edge lies beyond x, or the clip count past
// the last one. With three slots 100 wide starting at 0, x = 150 gives 1 and x = 320 gives 3.
void CStoryboardView::TrackInsertionPoint(int x, bool& allowed)
{
    const int count = GetClipCount();
    int i = count;
    for (int n = 0; n < count; ++n) {
        const QRect slot = GetClipRect(n);
        if (slot.left() + slot.width() > x) {
            i = n;
            break;
        }
    }
    std::vector<int> sorted = m_selection;
    std::sort(sorted.begin(), sorted.end());
    // Dropping a selection onto itself would move nothing: with clips 1 and 2 selected, marks 1 to
    // 3 are refused. Clearing the mark also makes MoveSelection leave the clips alone if the drop
    // still comes.
    if (m_dragArmed && !sorted.empty() && GetClip(sorted.front()) && sorted.front() <= i && i <= sorted.back() + 1) {
        SetMark(-1);
        allowed = false;
        return;
    }
    SetMark(i);
    allowed = true;
}

// Lets the cursor refuse during the hover what DropTreeNode would make nothing of, such as a task
// with ID -1.
bool CStoryboardView::AcceptsTreeNode(const COleDataObject& data) const
{
    ITreeDragNode* node = ReadTreeNodeBlock(data.GetGlobalData(kTreeNodeDragFormat));
    if (!node)
        return false;
    switch (node->GetNodeKind()) {
    case ITreeDragNode::Task:
        return node->GetTaskID() != -1;
    case ITreeDragNode::Recording:
    case ITreeDragNode::VideoClipNode:
    case ITreeDragNode::TitleClipNode:
    case ITreeDragNode::GraphNode:
        return true;
    default:
        return false;
    }
}

DROPEFFECT CStoryboardView::OnDragOver(const COleDataObject& data, QPoint point)
{
    bool allowed = false;
    if (data.IsDataAvailable(kStoryboardDragFormat) || data.IsDataAvailable(kClipBinDragFormat)) {
        TrackInsertionPoint(point.x(), allowed);
    } else if (data.IsDataAvailable(kTreeNodeDragFormat)) {
        if (AcceptsTreeNode(data))
            TrackInsertionPoint(point.x(), allowed);
        else
            SetMark(-1);
    }
    return allowed ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

void CStoryboardView::OnDragLeave()
{
    SetMark(-1);
}

// Tries each format in turn; a step that does not find its own answers FALSE and the next one
// follows. Only items from another storyboard use the point; clip bin clips and tree nodes go in
// at the mark left by the last OnDragOver. A drop that arrives while one is running is refused.
BOOL CStoryboardView::OnDrop(const COleDataObject& data, QPoint point)
{
    if (m_dropping)
        return FALSE;
    FlagGuard guard(m_dropping);
    if (DropStoryboardItems(data, point))
        return TRUE;
    if (DropClipBinClips(data))
        return TRUE;
    return DropTreeNode(data);
}

BOOL CStoryboardView::DropAtEnd(const COleDataObject& data)
{
    if (m_dropping)
        return FALSE;
    FlagGuard guard(m_dropping);
    // Set before any of the steps below, since they insert at this mark. Storyboard clips go
    // straight to DropStoryboardClips, so even this view's own clips are copied to the end, not
    // moved.
    m_insertionMark = GetClipCount();
    if (DropStoryboardClips(data))
        return TRUE;
    if (DropClipBinClips(data))
        return TRUE;
    return DropTreeNode(data);
}

BOOL CStoryboardView::DropStoryboardItems(const COleDataObject& data, QPoint point)
{
    CStoryboardView* source = StoryboardDragSource(data, nullptr);
    if (!source)
        return FALSE;
    if (source == this)
        return MoveSelection();
    bool allowed = false;
    TrackInsertionPoint(point.x(), allowed);
    return DropStoryboardClips(data);
}

// Returns true even when nothing moves, so OnDrop looks no further.
bool CStoryboardView::MoveSelection()
{
    CManagerProject* project = Project();
    if (m_dragArmed && project && !m_selection.empty() && m_insertionMark != -1) {
        SortSelection();
        const std::vector<int> sel = m_selection;
        const int n = static_cast<int>(sel.size());
        const int m = m_insertionMark;
        const bool right = sel.front() < m;
        // Moving right, d is where the last clip of the run ends up; moving left, where the first
        // one does. If d is itself selected, the run would stay where it is and nothing is
        // changed.
        const int d = right ? m - 1 : m;
        if (std::find(sel.begin(), sel.end(), d) == sel.end()) {
            const int anchor = GetAnchor();
            UpdateBatch batch(project);
            if (right) {
                // Example: A B C D E with 0 and 1 selected and mark 4 gives d = 3. B moves to 3,
                // then A to 2, leaving C D A B E with 2 and 3 selected. An anchor at 0 becomes 0 -
                // 1 + 3 = 2.
                m_anchor = anchor - sel.back() + d;
                for (int k = n - 1; k >= 0; --k)
                    project->MoveStoryboardClip(sel[k], k + d - n + 1, -1);
                m_selection.clear();
                for (int i = d - n + 1; i <= d; ++i)
                    m_selection.push_back(i);
            } else {
                // Example: A B C D E with 3 and 4 selected and mark 1 gives d = 1. E is inserted
                // at 1, then D, which the first insert has pushed from 3 to 4, making A D E B C D
                // E. The old pair now starts at 3 + 2 = 5, and removing index 5 twice leaves A D E
                // B C. This relies on the selection being one unbroken run.
                m_anchor = anchor - sel.front() + d;
                for (int k = n - 1; k >= 0; --k)
                    InsertClip(d, GetClip(sel[k] + (n - 1 - k)));
                for (int k = 0; k < n; ++k)
                    project->RemoveStoryboardClipAt(sel.front() + n, -1);
                m_selection.clear();
                for (int i = d; i < d + n; ++i)
                    m_selection.push_back(i);
            }
            // Sent after selection and anchor are updated, so listeners that look at them find the
            // new positions.
            ProjectChangeInfo info;
            info.StoryboardContent = 1;
            project->NotifyListeners(info);
        }
    }
    UpdateScrollSizes();
    viewport()->update();
    setFocus();
    m_insertionMark = -1;
    return true;
}

BOOL CStoryboardView::DropStoryboardClips(const COleDataObject& data)
{
    CManagerProject* project = Project();
    if (!project || !data.IsDataAvailable(kStoryboardDragFormat))
        return FALSE;
    int index = -1, count = 0;
    if (!ReadStoryboardBlock(data.GetGlobalData(kStoryboardDragFormat), index, count))
        return FALSE;
    CStoryboardView* source = GetStoryboardView(index);
    if (!source)
        return FALSE;
    ClipArray clips;
    source->GetSelectedClips(clips);
    // Unlike StoryboardDragSource, this holds the count against the block even when the source is
    // this view.
    if (static_cast<int>(clips.size()) != count)
        return FALSE;
    InsertCopies(clips);
    return TRUE;
}

BOOL CStoryboardView::DropClipBinClips(const COleDataObject& data)
{
    CManagerProject* project = Project();
    if (!project || !data.IsDataAvailable(kClipBinDragFormat))
        return FALSE;
    ClipArray clips;
    // A payload this process's drags do not name drops nothing.
    if (!ReadClipBinBlock(data.GetGlobalData(kClipBinDragFormat), clips))
        return FALSE;
    InsertCopies(clips);
    return TRUE;
}

// The clips were collected before the first insert, so copying a view's own selection into itself
// does not disturb the list. Without a mark the copies go to the front.
void CStoryboardView::InsertCopies(const ClipArray& clips)
{
    CManagerProject* project = Project();
    const int mark = std::max(0, m_insertionMark);
    int inserted = 0;
    {
        UpdateBatch batch(project);
        for (const auto& clip : clips) {
            if (auto copy = CopyClip(clip)) {
                project->InsertStoryboardClip(copy, mark + inserted, -1);
                ++inserted;
            }
        }
    }
    EndCopyDrop(mark, static_cast<int>(clips.size()), IDS_SB_COPY_ADDED);
}

// Leaves the last new clip selected: mark 2 with 3 clips selects clip 4. If the new clips reach
// the end of the strip, it scrolls there. The balloon comes last because it points at the
// selection made here.
void CStoryboardView::EndCopyDrop(int mark, int count, UINT balloonId)
{
    m_selection.clear();
    AddToSelection(mark + count - 1);
    UpdateScrollSizes();
    if (mark + count >= GetClipCount())
        EnsureVisible(GetClipCount());
    viewport()->update();
    setFocus();
    m_insertionMark = -1;
    ShowBalloonAtFirstSelected(balloonId);
}

void CStoryboardView::ShowBalloonAtFirstSelected(UINT textId)
{
    if (m_selection.empty())
        return;
    const QPoint centre = viewport()->mapTo(this, GetClipRect(m_selection.front()).center());
    ShowBalloonTipLimited(this, POINT{centre.x(), centre.y()}, textId, 1, 5000, 1, 2);
}

// FALSE means only that there is no project or no tree node data; a node that cannot be read still
// counts as handled. Unlike EndCopyDrop, this selects the first new clip.
BOOL CStoryboardView::DropTreeNode(const COleDataObject& data)
{
    CManagerProject* project = Project();
    if (!project || !data.IsDataAvailable(kTreeNodeDragFormat))
        return FALSE;
    WaitCursor wait;
    ITreeDragNode* node = ReadTreeNodeBlock(data.GetGlobalData(kTreeNodeDragFormat));
    if (!node)
        return TRUE;
    const int mark = std::max(0, m_insertionMark);
    const CString projectFolder = project->GetProjectFolder();
    UINT balloon = 0;
    int made = 0;
    switch (node->GetNodeKind()) {
    case ITreeDragNode::Task: {
        if (node->GetTaskID() == -1)
            break;
        std::vector<std::shared_ptr<IProjectMovieClip>> clips;
        const int count = node->CreateTaskClips(clips);
        // The clips are used only if the reported count agrees with the list; otherwise none is
        // inserted.
        if (count > 0 && count == static_cast<int>(clips.size())) {
            UpdateBatch batch(project);
            // All go in at the same mark, each pushing the earlier ones right, so walking
            // backwards keeps the order: c, then b, then a ends as a b c.
            for (auto it = clips.rbegin(); it != clips.rend(); ++it) {
                (*it)->SetAudioNoteBaseFolder(projectFolder.GetString());
                project->InsertStoryboardClip(*it, mark, -1);
            }
            made = count;
        }
        balloon = made == 0 ? IDS_SB_NO_CLIP_MADE : made < 2 ? IDS_SB_TASK_CLIP_ADDED : IDS_SB_TASK_CLIPS_ADDED;
        break;
    }
    case ITreeDragNode::Recording:
        if (auto clip = node->CreateRecordingClip()) {
            clip->SetAudioNoteBaseFolder(projectFolder.GetString());
            project->InsertStoryboardClip(clip, mark, -1);
            made = 1;
        }
        balloon = made ? IDS_SB_RECORDING_CLIP_ADDED : IDS_SB_NO_CLIP_MADE;
        break;
    case ITreeDragNode::VideoClipNode:
    case ITreeDragNode::TitleClipNode:
    case ITreeDragNode::GraphNode:
        if (auto copy = CopyClip(node->GetClip())) {
            project->InsertStoryboardClip(copy, mark, -1);
            made = 1;
        }
        balloon = IDS_SB_COPY_ADDED;
        break;
    default:
        qWarning("The only things we accept are segment and movieclip nodes");
        break;
    }
    m_selection.clear();
    AddToSelection(mark);
    UpdateScrollSizes();
    viewport()->update();
    setFocus();
    m_insertionMark = -1;
    // Still 0 for a task with ID -1 or an unknown kind, which end without a message.
    if (balloon)
        ShowBalloonAtFirstSelected(balloon);
    return TRUE;
}

// ---- Qt's drag events ----

void CStoryboardView::dragEnterEvent(QDragEnterEvent* event)
{
    // As on the tab row, entering is always accepted so that move events follow; OnDragOver then
    // decides for each position.
    event->acceptProposedAction();
}

void CStoryboardView::dragMoveEvent(QDragMoveEvent* event)
{
    const QPoint point = event->position().toPoint(); // viewport coordinates
    if (OnDragOver(COleDataObject(event->mimeData()), point) == DROPEFFECT_COPY) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void CStoryboardView::dragLeaveEvent(QDragLeaveEvent*)
{
    OnDragLeave();
}

void CStoryboardView::dropEvent(QDropEvent* event)
{
    const QPoint point = event->position().toPoint(); // viewport coordinates
    if (OnDrop(COleDataObject(event->mimeData()), point)) {
        // Copy is reported even for a move inside this view, since MoveSelection has already taken
        // the clips from their old places and the source has nothing to remove.
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
}
