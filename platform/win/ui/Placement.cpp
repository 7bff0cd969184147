// Window placement over the widget's normal geometry and window state.
#include <platform/win/ui/Wnd.h>

#include <QWidget>

BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* placement) const
{
    QWidget* widget = GetWidget();
    if (!placement || !widget)
        return FALSE;
    *placement = WINDOWPLACEMENT{};
    placement->length = sizeof(WINDOWPLACEMENT);
    const Qt::WindowStates state = widget->windowState();
    if (state & Qt::WindowMinimized)
        placement->showCmd = SW_SHOWMINIMIZED;
    else if (state & Qt::WindowMaximized)
        placement->showCmd = SW_SHOWMAXIMIZED;
    else
        placement->showCmd = SW_SHOWNORMAL;
    // The normal geometry is kept while maximised; a hidden, never shown
    // window has none yet and answers its geometry.
    QRect normal = widget->normalGeometry();
    if (!normal.isValid() || (state == Qt::WindowNoState))
        normal = widget->geometry();
    if (widget->parentWidget())
        normal.moveTopLeft(widget->parentWidget()->mapToGlobal(normal.topLeft()));
    placement->rcNormalPosition =
        RECT{normal.left(), normal.top(), normal.left() + normal.width(), normal.top() + normal.height()};
    placement->ptMinPosition = POINT{-1, -1};
    placement->ptMaxPosition = POINT{-1, -1};
    return TRUE;
}

BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* placement)
{
    QWidget* widget = GetWidget();
    if (!placement || !widget)
        return FALSE;
    const RECT& r = placement->rcNormalPosition;
    const QRect rect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    switch (placement->showCmd) {
    case SW_SHOWMAXIMIZED:
        if (widget->isMaximized())
            widget->showNormal();
        widget->setGeometry(rect);
        widget->showMaximized();
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        widget->setGeometry(rect);
        widget->showMinimized();
        break;
    case 0: // SW_HIDE: placed, not shown
        widget->setWindowState(Qt::WindowNoState);
        widget->setGeometry(rect);
        widget->hide();
        break;
    default:
        if (widget->windowState() != Qt::WindowNoState)
            widget->showNormal();
        widget->setGeometry(rect);
        widget->show();
        break;
    }
    return TRUE;
}

BOOL CWnd::IsIconic() const
{
    return GetWidget() && GetWidget()->isMinimized();
}

BOOL CWnd::IsZoomed() const
{
    return GetWidget() && GetWidget()->isMaximized();
}
