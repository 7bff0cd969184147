// Common controls of the class library over Qt widgets: buttons (owner
// drawing through DrawItem), edits, report-view lists with custom drawing
// notifications, item data, texts asked of the parent (LVN_GETDISPINFO),
// sorting by a comparison of item data, and headers with images, item
// parameters, a display order and HDN_BEGINTRACK.
// Tests: tests/test_list_ctrl.cpp and the lists' users.
#pragma once

#include <platform/win/ui/Wnd.h>

class QLineEdit;
class QPushButton;
class QTableWidget;
class QHeaderView;
class QStyleOptionViewItem;

class CButton : public CWnd
{
public:
    int GetCheck() const;
    void SetCheck(int check);
    UINT GetButtonStyle() const { return GetStyle() & 0xFFFF; }
    // Owner-drawn buttons (BS_OWNERDRAW) paint here.
    virtual void DrawItem(DRAWITEMSTRUCT* item) { (void)item; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    QPushButton* GetPushButton() const;
};

class CEdit : public CWnd
{
public:
    void GetSel(int& start, int& end) const;
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    BOOL SetReadOnly(BOOL readOnly = TRUE);
    QLineEdit* GetLineEdit() const;
};

// ---- list view ----
constexpr DWORD LVS_REPORT = 0x0001;
constexpr DWORD LVS_LIST = 0x0003;
constexpr DWORD LVS_TYPEMASK = 0x0003;
constexpr DWORD LVS_SINGLESEL = 0x0004;
constexpr DWORD LVS_SHOWSELALWAYS = 0x0008;
constexpr DWORD LVS_EDITLABELS = 0x0200;
// Rows are drawn by DrawItem, one call per row.
constexpr DWORD LVS_OWNERDRAWFIXED = 0x0400;
constexpr DWORD LVS_NOSORTHEADER = 0x8000;
// SetColumnWidth: fit the texts; fit the header (the last column fills the rest).
constexpr int LVSCW_AUTOSIZE = -1;
constexpr int LVSCW_AUTOSIZE_USEHEADER = -2;
constexpr UINT ODT_LISTVIEW = 102;
constexpr DWORD LVS_EX_GRIDLINES = 0x00000001;
constexpr DWORD LVS_EX_CHECKBOXES = 0x00000004;
constexpr DWORD LVS_EX_HEADERDRAGDROP = 0x00000010;
constexpr DWORD LVS_EX_FULLROWSELECT = 0x00000020;
constexpr DWORD LVS_EX_INFOTIP = 0x00000400;
constexpr DWORD LVS_EX_LABELTIP = 0x00004000;
constexpr UINT LVIF_TEXT = 0x0001;
constexpr UINT LVIF_PARAM = 0x0004;
constexpr UINT LVIF_STATE = 0x0008;
constexpr UINT LVIF_DI_SETITEM = 0x1000;
constexpr UINT LVN_COLUMNCLICK = static_cast<UINT>(-108);
constexpr UINT LVN_GETDISPINFOW = static_cast<UINT>(-177);
constexpr UINT LVN_GETDISPINFO = LVN_GETDISPINFOW;
constexpr UINT NM_DBLCLK = static_cast<UINT>(-3);
constexpr UINT LVNI_ALL = 0x0000;
constexpr UINT LVNI_FOCUSED = 0x0001;
constexpr UINT LVNI_SELECTED = 0x0002;
constexpr int LVCFMT_LEFT = 0x0000;
constexpr UINT LVIS_STATEIMAGEMASK = 0xF000;
constexpr UINT INDEXTOSTATEIMAGEMASK(UINT index)
{
    return index << 12;
}
constexpr UINT LVN_ITEMCHANGED = static_cast<UINT>(-101);
constexpr UINT LVIS_SELECTED = 0x0002;
constexpr UINT LVIS_FOCUSED = 0x0001;
constexpr int LVIR_BOUNDS = 0;
constexpr int LVIR_ICON = 1;
constexpr int LVIR_LABEL = 2;
constexpr UINT LVHT_ONITEMICON = 0x2;
constexpr UINT LVHT_ONITEMLABEL = 0x4;
constexpr UINT LVHT_ONITEMSTATEICON = 0x8;
constexpr UINT LVHT_ONITEM = 0xE;
constexpr int SB_LINEUP = 0;
constexpr int SB_LINEDOWN = 1;
constexpr int SB_PAGEUP = 2;
constexpr int SB_PAGEDOWN = 3;

// Custom drawing.
constexpr DWORD CDDS_PREPAINT = 0x1;
constexpr DWORD CDDS_POSTPAINT = 0x2;
constexpr DWORD CDDS_ITEM = 0x10000;
constexpr DWORD CDDS_ITEMPREPAINT = CDDS_ITEM | CDDS_PREPAINT;
constexpr DWORD CDDS_ITEMPOSTPAINT = CDDS_ITEM | CDDS_POSTPAINT;
constexpr LRESULT CDRF_DODEFAULT = 0x0;
constexpr LRESULT CDRF_SKIPDEFAULT = 0x4;
constexpr LRESULT CDRF_NOTIFYPOSTPAINT = 0x10;
constexpr LRESULT CDRF_NOTIFYITEMDRAW = 0x20;
constexpr UINT CDIS_SELECTED = 0x1;
constexpr UINT CDIS_DISABLED = 0x4;
constexpr UINT CDIS_CHECKED = 0x8;
constexpr UINT CDIS_FOCUS = 0x10;
constexpr UINT CDIS_HOT = 0x40;

struct NMCUSTOMDRAW {
    NMHDR hdr;
    DWORD dwDrawStage;
    QPainter* hdc;
    RECT rc;
    DWORD_PTR dwItemSpec;
    UINT uItemState;
    LPARAM lItemlParam;
};
struct NMLVCUSTOMDRAW {
    NMCUSTOMDRAW nmcd;
    COLORREF clrText;
    COLORREF clrTextBk;
    int iSubItem;
};
// LVN_ITEMCHANGED: a check box change moves the state image between 1
// (unchecked) and 2 (checked).
struct NMLISTVIEW {
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
};
struct NMITEMACTIVATE {
    NMHDR hdr;
    int iItem;
    int iSubItem;
    POINT ptAction;
};
struct LVITEMW {
    UINT mask;
    int iItem;
    int iSubItem;
    UINT state;
    UINT stateMask;
    LPWSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
};
using LVITEM = LVITEMW;
// LVN_GETDISPINFO: the parent copies the text into item.pszText (at most
// cchTextMax units with the terminating zero) or points pszText at its own
// buffer; LVIF_DI_SETITEM in the mask makes the list keep the text.
struct NMLVDISPINFOW {
    NMHDR hdr;
    LVITEMW item;
};
using NMLVDISPINFO = NMLVDISPINFOW;
// LVM_SORTITEMS: item data of two rows and the caller's value; negative
// when the first row goes first.
using PFNLVCOMPARE = int (*)(LPARAM first, LPARAM second, LPARAM sortData);

class CHeaderCtrl;

// A report view: rows of items with sub-item texts and check states.
class CListCtrl : public CWnd
{
public:
    CListCtrl();
    ~CListCtrl() override;
    // Creates the list widget itself (outside a dialog template).
    BOOL Create(DWORD style, const RECT& rect, QWidget* parent, UINT id);
    void PreSubclassWindow() override;

    // The sub-item number is kept as the header item's parameter (the column
    // index when -1).
    int InsertColumn(int column, const CString& heading, int format = 0, int width = 100, int subItem = -1);
    BOOL DeleteColumn(int column);
    int InsertItem(int item, const CString& text);
    // LVIF_TEXT (LPSTR_TEXTCALLBACK: asked of the parent) and LVIF_PARAM.
    int InsertItem(const LVITEMW* item);
    BOOL DeleteItem(int item);
    // LVM_SETITEMCOUNT: room for that many rows; the rows themselves come
    // with InsertItem.
    BOOL SetItemCount(int count);
    // LVM_SORTITEMS: a stable sort of the rows by the comparison of their
    // item data; selection and focus move with their rows.
    BOOL SortItems(PFNLVCOMPARE compare, DWORD_PTR sortData);
    // LVM_GETNEXTITEM: the first row after start (-1: from the top) with the
    // state of the flags (LVNI_ALL: any row); -1 for none.
    int GetNextItem(int start, UINT flags) const;
    int GetSelectedCount() const;
    BOOL EnsureVisible(int item, BOOL partialOk);
    // The header's display order: order[position] is a column index.
    BOOL GetColumnOrderArray(int* order, int count = -1);
    // Cells of the second column on that were never given a text, and cells
    // given LPSTR_TEXTCALLBACK, are asked of the parent (LVN_GETDISPINFO)
    // each time they are shown or read, until an answer asks to keep it.
    BOOL SetItemText(int item, int subItem, LPCWSTR text);
    BOOL SetItemText(int item, int subItem, const CString& text);
    CString GetItemText(int item, int subItem) const;
    int GetItemCount() const;
    BOOL DeleteAllItems();
    BOOL GetCheck(int item) const;
    // A change of the check tells the parent (LVN_ITEMCHANGED).
    BOOL SetCheck(int item, BOOL check = TRUE);
    DWORD_PTR GetItemData(int item) const;
    BOOL SetItemData(int item, DWORD_PTR data);
    UINT GetItemState(int item, UINT mask) const;
    BOOL SetItemState(int item, UINT state, UINT mask);
    BOOL GetItemRect(int item, LPRECT rect, int code) const;
    // One cell's bounds; sub-item 0 with LVIR_BOUNDS spans the whole row, as
    // the list view gives it.
    BOOL GetSubItemRect(int item, int subItem, int code, CRect& rect) const;
    // The width of the text in the list's font.
    int GetStringWidth(LPCWSTR text) const;
    int GetSelectionMark() const { return m_selectionMark; }
    int SetSelectionMark(int item);
    // States in the mask are the owner's to show: no row draws as selected
    // or focused while LVIS_SELECTED | LVIS_FOCUSED is set.
    UINT GetCallbackMask() const { return m_callbackMask; }
    BOOL SetCallbackMask(UINT mask);
    // LVS_OWNERDRAWFIXED: each row once, over its whole width (ODT_LISTVIEW,
    // itemState ODS_SELECTED and ODS_FOCUS); the cells are not drawn.
    virtual void DrawItem(DRAWITEMSTRUCT* item) { (void)item; }
    int HitTest(POINT point, UINT* flags = nullptr) const;
    int GetTopIndex() const;
    DWORD GetExtendedStyle() const { return m_exStyle; }
    DWORD SetExtendedStyle(DWORD style);
    int GetColumnWidth(int column) const;
    BOOL SetColumnWidth(int column, int width);
    CHeaderCtrl* GetHeaderCtrl();
    QTableWidget* GetTable() const;
    // With LVS_EX_CHECKBOXES the list draws the boxes left of the first
    // column and a click on one toggles it, unless a subclass that draws
    // and toggles its own says so.
    void SetOwnChecks(bool drawn, bool toggled)
    {
        m_ownCheckDrawing = drawn;
        m_ownCheckToggling = toggled;
    }
    bool DrawsStandardChecks() const { return (m_exStyle & LVS_EX_CHECKBOXES) && !m_ownCheckDrawing; }
    // Selection changes reach the parent as LVN_ITEMCHANGED (LVIS_SELECTED in
    // the old and new states), the deselected rows first. Off unless asked.
    void SetSelectionNotices(bool on);
    // The text a cell shows: its own, or the parent's answer for a callback cell.
    CString GetDisplayText(int item, int subItem);

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    bool OnEvent(QEvent* event) override;
    // Draws one row through the custom-draw notifications (the delegate calls it).
    friend class CListCtrlDelegate;
    // True when the row was drawn by the owner (skip the default).
    bool CustomDrawItem(QPainter* painter, int row, int column, const QRect& rect, bool post);
    void OwnerDrawCell(QPainter* painter, int row, const QStyleOptionViewItem& option);

private:
    void Setup();
    bool IsCallbackCell(int item, int subItem) const;
    void NotifySelection(const class QItemSelection& selected, const class QItemSelection& deselected);
    DWORD m_exStyle = 0;
    bool m_selectionNotices = false;
    bool m_asking = false;
    bool m_ownCheckDrawing = false;
    bool m_ownCheckToggling = false;
    LRESULT m_prePaintAnswer = CDRF_DODEFAULT;
    LRESULT m_lastItemAnswer = CDRF_DODEFAULT;
    int m_lastRow = -1;
    int m_selectionMark = -1;
    UINT m_callbackMask = 0;
    CHeaderCtrl* m_header = nullptr;
    class CListCtrlDelegate* m_delegate = nullptr;
};

// ---- header ----
constexpr UINT HDN_BEGINTRACKW = static_cast<UINT>(-326);
constexpr UINT HDN_BEGINTRACK = HDN_BEGINTRACKW;
constexpr LRESULT HTCLIENT = 1;

struct NMHEADER {
    NMHDR hdr;
    int iItem;
    int iButton;
    void* pitem;
};

constexpr UINT HDI_WIDTH = 0x0001;
constexpr UINT HDI_TEXT = 0x0002;
constexpr UINT HDI_FORMAT = 0x0004;
constexpr UINT HDI_LPARAM = 0x0008;
constexpr UINT HDI_IMAGE = 0x0020;
constexpr UINT HDI_ORDER = 0x0080;
constexpr int HDF_LEFT = 0x0000;
constexpr int HDF_STRING = 0x4000;
constexpr int HDF_IMAGE = 0x0800;
constexpr int HDF_BITMAP_ON_RIGHT = 0x1000;

struct HDITEMW {
    UINT mask;
    int cxy;
    LPWSTR pszText;
    int cchTextMax;
    int fmt;
    LPARAM lParam;
    int iImage;
    int iOrder;
};
using HDITEM = HDITEMW;

class CImageList;

class CHeaderCtrl : public CWnd
{
public:
    int GetItemCount() const;
    BOOL GetItemRect(int index, LPRECT rect) const;
    // The fields of the mask; the text is copied into pszText (cchTextMax).
    BOOL GetItem(int index, HDITEMW* item) const;
    // HDI_FORMAT with HDF_IMAGE shows the image list's iImage, without it none.
    BOOL SetItem(int index, const HDITEMW* item);
    // The header keeps the pointer; the caller keeps the list alive.
    CImageList* SetImageList(CImageList* images);
    CImageList* GetImageList() const { return m_images; }
    BOOL GetOrderArray(int* order, int count) const;
    BOOL SetOrderArray(int count, const int* order);
    // The item under a header client point, -1 for none.
    int HitTest(POINT point) const;
    QHeaderView* GetHeaderView() const;
    void PreSubclassWindow() override;

protected:
    bool OnEvent(QEvent* event) override;
    // The divider under the point (the column whose right edge it is), -1 for none.
    int DividerAt(int x) const;

private:
    CImageList* m_images = nullptr;
};
