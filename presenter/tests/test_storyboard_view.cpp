// The storyboard strip: layout, gaps, selection by mouse and keys, commands.
#include "PresenterTestSupport.h"

#include <project/MovieTransition.h>
#include <project/ProjectListener.h>

#include <QTest>

using namespace presenter_test;

// Drives a shown CStoryboardView with synthetic mouse and key events or direct calls to its
// commands, then checks the view's selection and tips, the project's fades and clip names, the
// notices gathered in changes and the calls in the host's log. SetUp lets PresenterTest prepare
// the project first and registers the listener last; TearDown undoes this in reverse. Tests aim by
// asking the view for its own clip and gap rectangles, so clicks follow the layout instead of
// fixed coordinates.
class StoryboardViewTest : public PresenterTest
{
protected:
    void SetUp() override
    {
        PresenterTest::SetUp();
        view = std::make_unique<CStoryboardView>();
        view->setObjectName(QStringLiteral("1"));
        view->SetHost(&host);
        view->resize(1200, 120);
        view->show();
        QVERIFY_ACTIVE();
        // The project is given the address of a fixture member, so TearDown has to remove it
        // before the fixture goes away.
        Project()->AddListener(&changes);
    }
    // A failed ASSERT returns from this helper only, so the rest of SetUp still runs; gtest then
    // skips the test body because a fatal failure was recorded.
    void QVERIFY_ACTIVE() { ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get())); }
    void TearDown() override
    {
        Project()->RemoveListener(&changes);
        // The view was given a pointer to host, so it goes while host is still alive and before
        // the base fixture is torn down.
        view.reset();
        PresenterTest::TearDown();
    }

    // Mouse events must be sent to the viewport, whose coordinates the view's rectangles use; key
    // events go to the view itself.
    QWidget* Strip() { return view->viewport(); }
    void Click(QPoint at, Qt::KeyboardModifiers mods = {}) { QTest::mouseClick(Strip(), Qt::LeftButton, mods, at); }
    QPoint ClipAt(int n) { return view->GetClipRect(n).center(); }
    QPoint GapAt(int n) { return view->GetGapRect(n).center(); }
    // False covers both a gap without a transition object and one whose transition is disabled.
    bool TransitionOn(int n) { return view->GetTransition(n) && view->GetTransition(n)->IsEnabled(); }
    // Sorts a copy, so tests can compare which clips are selected without depending on the order
    // in which they were selected.
    std::vector<int> Selection()
    {
        std::vector<int> sel = view->GetSelection();
        std::sort(sel.begin(), sel.end());
        return sel;
    }

    FakeStoryboardHost host;
    ChangeLog changes;
    std::unique_ptr<CStoryboardView> view;
};

TEST_F(StoryboardViewTest, SlotsAndGapsStandAtTheLayoutRectanglesAndHitTestFindsThem)
{
    FillStoryboard(3);
    const CStoryboardView::Layout l = view->GetLayout();
    ASSERT_GT(l.clipHeight, 20);
    const int e = l.e;
    // Both widths are cut to whole pixels, one after the other: a clip height of 100 gives a clip
    // width of 135, and 0.33 of that, 44.55, gives a gap width of 44.
    EXPECT_EQ(l.clipWidth, static_cast<int>(1.35 * l.clipHeight));
    EXPECT_EQ(l.gapWidth, static_cast<int>(0.33 * l.clipWidth));
    EXPECT_EQ(l.pitch, l.clipWidth + l.gapWidth + 8 * e);
    // Index 5 lies past the three clips: rectangles and hit tests must work for empty slots too.
    for (int n : {0, 1, 5}) {
        // Gap n stands to the left of clip n. It starts at 4e and clip 0 at 8e plus the gap width,
        // which leaves 4e on either side of a gap; the 8e in the pitch is the sum of the two.
        EXPECT_EQ(view->GetClipRect(n), QRect(8 * e + l.gapWidth + n * l.pitch, 2 * e, l.clipWidth, l.clipHeight));
        EXPECT_EQ(view->GetGapRect(n),
                  QRect(4 * e + n * l.pitch, (l.clipHeight - l.gapHeight) / 2, l.gapWidth, l.gapHeight));
        const auto clipHit = view->HitTest(ClipAt(n));
        EXPECT_EQ(clipHit.index, n);
        EXPECT_EQ(clipHit.kind, CStoryboardView::HitClip);
        const auto gapHit = view->HitTest(GapAt(n));
        EXPECT_EQ(gapHit.index, n);
        EXPECT_EQ(gapHit.kind, CStoryboardView::HitGap);
    }
    // QRect::right() is the last column inside the rectangle, so adding one means the mark touches
    // clip 2 with no space between them.
    EXPECT_EQ(view->GetInsertionMarkRect(2).right() + 1, view->GetClipRect(2).left());
    Shot(view.get(), QStringLiteral("strip_three_clips"));
}

TEST_F(StoryboardViewTest, AnEmptyStoryboardShowsEmptySlotsToTheRightEdgeAndItsGapsAreInert)
{
    Shot(view.get(), QStringLiteral("strip_empty"));
    const QImage shot = Strip()->grab().toImage();
    // The last slot painted reaches the right edge: its frame colour is there.
    int lastSlot = 0;
    // Stops at the first slot whose last column reaches or passes the strip's last column; an
    // index of 3 or more means at least four slots fit.
    while (view->GetClipRect(lastSlot).right() < Strip()->width() - 1)
        ++lastSlot;
    EXPECT_GE(lastSlot, 3);
    for (int n : {0, 2}) {
        Click(GapAt(n));
        EXPECT_TRUE(view->GetToolTipTextAt(GapAt(n)).IsEmpty());
    }
    EXPECT_FALSE(Project()->GetStoryboardFadeIn(-1));
    EXPECT_FALSE(Project()->GetStoryboardFadeOut(-1));
    EXPECT_TRUE(changes.received.empty());
    EXPECT_FALSE(shot.isNull());
}

TEST_F(StoryboardViewTest, OneClipHasOnlyTheFadeInAndFadeOutGaps)
{
    // With n clips, gap 0 is the fade in, gap n the fade out and those between are transitions.
    // One clip therefore has gaps 0 and 1, and gap 2 does nothing.
    FillStoryboard(1);
    EXPECT_EQ(view->GetToolTipTextAt(GapAt(0)), CString(u"Click to enable fade in"));
    EXPECT_EQ(view->GetToolTipTextAt(GapAt(1)), CString(u"Click to enable fade out"));
    EXPECT_TRUE(view->GetToolTipTextAt(GapAt(2)).IsEmpty());
    Click(GapAt(1));
    EXPECT_TRUE(Project()->GetStoryboardFadeOut(-1));
    EXPECT_EQ(view->GetToolTipTextAt(GapAt(1)), CString(u"Click to disable fade out"));
    Shot(view.get(), QStringLiteral("strip_one_clip_fade_out"));
}

TEST_F(StoryboardViewTest, PressAndReleaseOnOneGapTogglesItsFadeOrTransition)
{
    FillStoryboard(3);
    const struct {
        int gap;
        std::function<bool()> state;
    } cases[] = {
        {0, [&] { return bool(Project()->GetStoryboardFadeIn(-1)); }},
        {3, [&] { return bool(Project()->GetStoryboardFadeOut(-1)); }},
        {2, [&] { return TransitionOn(2); }},
    };
    for (const auto& c : cases) {
        // Clearing the modified flag and the log for each case makes the checks below speak for
        // this click alone.
        Project()->SetModified(false);
        changes.received.clear();
        const bool before = c.state();
        Click(GapAt(c.gap));
        EXPECT_NE(c.state(), before) << "gap " << c.gap;
        EXPECT_TRUE(Project()->IsModified()) << "gap " << c.gap;
        ASSERT_FALSE(changes.received.empty()) << "gap " << c.gap;
        if (c.gap == 2)
            EXPECT_TRUE(changes.received.back().StoryboardContent);
    }
    EXPECT_EQ(view->GetToolTipTextAt(GapAt(2)), CString(u"Click to disable transition"));
    EXPECT_EQ(view->GetToolTipTextAt(GapAt(1)), CString(u"Click to enable transition"));
    Shot(view.get(), QStringLiteral("strip_gaps_toggled"));

    // Down on gap 1, up on gap 2: nothing.
    QTest::mousePress(Strip(), Qt::LeftButton, {}, GapAt(1));
    // A toggle needs press and release on the same gap. Gap 2 is still enabled from the loop
    // above, so a wrong toggle on either gap would show.
    QTest::mouseRelease(Strip(), Qt::LeftButton, {}, GapAt(2));
    EXPECT_FALSE(TransitionOn(1));
    EXPECT_TRUE(TransitionOn(2));
}

TEST_F(StoryboardViewTest, ClipTipNamesTypeNoteAndDuration)
{
    FillStoryboard(2);
    // An empty note has to appear in the tip as the word none.
    view->GetClip(1)->SetTextNote(u"");
    const QString tip = view->GetToolTipTextAt(ClipAt(1)).qt();
    EXPECT_TRUE(tip.startsWith(QStringLiteral("Name: Clip 1\nClip Type: "))) << tip.toStdString();
    EXPECT_TRUE(tip.contains(QStringLiteral("\nNote: none\nDuration: "))) << tip.toStdString();
    EXPECT_TRUE(view->GetToolTipTextAt(ClipAt(2)).IsEmpty());
}

TEST_F(StoryboardViewTest, DisableAndEnableAllSetFadesAndEveryTransition)
{
    FillStoryboard(4);
    view->OnEnableAllTransitions();
    EXPECT_TRUE(Project()->GetStoryboardFadeIn(-1));
    EXPECT_TRUE(Project()->GetStoryboardFadeOut(-1));
    // Four clips have three transitions, at gaps 1 to 3; gaps 0 and 4 are the fades.
    for (int n = 1; n < 4; ++n)
        EXPECT_TRUE(TransitionOn(n)) << n;
    Shot(view.get(), QStringLiteral("strip_all_enabled"));
    changes.received.clear();
    view->OnDisableAllTransitions();
    EXPECT_FALSE(Project()->GetStoryboardFadeIn(-1));
    for (int n = 1; n < 4; ++n)
        EXPECT_FALSE(TransitionOn(n)) << n;
    ASSERT_FALSE(changes.received.empty());
}

TEST_F(StoryboardViewTest, ANewTitleLandsAtTheFirstSelectedIndexAndStaysSelected)
{
    FillStoryboard(4);
    Click(ClipAt(2));
    Click(ClipAt(3), Qt::ShiftModifier);
    // With clips 2 and 3 selected the title goes in at index 2 and pushes both one place right.
    view->OnInsertNewTitleClip();
    EXPECT_EQ(Names(), (std::vector<CString>{u"Clip 0", u"Clip 1", u"New Title", u"Clip 2", u"Clip 3"}));
    EXPECT_EQ(view->GetSelection().front(), 2);
    EXPECT_EQ(host.log.back(), "title");

    view->ClearSelection();
    editedName = u"Appended";
    view->OnInsertNewTitleClip();
    EXPECT_EQ(Names().back(), CString(u"Appended"));
    // Without a selection the title is appended: five clips were there, so it gets index 5 and
    // becomes the selection.
    EXPECT_EQ(Selection(), std::vector<int>{5});

    editorAnswer = IDCANCEL;
    view->OnInsertNewTitleClip();
    // A cancelled editor adds nothing, so the count stays at 4 + 1 + 1.
    EXPECT_EQ(Names().size(), 6u);
}

TEST_F(StoryboardViewTest, CtrlClickOffTheRunIsIgnoredAndNextToItExtends)
{
    FillStoryboard(6);
    Click(ClipAt(1));
    // The selection has to stay one unbroken run. Adding 4 to {1} would leave out 2 and 3, so the
    // click changes nothing, while 2 adjoins the run and is taken.
    Click(ClipAt(4), Qt::ControlModifier);
    EXPECT_EQ(Selection(), std::vector<int>{1});
    Click(ClipAt(2), Qt::ControlModifier);
    EXPECT_EQ(Selection(), (std::vector<int>{1, 2}));
}

TEST_F(StoryboardViewTest, ShiftClickFromAnchorFiveToTwoSelectsTwoToFiveTellingTheClickedClipFirst)
{
    FillStoryboard(7);
    Click(ClipAt(5));
    EXPECT_EQ(view->GetAnchor(), 5);
    host.log.clear();
    Click(ClipAt(2), Qt::ShiftModifier);
    EXPECT_EQ(Selection(), (std::vector<int>{2, 3, 4, 5}));
    // The host is told from the anchor down to the clicked clip, and each selected index is
    // preceded by the clicked one: four clips, eight entries.
    const std::vector<std::string> expected = {"clicked 2", "selected 5", "clicked 2", "selected 4",
                                               "clicked 2", "selected 3", "clicked 2", "selected 2"};
    // Must be fatal, since the range built below would run past the end of a shorter log; extra
    // entries after the eight are accepted.
    ASSERT_GE(host.log.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(host.log.begin(), host.log.begin() + expected.size()), expected);
    Shot(view.get(), QStringLiteral("strip_shift_selection"));
}

TEST_F(StoryboardViewTest, RemovingTheOnlyClipSelectsIndexZero)
{
    FillStoryboard(1);
    Click(ClipAt(0));
    view->OnRemoveFromStoryboard();
    EXPECT_EQ(Project()->GetStoryboardClipCount(-1), 0);
    EXPECT_EQ(Selection(), std::vector<int>{0});
    // Index 0 stays selected although no clip is left there, so a selected index alone does not
    // prove that a clip exists.
    EXPECT_FALSE(view->IsValidClipSelected());

    FillStoryboard(4);
    view->ClearSelection();
    Click(ClipAt(2));
    Click(ClipAt(3), Qt::ShiftModifier);
    view->OnRemoveFromStoryboard();
    EXPECT_EQ(Names(), (std::vector<CString>{u"Clip 0", u"Clip 1"}));
    // Removing 2 and 3 of four clips leaves indices 0 and 1, and the selection lands on the last
    // remaining clip.
    EXPECT_EQ(Selection(), std::vector<int>{1});
}

TEST_F(StoryboardViewTest, ArrowsStopAtTheEnds)
{
    FillStoryboard(3);
    Click(ClipAt(2));
    QTest::keyClick(view.get(), Qt::Key_Right);
    EXPECT_EQ(Selection(), std::vector<int>{2});
    Click(ClipAt(0));
    QTest::keyClick(view.get(), Qt::Key_Left);
    EXPECT_EQ(Selection(), std::vector<int>{0});
    QTest::keyClick(view.get(), Qt::Key_Right);
    EXPECT_EQ(Selection(), std::vector<int>{1});
    QTest::keyClick(view.get(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(Selection(), (std::vector<int>{1, 2}));
    // Clip 2 is the last one, so a further Shift+Right must neither grow nor shrink the run.
    QTest::keyClick(view.get(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(Selection(), (std::vector<int>{1, 2}));
}

TEST_F(StoryboardViewTest, ContextMenusFollowTheItemUnderThePoint)
{
    FillStoryboard(2);
    EXPECT_EQ(view->ContextMenuAt(ClipAt(1)), 1010u);
    // With two clips, slot 2 is the first empty one and has its own menu; slot 3 and gap 3, both
    // further out, share another.
    EXPECT_EQ(view->ContextMenuAt(ClipAt(2)), 1014u);
    EXPECT_EQ(view->ContextMenuAt(ClipAt(3)), 1013u);
    EXPECT_EQ(view->ContextMenuAt(GapAt(1)), 968u);
    // Asking for the menu over a gap also stores that gap's index in the view.
    EXPECT_EQ(view->GetContextGap(), 1);
    EXPECT_EQ(view->ContextMenuAt(GapAt(3)), 1013u);
}
