#include <controls/ColorStatic.h>

#include <QLabel>
#include <QPalette>

void CColorStatic::SetTextColor(COLORREF color)
{
    m_color = color;
    m_colorSet = true;
    Apply();
}

void CColorStatic::PreSubclassWindow()
{
    Apply();
}

void CColorStatic::Apply()
{
    QWidget* widget = GetWidget();
    if (!widget || !m_colorSet)
        return;
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, QColor(GetRValue(m_color), GetGValue(m_color), GetBValue(m_color)));
    widget->setPalette(palette);
    widget->update();
}

COLORREF CColorStatic::GetTextColor() const
{
    return m_colorSet ? m_color : GetSysColor(COLOR_CAPTIONTEXT);
}

COLORREF CColorStatic::GetBackColor() const
{
    return m_backSet ? m_back : GetSysColor(COLOR_BTNFACE);
}

void CColorStatic::SetBackColor(COLORREF color)
{
    m_back = color;
    m_backSet = true;
    Apply();
}

BOOL CColorStatic::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message >= WM_CTLCOLOREDIT && message <= WM_CTLCOLORSTATIC && wParam) {
        if (!IsWindowEnabled())
            return FALSE;
        auto* dc = reinterpret_cast<CtlColorDC*>(wParam);
        dc->SetTextColor(GetTextColor());
        dc->SetBkColor(GetBackColor());
        m_brush.CreateSolidBrush(GetBackColor());
        if (result)
            *result = reinterpret_cast<LRESULT>(static_cast<HBRUSH>(m_brush));
        return TRUE;
    }
    return CWnd::OnChildNotify(message, wParam, lParam, result);
}
