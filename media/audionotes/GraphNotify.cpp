/*
 * Hands the graph library a poster that turns graph notices into messages for a window. The window
 * handle is a QWidget pointer, and the message is queued to the application object, so the window
 * gets it later, in that object's thread, and not inside the graph's call.
 */
#include <media/audionotes/GraphNotify.h>

#include <platform/dshow/FilterGraph.h>
#include <platform/win/ui/Wnd.h>

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include <mutex>

void InstallGraphNotifyPoster()
{
    static std::once_flag once;
    std::call_once(once, [] {
        tavex::dshow::SetGraphNotifyPoster([](OAHWND hwnd, LONG msg, LONG_PTR instance) {
            auto* widget = reinterpret_cast<QWidget*>(hwnd);
            if (!widget || !QCoreApplication::instance())
                return;
            // The window may go before the message arrives.
            QPointer<QWidget> target(widget);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [target, msg, instance] {
                    // The pointer reads null once the widget is destroyed, and the message is then
                    // dropped.
                    if (target)
                        ::SendMessage(target.data(), static_cast<UINT>(msg), 0, static_cast<LPARAM>(instance));
                },
                Qt::QueuedConnection);
        });
    });
}
