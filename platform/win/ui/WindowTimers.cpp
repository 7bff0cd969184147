/*
 * Builds window timers from QTimer children of the widget, each tagged with its id in a dynamic
 * property. A tick is sent to the widget as WM_TIMER; SetTimer and KillTimer find the timer again
 * by its tag.
 */
#include <platform/win/ui/WindowTimers.h>

#include <platform/win/ui/Windowing.h>
#include <platform/win/ui/Wnd.h>

#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

const char kTimerProperty[] = "tavexWindowTimerId";

QTimer* FindTimer(QWidget* widget, UINT_PTR id)
{
    // Direct children only, so a timer with the same id on a child widget is not taken for this
    // window's.
    for (QTimer* timer : widget->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly))
        if (timer->property(kTimerProperty).toULongLong() == id)
            return timer;
    return nullptr;
}

} // namespace

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapseMs, TIMERPROC proc)
{
    auto* widget = reinterpret_cast<QWidget*>(window);
    if (!widget || !id || proc)
        return 0;
    QTimer* timer = FindTimer(widget, id);
    if (!timer) {
        timer = new QTimer(widget);
        timer->setProperty(kTimerProperty, QVariant::fromValue<qulonglong>(id));
        QPointer<QWidget> target(widget);
        QObject::connect(timer, &QTimer::timeout, widget, [target, id] {
            if (target)
                ::SendMessage(target.data(), WM_TIMER, id, 0);
        });
    }
    // Starting a running QTimer restarts it with the new interval, so a repeated id keeps one
    // timer and one connection.
    timer->start(static_cast<int>(elapseMs));
    return id;
}

BOOL KillTimer(HWND window, UINT_PTR id)
{
    auto* widget = reinterpret_cast<QWidget*>(window);
    QTimer* timer = widget ? FindTimer(widget, id) : nullptr;
    if (!timer)
        return FALSE;
    timer->stop();
    // A tick already being handled may still ask for its timer.
    timer->setProperty(kTimerProperty, QVariant());
    // KillTimer may run inside this timer's own timeout, so the object must live until control is
    // back in the event loop. With the tag cleared, a SetTimer for the same id in between makes a
    // new timer.
    timer->deleteLater();
    return TRUE;
}
