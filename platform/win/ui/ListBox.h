// The list box of the class library over a scroll area of our own: rows with
// texts and item data, owner-drawn rows of fixed or variable heights
// (MeasureItem when a row is added, DrawItem per row), sorted insertion, the
// horizontal extent, the selection, WM_VKEYTOITEM for owners that want the
// keys. Row coordinates are the viewport's, which is the client area.
// Tests: tests/test_list_box.cpp.
#pragma once

#include <platform/win/ui/Wnd.h>

#include <vector>

class QAbstractScrollArea;

constexpr DWORD LBS_NOTIFY = 0x0001;
constexpr DWORD LBS_SORT = 0x0002;
constexpr DWORD LBS_OWNERDRAWFIXED = 0x0010;
constexpr DWORD LBS_OWNERDRAWVARIABLE = 0x0020;
constexpr DWORD LBS_HASSTRINGS = 0x0040;
constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x0100;
constexpr DWORD LBS_DISABLENOSCROLL = 0x1000;
constexpr DWORD LBS_WANTKEYBOARDINPUT = 0x0400;

constexpr UINT LB_ADDSTRING = 0x0180;
constexpr UINT LB_INSERTSTRING = 0x0181;
constexpr UINT LB_DELETESTRING = 0x0182;
constexpr UINT LB_RESETCONTENT = 0x0184;
constexpr UINT LB_SETCURSEL = 0x0186;
constexpr UINT LB_GETCURSEL = 0x0188;
constexpr UINT LB_GETTEXT = 0x0189;
constexpr UINT LB_GETTEXTLEN = 0x018A;
constexpr UINT LB_GETCOUNT = 0x018B;
constexpr UINT LB_GETTOPINDEX = 0x018E;
constexpr UINT LB_GETHORIZONTALEXTENT = 0x0193;
constexpr UINT LB_SETHORIZONTALEXTENT = 0x0194;
constexpr UINT LB_SETTOPINDEX = 0x0197;
constexpr UINT LB_GETITEMRECT = 0x0198;
constexpr UINT LB_GETITEMDATA = 0x0199;
constexpr UINT LB_SETITEMDATA = 0x019A;
constexpr UINT LB_SETITEMHEIGHT = 0x01A0;
constexpr UINT LB_GETITEMHEIGHT = 0x01A1;
constexpr UINT LB_ITEMFROMPOINT = 0x01A9;
constexpr int LB_ERR = -1;
constexpr WORD LBN_SELCHANGE = 1;
constexpr WORD LBN_DBLCLK = 2;

constexpr UINT WM_SETREDRAW = 0x000B;
constexpr UINT WM_MEASUREITEM = 0x002C;
constexpr UINT WM_VKEYTOITEM = 0x002E;
constexpr UINT ODT_LISTBOX = 2;
constexpr UINT ODA_SELECT = 2;
constexpr UINT ODA_FOCUS = 4;

struct MEASUREITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemWidth;
    UINT itemHeight;
    ULONG_PTR itemData;
};

class CListBox : public CWnd
{
public:
    CListBox();
    ~CListBox() override;
    // Makes the list box's own window (outside a dialog template).
    BOOL Create(DWORD style, const RECT& rect, QWidget* parent, UINT id);
    // The widget a dialog template's "LISTBOX" becomes.
    static QWidget* CreateListBoxWidget(QWidget* parent);

    int GetCount() const;
    int AddString(const CString& text);
    int InsertString(int index, const CString& text);
    int DeleteString(int index);
    void ResetContent();
    int GetText(int index, CString& text) const;
    int GetTextLen(int index) const;
    DWORD_PTR GetItemData(int index) const;
    int SetItemData(int index, DWORD_PTR data);
    int GetItemHeight(int index) const;
    int SetItemHeight(int index, UINT height);
    int GetItemRect(int index, LPRECT rect) const;
    // Row under a client point in the low word, 1 in the high word when outside every row.
    UINT ItemFromPoint(POINT point, BOOL& outside) const;
    int GetCurSel() const;
    int SetCurSel(int index);
    int GetCaretIndex() const { return GetCurSel(); }
    int GetTopIndex() const;
    int SetTopIndex(int index);
    int GetHorizontalExtent() const;
    void SetHorizontalExtent(int extent);
    // Redrawing switched off (WM_SETREDRAW 0) leaves the window unpainted until it is on again.
    void SetRedraw(BOOL redraw = TRUE);
    BOOL IsRedrawOn() const { return m_redraw; }
    // Scrolls the client area's pixels (the rows stay where they are in the list).
    void ScrollWindow(int dx, int dy);

    virtual void MeasureItem(MEASUREITEMSTRUCT* item);
    virtual void DrawItem(DRAWITEMSTRUCT* item);

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PreSubclassWindow() override;

    QAbstractScrollArea* GetScrollArea() const;
    QWidget* GetViewport() const;

private:
    friend class CListBoxView;
    struct Row {
        CString text;
        DWORD_PTR data = 0;
        int height = 0;
    };
    bool OwnerDraw() const { return (GetStyle() & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
    int Insert(int index, const CString& text);
    int DefaultRowHeight() const;
    int RowTop(int index) const;
    void Relayout();
    void PaintRows(QPainter* painter, const QRect& clip);
    void ClickRow(int row, bool dbl);
    bool KeyDown(int key);
    std::vector<Row> m_rows;
    int m_selected = -1;
    int m_extent = 0;
    bool m_redraw = true;
};
