/*
 * Lets the view's top strip act as the caption of its floating window. A left press there captures
 * the mouse and stores an offset, moves apply that offset to the window, and the release ends the
 * drag, with m_bDragging linking the three. These mouse cases return false even when they acted on
 * the event.
 */
#include <shell/frame/TavexDockableFormView.h>

#include <QMouseEvent>
#include <QWidget>

bool CTavexDockableFormView::OnEvent(QEvent* event)
{
    CDockablePane* pane = GetPane();
    QWidget* view = GetWidget();
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && pane && pane->IsFloating() && view &&
            mouse->position().y() < GetSystemMetrics(SM_CYCAPTION)) {
            QWidget* frame = view->window();
            const QPoint screen = mouse->globalPosition().toPoint();
            SetCapture();
            m_bDragging = 1;
            // Frame corner minus pointer, in screen coordinates: a frame at (100, 100) pressed at
            // (120, 105) stores (-20, -5), which keeps the grabbed point under the pointer.
            m_dragOffsetX = frame->x() - screen.x();
            m_dragOffsetY = frame->y() - screen.y();
        }
        return false;
    }
    case QEvent::MouseMove:
        if (m_bDragging && view) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint screen = mouse->globalPosition().toPoint();
            QWidget* frame = view->window();
            frame->move(screen.x() + m_dragOffsetX, screen.y() + m_dragOffsetY);
            if (pane)
                pane->m_ptMRUFloatPos = POINT{frame->x(), frame->y()};
        }
        return false;
    case QEvent::MouseButtonRelease:
        if (m_bDragging && view) {
            ReleaseCapture();
            // Nudged so that the floating frame lays its contents out again.
            QWidget* frame = view->window();
            const QRect g = frame->geometry();
            // Updates are off so that the one-pixel shift is not painted.
            frame->setUpdatesEnabled(false);
            frame->setGeometry(g.translated(1, 0));
            frame->setUpdatesEnabled(true);
            frame->setGeometry(g);
            frame->update();
            m_bDragging = 0;
        }
        return false;
    default:
        return CDockableFormView::OnEvent(event);
    }
}
