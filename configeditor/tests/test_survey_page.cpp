// The satisfaction survey page and the survey question dialog, driven as a
// user would: the survey kinds and what OK writes, the question dialog's
// kinds, scale ends, answers and its refusals.
#include "EditorFixture.h"

#include <configeditor/StudyDetailsSheet.h>
#include <configeditor/SurveyEditDlg.h>

#include <platform/win/Registry.h>

#include <QComboBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>

#include <map>

using namespace configeditor_tests;

namespace {

constexpr int kInclude = 11015, kInstructions = 11136, kStandardRadio = 11048, kStandardList = 11075;
constexpr int kStandardPreview = 11058, kCustomRadio = 11059, kCustomList = 11060, kAdd = 11062, kDelete = 11063;
constexpr int kCustomPreview = 11066;

// The style is a set of flags: a scale question carries both the scale flag and the select-one
// flag. Freeform questions leave the choices empty.
CUserSurveyItem Question(const char16_t* text, DWORD style, std::initializer_list<const char16_t*> choices = {})
{
    CUserSurveyItem question;
    question.SetQuestion(text);
    question.SetStyle(style);
    for (const char16_t* choice : choices)
        question.AddChoice(choice);
    return question;
}

class SurveyPageTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // The registry is emptied before the view exists and again at the end, so that no test
        // starts from values another one left there.
        tavex::ResetRegistryForTesting();
        ASSERT_TRUE(view.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 553, 500}, &host, AFX_IDW_PANE_FIRST));
        view.OnInitialUpdate();
        // A modal dialog opened during a test comes here and goes to the handler stored under its
        // template id. One without a handler fails the test.
        CDialog::SetModalHook([this](CDialog* dialog) {
            const auto found = handlers.find(dialog->GetTemplateId());
            ASSERT_NE(found, handlers.end()) << dialog->GetTemplateId();
            // A copy, so the function stays valid even if the map changes while it runs.
            auto handler = found->second;
            handler(dialog);
            // A handler that leaves the dialog open must not leave the modal loop waiting, so the
            // dialog is cancelled for it.
            if (dialog->GetWidget() && dialog->GetWidget()->isVisible())
                dialog->EndDialog(IDCANCEL);
        });
    }
    void TearDown() override
    {
        // The hook holds this, so it is removed before the fixture is gone.
        CDialog::SetModalHook(nullptr);
        EditorTest::TearDown();
        tavex::ResetRegistryForTesting();
    }
    // The survey page of the next sheet, driven; the sheet then ends with OK.
    void OnSurveyPage(std::function<void(CPropertySheet&, QWidget*)> drive, int button = IDOK)
    {
        // drive is captured by value because the sheet runs it later, in EditStudyDetails, after
        // this function has returned. Locals that a test captures by reference have to live until
        // then.
        OnNextSheet(
            [drive](CPropertySheet& sheet) {
                // The survey page is number 3. If it cannot be reached, the ASSERT ends this
                // lambda and drive is skipped, while the test itself goes on.
                ASSERT_TRUE(sheet.SetActivePage(3));
                drive(sheet, sheet.GetActivePage()->GetWidget());
            },
            button);
    }
    static void Click(CWnd* window, int id)
    {
        // SendMessage returns once the command is handled, so its effect can be checked on the
        // next line. Where the command opens a dialog, that dialog has come and gone by then.
        window->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), 0);
    }
    static bool Enabled(QWidget* page, int id) { return Find<QWidget>(page, id)->isEnabled(); }
    // Changes the study in the view directly. Tests that compare identities read the GUID after
    // this call.
    void SetStudySurvey(const CSurveyConfig& survey) { view.GetStudy().SetSurveyConfig(survey); }

    QWidget host;
    CConfigView view;
    // Keyed by dialog template id: 10093 is the question dialog, 10094 the preview.
    std::map<UINT, std::function<void(CDialog*)>> handlers;
};

TEST_F(SurveyPageTest, NoSurveyLeavesEverythingOffAndOKChangesNothing)
{
    CSurveyConfig none;
    SetStudySurvey(none);
    const GUID before = view.GetStudy().GetStudyGUID();
    OnSurveyPage([&](CPropertySheet& sheet, QWidget* page) {
        EXPECT_FALSE(Find<QAbstractButton>(page, kInclude)->isChecked());
        // With no survey included the eight controls listed are off, lists and previews as well as
        // the choice of kind.
        for (int id : {kStandardRadio, kCustomRadio, kStandardList, kCustomList, kInstructions, kStandardPreview, kAdd,
                       kCustomPreview})
            EXPECT_FALSE(Enabled(page, id)) << id;
        Shot(sheet.GetWidget(), QStringLiteral("survey-page-none"));
    });
    // OK on an untouched page must not count as an edit: same kind, same GUID and a view that is
    // not modified.
    EXPECT_EQ(view.EditStudyDetails(false), IDOK);
    EXPECT_EQ(view.GetStudy().m_survey.GetType(), kSurveyTypeNone);
    EXPECT_EQ(view.GetStudy().GetStudyGUID(), before);
    EXPECT_FALSE(view.IsModified());
}

TEST_F(SurveyPageTest, CustomOnAStandardStudyStartsEmptyAndMayNotBeLeftSo)
{
    CSurveyConfig standard;
    standard.SetStandardQuestions();
    SetStudySurvey(standard);
    OnSurveyPage(
        [&](CPropertySheet& sheet, QWidget* page) {
            EXPECT_TRUE(Find<QAbstractButton>(page, kStandardRadio)->isChecked());
            EXPECT_EQ(Find<QTableWidget>(page, kStandardList)->rowCount(), 10);
            Click(sheet.GetActivePage(), kCustomRadio);
            EXPECT_EQ(Find<QTableWidget>(page, kCustomList)->rowCount(), 0);
            EXPECT_FALSE(Enabled(page, kCustomPreview));
            // The page refuses to be left while the custom list is empty, and the index stays at
            // 3.
            EXPECT_FALSE(sheet.SetActivePage(0));
            EXPECT_EQ(sheet.GetActiveIndex(), 3);
        },
        IDCANCEL);
    // The sheet ends with Cancel, so the switch to custom is dropped and the study stays standard.
    EXPECT_EQ(view.EditStudyDetails(false), IDCANCEL);
    ASSERT_EQ(recorded.boxes.size(), 1u);
    EXPECT_EQ(recorded.boxes[0], QStringLiteral("Custom Survey must have at least one question."));
    EXPECT_EQ(view.GetStudy().m_survey.GetType(), kSurveyTypeStandard);
}

TEST_F(SurveyPageTest, CustomThenStandardThenCustomKeepsTheQuestions)
{
    CSurveyConfig custom;
    custom.SetType(kSurveyTypeCustom);
    // One question of each kind. The first has the select-one flag as well, so its type column
    // says Scale only if the scale flag wins.
    custom.AddQuestion(Question(u"Rate it", kSurveyStyleScale | kSurveyStyleSelectOne, {u"1", u"2"}));
    custom.AddQuestion(Question(u"Pick", kSurveyStyleSelectOne, {u"A"}));
    custom.AddQuestion(Question(u"All", kSurveyStyleSelectMultiple, {u"A"}));
    custom.AddQuestion(Question(u"Line\none\ttab", kSurveyStyleFreeform));
    SetStudySurvey(custom);
    OnSurveyPage([&](CPropertySheet& sheet, QWidget* page) {
        auto* list = Find<QTableWidget>(page, kCustomList);
        ASSERT_EQ(list->rowCount(), 4);
        const QStringList types = {QStringLiteral("Scale"), QStringLiteral("Select one answer"),
                                   QStringLiteral("Select multiple answers"), QStringLiteral("Freeform")};
        for (int row = 0; row < 4; ++row)
            EXPECT_EQ(list->item(row, 1)->text(), types[row]);
        // The line break and the tab in the text each show as a space in the list.
        EXPECT_EQ(list->item(3, 0)->text(), QStringLiteral("Line one tab"));
        // Going to standard and back must not clear the custom list: the four rows are there
        // again.
        Click(sheet.GetActivePage(), kStandardRadio);
        Click(sheet.GetActivePage(), kCustomRadio);
        EXPECT_EQ(list->rowCount(), 4);
        Shot(sheet.GetWidget(), QStringLiteral("survey-page-custom"));
    });
    EXPECT_EQ(view.EditStudyDetails(false), IDOK);
    EXPECT_EQ(view.GetStudy().m_survey.GetType(), kSurveyTypeCustom);
    EXPECT_EQ(view.GetStudy().m_survey.GetQuestionCount(), 4);
}

TEST_F(SurveyPageTest, StandardAndOKWriteTheTenQuestionsTheInstructionsAndANewGuid)
{
    CSurveyConfig none;
    SetStudySurvey(none);
    const GUID before = view.GetStudy().GetStudyGUID();
    OnSurveyPage([&](CPropertySheet& sheet, QWidget* page) {
        // setChecked changes the box but emits no clicked signal, so the command that a real click
        // would give is sent after it.
        Find<QAbstractButton>(page, kInclude)->setChecked(true);
        Click(sheet.GetActivePage(), kInclude);
        EXPECT_TRUE(Find<QAbstractButton>(page, kStandardRadio)->isChecked());
        Find<QPlainTextEdit>(page, kInstructions)->setPlainText(QStringLiteral("Tell us."));
        Shot(sheet.GetWidget(), QStringLiteral("survey-page-standard"));
    });
    EXPECT_EQ(view.EditStudyDetails(false), IDOK);
    const CSurveyConfig& written = view.GetStudy().m_survey;
    EXPECT_EQ(written.GetType(), kSurveyTypeStandard);
    EXPECT_EQ(written.GetQuestionCount(), 10);
    EXPECT_EQ(written.GetQuestion(0).GetStyle(), kSurveyStyleScale | kSurveyStyleSelectOne);
    EXPECT_EQ(written.GetInstructions(), CString(u"Tell us."));
    EXPECT_NE(view.GetStudy().GetStudyGUID(), before);
    EXPECT_TRUE(view.IsModified());
}

TEST_F(SurveyPageTest, IncludeOffAndOKWriteNoSurvey)
{
    CSurveyConfig standard;
    standard.SetStandardQuestions();
    standard.SetInstructions(u"Old");
    SetStudySurvey(standard);
    OnSurveyPage([&](CPropertySheet& sheet, QWidget* page) {
        Find<QAbstractButton>(page, kInclude)->setChecked(false);
        Click(sheet.GetActivePage(), kInclude);
    });
    EXPECT_EQ(view.EditStudyDetails(false), IDOK);
    const CSurveyConfig& written = view.GetStudy().m_survey;
    EXPECT_EQ(written.GetType(), kSurveyTypeNone);
    EXPECT_EQ(written.GetQuestionCount(), 0);
    // With the survey goes everything in it, the instructions Old included.
    EXPECT_TRUE(written.GetInstructions().IsEmpty());
}

TEST_F(SurveyPageTest, ReadOnlyModeOnlyPreviews)
{
    CSurveyConfig custom;
    custom.SetType(kSurveyTypeCustom);
    custom.AddQuestion(Question(u"Say", kSurveyStyleFreeform));
    SetStudySurvey(custom);
    // Proves that the preview opened; without it a click that does nothing would pass.
    bool previewed = false;
    handlers[10094] = [&](CDialog* preview) {
        previewed = true;
        Shot(preview->GetWidget(), QStringLiteral("survey-page-preview"));
        Click(preview, 3530);
    };
    OnSurveyPage([&](CPropertySheet& sheet, QWidget* page) {
        for (int id : {kInclude, kStandardRadio, kCustomRadio, kAdd, kDelete})
            EXPECT_FALSE(Enabled(page, id)) << id;
        EXPECT_TRUE(Find<QPlainTextEdit>(page, kInstructions)->isReadOnly());
        // Preview changes nothing in the survey, so it stays enabled in this mode.
        EXPECT_TRUE(Enabled(page, kCustomPreview));
        Click(sheet.GetActivePage(), kCustomPreview);
    });
    EXPECT_EQ(view.EditStudyDetails(true), IDOK);
    EXPECT_TRUE(previewed);
    EXPECT_FALSE(view.IsModified());
    EXPECT_EQ(view.GetStudy().m_survey.GetQuestionCount(), 1);
}

TEST_F(SurveyPageTest, AddedQuestionsComeFromTheQuestionDialog)
{
    CSurveyConfig custom;
    custom.SetType(kSurveyTypeCustom);
    custom.AddQuestion(Question(u"First", kSurveyStyleFreeform));
    SetStudySurvey(custom);
    handlers[10093] = [&](CDialog* dialog) {
        Click(dialog, 11069); // free-text only
        Find<QTextEdit>(dialog->GetWidget(), 11050)->setPlainText(QStringLiteral("Anything else?"));
        Click(dialog, IDOK);
    };
    OnSurveyPage([&](CPropertySheet& sheet, QWidget* page) {
        // This runs the whole question dialog through the handler and comes back with the new
        // question in the last row.
        Click(sheet.GetActivePage(), kAdd);
        auto* list = Find<QTableWidget>(page, kCustomList);
        ASSERT_EQ(list->rowCount(), 2);
        EXPECT_EQ(list->item(1, 0)->text(), QStringLiteral("Anything else?"));
        // Row 0, First, is deleted, so the added question moves up and is question 0 in the study.
        list->selectRow(0);
        Click(sheet.GetActivePage(), kDelete);
        EXPECT_EQ(list->rowCount(), 1);
    });
    EXPECT_EQ(view.EditStudyDetails(false), IDOK);
    ASSERT_EQ(view.GetStudy().m_survey.GetQuestionCount(), 1);
    EXPECT_EQ(view.GetStudy().m_survey.GetQuestion(0).GetQuestion(), CString(u"Anything else?"));
    // The freeform question has no choices, yet it counts as one answer.
    EXPECT_EQ(view.GetStudy().m_survey.GetAnswerCount(), 1);
}

// ---- the question dialog ----

class QuestionDialogTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // Matters most here: the dialog starts a new question from the one last confirmed, and an
        // emptied registry makes each test a first run.
        tavex::ResetRegistryForTesting();
    }
    void TearDown() override
    {
        CDialog::SetModalHook(nullptr);
        EditorTest::TearDown();
        tavex::ResetRegistryForTesting();
    }
    INT_PTR Run(CUserSurveyItem& question, std::function<void(CSurveyEditDlg*)> drive)
    {
        // The hook stays set after Run returns; the next Run replaces it and TearDown removes it.
        // The cast relies on the question dialog being the one modal dialog that opens.
        CDialog::SetModalHook([drive](CDialog* dialog) {
            drive(static_cast<CSurveyEditDlg*>(dialog));
            if (dialog->GetWidget() && dialog->GetWidget()->isVisible())
                dialog->EndDialog(IDCANCEL);
        });
        // The dialog works on the caller's question, so tests read the outcome from it after
        // DoModal.
        CSurveyEditDlg dialog(question);
        return dialog.DoModal();
    }
    static void Click(CWnd* window, int id)
    {
        window->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), 0);
    }
    static QComboBox* End(CDialog* dialog, int id) { return Find<QComboBox>(dialog->GetWidget(), id); }
    static QTextEdit* Rich(CDialog* dialog, int id) { return Find<QTextEdit>(dialog->GetWidget(), id); }
    static void ChooseEnd(CDialog* dialog, int id, const QString& text)
    {
        QComboBox* combo = End(dialog, id);
        // findText gives -1 for a text that is not in the box, which leaves nothing selected.
        // setCurrentIndex does not emit activated, so the signal of a user's choice is sent by
        // hand.
        combo->setCurrentIndex(combo->findText(text));
        emit combo->activated(combo->currentIndex());
    }
};

TEST_F(QuestionDialogTest, AFirstRunOffersAScaleFromOneToTenWithoutLabels)
{
    CUserSurveyItem question;
    Run(question, [&](CSurveyEditDlg* dialog) {
        EXPECT_EQ(dialog->GetKind(), CSurveyEditDlg::Scale);
        EXPECT_EQ(End(dialog, 11068)->currentText(), QStringLiteral("1"));
        EXPECT_EQ(End(dialog, 11071)->currentText(), QStringLiteral("10"));
        EXPECT_TRUE(Rich(dialog, 11051)->toPlainText().isEmpty());
        // The answer list belongs to the other kinds and stays hidden for a scale.
        EXPECT_FALSE(Find<QWidget>(dialog->GetWidget(), 11014)->isVisible());
        Shot(dialog->GetWidget(), QStringLiteral("survey-question-first-run"));
    });
}

TEST_F(QuestionDialogTest, AFirstEndOfFiveMakesTheScaleRunDownToOne)
{
    CUserSurveyItem question;
    EXPECT_EQ(Run(question,
                  [&](CSurveyEditDlg* dialog) {
                      // 10 was the other end; with 5 chosen first it goes to 1, so the scale runs
                      // downwards.
                      ChooseEnd(dialog, 11068, QStringLiteral("5"));
                      EXPECT_EQ(End(dialog, 11071)->currentText(), QStringLiteral("1"));
                      Rich(dialog, 11050)->setPlainText(QStringLiteral("How easy?"));
                      Rich(dialog, 11051)->setPlainText(QStringLiteral("Hard"));
                      Rich(dialog, 11052)->setPlainText(QStringLiteral("Easy"));
                      Click(dialog, IDOK);
                  }),
              IDOK);
    CStringArray choices;
    question.GetChoices(choices);
    // From 5 down to 1 makes five choices, 5 at index 0 and 1 at index 4.
    ASSERT_EQ(choices.GetSize(), 5);
    EXPECT_EQ(choices[0], CString(u"5"));
    EXPECT_EQ(choices[4], CString(u"1"));
    EXPECT_EQ(question.GetStyle(), kSurveyStyleScale | kSurveyStyleSelectOne);
    // The next new question starts from what was confirmed.
    CUserSurveyItem next;
    Run(next, [&](CSurveyEditDlg* dialog) {
        EXPECT_EQ(End(dialog, 11068)->currentText(), QStringLiteral("5"));
        EXPECT_EQ(End(dialog, 11071)->currentText(), QStringLiteral("1"));
        EXPECT_EQ(Rich(dialog, 11052)->toPlainText(), QStringLiteral("Easy"));
    });
}

TEST_F(QuestionDialogTest, EmptyAnswerRowsAreNotChoicesAndTheSuffixFollowsTheKind)
{
    CUserSurveyItem question;
    EXPECT_EQ(Run(question,
                  [&](CSurveyEditDlg* dialog) {
                      Rich(dialog, 11050)->setPlainText(QStringLiteral("Which?"));
                      // The multiple-choice kind adds its suffix straight to the text, with no
                      // space between, and the single-choice kind takes it off again.
                      Click(dialog, 11073);
                      EXPECT_EQ(Rich(dialog, 11050)->toPlainText(), QStringLiteral("Which?(select all that apply)"));
                      Click(dialog, 11072);
                      EXPECT_EQ(Rich(dialog, 11050)->toPlainText(), QStringLiteral("Which?"));
                      auto* list = Find<QTableWidget>(dialog->GetWidget(), 11014);
                      ASSERT_TRUE(list->isVisible());
                      // Three rows with a blank one in the middle: a, blank, c. The blank one is
                      // left out, so c moves from row 2 to choice 1.
                      list->setRowCount(3);
                      list->setItem(0, 0, new QTableWidgetItem(QStringLiteral("a")));
                      list->setItem(1, 0, new QTableWidgetItem(QString()));
                      list->setItem(2, 0, new QTableWidgetItem(QStringLiteral("c")));
                      Shot(dialog->GetWidget(), QStringLiteral("survey-question-answers"));
                      Click(dialog, IDOK);
                  }),
              IDOK);
    CStringArray choices;
    question.GetChoices(choices);
    ASSERT_EQ(choices.GetSize(), 2);
    EXPECT_EQ(choices[1], CString(u"c"));
    EXPECT_EQ(question.GetStyle(), kSurveyStyleSelectOne);
}

TEST_F(QuestionDialogTest, AnIncompleteQuestionNamesWhatIsMissingAndKeepsTheDialog)
{
    CUserSurveyItem question = Question(u"Kept", kSurveyStyleFreeform);
    EXPECT_EQ(Run(question,
                  [&](CSurveyEditDlg* dialog) {
                      ASSERT_TRUE(QTest::qWaitForWindowActive(dialog->GetWidget()));
                      // Switches the freeform question to a scale, which is why the message asks
                      // for both labels as well.
                      Click(dialog, 11057);
                      Rich(dialog, 11050)->clear();
                      Rich(dialog, 11051)->clear();
                      Rich(dialog, 11052)->clear();
                      Click(dialog, IDOK);
                      EXPECT_TRUE(dialog->GetWidget()->isVisible());
                      // The focus goes to the first of the missing fields, and the dialog stays
                      // open.
                      EXPECT_EQ(QApplication::focusWidget(), Rich(dialog, 11050));
                      Click(dialog, IDCANCEL);
                  }),
              IDCANCEL);
    ASSERT_EQ(recorded.boxes.size(), 1u);
    EXPECT_EQ(recorded.boxes[0], QStringLiteral("Please define the following question details:\n\nQuestion\nLeft "
                                                "label\nRight label\n"));
    // Cancel after a refused OK gives the question back as it was.
    EXPECT_EQ(question.GetQuestion(), CString(u"Kept"));
    EXPECT_EQ(question.GetStyle(), kSurveyStyleFreeform);
}

TEST_F(QuestionDialogTest, AnEleventhAnswerIsRefused)
{
    CUserSurveyItem question =
        Question(u"Pick", kSurveyStyleSelectOne, {u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"10"});
    // Nothing closes the dialog here, so the hook ends it with Cancel.
    Run(question, [&](CSurveyEditDlg* dialog) {
        EXPECT_EQ(Find<QTableWidget>(dialog->GetWidget(), 11014)->rowCount(), 10);
        // This id is also that of kAdd on the survey page, but here it adds an answer. The request
        // is answered with the message and the list stays at ten.
        Click(dialog, 11062);
        EXPECT_EQ(Find<QTableWidget>(dialog->GetWidget(), 11014)->rowCount(), 10);
    });
    ASSERT_EQ(recorded.boxes.size(), 1u);
    EXPECT_EQ(recorded.boxes[0], QStringLiteral("Only 10 answers are allowed per question."));
}

} // namespace
