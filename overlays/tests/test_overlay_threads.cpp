// Drawing on streaming threads while the UI thread edits: the shared
// threshold table is made once, and the image callout's edits wait for a
// drawing in progress.
#include "OverlayTestUtil.h"
#include "TransitionFrames.h"

#include <overlays/OverlayImage.h>
#include <overlays/Transitions.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

TEST(OverlayThreads, TwoFirstRandomCallsBuildOneTable)
{
    // Each test runs in a process of its own, so these are the first calls.
    const transitiontest::Frames f(33, 300);
    std::vector<std::uint8_t> first = f.b, second = f.b;
    std::atomic<int> ready{0};
    auto run = [&](std::vector<std::uint8_t>* out, const char16_t* name) {
        ready.fetch_add(1);
        while (ready.load() < 2) {
        }
        ApplyTransition(f.a.data(), out->data(), 0.5, &f.header, name, 0);
    };
    std::thread one(run, &first, u"RandomBars");
    std::thread two(run, &second, u"RandomDissolve");
    one.join();
    two.join();
    EXPECT_EQ(RandomThresholds()[0], 41);
    EXPECT_EQ(RandomThresholds()[1], 18467);
    std::vector<std::uint8_t> again = f.b;
    ApplyTransition(f.a.data(), again.data(), 0.5, &f.header, u"RandomBars", 0);
    EXPECT_EQ(again, first);
    again = f.b;
    ApplyTransition(f.a.data(), again.data(), 0.5, &f.header, u"RandomDissolve", 0);
    EXPECT_EQ(again, second);
}

TEST(OverlayThreads, SetRotateWaitsForADrawing)
{
    COverlayImageAbove overlay;
    QImage picture(64, 64, QImage::Format_ARGB32);
    picture.fill(0xFF336699u);
    overlay.SetSourceImage(new QImage(picture));
    overlay.VectorGrow = 1; // keep the picture across rotations
    overlay.MovieWidth = 320;
    overlay.MovieHeight = 240;
    overlay.RectDest_Width = 64;
    overlay.RectDest_Height = 64;
    overlay.DisableFading = 1;

    // A drawing holds the overlay's lock from start to end.
    std::atomic<bool> rotated{false};
    overlay.Lock.Lock();
    std::thread editor([&] {
        overlay.SetRotate(2);
        rotated = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(rotated.load()) << "returned while a drawing held the lock";
    overlay.Lock.Unlock();
    editor.join();
    EXPECT_TRUE(rotated.load());
    EXPECT_EQ(overlay.Rotate, 2);

    // Drawings and edits at once, for the thread sanitizer to watch.
    std::atomic<bool> stop{false};
    std::thread streaming([&] {
        QImage frame(320, 240, QImage::Format_RGB32);
        BITMAPINFOHEADER header = overlaytest::Header(320, 240);
        while (!stop.load())
            overlay.Render(&frame, &header, 0, 400000);
    });
    for (int i = 0; i < 200; ++i) {
        overlay.SetRotate(i % 8);
        overlay.SetUseDropShadow(i % 2);
        overlay.SetRenderCache(new QImage(8, 8, QImage::Format_ARGB32));
    }
    stop = true;
    streaming.join();
}

} // namespace
