// Dragging tree nodes: inside the tree on the view's mouse messages, to
// other windows over an OLE drag with the node's format, and the view's
// drop target, which takes its own nodes back and storyboard clips into
// the project.
#include <workspace/SuperTree.h>

#include <interfaces/ClipDragFormats.h>
#include <presenter/clips/MovieClip.h>
#include <presenter/clips/TitleClip.h>
#include <project/ManagerProject.h>
#include <project/QVXSorvaSession.h>

#include <resources/manager/presenter_ids.h>

#include <platform/win/MessageBox.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTreeWidget>

namespace {

// Override cursors stack in Qt, so the set and the restore must pair up. Tying them to scope keeps
// that true on every return path of the function that declares one.
struct WaitCursor {
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

// The project's own copy of a storyboard clip: the storyboard keeps its.
std::shared_ptr<IProjectClip> CopyOfClip(const std::shared_ptr<IProjectClip>& clip)
{
    // The cast also matches classes derived from CMovieClip, but the copy made is a plain
    // CMovieClip. The title branch works the same way. A null clip or another clip type gives
    // null, which the caller skips.
    if (auto* movie = dynamic_cast<CMovieClip*>(clip.get()))
        return std::make_shared<CMovieClip>(*movie);
    if (auto* title = dynamic_cast<CTitleClip*>(clip.get()))
        return std::make_shared<CTitleClip>(*title);
    return nullptr;
}

} // namespace

// True means a drag now runs on the view's mouse messages and OnDragMouseEvent will finish it.
// False means that nothing was started, or that an OLE drag ran and has already ended inside this
// call. The point is in tree client coordinates, as CreateDragImage subtracts the item's rectangle
// from it.
bool CSuperTreeView::BeginDrag(CSuperTreeNode* node, POINT point)
{
    if (!node || !node->GetItem())
        return false;
    m_dragNode = node;
    m_dragMode = node->GetDragMode();
    m_treeCtrl.SelectItem(node->GetItem());
    if (QWidget* tree = m_treeCtrl.GetWidget())
        tree->update();
    // A read-only view still lets a DragOutside node go out. DragInside and DragBoth nodes take
    // this branch there, without a drag image.
    if (m_dragMode == CSuperTreeNode::DragNone || (m_readOnly && m_dragMode != CSuperTreeNode::DragOutside)) {
        // Every move shows IDC_NO, the release drops nothing.
        m_mouseDrag = true;
        return true;
    }
    CreateDragImage(point);
    if (m_dragMode == CSuperTreeNode::DragInside) {
        m_mouseDrag = true;
        ShowInsideDragImage(point);
        return true;
    }
    // To other windows: the node's label and a handle of this drag.
    CDragPayloadScope scope;
    auto* face = dynamic_cast<ITreeDragNode*>(node);
    // The handle stands for the node only while the scope lives, so the scope must outlast
    // DoDragDrop. A node that is no ITreeDragNode travels with handle 0.
    const DWORD handle = face ? scope.Add(face) : 0;
    COleDataSource source;
    source.CacheGlobalData(kTreeNodeDragFormat, WriteTreeNodeBlock(node->GetLabel(), handle));
    source.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE, m_treeCtrl.GetWidget(), &m_dragImage, m_dragHotSpot);
    // A drop back on this view has already ended the drag through DropOnTree. EndDrag can run
    // twice: the second time the mode is 0, the label pointer is null and the fields are simply
    // cleared again.
    EndDrag();
    return false;
}

void CSuperTreeView::CreateDragImage(POINT point)
{
    m_dragImage = QPixmap();
    if (!m_dragNode || !m_dragNode->GetItem())
        return;
    CRect row;
    // FALSE asks for the whole row, not just the label's rectangle.
    m_treeCtrl.GetItemRect(m_dragNode->GetItem(), &row, FALSE);
    if (row.Width() <= 0 || row.Height() <= 0)
        return;
    QImage image(row.Width(), row.Height(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it must be cleared before the node paints on
    // parts of it.
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        // The image starts at the row's corner, so the node draws at 0,0 instead of at its place
        // in the tree.
        const CRect at(0, 0, row.Width(), row.Height());
        // A node that does not draw itself gets its bare label as the picture.
        if (!m_dragNode->DrawItem(&painter, at, at, false))
            painter.drawText(at.qt(), Qt::AlignVCenter | Qt::AlignLeft, m_dragNode->GetLabel().qt());
    }
    m_dragImage = QPixmap::fromImage(image);
    // With a row at left 0, top 40 and a press at (30, 47) the hot spot is (30, 7), so the picture
    // keeps that spot under the pointer.
    m_dragHotSpot = QPoint(point.x - row.left, point.y - row.top);
}

void CSuperTreeView::ShowInsideDragImage(POINT point)
{
    auto* tree = static_cast<QTreeWidget*>(m_treeCtrl.GetWidget());
    if (!tree || m_dragImage.isNull())
        return;
    // Half see-through, so the target row shows below it.
    QPixmap faded(m_dragImage.size());
    faded.fill(Qt::transparent);
    {
        QPainter painter(&faded);
        painter.setOpacity(0.6);
        painter.drawPixmap(0, 0, m_dragImage);
    }
    auto* label = new QLabel(tree->viewport());
    // The label lies right under the pointer; without this it would take the mouse events meant
    // for the tree.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setPixmap(faded);
    label->resize(faded.size());
    label->move(QPoint(point.x, point.y) - m_dragHotSpot);
    label->show();
    m_dragImageLabel = label;
}

void CSuperTreeView::EndDrag()
{
    if (m_dragMode == CSuperTreeNode::DragInside || m_dragMode == CSuperTreeNode::DragBoth)
        m_treeCtrl.SelectDropTarget(nullptr);
    // The label belongs to the viewport, which may have deleted it first; the QPointer is then
    // null and the delete does nothing. It also becomes null by itself after this delete.
    delete m_dragImageLabel.data();
    m_dragImage = QPixmap();
    m_dragNode = nullptr;
    m_dragMode = 0;
    m_mouseDrag = false;
}

void CSuperTreeView::SetDragCursor(UINT id)
{
    m_dragCursor = id;
    SetCursor(GetWidget(), id == IDC_NO ? LoadCursor(nullptr, IDC_NO) : LoadCursorResource(id));
}

// Resolves the node's mode for one pointer position: 0 allows nothing, 1 is a drag inside the
// tree, 2 one outside. A DragBoth node over the tree gives 1, or 0 when the view is read-only, and
// gives 2 anywhere else.
int CSuperTreeView::EffectiveDragMode(POINT screen) const
{
    int mode = m_dragMode;
    if (mode == CSuperTreeNode::DragInside && m_readOnly)
        return 0;
    if (mode == CSuperTreeNode::DragBoth) {
        QWidget* tree = m_treeCtrl.GetWidget();
        const bool inside = tree && QRect(tree->mapToGlobal(QPoint(0, 0)), tree->size()).contains(screen.x, screen.y);
        mode = inside ? (m_readOnly ? 0 : 1) : 2;
    }
    return mode;
}

// True only when a release at this point would find a live node that accepts the dragged one. The
// answer drives the OLE effect in OnDragOverView; the mouse path ignores it and relies on the
// cursor set here.
bool CSuperTreeView::DragOverTree(POINT screen)
{
    if (!m_dragNode || !m_dragNode->GetItem() || m_dragMode == 0) {
        SetDragCursor(IDC_NO);
        return false;
    }
    const int mode = EffectiveDragMode(screen);
    if (mode == 1) {
        auto* tree = static_cast<QTreeWidget*>(m_treeCtrl.GetWidget());
        const QPoint at = tree->viewport()->mapFromGlobal(QPoint(screen.x, screen.y));
        CSuperTreeNode* target =
            CSuperTreeNode::GetNodeFromItem(&m_treeCtrl, m_treeCtrl.HitTest(POINT{at.x(), at.y()}));
        const bool may = target && IsLiveNode(target) && target->CanDropOn(m_dragNode);
        if (m_dragImageLabel)
            m_dragImageLabel->move(at - m_dragHotSpot);
        // A DragBoth node travels by OLE, where the returned effect gives the feedback, so the
        // cursor is left alone.
        if (m_dragMode == CSuperTreeNode::DragInside)
            SetDragCursor(may ? IDC_TAVEX_HAND : IDC_NO);
        return may;
    }
    if (mode == 2)
        return false;
    SetDragCursor(IDC_NO);
    return false;
}

void CSuperTreeView::DropOnTree(POINT screen)
{
    if (!m_dragNode || !m_dragNode->GetItem() || m_dragMode == 0)
        return;
    // EndDrag clears both the node and the mode, so the node and the effective mode are taken
    // first. The drag state is thus already reset when DropNodes runs.
    CSuperTreeNode* dragged = m_dragNode;
    const int mode = EffectiveDragMode(screen);
    EndDrag();
    if (mode != 1)
        return;
    auto* tree = static_cast<QTreeWidget*>(m_treeCtrl.GetWidget());
    const QPoint at = tree->viewport()->mapFromGlobal(QPoint(screen.x, screen.y));
    CSuperTreeNode* target = CSuperTreeNode::GetNodeFromItem(&m_treeCtrl, m_treeCtrl.HitTest(POINT{at.x(), at.y()}));
    // Every DropNodes checks its argument itself.
    if (target && IsLiveNode(target) && IsLiveNode(dragged))
        target->DropNodes(dragged);
}

bool CSuperTreeView::OnDragMouseEvent(QEvent* event)
{
    if (!m_mouseDrag || !m_dragNode)
        return false;
    if (event->type() == QEvent::MouseMove) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint screen = mouse->globalPosition().toPoint();
        // The two calls want different coordinates: auto-scroll takes the view's client point, the
        // target check the screen point.
        const QPoint client = GetWidget() ? GetWidget()->mapFromGlobal(screen) : screen;
        UpdateAutoScroll(POINT{client.x(), client.y()});
        DragOverTree(POINT{screen.x(), screen.y()});
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        const QPoint screen = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        DropOnTree(POINT{screen.x(), screen.y()});
        // DropOnTree returns early without ending the drag when the mode is 0, as for a DragNone
        // node. Without this call such a drag would go on after the release.
        EndDrag();
        if (QWidget* tree = m_treeCtrl.GetWidget())
            tree->update();
        StopAutoScroll();
        return true;
    }
    // Further presses and double clicks are swallowed while the drag runs; other events go their
    // normal way.
    return event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
}

DROPEFFECT CSuperTreeView::OnDragEnterView(COleDataObject* data)
{
    return m_dragNode && data->IsDataAvailable(kTreeNodeDragFormat) ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
}

DROPEFFECT CSuperTreeView::OnDragOverView(COleDataObject* data, QPoint screen)
{
    if (m_dragNode) {
        if (GetWidget()) {
            const QPoint client = GetWidget()->mapFromGlobal(screen);
            UpdateAutoScroll(POINT{client.x(), client.y()});
        }
        // The format is tested first, so foreign data moves neither the cursor nor the image.
        return data->IsDataAvailable(kTreeNodeDragFormat) && DragOverTree(POINT{screen.x(), screen.y()})
                   ? DROPEFFECT_MOVE
                   : DROPEFFECT_NONE;
    }
    return data->IsDataAvailable(kStoryboardDragFormat) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

void CSuperTreeView::OnDragLeaveView()
{
    StopAutoScroll();
    if (GetWidget())
        GetWidget()->update();
}

BOOL CSuperTreeView::OnDropOnView(COleDataObject* data, QPoint screen)
{
    // The question in DropStoryboardClips runs its own message loop, during which another drop
    // could arrive; it is refused.
    if (m_dropBusy)
        return FALSE;
    WaitCursor wait;
    m_dropBusy = true;
    BOOL taken = FALSE;
    StopAutoScroll();
    if (m_dragNode) {
        if (data->IsDataAvailable(kTreeNodeDragFormat)) {
            // Only the node this view is dragging: another handle, an ended
            // drag's or none drops nothing.
            ITreeDragNode* named = ReadTreeNodeBlock(data->GetGlobalData(kTreeNodeDragFormat));
            if (named && named == dynamic_cast<ITreeDragNode*>(m_dragNode)) {
                DropOnTree(POINT{screen.x(), screen.y()});
                if (QWidget* tree = m_treeCtrl.GetWidget())
                    tree->update();
            }
            // TRUE says the data was in the node format, even if the handle did not match and
            // nothing was dropped.
            taken = TRUE;
        }
    } else {
        DropStoryboardClips(data);
    }
    m_dropBusy = false;
    return taken;
}

bool CSuperTreeView::DropStoryboardClips(COleDataObject* data)
{
    CManagerProject* project = CManagerProject::GetExistingInstance();
    int index = -1, count = 0;
    if (!project || !ReadStoryboardBlock(data->GetGlobalData(kStoryboardDragFormat), index, count))
        return false;
    std::vector<std::shared_ptr<IProjectClip>> clips;
    const StoryboardClipsSource& source = StoryboardSelectedClips();
    // A selection changed since the drag began is not what was dragged.
    if (!source || !source(index, clips) || static_cast<int>(clips.size()) != count)
        return false;
    // A single clip goes in without a question.
    if (count > 1) {
        CString question;
        question.Format(IDS_ADD_CLIPS_TO_PROJECT, count);
        if (AfxMessageBox(question.GetString(), MB_YESNO | MB_ICONQUESTION) != IDYES)
            return false;
    }
    // All the refusals lie above this line, and the loop only skips clips, so each BeginUpdate
    // meets its EndUpdate.
    project->BeginUpdate();
    for (const auto& clip : clips) {
        const std::shared_ptr<IProjectClip> copy = clip ? CopyOfClip(clip) : nullptr;
        if (!copy)
            continue;
        if (copy->GetClipKind() == IProjectClip::TitleClip) {
            project->AddTitleClip(copy);
        } else if (copy->GetClipKind() == IProjectClip::VideoClip) {
            // A video clip goes into the session with its recording GUID; when the project has no
            // such session, the clip is left out and the rest go on.
            const auto recording = project->FindSession(copy->GetRecordingGUID());
            if (auto movie = std::dynamic_pointer_cast<IProjectMovieClip>(copy); recording && movie)
                recording->InsertMovieClip(movie);
        }
    }
    project->EndUpdate();
    return false;
}

// ---- the drop target ----

DROPEFFECT CSuperTreeDropTarget::OnDragEnter(CWnd*, COleDataObject* data, DWORD, QPoint)
{
    return m_view->OnDragEnterView(data);
}

DROPEFFECT CSuperTreeDropTarget::OnDragOver(CWnd* wnd, COleDataObject* data, DWORD, QPoint point)
{
    // The point comes relative to the window's widget, while the view's handlers expect screen
    // coordinates. Without a widget it is passed on unchanged.
    QWidget* widget = wnd ? wnd->GetWidget() : nullptr;
    return m_view->OnDragOverView(data, widget ? widget->mapToGlobal(point) : point);
}

void CSuperTreeDropTarget::OnDragLeave(CWnd* wnd)
{
    m_view->OnDragLeaveView();
    COleDropTarget::OnDragLeave(wnd);
}

BOOL CSuperTreeDropTarget::OnDrop(CWnd* wnd, COleDataObject* data, DROPEFFECT, QPoint point)
{
    QWidget* widget = wnd ? wnd->GetWidget() : nullptr;
    return m_view->OnDropOnView(data, widget ? widget->mapToGlobal(point) : point);
}
