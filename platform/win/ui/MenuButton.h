// The control kit's menu button: a tool button that drops its popup menu
// down when clicked; the chosen command is kept as the menu result and the
// button then reports BN_CLICKED to its parent. Tests: tests/test_popup_menu.cpp.
#pragma once

#include <platform/win/ui/Controls.h>

class CMenu;
class QToolButton;

class CMenuButton : public CButton
{
public:
    // A QToolButton child of the parent with the id as object name.
    BOOL Create(LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // The popup to drop down (not owned; null: the button only clicks).
    void SetMenu(CMenu* popup) { m_menu = popup; }
    CMenu* GetMenu() const { return m_menu; }
    QToolButton* GetToolButton() const;

    // The command chosen from the menu by the last click; 0 for none.
    UINT m_nMenuResult = 0;

    // What a click does: drops the menu down under the button with the
    // parent's command states, then reports the click when an item was chosen.
    virtual void OnShowMenu();

private:
    CMenu* m_menu = nullptr;
};
