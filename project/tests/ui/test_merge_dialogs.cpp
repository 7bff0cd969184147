// The merge options and study choice dialogs driven as a user would, with a
// screenshot per state under screenshots/project.
#include "ProjectUiSupport.h"

#include <project/DialogItems_p.h>
#include <project/ImportReconciliationDlg.h>
#include <project/MergeOptionsDlg.h>

#include <resources/manager/lifecycle_ids.h>

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QTableWidget>
#include <QTest>

// Names of its own: the file shares a compile unit with its neighbours.
namespace test_merge_dialogs {

using namespace project_test;

namespace {

QString Cell(CListCtrl& list, int row, int column)
{
    return Q(list.GetItemText(row, column));
}

} // namespace

class MergeDialogsTest : public DialogTest
{
protected:
    // Hands back a borrowed pointer. The creating reference is released before the return, so the
    // study lives on through the one the project holds after AppendStudy; callers must not release
    // it.
    CTavexStudy* Study(const GUID& id, const char16_t* name)
    {
        auto* study = new CTavexStudy();
        study->SetStudyGUID(id);
        study->GetStudyConfig().SetStudyName(name);
        Project()->AppendStudy(study);
        study->Release();
        return study;
    }
};

TEST_F(MergeDialogsTest, TheMergeChoiceIsOneOnlyAfterTheMergeButton)
{
    // The text in what has three uses: it labels a failure, names the screenshot and picks the
    // case that gets its own message. The merge field is the value m_merge must hold once DoModal
    // has returned.
    struct Case {
        const char* what;
        std::function<void(CMergeOptionsDlg&)> act;
        BYTE merge;
    } cases[] = {
        {"escape", [](CMergeOptionsDlg& d) { QTest::keyClick(d.GetWidget(), Qt::Key_Escape); }, 0},
        {"merge",
         [](CMergeOptionsDlg& d) { qobject_cast<QAbstractButton*>(d.GetDlgItemWidget(IDC_MERGE_YES))->click(); }, 1},
        {"keep apart",
         [](CMergeOptionsDlg& d) { qobject_cast<QAbstractButton*>(d.GetDlgItemWidget(IDC_MERGE_NO))->click(); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMergeOptionsDlg dialog;
        dialog.m_merge = 7;
        // Only this case sets m_message. The other two leave it empty, which makes the hook expect
        // the dialog's standard sentence instead. The comparison goes through std::string because
        // comparing two const char pointers would compare addresses.
        if (std::string(c.what) == "keep apart") {
            CString text;
            text.LoadString(IDS_MERGE_NEW_IDENTITY_TEXT);
            dialog.m_message = text;
        }
        // The checks on the message sit inside the hook, so a DoModal that never called it would
        // skip them unnoticed; the flag is tested afterwards for that reason.
        bool ran = false;
        CDialog::SetModalHook([&](CDialog*) {
            ran = true;
            Shot(dialog.GetWidget(),
                 QStringLiteral("merge_options_") + QString::fromLatin1(c.what).replace(u' ', u'_'));
            if (dialog.m_message.IsEmpty())
                EXPECT_EQ(Q(tavex::project::GetItemText(dialog, IDC_MERGE_MESSAGE)),
                          QStringLiteral("Not all imported recordings have matching study configurations"));
            else
                EXPECT_EQ(tavex::project::GetItemText(dialog, IDC_MERGE_MESSAGE), dialog.m_message);
            // Set just before the action, so the final value shows what the action did: Escape and
            // the keep-apart button must leave 0, while the merge button must write 1.
            dialog.m_merge = 0;
            c.act(dialog);
        });
        dialog.DoModal();
        EXPECT_TRUE(ran);
        EXPECT_EQ(dialog.m_merge, c.merge);
    }
}

// Alpha is the only study in the before list, so it alone counts as "In project"; Beta and Gamma
// count as "Importing". First, Second and Third are the imported recordings, and Older and Nested
// exist only inside Alpha, the latter in a sub-folder. The hook then walks the dialog through
// collapsed, expanded and collapsed again, changes the study and presses OK.
TEST_F(MergeDialogsTest, TheStudyChoiceShowsWhereEachCandidateAndRecordingComesFrom)
{
    CTavexStudy* alpha = Study(GuidOf(0x61), u"Alpha");
    CTavexStudy* beta = Study(GuidOf(0x62), u"Beta");
    CTavexStudy* gamma = Study(GuidOf(0x63), u"Gamma");
    auto first = Recording(0x11, u"First");
    auto second = Recording(0x12, u"Second");
    auto third = Recording(0x13, u"Third");
    auto older = Recording(0x14, u"Older");
    auto nested = Recording(0x15, u"Nested");
    alpha->AddSession(first, false);
    alpha->AddSession(second, false);
    alpha->AddSession(older, false);
    auto sub = std::make_shared<CSorvaneSessionFolder>();
    sub->SetName(u"Sub", false);
    alpha->AddSubFolder(sub);
    alpha->AddSessionToFolder(nested, sub.get());
    beta->AddSession(third, false);

    // The dialog is given the addresses of these vectors, so they are declared ahead of it and
    // outlive it.
    const std::vector<CTavexStudy*> candidates{alpha, beta, gamma};
    const std::vector<CTavexStudy*> before{alpha};
    const std::vector<std::shared_ptr<QVXSorvaSession>> imported{first, second, third};
    CImportReconciliationDlg dialog(&candidates, &imported, &before, nullptr);
    CDialog::SetModalHook([&](CDialog*) {
        CListCtrl& studies = dialog.Studies();
        CListCtrl& recordings = dialog.Recordings();
        ASSERT_EQ(studies.GetItemCount(), 3);
        EXPECT_EQ(Cell(studies, 0, 1), QStringLiteral("In project"));
        EXPECT_EQ(Cell(studies, 1, 1), QStringLiteral("Importing"));
        EXPECT_EQ(Cell(studies, 2, 1), QStringLiteral("Importing"));
        auto* details = qobject_cast<QAbstractButton*>(dialog.GetDlgItemWidget(IDC_RECONCILE_DETAILS));
        ASSERT_TRUE(details);
        EXPECT_EQ(details->text(), QStringLiteral("Show Details >>"));
        EXPECT_FALSE(recordings.GetWidget()->isVisible());
        // Kept to prove further down that hiding the details puts the study list back exactly
        // where it was.
        const QRect collapsed = studies.GetWidget()->geometry();
        Shot(dialog.GetWidget(), QStringLiteral("study_choice_collapsed"));

        details->click();
        EXPECT_EQ(details->text(), QStringLiteral("Hide Details <<"));
        EXPECT_TRUE(recordings.GetWidget()->isVisible());
        // Three imported recordings plus Older make four; a fifth row would be Nested. This is an
        // ASSERT because the loop below reads rows 0 to 3. It leaves only the lambda, so the
        // checks after DoModal still run.
        ASSERT_EQ(recordings.GetItemCount(), 4) << "the sub-folder's recording is not listed";
        const QStringList rows[] = {
            {QStringLiteral("First"), QStringLiteral("Importing"), QStringLiteral("Matches")},
            {QStringLiteral("Second"), QStringLiteral("Importing"), QStringLiteral("Matches")},
            {QStringLiteral("Third"), QStringLiteral("Importing"), QStringLiteral("Different")},
            {QStringLiteral("Older"), QStringLiteral("In project"), QStringLiteral("Matches")},
        };
        // The rows are judged against Alpha, the study selected at the start. First and Second
        // were added to Alpha and match, Third was added to Beta and differs, and Older follows
        // the imported ones because it comes from the project.
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 3; ++column)
                EXPECT_EQ(Cell(recordings, row, column), rows[row][column]) << row << ' ' << column;
        }
        EXPECT_TRUE(dialog.View().GetShownText().qt().contains(QStringLiteral("Alpha")));
        Shot(dialog.GetWidget(), QStringLiteral("study_choice_details"));

        // Clicking below the rows keeps the study and OK.
        QTableWidget* table = studies.GetTable();
        // Five pixels above the bottom edge of the viewport is empty space only while the list is
        // taller than its three rows. Row 0 must stay selected, since OK needs a study to return.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(10, table->viewport()->height() - 5));
        EXPECT_EQ(table->selectedRanges().size(), 1);
        EXPECT_EQ(table->selectedRanges().first().topRow(), 0);
        EXPECT_TRUE(dialog.GetDlgItemWidget(IDOK)->isEnabled());

        details->click();
        EXPECT_EQ(details->text(), QStringLiteral("Show Details >>"));
        EXPECT_EQ(studies.GetWidget()->geometry(), collapsed);
        Shot(dialog.GetWidget(), QStringLiteral("study_choice_collapsed_again"));

        // The third study: only the imported recordings, all different.
        table->selectRow(2);
        // Gamma holds no recordings, so no "In project" row is added and the count drops from four
        // to three.
        EXPECT_EQ(recordings.GetItemCount(), 3);
        EXPECT_EQ(Cell(recordings, 0, 2), QStringLiteral("Different"));
        qobject_cast<QAbstractButton*>(dialog.GetDlgItemWidget(IDOK))->click();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // The selection is an index into candidates, so 2 means Gamma.
    EXPECT_EQ(dialog.m_selection, 2);
}

// Runs the dialog with one candidate, no imported recordings and no before list at all. The result
// must be -1, because 0 would name the first candidate.
TEST_F(MergeDialogsTest, CancellingTheStudyChoiceLeavesNoSelection)
{
    CTavexStudy* alpha = Study(GuidOf(0x61), u"Alpha");
    const std::vector<CTavexStudy*> candidates{alpha};
    const std::vector<std::shared_ptr<QVXSorvaSession>> imported;
    CImportReconciliationDlg dialog(&candidates, &imported, nullptr, nullptr);
    CDialog::SetModalHook([&](CDialog*) { QTest::keyClick(dialog.GetWidget(), Qt::Key_Escape); });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.m_selection, -1);
}

} // namespace test_merge_dialogs
