// Running a search from the results page in the running program, after a
// task was made, leaves the project tree as the user had opened it.
#include "ManagerOnExample.h"

#include <platform/win/ui/TreeCtrl.h>

#include <search/ui/FilterSearchView.h>
#include <workspace/SorvaneTreeView.h>

#include <resources/manager/results_ids.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

#include <functional>

namespace {

class SearchTree : public ManagerOnExample
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_TRUE(WaitFor([&] { return RecordingLoaded(); }));
    }
    // The labels of the expanded rows, top to bottom.
    QStringList ExpandedRows()
    {
        CTreeCtrl* tree = frame->GetAnalyzerFrame()->GetSorvaneTree().GetTreeCtrl();
        QStringList rows;
        std::function<void(HTREEITEM)> walk = [&](HTREEITEM item) {
            for (; item; item = tree->GetNextSiblingItem(item)) {
                if (tree->GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) {
                    rows << tree->GetItemText(item).qt();
                    walk(tree->GetChildItem(item));
                }
            }
        };
        walk(tree->GetRootItem());
        return rows;
    }
};

TEST_F(SearchTree, SearchNowKeepsTheOpenedRowsOfTheTree)
{
    CTreeCtrl* tree = frame->GetAnalyzerFrame()->GetSorvaneTree().GetTreeCtrl();
    // A task just made by Ctrl+T, its dialog taken with OK.
    {
        QTimer ok;
        QObject::connect(&ok, &QTimer::timeout, [] {
            if (QWidget* dialog = QApplication::activeModalWidget())
                QTest::keyClick(dialog, Qt::Key_Return);
        });
        ok.start(100);
        player->SetSelection(11 * kSecond, 13 * kSecond, true, 1);
        tree->GetWidget()->setFocus();
        Press(tree->GetWidget(), Qt::Key_T, Qt::ControlModifier);
        QTest::qWait(300);
    }
    tree->SelectItem(tree->GetChildItem(tree->GetRootItem()));
    QTest::qWait(300);
    // The first recording and each of its folders opened.
    HTREEITEM recording = tree->GetSelectedItem();
    ASSERT_NE(recording, nullptr);
    tree->Expand(recording, TVE_EXPAND);
    for (HTREEITEM child = tree->GetChildItem(recording); child; child = tree->GetNextSiblingItem(child))
        tree->Expand(child, TVE_EXPAND);
    QTest::qWait(100);
    const QStringList opened = ExpandedRows();
    ASSERT_GE(opened.size(), 2) << opened.join(u'|').toStdString();

    // Search..., then Search Now in the editor.
    QTimer searchNow;
    QString editor;
    QObject::connect(&searchNow, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        editor = dialog->windowTitle();
        if (auto* button = dialog->findChild<QAbstractButton*>(QStringLiteral("1")))
            button->click();
    });
    searchNow.start(200);
    QWidget* page = frame->GetAnalyzerFrame()->GetSearchView()->GetPage()->GetWidget();
    auto* search = page->findChild<QAbstractButton*>(QString::number(IDC_RESULT_SEARCH));
    ASSERT_NE(search, nullptr);
    search->click();
    QTest::qWait(500);
    searchNow.stop();
    EXPECT_EQ(editor, QStringLiteral("Search Editor"));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(ExpandedRows(), opened);
}

} // namespace
