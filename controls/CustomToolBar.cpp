#include <controls/CustomToolBar.h>

#include <platform/win/ui/Windowing.h>

#include <QColor>
#include <QToolBar>

namespace QVXCtrl {

BOOL QVXCustomToolBar::CreateEx(CWnd* parent, DWORD controlStyle, DWORD style, RECT borders, UINT id)
{
    if (!CToolBar::CreateEx(parent, controlStyle, style, borders, id))
        return FALSE;
    ApplyColors();
    return TRUE;
}

void QVXCustomToolBar::SetColors(COLORREF from, COLORREF to)
{
    m_from = from;
    m_to = to;
    ApplyColors();
}

void QVXCustomToolBar::SetHotColors(COLORREF from, COLORREF to)
{
    m_hotFrom = from;
    m_hotTo = to;
    ApplyColors();
}

void QVXCustomToolBar::ApplyColors()
{
    QToolBar* bar = GetToolBarWidget();
    if (!bar)
        return;
    auto name = [](COLORREF c) { return ColorFromRef(c).name(); };
    bar->setStyleSheet(QStringLiteral("QToolBar { border: none; background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                                      "stop:0 %1, stop:1 %2); } QToolButton:hover { background: "
                                      "qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %3, stop:1 %4); }")
                           .arg(name(m_from), name(m_to), name(m_hotFrom), name(m_hotTo)));
}

} // namespace QVXCtrl
