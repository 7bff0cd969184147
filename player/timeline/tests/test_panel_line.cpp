/*
 * Drives panel lines and their view with synthetic mouse, key, focus and wheel events, then checks
 * times, selection, cursors and notifications. Each test builds its own fixture, places objects in
 * time units and converts times to pixels for the pointer. A press one pixel inside an edge grips
 * that edge, while one in the middle grips the body. The line keeps the drag between events, so a
 * press must come before the moves, and the change is reported once the drag ends.
 */
#include "PanelTestSupport.h"

#include <platform/win/ui/Cursors.h>

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

using namespace timeline_test;

namespace {
// Leaves out Deletable and Floating, so tests that need either add it themselves.
constexpr int kMovable =
    CPanelObject::Movable | CPanelObject::Selectable | CPanelObject::Resizable | CPanelObject::BodyDraggable;
} // namespace

TEST(PanelObjectTest, OnePixelObjectIsHitAndEndDragFalseRestores)
{
    PanelFixture f;
    CPanelObject* thin = f.Add(100000, 100400, kMovable); // both ends on pixel 119
    EXPECT_EQ(thin->GetRect().Width(), 1);
    EXPECT_TRUE(thin->HitTest({f.X(100000), 10}));
    // Remembers the current times, which EndDrag(false) puts back, end included, even though the
    // start was moved beyond the old end of 100400.
    thin->BeginDrag();
    thin->SetStart(200000);
    EXPECT_FALSE(thin->SetStart(200000)); // unchanged
    thin->EndDrag(false);
    EXPECT_EQ(thin->GetStart(), 100000);
    EXPECT_EQ(thin->GetEnd(), 100400);
    EXPECT_FALSE(thin->IsDragging());
}

TEST(PanelLineTest, LeftEdgeStopsAtThePreviousMovableEndAndAtItsOwnEnd)
{
    PanelFixture f;
    f.Add(50000, 100000, kMovable);
    f.Add(110000, 150000, kMovable | CPanelObject::Floating); // ignored as a neighbour
    CPanelObject* object = f.Add(200000, 300000, kMovable);
    QWidget* w = f.W();
    Press(w, {f.X(200000) + 1, 10});
    ASSERT_EQ(f.Line()->GetDragKind(), CPanelLine::DragLeft);
    // The pointer asks for 20000, but the start stops at 100000, where the first object ends. The
    // floating object ends nearer, at 150000, and would have stopped it earlier if it counted.
    Drag(w, {f.X(20000), 10});
    EXPECT_EQ(object->GetStart(), 100000);
    EXPECT_EQ(object->GetEnd(), 300000);
    // Pulled beyond its own end, the object shrinks to zero length at 300000; the edges do not
    // swap.
    Drag(w, {f.X(400000), 10});
    EXPECT_EQ(object->GetStart(), 300000);
    EXPECT_EQ(object->GetEnd(), 300000);
    Release(w, {f.X(400000), 10});
    // Two moves within one drag still make a single report.
    EXPECT_EQ(f.view.changed, 1);
}

TEST(PanelLineTest, RightEdgePushesTheChainOfFollowers)
{
    PanelFixture f;
    CPanelObject* first = f.Add(100000, 200000, kMovable);
    CPanelObject* second = f.Add(210000, 260000, kMovable);
    CPanelObject* third = f.Add(260000, 300000, kMovable);
    CPanelObject* far = f.Add(500000, 550000, kMovable);
    QWidget* w = f.W();
    // The right edge is exclusive: 200000 maps to x 219, so the object's last pixel is 218.
    // Dragging to a point with the same offset makes the new end exactly 240000.
    Press(w, {f.X(200000) - 1, 10});
    ASSERT_EQ(f.Line()->GetDragKind(), CPanelLine::DragRight);
    Drag(w, {f.X(240000) - 1, 10});
    EXPECT_EQ(first->GetEnd(), 240000);
    // The new end overlaps the second object by 30000, which moves it to 240000-290000. That in
    // turn pushes the third by 30000 to 290000-330000. The last one starts at 500000, beyond the
    // chain, and stays.
    EXPECT_EQ(second->GetStart(), 240000);
    EXPECT_EQ(second->GetDuration(), 50000);
    EXPECT_EQ(third->GetStart(), 290000);
    EXPECT_EQ(third->GetDuration(), 40000);
    EXPECT_EQ(far->GetStart(), 500000);
    Release(w, {f.X(240000), 10});
}

TEST(PanelLineTest, BodyLandsBeforeOrAfterByHalves)
{
    struct Case {
        LONGLONG pointer;
        LONGLONG expectedStart;
    };
    // A 20,000-unit object grabbed at its start onto [300000, 400000].
    const Case cases[] = {{340000, 280000}, {360000, 400000}, {100000, 100000}};
    // The target's middle is 350000. A start dropped at 340000 is in the left half, so the object
    // goes in front, at 300000 - 20000 = 280000; 360000 is in the right half and lands at 400000.
    // At 100000 nothing is in the way, so the position is kept.
    for (const Case& c : cases) {
        PanelFixture f;
        CPanelObject* target = f.Add(300000, 400000, kMovable);
        CPanelObject* moved = f.Add(500000, 520000, kMovable);
        QWidget* w = f.W();
        Press(w, {f.X(510000), 10});
        ASSERT_EQ(f.Line()->GetDragKind(), CPanelLine::DragBody);
        // The press is 10 pixels into the object. Adding that to each pointer position makes the
        // object's start, not the pointer, land on the case's time.
        const int grab = f.X(510000) - f.X(500000);
        Drag(w, {f.X(c.pointer) + grab, 10});
        Release(w, {f.X(c.pointer) + grab, 10});
        EXPECT_EQ(moved->GetStart(), c.expectedStart) << c.pointer;
        EXPECT_EQ(target->GetStart(), 300000);
        // The line's index order must follow the new time order as well.
        EXPECT_EQ(f.Line()->FindObject(moved) < f.Line()->FindObject(target), c.expectedStart < 300000);
    }
}

TEST(PanelLineTest, EveryWayOutOfADragReportsOneChange)
{
    // The three ways are a release outside the window, loss of focus, and a move that arrives with
    // the button already up.
    for (int way = 0; way < 3; ++way) {
        PanelFixture f;
        QLineEdit other(f.host.get());
        other.show();
        CPanelObject* object = f.Add(100000, 200000, kMovable);
        QWidget* w = f.W();
        Press(w, {f.X(150000), 10});
        Drag(w, {f.X(170000), 10});
        ASSERT_TRUE(f.Line()->HasCapturedObject());
        if (way == 0) {
            Release(w, {2000, -50}); // outside the window
        } else if (way == 1) {
            QFocusEvent out(QEvent::FocusOut);
            QApplication::sendEvent(w, &out);
        } else {
            Hover(w, {f.X(180000), 10}); // moved with the button up
        }
        // In each case the drag is already over, so this extra release must not add a second
        // report.
        Release(w, {f.X(180000), 10});
        EXPECT_EQ(f.view.changed, 1) << way;
        EXPECT_FALSE(f.Line()->HasCapturedObject());
        EXPECT_TRUE(f.Line()->Contains(object));
    }
}

TEST(PanelLineTest, ExtentDuringADragIsTheMouseDownExtent)
{
    PanelFixture f;
    f.Add(100000, 200000, kMovable);
    QWidget* w = f.W();
    EXPECT_EQ(f.Line()->GetExtent(), 200000);
    // Drops what was reported while the object was added, so that only the drag's reports remain.
    f.view.extents.clear();
    Press(w, {f.X(200000) - 1, 10});
    Drag(w, {f.X(400000) - 1, 10});
    // The end is already dragged to 400000, but the extent keeps its value from the press until
    // the release.
    EXPECT_EQ(f.Line()->GetExtent(), 200000);
    EXPECT_TRUE(f.view.extents.empty()); // still inside the axis
    Release(w, {f.X(400000) - 1, 10});
    EXPECT_EQ(f.Line()->GetExtent(), 400000);
    EXPECT_EQ(f.view.extents, std::vector<LONGLONG>{400000}); // reported once the drag ends
}

TEST(PanelLineTest, CursorsFollowTheGrips)
{
    PanelFixture f;
    f.Add(100000, 200000, kMovable);
    QWidget* w = f.W();
    // One pixel inside the left edge gives the sizing cursor; the press at 150000 below is on the
    // body and gives the hand.
    Press(w, {f.X(100000) + 1, 10});
    EXPECT_EQ(GetWindowCursor(w), LoadCursor(nullptr, IDC_SIZEWE));
    Release(w, {f.X(100000) + 1, 10});
    Press(w, {f.X(150000), 10});
    EXPECT_EQ(GetWindowCursor(w), LoadCursorResource(IDC_TAVEX_HAND));
    Release(w, {f.X(150000), 10});
}

TEST(PanelLineTest, DisabledLineBeepsAndDeleteNeedsADeletableObject)
{
    PanelFixture f;
    int beeps = 0;
    // The handler outlives this scope unless replaced, and it refers to a local counter, so it is
    // reset at the end of the test.
    tavex::win::SetMessageBeepHandler([&](UINT) { ++beeps; });
    CPanelObject* keep = f.Add(100000, 200000, kMovable);
    f.Line()->SelectObject(keep);
    // The object is selected but not deletable, so the key beeps and removes nothing.
    QTest::keyClick(f.W(), Qt::Key_Delete);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(f.Line()->GetObjectCount(), 1);
    CPanelObject* gone = f.Add(300000, 400000, kMovable | CPanelObject::Deletable);
    f.Line()->SelectObject(gone);
    QTest::keyClick(f.W(), Qt::Key_Delete);
    EXPECT_EQ(f.Line()->GetObjectCount(), 1);
    f.Line()->SetEnabled(false);
    Press(f.W(), {f.X(150000), 10});
    // The count is cumulative: one beep from the refused delete and one from this press. The
    // successful delete in between was silent.
    EXPECT_EQ(beeps, 2);
    tavex::win::SetMessageBeepHandler(nullptr);
}

TEST(PanelViewTest, TabWrapsToTheFirstEnabledLine)
{
    PanelFixture f(CPanelView::FixedAxis, 3);
    f.Line(0)->SetEnabled(false);
    CPanelObject* disabledOne = f.Add(10000, 20000, kMovable, 0);
    CPanelObject* first = f.Add(10000, 20000, kMovable, 1);
    CPanelObject* last = f.Add(30000, 40000, kMovable, 2);
    f.Line(2)->SelectObject(last);
    f.Line(2)->SetActive(true);
    QTest::keyClick(f.W(2), Qt::Key_Tab);
    EXPECT_TRUE(first->IsSelected());
    EXPECT_FALSE(disabledOne->IsSelected());
    EXPECT_FALSE(last->IsSelected());
    QTest::keyClick(f.W(1), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_TRUE(last->IsSelected());
}

TEST(PanelViewTest, WheelWithBothBarsScrollsHorizontally)
{
    PanelFixture f(CPanelView::Growing, 6);
    // Six lines of 30 pixels need 180, more than the 80 available, which brings up the vertical
    // bar.
    f.view.GetWidget()->resize(300, 80);
    f.Add(0, 600000, kMovable, 0);
    f.view.GetScale()->SetVisibleRange(0, 100000); // 167 units a pixel: 3600 px of content
    f.view.RecalcLayout();
    ASSERT_FALSE(f.view.GetScrollBarWidget(SB_HORZ)->isHidden());
    ASSERT_FALSE(f.view.GetScrollBarWidget(SB_VERT)->isHidden());
    // An angle of -120 is one wheel notch toward the user; the pixel delta is left empty.
    QWheelEvent wheel(QPointF(10, 10), f.view.GetWidget()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(f.view.GetWidget(), &wheel);
    EXPECT_GT(f.view.GetScrollPos(SB_HORZ), 0);
    EXPECT_EQ(f.view.GetScrollPos(SB_VERT), 0);
    // The scale shared by the lines must hold the same position as the bar, or times and pixels
    // would disagree.
    EXPECT_EQ(f.view.GetScale()->scrollPosition, f.view.GetScrollPos(SB_HORZ));
}
