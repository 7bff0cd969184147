// The component choice dialog and the password prompt driven as a user
// would, with a screenshot per state under screenshots/project.
#include "ProjectUiSupport.h"

#include <project/ChooseSessionDlg.h>
#include <project/DialogItems_p.h>
#include <project/PasswordPromptDlg.h>

#include <resources/manager/archive_ids.h>
#include <resources/manager/import_ids.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

using namespace project_test;

namespace {

// The id must belong to a button of this dialog. As with a real click, Qt does nothing when the
// button is disabled.
void Click(CDialog& dialog, int id)
{
    qobject_cast<QAbstractButton*>(dialog.GetDlgItemWidget(id))->click();
}

// Sends key events to the field instead of setting its text, so the dialog sees what it would see
// from a user. Without the clear, new keys would join the old text: the confirm field would hold
// "Other" plus three blanks in the second refusal.
void Type(CDialog& dialog, int id, const QString& text)
{
    auto* edit = qobject_cast<QLineEdit*>(dialog.GetDlgItemWidget(id));
    edit->clear();
    QTest::keyClicks(edit, text);
}

} // namespace

using ChooseSessionTest = DialogTest;

TEST_F(ChooseSessionTest, ExportListsEachRecordingAndTheTitleClipsAndChecksThePasswords)
{
    CChooseSessionDlg dialog(CChooseSessionDlg::Export, nullptr);
    const auto unnamed = Recording(0x11, u"");
    const auto named = Recording(0x12, u"Bob");
    // This list works in both directions: it holds all candidates before DoModal and just the
    // checked ones after OK.
    dialog.m_sessions = {unnamed, named};
    // DoModal runs these steps while the dialog is up, so everything about the open dialog is
    // checked in here and the outcome after DoModal returns. A failed ASSERT leaves the lambda
    // alone, not the test.
    CDialog::SetModalHook([&](CDialog*) {
        CCheckListCtrl& list = dialog.List();
        // Two recordings and the title clips row. An empty name is shown as "Recording", two
        // spaces and the row's index, here 0.
        ASSERT_EQ(list.GetItemCount(), 3);
        EXPECT_EQ(Q(list.GetItemText(0, 0)), QStringLiteral("Recording  0"));
        EXPECT_EQ(Q(list.GetItemText(1, 0)), QStringLiteral("Bob"));
        EXPECT_EQ(Q(list.GetItemText(2, 0)), QStringLiteral("Title Clips"));
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(list.GetCheck(i));
        EXPECT_FALSE(dialog.GetDlgItemWidget(IDC_CHOOSE_FILE_GROUP)->isVisible());
        EXPECT_TRUE(dialog.GetDlgItemWidget(IDC_CHOOSE_PASSWORD)->isVisible());
        Shot(dialog.GetWidget(), QStringLiteral("choose_export"));

        // Entries that differ beyond letter case, then blanks only: refused, the dialog stays.
        struct Refusal {
            QString first, second;
            UINT message;
        } refusals[] = {{QStringLiteral("Secret"), QStringLiteral("Other"), IDS_PASSWORDS_DIFFER},
                        {QStringLiteral("   "), QStringLiteral("   "), IDS_PASSWORD_BLANKS_ONLY}};
        for (const Refusal& r : refusals) {
            // Emptied on each pass, so that the count of 1 below belongs to this refusal and not
            // to the one before.
            boxes.clear();
            Type(dialog, IDC_CHOOSE_PASSWORD, r.first);
            Type(dialog, IDC_CHOOSE_CONFIRM, r.second);
            Click(dialog, IDOK);
            ASSERT_EQ(boxes.size(), 1u);
            CString expected;
            expected.LoadString(r.message);
            EXPECT_EQ(boxes[0].text, Q(expected));
            EXPECT_TRUE(dialog.GetWidget()->isVisible()) << "the dialog stays open";
            auto* edit = qobject_cast<QLineEdit*>(dialog.GetDlgItemWidget(IDC_CHOOSE_PASSWORD));
            EXPECT_EQ(edit->selectedText(), r.first) << "the first entry is selected whole";
        }
        Shot(dialog.GetWidget(), QStringLiteral("choose_export_password_refused"));

        // Unchecks the unnamed recording, so the result shows the difference: one of two
        // recordings is left, while the title clips row stays checked and yields 1.
        list.SetCheck(0, FALSE);
        Type(dialog, IDC_CHOOSE_PASSWORD, QStringLiteral("Secret"));
        // Letter case is ignored when the two entries are compared, so this pair passes. The
        // password that comes out is the first entry exactly as typed.
        Type(dialog, IDC_CHOOSE_CONFIRM, QStringLiteral("SECRET"));
        boxes.clear();
        Click(dialog, IDOK);
        EXPECT_TRUE(boxes.empty());
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_password, u"Secret") << "the first entry is used";
    ASSERT_EQ(dialog.m_sessions.size(), 1u);
    EXPECT_EQ(dialog.m_sessions[0], named);
    EXPECT_EQ(dialog.m_titleClipsChosen, 1);
}

// Row 0 is the recording and row 1 the title clips. OK is accepted with nothing checked and no
// password typed, so a caller has to look at the chosen items and can't take IDOK to mean that
// there are some.
TEST_F(ChooseSessionTest, ClearAllChoosesNothing)
{
    CChooseSessionDlg dialog(CChooseSessionDlg::Export, nullptr);
    dialog.m_sessions = {Recording(0x11, u"Ann")};
    CDialog::SetModalHook([&](CDialog*) {
        Click(dialog, IDC_CHOOSE_CLEAR_ALL);
        EXPECT_FALSE(dialog.List().GetCheck(0));
        EXPECT_FALSE(dialog.List().GetCheck(1));
        Shot(dialog.GetWidget(), QStringLiteral("choose_export_cleared"));
        Click(dialog, IDC_CHOOSE_SELECT_ALL);
        EXPECT_TRUE(dialog.List().GetCheck(1));
        Click(dialog, IDC_CHOOSE_CLEAR_ALL);
        Click(dialog, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(dialog.m_sessions.empty());
    EXPECT_EQ(dialog.m_titleClipsChosen, 0);
}

TEST_F(ChooseSessionTest, ImportSaysHowManyComponentsAreAlreadyThereAndHidesThePassword)
{
    // The note depends on the file's count against what is offered. Two recordings are offered and
    // no title clips: 3 in the file leaves 3 - 2 = 1 already in the project, and 2 leaves 0, which
    // hides the note.
    struct Case {
        const char* what;
        DWORD inFile;
        bool noteShown;
    } cases[] = {{"one already there", 3, true}, {"all offered", 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CChooseSessionDlg dialog(CChooseSessionDlg::Import, nullptr);
        dialog.m_sessions = {Recording(0x11, u"Ann"), Recording(0x12, u"Bob")};
        dialog.m_titleClipsOffered = 0;
        dialog.m_componentsInFile = c.inFile;
        int fullHeight = 0;
        // Set anew on each pass because the lambda refers to this pass's dialog and height, which
        // are gone once the pass ends.
        CDialog::SetModalHook([&](CDialog*) {
            EXPECT_EQ(Q(dialog.GetWindowText()), QStringLiteral("Import Project Components"));
            EXPECT_EQ(Q(tavex::project::GetItemText(dialog, IDC_CHOOSE_LIST_GROUP)),
                      QStringLiteral("Project components available for import:"));
            EXPECT_FALSE(dialog.GetDlgItemWidget(IDC_CHOOSE_PASSWORD)->isVisible());
            EXPECT_FALSE(dialog.GetDlgItemWidget(IDC_CHOOSE_PASSWORD_GROUP)->isVisible());
            EXPECT_EQ(dialog.GetDlgItemWidget(IDC_CHOOSE_FILE_TEXT)->isVisible(), c.noteShown);
            if (c.noteShown) {
                EXPECT_EQ(Q(tavex::project::GetItemText(dialog, IDC_CHOOSE_FILE_TEXT)),
                          QStringLiteral("The file contains 3 components.  There are more components in the file than "
                                         "available for import because 1 of these components already exist in the "
                                         "current project."));
            }
            // The list's group moves up when the note goes; the buttons when the password goes.
            const QWidget* ok = dialog.GetDlgItemWidget(IDOK);
            // Hiding controls shifts the rest, so the test checks relations and not fixed
            // positions: OK must end inside the dialog and start below the list's group.
            EXPECT_LT(ok->geometry().bottom(), dialog.GetWidget()->height());
            EXPECT_GT(ok->y(), dialog.GetDlgItemWidget(IDC_CHOOSE_LIST_GROUP)->geometry().bottom());
            fullHeight = dialog.GetWidget()->height();
            Shot(dialog.GetWidget(),
                 QStringLiteral("choose_import_") + QString::fromLatin1(c.what).replace(u' ', u'_'));
            Click(dialog, IDCANCEL);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        // The height is set inside the hook alone, so a value above 0 also proves that the checks
        // in there ran up to that point.
        EXPECT_GT(fullHeight, 0);
    }
}

TEST_F(ChooseSessionTest, ThePasswordPromptShowsTheCallersPrompt)
{
    CPasswordPromptDlg dialog(nullptr);
    // The caller loads the text before DoModal; the dialog has to show this string and no fixed
    // one of its own.
    dialog.m_prompt.LoadString(IDS_COMPONENT_PASSWORD_PROMPT);
    CDialog::SetModalHook([&](CDialog*) {
        EXPECT_EQ(tavex::project::GetItemText(dialog, IDC_PASSWORD_PROMPT_TEXT), dialog.m_prompt);
        Shot(dialog.GetWidget(), QStringLiteral("password_prompt_components"));
        Type(dialog, IDC_PASSWORD_EDIT, QStringLiteral("pw"));
        Click(dialog, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // The typed text is read from the member once the dialog has closed, when the edit field can
    // no longer be relied on.
    EXPECT_EQ(dialog.m_password, u"pw");
}
