// The survey display: the form it builds, the answers it collects, the
// unanswered-questions question, preview and read-only closing, and the
// arrow keys that stay within a question.
#include "EditorFixture.h"

#include <configeditor/DisplaySurveyWnd.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>

using namespace configeditor_tests;

namespace {

// Makes one question from its style bits. The styles can be combined, for instance a choice with a
// free-text box, and a scale also gets the labels for its two ends.
CUserSurveyItem Question(const char16_t* text, DWORD style, std::initializer_list<const char16_t*> choices = {})
{
    CUserSurveyItem question;
    question.SetQuestion(text);
    question.SetStyle(style);
    for (const char16_t* choice : choices)
        question.AddChoice(choice);
    if (style & kSurveyStyleScale) {
        question.SetRadioMinLabel(u"Disagree");
        question.SetRadioMaxLabel(u"Agree");
    }
    return question;
}

// Each question here has a single text box, so question n, counted from 1, has the control id 3030
// + n - 1. Several tests rely on that.
CSurveyConfig FreeTextSurvey(int questions, const char16_t* instructions = u"Please answer.")
{
    CSurveyConfig survey;
    survey.SetType(kSurveyTypeCustom);
    survey.SetInstructions(instructions);
    for (int i = 0; i < questions; ++i)
        survey.AddQuestion(Question(u"Why?", kSurveyStyleFreeform));
    return survey;
}

// One hook serves all windows of a test: it runs whatever `script` holds when a dialog goes modal.
// A test sets the script, then calls DoModal, and may set another one for its next window.
class DisplaySurvey : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        CDialog::SetModalHook([this](CDialog* dialog) {
            // Runs a copy, so the function being executed stays alive even if the member is
            // assigned meanwhile.
            auto run = script;
            if (run)
                run(static_cast<CDisplaySurveyWnd*>(dialog));
            // A script that leaves early through a failed ASSERT would leave the window open and
            // DoModal waiting. IDABORT ends it and matches neither of the results the tests
            // expect. A script that closed its window is not disturbed.
            if (dialog->GetWidget() && dialog->GetWidget()->isVisible())
                dialog->EndDialog(IDABORT);
        });
    }
    void TearDown() override
    {
        // The hook refers to this object, so it is taken out before the base class cleans up.
        CDialog::SetModalHook(nullptr);
        EditorTest::TearDown();
    }
    // A control's id is its object name in decimal. The answer is null when the form has no such
    // direct child or when it is of another type, which tests use to show that a button is
    // missing.
    template <class T> static T* Control(CDisplaySurveyWnd* window, int id)
    {
        return window->GetFormWidget()->findChild<T*>(QString::number(id), Qt::FindDirectChildrenOnly);
    }
    // Sends what a button sends to its parent: the id in the low word and BN_CLICKED in the high
    // one. The control itself is not touched, so use a mouse click where its own checked state
    // matters.
    static void Press(CDisplaySurveyWnd* window, int id)
    {
        window->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), 0);
    }
    // The plain labels share one id, so all of them are collected; a search by id for a single one
    // would not tell them apart.
    static QStringList Statics(CDisplaySurveyWnd* window)
    {
        QStringList texts;
        for (QLabel* label : window->GetFormWidget()->findChildren<QLabel*>(QString::number(IDC_SURVEY_STATIC)))
            texts << label->text();
        return texts;
    }
    // Scripts capture a test's local variables by reference, so they may run only while that
    // test's DoModal is under way.
    std::function<void(CDisplaySurveyWnd*)> script;
};

// Checks the wording for one, two and three open questions: "Question 6 ... it", "Questions 2 & 5
// ... them", and with three a comma also before the last, "1, 3, & 4".
TEST_F(DisplaySurvey, UnansweredQuestionsAreNamedInTheQuestion)
{
    struct Case {
        std::vector<int> answered;
        int questions;
        QString expected;
    };
    const std::vector<Case> cases = {
        {{1, 3, 4, 6, 7}, 7, QStringLiteral("Questions 2 & 5.  Would you like to answer them?")},
        {{2, 5}, 5, QStringLiteral("Questions 1, 3, & 4.  Would you like to answer them?")},
        {{1, 2, 3, 4, 5}, 6, QStringLiteral("Question 6.  Would you like to answer it?")},
    };
    for (const Case& c : cases) {
        CSurveyConfig survey = FreeTextSurvey(c.questions);
        // The cases share one recorder, so old boxes must go before the count of one is checked.
        recorded.boxes.clear();
        // No means that the user does not want to go back, so the window closes with IDOK and
        // keeps the answers given so far.
        recorded.answer = IDNO;
        CDisplaySurveyWnd window(&survey, nullptr, false, false, true, true, false);
        script = [&](CDisplaySurveyWnd* w) {
            for (int n : c.answered)
                Control<QTextEdit>(w, IDC_SURVEY_FIRST_ANSWER + n - 1)->setPlainText(QStringLiteral("yes"));
            Press(w, IDC_SURVEY_DONE);
        };
        EXPECT_EQ(window.DoModal(), IDOK);
        ASSERT_EQ(recorded.boxes.size(), 1u);
        EXPECT_TRUE(recorded.boxes[0].endsWith(c.expected)) << recorded.boxes[0].toStdString();
        // No closes with the partial answers stored.
        for (int n : c.answered)
            EXPECT_EQ(survey.GetAnswerText(n - 1), CString(u"yes"));
    }
}

// The first Done finds both boxes empty and asks; Yes leads back to the form. The second finds
// them filled and closes without asking, so one box is recorded in all.
TEST_F(DisplaySurvey, YesToTheQuestionKeepsTheWindowOpen)
{
    CSurveyConfig survey = FreeTextSurvey(2);
    recorded.answer = IDYES;
    CDisplaySurveyWnd window(&survey, nullptr, false, false, true, true, false);
    script = [&](CDisplaySurveyWnd* w) {
        Press(w, IDC_SURVEY_DONE);
        EXPECT_TRUE(w->GetWidget()->isVisible());
        Control<QTextEdit>(w, 3030)->setPlainText(QStringLiteral("a"));
        Control<QTextEdit>(w, 3031)->setPlainText(QStringLiteral("b"));
        Press(w, IDC_SURVEY_DONE);
    };
    EXPECT_EQ(window.DoModal(), IDOK);
    EXPECT_EQ(recorded.boxes.size(), 1u);
    EXPECT_EQ(survey.GetAnswerText(1), CString(u"b"));
}

// Answers one question of each kind and checks what is stored: a choice as its index within its
// own question, not as a control id.
TEST_F(DisplaySurvey, ChoicesAndScalesBecomeChosenIndices)
{
    CSurveyConfig survey;
    survey.SetType(kSurveyTypeCustom);
    survey.AddQuestion(Question(u"Rate", kSurveyStyleScale | kSurveyStyleSelectOne, {u"1", u"2", u"3"}));
    survey.AddQuestion(Question(u"Pick", kSurveyStyleSelectOne, {u"Red", u"Blue"}));
    survey.AddQuestion(Question(u"All that apply", kSurveyStyleSelectMultiple, {u"A", u"B", u"C"}));
    survey.AddQuestion(Question(u"Pick and say", kSurveyStyleSelectOne | kSurveyStyleFreeform, {u"Yes", u"No"}));
    CDisplaySurveyWnd window(&survey, nullptr, false, false, true, false, false);
    script = [&](CDisplaySurveyWnd* w) {
        const auto& records = w->GetQuestionControls();
        ASSERT_EQ(records.size(), 4u);
        // Ids are given out in one run over all questions: 3030 to 3032 for the scale, 3033 and
        // 3034 for the colours, 3035 to 3037 for the check boxes, then 3038 and 3039 with the text
        // box 3040 for the last.
        EXPECT_EQ(records[0].ids, (std::vector<int>{3030, 3031, 3032}));
        EXPECT_EQ(records[3].ids, (std::vector<int>{3038, 3039, 3040}));
        QTest::mouseClick(Control<QRadioButton>(w, 3031), Qt::LeftButton);
        QTest::mouseClick(Control<QRadioButton>(w, 3034), Qt::LeftButton);
        // The second click in the same question replaces the first, so Blue gives way to Red and
        // index 0 is stored.
        QTest::mouseClick(Control<QRadioButton>(w, 3033), Qt::LeftButton);
        // A radio in another question leaves this question's choice alone.
        EXPECT_TRUE(Control<QRadioButton>(w, 3031)->isChecked());
        EXPECT_FALSE(Control<QRadioButton>(w, 3034)->isChecked());
        QTest::mouseClick(Control<QCheckBox>(w, 3035), Qt::LeftButton);
        QTest::mouseClick(Control<QCheckBox>(w, 3037), Qt::LeftButton);
        QTest::mouseClick(Control<QRadioButton>(w, 3039), Qt::LeftButton);
        Control<QTextEdit>(w, 3040)->setPlainText(QStringLiteral("Never"));
        Shot(w->GetWidget(), QStringLiteral("survey-display-answered"));
        Press(w, IDC_SURVEY_DONE);
    };
    EXPECT_EQ(window.DoModal(), IDOK);
    EXPECT_TRUE(recorded.boxes.empty());
    ASSERT_EQ(survey.GetAnswerChoiceCount(0), 1);
    // Radio 3031 was clicked and the question starts at 3030, which gives 1.
    EXPECT_EQ(survey.GetAnswerChoice(0, 0), 1);
    EXPECT_EQ(survey.GetAnswerChoice(1, 0), 0);
    // More than one choice is kept in the order of the controls: A and C become 0 and 2.
    ASSERT_EQ(survey.GetAnswerChoiceCount(2), 2);
    EXPECT_EQ(survey.GetAnswerChoice(2, 0), 0);
    EXPECT_EQ(survey.GetAnswerChoice(2, 1), 2);
    EXPECT_EQ(survey.GetAnswerChoice(3, 0), 1);
    EXPECT_EQ(survey.GetAnswerText(3), CString(u"Never"));
}

TEST_F(DisplaySurvey, StoredAnswersPresetTheFormUnlessHidden)
{
    CSurveyConfig survey;
    survey.SetType(kSurveyTypeCustom);
    survey.AddQuestion(Question(u"All that apply", kSurveyStyleSelectMultiple, {u"A", u"B", u"C"}));
    survey.AddQuestion(Question(u"Say", kSurveyStyleFreeform));
    survey.AddAnswerChoice(0, 0);
    survey.AddAnswerChoice(0, 2);
    survey.SetAnswerText(1, u"Fine");
    // The order matters: closing with hidden answers empties the survey, so the pass that shows
    // them has to come first.
    for (bool hide : {false, true}) {
        // One flag sets both arguments: the first makes the form read-only, the second hides the
        // stored answers.
        CDisplaySurveyWnd window(&survey, nullptr, hide, hide, true, false, false);
        script = [&](CDisplaySurveyWnd* w) {
            EXPECT_EQ(Control<QCheckBox>(w, 3030)->isChecked(), !hide);
            EXPECT_FALSE(Control<QCheckBox>(w, 3031)->isChecked());
            EXPECT_EQ(Control<QCheckBox>(w, 3032)->isChecked(), !hide);
            EXPECT_EQ(Control<QTextEdit>(w, 3033)->toPlainText(), hide ? QString() : QStringLiteral("Fine"));
            EXPECT_EQ(Control<QCheckBox>(w, 3030)->isEnabled(), !hide);
            EXPECT_EQ(Control<QPushButton>(w, IDC_SURVEY_DONE)->text(),
                      hide ? QStringLiteral("Close") : QStringLiteral("Done"));
            if (hide)
                Shot(w->GetWidget(), QStringLiteral("survey-display-preview"));
            Press(w, IDC_SURVEY_DONE);
        };
        EXPECT_EQ(window.DoModal(), IDOK);
    }
    // The preview's Close leaves empty answers, the read-only view asks nothing.
    EXPECT_TRUE(recorded.boxes.empty());
    // Checked after the loop, when the second window has closed with its empty controls.
    EXPECT_FALSE(survey.HasAnswer(0));
    EXPECT_FALSE(survey.HasAnswer(1));
}

// Read-only without hiding: the second question has no answer, yet Done does not ask, and the
// stored text stays, unlike after the preview.
TEST_F(DisplaySurvey, ReadOnlyClosesWithoutAQuestionAndStoresNothing)
{
    CSurveyConfig survey = FreeTextSurvey(2);
    survey.SetAnswerText(0, u"kept");
    CDisplaySurveyWnd window(&survey, nullptr, true, false, true, false, false);
    script = [&](CDisplaySurveyWnd* w) {
        EXPECT_FALSE(Control<QTextEdit>(w, 3030)->isEnabled());
        Press(w, IDC_SURVEY_DONE);
    };
    EXPECT_EQ(window.DoModal(), IDOK);
    EXPECT_TRUE(recorded.boxes.empty());
    EXPECT_EQ(survey.GetAnswerText(0), CString(u"kept"));
}

// Without a Cancel button, Escape counts as Done: the command IDCANCEL ends the window with IDOK
// and the typed text is stored. With the button, cancelling gives IDCANCEL and drops the text.
TEST_F(DisplaySurvey, EscapeWithoutCancelSavesAndValidates)
{
    CSurveyConfig survey = FreeTextSurvey(1);
    recorded.answer = IDNO;
    CDisplaySurveyWnd window(&survey, nullptr, false, false, true, false, false);
    script = [&](CDisplaySurveyWnd* w) {
        EXPECT_EQ(Control<QPushButton>(w, IDC_SURVEY_CANCEL), nullptr);
        Control<QTextEdit>(w, 3030)->setPlainText(QStringLiteral("typed"));
        w->SendMessage(WM_COMMAND, IDCANCEL, 0);
    };
    EXPECT_EQ(window.DoModal(), IDOK);
    EXPECT_EQ(survey.GetAnswerText(0), CString(u"typed"));
    // With a Cancel button the answers stay as they were.
    CSurveyConfig other = FreeTextSurvey(1);
    CDisplaySurveyWnd cancelling(&other, nullptr, false, false, true, true, false);
    script = [&](CDisplaySurveyWnd* w) {
        Control<QTextEdit>(w, 3030)->setPlainText(QStringLiteral("typed"));
        Press(w, IDC_SURVEY_CANCEL);
    };
    EXPECT_EQ(cancelling.DoModal(), IDCANCEL);
    EXPECT_FALSE(other.HasAnswer(0));
}

// Runs the same two questions without and with instructions and compares the separator lines and
// the places of the scale's labels.
TEST_F(DisplaySurvey, SeparatorsAndLabelsFollowTheLayout)
{
    CSurveyConfig survey;
    survey.SetType(kSurveyTypeCustom);
    survey.AddQuestion(Question(u"Rate", kSurveyStyleScale | kSurveyStyleSelectOne, {u"9", u"10"}));
    survey.AddQuestion(Question(u"Say", kSurveyStyleFreeform));
    // A separator is a label made of underscores; its first five are enough to recognise it,
    // whatever its full length.
    const QString line = QStringLiteral("_").repeated(5);
    for (const char16_t* instructions : {u"", u"Read this."}) {
        survey.SetInstructions(instructions);
        CDisplaySurveyWnd window(&survey, nullptr, false, false, true, false, false);
        script = [&](CDisplaySurveyWnd* w) {
            int separators = 0;
            for (const QString& text : Statics(w))
                separators += text.startsWith(line);
            // One line stands between the two questions. Instructions add a second, so an empty
            // text must not leave a line behind.
            EXPECT_EQ(separators, *instructions ? 2 : 1);
            auto* nine = Control<QRadioButton>(w, 3030);
            auto* ten = Control<QRadioButton>(w, 3031);
            QLabel* nineLabel = nullptr;
            QLabel* tenLabel = nullptr;
            for (QLabel* label : w->GetFormWidget()->findChildren<QLabel*>()) {
                if (label->text() == QStringLiteral("9"))
                    nineLabel = label;
                if (label->text() == QStringLiteral("10"))
                    tenLabel = label;
            }
            // Inside the script ASSERT returns from the lambda alone; the hook then closes the
            // window.
            ASSERT_TRUE(nineLabel && tenLabel);
            // The labels are centred over their buttons, so the wider "10" starts further left
            // than "9": 1 pixel before its button instead of 3 after it.
            EXPECT_EQ(nineLabel->x() - nine->x(), 3);
            EXPECT_EQ(tenLabel->x() - ten->x(), -1);
            // QRect's bottom is the last row inside the rectangle, so 1 is added to get the lower
            // edge. The label starts 35 pixels above that.
            EXPECT_EQ(nineLabel->y(), nine->geometry().bottom() + 1 - 35);
            Shot(w->GetWidget(), *instructions ? QStringLiteral("survey-display-instructions")
                                               : QStringLiteral("survey-display-no-instructions"));
            Press(w, IDC_SURVEY_DONE);
        };
        // Nothing gets answered here, so Done asks, and No lets the window close.
        recorded.answer = IDNO;
        window.DoModal();
    }
}

// An empty survey still gives a window that can be closed: the one label says so and the Done
// button is there.
TEST_F(DisplaySurvey, NoQuestionsShowNoSurveyDefined)
{
    CSurveyConfig survey;
    CDisplaySurveyWnd window(&survey, nullptr, true, true, true, false, false);
    script = [&](CDisplaySurveyWnd* w) {
        EXPECT_EQ(Statics(w), QStringList{QStringLiteral("No Survey Defined")});
        EXPECT_NE(Control<QPushButton>(w, IDC_SURVEY_DONE), nullptr);
        Shot(w->GetWidget(), QStringLiteral("survey-display-none"));
        Press(w, IDC_SURVEY_DONE);
    };
    EXPECT_EQ(window.DoModal(), IDOK);
}

// Arrow keys move the focus among the radio buttons of one question, 3030 and 3031 or 3032 and
// 3033, and stop at its ends; they do not wrap round or go on to the next question.
TEST_F(DisplaySurvey, ArrowKeysStayWithinAQuestion)
{
    CSurveyConfig survey;
    survey.SetType(kSurveyTypeCustom);
    survey.AddQuestion(Question(u"Pick", kSurveyStyleSelectOne, {u"Red", u"Blue"}));
    survey.AddQuestion(Question(u"Pick again", kSurveyStyleSelectOne | kSurveyStyleFreeform, {u"Yes", u"No"}));
    CDisplaySurveyWnd window(&survey, nullptr, false, false, true, true, false);
    script = [&](CDisplaySurveyWnd* w) {
        w->GetWidget()->activateWindow();
        // Qt reports a focus widget just for the active window, so the checks below would fail
        // without this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w->GetWidget()));
        // The window handles arrow keys in PreTranslateMessage, so the message is passed there
        // directly, as the message loop would do.
        auto key = [&](WPARAM vk) {
            MSG msg{};
            msg.message = WM_KEYDOWN;
            msg.wParam = vk;
            return w->PreTranslateMessage(&msg);
        };
        auto* first = Control<QRadioButton>(w, 3030);
        first->setFocus();
        key(VK_DOWN);
        EXPECT_EQ(QApplication::focusWidget(), Control<QRadioButton>(w, 3031));
        key(VK_DOWN);
        EXPECT_EQ(QApplication::focusWidget(), Control<QRadioButton>(w, 3031));
        Control<QRadioButton>(w, 3032)->setFocus();
        key(VK_UP);
        EXPECT_EQ(QApplication::focusWidget(), Control<QRadioButton>(w, 3032));
        Control<QRadioButton>(w, 3033)->setFocus();
        key(VK_RIGHT);
        // Not into the free-text box.
        EXPECT_EQ(QApplication::focusWidget(), Control<QRadioButton>(w, 3033));
        // Cancel closes without the question about unanswered items, for which no answer is set
        // here.
        Press(w, IDC_SURVEY_CANCEL);
    };
    window.DoModal();
}

// 51 questions of ten choices need 510 ids, more than the range before the buttons' own ids holds.
// The numbering has to jump over these, or a click on an answer would act as Done or Cancel.
TEST_F(DisplaySurvey, ManyAnswerControlsLeaveTheButtonsTheirOwnIds)
{
    CSurveyConfig survey;
    survey.SetType(kSurveyTypeCustom);
    for (int i = 0; i < 51; ++i)
        survey.AddQuestion(
            Question(u"Pick", kSurveyStyleSelectOne, {u"0", u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9"}));
    recorded.answer = IDNO;
    CDisplaySurveyWnd window(&survey, nullptr, false, false, true, true, false);
    script = [&](CDisplaySurveyWnd* w) {
        // The 501st answer control comes after the buttons' ids.
        EXPECT_EQ(w->GetQuestionControls()[50].ids.front(), IDC_SURVEY_CANCEL + 1);
        // A real click on the first id past the buttons: the window must stay open and the choice
        // be stored as index 0, so the jump does not disturb the way from id to choice.
        QTest::mouseClick(Control<QRadioButton>(w, IDC_SURVEY_CANCEL + 1), Qt::LeftButton);
        EXPECT_TRUE(w->GetWidget()->isVisible());
        Press(w, IDC_SURVEY_DONE);
    };
    EXPECT_EQ(window.DoModal(), IDOK);
    EXPECT_EQ(survey.GetAnswerChoice(50, 0), 0);
}

TEST_F(DisplaySurvey, ContentScrollsAndTheWidthIsCapped)
{
    CSurveyConfig survey = FreeTextSurvey(8);
    CDisplaySurveyWnd window(&survey, nullptr, false, false, true, true, false);
    script = [&](CDisplaySurveyWnd* w) {
        // The present width is also the greatest one, so the window can be made narrower but not
        // wider.
        EXPECT_EQ(w->GetWidget()->maximumWidth(), w->GetWidget()->width());
        EXPECT_GT(w->GetScroller().GetPageSize().cy, 0);
        // One line down moves the content by 60 pixels from the top.
        w->GetScroller().OnVScroll(SB_LINEDOWN, 0);
        EXPECT_EQ(w->GetScroller().GetScrollPos().y, 60);
        // The focus on a control below the page scrolls it into view.
        auto* last = Control<QTextEdit>(w, 3037);
        // This is the notice an edit control sends when it gets the focus, with its id in the low
        // word; 3037 is the last of the eight text boxes.
        w->SendMessage(WM_COMMAND, MAKEWPARAM(3037, 0x100), 0);
        // Scrolled just far enough: the page's lower edge, which is position plus page height,
        // meets the lower edge of the box.
        EXPECT_EQ(w->GetScroller().GetScrollPos().y + w->GetScroller().GetPageSize().cy, last->geometry().bottom() + 1);
        Shot(w->GetWidget(), QStringLiteral("survey-display-scrolled"));
        Press(w, IDC_SURVEY_CANCEL);
    };
    window.DoModal();
}

} // namespace
