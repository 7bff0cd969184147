/*
 * Moves work onto the application's thread through Qt's event queue and remembers the main window
 * without owning it.
 */
#include <platform/win/ui/GuiThread.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QWidget>

namespace tavex::win {

namespace {
// QPointer turns null when the widget is destroyed, so no dangling pointer is handed out.
QPointer<QWidget> g_mainWidget;
}

bool IsGuiThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

void RunOnGuiThread(const std::function<void()>& step)
{
    // A blocking queued call to one's own thread would deadlock, so it runs directly.
    if (IsGuiThread()) {
        step();
        return;
    }
    QMetaObject::invokeMethod(QCoreApplication::instance(), step, Qt::BlockingQueuedConnection);
}

void PostToGuiThread(std::function<void()> step)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        step();
        return;
    }
    QMetaObject::invokeMethod(app, std::move(step), Qt::QueuedConnection);
}

QWidget* GetAppMainWidget()
{
    return g_mainWidget.data();
}

void SetAppMainWidget(QWidget* window)
{
    g_mainWidget = window;
}

} // namespace tavex::win
