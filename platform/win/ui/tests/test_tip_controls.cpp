// The tooltip control, the static and rich edit controls, regions and the
// further painting calls.
#include <platform/win/ui/GdiObjects.h>
#include <platform/win/ui/Painting.h>
#include <platform/win/ui/Region.h>
#include <platform/win/ui/RichEditCtrl.h>
#include <platform/win/ui/Static.h>
#include <platform/win/ui/ToolTipCtrl.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>
#include <QTextEdit>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Exercises tooltips, static and rich edit controls, regions and painting calls against real
// widgets and images, judging by pixels, positions and texts. The tooltip tests feed hand-made
// messages from Move into RelayEvent, and Pump runs the event loop for at least the given time so
// that delay timers can fire. ToolWindow plays a window that finds its own tools and supplies
// their text on request. Images are read back only after their painter has ended.
void Pump(int ms)
{
    QElapsedTimer timer;
    timer.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // processEvents returns at once when nothing is pending; the short sleep keeps the loop
        // from spinning.
        QThread::msleep(2);
    } while (timer.elapsed() < ms);
}

MSG Move(QWidget* window, int x, int y)
{
    MSG msg{};
    // A window handle here is the widget's address, so the cast is all that is needed to address a
    // message to it.
    msg.hwnd = reinterpret_cast<HWND>(window);
    msg.message = WM_MOUSEMOVE;
    // x goes in the low word and y in the high word: 150, 10 gives 0x000A0096.
    msg.lParam = MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y));
    return msg;
}

// A window that names its tools itself and answers text requests.
class ToolWindow : public CWnd
{
public:
    INT_PTR OnToolHitTest(POINT point, TOOLINFOW* info) const override
    {
        // -1 means no tool of the window's own here, which leaves the part left of 100 to the tool
        // added with AddTool.
        if (point.x < 100)
            return -1;
        info->rect = RECT{100, 0, 200, 50};
        // Instead of a text, this has the tip ask for one through WM_NOTIFY with TTN_NEEDTEXT. The
        // returned 9 comes back as idFrom.
        info->lpszText = LPSTR_TEXTCALLBACK;
        return 9;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NOTIFY) {
            auto* request = reinterpret_cast<TOOLTIPTEXTW*>(lParam);
            if (request->hdr.code == TTN_NEEDTEXT) {
                ++requests;
                // The id becomes a single digit, '0' + 9 giving '9', so this works for ids 0 to 9
                // only.
                const std::u16string text = u"asked for " + std::u16string(1, char16_t(u'0' + request->hdr.idFrom));
                std::copy(text.begin(), text.end(), request->szText);
                return 0;
            }
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    mutable int requests = 0;
};

TEST(CToolTipCtrl, ARestingPointerShowsTheToolsTipAfterTheDelayAndAButtonHidesIt)
{
    QWidget window;
    window.resize(300, 100);
    ToolWindow tools;
    tools.Attach(&window);
    window.show();
    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(&window));
    tip.SetDelayTime(TTDT_INITIAL, 50);
    RECT left{0, 0, 100, 50};
    ASSERT_TRUE(tip.AddTool(&window, u"left part", &left, 1));
    EXPECT_EQ(tip.GetToolCount(), 1);
    MSG msg = Move(&window, 10, 10);
    tip.RelayEvent(&msg);
    EXPECT_FALSE(tip.IsTipVisible());
    // 120 ms is well over the initial delay of 50 ms set above, which leaves room for a slow
    // timer.
    Pump(120);
    ASSERT_TRUE(tip.IsTipVisible());
    EXPECT_EQ(tip.GetShownText(), CString(u"left part"));
    // The window's own tool, its text on request.
    msg = Move(&window, 150, 10);
    tip.RelayEvent(&msg);
    EXPECT_TRUE(tip.IsTipVisible()); // a visible tip moves to the next tool at once
    EXPECT_EQ(tip.GetShownText(), CString(u"asked for 9"));
    EXPECT_EQ(tools.requests, 1);
    MSG press{};
    press.hwnd = msg.hwnd;
    press.message = WM_LBUTTONDOWN;
    tip.RelayEvent(&press);
    EXPECT_FALSE(tip.IsTipVisible());
    // Off every tool nothing shows.
    msg = Move(&window, 10, 80);
    tip.RelayEvent(&msg);
    Pump(120);
    EXPECT_FALSE(tip.IsTipVisible());
}

TEST(CToolTipCtrl, TrackingToolsShowAtOnceWhereTheyArePutAndWrapAtTheMaximumWidth)
{
    QWidget window;
    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(&window));
    TOOLINFO info;
    // A tracking tool is shown and moved by its caller rather than by the pointer, and
    // TTF_ABSOLUTE puts the tip exactly at the given screen position.
    info.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    info.hwnd = reinterpret_cast<HWND>(&window);
    info.uId = 4;
    info.lpszText = const_cast<LPWSTR>(u"a long text that has to wrap over several lines");
    ASSERT_TRUE(tip.AddTool(info));
    // The previous width is returned, and -1 says that no limit was set.
    EXPECT_EQ(tip.SetMaxTipWidth(80), -1);
    tip.TrackPosition(40, 60);
    tip.TrackActivate(TRUE, &window, 4);
    ASSERT_TRUE(tip.IsTipVisible());
    EXPECT_EQ(tip.GetWidget()->pos(), QPoint(40, 60));
    EXPECT_LE(tip.GetWidget()->width(), 80);
    // More than two text lines high while at most 80 wide: the text was wrapped, not cut off.
    EXPECT_GT(tip.GetWidget()->height(), 2 * tip.GetWidget()->fontMetrics().height());
    tip.TrackPosition(70, 90);
    EXPECT_EQ(tip.GetWidget()->pos(), QPoint(70, 90));
    tip.UpdateTipText(u"short", &window, 4);
    tip.TrackActivate(FALSE, &window, 4);
    EXPECT_FALSE(tip.IsTipVisible());
    TOOLINFO read;
    ASSERT_TRUE(tip.GetToolInfo(read, &window, 4));
    EXPECT_EQ(CString(read.lpszText), CString(u"short"));
}

class RedStatic : public CStatic
{
public:
    // COLORREF keeps red in the low byte, so 0x0000FF is pure red, not blue.
    COLORREF CtlColorText() override { return 0x0000FF; }
};

TEST(CStatic, TheOwnersColourPaintsTheText)
{
    QWidget window;
    RedStatic label;
    ASSERT_TRUE(label.Create(CString(u"MMMM"), WS_CHILD | WS_VISIBLE | SS_CENTER, RECT{0, 0, 80, 20}, &window, 5));
    EXPECT_EQ(label.GetLabel()->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    const QImage image = label.GetWidget()->grab().toImage();
    bool red = false;
    // Glyph edges are blended with the background, so one clearly red pixel is enough and the
    // search stops there.
    for (int y = 0; y < image.height() && !red; ++y)
        for (int x = 0; x < image.width() && !red; ++x)
            red = image.pixelColor(x, y).red() > 200 && image.pixelColor(x, y).blue() < 80;
    EXPECT_TRUE(red);
}

TEST(CRichEditCtrl, ReadOnlyManyLinesAndTheSelection)
{
    QWidget window;
    CRichEditCtrl edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | ES_MULTILINE | ES_READONLY | WS_VSCROLL, RECT{0, 0, 200, 80}, &window, 6));
    EXPECT_TRUE(edit.GetTextEdit()->isReadOnly());
    edit.SetWindowText(CString(u"first\nsecond"));
    EXPECT_EQ(edit.GetLineCount(), 2);
    // "first" and the line break take positions 0 to 5, so "second" starts at 6; -1 selects up to
    // the end.
    edit.SetSel(6, -1);
    EXPECT_EQ(edit.GetSelText(), CString(u"second"));
    edit.SetReadOnly(FALSE);
    EXPECT_FALSE(edit.GetStyle() & ES_READONLY);
    edit.ReplaceSel(CString(u"third"));
    // The selected "second" was replaced, leaving "first", a break and "third": 5 + 1 + 5 = 11.
    EXPECT_EQ(edit.GetTextLength(), 11);
    edit.LimitText(8);
    edit.SetSel(11, 11);
    edit.ReplaceSel(CString(u"xyz"));
    // The limit covers the whole text, not just what is added: 11 characters and 3 more end up as
    // 8.
    EXPECT_EQ(edit.GetTextLength(), 8);
}

TEST(CRgn, RoundedBodyAndStemUniteAndFrameOnTheEdge)
{
    CRgn body, stem, tip;
    body.CreateRoundRectRgn(0, 0, 101, 51, 16, 16);
    EXPECT_FALSE(body.PtInRegion(0, 0)); // the corner is cut
    EXPECT_TRUE(body.PtInRegion(50, 25));
    const POINT triangle[] = {{20, 50}, {32, 50}, {20, 70}};
    stem.CreatePolygonRgn(triangle, 3, ALTERNATE);
    // CombineRgn writes into a region that must already exist, so an empty one is created first.
    tip.CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(tip.CombineRgn(&body, &stem, RGN_OR), COMPLEXREGION);
    // At y 60 the stem's slanted side has come in from x 32 to 26, so 22 is inside it and below
    // the body.
    EXPECT_TRUE(tip.PtInRegion(22, 60));
    RECT box;
    tip.GetRgnBox(&box);
    EXPECT_EQ(box.bottom, 70);
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter painter(&image);
        FrameRgn(&painter, tip, 0x000000, 1, 1);
    }
    // The frame is one pixel wide on the region's edge; the middle stays white, so nothing was
    // filled.
    EXPECT_EQ(image.pixelColor(50, 0), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(50, 25), QColor(Qt::white));
    tip.OffsetRgn(5, 5);
    // The body's centre 50, 25 moved by 5 each way.
    EXPECT_TRUE(tip.PtInRegion(55, 30));
}

TEST(Painting, ScrollDCNamesTheUncoveredBandAndTheStatusFontHasAFace)
{
    QWidget window;
    window.resize(100, 100);
    RECT update;
    // Moving the content up by 10 uncovers the rows from 90 to 100; moving it down by 15, as
    // below, uncovers those from 0 to 15.
    ASSERT_TRUE(ScrollDC(&window, 0, -10, RECT{0, 0, 100, 100}, &update));
    EXPECT_EQ(update.top, 90);
    EXPECT_EQ(update.bottom, 100);
    ScrollDC(&window, 0, 15, RECT{0, 0, 100, 100}, &update);
    EXPECT_EQ(update.bottom, 15);
    const LOGFONT font = GetStatusBarLogFont();
    EXPECT_NE(font.lfFaceName[0], 0);
    QImage icon(8, 8, QImage::Format_ARGB32);
    icon.fill(QColor(200, 0, 0));
    HICON handle = CreateIconFromImage(icon);
    QImage target(20, 20, QImage::Format_ARGB32);
    target.fill(Qt::white);
    {
        QPainter painter(&target);
        EXPECT_TRUE(DrawState(&painter, handle, 2, 2, 16, 16, DSS_NORMAL));
    }
    // Drawn at 2 with a size of 16, the icon covers 2 to 17, so its last pixel is coloured only if
    // the 8 by 8 image was scaled up.
    EXPECT_EQ(target.pixelColor(17, 17), QColor(200, 0, 0));
    DestroyIcon(handle);
}

} // namespace
