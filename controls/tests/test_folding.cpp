// Folding groups in a host view, and the scroll helper.
#include "ControlsTestSupport.h"

#include <controls/Folding.h>

#include <QScrollBar>

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace controls_test;

// Two groups, each a group box, a button with the next id on its top edge, and edits inside the
// box. Which group an edit belongs to shows only in its position: 202 at y = 25 lies in the box
// from 5 to 65, while 212 and 213 lie in the one from 75 to 245.
const DialogTemplate kFolds{61401,
                            u"",
                            u"MS Shell Dlg",
                            8,
                            WS_CHILD,
                            200,
                            260,
                            {{200, u"BUTTON", u"", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 5, 5, 190, 60},
                             {201, u"BUTTON", u"First", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 5, 60, 10},
                             {202, u"EDIT", u"", WS_CHILD | WS_VISIBLE, 15, 25, 100, 12},
                             {210, u"BUTTON", u"", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 5, 75, 190, 170},
                             {211, u"BUTTON", u"Last", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 75, 60, 10},
                             {212, u"EDIT", u"", WS_CHILD | WS_VISIBLE, 15, 100, 100, 12},
                             {213, u"EDIT", u"", WS_CHILD | WS_VISIBLE, 15, 220, 100, 12}}};

// Smallest possible host: it names the template and registers its groups; folding and scrolling
// come from the base class.
class Host : public CExpandCollapseHostView
{
public:
    Host() : CExpandCollapseHostView(61401) {}
    void RegisterGroups() override
    {
        // Each button's id is its box's id plus one, so new groups in the template must keep that
        // numbering. The order here also sets the index: Button(0) is 201 and Button(1) is 211.
        for (int box : {200, 210}) {
            auto group = std::make_shared<CWnd>();
            group->SubclassDlgItem(box, this);
            auto button = std::make_shared<CExpandCollapseButton>(0, 0);
            button->SubclassDlgItem(box + 1, this);
            AddGroup(group, button);
        }
    }
    // The index is not checked; with the two groups above only 0 and 1 are valid.
    CExpandCollapseButton* Button(int i) { return m_buttons[static_cast<size_t>(i)].get(); }
};

struct Fixture {
    Fixture()
    {
        // The template must be known before the view is created from its id further down.
        RegisterDialogTemplate(&kFolds);
        widget = new QWidget;
        widget->resize(350, 150);
        window.Attach(widget);
        view.Create(nullptr, u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 350, 150}, &window, AFX_IDW_PANE_FIRST);
        // No frame window sends the initial update here, so the fixture calls it itself. The tests
        // rely on it: afterwards the groups are there and folded.
        view.OnInitialUpdate();
        widget->show();
    }
    ~Fixture()
    {
        // The wrapper lets go of the widget before the delete, so it does not keep a pointer to a
        // destroyed window.
        window.Detach();
        delete widget;
    }
    // Snapshot of each control's place and visibility by id, comparable as a whole. It uses
    // isHidden, which tells whether the control itself was hidden, whatever the state of its
    // parents.
    std::map<int, std::pair<QRect, bool>> Controls()
    {
        std::map<int, std::pair<QRect, bool>> all;
        for (int id : {200, 201, 202, 210, 211, 212, 213})
            if (QWidget* w = view.GetDlgItemWidget(id))
                all[id] = {w->geometry(), !w->isHidden()};
        return all;
    }
    CWnd window;
    QWidget* widget;
    Host view;
};

TEST(CExpandCollapseButton, FoldingTwiceBringsEveryControlBack)
{
    Fixture f;
    // Collapsed after the initial update: the inner controls are hidden.
    EXPECT_TRUE(f.view.GetDlgItemWidget(202)->isHidden());
    // Both groups start folded, so they are opened first to get a reference picture of the full
    // layout.
    f.view.Button(0)->SetExpanded(true);
    f.view.Button(1)->SetExpanded(true);
    const auto open = f.Controls();
    EXPECT_FALSE(f.view.GetDlgItemWidget(202)->isHidden());
    // Two rounds, because an error of a few pixels per fold would add up, and a state saved only
    // once might be lost the second time. Folding the first group must also pull the second one
    // up.
    for (int round = 0; round < 2; ++round) {
        f.view.Button(0)->SetExpanded(false);
        EXPECT_TRUE(f.view.GetDlgItemWidget(202)->isHidden());
        EXPECT_LT(f.view.GetDlgItemWidget(211)->y(), open.at(211).first.y());
        f.view.Button(0)->SetExpanded(true);
    }
    EXPECT_EQ(f.Controls(), open);
    SaveShot(f.view.GetWidget(), QStringLiteral("folding_open"));
}

TEST(CExpandCollapseHostView, ExpandingTheLastGroupScrollsItIntoView)
{
    Fixture f;
    EXPECT_EQ(f.view.GetScrollPosition().y, 0);
    f.view.Button(1)->SetExpanded(true);
    CRect client;
    f.view.GetClientRect(&client);
    const QRect box = f.view.GetDlgItemWidget(210)->geometry();
    const int s = f.view.GetScrollPosition().y;
    // The box is 170 dialog units high and the view 150 pixels. If it fitted, another scroll
    // position could be right, so the next check depends on this.
    ASSERT_GT(box.height(), client.Height());
    // Taller than the view: the button goes to the top.
    EXPECT_EQ(s, f.view.GetDlgItemWidget(211)->geometry().top());
    SaveShot(f.view.GetWidget(), QStringLiteral("folding_last_open"));
}

TEST(CWindowScrollHelper, ANotchScrollsSixtyPixelsAndASmallContentGoesBackToTheOrigin)
{
    QWidget host;
    CWnd window;
    window.Attach(&host);
    CView view;
    ASSERT_TRUE(view.Create(nullptr, u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 200, 150}, &window, 1));
    // The child goes into the view's inner parent, which is what moves when scrolling. Its
    // position is therefore measured against the view's own widget below.
    auto* child = new QWidget(view.GetChildParent());
    child->setGeometry(0, 300, 10, 10);
    CWindowScrollHelper helper;
    helper.AttachWnd(&view);
    helper.SetContentSize(150, 1000);
    ASSERT_GT(helper.GetPageSize().cy, 0);
    // One wheel notch is 120, and a negative value scrolls down. The child moves the other way:
    // 300 - 60 = 240.
    EXPECT_TRUE(helper.OnMouseWheel(-120));
    EXPECT_EQ(helper.GetScrollPos().y, 60);
    EXPECT_EQ(child->mapTo(view.GetWidget(), QPoint(0, 0)).y(), 240);
    // A line step is as long as a wheel notch, so the position goes from 60 to 120.
    helper.OnVScroll(SB_LINEDOWN, 0);
    EXPECT_EQ(helper.GetScrollPos().y, 120);
    // The content now fits into the 200 x 150 view: the old offset of 120 is dropped, the page
    // size becomes 0, the bar disappears, and the wheel reports that it did nothing.
    helper.SetContentSize(100, 100);
    EXPECT_EQ(helper.GetScrollPos().y, 0);
    EXPECT_EQ(helper.GetPageSize().cy, 0);
    EXPECT_EQ(child->mapTo(view.GetWidget(), QPoint(0, 0)).y(), 300);
    EXPECT_TRUE(view.GetScrollBarWidget(SB_VERT)->isHidden());
    EXPECT_FALSE(helper.OnMouseWheel(-120));
    // The view's window goes first, then the wrapper lets go of the host, a local object that the
    // wrapper must not hold on to when the function ends.
    view.DestroyWindow();
    window.Detach();
}

} // namespace
