// Common controls of the class library over Qt widgets: buttons (owner
// drawing through DrawItem), edits, report-view lists with custom drawing
// notifications, and headers with HDN_BEGINTRACK. Tests: tests/test_controls.cpp.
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
constexpr DWORD LVS_EX_FULLROWSELECT = 0x00000020;
constexpr DWORD LVS_EX_INFOTIP = 0x00000400;
constexpr UINT LVIF_STATE = 0x0008;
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

    int InsertColumn(int column, const CString& heading, int format = 0, int width = 100);
    int InsertItem(int item, const CString& text);
    // One row out; the rows below move up.
    BOOL DeleteItem(int item);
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
    DWORD m_exStyle = 0;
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

class CHeaderCtrl : public CWnd
{
public:
    int GetItemCount() const;
    BOOL GetItemRect(int index, LPRECT rect) const;
    QHeaderView* GetHeaderView() const;
    void PreSubclassWindow() override;

protected:
    bool OnEvent(QEvent* event) override;
    // The divider under the point (the column whose right edge it is), -1 for none.
    int DividerAt(int x) const;
};
