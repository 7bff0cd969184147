// A grabbed frame reaches its window as message 2011, and is freed when it
// cannot: no window, a window without its widget, or a window that went
// before the queued message arrived (also from the engine's action thread).
#include "EngineDoubles.h"

#include <media/GrabbedFrame.h>

#include <platform/win/ui/GdiPlus.h>
#include <platform/win/ui/Wnd.h>

#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using namespace tavex::media::testing;

namespace {

std::atomic<int> g_freedFrames{0};

// A 4 x 4 picture whose pixels say when the last copy of it is gone.
Gdiplus::Bitmap* TrackedFrame()
{
    auto* pixels = new uchar[4 * 4 * 4]();
    return new Gdiplus::Bitmap(
        pixels, 4, 4, QImage::Format_RGB32,
        [](void* data) {
            delete[] static_cast<uchar*>(data);
            ++g_freedFrames;
        },
        pixels);
}

TEST(GrabbedFrame, AFrameThatCannotReachItsWindowIsFreed)
{
    struct Case {
        const char* label;
        bool window, widget, widgetGoesBeforeDelivery;
        BOOL posted;
        int received;
    };
    const Case cases[] = {
        {"no window", false, false, false, FALSE, 0},
        {"a window without its widget", true, false, false, FALSE, 0},
        {"a window that goes before delivery", true, true, true, TRUE, 0},
        {"a window that takes it", true, true, false, TRUE, 1},
    };
    for (const Case& c : cases) {
        g_freedFrames = 0;
        FrameTarget window;
        if (!c.widget)
            window.DestroyWidget();
        EXPECT_EQ(PostGrabbedFrame(c.window ? &window : nullptr, TrackedFrame()), c.posted) << c.label;
        if (c.widgetGoesBeforeDelivery)
            window.DestroyWidget();
        QCoreApplication::processEvents();
        EXPECT_EQ(window.m_frames, c.received) << c.label;
        EXPECT_EQ(g_freedFrames, 1) << c.label;
    }
}

// An engine whose grabs give tracked frames.
class TrackingEngine : public TestEngine
{
public:
    using TestEngine::TestEngine;

protected:
    HRESULT GrabFrame(LONGLONG t, Gdiplus::Bitmap** bitmap, int valueA, int valueB) override
    {
        Gdiplus::Bitmap* ignored = nullptr;
        TestEngine::GrabFrame(t, &ignored, valueA, valueB);
        delete ignored;
        *bitmap = TrackedFrame();
        return S_OK;
    }
};

TEST(GrabbedFrame, AGrabForAWindowThatGoesBeforeItsMessageIsFreed)
{
    g_freedFrames = 0;
    CallLog log;
    TrackingEngine engine(&log);
    auto window = std::make_unique<FrameTarget>();
    engine.PostAction(NewGrabAction(40, window.get(), 0, 0, 0), FALSE);
    ASSERT_TRUE(log.WaitFor(1));
    // The thread has posted the frame once it has stopped.
    engine.KillActionThread(TRUE);
    window.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(g_freedFrames, 1);
}

} // namespace
