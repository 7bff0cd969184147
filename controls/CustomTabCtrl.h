// The in-house tab control: vertical tabs down the left side, drawn as
// rounded shapes that merge into a rounded page frame; each tab owns a page
// window that the control places, shows and hides; commands go to the
// current page first. SelectTab switches without telling the parent.
// Tests: tests/test_frame_controls.cpp.
#pragma once

#include <controls/QVXGDI.h>

#include <platform/win/ui/CmdTarget.h>
#include <platform/win/ui/Gdi.h>
#include <platform/win/ui/TabCtrl.h>

#include <vector>

namespace QVXCtrl {

class QVXCustomTabCtrl : public CTabCtrl, public CCmdTarget
{
public:
    struct QVXTabData {
        CString text;
        CWnd* page = nullptr;
        int image = -1;
        bool deletePage = false;
    };

    QVXCustomTabCtrl();
    ~QVXCustomTabCtrl() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) override;
    void DrawItem(DRAWITEMSTRUCT* item) override;
    virtual void UpdateTabSize();
    virtual void SetItemSize(int thickness, int length);
    // Only before Create: false (and nothing changes) once the window exists.
    virtual bool SetImageSize(int size);
    bool SetImageSize(SIZE size) { return SetImageSize(static_cast<int>(size.cx)); }
    // False for the current index or one out of range; the parent is not told.
    virtual bool SelectTab(int index);
    virtual bool GetTabsHidden() const { return m_tabsHidden; }
    virtual void SetTabsHidden(bool hidden);
    virtual bool GetAutoSize() const { return m_autoSize; }
    virtual void SetAutoSize(bool autoSize) { m_autoSize = autoSize; }
    virtual void SetMargins(const RECT& margins) { m_margins = margins; }
    virtual void SetBackColor(const QVXGDI::ColorSpec& colour);
    virtual void SetBackGradient(const QVXGDI::ColorSpec& first, const QVXGDI::ColorSpec& second);
    virtual void SetPageColor(const QVXGDI::ColorSpec& colour) { m_pageColor = colour; }
    virtual void SetTabColor(const QVXGDI::ColorSpec& colour) { m_tabColor = colour; }
    virtual void SetSelectedTextColor(const QVXGDI::ColorSpec& colour) { m_selectedTextColor = colour; }
    virtual void SetTextColor(const QVXGDI::ColorSpec& colour) { m_textColor = colour; }
    virtual void SetTextLayout(UINT format, bool horizontal);
    virtual void SetOutlineColor(const QVXGDI::ColorSpec& colour) { m_outlineColor = colour; }
    virtual void GetPageRect(LPRECT rect) const;
    virtual void DrawTabs(QPainter* dc);

    // A tab with its page (the control becomes its parent); icon -1 for none.
    int InsertPage(LPCWSTR text, CWnd* page, int iconId, bool deletePage);
    // Once the pages exist: places them all and shows this one.
    bool SelectPage(int index);
    int GetCurrentTab() const { return m_current; }
    CWnd* GetItemWindow(int index) const;
    CRect GetPageRect() const;
    CRect GetTabRect(int index) const;
    const QVXTabData* GetTab(int index) const;

    // The main frame's names: a tab with its page and icon, the flat look
    // (tabs hidden), the strip's colour, the selected tab's text colour and
    // the other tabs' fill.
    int AddTab(LPCWSTR text, CWnd* page, UINT iconId)
    {
        return InsertPage(text, page, iconId ? static_cast<int>(iconId) : -1, false);
    }
    void SetFlat(bool flat) { SetTabsHidden(flat); }
    bool IsFlat() const { return GetTabsHidden(); }
    void SetColor(COLORREF background) { SetBackColor(QVXGDI::ColorSpec::FromColor(background)); }
    void SetColors(COLORREF selected, COLORREF normal);

    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint(QPainter* dc) override;
    CImageList& GetTabImages() { return m_images; }

protected:
    virtual void OnSelChange();
    bool OnEvent(QEvent* event) override;
    void OnSize();

private:
    bool HighColor() const;
    bool m_inCommand = false;
    int m_imageSize = 32;
    QVXGDI::ColorSpec m_stripColor = QVXGDI::ColorSpec::FromSysColor(COLOR_HIGHLIGHT);
    bool m_gradient = false;
    QVXGDI::ColorSpec m_gradientFirst = QVXGDI::ColorSpec::FromSysColor(COLOR_HIGHLIGHT);
    QVXGDI::ColorSpec m_gradientSecond = QVXGDI::ColorSpec::FromSysColor(COLOR_WINDOW);
    QVXGDI::ColorSpec m_pageColor = QVXGDI::ColorSpec::FromSysColor(COLOR_WINDOW);
    QVXGDI::ColorSpec m_tabColor = QVXGDI::ColorSpec::FromSysColor(COLOR_INACTIVECAPTION);
    QVXGDI::ColorSpec m_selectedTextColor = QVXGDI::ColorSpec::FromSysColor(COLOR_HIGHLIGHT);
    QVXGDI::ColorSpec m_textColor = QVXGDI::ColorSpec::FromSysColor(COLOR_WINDOW);
    QVXGDI::ColorSpec m_outlineColor = QVXGDI::ColorSpec::FromSysColor(COLOR_BACKGROUND);
    UINT m_textFormat = DT_CENTER | DT_BOTTOM;
    bool m_horizontalText = true;
    bool m_tabsHidden = false;
    CImageList m_images;
    int m_current = 0;
    CFont m_tabFont;
    bool m_autoSize = true;
    RECT m_margins{5, 5, 5, 5};
    bool m_highColor = true;
    std::vector<QVXTabData> m_tabs;
};

} // namespace QVXCtrl
