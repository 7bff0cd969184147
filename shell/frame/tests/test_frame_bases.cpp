// The frame and window bases: the splitter's minimums, the polite tabs, the
// floating pane's drag strip, the preview's centring, the view frame's
// recording, the registered messages.
#include "FrameTestSupport.h"

#include <presenter/clips/ClipBase.h>
#include <shell/frame/Globals.h>
#include <workspace/MinSplitterWnd.h>
#include <shell/frame/PoliteTabCtrl.h>
#include <shell/frame/PreviewWindow.h>
#include <shell/frame/TavexDockableFormView.h>
#include <workspace/ViewFrame.h>

#include <project/ManagerProject.h>

#include <platform/win/WindowMessages.h>

#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A splitter of two columns with the Analyze mode's minimums (97, 300).
struct SplitterFixture {
    SplitterFixture()
    {
        parent.Create(nullptr, u"Parent", WS_OVERLAPPEDWINDOW, RECT{0, 0, 1000, 600});
        splitter.CreateStatic(&parent, 1, 2, WS_CHILD | WS_VISIBLE, 4711);
        // The two numbers after the column are its ideal width and its minimum: column 0 wants 200
        // and may shrink to 97.
        splitter.SetColumnInfo(0, 200, 97);
        splitter.SetColumnInfo(1, 0, 300);
        splitter.SetPane(0, 0, new QWidget);
        splitter.SetPane(0, 1, new QWidget);
    }
    // Declared before the splitter so that it is destroyed after it; the splitter never outlives
    // its parent.
    CFrameWnd parent;
    CMinSplitterWnd splitter;
};

} // namespace

TEST(MinSplitterWnd, AskedBelowItsMinimumKeepsTheMinimumWidthAndTheRequestedRightEdge)
{
    SplitterFixture f;
    const SIZE minimum = f.splitter.GetMinimumSize();
    // The sum is 408, which is why a request for 600 passes through and the requests for 100 are
    // widened.
    EXPECT_EQ(minimum.cx, 2 * 2 + 97 + 300 + 7);
    struct Case {
        int currentX, x, width;
        int expectedX, expectedWidth;
    };
    // The third case asks for the span 300 to 400; at 408 wide with the right edge kept, x becomes
    // -8, so a negative position is an accepted result.
    for (const Case& c : {Case{10, 10, 600, 10, 600},                             // wide enough: untouched
                          Case{10, 10, 100, 10, minimum.cx},                      // left edge stays
                          Case{10, 300, 100, 300 + 100 - minimum.cx, minimum.cx}, // right edge stays
                          Case{300, 10, 100, 10, minimum.cx}}) {                  // moved left: left edge
        // The position before the call decides which edge is kept: a request further right than
        // currentX keeps the right edge, otherwise the left one stays. Each case therefore places
        // the widget first.
        f.splitter.GetWidget()->move(c.currentX, 0);
        f.splitter.MoveWindow(c.x, 0, c.width, 400);
        const QRect g = f.splitter.GetWidget()->geometry();
        EXPECT_EQ(g.x(), c.expectedX) << c.currentX << " " << c.x << " " << c.width;
        EXPECT_EQ(g.width(), c.expectedWidth);
    }
}

TEST(MinSplitterWnd, LaidOutTooSmallGivesEachPaneItsMinimum)
{
    struct Case {
        int space;
        int ideal0;
        int expected0, expected1;
    };
    // Space for both and the bar, just the minimums, less than the minimums, nothing.
    for (const Case& c :
         {Case{800, 200, 200, 593}, Case{404, 200, 97, 300}, Case{200, 200, 97, 300}, Case{-5, 200, 97, 300}}) {
        std::vector<CRowColInfo> columns(2);
        columns[0] = CRowColInfo{97, c.ideal0, 0};
        columns[1] = CRowColInfo{300, 0, 0};
        // With 800 to share, column 0 gets its ideal 200 and column 1 the remaining 800 - 200 - 7
        // = 593. At 404, which is 97 + 300 + 7, the ideal yields to the minimum. Below that the
        // columns keep their minimums and overrun the space, even when it is negative.
        CMinSplitterWnd::LayoutRowCol(columns, c.space, 7);
        EXPECT_EQ(columns[0].nCurSize, c.expected0) << c.space;
        EXPECT_EQ(columns[1].nCurSize, c.expected1) << c.space;
    }
    SplitterFixture f;
    f.splitter.MoveWindow(0, 0, 200, 300);
    // MoveWindow widens a request of 200 to the minimum, so the Qt widget is resized directly to
    // bring about a size that is really too small for the layout.
    f.splitter.GetWidget()->resize(200, 300); // laid out smaller than asked for
    f.splitter.RecalcLayout();
    EXPECT_EQ(f.splitter.GetPane(0, 0)->width(), 97);
    EXPECT_EQ(f.splitter.GetPane(0, 1)->width(), 300);
}

TEST(MinSplitterWnd, ADraggedBarStopsAtTheNeighboursMinimums)
{
    SplitterFixture f;
    f.splitter.MoveWindow(0, 0, 800, 300);
    POINT left{10, 50}, right{790, 50};
    f.splitter.LimitTrackPoint(201, left);
    f.splitter.LimitTrackPoint(201, right);
    // Both points start beyond their limits. The left one stops where column 0 still has its 97,
    // the right one at 800 - 2 - 300 - 6 = 492, which leaves column 1 its 300.
    EXPECT_EQ(left.x, 97);
    EXPECT_EQ(right.x, 800 - 2 - 300 - 2 * 3);
}

namespace {

// A page whose consent the test can switch. It derives from the interface as well as from
// CFrameWnd because the tab control looks for the interface by dynamic_cast from the page's CWnd,
// and treats a page without it as one that refuses.
class PoliteFrame : public CFrameWnd, public IPoliteTabFrameWnd
{
public:
    bool CanLeaveTab() override { return canLeave; }
    bool canLeave = true;
};

} // namespace

TEST(PoliteTabCtrl, AFrameThatRefusesKeepsItsTab)
{
    CFrameWnd host;
    host.Create(nullptr, u"Tabs", WS_OVERLAPPEDWINDOW, RECT{0, 0, 500, 400});
    CPoliteTabCtrl tabs;
    ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 500, 400}, &host, 1038));
    PoliteFrame pages[2];
    for (PoliteFrame& page : pages)
        page.Create(nullptr, u"", WS_CHILD, RECT{28, 26, 497, 380}, &tabs);
    tabs.AddTab(u"Analyze", &pages[0], 131);
    tabs.AddTab(u"Graph", &pages[1], 1393);
    ASSERT_TRUE(tabs.SelectPage(0));
    host.GetWidget()->show();
    // The page still consents at this point, so both refusals come from the index checks and not
    // from CanLeaveTab.
    EXPECT_FALSE(tabs.SelectTab(0)); // current
    EXPECT_FALSE(tabs.SelectTab(2)); // out of range

    pages[0].canLeave = false;
    EXPECT_FALSE(tabs.SelectTab(1));
    // A click has to be refused just as the call was. The selection is checked besides the current
    // tab because OnSelChange restores it in a step of its own.
    QTest::mouseClick(tabs.GetWidget(), Qt::LeftButton, {}, tabs.GetTabRect(1).qt().center());
    EXPECT_EQ(tabs.GetCurrentTab(), 0);
    EXPECT_EQ(tabs.GetCurSel(), 0);
    EXPECT_TRUE(pages[0].IsWindowVisible());
    frame_test::SaveShot(host.GetWidget(), QStringLiteral("polite_tab_refused"));

    pages[0].canLeave = true;
    QTest::mouseClick(tabs.GetWidget(), Qt::LeftButton, {}, tabs.GetTabRect(1).qt().center());
    EXPECT_EQ(tabs.GetCurrentTab(), 1);
    EXPECT_TRUE(pages[1].IsWindowVisible());
    EXPECT_FALSE(pages[0].IsWindowVisible());
    frame_test::SaveShot(host.GetWidget(), QStringLiteral("polite_tab_switched"));
}

TEST(TavexDockableFormView, AFloatingPaneMovesByItsViewsTopStripADockedOneDoesNot)
{
    CFrameWnd frame;
    frame.Create(nullptr, u"Dock site", WS_OVERLAPPEDWINDOW, RECT{0, 0, 600, 400});
    frame.GetWidget()->show();
    CDockablePane pane;
    ASSERT_TRUE(pane.Create(u"Video Player", &frame, 59650, CBRS_ALIGN_LEFT));
    CTavexDockableFormView view;
    ASSERT_TRUE(view.Create(&pane, 59651));
    frame.RecalcLayout();
    frame_test::Pump();

    // Docked: a drag in the strip moves nothing.
    const QPoint dockedAt = pane.GetWidget()->pos();
    // At y 5 the press lies inside the caption-high strip, so it is the pane's docked state alone
    // that prevents the drag.
    QTest::mousePress(view.GetWidget(), Qt::LeftButton, {}, QPoint(20, 5));
    QTest::mouseMove(view.GetWidget(), QPoint(60, 45));
    QTest::mouseRelease(view.GetWidget(), Qt::LeftButton, {}, QPoint(60, 45));
    EXPECT_FALSE(view.IsDragging());
    EXPECT_EQ(pane.GetWidget()->pos(), dockedAt);
    EXPECT_TRUE(view.IsPaneHidden());

    pane.Float(POINT{100, 100});
    ASSERT_NE(pane.GetFloatingFrame(), nullptr);
    frame_test::Pump();
    EXPECT_FALSE(view.IsPaneHidden());
    QWidget* floating = pane.GetFloatingFrame()->GetWidget();
    const QPoint start = floating->pos();
    // Below the strip: no drag.
    QTest::mousePress(view.GetWidget(), Qt::LeftButton, {}, QPoint(20, GetSystemMetrics(SM_CYCAPTION) + 5));
    // Now the pane floats, but a press five pixels below the strip fails the height test.
    EXPECT_FALSE(view.IsDragging());
    QTest::mouseRelease(view.GetWidget(), Qt::LeftButton, {}, QPoint(20, GetSystemMetrics(SM_CYCAPTION) + 5));
    // In the strip: the floating frame follows.
    QTest::mousePress(view.GetWidget(), Qt::LeftButton, {}, QPoint(20, 5));
    EXPECT_TRUE(view.IsDragging());
    const QPoint screenStart = view.GetWidget()->mapToGlobal(QPoint(20, 5));
    // Built by hand so that the global point can move by (40, 30) while the local one stays put.
    // The view's move handling reads the global position alone, and the frame must follow by the
    // same amount.
    QMouseEvent move(QEvent::MouseMove, QPointF(20, 5), QPointF(screenStart + QPoint(40, 30)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    // The frame moves under the pointer: the point in the view stays (20, 5).
    QCoreApplication::sendEvent(view.GetWidget(), &move);
    EXPECT_EQ(floating->pos(), start + QPoint(40, 30)) << "moved by the drag";
    EXPECT_EQ(pane.m_ptMRUFloatPos.x, floating->x());
    EXPECT_EQ(pane.m_ptMRUFloatPos.y, floating->y());
    QTest::mouseRelease(view.GetWidget(), Qt::LeftButton, {}, QPoint(20, 5));
    EXPECT_FALSE(view.IsDragging());
    frame_test::SaveShot(floating, QStringLiteral("floating_pane_moved"));
}

TEST(PreviewWindow, AWideImageInATallWindowIsCentredWithBandsAboveAndBelow)
{
    CFrameWnd host;
    host.Create(nullptr, u"Preview", WS_OVERLAPPEDWINDOW, RECT{0, 0, 200, 400});
    CPreviewWindow preview;
    ASSERT_TRUE(preview.Create(&host, RECT{0, 0, 200, 400}, 1072));
    host.GetWidget()->show();
    // The preview gets this image's address and no copy, so the image has to stay alive as long as
    // the preview may paint it.
    QImage wide(400, 100, QImage::Format_RGB32);
    wide.fill(Qt::red);
    QWidget* w = preview.GetWidget();
    // The preview paints nothing outside the image, so the bands show the widget's own background.
    // Filling it with white gives the pixel checks a known colour that differs from the red image.
    w->setAutoFillBackground(true);
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, Qt::white);
    w->setPalette(palette);
    preview.SendMessage(WM_PREVIEW_SET_IMAGE, 0, reinterpret_cast<LPARAM>(&wide));
    EXPECT_EQ(preview.ImageRect(), QRect(0, 175, 200, 50));
    const QImage shot = frame_test::SaveShot(w, QStringLiteral("preview_wide_centred"));
    // The image covers rows 175 to 224, so row 200 falls inside it, and rows 20 and 380 fall in
    // the bands above and below.
    EXPECT_EQ(QColor(shot.pixel(100, 200)), QColor(Qt::red));
    EXPECT_EQ(QColor(shot.pixel(100, 20)), QColor(Qt::white));
    EXPECT_EQ(QColor(shot.pixel(100, 380)), QColor(Qt::white));
    // Takes the pointer back before the image, declared after the preview and so destroyed first,
    // goes out of scope.
    preview.SendMessage(WM_PREVIEW_SET_IMAGE, 0, 0);
    EXPECT_TRUE(preview.ImageRect().isEmpty());
}

namespace {

// Overrides the propagation without calling the base, so a frame without any views can be driven
// and the count is the one effect.
class CountingFrame : public CViewFrame
{
public:
    void PropagateSession() override { ++propagated; }
    int propagated = 0;
};

} // namespace

TEST(ViewFrame, ADeletedRecordingClearsItsFrameATitleClipsIdentityDoesNot)
{
    // The project is one shared instance, so it is dropped before and after the test; one left by
    // an earlier test could contain recordings.
    CManagerProject::DestroyInstance();
    CManagerProject::GetInstance(); // an empty project: no recording is in it
    const GUID gone = {0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 8}};
    struct Case {
        GUID shown;
        GUID after;
        int propagated;
    };
    // An identity that the project does not know is cleared, and the change is passed on once. The
    // title clip's identity is not in the project either, yet must survive. With nothing shown
    // there is nothing to clear, so nothing is passed on.
    for (const Case& c : {Case{gone, GUID_NULL, 1}, Case{kTitleClipSourceGuid, kTitleClipSourceGuid, 0},
                          Case{GUID_NULL, GUID_NULL, 0}}) {
        CountingFrame frame;
        frame.SetSessionGuid(c.shown);
        EXPECT_TRUE(frame.OnProjectChanged(ProjectChangeInfo{}));
        EXPECT_EQ(frame.GetSessionGuid(), c.after);
        EXPECT_EQ(frame.propagated, c.propagated);
    }
    CManagerProject::DestroyInstance();
}

TEST(RegisteredMessages, OneNumberPerNameForBothListBoxes)
{
    EXPECT_EQ(g_uCompositionListBoxLinkClickMsg, g_uHyperlinkListBoxLinkClickMsg);
    // RegisterWindowMessage returns numbers from 0xC000 to 0xFFFF and the same number for the same
    // string. Such a number cannot meet a private one like WM_USER + 700.
    EXPECT_GE(g_uCompositionListBoxLinkClickMsg, 0xC000u);
    EXPECT_EQ(RegisterWindowMessageW(u"compositionhyperlinkclickmessage"), g_uCompositionListBoxLinkClickMsg);
    const std::vector<UINT> others = {g_uPlayNextSegmentMsg,     g_uSearchListGroupNodeClickMsg,
                                      g_uSearchListNodeClickMsg, g_uAcmChooseHelpMsg,
                                      g_uRenameTabMsg,           g_uChangeActiveTabMsg};
    for (UINT other : others) {
        EXPECT_GE(other, 0xC000u);
        EXPECT_NE(other, g_uCompositionListBoxLinkClickMsg);
    }
    // Two windows of different classes reach one handler through the number.
    struct Receiver : CWnd {
        // Records the link click and still passes it to the base class, so the window's normal
        // processing goes on for every message.
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == g_uCompositionListBoxLinkClickMsg)
                items.push_back(static_cast<int>(wParam));
            return CWnd::WindowProc(message, wParam, lParam);
        }
        std::vector<int> items;
    } editor;
    QWidget widget;
    editor.SubclassWindow(&widget);
    editor.SendMessage(g_uCompositionListBoxLinkClickMsg, 3, 0);
    editor.SendMessage(g_uHyperlinkListBoxLinkClickMsg, 5, 0);
    EXPECT_EQ(editor.items, (std::vector<int>{3, 5}));
    // The widget is a local declared after the editor and is destroyed before it, so the tie is
    // cut here while both still exist.
    editor.Detach();
}

TEST(ViewFrame, FloatingPanesShowAndHideWithTheFrame)
{
    CFrameWnd host;
    host.Create(nullptr, u"Host", WS_OVERLAPPEDWINDOW, RECT{0, 0, 600, 400});
    CountingFrame frame;
    ASSERT_TRUE(frame.Create(nullptr, u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 600, 400}, &host));
    host.GetWidget()->show();
    CDockablePane pane;
    ASSERT_TRUE(pane.Create(u"Video Player", &frame, 59670, CBRS_ALIGN_LEFT));
    pane.Float(POINT{50, 60});
    ASSERT_NE(pane.GetFloatingFrame(), nullptr);
    EXPECT_TRUE(pane.GetFloatingFrame()->IsWindowVisible());
    // The pane floats in a frame window of its own, so its visibility has to be tied to the mode's
    // frame; otherwise it would stay on screen after a switch to another mode.
    frame.ShowWindow(SW_HIDE);
    EXPECT_FALSE(pane.GetFloatingFrame()->IsWindowVisible());
    frame.ShowWindow(SW_SHOW);
    EXPECT_TRUE(pane.GetFloatingFrame()->IsWindowVisible());
}
