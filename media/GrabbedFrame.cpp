#include <media/GrabbedFrame.h>

#include <interfaces/PlayerInterfaces.h>

#include <platform/win/ui/GdiPlus.h>
#include <platform/win/ui/Wnd.h>

#include <QPointer>
#include <QWidget>

#include <memory>

BOOL PostGrabbedFrame(CWnd* target, Gdiplus::Bitmap* bitmap)
{
    // Shared so the queued call stays copyable; whoever drops the last
    // reference without delivering frees the frame.
    auto frame = std::make_shared<std::unique_ptr<Gdiplus::Bitmap>>(bitmap);
    QWidget* widget = target ? reinterpret_cast<QWidget*>(target->GetSafeHwnd()) : nullptr;
    if (!*frame || !widget)
        return FALSE;
    QPointer<QWidget> receiver(widget);
    // Qt drops a queued call whose receiver is destroyed; the frame goes with it.
    return QMetaObject::invokeMethod(
        widget,
        [receiver, frame] {
            if (receiver)
                ::SendMessage(receiver.data(), WM_GRABBED_FRAME, reinterpret_cast<WPARAM>(frame->release()), 0);
        },
        Qt::QueuedConnection);
}
