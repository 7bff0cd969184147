/*
 * Keeps a tree of heap-allocated nodes in step with the items of a tree control and turns the
 * control's notices into calls on a host. Each node stores its own address as its item's data, so
 * control events lead back to nodes; owners hold the child lists and delete what is in them. The
 * view is the root owner and also tracks which nodes are live, because notices and queued calls
 * can arrive after a node is gone. Selection notices and redraws pass through nesting counters, so
 * bulk changes are bracketed by begin/end or lock/unlock pairs. Keys, mouse moves and drags come
 * in through an event filter instead of the control's notices.
 */
#include <workspace/SuperTree.h>

#include <project/ManagerProject.h>

#include <resources/manager/shell_ids.h>
#include <resources/manager/workspace_ids.h>

#include <platform/win/MessageBox.h>
#include <platform/win/ui/WindowTimers.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

namespace {

const DialogTemplate kProjectTemplate{IDD_PROJECT_TREE, u"Project", u"MS Shell Dlg", 8, WS_CHILD, 120, 200, {}};

// Sort callback: a and b are the item data the node constructor stored, and owner is the
// CSuperTreeNodeOwner pointer that SortChildItems put in the sort structure. All three are cast
// back without a check.
int CompareNodes(LPARAM a, LPARAM b, LPARAM owner)
{
    return reinterpret_cast<CSuperTreeNodeOwner*>(owner)->CompareChildren(reinterpret_cast<CSuperTreeNode*>(a),
                                                                          reinterpret_cast<CSuperTreeNode*>(b));
}

} // namespace

// Keys and mouse presses of the tree control that the control itself does
// not report.
class CTreeEventFilter : public QObject
{
public:
    explicit CTreeEventFilter(CSuperTreeView* view) : m_view(view) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The drag handling sees an event first; when it takes one, neither the tool tip nor the
        // key handling below gets it.
        if (m_view->OnDragMouseEvent(event))
            return true;
        if (event->type() == QEvent::MouseMove) {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            m_view->UpdateToolTip(POINT{at.x(), at.y()});
        } else if (event->type() == QEvent::Leave) {
            // (-1, -1) lies outside the viewport's rectangle, so UpdateToolTip finds no node there
            // and hides the tip.
            m_view->UpdateToolTip(POINT{-1, -1});
        }
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            const int vk = VirtualKeyFromQt(key->key(), key->modifiers());
            // Just these five keys go to the view, and its answer decides whether the control
            // still gets the key: true swallows it, false lets the control handle it.
            if (vk == VK_DELETE || vk == VK_F2 || vk == VK_APPS || vk == VK_RETURN || vk == VK_ESCAPE)
                return m_view->OnTreeKeyDown(vk);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    CSuperTreeView* m_view;
};

// ---- CSuperTreeNodeOwner ----

CSuperTreeNodeOwner::~CSuperTreeNodeOwner()
{
    DeleteChildren();
}

// Deletes the children from the front. Each one leaves the list before its destructor runs, so the
// list does not hold a half-destroyed node, and the raised change count warns a Refresh that is
// still walking a copy.
void CSuperTreeNodeOwner::DeleteChildren()
{
    ++m_changes;
    while (!m_children.empty()) {
        CSuperTreeNode* node = m_children.front();
        m_children.pop_front();
        delete node;
    }
}

bool CSuperTreeNodeOwner::HasChild(const CSuperTreeNode* node) const
{
    return std::find(m_children.begin(), m_children.end(), node) != m_children.end();
}

// Takes ownership: the node is deleted with this owner unless it is detached first. A null node is
// ignored. Only the list changes here; the tree item was already made by the node's constructor.
void CSuperTreeNodeOwner::AddChild(CSuperTreeNode* node, bool atHead)
{
    if (!node)
        return;
    ++m_changes;
    if (atHead)
        m_children.push_front(node);
    else
        m_children.push_back(node);
}

// Gives the node up without deleting it, so ownership passes to the caller. False means it was not
// a direct child, and then nothing changes.
bool CSuperTreeNodeOwner::DetachChild(CSuperTreeNode* node)
{
    const auto it = std::find(m_children.begin(), m_children.end(), node);
    if (it == m_children.end())
        return false;
    ++m_changes;
    m_children.erase(it);
    return true;
}

// Deletes the node only if it is a child of this owner, so a foreign pointer is left alone. The
// remaining children are refreshed and sorted in either case.
void CSuperTreeNodeOwner::RemoveChild(CSuperTreeNode* node)
{
    if (DetachChild(node))
        delete node;
    Refresh();
}

void CSuperTreeNodeOwner::Refresh()
{
    // A child's refresh may remove its siblings; the list is searched only
    // after it changed (folders hold hundreds of items).
    const std::list<CSuperTreeNode*> children = m_children;
    const unsigned changes = m_changes;
    // While the count is unchanged the test costs nothing. Once a refresh has added or removed a
    // child, every later pointer of the copy is looked up before use, since it may have been
    // deleted.
    for (CSuperTreeNode* child : children)
        if (m_changes == changes || HasChild(child))
            child->Refresh();
    // Sorted last, so the order takes in whatever the children's own refresh changed.
    SortChildItems(m_item);
}

// Calls all children equal; an owner that wants an order overrides this, and CompareNodes then
// reaches the override.
int CSuperTreeNodeOwner::CompareChildren(CSuperTreeNode*, CSuperTreeNode*)
{
    return 0;
}

// A null item stands for the root level, which is how the view, having no item of its own, sorts
// its top nodes. Without a tree window there is nothing to sort.
void CSuperTreeNodeOwner::SortChildItems(HTREEITEM item)
{
    if (!m_tree || !m_tree->GetSafeHwnd())
        return;
    TVSORTCB sort{item ? item : TVI_ROOT, &CompareNodes, reinterpret_cast<LPARAM>(this)};
    m_tree->SortChildrenCB(&sort);
}

// Searches depth first: a child's label, then everything below that child, then the next sibling.
// With duplicate labels the first in this order wins; null when none matches.
CSuperTreeNode* CSuperTreeNodeOwner::FindChildByLabel(const CString& text, bool recursive) const
{
    for (CSuperTreeNode* child : m_children) {
        if (child->GetLabel() == text)
            return child;
        if (recursive)
            if (CSuperTreeNode* found = child->FindChildByLabel(text, true))
                return found;
    }
    return nullptr;
}

void CSuperTreeNodeOwner::CollectChildren(std::vector<CSuperTreeNode*>& out, bool recursive) const
{
    for (CSuperTreeNode* child : m_children) {
        out.push_back(child);
        if (recursive)
            child->CollectChildren(out, true);
    }
}

// Recursion does not depend on the kind: a child of another kind is not collected itself, but its
// descendants are still examined. Results are appended, so out keeps what it held before.
void CSuperTreeNodeOwner::CollectChildrenOfKind(std::vector<CSuperTreeNode*>& out, int kind, bool recursive) const
{
    for (CSuperTreeNode* child : m_children) {
        if (child->GetKind() == kind)
            out.push_back(child);
        if (recursive)
            child->CollectChildrenOfKind(out, kind, true);
    }
}

// ---- CSuperTreeNode ----

CSuperTreeNode::CSuperTreeNode(CSuperTreeView* view, HTREEITEM parentItem, int kind) : m_view(view), m_kind(kind)
{
    // The item starts with an empty label and gets its back pointer in a second step. The
    // constructor does not enter the node in any child list; AddChild has to do that before an
    // owner will delete it.
    m_tree = &view->GetTree();
    m_item = m_tree->InsertItem(u"", parentItem ? parentItem : TVI_ROOT, TVI_LAST);
    if (m_item)
        m_tree->SetItemData(m_item, reinterpret_cast<DWORD_PTR>(this));
    view->RegisterNode(this);
}

CSuperTreeNode::~CSuperTreeNode()
{
    // Unregistering comes first, so notices raised by deleting items below no longer find this
    // node live and the view's pointers to it are already null.
    m_view->UnregisterNode(this);
    // Children go while this node's item still exists: each child deletes its own item, and
    // deleting the parent item first would take theirs with it.
    DeleteChildren();
    // Skipped when the control's window is already gone, as the items went with it.
    if (m_item && m_tree->GetSafeHwnd())
        m_tree->DeleteItem(m_item);
    m_item = nullptr;
}

CSuperTreeNode* CSuperTreeNode::GetNodeFromItem(const CTreeCtrl* tree, HTREEITEM item)
{
    // TVI_ROOT is a marker and not a real item, so it has no data to read; the caller gets null
    // for it.
    if (!tree || !item || item == TVI_ROOT)
        return nullptr;
    return reinterpret_cast<CSuperTreeNode*>(tree->GetItemData(item));
}

void CSuperTreeNode::Refresh()
{
    // The lock counts, so a refresh that runs down a whole subtree switches drawing off and on
    // once, at the outermost node.
    m_view->LockRedraw();
    CSuperTreeNodeOwner::Refresh();
    m_view->UnlockRedraw();
}

void CSuperTreeNode::SetText(const CString& text)
{
    m_label = text;
    if (m_item)
        m_tree->SetItemText(m_item, text.GetString());
}

void CSuperTreeNode::Expand(bool expand)
{
    if (m_item)
        m_tree->Expand(m_item, expand ? TVE_EXPAND : TVE_COLLAPSE);
}

// The buffer size includes the terminating null: a size of 80 yields at most 79 characters, and a
// size of 0 or less yields an empty text.
CString CSuperTreeNode::GetInfoTipText(int bufferSize) const
{
    return bufferSize > 0 ? m_label.Left(bufferSize - 1) : CString();
}

// Accepts any text. An override that returns false makes OnEndLabelEdit refuse the label and open
// the editor again.
bool CSuperTreeNode::Rename(const CString& text)
{
    SetText(text);
    Refresh();
    return true;
}

// The owner deletes this object when it holds it as a child, so nothing may touch the node after
// the call.
void CSuperTreeNode::Delete()
{
    if (CSuperTreeNodeOwner* owner = GetParentOwner())
        owner->RemoveChild(this);
}

// An owner set by SetParentOwner wins over the tree's structure; next comes the node of the parent
// item, and a top-level node falls back to the view.
CSuperTreeNodeOwner* CSuperTreeNode::GetParentOwner() const
{
    if (m_parentOwner)
        return m_parentOwner;
    if (m_item)
        if (CSuperTreeNode* parent = GetNodeFromItem(m_tree, m_tree->GetParentItem(m_item)))
            return parent;
    return m_view;
}

// Refuses a direct child as parent owner, because the two would then name each other as parent and
// a walk upwards would go round in a circle.
bool CSuperTreeNode::SetParentOwner(CSuperTreeNodeOwner* owner)
{
    for (CSuperTreeNode* child : m_children)
        if (child == owner)
            return false;
    m_parentOwner = owner;
    return true;
}

// The node counts as its own descendant at level 0. A maximum of 0 therefore tests the node alone,
// and 1 adds its parent owner.
bool CSuperTreeNode::IsDescendantOf(const CSuperTreeNodeOwner* ancestor, int maximumLevels) const
{
    const CSuperTreeNodeOwner* at = this;
    for (int level = 0; at; ++level) {
        if (at == ancestor)
            return true;
        // The walk has to end at the view: the view is an owner but not a node, so the cast below
        // would be wrong for it.
        if (level >= maximumLevels || at == m_view)
            return false;
        at = static_cast<const CSuperTreeNode*>(at)->GetParentOwner();
    }
    return false;
}

// The limit applies to the text before the dots: 12 characters with a maximum of 10 give 10 plus
// three dots, 13 in all. Line breaks become single spaces so the tip stays on one line.
CString CSuperTreeNode::TruncateToolTipText(const CString& text, int maximumLength)
{
    CString result = text;
    if (result.GetLength() > maximumLength)
        result = result.Left(maximumLength) + u"...";
    result.Replace(u"\r\n", u" ");
    return result;
}

// False tells OnCustomDraw to let the control draw the row itself. DrawIcon narrows its rectangle
// to the space it takes, and the label starts at that right edge.
bool CSuperTreeNode::DrawItem(QPainter* g, const CRect& rect, const CRect& row, bool selected)
{
    (void)row;
    if (!DrawBackground(g, rect, selected))
        return false;
    CRect icon = rect;
    const bool iconOk = DrawIcon(g, icon);
    CRect label = rect;
    label.left = icon.right;
    // The label is drawn before iconOk is looked at, so a failed icon does not cost the row its
    // text.
    return DrawLabel(g, label, selected) && iconOk;
}

bool CSuperTreeNode::DrawBackground(QPainter* g, const CRect& rect, bool selected)
{
    g->save();
    g->setClipRect(rect.qt());
    g->fillRect(rect.qt(), ColorFromRef(m_view->GetBackColor()));
    if (selected) {
        const bool focused = m_tree->GetWidget() && m_tree->GetWidget()->hasFocus();
        // One pixel less than the row's height, which leaves a line of plain background between
        // the selection and the next row.
        g->fillRect(QRect(rect.left, rect.top, rect.Width(), rect.Height() - 1),
                    ColorFromRef(m_view->GetSelectionBackColor(focused)));
    }
    g->restore();
    return true;
}

// Draws a minus for an expanded item and adds the vertical stroke of a plus for a collapsed one.
// An item without children gets no button, which still counts as success.
bool CSuperTreeNode::DrawExpandButton(QPainter* g, const CRect& rect)
{
    if (!m_item || !m_tree->ItemHasChildren(m_item))
        return true;
    g->save();
    const int cx = rect.left + rect.Width() / 2, cy = rect.top + rect.Height() / 2;
    g->setPen(ColorFromRef(m_view->GetTextColor(false)));
    g->drawLine(cx - 2, cy, cx + 2, cy);
    if (!(m_tree->GetItemState(m_item, TVIS_EXPANDED) & TVIS_EXPANDED))
        g->drawLine(cx, cy - 2, cx, cy + 2);
    g->setPen(ColorFromRef(GetSysColor(COLOR_BTNSHADOW)));
    const int w = rect.Width(), h = rect.Height();
    // The box takes about the middle half of the rectangle: for 16 by 16 it starts 4 pixels in
    // from the left and the top.
    g->drawRect(rect.left + (w - w / 2) / 2, rect.top + (h - h / 2) / 2, w / 2 - 1, h / 2);
    g->restore();
    return true;
}

bool CSuperTreeNode::DrawLabel(QPainter* g, const CRect& rect, bool selected)
{
    g->save();
    g->setClipRect(rect.qt());
    QFont font = m_tree->GetWidget() ? m_tree->GetWidget()->font() : g->font();
    if (m_bold)
        font.setWeight(QFont::Bold);
    g->setFont(font);
    g->setPen(ColorFromRef(m_view->GetTextColor(selected)));
    g->drawText(rect.qt(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_label.toQString());
    g->restore();
    return true;
}

// Reserves the icon's width even when there is no icon, so labels with and without one line up.
// With an edge of 2 the label starts 18 pixels in; in a row 20 high the 16-pixel icon sits 2
// pixels down.
bool CSuperTreeNode::DrawIcon(QPainter* g, CRect& rect)
{
    rect.right = rect.left + GetSystemMetrics(SM_CXEDGE) + 16;
    if (!m_icon.isNull())
        g->drawImage(rect.left, rect.top + (rect.Height() - 16) / 2, m_icon);
    return true;
}

// ---- CSuperTreeView ----

CSuperTreeView::CSuperTreeView() : QVXCtrl::CWndWithTitle<CFormView>(IDD_PROJECT_TREE)
{
    RegisterDialogTemplate(&kProjectTemplate);
    // Makes the view the root owner: it shares the nodes' control, and its null item means the
    // root level in SortChildItems.
    m_tree = &m_treeCtrl;
    m_item = nullptr;
}

CSuperTreeView::~CSuperTreeView()
{
    // The order matters. Timer and drag end while the window exists, and the nodes are deleted
    // here in the body because their destructors use the control and the live list, which are
    // members and would be gone by the time a base destructor ran.
    StopAutoScroll();
    EndDrag();
    m_dropTarget.reset();
    m_tip.DestroyWindow();
    DeleteChildren();
    delete m_filter;
}

// Clears every slot that names the node, including a selection waiting for the end of a batch and
// the last refused change, so none of them outlives it.
void CSuperTreeView::UnregisterNode(CSuperTreeNode* node)
{
    m_live.erase(node);
    for (CSuperTreeNode** slot : {&m_current, &m_pending, &m_refusedOld, &m_refusedNew, &m_dragNode})
        if (*slot == node)
            *slot = nullptr;
}

void CSuperTreeView::OnInitialUpdate()
{
    CFormView::OnInitialUpdate();
    SetScrollSizes(MM_TEXT, SIZE{0, 0});
    // The control, filter, drop target and tip are made once; a later call finds the window and
    // only resets scroll sizes and colours.
    if (!m_treeCtrl.GetSafeHwnd()) {
        CRect client;
        GetClientRect(&client);
        const int top = GetTitleHeight();
        m_treeCtrl.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_EDITLABELS |
                              TVS_SHOWSELALWAYS,
                          CRect(0, top, client.Width(), std::max<int>(client.Height(), top)), this, IDC_PROJECT_TREE);
        if (QWidget* tree = m_treeCtrl.GetWidget()) {
            // On the view itself, so the control's notices come to the view.
            tree->setParent(GetWidget());
            tree->show();
            tree->setObjectName(QString::number(IDC_PROJECT_TREE));
            LayoutTree();
            m_filter = new CTreeEventFilter(this);
            tree->installEventFilter(m_filter);
            QWidget* viewport = static_cast<QTreeWidget*>(tree)->viewport();
            // Without tracking, Qt reports moves only while a button is down, and the tool tips
            // would not follow the pointer.
            viewport->setMouseTracking(true);
            // The same filter sits on both widgets because key presses go to the tree widget,
            // while mouse events go to its viewport.
            viewport->installEventFilter(m_filter);
            m_dropTarget = std::make_unique<CSuperTreeDropTarget>(this);
            m_dropTarget->Register(this);
            // The control's own tips are off; the view's tip names the node.
            if (m_tip.Create(GetWidget())) {
                m_tip.AddTool(viewport, u"");
                m_tip.SetMaxTipWidth(300);
                m_tip.Activate(TRUE);
            }
        }
    }
    ResetColors();
}

LRESULT CSuperTreeView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NOTIFY: {
        LRESULT result = 0;
        // A notice the view handled ends here with its result; others go on to the base class.
        if (OnNotify(wParam, lParam, &result))
            return result;
        break;
    }
    case WM_SIZE:
        LayoutTree();
        break;
    case WM_ERASEBKGND:
        return 0;
    case WM_TIMER:
        if (wParam == kAutoScrollTimer) {
            if (m_scrollDirection == 0)
                StopAutoScroll();
            else {
                // The first tick ends the initial delay: from now on pointer moves in the zone
                // scroll at once as well, see UpdateAutoScroll.
                m_scrollNow = true;
                ScrollOneLine(m_scrollDirection == 1);
            }
            return 0;
        }
        break;
    default:
        break;
    }
    return QVXCtrl::CWndWithTitle<CFormView>::WindowProc(message, wParam, lParam);
}

void CSuperTreeView::LayoutTree()
{
    if (QWidget* tree = m_treeCtrl.GetWidget()) {
        CRect client;
        GetClientRect(&client);
        const int top = GetTitleHeight();
        tree->setGeometry(0, top, client.Width(), std::max<int>(client.Height() - top, 0));
    }
}

bool CSuperTreeView::OnEvent(QEvent* event)
{
    const bool handled = QVXCtrl::CWndWithTitle<CFormView>::OnEvent(event);
    // The base class handles the event first, so the layout uses the settled size. Show is
    // included because the title height or size may have changed while hidden.
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
        LayoutTree();
    return handled;
}

BOOL CSuperTreeView::OnNotify(WPARAM, LPARAM lParam, LRESULT* result)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (!header)
        return FALSE;
    switch (header->code) {
    // For this notice a non-zero result forbids the change, hence the reversed values. Starting a
    // label edit works the same way, while at its end non-zero accepts the new text.
    case TVN_SELCHANGING:
        *result = OnSelChanging(reinterpret_cast<NMTREEVIEW*>(lParam)) ? 0 : 1;
        return TRUE;
    case TVN_SELCHANGED:
        OnSelChanged(reinterpret_cast<NMTREEVIEW*>(lParam));
        *result = 0;
        return TRUE;
    case TVN_BEGINLABELEDIT:
        *result = OnBeginLabelEdit(reinterpret_cast<NMTVDISPINFO*>(lParam)) ? 0 : 1;
        return TRUE;
    case TVN_BEGINDRAG: {
        const auto* note = reinterpret_cast<NMTREEVIEW*>(lParam);
        CSuperTreeNode* node = CSuperTreeNode::GetNodeFromItem(&m_treeCtrl, note->itemNew.hItem);
        if (node && IsLiveNode(node) && node->GetDragMode() != CSuperTreeNode::DragNone)
            BeginDrag(node, note->ptDrag);
        *result = 0;
        return TRUE;
    }
    case TVN_ENDLABELEDIT:
        *result = OnEndLabelEdit(reinterpret_cast<NMTVDISPINFO*>(lParam)) ? 1 : 0;
        return TRUE;
    case NM_CUSTOMDRAW:
        *result = OnCustomDraw(reinterpret_cast<NMTVCUSTOMDRAW*>(lParam));
        return TRUE;
    default:
        return FALSE;
    }
}

LRESULT CSuperTreeView::OnCustomDraw(NMTVCUSTOMDRAW* draw)
{
    // The control asks once for the whole tree first; only this answer makes it ask again for each
    // item.
    if (draw->nmcd.dwDrawStage == CDDS_PREPAINT)
        return CDRF_NOTIFYITEMDRAW;
    if (draw->nmcd.dwDrawStage != CDDS_ITEMPREPAINT)
        return CDRF_DODEFAULT;
    auto* node = reinterpret_cast<CSuperTreeNode*>(draw->nmcd.lItemlParam);
    // The item data is checked against the live nodes before it is used, so an item without a
    // valid node gets the control's own drawing.
    if (!IsLiveNode(node))
        return CDRF_DODEFAULT;
    try {
        const CRect rect(draw->nmcd.rc);
        return node->DrawItem(draw->nmcd.hdc, rect, rect, (draw->nmcd.uItemState & CDIS_SELECTED) != 0)
                   ? CDRF_SKIPDEFAULT
                   : CDRF_DODEFAULT;
    } catch (...) {
        return CDRF_DODEFAULT;
    }
}

bool CSuperTreeView::OnSelChanging(const NMTREEVIEW* note)
{
    // The known causes are unknown, mouse and keyboard (0 to 2). A change with a higher code, such
    // as the control moving the selection because an item collapsed, is refused.
    if (!note || note->action > TVC_BYKEYBOARD)
        return false;
    if (!m_host)
        return true;
    auto* oldNode = reinterpret_cast<CSuperTreeNode*>(note->itemOld.lParam);
    auto* newNode = reinterpret_cast<CSuperTreeNode*>(note->itemNew.lParam);
    // The control may announce one change twice: the host is asked once.
    if (oldNode == newNode || (oldNode == m_refusedOld && newNode == m_refusedNew)) {
        // Forgetting the pair here means that the repeat is refused silently but a third request
        // goes to the host again.
        m_refusedOld = m_refusedNew = nullptr;
        return false;
    }
    if (m_host->CanChangeSelection(oldNode, newNode)) {
        m_refusedOld = m_refusedNew = nullptr;
        return true;
    }
    // Remembers the refused pair for the repeat. The timer below uses the tree widget as its
    // context, so Qt drops the call if the widget is destroyed first.
    m_refusedOld = oldNode;
    m_refusedNew = newNode;
    // Our tree control announces a change once, so only a repeat within
    // the same action is the control's: the user's next try asks again.
    if (QWidget* tree = m_treeCtrl.GetWidget())
        QTimer::singleShot(0, tree, [this, oldNode, newNode] {
            // Clears the pair only if it is still the same one; a newer refusal keeps its own
            // entry.
            if (m_refusedOld == oldNode && m_refusedNew == newNode)
                m_refusedOld = m_refusedNew = nullptr;
        });
    return false;
}

void CSuperTreeView::OnSelChanged(const NMTREEVIEW* note)
{
    auto* node = reinterpret_cast<CSuperTreeNode*>(note->itemNew.lParam);
    if (!node || !IsLiveNode(node))
        return;
    // Inside a batch only the latest node is kept, and EndSelectionBatch reports it. Outside, a
    // hidden or quiet view still records the selection but does not tell the host.
    if (m_batch < 1) {
        m_pending = nullptr;
        if (m_host && IsWindowVisible() && !m_quiet)
            m_host->OnTreeSelectionChanged(node);
    } else {
        m_pending = node;
    }
    m_current = node;
    if (note->action <= TVC_BYKEYBOARD)
        m_remembered = note->itemNew.hItem;
}

void CSuperTreeView::BeginSelectionBatch()
{
    ++m_batch;
}

// Only the outermost end reports. Two nested begins, a selection of A and then of B, and two ends
// give the host one call, for B.
void CSuperTreeView::EndSelectionBatch()
{
    if (--m_batch >= 1)
        return;
    // An end without a begin takes the counter to -1; it is set back to 0 so the next batch counts
    // correctly.
    m_batch = 0;
    CSuperTreeNode* pending = std::exchange(m_pending, nullptr);
    CManagerProject* project = CManagerProject::GetExistingInstance();
    const bool open = project && project->IsOpen();
    // The project may have closed or the node may have lost its item during the batch, so all of
    // this is checked again before the host hears of it.
    if (m_host && pending && open && IsLiveNode(pending) &&
        CSuperTreeNode::GetNodeFromItem(&m_treeCtrl, pending->GetItem()) == pending)
        m_host->OnTreeSelectionChanged(pending);
}

void CSuperTreeView::LockRedraw()
{
    // Only the step from 0 to 1 switches drawing off; deeper locks just count.
    if (++m_redrawLock == 1) {
        ++m_redrawSwitches;
        if (GetWidget())
            GetWidget()->setUpdatesEnabled(false);
        m_treeCtrl.SetRedraw(FALSE);
    }
}

void CSuperTreeView::UnlockRedraw()
{
    if (--m_redrawLock <= 0) {
        // Exactly 0 means a real lock has ended. An unlock too many gives -1, which is reset to 0
        // without switching anything.
        const bool wasLocked = m_redrawLock == 0;
        m_redrawLock = 0;
        if (!wasLocked)
            return;
        ++m_redrawSwitches;
        if (GetWidget())
            GetWidget()->setUpdatesEnabled(true);
        m_treeCtrl.SetRedraw(TRUE);
    }
}

// Refreshes over a copy of the list, looking each child up first because an earlier refresh may
// have deleted it. Top-level items are not sorted here.
void CSuperTreeView::Refresh()
{
    const std::list<CSuperTreeNode*> children = m_children;
    for (CSuperTreeNode* child : children)
        if (HasChild(child))
            child->Refresh();
}

CSuperTreeNode* CSuperTreeView::GetSelectedNode() const
{
    return CSuperTreeNode::GetNodeFromItem(&m_treeCtrl, m_treeCtrl.GetSelectedItem());
}

int CSuperTreeView::GetSelectedNodeKind() const
{
    const CSuperTreeNode* node = GetSelectedNode();
    return node ? node->GetKind() : 0;
}

void CSuperTreeView::SelectItem(HTREEITEM item, bool ensureVisible)
{
    m_treeCtrl.SelectItem(item);
    if (item && ensureVisible)
        m_treeCtrl.EnsureVisible(item);
    // Set after the selection, so this item is the remembered one whatever the notices did.
    // Passing null also forgets the old one, unlike ClearSelection.
    m_remembered = item;
}

// Takes the selection away but remembers where it was, so RestoreSelection can bring it back and
// GetItemStates still reports it.
void CSuperTreeView::ClearSelection()
{
    if (HTREEITEM caret = m_treeCtrl.GetSelectedItem())
        m_remembered = caret;
    m_treeCtrl.SelectItem(nullptr);
}

void CSuperTreeView::RestoreSelection()
{
    if (m_remembered && m_remembered != m_treeCtrl.GetSelectedItem())
        m_treeCtrl.SelectItem(m_remembered);
}

void CSuperTreeView::RedrawSelectedItem()
{
    if (m_batch < 1 && m_treeCtrl.GetWidget())
        m_treeCtrl.GetWidget()->update();
}

COLORREF CSuperTreeView::GetSelectionBackColor(bool focused) const
{
    return GetSysColor(focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
}

// Highlighted text needs both selection and focus, matching GetSelectionBackColor, which falls
// back to the button face colour once the focus is lost.
COLORREF CSuperTreeView::GetTextColor(bool selected) const
{
    const bool focused = m_treeCtrl.GetWidget() && m_treeCtrl.GetWidget()->hasFocus();
    return GetSysColor(selected && focused ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
}

COLORREF CSuperTreeView::GetBackColor() const
{
    return GetSysColor(COLOR_WINDOW);
}

void CSuperTreeView::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    ResetColors();
}

// Works on m_current, which callers set beforehand. True means that an edit was requested;
// OnBeginLabelEdit can still refuse it for a node that cannot be renamed.
bool CSuperTreeView::BeginRename()
{
    if (!m_current || m_readOnly)
        return false;
    if (QWidget* tree = m_treeCtrl.GetWidget())
        tree->setFocus();
    m_treeCtrl.EditLabel(m_current->GetItem());
    return true;
}

bool CSuperTreeView::OnBeginLabelEdit(const NMTVDISPINFO* info)
{
    auto* node = reinterpret_cast<CSuperTreeNode*>(m_treeCtrl.GetItemData(info->item.hItem));
    return !m_readOnly && IsLiveNode(node) && node->CanRename();
}

bool CSuperTreeView::OnEndLabelEdit(const NMTVDISPINFO* info)
{
    auto* node = reinterpret_cast<CSuperTreeNode*>(m_treeCtrl.GetItemData(info->item.hItem));
    // No text means that the user cancelled, and the old label stays.
    if (!info->hasText || !IsLiveNode(node))
        return false;
    if (node->Rename(info->item.pszText))
        return true;
    // Refused: the editor opens again on the same node.
    m_current = node;
    // Queued, because the current editor is still closing while this notice runs. The node may be
    // deleted before the call comes, so it is checked again.
    QMetaObject::invokeMethod(
        m_treeCtrl.GetWidget(),
        [this, node] {
            if (IsLiveNode(node)) {
                m_current = node;
                BeginRename();
            }
        },
        Qt::QueuedConnection);
    return false;
}

// Gives 0 for a kind with no delete command, and the Delete key then does nothing. Kind 13 is
// absent because OnTreeKeyDown deletes such nodes directly.
UINT CSuperTreeView::DeleteCommandForKind(int kind)
{
    switch (kind) {
    case 1:
        return 1009;
    case 2:
    case 9:
        return 1058;
    case 3:
        return 32880;
    case 4:
    case 5:
    case 6:
        return 1055;
    case 7:
        return 33120;
    case 8:
        return 1011;
    case 10:
        return 1057;
    case 11:
        return 1066;
    case 12:
        return 33037;
    default:
        return 0;
    }
}

bool CSuperTreeView::OnTreeKeyDown(int virtualKey)
{
    // A key the label's edit passes on while a rename is open is the tree
    // control's: Escape cancels the rename there.
    if (m_treeCtrl.GetEditControl())
        return false;
    CSuperTreeNode* selected = GetSelectedNode();
    switch (virtualKey) {
    case VK_APPS: {
        m_current = selected;
        QPoint at;
        if (selected && m_treeCtrl.GetWidget()) {
            CRect label;
            m_treeCtrl.GetItemRect(selected->GetItem(), &label, TRUE);
            // The menu opens at the label's left edge, halfway down: a label at top 40 with height
            // 18 gives 49. Without a selection it opens at the view's centre.
            at = m_treeCtrl.GetWidget()->mapToGlobal(QPoint(label.left, label.top + label.Height() / 2));
        } else if (GetWidget()) {
            at = GetWidget()->mapToGlobal(GetWidget()->rect().center());
        }
        if (m_host)
            m_host->ShowNodeContextMenu(m_current, at.x(), at.y());
        return true;
    }
    case VK_F2:
        m_current = selected;
        BeginRename();
        return true;
    case VK_DELETE:
        m_current = selected;
        if (!selected)
            return true;
        // Other kinds go through a posted command, so the deletion runs after this key event has
        // finished and under the command's own rules.
        if (selected->GetKind() == 13)
            selected->Delete(); // studies confirm for themselves, read-only or not
        else if (const UINT command = DeleteCommandForKind(selected->GetKind()))
            PostMessage(WM_COMMAND, command);
        return true;
    case VK_RETURN:
        // The selected node may be null here, and the host is called all the same.
        if (m_host)
            m_host->OnNodeActivated(selected);
        return true;
    case VK_ESCAPE:
        if (m_dragNode)
            EndDrag();
        return true;
    default:
        return false;
    }
}

// Kinds 3 and 13 skip the general question. True means the request was dealt with, which includes
// the user declining.
bool CSuperTreeView::DeleteSelection()
{
    const int kind = GetSelectedNodeKind();
    if (kind == 3 || kind == 13)
        return DeleteCurrentNode();
    if (ConfirmDelete())
        return true;
    return DeleteCurrentNode();
}

// The answer is reversed from what one may expect: true means do not delete, as the user chose
// anything but Yes.
bool CSuperTreeView::ConfirmDelete()
{
    CString text, caption;
    text.LoadString(780);
    caption.LoadString(IDS_APP_NAME);
    return MessageBoxW(GetWidget(), text.GetString(), caption.GetString(), MB_YESNO | MB_ICONQUESTION) != IDYES;
}

bool CSuperTreeView::DeleteCurrentNode()
{
    if (!m_current || m_readOnly)
        return false;
    m_current->Delete();
    return true;
}

namespace {

// The item after this one in pre-order: the first child, else the next
// sibling, else the next sibling of the nearest ancestor that has one.
HTREEITEM NextInPreOrder(const CTreeCtrl& tree, HTREEITEM item)
{
    if (HTREEITEM child = tree.GetChildItem(item))
        return child;
    // Climbs until an ancestor has a next sibling; past the last top-level item the parent is null
    // and the walk ends. With A holding B and C, followed by D, the order is A, B, C, D.
    while (item && !tree.GetNextSiblingItem(item))
        item = tree.GetParentItem(item);
    return item ? tree.GetNextSiblingItem(item) : nullptr;
}

} // namespace

// Also finds nodes under collapsed parents, since the walk follows the items and not what is
// visible. The first in pre-order wins.
CSuperTreeNode* CSuperTreeView::FindShownNodeOfKind(int kind) const
{
    for (HTREEITEM item = m_treeCtrl.GetRootItem(); item; item = NextInPreOrder(m_treeCtrl, item))
        if (CSuperTreeNode* node = CSuperTreeNode::GetNodeFromItem(&m_treeCtrl, item); node && node->GetKind() == kind)
            return node;
    return nullptr;
}

// Stores one byte per item in pre-order, which SetItemStates reads back by position. The mask
// keeps selected (0x02) and expanded (0x20), so an expanded, selected item gives 0x22.
bool CSuperTreeView::GetItemStates(std::vector<BYTE>& states)
{
    states.clear();
    for (HTREEITEM item = m_treeCtrl.GetRootItem(); item; item = NextInPreOrder(m_treeCtrl, item)) {
        BYTE state = static_cast<BYTE>(m_treeCtrl.GetItemState(item, TVIS_EXPANDED | TVIS_SELECTED) & 0x22);
        // A selection taken away by ClearSelection is saved too, through the remembered item.
        if (item == m_remembered)
            state |= TVIS_SELECTED;
        states.push_back(state);
    }
    return true;
}

bool CSuperTreeView::SetItemStates(const std::vector<BYTE>& states)
{
    // States carry no identity, only a position, so a different item count makes them useless and
    // nothing is touched.
    if (states.size() != m_treeCtrl.GetCount())
        return false;
    HTREEITEM noted = nullptr;
    size_t i = 0;
    for (HTREEITEM item = m_treeCtrl.GetRootItem(); item && i < states.size();
         item = NextInPreOrder(m_treeCtrl, item), ++i) {
        m_treeCtrl.Expand(item, (states[i] & TVIS_EXPANDED) ? TVE_EXPAND : TVE_COLLAPSE);
        // If several entries are marked, the last one wins. Selecting waits until the loop is
        // done, so that collapsing items cannot disturb it.
        if (states[i] & TVIS_SELECTED)
            noted = item;
    }
    if (!noted)
        return true;
    if (noted != m_treeCtrl.GetSelectedItem()) {
        SelectItem(noted, true);
    } else {
        // Selecting the item that is already selected would bring no notice, so one is built by
        // hand; the host, or a running batch, still learns of the node.
        NMTREEVIEW note{};
        note.action = TVC_UNKNOWN;
        note.itemNew.hItem = noted;
        note.itemNew.lParam = static_cast<LPARAM>(m_treeCtrl.GetItemData(noted));
        OnSelChanged(&note);
    }
    return true;
}

void CSuperTreeView::UpdateToolTip(POINT point)
{
    QWidget* tree = m_treeCtrl.GetWidget();
    if (!tree || !m_tip.GetSafeHwnd())
        return;
    QWidget* viewport = static_cast<QTreeWidget*>(tree)->viewport();
    UINT flags = 0;
    HTREEITEM item = viewport->rect().contains(QPoint(point.x, point.y)) ? m_treeCtrl.HitTest(point, &flags) : nullptr;
    CSuperTreeNode* node = CSuperTreeNode::GetNodeFromItem(&m_treeCtrl, item);
    // The blank space beside a label and the expand button do not count; the tip shows only over
    // the icon or the text.
    if (!node || !(flags & (TVHT_ONITEMLABEL | TVHT_ONITEMICON))) {
        m_tip.Pop();
        m_tipItem = nullptr;
        return;
    }
    // Still on the same item: the tip is left as it is, without flicker or a new text.
    if (item == m_tipItem)
        return;
    m_tipItem = item;
    m_tipText = node->GetToolTipText();
    m_tip.UpdateTipText(m_tipText.GetString(), viewport);
    // Out and in again, so the one tool of the tree shows the new text.
    MSG away{reinterpret_cast<HWND>(viewport), WM_MOUSEMOVE, 0, static_cast<LPARAM>(0xFFFFFFFF)};
    // Both 16-bit halves of 0xFFFFFFFF read as -1, a position outside the viewport, so the tip
    // control sees the pointer leave before the next message brings it back.
    m_tip.RelayEvent(&away);
    MSG move{reinterpret_cast<HWND>(viewport), WM_MOUSEMOVE, 0,
             static_cast<LPARAM>(MAKELONG(static_cast<WORD>(point.x), static_cast<WORD>(point.y)))};
    m_tip.RelayEvent(&move);
}

CSuperTreeNode* CSuperTreeView::HitTestCursor(UINT* flags) const
{
    QWidget* tree = m_treeCtrl.GetWidget();
    if (!tree)
        return nullptr;
    // HitTest expects viewport coordinates, while the cursor position is global.
    const QPoint at = static_cast<QTreeWidget*>(tree)->viewport()->mapFromGlobal(QCursor::pos());
    return CSuperTreeNode::GetNodeFromItem(&m_treeCtrl, m_treeCtrl.HitTest(POINT{at.x(), at.y()}, flags));
}

// ---- auto-scroll ----

int CSuperTreeView::GetScrollZone(POINT p) const
{
    QWidget* tree = m_treeCtrl.GetWidget();
    if (!tree)
        return 0;
    const QRect client = tree->rect();
    // The zones are strips above and below the tree, within its width. With a scroll bar height of
    // 17 the band is 34: in a tree 200 high, y from -34 to -1 gives 1 (up) and 200 to 233 gives 2
    // (down).
    const int band = 2 * GetSystemMetrics(SM_CYHSCROLL);
    if (client.contains(p.x, p.y))
        return 0;
    if (p.x < client.left() || p.x > client.right())
        return 0;
    if (p.y < client.top() && p.y >= client.top() - band)
        return 1;
    if (p.y > client.bottom() && p.y <= client.bottom() + band)
        return 2;
    return 0;
}

void CSuperTreeView::UpdateAutoScroll(POINT client)
{
    QWidget* tree = m_treeCtrl.GetWidget();
    POINT inTree = client;
    if (tree && GetWidget()) {
        // The point comes in the view's coordinates, but the zones are measured from the tree,
        // which starts below the title.
        const QPoint p = tree->mapFrom(GetWidget(), QPoint(client.x, client.y));
        inTree = POINT{p.x(), p.y()};
    }
    const int zone = GetScrollZone(inTree);
    m_scrollDirection = zone;
    if (zone != 0 && !m_scrollTimer) {
        // Entering a zone does not scroll yet; the first timer tick does, so brushing past the
        // edge leaves the tree still. If no timer can be had, each move scrolls instead.
        m_scrollNow = false;
        m_scrollTimer = SetTimer(GetSafeHwnd(), kAutoScrollTimer, kAutoScrollElapse, nullptr);
        if (!m_scrollTimer)
            m_scrollNow = true;
    } else if (zone == 0 && m_scrollTimer) {
        StopAutoScroll();
    }
    if (m_scrollDirection != 0 && m_scrollNow)
        ScrollOneLine(m_scrollDirection == 1);
}

// Can be called at any time, also with no timer running; it then just resets the state.
void CSuperTreeView::StopAutoScroll()
{
    if (m_scrollTimer && GetSafeHwnd())
        KillTimer(GetSafeHwnd(), m_scrollTimer);
    m_scrollTimer = 0;
    m_scrollDirection = 0;
    m_scrollNow = false;
}

void CSuperTreeView::ScrollOneLine(bool up)
{
    auto* tree = static_cast<QTreeWidget*>(m_treeCtrl.GetWidget());
    if (!tree)
        return;
    QScrollBar* bar = tree->verticalScrollBar();
    // Moves at least 1 even if the bar reports a step of 0; the scroll bar itself keeps the value
    // within its range at either end.
    bar->setValue(bar->value() + (up ? -1 : 1) * std::max(bar->singleStep(), 1));
    tree->viewport()->update();
}
