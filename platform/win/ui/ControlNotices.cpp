/*
 * Sends a control's message to its parent with the control's widget as lParam; when the parent is
 * missing or has no CWnd, the control's own OnChildNotify supplies the answer, 0 by default.
 */
#include <platform/win/ui/CommonControls_p.h>
#include <platform/win/ui/Wnd.h>

namespace tavex::win {

LRESULT SendToParentWithReflection(CWnd* control, UINT message, WPARAM wParam)
{
    if (!control || !control->GetWidget())
        return 0;
    const auto lParam = reinterpret_cast<LPARAM>(control->GetWidget());
    QWidget* parent = control->GetWidget()->parentWidget();
    if (!parent || !CWnd::FromHandle(parent)) {
        LRESULT result = 0;
        control->OnChildNotify(message, wParam, lParam, &result);
        return result;
    }
    return ::SendMessage(parent, message, wParam, lParam);
}

} // namespace tavex::win
