/*
 * Reports monitor rectangles from the override when one is set, otherwise from Qt's screens with
 * the primary moved to the front. GetDesktopResolution measures the first rectangle of that same
 * list, so it follows the override too.
 */
#include <platform/win/Monitors.h>

#include <QGuiApplication>
#include <QMutex>
#include <QRect>
#include <QScreen>

namespace tavex {
namespace {

QMutex g_overrideLock;
std::optional<std::vector<RECT>> g_override;

RECT ToRect(const QRect& r)
{
    // RECT's right and bottom lie one past the last pixel, while QRect::right() is left + width -
    // 1: a screen 1920 wide at 0 gives 1920, not 1919.
    return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

bool HaveScreens()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

std::vector<RECT> EnumerateMonitorRects()
{
    {
        QMutexLocker lock(&g_overrideLock);
        // An empty vector is still an override and reports no monitors; only nullopt falls through
        // to the screens.
        if (g_override)
            return *g_override;
    }
    std::vector<RECT> rects;
    if (!HaveScreens())
        return rects;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary)
        rects.push_back(ToRect(primary->geometry()));
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen != primary)
            rects.push_back(ToRect(screen->geometry()));
    }
    return rects;
}

bool GetDesktopResolution(SIZE* size)
{
    const std::vector<RECT> rects = EnumerateMonitorRects();
    if (rects.empty() || !size)
        return false;
    size->cx = rects.front().right - rects.front().left;
    size->cy = rects.front().bottom - rects.front().top;
    return true;
}

void SetMonitorRectsForTesting(std::optional<std::vector<RECT>> rects)
{
    QMutexLocker lock(&g_overrideLock);
    g_override = std::move(rects);
}

} // namespace tavex
