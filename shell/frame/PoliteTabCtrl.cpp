/*
 * Puts a veto in front of both ways of changing tabs, by call and by selection: the current window
 * is asked through IPoliteTabFrameWnd before the base class switches.
 */
#include <shell/frame/PoliteTabCtrl.h>

bool CPoliteTabCtrl::SelectTab(int index)
{
    if (index == GetCurrentTab() || index < 0 || index >= GetItemCount())
        return false;
    if (CWnd* current = GetItemWindow(GetCurrentTab())) {
        auto* polite = dynamic_cast<IPoliteTabFrameWnd*>(current);
        if (!polite || !polite->CanLeaveTab())
            return false;
    }
    return QVXCustomTabCtrl::SelectTab(index);
}

void CPoliteTabCtrl::OnSelChange()
{
    if (GetCurSel() == GetCurrentTab())
        return;
    if (CWnd* current = GetItemWindow(GetCurrentTab())) {
        auto* polite = dynamic_cast<IPoliteTabFrameWnd*>(current);
        if (!polite)
            return;
        if (!polite->CanLeaveTab()) {
            // The selection has already moved by now, so a refusal puts it back.
            SetCurSel(GetCurrentTab());
            return;
        }
    }
    QVXCustomTabCtrl::OnSelChange();
}
