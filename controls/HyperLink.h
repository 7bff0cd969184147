// A static control that behaves as a web link: a click (or Space) opens its
// target through the shell, it takes the hover colour under the pointer and
// the visited colour after it opened, and a tooltip shows the target. A
// failure beeps and says "Can't open link (%d)". Tests: tests/test_hyperlink.cpp.
#pragma once

#include <platform/win/ui/Static.h>
#include <platform/win/ui/ToolTipCtrl.h>

namespace QVXCtrl {

constexpr UINT IDS_CANNOT_OPEN_LINK_CODE = 10805;

class CHyperLink : public CStatic
{
public:
    // Options: 0x01 underlined, 0x02 hover colour, 0x04 sized to its text,
    // 0x08 open on button down, 0x10 take the focus on button down,
    // 0x40 never the active colour.
    static constexpr DWORD kUnderline = 0x01, kHoverColour = 0x02, kAutoSize = 0x04, kOpenOnDown = 0x08,
                           kFocusOnDown = 0x10, kNoActiveColour = 0x40;
    static COLORREF s_linkColour, s_activeColour, s_visitedColour, s_hoverColour;

    CHyperLink();
    ~CHyperLink() override;
    // A link window of its own in the parent (outside a dialog template).
    BOOL Create(const CString& text, QWidget* parent, UINT id);

    void SetURL(const CString& target, BOOL shortTip = FALSE);
    CString GetURL() const { return m_target; }
    BOOL OpenURL();
    void AutoSize();

    bool IsVisited() const { return m_visited; }
    bool IsHovering() const { return m_hover; }
    CToolTipCtrl& GetToolTip() { return m_tip; }
    DWORD m_options = 0x55;

    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    COLORREF CtlColorText() override;

private:
    void ReportOpenError(INT_PTR code);
    void Relay(UINT message, LPARAM lParam);
    CString m_target;
    bool m_active = false, m_hover = false, m_visited = false;
    CToolTipCtrl m_tip;
};

} // namespace QVXCtrl
