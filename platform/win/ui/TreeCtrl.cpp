/*
 * Gives a QTreeWidget the interface and notifications of the platform's tree control, with
 * HTREEITEM being the QTreeWidgetItem pointer itself. What Qt has no place for, such as item data,
 * image indexes and state bits, is stored on column 0 under private roles. Changes the user makes
 * arrive as Qt signals and are reported to the parent through Notify, which may refuse them;
 * changes made by code set m_inSelect so that the same signals stay silent. Painting goes through
 * a delegate that first offers each item to the parent, depending on its answer to the tree's
 * prepaint notice. Label editing puts a line edit over the item, with EndEditLabelNow as its
 * single exit.
 */
#include <platform/win/ui/TreeCtrl.h>

#include <platform/win/ui/CommonControls_p.h>
#include <platform/win/ui/GdiObjects.h>
#include <platform/win/ui/Windowing.h>

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <algorithm>
#include <vector>

namespace {
// Roles for the values kept on column 0 of an item. They must stay distinct, as a shared number
// would let one value overwrite another.
constexpr int kDataRole = Qt::UserRole + 1;
constexpr int kImageRole = Qt::UserRole + 2;
constexpr int kSelImageRole = Qt::UserRole + 3;
constexpr int kStateRole = Qt::UserRole + 4;
// The states the item keeps itself; selection and expansion come from the tree.
constexpr UINT kKeptStates = TVIS_CUT | TVIS_DROPHILITED | TVIS_BOLD | TVIS_STATEIMAGEMASK;

// These handles are marker values, not items, and must not be dereferenced; most methods that take
// an item test for them first.
bool IsSpecial(HTREEITEM item)
{
    return item == TVI_ROOT || item == TVI_FIRST || item == TVI_LAST || item == TVI_SORT;
}
} // namespace

// Paints the items of the tree for its CTreeCtrl. The delegate belongs to the QTreeWidget and can
// outlive the control, so the control's destructor calls Forget; after that the standard painting
// is used.
class CTreeCtrlDelegate : public QStyledItemDelegate
{
public:
    CTreeCtrlDelegate(CTreeCtrl* owner, QObject* parent) : QStyledItemDelegate(parent), m_owner(owner) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& given, const QModelIndex& index) const override
    {
        // The given option is const, and the selected flag may have to be taken off, both for the
        // parent's notice and for Qt's painting.
        QStyleOptionViewItem option = given;
        if (m_owner) {
            auto* tree = m_owner->GetTreeWidget();
            // Without TVS_SHOWSELALWAYS a tree that lacks the focus shows no selection.
            if (tree && !(m_owner->GetStyle() & TVS_SHOWSELALWAYS) && !tree->hasFocus())
                option.state &= ~QStyle::State_Selected;
            HTREEITEM item = tree ? tree->itemFromIndex(index) : nullptr;
            // True means that the parent has drawn the item itself, so Qt's painting is left out.
            if (item && m_owner->CustomDrawItem(painter, item, option.rect, option.state & QStyle::State_Selected))
                return;
        }
        QStyledItemDelegate::paint(painter, option, index);
    }
    void Forget() { m_owner = nullptr; }

private:
    CTreeCtrl* m_owner;
};

CTreeCtrl::CTreeCtrl() = default;

CTreeCtrl::~CTreeCtrl()
{
    if (m_delegate)
        m_delegate->Forget();
    delete m_edit;
}

QTreeWidget* CTreeCtrl::GetTreeWidget() const
{
    return qobject_cast<QTreeWidget*>(GetWidget());
}

// Fails if a widget is already attached or there is no parent.
BOOL CTreeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    if (GetWidget() || !parent)
        return FALSE;
    auto* tree = new QTreeWidget(parent->GetChildParent());
    tree->setGeometry(CRect(rect).qt());
    // The style is set before subclassing because Setup reads it, for instance for
    // TVS_LINESATROOT.
    tavex::win::SetWidgetStyle(tree, style);
    SubclassWindow(tree);
    SetDlgCtrlID(static_cast<int>(id));
    tree->setVisible((style & WS_VISIBLE) != 0);
    return TRUE;
}

void CTreeCtrl::PreSubclassWindow()
{
    Setup();
}

// Runs once per control: m_setUp keeps a second call from adding another delegate and connecting
// the signals twice, which would send each notification twice.
void CTreeCtrl::Setup()
{
    QTreeWidget* tree = GetTreeWidget();
    if (!tree || m_setUp)
        return;
    m_setUp = true;
    tree->setProperty("tavex.class", QStringLiteral("SysTreeView32"));
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    tree->setRootIsDecorated(GetStyle() & TVS_LINESATROOT);
    // Qt's own editing is off, so an edit starts only through EditLabel, where the parent is
    // asked.
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_delegate = new CTreeCtrlDelegate(this, tree);
    tree->setItemDelegate(m_delegate.data());
    // A scroll area gets its paint and mouse events on the viewport, so OnEvent needs them routed
    // from there.
    RouteEventsOf(tree->viewport());
    QObject::connect(tree, &QTreeWidget::currentItemChanged, tree,
                     [this](QTreeWidgetItem* now, QTreeWidgetItem* before) {
                         if (m_inSelect)
                             return;
                         // The user moved the selection: the parent may refuse it.
                         if (!Notify(TVN_SELCHANGING, before, now, TVC_BYMOUSE)) {
                             // Qt has already moved the current item when the signal comes, so a
                             // refusal moves it back. The flag keeps that second change from
                             // asking the parent again.
                             m_inSelect = true;
                             GetTreeWidget()->setCurrentItem(before);
                             m_inSelect = false;
                             return;
                         }
                         Notify(TVN_SELCHANGED, before, now, TVC_BYMOUSE);
                     });
    // Works like the selection: the item is already open or closed when the parent is asked, and a
    // refusal turns it back under m_inSelect.
    auto expanding = [this](QTreeWidgetItem* item, bool expand) {
        if (m_inSelect)
            return;
        if (!Notify(TVN_ITEMEXPANDING, nullptr, item, expand ? TVE_EXPAND : TVE_COLLAPSE)) {
            m_inSelect = true;
            item->setExpanded(!expand);
            m_inSelect = false;
            return;
        }
        Notify(TVN_ITEMEXPANDED, nullptr, item, expand ? TVE_EXPAND : TVE_COLLAPSE);
    };
    QObject::connect(tree, &QTreeWidget::itemExpanded, tree, [expanding](QTreeWidgetItem* i) { expanding(i, true); });
    QObject::connect(tree, &QTreeWidget::itemCollapsed, tree, [expanding](QTreeWidgetItem* i) { expanding(i, false); });
}

// Sends a tree notification and returns true if the parent answered 0, meaning it does not object.
// Either item may be null; its part of the note is then left zero. The data is read from the items
// here, so they must still exist.
bool CTreeCtrl::Notify(UINT code, HTREEITEM oldItem, HTREEITEM newItem, UINT action)
{
    NMTREEVIEW note{};
    note.hdr.code = code;
    note.action = action;
    note.itemOld.hItem = oldItem;
    note.itemOld.lParam = oldItem ? static_cast<LPARAM>(GetItemData(oldItem)) : 0;
    note.itemNew.hItem = newItem;
    note.itemNew.lParam = newItem ? static_cast<LPARAM>(GetItemData(newItem)) : 0;
    note.itemNew.state = newItem ? GetItemState(newItem, 0xFFFF) : 0;
    return NotifyParent(this, &note.hdr) == 0;
}

// Null and TVI_ROOT both mean the top level. The item goes to the end unless the last argument
// says otherwise; an item that is not a child of this parent also leaves it at the end.
HTREEITEM CTreeCtrl::InsertItem(LPCWSTR text, int image, int selectedImage, HTREEITEM parent, HTREEITEM after)
{
    QTreeWidget* tree = GetTreeWidget();
    if (!tree)
        return nullptr;
    QTreeWidgetItem* owner = (!parent || parent == TVI_ROOT) ? tree->invisibleRootItem() : parent;
    auto* item = new QTreeWidgetItem;
    item->setText(0, text ? QString::fromUtf16(text) : QString());
    item->setData(0, kImageRole, image);
    item->setData(0, kSelImageRole, selectedImage);
    item->setData(0, kDataRole, QVariant::fromValue<qulonglong>(0));
    item->setData(0, kStateRole, 0u);
    int at = owner->childCount();
    if (after == TVI_FIRST)
        at = 0;
    else if (after == TVI_SORT) {
        at = 0;
        // Walks past the siblings whose text is less or equal, ignoring case, so an equal text
        // goes after those already there: "apple" into "Apple", "Pear" stops at 1, between the
        // two. This relies on the siblings being in order already.
        while (at < owner->childCount() && owner->child(at)->text(0).compare(item->text(0), Qt::CaseInsensitive) <= 0)
            ++at;
    } else if (after && !IsSpecial(after)) {
        const int i = owner->indexOfChild(after);
        if (i >= 0)
            at = i + 1;
    }
    // An insertion can make Qt change the current item; the flag keeps that from reaching the
    // parent as a user's selection.
    m_inSelect = true;
    owner->insertChild(at, item);
    m_inSelect = false;
    // Only the normal image becomes an icon; the selected one is stored for GetItemImage. An index
    // outside the list leaves the item without an icon.
    if (m_images && image >= 0 && image < m_images->GetImageCount())
        item->setIcon(0, QIcon(QPixmap::fromImage(m_images->GetImage(image))));
    return item;
}

HTREEITEM CTreeCtrl::InsertItem(LPCWSTR text, HTREEITEM parent, HTREEITEM after)
{
    return InsertItem(text, 0, 0, parent, after);
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM item)
{
    // A pending press may be on the item or below it.
    m_pressItem = nullptr;
    QTreeWidget* tree = GetTreeWidget();
    if (!tree || !item)
        return FALSE;
    if (item == TVI_ROOT)
        return DeleteAllItems();
    // Children first, as the list tells of each.
    std::vector<HTREEITEM> all{item};
    // Collects the whole subtree level by level. The loop goes by index because push_back may move
    // the vector's storage.
    for (size_t i = 0; i < all.size(); ++i)
        for (int c = 0; c < all[i]->childCount(); ++c)
            all.push_back(all[i]->child(c));
    // Going backwards reports descendants before their ancestors: for A with children B and C, and
    // D under B, the list is A, B, C, D and the notices go D, C, B, A. All are sent before the
    // delete, while the handles and their data are still good.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        Notify(TVN_DELETEITEM, *it, nullptr, 0);
    // The highlight may sit anywhere in the subtree; left set, it would point to a deleted item.
    if (m_dropHilite && std::find(all.begin(), all.end(), m_dropHilite) != all.end())
        m_dropHilite = nullptr;
    // A selection that leaves with the item cannot be refused.
    const bool held = m_inSelect;
    m_inSelect = true;
    // Deleting a QTreeWidgetItem takes it out of the tree and deletes its children with it. The
    // flag is put back to its earlier value rather than to false, so a caller that had set it
    // stays silent.
    delete item;
    m_inSelect = held;
    return TRUE;
}

BOOL CTreeCtrl::DeleteAllItems()
{
    m_pressItem = nullptr;
    QTreeWidget* tree = GetTreeWidget();
    if (!tree)
        return FALSE;
    // Each deletion shifts the next item to index 0. Going through DeleteItem sends the parent a
    // notice for each item.
    while (tree->topLevelItemCount() > 0)
        DeleteItem(tree->topLevelItem(0));
    return TRUE;
}

// Counts items at all levels by walking the tree, so the cost grows with its size.
UINT CTreeCtrl::GetCount() const
{
    QTreeWidget* tree = GetTreeWidget();
    if (!tree)
        return 0;
    UINT n = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        ++n;
    return n;
}

HTREEITEM CTreeCtrl::GetRootItem() const
{
    QTreeWidget* tree = GetTreeWidget();
    return tree && tree->topLevelItemCount() > 0 ? tree->topLevelItem(0) : nullptr;
}

// Null and TVI_ROOT give the first top-level item.
HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM item) const
{
    if (!item || item == TVI_ROOT)
        return GetRootItem();
    return item->childCount() > 0 ? item->child(0) : nullptr;
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const
{
    if (!item || IsSpecial(item))
        return nullptr;
    // A top-level item has a null parent in Qt; its siblings are found through the invisible root.
    QTreeWidgetItem* owner = item->parent() ? item->parent() : GetTreeWidget()->invisibleRootItem();
    const int i = owner->indexOfChild(item);
    return i + 1 < owner->childCount() ? owner->child(i + 1) : nullptr;
}

HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM item) const
{
    if (!item || IsSpecial(item))
        return nullptr;
    QTreeWidgetItem* owner = item->parent() ? item->parent() : GetTreeWidget()->invisibleRootItem();
    const int i = owner->indexOfChild(item);
    return i > 0 ? owner->child(i - 1) : nullptr;
}

// Null for a top-level item as well as for a marker value.
HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM item) const
{
    return item && !IsSpecial(item) ? item->parent() : nullptr;
}

HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM item, UINT code) const
{
    switch (code) {
    case TVGN_ROOT:
        return GetRootItem();
    case TVGN_NEXT:
        return GetNextSiblingItem(item);
    case TVGN_PREVIOUS:
        return GetPrevSiblingItem(item);
    case TVGN_PARENT:
        return GetParentItem(item);
    case TVGN_CHILD:
        return GetChildItem(item);
    case TVGN_CARET:
        return GetSelectedItem();
    case TVGN_DROPHILITE:
        return m_dropHilite;
    default:
        return nullptr;
    }
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM item) const
{
    return item && !IsSpecial(item) && item->childCount() > 0;
}

// The selection is Qt's current item, the same one that SelectItem and SetItemState change.
HTREEITEM CTreeCtrl::GetSelectedItem() const
{
    QTreeWidget* tree = GetTreeWidget();
    return tree ? tree->currentItem() : nullptr;
}

// Asks the parent first, changes the tree silently, then tells the parent, so each notice goes out
// once. Selecting the current item again succeeds without any notice. Null removes the selection.
BOOL CTreeCtrl::SelectItem(HTREEITEM item)
{
    QTreeWidget* tree = GetTreeWidget();
    if (!tree)
        return FALSE;
    HTREEITEM before = tree->currentItem();
    if (before == item)
        return TRUE;
    // Unlike a user's change, this one is asked about before the tree moves, so a refusal has
    // nothing to undo.
    if (!Notify(TVN_SELCHANGING, before, item, TVC_UNKNOWN))
        return FALSE;
    m_inSelect = true;
    tree->setCurrentItem(item);
    if (!item)
        tree->clearSelection();
    m_inSelect = false;
    Notify(TVN_SELCHANGED, before, item, TVC_UNKNOWN);
    return TRUE;
}

// Keeps at most one item highlighted: the old one loses TVIS_DROPHILITED before the new one gets
// it. Null just clears the highlight.
BOOL CTreeCtrl::SelectDropTarget(HTREEITEM item)
{
    if (m_dropHilite)
        SetItemState(m_dropHilite, 0, TVIS_DROPHILITED);
    m_dropHilite = item;
    if (item)
        SetItemState(item, TVIS_DROPHILITED, TVIS_DROPHILITED);
    return TRUE;
}

CString CTreeCtrl::GetItemText(HTREEITEM item) const
{
    return item && !IsSpecial(item) ? CString(item->text(0)) : CString();
}

BOOL CTreeCtrl::SetItemText(HTREEITEM item, LPCWSTR text)
{
    if (!item || IsSpecial(item))
        return FALSE;
    item->setText(0, text ? QString::fromUtf16(text) : QString());
    return TRUE;
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const
{
    return item && !IsSpecial(item) ? item->data(0, kDataRole).value<qulonglong>() : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data)
{
    if (!item || IsSpecial(item))
        return FALSE;
    item->setData(0, kDataRole, QVariant::fromValue<qulonglong>(data));
    return TRUE;
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selectedImage) const
{
    if (!item || IsSpecial(item))
        return FALSE;
    image = item->data(0, kImageRole).toInt();
    selectedImage = item->data(0, kSelImageRole).toInt();
    return TRUE;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM item, int image, int selectedImage)
{
    if (!item || IsSpecial(item))
        return FALSE;
    item->setData(0, kImageRole, image);
    item->setData(0, kSelImageRole, selectedImage);
    if (m_images && image >= 0 && image < m_images->GetImageCount())
        item->setIcon(0, QIcon(QPixmap::fromImage(m_images->GetImage(image))));
    return TRUE;
}

// Puts together the stored bits and the two that are read live from the tree, selection and
// expansion, then cuts them to the mask.
UINT CTreeCtrl::GetItemState(HTREEITEM item, UINT mask) const
{
    if (!item || IsSpecial(item))
        return 0;
    UINT state = item->data(0, kStateRole).toUInt() & kKeptStates;
    if (item == GetSelectedItem())
        state |= TVIS_SELECTED;
    if (item->isExpanded())
        state |= TVIS_EXPANDED;
    return state & mask;
}

BOOL CTreeCtrl::SetItemState(HTREEITEM item, UINT state, UINT mask)
{
    if (!item || IsSpecial(item))
        return FALSE;
    const UINT kept = item->data(0, kStateRole).toUInt();
    // Bits outside the mask keep their value and those inside take it from state. With TVIS_BOLD
    // stored, a mask of TVIS_CUT | TVIS_BOLD and a state of TVIS_CUT, the item ends up cut and no
    // longer bold. Selection and expansion never get into the stored value; they are applied to
    // the tree below.
    const UINT now = (kept & ~(mask & kKeptStates)) | (state & mask & kKeptStates);
    item->setData(0, kStateRole, now);
    QFont font = item->font(0);
    // Bold is the one stored bit that is mirrored into the item's font, which the standard
    // painting uses.
    font.setBold(now & TVIS_BOLD);
    item->setFont(0, font);
    if (mask & TVIS_EXPANDED)
        Expand(item, (state & TVIS_EXPANDED) ? TVE_EXPAND : TVE_COLLAPSE);
    if (mask & TVIS_SELECTED) {
        m_inSelect = true;
        if (state & TVIS_SELECTED)
            GetTreeWidget()->setCurrentItem(item);
        else if (item == GetSelectedItem())
            GetTreeWidget()->setCurrentItem(nullptr);
        m_inSelect = false;
    }
    return TRUE;
}

BOOL CTreeCtrl::Expand(HTREEITEM item, UINT code)
{
    if (!item || IsSpecial(item))
        return FALSE;
    // The message expands without telling the parent, as the platform's does.
    m_inSelect = true;
    // TVE_TOGGLE reverses the present state, TVE_EXPAND opens, and any other code closes.
    const bool expand = code == TVE_TOGGLE ? !item->isExpanded() : code == TVE_EXPAND;
    item->setExpanded(expand);
    m_inSelect = false;
    return TRUE;
}

BOOL CTreeCtrl::EnsureVisible(HTREEITEM item)
{
    QTreeWidget* tree = GetTreeWidget();
    if (!tree || !item || IsSpecial(item))
        return FALSE;
    m_inSelect = true;
    // Opens the ancestors only, not the item itself, and without notifying the parent.
    for (HTREEITEM p = item->parent(); p; p = p->parent())
        p->setExpanded(true);
    m_inSelect = false;
    tree->scrollToItem(item);
    return TRUE;
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM item, LPRECT rect, BOOL) const
{
    QTreeWidget* tree = GetTreeWidget();
    if (!tree || !rect || !item || IsSpecial(item))
        return FALSE;
    const QRect r = tree->visualItemRect(item);
    // An item under a closed parent has no visible rectangle; the caller gets FALSE and its
    // rectangle stays untouched.
    if (!r.isValid())
        return FALSE;
    *rect = CRect(r);
    return TRUE;
}

// Takes a point in the viewport. The flags tell only item or nothing; they do not separate icon,
// label and button.
HTREEITEM CTreeCtrl::HitTest(POINT point, UINT* flags) const
{
    QTreeWidget* tree = GetTreeWidget();
    HTREEITEM item = tree ? tree->itemAt(QPoint(point.x, point.y)) : nullptr;
    if (flags)
        *flags = item ? TVHT_ONITEMLABEL : TVHT_NOWHERE;
    return item;
}

// Sorts the direct children of one item with the caller's function, which receives the data of the
// two items and not their handles. The sort is stable, so children that compare equal keep their
// order.
BOOL CTreeCtrl::SortChildrenCB(const TVSORTCB* sort)
{
    QTreeWidget* tree = GetTreeWidget();
    if (!tree || !sort || !sort->lpfnCompare)
        return FALSE;
    QTreeWidgetItem* owner = (!sort->hParent || sort->hParent == TVI_ROOT) ? tree->invisibleRootItem() : sort->hParent;
    m_inSelect = true;
    // Taking the children out can move the current item, so it is remembered and set again once
    // they are back, all without notices.
    HTREEITEM current = tree->currentItem();
    QList<QTreeWidgetItem*> children = owner->takeChildren();
    std::stable_sort(children.begin(), children.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        return sort->lpfnCompare(static_cast<LPARAM>(a->data(0, kDataRole).value<qulonglong>()),
                                 static_cast<LPARAM>(b->data(0, kDataRole).value<qulonglong>()), sort->lParam) < 0;
    });
    owner->addChildren(children);
    if (current)
        tree->setCurrentItem(current);
    m_inSelect = false;
    return TRUE;
}

// Sorts the direct children by text in Qt's own item order, which is separate from the
// case-insensitive walk used for TVI_SORT.
BOOL CTreeCtrl::SortChildren(HTREEITEM item)
{
    QTreeWidget* tree = GetTreeWidget();
    if (!tree)
        return FALSE;
    QTreeWidgetItem* owner = (!item || item == TVI_ROOT) ? tree->invisibleRootItem() : item;
    owner->sortChildren(0, Qt::AscendingOrder);
    return TRUE;
}

// Only kind 0 is supported; others return null and change nothing. The control keeps the pointer
// without owning it, so the list must outlive its use here. Items inserted before the list was set
// get their icons now; a null list leaves the present icons in place.
CImageList* CTreeCtrl::SetImageList(CImageList* images, int kind)
{
    if (kind != 0)
        return nullptr;
    CImageList* old = m_images;
    m_images = images;
    if (QTreeWidget* tree = GetTreeWidget(); tree && images)
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            const int image = (*it)->data(0, kImageRole).toInt();
            if (image >= 0 && image < images->GetImageCount())
                (*it)->setIcon(0, QIcon(QPixmap::fromImage(images->GetImage(image))));
        }
    return old;
}

// Opens an editor over the item and returns it, or null if the parent answers the begin notice
// with a nonzero value. An edit still open is cancelled first, so there is one editor at a time.
// The CEdit is created once and reused; the line edit under it is new each time.
CEdit* CTreeCtrl::EditLabel(HTREEITEM item)
{
    QTreeWidget* tree = GetTreeWidget();
    if (!tree || !item || IsSpecial(item))
        return nullptr;
    if (m_editing)
        EndEditLabelNow(TRUE);
    NMTVDISPINFO info{};
    info.hdr.code = TVN_BEGINLABELEDIT;
    info.item.hItem = item;
    info.item.pszText = GetItemText(item);
    info.item.lParam = static_cast<LPARAM>(GetItemData(item));
    if (NotifyParent(this, &info.hdr))
        return nullptr;
    // Has to come before the geometry is taken: an item under a closed parent has no rectangle to
    // place the editor on.
    EnsureVisible(item);
    auto* line = new QLineEdit(tree->viewport());
    line->setObjectName(QStringLiteral("TreeLabelEdit"));
    line->setText(item->text(0));
    line->selectAll();
    line->setGeometry(tree->visualItemRect(item));
    line->show();
    line->setFocus();
    if (!m_edit)
        m_edit = new CEdit;
    m_edit->Attach(line);
    m_editing = true;
    m_editItem = item;
    QObject::connect(line, &QLineEdit::returnPressed, line, [this] { EndEditLabelNow(FALSE); });
    // Qt sends this on Enter too, after returnPressed, and also when the focus is lost, which
    // therefore accepts the text. The test skips the case where Enter has already ended the edit.
    QObject::connect(line, &QLineEdit::editingFinished, line, [this] {
        if (m_editing)
            EndEditLabelNow(FALSE);
    });
    return m_edit;
}

// Ends the edit and tells the parent, with the text marked as absent when cancelled. The new text
// reaches the item only if the edit was not cancelled and the parent answered nonzero.
BOOL CTreeCtrl::EndEditLabelNow(BOOL cancel)
{
    if (!m_editing || !m_edit)
        return FALSE;
    // Cleared first, because the notification or hiding the line can take the focus away and bring
    // editingFinished back here.
    m_editing = false;
    QWidget* line = m_edit->Detach();
    const QString text = qobject_cast<QLineEdit*>(line) ? static_cast<QLineEdit*>(line)->text() : QString();
    NMTVDISPINFO info{};
    info.hdr.code = TVN_ENDLABELEDIT;
    info.item.hItem = m_editItem;
    info.item.lParam = static_cast<LPARAM>(GetItemData(m_editItem));
    info.item.pszText = CString(text);
    info.hasText = !cancel;
    const LRESULT keep = NotifyParent(this, &info.hdr);
    if (!cancel && keep && m_editItem)
        m_editItem->setText(0, text);
    m_editItem = nullptr;
    line->hide();
    // This often runs inside a signal of the line edit itself, so it cannot be deleted on the
    // spot.
    line->deleteLater();
    return TRUE;
}

void CTreeCtrl::SetRedraw(BOOL redraw)
{
    if (QTreeWidget* tree = GetTreeWidget()) {
        tree->setUpdatesEnabled(redraw != FALSE);
        // Changes made while updates were off were not painted, so the view is repainted once they
        // are on again.
        if (redraw)
            tree->viewport()->update();
    }
}

bool CTreeCtrl::OnEvent(QEvent* event)
{
    QTreeWidget* tree = GetTreeWidget();
    if (tree && event->type() == QEvent::Paint) {
        NMTVCUSTOMDRAW draw{};
        draw.nmcd.hdr.code = NM_CUSTOMDRAW;
        draw.nmcd.dwDrawStage = CDDS_PREPAINT;
        // The answer is kept for CustomDrawItem, which the delegate calls while this same paint
        // goes on. Returning false lets the tree paint.
        m_prePaintAnswer = NotifyParent(this, &draw.nmcd.hdr);
        return false;
    }
    if (tree && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        // Only the left button arms a drag; a press of another button disarms it.
        m_pressItem = mouse->button() == Qt::LeftButton ? tree->itemAt(at) : nullptr;
        m_pressPoint = POINT{at.x(), at.y()};
    } else if (tree && event->type() == QEvent::MouseButtonRelease) {
        m_pressItem = nullptr;
    } else if (tree && event->type() == QEvent::MouseMove && m_pressItem) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint moved = mouse->position().toPoint() - QPoint(m_pressPoint.x, m_pressPoint.y);
        // The button can be released without the release arriving here; the held buttons are
        // checked so that a later move does not start a drag.
        if (!(mouse->buttons() & Qt::LeftButton)) {
            m_pressItem = nullptr;
        } else if (moved.manhattanLength() >= QApplication::startDragDistance() && !m_editing) {
            NMTREEVIEW note{};
            note.hdr.code = TVN_BEGINDRAG;
            note.action = 0;
            note.itemNew.hItem = m_pressItem;
            note.itemNew.lParam = static_cast<LPARAM>(GetItemData(m_pressItem));
            note.itemNew.state = GetItemState(m_pressItem, 0xFFFF);
            // The parent gets the point of the press, not the present one, so it matches the item
            // being dragged.
            note.ptDrag = m_pressPoint;
            // Cleared before the notice, so one press starts at most one drag and no pointer is
            // left if the parent deletes the item.
            m_pressItem = nullptr;
            NotifyParent(this, &note.hdr);
            return true;
        }
    }
    if (tree && event->type() == QEvent::KeyPress && m_editing &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        EndEditLabelNow(TRUE);
        return true;
    }
    return CWnd::OnEvent(event);
}

// Offers one item to the parent and returns true if it answered CDRF_SKIPDEFAULT. The parent is
// asked only if it requested item notices in its prepaint answer.
bool CTreeCtrl::CustomDrawItem(QPainter* painter, HTREEITEM item, const QRect& rect, bool selected)
{
    if (!(m_prePaintAnswer & CDRF_NOTIFYITEMDRAW))
        return false;
    NMTVCUSTOMDRAW draw{};
    draw.nmcd.hdr.code = NM_CUSTOMDRAW;
    draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
    draw.nmcd.hdc = painter;
    draw.nmcd.rc = CRect(rect);
    draw.nmcd.dwItemSpec = reinterpret_cast<DWORD_PTR>(item);
    draw.nmcd.uItemState = selected ? CDIS_SELECTED : 0;
    draw.nmcd.lItemlParam = static_cast<LPARAM>(GetItemData(item));
    int level = 0;
    // Counts the ancestors: a top-level item has level 0, its grandchild level 2.
    for (HTREEITEM p = item->parent(); p; p = p->parent())
        ++level;
    draw.iLevel = level;
    // The parent may change pen, font or clipping; save and restore keep that from affecting the
    // default painting and the items that follow.
    painter->save();
    const LRESULT answer = NotifyParent(this, &draw.nmcd.hdr);
    painter->restore();
    return (answer & CDRF_SKIPDEFAULT) != 0;
}
