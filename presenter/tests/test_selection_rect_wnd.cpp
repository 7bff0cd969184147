// The placement windows driven with the mouse and the arrow keys: the aspect
// kept or freed, the picture's edges and the 20-pixel minimum, the messages
// to the parent, and the outline of a disabled window.
#include "PresenterTestSupport.h"

#include <presenter/SelectionRectWnd.h>
#include <presenter/clips/PIPPosition.h>

#include <platform/win/ui/Windowing.h>

#include <QCoreApplication>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace presenter_test {
namespace {

// The dialog stand-in: counts what the window tells it.
class ParentWnd : public CWnd
{
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_SELECTION_RECT_CHANGED)
            ++changed;
        if (message == WM_PIP_RECT_TRACKING)
            ++tracking;
        return CWnd::WindowProc(message, wParam, lParam);
    }
    int changed = 0;
    int tracking = 0;
};

class PlacementWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host = new QWidget;
        host->resize(440, 340);
        parent.Attach(host);
        // A 640 x 480 frame shown at 400 x 300.
        ASSERT_TRUE(window.Create(&parent, {10, 10, 410, 310}, 1216));
        window.SetFrameSize(640, 480);
        QImage screen(640, 480, QImage::Format_RGB32);
        screen.fill(QColor(40, 60, 160));
        window.SetBackground(std::make_unique<QImage>(screen));
        QImage camera(160, 120, QImage::Format_RGB32);
        camera.fill(QColor(250, 200, 0));
        window.SetCameraPicture(std::make_unique<QImage>(camera));
        window.SetFrameRect({320, 240, 480, 360}); // 200,150 - 300,225 in the window
        host->show();
    }
    void TearDown() override
    {
        window.DestroyWindow();
        parent.Detach();
        delete host;
    }

    QWidget* W() const { return window.GetWidget(); }
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers keys = {})
    {
        QTest::mousePress(W(), Qt::LeftButton, keys, from);
        // Several steps, as a hand moves.
        for (int i = 1; i <= 4; ++i) {
            QMouseEvent move(QEvent::MouseMove, from + (to - from) * i / 4,
                             W()->mapToGlobal(from + (to - from) * i / 4), Qt::NoButton, Qt::LeftButton, keys);
            QCoreApplication::sendEvent(W(), &move);
        }
        QTest::mouseRelease(W(), Qt::LeftButton, keys, to);
        QCoreApplication::processEvents();
    }
    RECT Client() const { return window.GetTrackerRect(); }

    QWidget* host = nullptr;
    ParentWnd parent;
    CPIPRectWnd window;
};

TEST_F(PlacementWindowTest, CornerDragKeepsFourToThreeAndCtrlFreesIt)
{
    Shot(W(), QStringLiteral("placement-start"));
    Drag({298, 223}, {338, 233}); // bottom-right handle: +40, +10
    RECT r = Client();
    const int w = r.right - r.left, h = r.bottom - r.top;
    EXPECT_NEAR(double(w) / double(h), 4.0 / 3.0, 0.02) << w << " x " << h;
    EXPECT_EQ(r.left, 200);
    EXPECT_EQ(r.top, 150);
    EXPECT_EQ(parent.changed, 1);
    EXPECT_GT(parent.tracking, 0);
    Shot(W(), QStringLiteral("placement-corner-kept"));

    Drag({r.right - 2, r.bottom - 2}, {r.right + 38, r.bottom - 12}, Qt::ControlModifier);
    const RECT free = Client();
    EXPECT_EQ(free.right - free.left, w + 40);
    EXPECT_EQ(free.bottom - free.top, h - 10);
    Shot(W(), QStringLiteral("placement-corner-free"));
}

TEST_F(PlacementWindowTest, NoDragPastThePictureNorBelowTwentyPixels)
{
    // The whole rectangle dragged far to the lower right stops at the edges.
    Drag({250, 180}, {600, 600});
    RECT r = Client();
    EXPECT_EQ(r.right, 400);
    EXPECT_EQ(r.bottom, 300);
    EXPECT_EQ(r.right - r.left, 100);
    EXPECT_EQ(r.bottom - r.top, 75);

    // The top-left handle pulled past the bottom-right corner: 20 pixels on
    // the short side (26 or 27 wide for 4:3, as the float edges fall).
    Drag({r.left + 2, r.top + 2}, {r.right + 50, r.bottom + 50});
    r = Client();
    EXPECT_EQ(r.bottom - r.top, 20);
    EXPECT_NEAR(r.right - r.left, 26.5, 0.5);
    EXPECT_LE(r.right, 400);
    EXPECT_LE(r.bottom, 300);
    Shot(W(), QStringLiteral("placement-minimum"));

    // Freed from the aspect the short side still keeps 20.
    Drag({r.right - 2, r.bottom - 2}, {r.left - 60, r.bottom}, Qt::ControlModifier);
    r = Client();
    EXPECT_EQ(r.right - r.left, 20);
}

TEST_F(PlacementWindowTest, ArrowKeysMoveByAFramePixelAndStopAtTheEdge)
{
    RECT frame;
    window.GetFrameRect(frame);
    EXPECT_EQ(frame.left, 320);
    EXPECT_TRUE(window.OnArrowKey(VK_LEFT));
    RECT moved;
    window.GetFrameRect(moved);
    EXPECT_LT(moved.left, frame.left);
    EXPECT_EQ(moved.right - moved.left, frame.right - frame.left);
    EXPECT_TRUE(window.OnArrowKey(VK_DOWN));
    EXPECT_EQ(Client().top, 151);
    EXPECT_FALSE(window.OnArrowKey(VK_HOME));
    QCoreApplication::processEvents();
    EXPECT_EQ(parent.changed, 2);

    window.SetFrameRect({0, 0, 160, 120});
    const RECT before = Client();
    EXPECT_TRUE(window.OnArrowKey(VK_LEFT));
    EXPECT_TRUE(window.OnArrowKey(VK_UP));
    QCoreApplication::processEvents();
    EXPECT_EQ(Client().left, before.left);
    EXPECT_EQ(Client().top, before.top);
    EXPECT_EQ(parent.changed, 2); // nothing moved, nothing told

    // Without a frame width the horizontal keys do nothing.
    window.SetFrameSize(0, 480);
    window.SetFrameRect({0, 0, 0, 0});
    const RECT still = Client();
    EXPECT_TRUE(window.OnArrowKey(VK_RIGHT));
    EXPECT_EQ(Client().left, still.left);
}

TEST_F(PlacementWindowTest, DisabledWindowDrawsTheOutlineInTheInactiveBorderColour)
{
    auto outline = [&] { return W()->grab().toImage().pixelColor(250, 150); };
    EXPECT_EQ(outline(), QColor(0, 255, 0));
    window.EnableWindow(FALSE);
    const COLORREF inactive = GetSysColor(COLOR_INACTIVEBORDER);
    EXPECT_EQ(outline(), QColor(int(inactive & 0xFF), int((inactive >> 8) & 0xFF), int((inactive >> 16) & 0xFF)));
    Shot(W(), QStringLiteral("placement-disabled"));

    // A hidden camera picture hides the rectangle too.
    window.EnableWindow(TRUE);
    window.ShowCameraPicture(false);
    EXPECT_EQ(outline(), QColor(40, 60, 160));
}

TEST(SelectionRectTest, OpacityShowsTheScreenThroughTheCamera)
{
    QImage target(10, 10, QImage::Format_RGB32);
    target.fill(Qt::black);
    QImage white(4, 4, QImage::Format_RGB32);
    white.fill(Qt::white);
    QPainter painter(&target);
    DrawImageWithOpacity(painter, white, 0, 0, 10, 10, 50);
    painter.end();
    EXPECT_NEAR(target.pixelColor(5, 5).red(), 128, 2);
}

} // namespace
} // namespace presenter_test
