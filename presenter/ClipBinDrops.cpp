// Drops on the clip bin: tree tasks and recordings become new video clips,
// storyboard items are copied back into the project.
#include <presenter/ClipBinView.h>

#include <presenter/PresenterScopes_p.h>

#include <presenter/ClipDragFormats.h>
#include <presenter/StoryboardView.h>

#include <controls/AppNotices.h>

#include <interfaces/ProjectTrees.h>

#include <project/ManagerProject.h>
#include <project/QVXSorvaSession.h>
#include <project/TavexStudy.h>

#include <resources/manager/presenter_ids.h>

#include <platform/win/MessageBox.h>

#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>

using namespace presenter_p;

namespace {

// The tree's redraw lock and selection batch for the length of a drop.
struct TreeHold {
    // The tree may be null when no project tree is active; the hold then does nothing at either
    // end.
    TreeHold() : tree(GetActiveProjectTree())
    {
        if (tree) {
            tree->HoldSelectionChanges();
            tree->LockRedraw();
        }
    }
    // Undoes the two calls in reverse order, on the same tree that was held, however the scope is
    // left.
    ~TreeHold()
    {
        if (tree) {
            tree->UnlockRedraw();
            tree->ReleaseSelectionChanges();
        }
    }
    IProjectTreeView* tree;
};

// Declared ahead because DropStoryboardItems calls it; the body stands further down.
std::function<void(const std::shared_ptr<IProjectClip>&, CTavexStudy*)>& Applier();

} // namespace

// Asked both while dragging and at the drop, so the cursor and the drop agree. A task with the id
// -1 is refused; a recording needs no further check here.
bool CClipBinView::CanAcceptTreeNode(const COleDataObject& data) const
{
    ITreeDragNode* node = ReadTreeNodeBlock(data.GetGlobalData(kTreeNodeDragFormat));
    if (!node)
        return false;
    if (node->GetNodeKind() == ITreeDragNode::Task)
        return node->GetTaskID() != -1;
    return node->GetNodeKind() == ITreeDragNode::Recording;
}

// Looks just for the format; the index and count inside are read at the drop.
bool CClipBinView::HasStoryboardItems(const COleDataObject& data) const
{
    return data.IsDataAvailable(kStoryboardDragFormat);
}

DROPEFFECT CClipBinView::OnDragOver(const COleDataObject& data)
{
    return CanAcceptTreeNode(data) || HasStoryboardItems(data) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

// Tree nodes are tried first, so data that carries both formats is handled as a tree node.
BOOL CClipBinView::OnDrop(const COleDataObject& data)
{
    if (CanAcceptTreeNode(data))
        DropTreeNode(data);
    else if (HasStoryboardItems(data))
        DropStoryboardItems(data);
    // The source is told of no drop, so it keeps what it dragged.
    return FALSE;
}

// Works out a clip and a message separately. A clip gets the message as a balloon beside it; a
// message without a clip means the attempt failed and gives the "no clip made" balloon; neither,
// as when the node has no session, ends silently.
void CClipBinView::DropTreeNode(const COleDataObject& data)
{
    CManagerProject* project = CManagerProject::GetExistingInstance();
    ITreeDragNode* node = ReadTreeNodeBlock(data.GetGlobalData(kTreeNodeDragFormat));
    if (!project || !node)
        return;
    WaitCursor wait;
    std::shared_ptr<IProjectClip> result;
    UINT message = 0;
    const auto session = node->GetSession();
    if (node->GetNodeKind() == ITreeDragNode::Task && node->GetTaskID() != -1) {
        if (session) {
            // The batch closes with this block, before SelectClip looks for the new clip in the
            // list.
            UpdateBatch batch(project);
            std::vector<std::shared_ptr<IProjectMovieClip>> clips;
            const int made = node->CreateTaskClips(clips);
            // All or nothing: unless the number of clips equals the count returned, none is
            // inserted and result stays null.
            if (!clips.empty() && static_cast<int>(clips.size()) == made) {
                // Goes from last to first, so the clip that becomes the result is inserted last.
                for (auto it = clips.rbegin(); it != clips.rend(); ++it)
                    session->InsertMovieClip(*it);
                result = clips.front();
            }
            // One clip takes the singular text, two or more the plural. A count of 0 takes the
            // singular too, but with no result that text is not shown.
            message = made < 2 ? IDS_TASK_CLIP_CREATED : IDS_TASK_CLIPS_CREATED;
        }
    } else if (node->GetNodeKind() == ITreeDragNode::Recording && session) {
        UpdateBatch batch(project);
        if (auto clip = node->CreateRecordingClip()) {
            session->InsertMovieClip(clip);
            result = clip;
        }
        message = IDS_RECORDING_CLIP_CREATED;
    }
    if (result) {
        m_list->ActiveView()->setFocus();
        // Selected before the balloon, which looks up the clip's row for its position.
        SelectClip(result, true);
        ShowBalloonAtClip(result, message);
    } else if (message) {
        // Nothing was made: say so rather than announce a clip.
        const QPoint centre = rect().center();
        ShowBalloonTip(this, POINT{centre.x(), centre.y()}, IDS_BIN_NO_CLIP_MADE, 1, 5000, 1);
    }
}

// Points at the middle of the clip's row or thumbnail, or at the middle of the bin when the clip
// is not in the list.
void CClipBinView::ShowBalloonAtClip(const std::shared_ptr<IProjectClip>& clip, UINT message)
{
    const int row = m_list->FindClip(clip.get());
    QPoint centre = rect().center();
    if (row >= 0) {
        QAbstractItemView* view = m_list->ActiveView();
        // visualRect is in viewport coordinates and the balloon wants the bin's, hence the
        // mapping.
        centre = view->viewport()->mapTo(this, view->visualRect(m_list->Model()->index(row, 0)).center());
    }
    ShowBalloonTipLimited(this, POINT{centre.x(), centre.y()}, message, 1, 5000, 1, 2);
}

// The dragged block names a storyboard view and a count, not the clips. The clips come from that
// view's selection at the time of the drop, and the count checks that the two still match.
void CClipBinView::DropStoryboardItems(const COleDataObject& data)
{
    CManagerProject* project = CManagerProject::GetExistingInstance();
    if (!project)
        return;
    WaitCursor wait;
    int index = -1, count = 0;
    if (!ReadStoryboardBlock(data.GetGlobalData(kStoryboardDragFormat), index, count))
        return;
    CStoryboardView* source = GetStoryboardView(index);
    if (!source)
        return;
    ClipArray items;
    source->GetSelectedClips(items);
    if (static_cast<int>(items.size()) != count)
        return;
    // A single clip is copied without asking; from two on, an answer other than Yes leaves the
    // project unchanged.
    if (count >= 2) {
        CString question, text;
        question.LoadString(IDS_ADD_CLIPS_TO_PROJECT);
        text.Format(question.GetString(), count);
        if (AfxMessageBox(text.GetString(), MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
    }
    ClipArray results;
    {
        // Destroyed in reverse order: the tree is released first, then the batch ends, both before
        // the copies are selected below.
        UpdateBatch batch(project);
        TreeHold hold;
        for (const auto& item : items) {
            if (!item)
                continue;
            const int kind = ThumbKindOf(item.get());
            if (kind == 2) {
                // A video clip belongs to the session of its recording. If that session is not in
                // the project, this item is skipped and the loop goes on.
                const auto session = project->FindSession(item->GetRecordingGUID());
                auto copy = std::dynamic_pointer_cast<IProjectMovieClip>(CopyClip(item));
                if (!session || !copy)
                    continue;
                session->AddMovieClip(copy);
                results.push_back(copy);
            } else if (kind == 0) {
                if (auto copy = CopyClip(item)) {
                    // Title clips belong to the project itself, so no owner has to be found.
                    project->AddTitleClip(copy);
                    results.push_back(copy);
                }
            } else if (kind == 1) {
                // Looked up by the original graph, since the copy is not in a study yet.
                CTavexStudy* study = project->FindStudyOfGraph(item.get());
                auto copy = CopyClip(item);
                if (!study || !copy)
                    continue;
                // Fetched for each graph anew, not once per drop, as each copy added to a study
                // changes what is taken.
                CStringArray names;
                if (!study->GetGraphNames(names))
                    break;
                // Ignores case: "Chart" counts as taken when the study has "chart".
                auto taken = [&](const CString& candidate) {
                    for (INT_PTR i = 0; i < names.GetSize(); ++i)
                        if (QString::compare(names[i].qt(), candidate.qt(), Qt::CaseInsensitive) == 0)
                            return true;
                    return false;
                };
                // The number is put on the original name each time, not on the last attempt. With
                // "Chart" and "Chart (1)" taken, the loop tries "Chart", then "Chart (1)", and
                // stops at "Chart (2)".
                CString name = item->GetName();
                for (int n = 1; taken(name); ++n)
                    name.Format(u"%s (%d)", item->GetName().GetString(), n);
                if (name != item->GetName())
                    copy->SetName(name.GetString());
                study->AddGraph(copy);
                results.push_back(copy);
                // Called once the graph is in its study; the test is needed because calling an
                // empty std::function throws.
                if (Applier())
                    Applier()(copy, study);
            }
        }
    }
    m_list->ActiveView()->setFocus();
    // Cleared once, then each copy is added without exclusive selection, so that all of them end
    // up selected.
    m_list->DeselectAll();
    for (const auto& clip : results)
        SelectClip(clip, false);
    // The host gets the whole set in one call, and an empty one if nothing was copied.
    if (m_host)
        m_host->OnClipBinSelectionChanged(results);
}

namespace {

// A local static, so one function serves every bin in the process and exists from the first use
// on.
std::function<void(const std::shared_ptr<IProjectClip>&, CTavexStudy*)>& Applier()
{
    static std::function<void(const std::shared_ptr<IProjectClip>&, CTavexStudy*)> apply;
    return apply;
}

} // namespace

void CClipBinView::SetGraphApplier(std::function<void(const std::shared_ptr<IProjectClip>&, CTavexStudy*)> apply)
{
    Applier() = std::move(apply);
}

// Accepts whatever enters, because Qt sends move events only to a widget that accepted the enter
// event. The real decision is made in dragMoveEvent.
void CClipBinView::dragEnterEvent(QDragEnterEvent* event)
{
    event->acceptProposedAction();
}

void CClipBinView::dragMoveEvent(QDragMoveEvent* event)
{
    if (OnDragOver(COleDataObject(event->mimeData())) == DROPEFFECT_COPY)
        event->acceptProposedAction();
    else
        event->ignore();
}

void CClipBinView::dropEvent(QDropEvent* event)
{
    OnDrop(COleDataObject(event->mimeData()));
    // OnDrop's result is not passed on; the ignore action carries the same answer, and QDrag::exec
    // returns it to a Qt source.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
}
