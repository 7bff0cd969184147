/*
 * Carries GDI-style drawing, scrolling and popup calls over to QPainter and QWidget. The calls
 * share no state, and those that return BOOL answer FALSE when a needed pointer is null. RECT has
 * exclusive right and bottom edges while QRect's are inclusive, so the scrolling code converts
 * between them. A popup is prepared once by MakeTopmostPopup and then placed and shown by
 * ShowPopup.
 */
#include <platform/win/ui/GdiObjects.h>
#include <platform/win/ui/Painting.h>
#include <platform/win/ui/Wnd.h>

#include <QApplication>
#include <QPainter>
#include <QStatusBar>
#include <QWidget>

BOOL DrawState(QPainter* dc, HICON icon, int x, int y, int cx, int cy, UINT flags)
{
    if (!dc || !icon)
        return FALSE;
    QImage image = GetIconImage(icon);
    if (image.isNull())
        return FALSE;
    const int width = cx > 0 ? cx : image.width();
    const int height = cy > 0 ? cy : image.height();
    if (flags & DSS_DISABLED) {
        // The loop below treats each pixel as a QRgb, which needs this 32-bit format. Alpha is
        // kept, so the icon's transparent parts stay transparent.
        QImage grey = image.convertToFormat(QImage::Format_ARGB32);
        for (int row = 0; row < grey.height(); ++row) {
            auto* line = reinterpret_cast<QRgb*>(grey.scanLine(row));
            for (int col = 0; col < grey.width(); ++col) {
                const int g = qGray(line[col]);
                line[col] = qRgba(g, g, g, qAlpha(line[col]));
            }
        }
        image = grey;
    }
    dc->drawImage(QRect(x, y, width, height), image);
    return TRUE;
}

BOOL ScrollWindow(QWidget* window, int dx, int dy, const RECT* rect)
{
    if (!window)
        return FALSE;
    if (rect)
        window->scroll(dx, dy, QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top));
    else
        window->scroll(dx, dy);
    return TRUE;
}

BOOL ScrollDC(QWidget* window, int dx, int dy, const RECT& scroll, RECT* update)
{
    if (!window)
        return FALSE;
    const QRect area(scroll.left, scroll.top, scroll.right - scroll.left, scroll.bottom - scroll.top);
    window->scroll(dx, dy, area);
    if (update) {
        // The band the move uncovered.
        QRect uncovered = area;
        // An area of rows 0 to 99 moved by dy = -10 uncovers rows 90 to 99: the top becomes 99 + 1
        // - 10 = 90, and update reports 90 to 100.
        if (dy > 0)
            uncovered.setHeight(dy);
        else if (dy < 0)
            uncovered.setTop(area.bottom() + 1 + dy);
        else if (dx > 0)
            uncovered.setWidth(dx);
        else if (dx < 0)
            uncovered.setLeft(area.right() + 1 + dx);
        else
            uncovered = QRect();
        *update = uncovered.isEmpty()
                      ? RECT{0, 0, 0, 0}
                      : RECT{uncovered.left(), uncovered.top(), uncovered.right() + 1, uncovered.bottom() + 1};
    }
    return TRUE;
}

LOGFONT GetStatusBarLogFont()
{
    // The style's status-bar font; a program without widgets has the default.
    QFont font = QApplication::font("QStatusBar");
    return LogFontFromQFont(font);
}

void MakeTopmostPopup(QWidget* window)
{
    if (!window)
        return;
    // Changing the flags hides a widget that is already shown, so this comes before ShowPopup.
    window->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    tavex::win::SetWidgetStyle(window, WS_POPUP);
    tavex::win::SetWidgetExStyle(window, WS_EX_TOPMOST | WS_EX_TOOLWINDOW);
}

void ShowPopup(QWidget* window, int x, int y, int cx, int cy, bool activate)
{
    if (!window)
        return;
    // Set before show(), which is when Qt reads it. It also replaces what MakeTopmostPopup set, so
    // each call decides about activation afresh.
    window->setAttribute(Qt::WA_ShowWithoutActivating, !activate);
    window->setGeometry(x, y, cx, cy);
    window->show();
    window->raise();
    if (activate)
        window->activateWindow();
}
