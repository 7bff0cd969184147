// The common tab control: items with text, image and data, one selected;
// horizontal or vertical (TCS_VERTICAL: tabs stacked down the left side)
// at a fixed item size; owner drawing through DrawItem (TCS_OWNERDRAWFIXED);
// a click asks the parent (TCN_SELCHANGING may refuse) and tells it
// (TCN_SELCHANGE, reflected to the control first). SetCurSel tells nobody.
// Tests: tests/test_common_controls.cpp.
#pragma once

#include <platform/win/ui/FrameWnd.h>
#include <platform/win/ui/Wnd.h>

#include <vector>

class CImageList;

constexpr UINT TCN_SELCHANGE = static_cast<UINT>(-551);
constexpr UINT TCN_SELCHANGING = static_cast<UINT>(-552);
constexpr DWORD TCS_VERTICAL = 0x0080;
constexpr DWORD TCS_MULTILINE = 0x0200;
constexpr DWORD TCS_FIXEDWIDTH = 0x0400;
constexpr DWORD TCS_OWNERDRAWFIXED = 0x2000;
constexpr UINT ODT_TAB = 101;
constexpr UINT TCM_GETITEMCOUNT = 0x1304;
constexpr UINT TCM_GETITEMRECT = 0x130A;
constexpr UINT TCM_GETCURSEL = 0x130B;
constexpr UINT TCM_SETCURSEL = 0x130C;
constexpr UINT TCM_SETITEMSIZE = 0x1329;

class CTabCtrl : public CWnd
{
public:
    // PreCreateWindow may add to the style; the window is a child of the parent.
    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs)
    {
        (void)cs;
        return TRUE;
    }
    // Inserts before the index (appends past the end); the new index or -1.
    LONG InsertItem(int index, LPCWSTR text, int image = -1, LPARAM data = 0);
    BOOL DeleteItem(int index);
    BOOL DeleteAllItems();
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    CString GetItemText(int index) const;
    LPARAM GetItemData(int index) const;
    int GetItemImage(int index) const;
    // The previous selection; no notification.
    int SetCurSel(int index);
    int GetCurSel() const { return m_curSel; }
    // Client coordinates; FALSE for an index out of range.
    BOOL GetItemRect(int index, LPRECT rect) const;
    // cx along the strip (a vertical tab's height), cy across it; the old size.
    SIZE SetItemSize(SIZE size);
    SIZE GetItemSize() const { return m_itemSize; }
    CImageList* SetImageList(CImageList* images);
    CImageList* GetImageList() const { return m_images; }
    // The item under the point, -1 for none.
    int HitTest(POINT point) const;
    // Owner drawing of one item (TCS_OWNERDRAWFIXED).
    virtual void DrawItem(DRAWITEMSTRUCT* item) { (void)item; }
    // The whole paint; the base draws every item (or the owner draws them).
    virtual void OnPaint(QPainter* dc);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    // A click on an item: asks, selects, tells.
    void ClickItem(int index);

private:
    struct Item {
        CString text;
        int image;
        LPARAM data;
    };
    std::vector<Item> m_items;
    int m_curSel = -1;
    SIZE m_itemSize{60, 20};
    CImageList* m_images = nullptr;
};
