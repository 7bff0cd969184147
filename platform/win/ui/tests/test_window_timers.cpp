// Window timers: ticks reach the window as WM_TIMER with their id, a killed
// timer ticks no more, and a window that is gone takes its timers along.
#include <platform/win/ui/WindowTimers.h>
#include <platform/win/ui/Windowing.h>
#include <platform/win/ui/Wnd.h>

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <map>

namespace {

// TickCounter counts WM_TIMER messages per timer id, which arrives in wParam, and lets other
// messages through to CWnd. The tests attach it to a widget, set timers on its handle and let Qt's
// event loop run until enough ticks have come or the time limit is reached.
class TickCounter : public CWnd
{
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_TIMER) {
            ++ticks[wParam];
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::map<UINT_PTR, int> ticks;
};

TEST(WindowTimers, TicksComeByIdUntilTheTimerIsKilled)
{
    QWidget widget;
    TickCounter window;
    ASSERT_TRUE(window.SubclassWindow(&widget));
    const HWND hwnd = window.GetSafeHwnd();
    EXPECT_EQ(SetTimer(hwnd, 7, 5, nullptr), 7u);
    EXPECT_EQ(SetTimer(hwnd, 8, 5, nullptr), 8u);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.ticks[7] >= 3 && window.ticks[8] >= 3; }, 5000));

    EXPECT_TRUE(KillTimer(hwnd, 7));
    // The first call removed the timer, so the second finds none to remove.
    EXPECT_FALSE(KillTimer(hwnd, 7));
    const int seven = window.ticks[7], eight = window.ticks[8];
    // Three more ticks of timer 8 give timer 7 ample time to show itself if it were still running.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.ticks[8] >= eight + 3; }, 5000));
    EXPECT_EQ(window.ticks[7], seven);
    EXPECT_TRUE(KillTimer(hwnd, 8));
    window.Detach();
}

TEST(WindowTimers, NoWindowOrNoIdSetsNoTimer)
{
    QWidget widget;
    EXPECT_EQ(SetTimer(nullptr, 1, 10, nullptr), 0u);
    // Id 0 is refused even for a real window, as 0 is the value that reports failure.
    EXPECT_EQ(SetTimer(reinterpret_cast<HWND>(&widget), 0, 10, nullptr), 0u);
    EXPECT_FALSE(KillTimer(nullptr, 1));
    EXPECT_FALSE(KillTimer(reinterpret_cast<HWND>(&widget), 1));
}

} // namespace
