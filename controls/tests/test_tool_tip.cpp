// The rich tooltip and the balloon on a desktop of 1024 x 768: placement
// and mirroring, the window's size and shape, the shadow over what lies
// beneath, activation, what hides a tip with and without a close box, the
// hover rules over tools, and the balloon's look.
#include "ControlsTestSupport.h"

#include <controls/BalloonHelp.h>
#include <controls/ToolTip.h>

#include <platform/win/Monitors.h>
#include <platform/win/ShellExecute.h>
#include <platform/win/ui/WinApp.h>
#include <platform/win/ui/Windowing.h>

#include <QApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using controls_test::SaveShot;
using QVXCtrl::CQVXBalloonHelp;
using QVXCtrl::CQVXToolTip;

// Gives each test the same single monitor, so the expected placements do not depend on the
// machine.
class ToolTipTest : public ::testing::Test
{
protected:
    void SetUp() override { tavex::SetMonitorRectsForTesting(std::vector<RECT>{RECT{0, 0, 1024, 768}}); }
    void TearDown() override
    {
        // These three settings are shared by the whole process and not held by a tip. Left in
        // place they would reach later tests, and a shell handler that refers to a test's local
        // variables would outlive them.
        tavex::SetMonitorRectsForTesting(std::nullopt);
        CQVXToolTip::SetScreenGrabber({});
        tavex::win::SetShellExecuteHandler({});
    }
    // Builds a message with just the two fields set here, the point in screen coordinates. The
    // window handle stays null, so RelayEvent is tested by position and not by receiver.
    static MSG Message(UINT message, QPoint screen)
    {
        MSG msg{};
        msg.message = message;
        msg.pt = POINT{screen.x(), screen.y()};
        return msg;
    }
    static void SavePng(CQVXToolTip& tip, const QString& name) { tip.Render().save(controls_test::ShotPath(name)); }
};

TEST_F(ToolTipTest, ATipThatDoesNotFitLeftOfTheAnchorIsMirroredAndStaysThereWhenItFitsNowhere)
{
    CQVXToolTip tip;
    ASSERT_TRUE(tip.Create(TRUE, RECT{0, 0, 0, 0}, FALSE, FALSE));
    tip.SetDirection(0);
    // Direction 0 puts the tip to the left of the anchor, where only 30 pixels are free. Mirroring
    // gives direction 1, whose left edge is the anchor itself.
    tip.ShowTipAt(POINT{30, 400}, CString(u"A tip that needs room to the left"), static_cast<HICON>(nullptr));
    ASSERT_TRUE(tip.IsTipVisible());
    EXPECT_EQ(tip.GetShownDirection(), 1u);
    EXPECT_EQ(tip.GetPlacedRect().left(), 30);
    // QRect's bottom is the last row inside the rectangle, so one is added to reach the anchor's
    // y.
    EXPECT_EQ(tip.GetPlacedRect().bottom() + 1, 400); // above the anchor
    // The window is the placed size plus 2 pixels.
    EXPECT_EQ(tip.GetWindow()->size(), tip.GetPlacedRect().size() + QSize(2, 2));
    SavePng(tip, QStringLiteral("tooltip_mirrored"));
    // Wider than the desktop: mirrored once and left there.
    CString wide;
    for (int i = 0; i < 80; ++i)
        wide += u"wide ";
    tip.ShowTipAt(POINT{30, 400}, wide, static_cast<HICON>(nullptr));
    // Neither side has room for this text. A second flip would bring direction 0 back, so 1 shows
    // that the mirroring stops after one try.
    EXPECT_EQ(tip.GetShownDirection(), 1u);
    // Near the top: mirrored below.
    tip.SetDirection(1);
    tip.ShowTipAt(POINT{300, 5}, CString(u"below"), static_cast<HICON>(nullptr));
    // Five pixels above the anchor are too few, so 1 turns into 3, its counterpart below, and the
    // tip's top edge lies on the anchor's y.
    EXPECT_EQ(tip.GetShownDirection(), 3u);
    EXPECT_EQ(tip.GetPlacedRect().top(), 5);
}

TEST_F(ToolTipTest, TheShadowIsWhatLiesBeneathAndTheShadowColour)
{
    const QColor ground(200, 150, 100);
    // Stands in for the picture of the screen, answering with one flat colour of the size asked
    // for, so the expected shadow can be worked out from a single pixel.
    CQVXToolTip::SetScreenGrabber([ground](const QRect& rect) {
        QImage image(rect.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(ground);
        return image;
    });
    CQVXToolTip tip;
    ASSERT_TRUE(tip.Create(TRUE, RECT{0, 0, 0, 0}, FALSE, FALSE));
    tip.ShowTipAt(POINT{200, 200}, CString(u"Shadowed"), static_cast<HICON>(nullptr));
    const QImage image = tip.Render();
    SavePng(tip, QStringLiteral("tooltip_shadow_over_ground"));
    // The window's shape is the tip plus its shadow, so taking the tip away leaves just the part
    // of the shadow that shows.
    const QRegion shadow = tip.GetWindowRegion().qt().subtracted(tip.GetTipRegion().qt());
    ASSERT_FALSE(shadow.isEmpty());
    const COLORREF c24 = tip.GetColor(24);
    // The shadow is a bitwise AND per channel of the ground with colour 24. It can darken a
    // channel or leave it, never brighten it.
    const QRgb expected =
        qRgb(ground.red() & GetRValue(c24), ground.green() & GetGValue(c24), ground.blue() & GetBValue(c24));
    int checked = 0;
    for (const QRect& r : shadow)
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (x < image.width() && y < image.height()) {
                    EXPECT_EQ(image.pixel(x, y) & 0xFFFFFF, expected & 0xFFFFFF) << x << "," << y;
                    ++checked;
                }
    EXPECT_GT(checked, 10);
    // Outside the window's shape the ground stays.
    EXPECT_EQ(QColor(image.pixel(0, 0)), ground);
}

TEST_F(ToolTipTest, ATipWithoutIconOrTextIsNotShownAndATipOnRequestDoesNotTakeActivation)
{
    CQVXToolTip tip;
    ASSERT_TRUE(tip.Create(TRUE, RECT{0, 0, 0, 0}, FALSE, FALSE));
    // Neither a text nor an icon is given. The call does not fail, it just leaves the tip hidden.
    tip.ShowTipAt(POINT{100, 100}, CString(), static_cast<HICON>(nullptr));
    EXPECT_FALSE(tip.IsTipVisible());
    tip.ShowTipAt(POINT{100, 100}, CString(u"quiet"), static_cast<HICON>(nullptr));
    ASSERT_TRUE(tip.IsTipVisible());
    EXPECT_FALSE(tip.WasShownActivated());
    // Set before the show it is meant for. It is used up by that show, so activation has to be
    // asked for again each time.
    tip.SetActivateOnShow(TRUE);
    tip.ShowTipAt(POINT{100, 100}, CString(u"loud"), static_cast<HICON>(nullptr));
    EXPECT_TRUE(tip.WasShownActivated());
    tip.ShowTipAt(POINT{100, 100}, CString(u"quiet again"), static_cast<HICON>(nullptr)); // the flag was one-shot
    EXPECT_FALSE(tip.WasShownActivated());
}

TEST_F(ToolTipTest, WithACloseBoxOnlyItTheTargetTheTimerPopFocusAndDeactivationHide)
{
    QWidget owner;
    owner.setGeometry(100, 100, 400, 300);
    owner.show();
    CQVXToolTip tip;
    // Screen coordinates, well away from both the owner and the tip, so a click can be inside this
    // rectangle without touching either.
    const RECT target{600, 600, 700, 700};
    ASSERT_TRUE(tip.Create(&owner, TRUE, target, TRUE, FALSE));
    // Each cause below hides the tip, so it has to be shown anew before the next. An ASSERT inside
    // a lambda leaves only the lambda: after a failure here the test itself goes on.
    auto show = [&] {
        tip.ShowTipAt(POINT{50, 150}, CString(u"With a close box"), static_cast<HICON>(nullptr));
        ASSERT_TRUE(tip.IsTipVisible());
    };
    show();
    EXPECT_TRUE(tip.HooksInstalled());
    EXPECT_EQ(tip.GetTimerInterval(QVXCtrl::QVXTT_TIMER_HIDE), 5000);
    SavePng(tip, QStringLiteral("tooltip_close_box"));
    // Three inputs that must not hide this tip: a key sent to the owner, a button pressed outside
    // the target and a relayed key. Without a close box the key alone would be enough.
    QTest::keyClick(&owner, Qt::Key_A);
    MSG outside = Message(WM_LBUTTONDOWN, QPoint(300, 300));
    EXPECT_FALSE(tip.RelayEvent(&outside));
    MSG key = Message(WM_KEYDOWN, QPoint());
    EXPECT_FALSE(tip.RelayEvent(&key));
    EXPECT_TRUE(tip.IsTipVisible());
    // The close box.
    RECT box;
    tip.GetCloseBoxRegion().GetRgnBox(&box);
    // The region is relative to the tip's window while messages carry screen points, so the
    // window's position is added. Six pixels in from the corner lands inside the box.
    MSG close = Message(WM_LBUTTONDOWN, tip.GetWindow()->pos() + QPoint(box.left + 6, box.top + 6));
    tip.RelayEvent(&close);
    EXPECT_FALSE(tip.IsTipVisible());
    show();
    // The target answers to the right button as well; the press at (300, 300) above failed only
    // because of its place.
    MSG inTarget = Message(WM_RBUTTONDOWN, QPoint(650, 650));
    tip.RelayEvent(&inTarget);
    EXPECT_FALSE(tip.IsTipVisible());
    show();
    // Calls the timer's handler directly instead of waiting the 5 seconds.
    tip.OnTimer(QVXCtrl::QVXTT_TIMER_HIDE);
    EXPECT_FALSE(tip.IsTipVisible());
    show();
    tip.Pop();
    EXPECT_FALSE(tip.IsTipVisible());
    show();
    QFocusEvent focusOut(QEvent::FocusOut);
    QApplication::sendEvent(tip.GetWindow(), &focusOut);
    EXPECT_FALSE(tip.IsTipVisible());
    show();
    // Raises the application's signal by name, as no real loss of activation can be had here on
    // demand. The name is looked up at run time: a misspelt one would compile and simply leave the
    // tip visible.
    QMetaObject::invokeMethod(qApp, "applicationStateChanged", Q_ARG(Qt::ApplicationState, Qt::ApplicationInactive));
    EXPECT_FALSE(tip.IsTipVisible());
    // The hooks go once the loop runs.
    controls_test::Pump(30);
    EXPECT_FALSE(tip.HooksInstalled());
}

TEST_F(ToolTipTest, WithoutACloseBoxAnyKeyOrButtonHidesAndALinkOpensFirst)
{
    QWidget owner;
    owner.setGeometry(100, 100, 400, 300);
    owner.show();
    CQVXToolTip tip;
    ASSERT_TRUE(tip.Create(&owner, TRUE, RECT{0, 0, 0, 0}, FALSE, FALSE));
    tip.ShowTipAt(POINT{50, 150}, CString(u"any key"), static_cast<HICON>(nullptr));
    ASSERT_TRUE(tip.IsTipVisible());
    // The key goes to the owner and nothing is relayed by hand, so the tip has to notice it
    // through its hooks.
    QTest::keyClick(&owner, Qt::Key_A);
    EXPECT_FALSE(tip.IsTipVisible());
    tip.ShowTipAt(POINT{50, 150}, CString(u"any button"), static_cast<HICON>(nullptr));
    QTest::mouseClick(&owner, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_FALSE(tip.IsTipVisible());

    QStringList opened;
    bool hiddenWhenOpened = false;
    // Takes the place of the shell, noting what is to be opened and whether the tip was already
    // gone at that moment. It holds references to local variables, so it must not be called after
    // the test. Any answer above 32 means success in the ShellExecute convention; 42 is such a
    // value.
    tavex::win::SetShellExecuteHandler([&](LPCWSTR verb, LPCWSTR file, LPCWSTR) -> INT_PTR {
        opened << QString::fromUtf16(verb) + QLatin1Char(' ') + QString::fromUtf16(file);
        hiddenWhenOpened = !tip.IsTipVisible();
        return 42;
    });
    tip.ShowTipAt(POINT{50, 150}, CString(u"see <a=/tmp/notes.txt>the notes</a> here"), static_cast<HICON>(nullptr));
    ASSERT_TRUE(tip.IsTipVisible());
    tip.Render(); // the draw pass places the link
    // The area is relative to the tip's window, as the click below expects. Before a draw pass
    // there would be no valid place to click.
    const QRect link = tip.GetMarkup().m_linkArea;
    ASSERT_FALSE(link.isEmpty());
    QTest::mouseClick(tip.GetWindow(), Qt::LeftButton, {}, link.center());
    EXPECT_EQ(opened, QStringList{QStringLiteral("open /tmp/notes.txt")});
    // The tip is hidden before the handler runs, so what opens does not find it still on the
    // screen.
    EXPECT_TRUE(hiddenWhenOpened);
    EXPECT_FALSE(tip.IsTipVisible());
    // A help link calls the program's help.
    CWinApp app;
    tip.ShowTipAt(POINT{50, 150}, CString(u"<help=1101>help</help>"), static_cast<HICON>(nullptr));
    tip.Render();
    QTest::mouseClick(tip.GetWindow(), Qt::LeftButton, {}, tip.GetMarkup().m_helpArea.center());
    // The tag's text "1101" arrives as a number. The application object has to exist before the
    // click, since it is what records the call.
    EXPECT_EQ(app.m_lastHelpData, 1101u);
    EXPECT_EQ(app.m_lastHelpCommand, HELP_CONTEXT);
}

// A window with two tools side by side.
struct Tools {
    // The two tools are children of the owner and are deleted by it. The tip is declared last and
    // is therefore destroyed first, while the owner and the tools still exist.
    QWidget owner;
    QWidget* left;
    QWidget* right;
    CQVXToolTip tip;
    Tools()
    {
        owner.setGeometry(100, 100, 400, 300);
        left = new QWidget(&owner);
        left->setGeometry(10, 10, 100, 50);
        right = new QWidget(&owner);
        right->setGeometry(200, 10, 100, 50);
        owner.show();
        tip.Create(&owner, FALSE, RECT{0, 0, 0, 0}, FALSE, FALSE);
        tip.SetBehavior(QVXCtrl::QVXTT_INACTIVE_APP, QVXCtrl::QVXTT_INACTIVE_APP);
        // The order fixes the indices HitTest gives: the left tool is 0, the right one 1. The
        // handle is the widget's pointer in another type, so the widgets must outlive their
        // entries.
        for (QWidget* w : {left, right}) {
            QVXCtrl::tagQVXTOOLTIP_INFO tool;
            tool.hWnd = reinterpret_cast<HWND>(w);
            tool.text = w == left ? CString(u"left tool") : CString(u"right tool");
            tip.AddTool(tool);
        }
    }
    // Turns a point inside a tool into a screen point. With the owner at (100, 100), the default
    // point of the left tool is (100 + 10 + 20, 100 + 10 + 20) = (130, 130).
    QPoint Over(QWidget* w, QPoint at = QPoint(20, 20)) { return w->mapToGlobal(at); }
    // Moves the real cursor and relays the matching message. Both are needed: the message starts
    // or hides a tip, but the timers look at where the cursor is when they fire.
    void MoveTo(QPoint screen)
    {
        QCursor::setPos(screen);
        MSG msg{};
        msg.message = WM_MOUSEMOVE;
        msg.pt = POINT{screen.x(), screen.y()};
        tip.RelayEvent(&msg);
    }
};

TEST_F(ToolTipTest, AToolsTipShowsAfterTheInitialDelayAndLeavingTheToolHidesIt)
{
    Tools t;
    // HitTest takes points relative to the owner, unlike the messages. The left tool covers x from
    // 10 to 109, the right one from 200 to 299; (150, 200) is below and between them and gives -1.
    ASSERT_EQ(t.tip.HitTest(POINT{20, 20}), 0);
    EXPECT_EQ(t.tip.HitTest(POINT{250, 20}), 1);
    EXPECT_EQ(t.tip.HitTest(POINT{150, 200}), -1);
    t.MoveTo(t.Over(t.left));
    EXPECT_FALSE(t.tip.IsTipVisible());
    EXPECT_TRUE(t.tip.IsTimerActive(QVXCtrl::QVXTT_TIMER_SHOW));
    EXPECT_EQ(t.tip.GetTimerInterval(QVXCtrl::QVXTT_TIMER_SHOW), 500);
    // Runs the timer's handler at once; the cursor is still over the tool, so the tip shows.
    t.tip.OnTimer(QVXCtrl::QVXTT_TIMER_SHOW); // 500 ms later
    ASSERT_TRUE(t.tip.IsTipVisible());
    EXPECT_EQ(t.tip.GetShownTip().text, CString(u"left tool"));
    EXPECT_FALSE(t.tip.WasShownActivated());
    SavePng(t.tip, QStringLiteral("tooltip_tool"));
    // Straight onto the next tool: shown at once.
    t.MoveTo(t.Over(t.right));
    ASSERT_TRUE(t.tip.IsTipVisible());
    EXPECT_EQ(t.tip.GetShownTip().text, CString(u"right tool"));
    // Off every tool: hidden.
    t.MoveTo(t.owner.mapToGlobal(QPoint(150, 200)));
    EXPECT_FALSE(t.tip.IsTipVisible());
    // Moving within the shown tool hides it (hover flags 0).
    t.MoveTo(t.Over(t.left));
    t.tip.OnTimer(QVXCtrl::QVXTT_TIMER_SHOW);
    ASSERT_TRUE(t.tip.IsTipVisible());
    // Another point of the same tool: with no hover flag set, a move is enough to hide the tip
    // even though the tool has not changed.
    t.MoveTo(t.Over(t.left, QPoint(30, 30)));
    EXPECT_FALSE(t.tip.IsTipVisible());
    // The pointer left the tool before the delay ran out: nothing shows.
    t.MoveTo(t.Over(t.right));
    // Only the cursor moves and no message is relayed, so the tip can learn of it only by asking
    // for the position when the timer fires.
    QCursor::setPos(t.owner.mapToGlobal(QPoint(150, 200)));
    t.tip.OnTimer(QVXCtrl::QVXTT_TIMER_SHOW);
    EXPECT_FALSE(t.tip.IsTipVisible());
}

TEST_F(ToolTipTest, HoverFlagsKeepReshowAndHoldTheTip)
{
    Tools t;
    // 0x04: moving within the tool keeps it; over the tip it stays.
    t.tip.SetHoverFlags(QVXCtrl::QVXTT_HOVER_KEEP);
    t.MoveTo(t.Over(t.left));
    t.tip.OnTimer(QVXCtrl::QVXTT_TIMER_SHOW);
    ASSERT_TRUE(t.tip.IsTipVisible());
    t.MoveTo(t.Over(t.left, QPoint(40, 40)));
    EXPECT_TRUE(t.tip.IsTipVisible());
    // Taken while the tip is visible, as the window's place depends on the tip shown. The pointer
    // leaves the tool here, so what keeps the tip is being over its own window.
    const QPoint overTip = t.tip.GetWindow()->geometry().center();
    t.MoveTo(overTip);
    EXPECT_TRUE(t.tip.IsTipVisible());
    // Clear of the owner and of the tip, which shows that the flag holds only over those two
    // places.
    t.MoveTo(QPoint(900, 700));
    EXPECT_FALSE(t.tip.IsTipVisible());
    // 0x01: a move within the tool hides it and shows it again after the delay.
    t.tip.SetHoverFlags(QVXCtrl::QVXTT_HOVER_RESHOW);
    t.MoveTo(t.Over(t.left));
    t.tip.OnTimer(QVXCtrl::QVXTT_TIMER_SHOW);
    ASSERT_TRUE(t.tip.IsTipVisible());
    // Under the previous flag the same kind of move left the tip alone; setting the new flag has
    // ended that.
    t.MoveTo(t.Over(t.left, QPoint(35, 25)));
    EXPECT_FALSE(t.tip.IsTipVisible());
    EXPECT_TRUE(t.tip.IsTimerActive(QVXCtrl::QVXTT_TIMER_SHOW));
    t.tip.OnTimer(QVXCtrl::QVXTT_TIMER_SHOW);
    EXPECT_TRUE(t.tip.IsTipVisible());
    // 0x08: the hide timer leaves a tip under the pointer alone.
    t.tip.Pop();
    t.tip.SetHoverFlags(QVXCtrl::QVXTT_HOVER_HOLD);
    t.MoveTo(t.Over(t.right));
    t.tip.OnTimer(QVXCtrl::QVXTT_TIMER_SHOW);
    ASSERT_TRUE(t.tip.IsTipVisible());
    // Only the cursor is moved. A relayed move would go through the rules for leaving a tool,
    // while this part is about the check the hide timer makes.
    QCursor::setPos(t.tip.GetWindow()->geometry().center());
    t.tip.OnTimer(QVXCtrl::QVXTT_TIMER_HIDE);
    EXPECT_TRUE(t.tip.IsTipVisible());
    QCursor::setPos(QPoint(900, 700));
    t.tip.OnTimer(QVXCtrl::QVXTT_TIMER_HIDE);
    EXPECT_FALSE(t.tip.IsTipVisible());
}

TEST_F(ToolTipTest, TheBalloonHasItsLookAndOneWindowAtATime)
{
    QWidget owner;
    owner.setGeometry(100, 100, 400, 300);
    owner.show();
    CQVXBalloonHelp balloon;
    ASSERT_TRUE(balloon.Create(&owner, RECT{0, 0, 0, 0}, FALSE, FALSE));
    // While the first window exists a second Create is refused with FALSE, and the first stays
    // usable, as the next call shows.
    EXPECT_FALSE(balloon.Create(&owner, RECT{0, 0, 0, 0}, FALSE, FALSE));
    balloon.ShowBalloon(POINT{200, 150}, CString(u"Tavex Manager"), CString(u"Balloon tips have been reset."), 3);
    ASSERT_TRUE(balloon.IsTipVisible());
    // A reference to the balloon's own data, not a copy: it describes the present tip only until
    // the next one is shown.
    const QVXCtrl::tagQVXTOOLTIP_INFO& shown = balloon.GetShownTip();
    EXPECT_EQ(shown.effect, 13u);
    EXPECT_EQ(shown.granularity, 1);
    EXPECT_EQ(shown.startColor, 0xE0FFFFu);
    EXPECT_EQ(shown.middleColor, 0xCCFFFFu);
    EXPECT_EQ(shown.endColor, 0xAAFFFFu);
    EXPECT_EQ(shown.behavior, 0x27u);
    EXPECT_EQ(balloon.GetSize(4), 2);
    EXPECT_EQ(balloon.GetSize(5), 2);
    EXPECT_EQ(balloon.GetColor(25), 0u);
    EXPECT_EQ(balloon.GetShownDirection(), 1u);
    EXPECT_NE(shown.hIcon, nullptr);
    const QImage image = balloon.Render();
    image.save(controls_test::ShotPath(QStringLiteral("balloon_question")));
    // The border is black where the body's top edge runs.
    const QRect box = balloon.GetTipRegion().qt().boundingRect();
    EXPECT_EQ(QColor(image.pixel(box.center().x(), box.top())), QColor(0, 0, 0));
    // The caption is bold: its run was drawn at twice the base weight.
    EXPECT_EQ(QVXCtrl::BalloonMarkup(CString(u"C"), CString(u"T")),
              CString(u"<b><al_l>C</b><br><ct=0x000000><al_c><hr=95%><br><al_l>T</ct>"));
    // The question icon loads once.
    balloon.DestroyWindow();
    ASSERT_TRUE(balloon.Create(&owner, RECT{0, 0, 0, 0}, FALSE, FALSE));
    balloon.ShowBalloon(POINT{200, 150}, CString(u"Again"), CString(u"text"), 3);
    // Both balloons asked for icon 3, and a window was destroyed between them. The count of 1
    // shows that the icon belongs to the object and survives its window.
    EXPECT_EQ(balloon.GetQuestionIconLoads(), 1);
    // An empty caption keeps the rule and the body below an empty line.
    balloon.ShowBalloon(POINT{200, 150}, CString(), CString(u"Body only"), 1);
    ASSERT_EQ(balloon.GetMarkup().m_lineWidths.size(), 3u);
    EXPECT_EQ(balloon.GetMarkup().m_lineWidths[0], 0u);
    // The rule's width is a share of the widest line, here the body, so it is not zero although
    // the caption is.
    EXPECT_GT(balloon.GetMarkup().m_lineWidths[1], 0u);
    balloon.Render().save(controls_test::ShotPath(QStringLiteral("balloon_empty_caption")));
    // Without a window nothing shows and messages pass on.
    balloon.DestroyWindow();
    balloon.ShowBalloon(POINT{200, 150}, CString(u"x"), CString(u"y"), 1);
    // Showing without a window is allowed and does nothing, so callers need not check first.
    EXPECT_FALSE(balloon.IsTipVisible());
    MSG msg{};
    msg.message = WM_KEYDOWN;
    // TRUE here, where a tip with a window answered FALSE to the same kind of message.
    EXPECT_TRUE(balloon.RelayEvent(&msg));
}

TEST_F(ToolTipTest, TheBalloonsCaptionIsBold)
{
    // Bold caption: the measured first line is wider than the same text plain.
    CQVXBalloonHelp balloon;
    QWidget owner;
    owner.show();
    ASSERT_TRUE(balloon.Create(&owner, RECT{0, 0, 0, 0}, FALSE, FALSE));
    // The same letters serve as caption and body, so a difference in width can come only from the
    // weight.
    balloon.ShowBalloon(POINT{10, 300}, CString(u"WWWWWWWWWW"), CString(u"WWWWWWWWWW"), 0);
    const auto& widths = balloon.GetMarkup().m_lineWidths;
    ASSERT_EQ(widths.size(), 3u);
    EXPECT_GT(widths[0], widths[2]);
    // "<b>" inside the text bolds it too.
    balloon.ShowBalloon(POINT{10, 300}, CString(u"WWWWWWWWWW"), CString(u"<b>WWWWWWWWWW"), 0);
    // Equal widths show that the body's text is read as markup and not taken literally: the tag
    // adds no room, and it works without a closing one.
    EXPECT_EQ(balloon.GetMarkup().m_lineWidths[0], balloon.GetMarkup().m_lineWidths[2]);
}

} // namespace
