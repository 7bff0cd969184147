// Views: a scroll view's range and scrolling, the wheel, the form view's
// template controls moving with the scroll position.
#include <platform/win/ui/View.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

// These tests create scroll and form views inside a plain host window and check positions in
// pixels after each scroll step. The form template is 400 dialog units high with its controls near
// the bottom, so a view 200 pixels high has to scroll to reach them. RecordingView and CommandForm
// count or log messages and then pass them to their base class, so the views behave as usual while
// being watched. A template must be registered before the form view that names its id is created.
const DialogTemplate kForm{61101,
                           u"",
                           u"MS Shell Dlg",
                           8,
                           WS_CHILD,
                           200,
                           400,
                           {{100, u"EDIT", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 300, 80, 12},
                            {101, u"BUTTON", u"Go", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 320, 40, 14}}};

// Wraps a bare widget as the parent window. Tests declare it before the view, so the view is
// destroyed first; the destructor detaches the wrapper before it deletes the widget.
class Host
{
public:
    Host()
    {
        widget = new QWidget;
        widget->resize(400, 300);
        window.Attach(widget);
    }
    ~Host()
    {
        window.Detach();
        delete widget;
    }
    CWnd window;
    QWidget* widget;
};

class RecordingView : public CScrollView
{
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_MOUSELEAVE)
            ++leaves;
        if (message == WM_ERASEBKGND)
            ++erases;
        return CScrollView::WindowProc(message, wParam, lParam);
    }
    void OnDraw(QPainter*) override { ++draws; }
    int leaves = 0, erases = 0, draws = 0;
};

TEST(CScrollView, TheRangeFollowsTheTotalSizeAndScrollingMovesTheContents)
{
    Host host;
    RecordingView view;
    ASSERT_TRUE(
        view.Create(nullptr, u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 200, 100}, &host.window, AFX_IDW_PANE_FIRST));
    // A widget placed under GetChildParent moves with the contents; the mapTo checks below read
    // the scroll offset from it.
    auto* child = new QWidget(view.GetChildParent());
    child->setGeometry(0, 150, 20, 20);

    view.SetScrollSizes(MM_TEXT, SIZE{150, 400}, SIZE{0, 50}, SIZE{0, 10});
    // isVisibleTo asks whether the bar would show if the view did, which works although the host
    // has not been shown.
    EXPECT_FALSE(view.GetScrollBarWidget(SB_HORZ)->isVisibleTo(view.GetWidget()));
    EXPECT_TRUE(view.GetScrollBarWidget(SB_VERT)->isVisibleTo(view.GetWidget()));
    SCROLLINFO info;
    view.GetScrollInfo(SB_VERT, &info);
    // The maximum is inclusive: a height of 400 gives 399. The page is the visible height of 100,
    // not the 50 that a page step scrolls.
    EXPECT_EQ(info.nMax, 399);
    EXPECT_EQ(info.nPage, 100u);

    view.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    EXPECT_EQ(view.GetScrollPosition().y, 10);
    view.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
    // One line and one page: 10 + 50. The child at 150 therefore appears at 90.
    EXPECT_EQ(view.GetScrollPosition().y, 60);
    EXPECT_EQ(child->mapTo(view.GetWidget(), QPoint(0, 0)).y(), 90);
    view.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
    // The lowest position is the total less the visible height: 400 - 100.
    EXPECT_EQ(view.GetScrollPosition().y, 300);
    // A click on the bar's arrow is the view's own WM_VSCROLL.
    view.GetScrollBarWidget(SB_VERT)->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(view.GetScrollPosition().y, 290);

    // One wheel notch: three lines.
    view.GetWidget()->show();
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    view.ScrollToPosition(POINT{0, 0});
    QCoreApplication::sendEvent(view.GetWidget(), &wheel);
    // Three lines of 10 each, counted from the origin set just before the event.
    EXPECT_EQ(view.GetScrollPosition().y, 30);

    // A smaller content: no range, back at the origin.
    view.SetScrollSizes(MM_TEXT, SIZE{50, 50});
    EXPECT_EQ(view.GetScrollPosition().y, 0);
    EXPECT_EQ(child->mapTo(view.GetWidget(), QPoint(0, 0)).y(), 150);
    EXPECT_FALSE(view.GetScrollBarWidget(SB_VERT)->isVisibleTo(view.GetWidget()));

    // Rendering into a picture forces a paint, which has to pass through both WM_ERASEBKGND and
    // OnDraw.
    view.GetWidget()->grab();
    EXPECT_GT(view.erases, 0);
    EXPECT_GT(view.draws, 0);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(view.GetWidget(), &leave);
    EXPECT_EQ(view.leaves, 1);
}

TEST(CFormView, TheTemplatesControlsLiveInTheViewAndScrollWithIt)
{
    RegisterDialogTemplate(&kForm);
    Host host;
    CFormView view(61101);
    ASSERT_TRUE(
        view.Create(nullptr, u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, &host.window, AFX_IDW_PANE_FIRST));
    QWidget* edit = view.GetDlgItemWidget(100);
    ASSERT_NE(edit, nullptr);
    // The form must be taller than the 200 pixel view, or there would be no range for the scroll
    // below.
    EXPECT_GT(view.GetFormSize().cy, 200);
    EXPECT_EQ(view.GetTotalSize().cy, view.GetFormSize().cy);
    // Taken before scrolling, so the check depends on the distance moved and not on the font's
    // dialog units.
    const int top = edit->mapTo(view.GetWidget(), QPoint(0, 0)).y();
    view.ScrollToPosition(POINT{0, 100});
    EXPECT_EQ(edit->mapTo(view.GetWidget(), QPoint(0, 0)).y(), top - 100);
}

// The form that took the controls over hears them, long after the
// template's builder has gone.
class CommandForm : public CFormView
{
public:
    CommandForm() : CFormView(61101) {}
    std::vector<std::pair<UINT, UINT>> commands;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The low word holds the control's id and the high word the notification code.
        if (message == WM_COMMAND)
            commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
        return CFormView::WindowProc(message, wParam, lParam);
    }
};

TEST(CFormView, ItsTemplatesButtonsAndEditsNotifyTheForm)
{
    RegisterDialogTemplate(&kForm);
    Host host;
    auto view = std::make_unique<CommandForm>();
    ASSERT_TRUE(
        view->Create(nullptr, u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, &host.window, AFX_IDW_PANE_FIRST));
    auto* button = qobject_cast<QAbstractButton*>(view->GetDlgItemWidget(101));
    ASSERT_NE(button, nullptr);
    button->click();
    auto* edit = qobject_cast<QLineEdit*>(view->GetDlgItemWidget(100));
    ASSERT_NE(edit, nullptr);
    QTest::keyClick(edit, Qt::Key_A);
    // The order and the number of entries both count: creating the form must add no command, and
    // one typed letter gives one EN_CHANGE.
    EXPECT_EQ(view->commands, (std::vector<std::pair<UINT, UINT>>{{101, BN_CLICKED}, {100, EN_CHANGE}}));
}

} // namespace
