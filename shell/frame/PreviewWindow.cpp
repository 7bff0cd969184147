/*
 * Shows one borrowed image: the set-image message stores the pointer and repaints, and the paint
 * event draws into the rectangle that ImageRect works out from the widget's current size. The
 * sender must keep the image alive until another pointer or 0 replaces it.
 */
#include <shell/frame/PreviewWindow.h>

#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <cmath>

BOOL CPreviewWindow::Create(CWnd* parent, const RECT& rect, UINT id)
{
    if (GetWidget())
        return FALSE;
    auto* widget = new QWidget(parent ? parent->GetChildParent() : nullptr);
    widget->setGeometry(CRect(rect).qt());
    SubclassWindow(widget);
    SetDlgCtrlID(static_cast<int>(id));
    widget->setProperty("tavex.class", QStringLiteral("PreviewWindow"));
    widget->show();
    return TRUE;
}

LRESULT CPreviewWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PREVIEW_SET_IMAGE) {
        m_image = reinterpret_cast<const QImage*>(lParam);
        // The image may arrive before the window exists; it is kept for the first paint.
        if (GetWidget())
            GetWidget()->repaint();
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

QRect CPreviewWindow::ImageRect() const
{
    QWidget* w = GetWidget();
    if (!w || !m_image || m_image->isNull())
        return {};
    const double cw = w->width(), ch = w->height(), iw = m_image->width(), ih = m_image->height();
    // The smaller ratio wins, so the whole image fits: 400x100 in a 200x400 window scales by 0.5
    // to 200x50, placed at y 175.
    const double scale = (ch > 0 && cw / ch > iw / ih) ? ch / ih : cw / iw;
    const double dw = iw * scale, dh = ih * scale;
    return QRect(static_cast<int>(std::lround((cw - dw) / 2)), static_cast<int>(std::lround((ch - dh) / 2)),
                 static_cast<int>(std::lround(dw)), static_cast<int>(std::lround(dh)));
}

bool CPreviewWindow::OnEvent(QEvent* event)
{
    if (event->type() != QEvent::Paint || !m_image || m_image->isNull())
        return false;
    QPainter painter(GetWidget());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The area around the image is left as it is.
    painter.drawImage(ImageRect(), *m_image);
    return true;
}
