// The record button: its pictures by mode and enabled state, the overlay
// by start condition, the tip table, hot tracking and the pressed offset.
#include "ControlsTestSupport.h"

#include <controls/CaptureButton.h>

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace controls_test;

// Puts a capture button over a plain QPushButton in a small host window. The host stays hidden
// unless a test shows it.
struct CaptureFixture {
    CaptureFixture()
    {
        host.resize(80, 80);
        // The host owns the push button as its Qt parent, so nothing here deletes it.
        auto* push = new QPushButton(&host);
        push->setGeometry(4, 4, 20, 20);
        button.SubclassWindow(push);
    }
    QImage Shot(const QString& name) { return SaveShot(button.GetWidget(), name); }
    // Members are destroyed in reverse order, so the button wrapper goes first, while the widget
    // it took over still exists inside the host.
    QWidget host;
    CCaptureButton button;
};

TEST(CCaptureButton, PicturesFollowTheModeAndTheEnabledState)
{
    CaptureFixture f;
    struct Case {
        int mode;
        bool enabled;
        UINT normal, hot, pressed;
    };
    // Mode 3 shares the pictures of mode 0. Disabled, modes 0 and 4 show one picture for all three
    // states, whereas mode 1 keeps its own set. The rows run on one button, so their order counts:
    // the last row expects what the row before it loaded.
    const Case cases[] = {
        {1, true, 11156, 11157, 11158},
        {2, true, 11146, 11147, 11148},
        {0, true, 11143, 11144, 11145},
        {3, true, 11143, 11144, 11145},
        {4, false, 11155, 11155, 11155},
        {0, false, 11155, 11155, 11155},
        {1, false, 11156, 11157, 11158},
        // Above 4: the pictures loaded stay.
        {5, false, 11156, 11157, 11158},
    };
    for (const Case& c : cases) {
        f.button.EnableWindow(c.enabled ? TRUE : FALSE);
        f.button.SetMode(c.mode);
        EXPECT_EQ(f.button.GetImageId(0), c.normal) << c.mode << ' ' << c.enabled;
        EXPECT_EQ(f.button.GetImageId(1), c.hot) << c.mode;
        EXPECT_EQ(f.button.GetImageId(2), c.pressed) << c.mode;
    }
    // Enabled state and mode are set first so that a known picture is loaded when FitToImage
    // measures it. The button grows from 20 x 20 to 48 x 48 and keeps its corner at (4, 4).
    f.button.EnableWindow(TRUE);
    f.button.SetMode(0);
    f.button.FitToImage();
    EXPECT_EQ(f.button.GetWidget()->size(), QSize(48, 48));
    EXPECT_EQ(f.button.GetWidget()->pos(), QPoint(4, 4));
    f.Shot(QStringLiteral("capture_button_mode0"));
    f.button.EnableWindow(FALSE);
    f.Shot(QStringLiteral("capture_button_mode0_disabled"));
}

TEST(CCaptureButton, StartConditionOutsideTheTableKeepsTheOverlay)
{
    CaptureFixture f;
    // A new button already has the overlay of condition 0, before any condition is set.
    EXPECT_EQ(f.button.GetOverlayId(), 11154u);
    // The index is the start condition, 0 to 6; conditions 4 and 5 share one overlay.
    const UINT overlays[] = {11154, 11152, 11149, 11150, 11151, 11151, 11153};
    for (int i = 0; i < 7; ++i) {
        f.button.SetStartCondition(i);
        EXPECT_EQ(f.button.GetOverlayId(), overlays[i]) << i;
    }
    // Condition 2 is set first because it tells ignoring from clamping: 7 clamped to 6 would give
    // 11153 and -1 clamped to 0 would give 11154, while an ignored value leaves 11149.
    f.button.SetStartCondition(2);
    f.button.SetStartCondition(7);
    f.button.SetStartCondition(-1);
    EXPECT_EQ(f.button.GetStartCondition(), 2);
    EXPECT_EQ(f.button.GetOverlayId(), 11149u);
}

TEST(CCaptureButton, TipsFollowModeAndStartCondition)
{
    CaptureFixture f;
    struct Case {
        int mode, condition;
        const char16_t* tip;
    };
    // Both values select the tip. A combination without a text of its own, such as mode 1 with
    // condition 0, yields a single space and not an empty string.
    const Case cases[] = {
        {0, 0, u"Click to start recording"},
        {2, 0, u"Click to stop recording"},
        {0, 1, u"Click to wait for mouse click"},
        {1, 4, u"Click to stop waiting for specified start time"},
        {2, 2, u"Waiting for application launch"},
        {2, 3, u"Waiting for application exit"},
        {2, 6, u"Waiting for Observer to stop recording"},
        {1, 0, u" "},
    };
    for (const Case& c : cases) {
        f.button.SetMode(c.mode);
        f.button.SetStartCondition(c.condition);
        EXPECT_EQ(f.button.GetTipText(), CString(c.tip)) << c.mode << ' ' << c.condition;
    }
    // Saving and test runs: one text whatever the start condition.
    for (int mode : {3, 4}) {
        f.button.SetMode(mode);
        for (int condition = 0; condition < 7; ++condition) {
            f.button.SetStartCondition(condition);
            EXPECT_EQ(f.button.GetTipText(),
                      CString(mode == 3 ? u"Saving the recording" : u"A test recording is running"));
        }
    }
}

TEST(CCaptureButton, HotAndPressedPicturesWithTheOverlayMovedByOne)
{
    CaptureFixture f;
    // The pixel positions below assume the full 48 x 48 picture, with (24, 24) at its centre, so
    // the button is fitted before the first shot.
    f.button.FitToImage();
    f.button.SetStartCondition(1);
    f.host.show();
    QWidget* w = f.button.GetWidget();
    const QImage normal = f.Shot(QStringLiteral("capture_button_normal"));
    // The white fill shows only where the picture is transparent.
    EXPECT_EQ(normal.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(normal.pixelColor(24, 24), QColor(220, 30, 30));
    // The position travels in lParam, x in the low word and y in the high word; (10, 10) lies
    // inside the button.
    f.button.SendMessage(WM_MOUSEMOVE, 0, MAKELONG(10, 10));
    EXPECT_TRUE(f.button.IsHot());
    const QImage hot = f.Shot(QStringLiteral("capture_button_hot"));
    EXPECT_NE(hot.pixelColor(24, 24), normal.pixelColor(24, 24));
    f.button.SendMessage(WM_MOUSELEAVE);
    EXPECT_FALSE(f.button.IsHot());
    // Leaving must restore the picture completely, so the whole image is compared and not just one
    // pixel.
    EXPECT_EQ(f.Shot(QStringLiteral("capture_button_left")), normal);

    // The wrapper works on the widget it was given and does not replace it, so the cast finds the
    // fixture's push button again.
    auto* push = qobject_cast<QPushButton*>(w);
    ASSERT_NE(push, nullptr);
    // setDown gives the pressed look without a mouse press, so no click is triggered when it is
    // taken back.
    push->setDown(true);
    const QImage pressed = f.Shot(QStringLiteral("capture_button_pressed"));
    push->setDown(false);
    EXPECT_NE(pressed.pixelColor(24, 8), normal.pixelColor(24, 8));
    // The overlay's mark, one pixel right and down when pressed.
    const QColor mark(30, 30, 200);
    int markX = -1, markY = -1;
    // Searches the lower right part row by row and stops at the first match, which is therefore on
    // the top row of the mark. The outer loop ends once markX is set, because the break leaves
    // only the inner one.
    for (int y = 30; y < 48 && markX < 0; ++y)
        for (int x = 30; x < 48; ++x)
            if (normal.pixelColor(x, y) == mark) {
                markX = x, markY = y;
                break;
            }
    // Without a match both values stay -1 and the pixel checks below would read outside the
    // picture.
    ASSERT_GE(markX, 0);
    EXPECT_EQ(pressed.pixelColor(markX + 1, markY + 1), mark);
    // After the shift this place shows what was one pixel up and left, in a row where the search
    // found no mark. A mark first found at (33, 35) is thus expected at (34, 36) and no longer at
    // (33, 35).
    EXPECT_NE(pressed.pixelColor(markX, markY), mark);
}

} // namespace
