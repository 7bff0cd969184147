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
