// Window placement over the widget's frame position, size and window state.
//
// The rectangle's top-left is the frame's top-left (title bar included), as
// the stored layouts mean it. Its size is the client area's: the frame's
// thickness is only known once the window manager has framed a shown
// window, so a size with the frame in it would be applied before the frame
// is known and the window would grow by the frame on every restart.
#include <platform/win/ui/Wnd.h>

#include <QEvent>
#include <QGuiApplication>
#include <QVariant>
#include <QWidget>
#include <QWindow>

namespace {

constexpr const char* kFramePositionOnShow = "tavexFramePositionOnShow";
// The rectangle last placed: a window maximised or minimised before it was
// ever framed keeps it as its normal geometry, the frame's top-left already.
constexpr const char* kPlacedRect = "tavexPlacedRect";

// Until the window is mapped its frame is unknown and Qt positions the
// client area; as it maps, the window is told to place its frame instead.
class FramePositionOnShow : public QObject
{
public:
    static FramePositionOnShow* Instance()
    {
        // Never deleted: it outlives every window it watches.
        static auto* instance = new FramePositionOnShow;
        return instance;
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show && !widget->testAttribute(Qt::WA_DontShowOnScreen)) {
            const QVariant at = widget->property(kFramePositionOnShow);
            if (at.isValid()) {
                widget->setProperty(kFramePositionOnShow, QVariant());
                if (QWindow* handle = widget->windowHandle())
                    handle->setFramePosition(at.toPoint());
            }
        }
        return false;
    }
};

// The offscreen platform draws no frame and has no window manager: the
// margins it reports frame nothing, so its windows are placed by their
// client area.
bool Offscreen()
{
    static const bool offscreen = QGuiApplication::platformName() == QLatin1String("offscreen");
    return offscreen;
}

bool Framed(const QWidget* widget)
{
    const QWindow* handle = widget->windowHandle();
    return !Offscreen() && handle && handle->isVisible() && !widget->testAttribute(Qt::WA_DontShowOnScreen);
}

void Place(QWidget* widget, const QRect& rect)
{
    if (Offscreen()) {
        widget->setGeometry(rect);
        return;
    }
    widget->setProperty(kFramePositionOnShow, QVariant());
    widget->setProperty(kPlacedRect, rect);
    widget->resize(rect.size());
    // A shown top-level moves by its frame.
    widget->move(rect.topLeft());
    if (widget->isWindow() && !Framed(widget)) {
        widget->setProperty(kFramePositionOnShow, rect.topLeft());
        widget->installEventFilter(FramePositionOnShow::Instance());
    }
}

} // namespace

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
    else if (Framed(widget) && !(state != Qt::WindowNoState && normal == widget->property(kPlacedRect).toRect()))
        normal.translate(widget->frameGeometry().topLeft() - widget->geometry().topLeft());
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
        Place(widget, rect);
        widget->showMaximized();
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        Place(widget, rect);
        widget->showMinimized();
        break;
    case 0: // SW_HIDE: placed, not shown
        widget->setWindowState(Qt::WindowNoState);
        Place(widget, rect);
        widget->hide();
        break;
    default:
        if (widget->windowState() != Qt::WindowNoState)
            widget->showNormal();
        Place(widget, rect);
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
