// The tree view: a refused selection change, label editing, sorting by a
// callback, states, owner-drawn items, the begin-drag notice.
#include <platform/win/ui/TreeCtrl.h>

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

// TreeParent receives the tree's notices in its WindowProc, logs each code and answers some of
// them from flags that a test sets beforehand. Fixture puts a tree under such a parent, with one
// root and three children whose item data are 1 to 3, and empties the log so that a test sees just
// its own notices. The tests then act on the tree by direct calls or by Qt events sent to its
// viewport, and compare the tree's state with what the parent recorded.
class TreeParent : public CWnd
{
public:
    TreeParent()
    {
        widget = new QWidget;
        widget->resize(300, 300);
        Attach(widget);
    }
    // The wrapper lets go of the widget before the widget is deleted. The widget has no Qt parent,
    // so this delete is what frees it.
    ~TreeParent() override
    {
        Detach();
        delete widget;
    }
    // The code is logged before the answer is chosen, so refused notices show up in the log too.
    // For a selection change or the start of a label edit, a non-zero answer refuses; codes
    // without a case go on to the base class.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NOTIFY) {
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            codes.push_back(header->code);
            switch (header->code) {
            case TVN_SELCHANGING:
                return refuseSelection;
            case TVN_BEGINLABELEDIT:
                return refuseEdit;
            case TVN_BEGINDRAG: {
                const auto* note = reinterpret_cast<NMTREEVIEW*>(lParam);
                // The item, the point and the data are copied out here because the test looks at
                // them after the notice has returned.
                dragged.push_back(note->itemNew.hItem);
                dragPoint = note->ptDrag;
                dragData = note->itemNew.lParam;
                return 0;
            }
            case TVN_ENDLABELEDIT: {
                auto* info = reinterpret_cast<NMTVDISPINFO*>(lParam);
                endText = info->item.pszText;
                // Here a non-zero answer accepts, the reverse of the two refusing notices above.
                // An empty text gives 0, and the old label stays.
                return !info->item.pszText.IsEmpty();
            }
            case NM_CUSTOMDRAW: {
                auto* draw = reinterpret_cast<NMTVCUSTOMDRAW*>(lParam);
                // Custom drawing takes two steps: the answer to the control's own prepaint asks
                // for a notice per item, and without it the branch for the single item below would
                // not be reached.
                if (draw->nmcd.dwDrawStage == CDDS_PREPAINT)
                    return CDRF_NOTIFYITEMDRAW;
                // Item data 2 belongs to "Child 2". Skipping the default drawing keeps the red
                // fill from being painted over by the label.
                if (draw->nmcd.lItemlParam == 2) {
                    draw->nmcd.hdc->fillRect(CRect(draw->nmcd.rc).qt(), QColor(255, 0, 0));
                    ++ownerDrawn;
                    return CDRF_SKIPDEFAULT;
                }
                return CDRF_DODEFAULT;
            }
            default:
                break;
            }
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    QWidget* widget;
    std::vector<UINT> codes;
    LRESULT refuseSelection = 0;
    LRESULT refuseEdit = 0;
    CString endText;
    int ownerDrawn = 0;
    std::vector<HTREEITEM> dragged;
    POINT dragPoint{0, 0};
    LPARAM dragData = 0;
};

// The sort passes the lParam of TVSORTCB as the third argument. With sign 1, a = 1 and b = 3 give
// 2, a positive result, so the item with data 3 comes first; sign -1 would turn the order round.
int CALLBACK_ByDataDescending(LPARAM a, LPARAM b, LPARAM sign)
{
    return static_cast<int>(sign * (b - a));
}

struct Fixture {
    Fixture()
    {
        tree.Create(WS_CHILD | WS_VISIBLE | TVS_EDITLABELS | TVS_LINESATROOT, RECT{0, 0, 200, 200}, &parent, 5);
        root = tree.InsertItem(u"Root");
        for (int i = 1; i <= 3; ++i) {
            children[i - 1] = tree.InsertItem(QString("Child %1").arg(i).toStdU16String().c_str(), root);
            // The data is one more than the array index: children[1] carries 2, which the drawing
            // and drag tests rely on.
            tree.SetItemData(children[i - 1], static_cast<DWORD_PTR>(i));
        }
        tree.Expand(root, TVE_EXPAND);
        // Tests compare the log as a whole, so notices sent while the tree was being built and
        // expanded must not remain in it.
        parent.codes.clear();
    }
    TreeParent parent;
    // Declared after parent, so it is destroyed first, while the parent's widget still exists.
    CTreeCtrl tree;
    HTREEITEM root = nullptr;
    HTREEITEM children[3] = {};
};

TEST(CTreeCtrl, ARefusedSelectionChangeKeepsTheSelection)
{
    Fixture f;
    ASSERT_TRUE(f.tree.SelectItem(f.children[0]));
    // The whole sequence is compared: the parent is asked first and told afterwards, with nothing
    // in between.
    EXPECT_EQ(f.parent.codes, (std::vector<UINT>{TVN_SELCHANGING, TVN_SELCHANGED}));
    EXPECT_EQ(f.tree.GetItemState(f.children[0], TVIS_SELECTED), TVIS_SELECTED);

    f.parent.refuseSelection = TRUE;
    f.parent.codes.clear();
    EXPECT_FALSE(f.tree.SelectItem(f.children[1]));
    EXPECT_EQ(f.tree.GetSelectedItem(), f.children[0]);
    // The user's click is refused the same way.
    f.parent.widget->show();
    // visualItemRect answers in viewport coordinates, which is why the click goes to the viewport
    // and not to the tree widget.
    const QRect r = f.tree.GetTreeWidget()->visualItemRect(f.children[2]);
    QTest::mouseClick(f.tree.GetTreeWidget()->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(f.tree.GetSelectedItem(), f.children[0]);
    // The last notice is still the question; no TVN_SELCHANGED followed the refused click.
    EXPECT_EQ(f.parent.codes.back(), TVN_SELCHANGING);
    f.parent.refuseSelection = FALSE;
    QTest::mouseClick(f.tree.GetTreeWidget()->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(f.tree.GetSelectedItem(), f.children[2]);
    EXPECT_EQ(f.parent.codes.back(), TVN_SELCHANGED);
}

TEST(CTreeCtrl, TheParentStartsAndAcceptsLabelEdits)
{
    Fixture f;
    f.parent.widget->show();
    f.parent.refuseEdit = TRUE;
    // A refusal shows as a null edit control, so callers of EditLabel must be ready for one.
    EXPECT_EQ(f.tree.EditLabel(f.children[1]), nullptr);
    f.parent.refuseEdit = FALSE;
    CEdit* edit = f.tree.EditLabel(f.children[1]);
    ASSERT_NE(edit, nullptr);
    ASSERT_EQ(f.tree.GetEditControl(), edit);
    edit->SetWindowText(CString(u"Renamed"));
    // FALSE means the edit is not cancelled: the text goes to the parent in TVN_ENDLABELEDIT, and
    // its answer decides whether the label changes.
    f.tree.EndEditLabelNow(FALSE);
    EXPECT_EQ(f.parent.endText, CString(u"Renamed"));
    EXPECT_EQ(f.tree.GetItemText(f.children[1]), CString(u"Renamed"));
    EXPECT_EQ(f.tree.GetEditControl(), nullptr);

    // An empty text is refused by this parent: the label stays.
    edit = f.tree.EditLabel(f.children[1]);
    ASSERT_NE(edit, nullptr);
    edit->SetWindowText(CString());
    f.tree.EndEditLabelNow(FALSE);
    EXPECT_EQ(f.tree.GetItemText(f.children[1]), CString(u"Renamed"));
}

TEST(CTreeCtrl, EscapeInTheLabelEditCancelsAndReturnKeepsTheTypedText)
{
    Fixture f;
    f.parent.widget->show();
    const CString before = f.tree.GetItemText(f.children[1]);
    ASSERT_NE(f.tree.EditLabel(f.children[1]), nullptr);
    // The editor is found by its object name, since the keys have to reach the Qt widget itself
    // and not the CEdit wrapper.
    QWidget* line = f.tree.GetTreeWidget()->viewport()->findChild<QWidget*>(QStringLiteral("TreeLabelEdit"));
    ASSERT_NE(line, nullptr);
    QTest::keyClicks(line, QStringLiteral(" x"));
    QTest::keyClick(line, Qt::Key_Escape);
    EXPECT_EQ(f.tree.GetEditControl(), nullptr) << "Escape ends the edit";
    EXPECT_EQ(f.tree.GetItemText(f.children[1]), before) << "and keeps the old label";

    // Carries out pending deleteLater calls, so that an editor left over from the first edit
    // cannot be the one findChild returns next.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NE(f.tree.EditLabel(f.children[1]), nullptr);
    line = f.tree.GetTreeWidget()->viewport()->findChild<QWidget*>(QStringLiteral("TreeLabelEdit"));
    ASSERT_NE(line, nullptr);
    // End drops a selection and puts the cursor behind the text. Without it the typed characters
    // could replace the label instead of extending it.
    QTest::keyClick(line, Qt::Key_End);
    QTest::keyClicks(line, QStringLiteral(" x"));
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_EQ(f.tree.GetItemText(f.children[1]), before + u" x");
}

TEST(CTreeCtrl, ChildrenSortByTheCallbackAndStatesStick)
{
    Fixture f;
    f.tree.SelectItem(f.children[1]);
    TVSORTCB sort{f.root, &CALLBACK_ByDataDescending, 1};
    ASSERT_TRUE(f.tree.SortChildrenCB(&sort));
    HTREEITEM first = f.tree.GetChildItem(f.root);
    // The data now run 3, 2, 1 under the root, while the handles in children still name the same
    // items as before the sort.
    EXPECT_EQ(f.tree.GetItemData(first), 3u);
    EXPECT_EQ(f.tree.GetItemData(f.tree.GetNextSiblingItem(first)), 2u);
    EXPECT_EQ(f.tree.GetSelectedItem(), f.children[1]);
    EXPECT_EQ(f.tree.GetParentItem(first), f.root);
    // The root counts as well: one root and three children.
    EXPECT_EQ(f.tree.GetCount(), 4u);
    f.tree.SetItemState(f.children[0], TVIS_BOLD, TVIS_BOLD);
    EXPECT_EQ(f.tree.GetItemState(f.children[0], TVIS_BOLD), TVIS_BOLD);
    EXPECT_EQ(f.tree.GetItemState(f.root, TVIS_EXPANDED), TVIS_EXPANDED);
    f.tree.Expand(f.root, TVE_TOGGLE);
    EXPECT_EQ(f.tree.GetItemState(f.root, TVIS_EXPANDED), 0u);
    // Expanding by call tells the parent nothing.
    EXPECT_TRUE(std::find(f.parent.codes.begin(), f.parent.codes.end(), TVN_ITEMEXPANDING) == f.parent.codes.end());
    f.tree.SelectDropTarget(f.children[2]);
    EXPECT_EQ(f.tree.GetDropHilightItem(), f.children[2]);
    // Deleting the root takes its children along, which gives the four TVN_DELETEITEM notices
    // counted below, and clears the drop target that pointed at one of them.
    EXPECT_TRUE(f.tree.DeleteItem(f.root));
    EXPECT_EQ(f.tree.GetCount(), 0u);
    EXPECT_EQ(f.tree.GetDropHilightItem(), nullptr);
    EXPECT_EQ(std::count(f.parent.codes.begin(), f.parent.codes.end(), TVN_DELETEITEM), 4);
}

TEST(CTreeCtrl, TheOwnerDrawsTheItemsItAsksFor)
{
    Fixture f;
    f.parent.widget->show();
    const QImage shot = f.tree.GetWidget()->grab().toImage();
    EXPECT_EQ(f.parent.ownerDrawn, 1);
    QRect r = f.tree.GetTreeWidget()->visualItemRect(f.children[1]);
    // The picture covers the whole control while the item's rectangle is relative to the viewport,
    // so it is shifted by the viewport's place inside the control.
    r.translate(f.tree.GetTreeWidget()->viewport()->pos());
    EXPECT_EQ(shot.pixelColor(r.center()), QColor(255, 0, 0));
    f.parent.ownerDrawn = 0;
    f.tree.SetRedraw(FALSE);
    EXPECT_FALSE(f.tree.GetTreeWidget()->updatesEnabled());
    f.tree.SetRedraw(TRUE);
    EXPECT_TRUE(f.tree.GetTreeWidget()->updatesEnabled());
}

} // namespace

TEST(CTreeCtrl, ALeftPressMovedPastTheDragDistanceTellsTheParentOnce)
{
    Fixture f;
    f.parent.widget->show();
    QWidget* viewport = f.tree.GetTreeWidget()->viewport();
    const QPoint press = f.tree.GetTreeWidget()->visualItemRect(f.children[1]).center();
    // Builds the mouse events by hand and delivers them at once. For a move, button is NoButton
    // and the held buttons go in buttons, as Qt reports real moves.
    auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), QPointF(viewport->mapToGlobal(at)), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &event);
    };
    // Two pixels beyond Qt's drag distance, so the move counts as a drag whatever the platform's
    // setting is.
    const QPoint far = press + QPoint(QApplication::startDragDistance() + 2, 0);
    // A press and release in place, a right-button drag, a move without the
    // button: no drag.
    send(QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, press, Qt::LeftButton, Qt::NoButton);
    send(QEvent::MouseMove, far, Qt::NoButton, Qt::NoButton);
    send(QEvent::MouseButtonPress, press, Qt::RightButton, Qt::RightButton);
    send(QEvent::MouseMove, far, Qt::NoButton, Qt::RightButton);
    send(QEvent::MouseButtonRelease, far, Qt::RightButton, Qt::NoButton);
    EXPECT_TRUE(f.parent.dragged.empty());

    send(QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    // One pixel is still within the drag distance, so the press stays a possible click.
    send(QEvent::MouseMove, press + QPoint(1, 0), Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(f.parent.dragged.empty());
    send(QEvent::MouseMove, far, Qt::NoButton, Qt::LeftButton);
    // A further move in the same press must not announce a second drag; the comparison below
    // allows exactly one entry.
    send(QEvent::MouseMove, far + QPoint(0, 30), Qt::NoButton, Qt::LeftButton);
    ASSERT_EQ(f.parent.dragged, std::vector<HTREEITEM>{f.children[1]});
    // The reported point is where the button went down, not where the distance was exceeded.
    EXPECT_EQ(f.parent.dragPoint.x, press.x());
    EXPECT_EQ(f.parent.dragPoint.y, press.y());
    EXPECT_EQ(f.parent.dragData, 2);
    send(QEvent::MouseButtonRelease, far, Qt::LeftButton, Qt::NoButton);

    // An item deleted between the press and the move starts nothing.
    send(QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    f.tree.DeleteItem(f.children[1]);
    send(QEvent::MouseMove, far, Qt::NoButton, Qt::LeftButton);
    // The single entry is the one from the earlier drag.
    EXPECT_EQ(f.parent.dragged.size(), 1u);
}
