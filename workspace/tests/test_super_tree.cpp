// The generic tree: selection reports start with the first unmatched end of
// a batch, the redraw lock switches once per outer pair, a refused change is
// refused once more without asking, the Delete key's commands, a read-only
// view, auto-scrolling while dragging, labels and tooltips.
#include "WorkspaceTestSupport.h"

#include <workspace/SuperTree.h>

#include <project/tests/ProjectTestSupport.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTreeWidget>

#include <QTest>
#include <gtest/gtest.h>

// Names of its own: the file shares a compile unit with its neighbours.
namespace test_super_tree {

using namespace project_test;
using namespace workspace_test;

namespace {

// A node that keeps a record of the drops and renames reaching it, so a test can tell a call that
// was made from one that was held back.
class TestNode : public CSuperTreeNode
{
public:
    // The new node hangs below the owner's tree item and is then listed with the owner as well.
    // DragInside is needed by the mouse test, since a node set to DragNone starts no drag.
    TestNode(CSuperTreeView* view, CSuperTreeNodeOwner* owner, int kind, const CString& label)
        : CSuperTreeNode(view, owner->GetOwnerItem(), kind)
    {
        SetText(label);
        owner->AddChild(this);
        SetDragMode(DragInside);
    }
    // A node refuses itself whatever acceptsDrops says. The answer steers the drag cursor;
    // DropNodes can still be called after a refusal.
    bool CanDropOn(CSuperTreeNode* dragged) override { return dragged != this && acceptsDrops; }
    // Only records: nothing is moved, so the tree keeps its shape after a drop.
    void DropNodes(CSuperTreeNode* dragged) override { dropped.push_back(dragged); }
    bool Rename(const CString& text) override
    {
        // Recorded before the base class acts, so a name that the base turns down would be listed
        // too.
        renamed.push_back(text);
        return CSuperTreeNode::Rename(text);
    }
    bool acceptsDrops = true;
    std::vector<CSuperTreeNode*> dropped;
    std::vector<CString> renamed;
};

// Answers the view's question from allow, which is read at the time of the call, so a test can
// flip it between two selections.
struct Host : ISorvaneTreeViewHost {
    bool CanChangeSelection(CSuperTreeNode* a, CSuperTreeNode* b) override
    {
        asked.emplace_back(a, b);
        return allow;
    }
    void OnTreeSelectionChanged(CSuperTreeNode* node) override { reported.push_back(node); }
    std::vector<std::pair<CSuperTreeNode*, CSuperTreeNode*>> asked;
    std::vector<CSuperTreeNode*> reported;
    bool allow = true;
};

class CommandView : public CSuperTreeView
{
public:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // The low word of wParam is the command id; the high word can carry a notification code
        // and must not get into the list. Recording first keeps the id even if the base class does
        // not handle it.
        commands.push_back(LOWORD(wParam));
        return CSuperTreeView::OnCommand(wParam, lParam);
    }
    std::vector<UINT> commands;
};

// Puts a live view inside a plain widget. Nodes are made with new and handed to their owner; no
// test deletes one itself.
class SuperTreeTest : public ProjectTest
{
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        parentWidget = new QWidget;
        parentWidget->resize(260, 400);
        parent.Attach(parentWidget);
        // A fatal failure here skips the test body but not TearDown, which therefore also runs
        // when the view was not created.
        ASSERT_TRUE(
            view.Create(nullptr, u"Project", WS_CHILD | WS_VISIBLE, RECT{0, 0, 260, 400}, &parent, AFX_IDW_PANE_FIRST));
        view.OnInitialUpdate();
        view.SetHost(&host);
        parentWidget->show();
        // Sent rather than posted, so the view has handled a size message before the test body
        // starts.
        view.SendMessage(WM_SIZE);
    }
    void TearDown() override
    {
        // The view goes while its parent still exists, and the parent lets go of the widget before
        // the widget is deleted; otherwise parent would be left with a dangling pointer.
        view.DestroyWindow();
        parent.Detach();
        delete parentWidget;
        ProjectTest::TearDown();
    }
    TestNode* Add(CSuperTreeNodeOwner* owner, int kind, const CString& label)
    {
        return new TestNode(&view, owner, kind, label);
    }
    QWidget* parentWidget = nullptr;
    CWnd parent;
    CommandView view;
    Host host;
};

} // namespace

// The view starts with one batch open. Begin raises the count from 1 to 2, the first End takes it
// back to 1, and the second brings it to 0 and lets the report out.
TEST_F(SuperTreeTest, NothingIsReportedUntilTheFirstUnmatchedEndOfABatch)
{
    OpenProjectIn(QStringLiteral("Tree"));
    TestNode* a = Add(&view, 3, u"a");
    TestNode* b = Add(&view, 3, u"b");
    view.SelectItem(a->GetItem(), true);
    view.BeginSelectionBatch();
    view.SelectItem(b->GetItem(), true);
    view.EndSelectionBatch(); // matches the begin: the initial batch stays open
    EXPECT_TRUE(host.reported.empty());
    // The current node follows the selection at once; only the report to the host waits.
    EXPECT_EQ(view.GetCurrentNode(), b);
    view.EndSelectionBatch(); // unmatched: the pending node is reported once
    // Only b is reported: a was pending first, but a later selection in the same batch replaces
    // the one before it.
    EXPECT_EQ(host.reported, std::vector<CSuperTreeNode*>{b});
    view.EndSelectionBatch();
    // A surplus End leaves the count at 0. If it went negative, a later Begin would not hold
    // reports back.
    EXPECT_EQ(view.GetSelectionBatchCount(), 0);
    view.SelectItem(a->GetItem(), true);
    // With no batch open the selection is reported straight away.
    EXPECT_EQ(host.reported, (std::vector<CSuperTreeNode*>{b, a}));
    view.SetQuietSelection(true);
    view.SelectItem(b->GetItem(), true);
    // Still the two reports from before: the quiet selection of b is not kept for later but simply
    // goes unreported.
    EXPECT_EQ(host.reported.size(), 2u);
}

// The host must not be handed a node that has been taken out of the tree. One End is enough here,
// because only the initial batch is open.
TEST_F(SuperTreeTest, APendingNodeThatLeftTheTreeIsDroppedSilently)
{
    OpenProjectIn(QStringLiteral("Tree"));
    TestNode* a = Add(&view, 3, u"a");
    view.SelectItem(a->GetItem(), true);
    view.RemoveChild(a);
    view.EndSelectionBatch();
    EXPECT_TRUE(host.reported.empty());
}

TEST_F(SuperTreeTest, NestedRedrawLocksSwitchDrawingOffAndOnOnce)
{
    view.LockRedraw();
    view.LockRedraw();
    EXPECT_FALSE(view.GetTree().GetWidget()->updatesEnabled());
    view.UnlockRedraw();
    EXPECT_FALSE(view.GetTree().GetWidget()->updatesEnabled());
    view.UnlockRedraw();
    EXPECT_TRUE(view.GetTree().GetWidget()->updatesEnabled());
    // Both directions count: two locks and two unlocks give one switch off and one switch on.
    // Without the nesting count it would be four.
    EXPECT_EQ(view.GetRedrawSwitches(), 2);
    view.UnlockRedraw(); // an extra unlock switches nothing
    EXPECT_EQ(view.GetRedrawSwitches(), 2);
    EXPECT_EQ(view.GetRedrawLockCount(), 0);
}

TEST_F(SuperTreeTest, ARefusedPairIsRefusedOnceMoreUnaskedThenAskedAgain)
{
    TestNode* a = Add(&view, 3, u"a");
    TestNode* b = Add(&view, 3, u"b");
    view.SelectItem(a->GetItem(), false);
    // Drops whatever selecting a has asked, so that the counts below concern b alone.
    host.asked.clear();
    host.allow = false;
    view.SelectItem(b->GetItem(), false);
    EXPECT_EQ(host.asked.size(), 1u);
    EXPECT_EQ(view.GetSelectedNode(), a);
    view.SelectItem(b->GetItem(), false); // the control's repeat: refused, not asked
    EXPECT_EQ(host.asked.size(), 1u);
    EXPECT_EQ(view.GetSelectedNode(), a);
    host.allow = true;
    view.SelectItem(b->GetItem(), false); // asked again
    EXPECT_EQ(host.asked.size(), 2u);
    EXPECT_EQ(view.GetSelectedNode(), b);
}

// The change comes from the Qt widget here, not through SelectItem, and events are pumped between
// the two tries. So the second try reaches the host, while the immediate repeat in the test before
// does not.
TEST_F(SuperTreeTest, ARefusedChangeTriedAgainByTheUserAsksAgain)
{
    TestNode* a = Add(&view, 3, u"a");
    TestNode* b = Add(&view, 3, u"b");
    view.SelectItem(a->GetItem(), false);
    host.asked.clear();
    host.allow = false;
    // Two clicks on b, as the user makes them: each asks (the first
    // answered Cancel, the second Yes).
    QTreeWidget* widget = view.GetTree().GetTreeWidget();
    QTreeWidgetItem* itemB = b->GetItem();
    widget->setCurrentItem(itemB);
    Pump(20);
    EXPECT_EQ(host.asked.size(), 1u);
    EXPECT_EQ(view.GetSelectedNode(), a);
    host.allow = true;
    // The widget signals no change when the item is already current, so this call can ask only if
    // the refusal made a the current item again.
    widget->setCurrentItem(itemB);
    Pump(20);
    EXPECT_EQ(host.asked.size(), 2u);
    EXPECT_EQ(view.GetSelectedNode(), b);
}

TEST_F(SuperTreeTest, TheDeleteKeyPostsTheCommandOfTheNodesKind)
{
    // Pairs of node kind and expected command id, where 0 stands for no command at all. Several
    // kinds share an id, such as 4, 5 and 6 with 1055. Kind 13 is left out because it takes
    // another path, checked after the loop.
    const std::vector<std::pair<int, UINT>> table = {{1, 1009},  {2, 1058},   {3, 32880}, {4, 1055}, {5, 1055},
                                                     {6, 1055},  {7, 33120},  {8, 1011},  {9, 1058}, {10, 1057},
                                                     {11, 1066}, {12, 33037}, {14, 0},    {0, 0}};
    for (const auto& [kind, command] : table) {
        SCOPED_TRACE(kind);
        TestNode* node = Add(&view, kind, u"node");
        view.SelectItem(node->GetItem(), false);
        view.commands.clear();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QCoreApplication::sendEvent(view.GetTree().GetWidget(), &press);
        // The command is posted, not sent, so it reaches OnCommand only once events have been
        // pumped.
        Pump(20);
        // Comparing the whole list also catches a command that arrives twice.
        EXPECT_EQ(view.commands, command ? std::vector<UINT>{command} : std::vector<UINT>{});
        // Leaves the tree empty for the next kind, and for the check after the loop that no child
        // remains.
        view.RemoveChild(node);
    }
    // A study deletes itself without the generic question.
    TestNode* study = Add(&view, 13, u"study");
    view.SelectItem(study->GetItem(), false);
    // Called directly and without pumping: the study is gone by the time the call returns.
    view.OnTreeKeyDown(VK_DELETE);
    EXPECT_TRUE(view.GetChildren().empty());
    EXPECT_TRUE(boxes.empty());
}

// The keys the tree takes for itself belong to the label's edit while a
// rename is open: Escape cancels it, Return keeps the typed name.
TEST_F(SuperTreeTest, EscapeCancelsARenameAndReturnKeepsTheTypedName)
{
    TestNode* node = Add(&view, 1, u"Participant 1");
    view.SelectItem(node->GetItem(), false);
    // Finds the label editor afresh for each use. A closed editor may still be waiting for its
    // deferred deletion, so that is flushed first; otherwise the search could return the editor of
    // the cancelled rename.
    const auto line = [this]() -> QWidget* {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto* tree = static_cast<QTreeWidget*>(view.GetTree().GetWidget());
        return tree->viewport()->findChild<QWidget*>(QStringLiteral("TreeLabelEdit"));
    };
    ASSERT_TRUE(view.BeginRename());
    ASSERT_NE(line(), nullptr);
    // End drops any preselection and puts the cursor behind the text, so the typed characters are
    // appended instead of replacing the name.
    QTest::keyClick(line(), Qt::Key_End);
    QTest::keyClicks(line(), QStringLiteral(" x"));
    QTest::keyClick(line(), Qt::Key_Escape);
    Pump(20);
    EXPECT_EQ(view.GetTree().GetEditControl(), nullptr) << "Escape ends the rename";
    EXPECT_TRUE(node->renamed.empty());
    EXPECT_EQ(node->GetLabel(), CString(u"Participant 1"));

    ASSERT_TRUE(view.BeginRename());
    ASSERT_NE(line(), nullptr);
    QTest::keyClick(line(), Qt::Key_End);
    QTest::keyClicks(line(), QStringLiteral(" x"));
    QTest::keyClick(line(), Qt::Key_Return);
    Pump(20);
    // Exactly one entry: closing the editor after Return does not rename a second time.
    EXPECT_EQ(node->renamed, std::vector<CString>{CString(u"Participant 1 x")});
    EXPECT_EQ(view.GetTree().GetEditControl(), nullptr);
}

TEST_F(SuperTreeTest, AReadOnlyViewRefusesRenamesDeletesAndDropsWithTheNoCursor)
{
    TestNode* a = Add(&view, 1, u"a");
    TestNode* b = Add(&view, 8, u"b");
    view.SetReadOnly(true);
    view.SelectItem(a->GetItem(), false);
    EXPECT_FALSE(view.BeginRename());
    EXPECT_FALSE(view.GetTree().EditLabel(a->GetItem()));
    EXPECT_FALSE(view.DeleteCurrentNode());
    EXPECT_EQ(view.GetChildren().size(), 2u);
    // Read-only does not stop a drag from starting; the refusal comes later, from DragOverTree and
    // DropOnTree.
    EXPECT_TRUE(view.BeginDrag(a, POINT{5, 5}));
    QWidget* tree = view.GetTree().GetWidget();
    CRect rect;
    view.GetTree().GetItemRect(b->GetItem(), &rect, TRUE);
    // The item rectangle is relative to the viewport, while the drag calls take a screen point,
    // hence the mapping.
    const QPoint over = static_cast<QTreeWidget*>(tree)->viewport()->mapToGlobal(rect.qt().center());
    EXPECT_FALSE(view.DragOverTree(POINT{over.x(), over.y()}));
    EXPECT_EQ(view.GetDragCursorId(), IDC_NO);
    view.DropOnTree(POINT{over.x(), over.y()});
    EXPECT_TRUE(b->dropped.empty());

    // Writable: the same drag shows the drop cursor and reaches DropNodes,
    // which is called even where CanDropOn says no.
    view.SetReadOnly(false);
    ASSERT_TRUE(view.BeginDrag(a, POINT{5, 5}));
    EXPECT_TRUE(view.DragOverTree(POINT{over.x(), over.y()}));
    EXPECT_EQ(view.GetDragCursorId(), IDC_TAVEX_HAND);
    b->acceptsDrops = false;
    EXPECT_FALSE(view.DragOverTree(POINT{over.x(), over.y()}));
    EXPECT_EQ(view.GetDragCursorId(), IDC_NO);
    view.DropOnTree(POINT{over.x(), over.y()});
    // CanDropOn has just said no and the drop still arrives, so an override of DropNodes cannot
    // count on CanDropOn having agreed.
    EXPECT_EQ(b->dropped, std::vector<CSuperTreeNode*>{a});
    EXPECT_EQ(view.GetDragNode(), nullptr);
    SaveShot(view.GetWidget(), QStringLiteral("super_tree_two_nodes"));
}

TEST_F(SuperTreeTest, DraggingIntoABandScrollsAfterTheTimerThenOnEveryTickAndMove)
{
    // Sixty rows are more than the 400 pixel high view can show, which gives the scroll bar a
    // range to move in.
    for (int i = 0; i < 60; ++i)
        Add(&view, 1, CString(QStringLiteral("Marker %1").arg(i)));
    auto* tree = static_cast<QTreeWidget*>(view.GetTree().GetWidget());
    QScrollBar* bar = tree->verticalScrollBar();
    Pump(50);
    ASSERT_GT(bar->maximum(), 0);
    // The band is two scroll bar heights deep and the point lies in its middle. With a height of
    // 17 the band is 34 pixels and the point is 17 below the tree.
    const int band = 2 * GetSystemMetrics(SM_CYHSCROLL);
    const QPoint below = tree->mapTo(view.GetWidget(), QPoint(20, tree->height() + band / 2));
    const POINT inBand{below.x(), below.y()};
    view.UpdateAutoScroll(inBand);
    EXPECT_TRUE(view.IsAutoScrollTimerRunning());
    EXPECT_EQ(view.GetScrollDirection(), 2);
    EXPECT_EQ(bar->value(), 0); // nothing before the first tick
    // The tick is delivered by hand, and no events are pumped up to the real-timer check, so the
    // running timer cannot add a step and the bar's value is exact.
    view.SendMessage(WM_TIMER, kAutoScrollTimer);
    EXPECT_EQ(bar->value(), 1);
    view.SendMessage(WM_TIMER, kAutoScrollTimer);
    EXPECT_EQ(bar->value(), 2);
    view.UpdateAutoScroll(inBand); // a move in the band scrolls too
    EXPECT_EQ(bar->value(), 3);
    const QPoint inside = tree->mapTo(view.GetWidget(), QPoint(20, 20));
    // Leaving the band must stop the timer as well as clear the direction, or the tree would
    // scroll on with the mouse inside it.
    view.UpdateAutoScroll(POINT{inside.x(), inside.y()});
    EXPECT_FALSE(view.IsAutoScrollTimerRunning());
    EXPECT_EQ(view.GetScrollDirection(), 0);
    const QPoint farBelow = tree->mapTo(view.GetWidget(), QPoint(20, tree->height() + band + 5));
    // The band has an outer edge too: five pixels beyond it is no scroll zone any more.
    EXPECT_EQ(view.GetScrollZone(POINT{20, tree->height() + band + 5}), 0);
    (void)farBelow;
    // The real timer comes 200 ms after entering the band.
    view.UpdateAutoScroll(inBand);
    // The timer was stopped, so entering the band again only starts it and does not scroll. After
    // 120 ms the bar is still at 3.
    Pump(120);
    EXPECT_EQ(bar->value(), 3);
    Pump(200);
    // About 320 ms have passed by now, so at least one tick is due. A slow machine may have fitted
    // in more, hence no exact value.
    EXPECT_GE(bar->value(), 4);
    view.StopAutoScroll();
}

TEST(SuperTreeNode, LabelsMatchExactlyAndTooltipsAreCutWithDots)
{
    struct Case {
        const char16_t* text;
        int limit;
        const char16_t* expected;
    };
    // The limit counts the text without the dots: "abcdefgh" at 5 becomes "abcde" plus three dots.
    // The third case shows that the cut comes before line breaks turn into spaces: four characters
    // are "ab" and the break, giving "ab ..."; the other order would give "ab c...".
    for (const Case& c : {Case{u"short\r\nline", 50, u"short line"}, Case{u"abcdefgh", 5, u"abcde..."},
                          Case{u"ab\r\ncdef", 4, u"ab ..."}}) {
        EXPECT_EQ(CSuperTreeNode::TruncateToolTipText(c.text, c.limit), CString(c.expected))
            << CString(c.text).qt().toStdString();
    }
}

TEST_F(SuperTreeTest, FindChildByLabelIsCaseSensitiveAndDepthFirst)
{
    TestNode* a = Add(&view, 8, u"Errors");
    TestNode* inner = Add(a, 8, u"late");
    TestNode* b = Add(&view, 8, u"late");
    // The nested node wins over b, although b is a direct child of the view, because a's children
    // are searched before a's next sibling.
    EXPECT_EQ(view.FindChildByLabel(u"late", true), inner);
    // Without the deep search only direct children count, so the same label now finds b.
    EXPECT_EQ(view.FindChildByLabel(u"late", false), b);
    EXPECT_EQ(view.FindChildByLabel(u"Late", true), nullptr);
    std::vector<CSuperTreeNode*> all;
    view.CollectChildren(all, true);
    EXPECT_EQ(all, (std::vector<CSuperTreeNode*>{a, inner, b}));
    EXPECT_TRUE(inner->IsDescendantOf(a, 1));
    EXPECT_FALSE(inner->IsDescendantOf(b, 5));
}

namespace {

// Delivers the event straight to the viewport, so it has been handled on return. The buttons are
// those held after the event: the left one for a press, none for a release.
void SendMouse(QWidget* viewport, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(at), QPointF(viewport->mapToGlobal(at)), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &event);
}

} // namespace

TEST_F(SuperTreeTest, AMouseDragStartsPastTheDragDistanceCarriesTheRowsPictureAndDropsOnRelease)
{
    TestNode* a = Add(&view, 1, u"a");
    TestNode* b = Add(&view, 8, u"b");
    QWidget* viewport = static_cast<QTreeWidget*>(view.GetTree().GetWidget())->viewport();
    CRect rowA, rowB;
    // The whole row of a is measured, because the drag picture has that size; for b the label
    // alone is enough as a target.
    view.GetTree().GetItemRect(a->GetItem(), &rowA, FALSE);
    view.GetTree().GetItemRect(b->GetItem(), &rowB, TRUE);
    // The offset of 8 and 4 from the row's corner comes back below as the hot spot of the picture.
    const QPoint press = rowA.qt().topLeft() + QPoint(8, 4);
    SendMouse(viewport, QEvent::MouseButtonPress, press, Qt::LeftButton);
    // A move inside the drag distance is no drag yet.
    SendMouse(viewport, QEvent::MouseMove, press + QPoint(1, 0), Qt::LeftButton);
    EXPECT_EQ(view.GetDragNode(), nullptr);
    SendMouse(viewport, QEvent::MouseMove, press + QPoint(0, QApplication::startDragDistance() + 1), Qt::LeftButton);
    ASSERT_EQ(view.GetDragNode(), a);
    EXPECT_EQ(view.GetDragImage().size(), rowA.qt().size());
    EXPECT_EQ(view.GetDragHotSpot(), QPoint(8, 4));
    ASSERT_TRUE(view.GetDragImageLabel());
    EXPECT_TRUE(view.GetDragImageLabel()->isVisible());
    // Over b the picture follows and the drop cursor shows.
    const QPoint over = rowB.qt().center();
    SendMouse(viewport, QEvent::MouseMove, over, Qt::LeftButton);
    // The picture keeps its place under the mouse: with the mouse at (60, 30) its corner is at
    // (52, 26).
    EXPECT_EQ(view.GetDragImageLabel()->pos(), over - QPoint(8, 4));
    EXPECT_EQ(view.GetDragCursorId(), IDC_TAVEX_HAND);
    SaveShot(view.GetWidget(), QStringLiteral("super_tree_dragging"));
    SendMouse(viewport, QEvent::MouseButtonRelease, over, Qt::NoButton);
    EXPECT_EQ(b->dropped, std::vector<CSuperTreeNode*>{a});
    EXPECT_EQ(view.GetDragNode(), nullptr);
    EXPECT_FALSE(view.GetDragImageLabel());

    // A press that ends where it began drags nothing; an undraggable node
    // drags without a picture and drops nothing.
    SendMouse(viewport, QEvent::MouseButtonPress, press, Qt::LeftButton);
    SendMouse(viewport, QEvent::MouseButtonRelease, press, Qt::NoButton);
    // The release has to forget the press. If it did not, this later move would be far enough away
    // to start a drag with no button held.
    SendMouse(viewport, QEvent::MouseMove, over, Qt::NoButton);
    EXPECT_EQ(view.GetDragNode(), nullptr);
    a->SetDragMode(CSuperTreeNode::DragNone);
    SendMouse(viewport, QEvent::MouseButtonPress, press, Qt::LeftButton);
    SendMouse(viewport, QEvent::MouseMove, over, Qt::LeftButton);
    EXPECT_EQ(view.GetDragNode(), nullptr);
    SendMouse(viewport, QEvent::MouseButtonRelease, over, Qt::NoButton);
    // Still the single drop from the first drag.
    EXPECT_EQ(b->dropped.size(), 1u);
}

} // namespace test_super_tree
