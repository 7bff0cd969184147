/*
 * Shows text or an icon through a QLabel and maps the style word onto its alignment. The alignment
 * is applied on subclassing only, so a later style change does not move the content. At each
 * WM_PAINT the text colour is put into the label's palette before the base class handles the
 * message.
 */
#include <platform/win/ui/ChildControl.h>
#include <platform/win/ui/GdiObjects.h>
#include <platform/win/ui/Static.h>

#include <QLabel>
#include <QPixmap>

BOOL CStatic::Create(const CString& text, DWORD style, const RECT& rect, QWidget* parent, UINT id)
{
    if (GetWidget())
        return FALSE;
    auto* label = new QLabel(text.qt(), parent);
    return tavex::win::CreateChildControl(*this, label, style, rect, id);
}

void CStatic::PreSubclassWindow()
{
    ApplyAlignment();
}

QLabel* CStatic::GetLabel() const
{
    return qobject_cast<QLabel*>(GetWidget());
}

void CStatic::ApplyAlignment()
{
    QLabel* label = GetLabel();
    if (!label)
        return;
    const DWORD style = GetStyle();
    Qt::Alignment horizontal = Qt::AlignLeft;
    // Compares the whole two-bit field because SS_ICON (3) shares bit 0 with SS_CENTER (1); an
    // icon matches neither case and stays left.
    if ((style & 0x3) == SS_CENTER)
        horizontal = Qt::AlignHCenter;
    else if ((style & 0x3) == SS_RIGHT)
        horizontal = Qt::AlignRight;
    label->setAlignment(horizontal | ((style & SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop));
}

// The pixmap replaces the label's text, and a null icon leaves the label empty. The old handle
// goes back to the caller and is not destroyed here.
HICON CStatic::SetIcon(HICON icon)
{
    const HICON old = m_icon;
    m_icon = icon;
    if (QLabel* label = GetLabel())
        label->setPixmap(icon ? QPixmap::fromImage(GetIconImage(icon)) : QPixmap());
    return old;
}

LRESULT CStatic::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        if (QLabel* label = GetLabel()) {
            const COLORREF colour = CtlColorText();
            QPalette palette = label->palette();
            const QColor wanted = colour == CLR_INVALID
                                      ? label->parentWidget()
                                            ? label->parentWidget()->palette().color(QPalette::WindowText)
                                            : palette.color(QPalette::WindowText)
                                      : ColorFromRef(colour);
            // setPalette schedules another paint, so calling it with an unchanged colour would
            // keep the label repainting.
            if (palette.color(QPalette::WindowText) != wanted) {
                palette.setColor(QPalette::WindowText, wanted);
                label->setPalette(palette);
            }
        }
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
