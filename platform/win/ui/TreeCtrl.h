// The tree view over QTreeWidget: items by handle with text, images, a
// 32-bit datum and states; selection changes that the parent may refuse
// (TVN_SELCHANGING), expanding with its notices, sorting of children by a
// callback, label editing that the parent starts and accepts
// (TVN_BEGINLABELEDIT, TVN_ENDLABELEDIT), items drawn by the owner through
// NM_CUSTOMDRAW, and SetRedraw. Tests: tests/test_tree_ctrl.cpp.
#pragma once

#include <platform/win/ui/Controls.h>

#include <QPointer>

class QTreeWidget;
class QTreeWidgetItem;
class CImageList;

using HTREEITEM = QTreeWidgetItem*;
inline HTREEITEM const TVI_ROOT = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x10000));
inline HTREEITEM const TVI_FIRST = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFF));
inline HTREEITEM const TVI_LAST = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFE));
inline HTREEITEM const TVI_SORT = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFD));

constexpr DWORD TVS_HASBUTTONS = 0x0001;
constexpr DWORD TVS_HASLINES = 0x0002;
constexpr DWORD TVS_LINESATROOT = 0x0004;
constexpr DWORD TVS_EDITLABELS = 0x0008;
constexpr DWORD TVS_SHOWSELALWAYS = 0x0020;
constexpr UINT TVIS_SELECTED = 0x0002;
constexpr UINT TVIS_CUT = 0x0004;
constexpr UINT TVIS_DROPHILITED = 0x0008;
constexpr UINT TVIS_BOLD = 0x0010;
constexpr UINT TVIS_EXPANDED = 0x0020;
constexpr UINT TVIS_STATEIMAGEMASK = 0xF000;
constexpr UINT TVE_COLLAPSE = 0x1;
constexpr UINT TVE_EXPAND = 0x2;
constexpr UINT TVE_TOGGLE = 0x3;
constexpr UINT TVGN_ROOT = 0x0;
constexpr UINT TVGN_NEXT = 0x1;
constexpr UINT TVGN_PREVIOUS = 0x2;
constexpr UINT TVGN_PARENT = 0x3;
constexpr UINT TVGN_CHILD = 0x4;
constexpr UINT TVGN_CARET = 0x9;
constexpr UINT TVGN_DROPHILITE = 0x8;
constexpr UINT TVC_UNKNOWN = 0x0;
constexpr UINT TVC_BYMOUSE = 0x1;
constexpr UINT TVC_BYKEYBOARD = 0x2;
constexpr UINT TVN_SELCHANGING = static_cast<UINT>(-450);
constexpr UINT TVN_SELCHANGED = static_cast<UINT>(-451);
constexpr UINT TVN_ITEMEXPANDING = static_cast<UINT>(-454);
constexpr UINT TVN_ITEMEXPANDED = static_cast<UINT>(-455);
constexpr UINT TVN_BEGINLABELEDIT = static_cast<UINT>(-459);
constexpr UINT TVN_ENDLABELEDIT = static_cast<UINT>(-460);
constexpr UINT TVN_DELETEITEM = static_cast<UINT>(-458);
// A left-button drag of an item began (itemNew, ptDrag: the press point).
constexpr UINT TVN_BEGINDRAG = static_cast<UINT>(-456);
constexpr UINT TVHT_ONITEMICON = 0x0002;
constexpr UINT TVHT_ONITEMLABEL = 0x0004;
constexpr UINT TVHT_ONITEM = TVHT_ONITEMICON | TVHT_ONITEMLABEL;
constexpr UINT TVHT_NOWHERE = 0x0001;

struct TVITEM {
    UINT mask = 0;
    HTREEITEM hItem = nullptr;
    UINT state = 0;
    UINT stateMask = 0;
    CString pszText;
    int iImage = 0;
    int iSelectedImage = 0;
    LPARAM lParam = 0;
};
constexpr UINT TVIF_TEXT = 0x1;
constexpr UINT TVIF_IMAGE = 0x2;
constexpr UINT TVIF_PARAM = 0x4;
constexpr UINT TVIF_STATE = 0x8;
constexpr UINT TVIF_SELECTEDIMAGE = 0x20;

struct NMTREEVIEW {
    NMHDR hdr;
    UINT action;
    TVITEM itemOld;
    TVITEM itemNew;
    POINT ptDrag;
};
struct NMTVDISPINFO {
    NMHDR hdr;
    TVITEM item;
    // TVN_ENDLABELEDIT: false when the edit was cancelled (pszText "null").
    bool hasText = true;
};
struct NMTVCUSTOMDRAW {
    NMCUSTOMDRAW nmcd;
    COLORREF clrText;
    COLORREF clrTextBk;
    int iLevel;
};
using PFNTVCOMPARE = int (*)(LPARAM, LPARAM, LPARAM);
struct TVSORTCB {
    HTREEITEM hParent;
    PFNTVCOMPARE lpfnCompare;
    LPARAM lParam;
};

class CTreeCtrl : public CWnd
{
public:
    CTreeCtrl();
    ~CTreeCtrl() override;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void PreSubclassWindow() override;

    HTREEITEM InsertItem(LPCWSTR text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
                         HTREEITEM after = TVI_LAST);
    HTREEITEM InsertItem(LPCWSTR text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
    BOOL DeleteItem(HTREEITEM item);
    BOOL DeleteAllItems();
    UINT GetCount() const;
    HTREEITEM GetRootItem() const;
    HTREEITEM GetChildItem(HTREEITEM item) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) const;
    HTREEITEM GetParentItem(HTREEITEM item) const;
    HTREEITEM GetNextItem(HTREEITEM item, UINT code) const;
    BOOL ItemHasChildren(HTREEITEM item) const;
    HTREEITEM GetSelectedItem() const;
    HTREEITEM GetDropHilightItem() const { return m_dropHilite; }
    // Through TVN_SELCHANGING (refused: nothing changes) and TVN_SELCHANGED.
    BOOL SelectItem(HTREEITEM item);
    BOOL SelectDropTarget(HTREEITEM item);
    CString GetItemText(HTREEITEM item) const;
    BOOL SetItemText(HTREEITEM item, LPCWSTR text);
    DWORD_PTR GetItemData(HTREEITEM item) const;
    BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
    BOOL GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;
    BOOL SetItemImage(HTREEITEM item, int image, int selectedImage);
    UINT GetItemState(HTREEITEM item, UINT mask) const;
    BOOL SetItemState(HTREEITEM item, UINT state, UINT mask);
    BOOL Expand(HTREEITEM item, UINT code);
    BOOL EnsureVisible(HTREEITEM item);
    BOOL GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const;
    HTREEITEM HitTest(POINT point, UINT* flags = nullptr) const;
    BOOL SortChildrenCB(const TVSORTCB* sort);
    BOOL SortChildren(HTREEITEM item);
    CImageList* SetImageList(CImageList* images, int kind = 0);
    CImageList* GetImageList(int kind = 0) const { return kind == 0 ? m_images : nullptr; }
    // Asks the parent (TVN_BEGINLABELEDIT, non-zero refuses); the edit or null.
    CEdit* EditLabel(HTREEITEM item);
    CEdit* GetEditControl() const { return m_editing ? m_edit : nullptr; }
    // Ends the label edit: the parent's TVN_ENDLABELEDIT non-zero keeps the text.
    BOOL EndEditLabelNow(BOOL cancel);
    void SetRedraw(BOOL redraw = TRUE);
    QTreeWidget* GetTreeWidget() const;

protected:
    bool OnEvent(QEvent* event) override;
    friend class CTreeCtrlDelegate;
    // True when the owner drew the item (skip the default).
    bool CustomDrawItem(QPainter* painter, HTREEITEM item, const QRect& rect, bool selected);

private:
    void Setup();
    bool Notify(UINT code, HTREEITEM oldItem, HTREEITEM newItem, UINT action);
    bool m_setUp = false;
    bool m_inSelect = false;
    bool m_editing = false;
    HTREEITEM m_editItem = nullptr;
    HTREEITEM m_dropHilite = nullptr;
    // The item a left press went down on, until it moves far enough for a drag.
    HTREEITEM m_pressItem = nullptr;
    POINT m_pressPoint{0, 0};
    CImageList* m_images = nullptr;
    CEdit* m_edit = nullptr;
    LRESULT m_prePaintAnswer = CDRF_DODEFAULT;
    // Owned by the tree widget, which may go first (a dialog's control).
    QPointer<class CTreeCtrlDelegate> m_delegate;
};
