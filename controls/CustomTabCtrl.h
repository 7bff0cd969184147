// The in-house tab control whose items carry a window: tabs down the left
// side with an icon and text, the current tab's window shown in the page
// area, a flat look without the strip, commands offered to the current
// window first. Tests: tests/test_frame_controls.cpp.
#pragma once

#include <platform/win/ui/CmdTarget.h>
#include <platform/win/ui/Wnd.h>

#include <vector>

constexpr UINT TCN_SELCHANGE = static_cast<UINT>(-551);
constexpr DWORD TCS_VERTICAL = 0x0080;
constexpr DWORD TCS_MULTILINE = 0x0200;

namespace QVXCtrl {

class QVXCustomTabCtrl : public CWnd, public CCmdTarget
{
public:
    QVXCustomTabCtrl();
    ~QVXCustomTabCtrl() override;

    // Set before Create.
    void SetImageSize(SIZE size) { m_imageSize = size; }
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetItemSize(SIZE size);
    SIZE GetItemSize() const { return m_itemSize; }
    // The strip's background, then the selected and normal tab colours.
    void SetColor(COLORREF background);
    void SetColors(COLORREF selected, COLORREF normal);
    // The flat look: no tab strip.
    void SetFlat(bool flat);
    bool IsFlat() const { return m_flat; }
    // A tab with its page window (shown when the tab is current) and icon.
    int AddTab(LPCWSTR text, CWnd* page, UINT iconId);
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    CWnd* GetItemWindow(int index) const;
    CString GetItemText(int index) const;
    // The drawn selection and the current tab whose window shows.
    int GetCurSel() const { return m_curSel; }
    void SetCurSel(int index);
    int GetCurrentTab() const { return m_current; }
    // Selects the tab and tells the parent; false when it is current or out of range.
    virtual bool SelectTab(int index);
    // A click on a tab: the selection moves and the parent hears of it.
    void ClickTab(int index);
    // The rectangle of a tab's item in the control.
    CRect GetTabRect(int index) const;
    // The page area in the control.
    CRect GetPageRect() const;

    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    COLORREF m_background = 0, m_selected = 0, m_normal = 0;

protected:
    // The reflected selection change: switches to the drawn selection.
    virtual void OnSelChange();
    void SwitchTo(int index);
    bool OnEvent(QEvent* event) override;

private:
    friend class CustomTabWidget;
    void Paint();
    void LayoutPages();
    struct Item {
        CString text;
        CWnd* page;
        UINT iconId;
    };
    std::vector<Item> m_items;
    SIZE m_imageSize{32, 32};
    SIZE m_itemSize{70, 70};
    int m_curSel = -1;
    int m_current = -1;
    bool m_flat = false;
};

} // namespace QVXCtrl
