#include <platform/win/ui/ChildControl.h>

namespace tavex::win {

BOOL CreateChildControl(CWnd& control, QWidget* widget, DWORD style, const RECT& rect, UINT id)
{
    if (!widget)
        return FALSE;
    widget->setObjectName(QString::number(id));
    SetWidgetStyle(widget, style);
    widget->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    if (!control.SubclassWindow(widget)) {
        delete widget;
        return FALSE;
    }
    control.SetDlgCtrlID(static_cast<int>(id));
    widget->setVisible((style & WS_VISIBLE) != 0);
    return TRUE;
}

} // namespace tavex::win
