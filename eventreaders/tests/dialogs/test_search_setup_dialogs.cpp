// The record kinds' set-up dialogs offscreen: what each stores from its
// controls, what survives the All radio, the checks on OK, and the run from
// the stream with a parent window handed over as a number.
#include <eventreaders/CTavexSearchableStream.h>
#include <eventreaders/EventKinds.h>
#include <eventreaders/SearchSetupDialogs.h>
#include <eventreaders/testing/FakeHost.h>

#include <platform/com/ComPtr.h>
#include <platform/testing/TestEnvironment.h>
#include <platform/win/MessageBox.h>
#include <platform/win/ui/WindowHandles.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace tavex::eventreaders;

namespace {

// The pictures are for looking at; a failed save is not reported as a test failure.
void Shot(CDialog& dialog, const QString& name)
{
    const QString dir = tavex::testing::BuildDir() + QStringLiteral("/screenshots/search");
    QDir().mkpath(dir);
    dialog.GetWidget()->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

QAbstractButton* Button(CDialog& d, int id)
{
    return qobject_cast<QAbstractButton*>(d.GetDlgItemWidget(id));
}

QLineEdit* Edit(CDialog& d, int id)
{
    return qobject_cast<QLineEdit*>(d.GetDlgItemWidget(id));
}

// The click runs the dialog's handler before it returns, so after Click on IDOK the dialog has
// either ended or refused, and the next line can check which. A failed assertion leaves Click but
// not the steps around it.
void Click(CDialog& d, int id)
{
    QAbstractButton* button = Button(d, id);
    ASSERT_NE(button, nullptr) << id;
    ASSERT_TRUE(button->isEnabled()) << id;
    // As a user's click (a mouse click at the middle of a wide radio misses
    // its label).
    button->click();
}

// The cast is not checked, so the id must name a list control. Some callers test the result for
// null, which finds a missing control but not one of another kind.
CListCtrl* List(CDialog& d, int id)
{
    return static_cast<CListCtrl*>(d.GetDlgItem(id));
}

// Gives an empty text for a missing label as well, so a check that the sentence is not empty
// covers both cases.
QString Sentence(CDialog& d)
{
    auto* label = qobject_cast<QLabel*>(d.GetDlgItemWidget(IDC_SEARCH_SENTENCE));
    return label ? label->text() : QString();
}

// Answers message boxes with OK at once and keeps their texts, so a dialog that refuses its input
// can be checked without a user. The handler holds this object's address, and the destructor puts
// the previous handler back.
class BoxRecorder
{
public:
    BoxRecorder()
    {
        m_previous = tavex::SetMessageBoxHandler([this](const tavex::MessageBoxCall& call) {
            boxes.push_back(call.text);
            return IDOK;
        });
    }
    ~BoxRecorder() { tavex::SetMessageBoxHandler(m_previous); }
    std::vector<QString> boxes;

private:
    tavex::MessageBoxHandler m_previous;
};

class SetupDialogTest : public ::testing::Test
{
protected:
    void TearDown() override { CDialog::SetModalHook(nullptr); }

    // Runs the steps while the dialog shows; they end it (or the run is
    // cancelled after them).
    static INT_PTR Run(CDialog& dialog, const std::function<void(CDialog&)>& steps)
    {
        // There is no check of the template here: the steps run for any modal dialog that shows,
        // so they suit set-up dialogs that open no further one.
        CDialog::SetModalHook([&](CDialog* shown) {
            QApplication::setActiveWindow(shown->GetWidget());
            steps(*shown);
            // Steps that end the dialog themselves leave nothing visible. Otherwise it is
            // cancelled, so DoModal returns even when an assertion cut the steps short.
            if (shown->GetWidget() && shown->GetWidget()->isVisible())
                shown->EndDialog(IDCANCEL);
        });
        const INT_PTR result = dialog.DoModal();
        CDialog::SetModalHook(nullptr);
        return result;
    }

    // The mask picks the kind of record that the stream handles. Attach takes over the first
    // reference without adding another.
    static CComPtr<CTavexSearchableStream> Stream(DWORD mask)
    {
        CComPtr<CTavexSearchableStream> stream;
        stream.Attach(new CTavexSearchableStream(mask));
        return stream;
    }
};

// ---- window / dialog events ----

TEST_F(SetupDialogTest, WindowEventsAllKeepsTheStoredTitleAndDepth)
{
    CSearchActiveAcc dialog(0x0409, nullptr);
    // The dialog works on its own m_param. Tests fill it before the run and read it after. With
    // all not allowed, the dialog opens on the specific choice with its controls enabled.
    dialog.m_param.SetAllowAll(false);
    dialog.m_param.m_searchText = CString(u"Notepad");
    dialog.m_param.m_maxSensitivity = 1;
    EXPECT_EQ(Run(dialog,
                  [](CDialog& d) {
                      EXPECT_TRUE(Button(d, 1145)->isChecked());
                      EXPECT_TRUE(Edit(d, 1104)->isEnabled());
                      Shot(d, QStringLiteral("window_events_specific"));
                      // Choosing All disables the edit and the depth radios but does not empty
                      // them. OK still stores "Notepad" and the depth 1, so they are there when
                      // the user goes back to a specific search.
                      Click(d, IDC_SEARCH_ALL);
                      EXPECT_FALSE(Edit(d, 1104)->isEnabled());
                      EXPECT_FALSE(Button(d, 1147)->isEnabled());
                      Shot(d, QStringLiteral("window_events_all"));
                      Click(d, IDOK);
                  }),
              IDOK);
    EXPECT_TRUE(dialog.m_param.IsAllowAll());
    EXPECT_EQ(dialog.m_param.m_searchText, CString(u"Notepad"));
    EXPECT_EQ(dialog.m_param.m_maxSensitivity, 1u);
}

TEST_F(SetupDialogTest, WindowEventsDepthsLoadAndStore)
{
    struct Case {
        DWORD stored;
        int radio;
        DWORD written;
    };
    // Stored depths fall into three radios: 0 and 1 show the first, 2 and 4 the second, 5 and
    // unbounded the third. OK writes the radio's own value, so a stored 2 becomes 4 and a stored 5
    // becomes unbounded, even if the user touched nothing.
    const Case cases[] = {{0, 1145, 1},
                          {1, 1145, 1},
                          {2, 1146, 4},
                          {4, 1146, 4},
                          {5, 1147, kSensitivityUnbounded},
                          {kSensitivityUnbounded, 1147, kSensitivityUnbounded}};
    for (const Case& c : cases) {
        CSearchActiveAcc dialog(0x0409, nullptr);
        dialog.m_param.SetAllowAll(false);
        dialog.m_param.m_maxSensitivity = c.stored;
        // Starts at 3 so that the 0 expected after OK shows that the dialog resets the lower limit
        // and does not pass it through.
        dialog.m_param.m_minSensitivity = 3;
        Run(dialog, [&](CDialog& d) {
            EXPECT_TRUE(Button(d, c.radio)->isChecked()) << c.stored;
            Click(d, IDOK);
        });
        EXPECT_EQ(dialog.m_param.m_maxSensitivity, c.written) << c.stored;
        EXPECT_EQ(dialog.m_param.m_minSensitivity, 0u);
        EXPECT_EQ(dialog.m_param.m_searchType, 3u);
    }
}

TEST_F(SetupDialogTest, CancelLeavesTheCallersCriteria)
{
    CActiveAccSearchParam param;
    param.SetAllowAll(false);
    param.m_searchText = CString(u"Before");
    // Sets a hook of its own, since the dialog is made inside RunSearchDialog and Run needs a
    // dialog object to start. TearDown clears it.
    CDialog::SetModalHook([](CDialog* d) {
        Edit(*d, 1104)->setFocus();
        QTest::keyClicks(Edit(*d, 1104), QStringLiteral("After"));
        d->EndDialog(IDCANCEL);
    });
    // The typed text changes what the dialog holds but not the caller's param, which keeps
    // "Before" because the dialog ended with IDCANCEL.
    EXPECT_EQ(param.RunSearchDialog(0x0409, nullptr), IDCANCEL);
    EXPECT_EQ(param.m_searchText, CString(u"Before"));
}

// ---- web page changes ----

TEST_F(SetupDialogTest, WebPageAlwaysStoresThePageEventMaskAndWantsText)
{
    BoxRecorder boxes;
    CSearchWebpage dialog(0x0409, nullptr);
    dialog.m_param.SetAllowAll(false);
    dialog.m_param.m_pageEventMask = 0x1;
    // Field 2 is shown by radio 852, which the first check confirms. Radio 856, clicked later, is
    // stored as field 3.
    dialog.m_param.m_searchField = 2;
    EXPECT_EQ(Run(dialog,
                  [&](CDialog& d) {
                      EXPECT_TRUE(Button(d, 852)->isChecked());
                      // The text is still empty, so OK shows one message and the dialog stays
                      // open. The steps can then type "news" and press OK again.
                      Click(d, IDOK);
                      ASSERT_EQ(boxes.boxes.size(), 1u);
                      EXPECT_EQ(boxes.boxes[0], QStringLiteral("You must enter some text to search for"));
                      EXPECT_TRUE(d.GetWidget()->isVisible());
                      QTest::keyClicks(Edit(d, 1104), QStringLiteral("news"));
                      Click(d, 856);
                      EXPECT_EQ(Sentence(d).isEmpty(), false);
                      Shot(d, QStringLiteral("web_page_specific"));
                      Click(d, IDOK);
                  }),
              IDOK);
    // The mask went in as 0x1 and no control was touched for it, yet it comes out as 0x81, so OK
    // sets it whatever was stored.
    EXPECT_EQ(dialog.m_param.m_pageEventMask, 0x81u);
    EXPECT_EQ(dialog.m_param.m_searchField, 3u);
    EXPECT_EQ(dialog.m_param.m_searchText, CString(u"news"));
}

// ---- screen text ----

TEST_F(SetupDialogTest, ScreenTextStoresAllowAllOnlyForEmptyTextHighAndNoCase)
{
    struct Case {
        const char* text;
        int depth;
        bool matchCase;
        bool allowAll;
        DWORD level;
    };
    // The first row meets all three conditions: no text, radio 1138 and no match case. The others
    // break one or more of them and must not give allow-all. The radios are stored as levels: 1138
    // as 0, 1137 as 1 and 1136 as 2.
    const Case cases[] = {{"", 1138, false, true, 0},
                          {"Save", 1138, false, false, 0},
                          {"", 1136, false, false, 2},
                          {"", 1137, false, false, 1},
                          {"Save", 1138, true, false, 0}};
    for (const Case& c : cases) {
        CSearchText dialog(0x0409, nullptr);
        Run(dialog, [&](CDialog& d) {
            // Typed before the match case box is clicked, because that box is disabled when the
            // text has been emptied and Click insists on an enabled button.
            if (*c.text) {
                Edit(d, 1104)->setFocus();
                QTest::keyClicks(Edit(d, 1104), QString::fromUtf8(c.text));
            }
            Click(d, c.depth);
            if (c.matchCase)
                Click(d, 1105);
            Click(d, IDOK);
        });
        EXPECT_EQ(dialog.m_param.IsAllowAll(), c.allowAll) << c.text << c.depth;
        EXPECT_EQ(dialog.m_param.m_minDepthLevel, c.level);
        EXPECT_EQ(dialog.m_param.m_caseSensitive, c.matchCase);
    }
}

TEST_F(SetupDialogTest, ScreenTextMatchCaseStaysWhileTheEmptiedEditHasTheFocus)
{
    CSearchText dialog(0x0409, nullptr);
    dialog.m_param.SetAllowAll(false);
    dialog.m_param.m_searchText = CString(u"ab");
    dialog.m_param.m_caseSensitive = true;
    Run(dialog, [](CDialog& d) {
        QLineEdit* edit = Edit(d, 1104);
        EXPECT_TRUE(Button(d, 1105)->isEnabled());
        edit->setFocus();
        QApplication::processEvents();
        // Puts the cursor at the end without selecting, so the two Backspaces take "b" and then
        // "a".
        edit->end(false);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClick(edit, Qt::Key_Backspace);
        EXPECT_TRUE(edit->text().isEmpty());
        // The edit is empty but still has the focus, so the box stays enabled and checked. A user
        // who clears the text to type another keeps the choice of case.
        EXPECT_TRUE(Button(d, 1105)->isEnabled());
        EXPECT_TRUE(Button(d, 1105)->isChecked());
        Shot(d, QStringLiteral("screen_text_emptied"));
        // Another control clicked: the box is cleared and disabled.
        Button(d, 1137)->setFocus();
        // click() does not move the focus as a real mouse click would, which is why the focus was
        // set first. Leaving the empty edit is what clears and disables the box.
        Click(d, 1137);
        EXPECT_FALSE(Button(d, 1105)->isEnabled());
        EXPECT_FALSE(Button(d, 1105)->isChecked());
        Click(d, IDOK);
    });
    EXPECT_FALSE(dialog.m_param.m_caseSensitive);
    EXPECT_TRUE(dialog.m_param.m_searchText.IsEmpty());
}

// ---- keystrokes and mouse clicks ----

class CountingKeyboard : public CSearchKeyboard
{
public:
    using CSearchKeyboard::CSearchKeyboard;
    // Updates made since the dialog was initialised. Tests compare two readings, so updates before
    // the first one don't matter.
    int updates = 0;

protected:
    void UpdateStep(bool forOK) override
    {
        // Calls made while the dialog is still being set up are not counted, but they are passed
        // on, so the dialog behaves as the base class does.
        if (IsInitialised())
            ++updates;
        CSearchKeyboard::UpdateStep(forOK);
    }
};

TEST_F(SetupDialogTest, KeystrokesSelectAllThenClearAllRunTwoUpdates)
{
    BoxRecorder boxes;
    auto stream = Stream(kMaskKeystrokes);
    CountingKeyboard dialog(0x0409, stream, nullptr);
    dialog.m_param.SetAllowAll(false);
    Run(dialog, [&](CDialog& d) {
        CListCtrl* keys = List(d, 1120);
        ASSERT_NE(keys, nullptr);
        // At least 26 letters and 10 digits. Rows 0 to 25 are A to Z, which makes row 26 the digit
        // 0.
        ASSERT_GE(keys->GetItemCount(), 36);
        EXPECT_EQ(keys->GetItemText(0, 0), CString(u"A"));
        EXPECT_EQ(keys->GetItemData(26), DWORD_PTR('0'));
        const int before = dialog.updates;
        // Checks every key, and the next click clears them again. Each must run one update for the
        // whole list and not one per row, which with 36 rows or more would give at least 72 in
        // place of 2.
        Click(d, 3);
        Click(d, 4);
        EXPECT_EQ(dialog.updates - before, 2);
        // With nothing checked after the clear, OK is refused with a message and the dialog stays
        // open. Checking row 1, which is B, makes the next OK succeed and store just that key.
        Click(d, IDOK);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0], QStringLiteral("At least one key or modifier key must be selected"));
        keys->SetCheck(1, TRUE);
        Shot(d, QStringLiteral("keystrokes_specific"));
        Click(d, IDOK);
    });
    EXPECT_EQ(dialog.m_param.m_virtualKeys, std::vector<DWORD>{'B'});
}

TEST_F(SetupDialogTest, KeystrokesAllKeepsTheStoredKeys)
{
    auto stream = Stream(kMaskKeystrokes);
    CSearchKeyboard dialog(0x0409, stream, nullptr);
    dialog.m_param.SetAllowAll(false);
    dialog.m_param.m_virtualKeys = {'A', 'B'};
    // The value 0x8 shows as a check in the first modifier row, which is tested before All is
    // chosen.
    dialog.m_param.m_modifierKeys = 0x8;
    Run(dialog, [](CDialog& d) {
        EXPECT_TRUE(List(d, 1120)->GetCheck(0));
        EXPECT_TRUE(List(d, 1120)->GetCheck(1));
        EXPECT_TRUE(List(d, 1110)->GetCheck(0));
        // Choosing All disables the key list but keeps its checks. OK sets allow-all and still
        // stores A, B and the modifier.
        Click(d, IDC_SEARCH_ALL);
        EXPECT_FALSE(d.GetDlgItemWidget(1120)->isEnabled());
        Click(d, IDOK);
    });
    EXPECT_TRUE(dialog.m_param.IsAllowAll());
    EXPECT_EQ(dialog.m_param.m_virtualKeys, (std::vector<DWORD>{'A', 'B'}));
    EXPECT_EQ(dialog.m_param.m_modifierKeys, 0x8u);
}

TEST_F(SetupDialogTest, MouseWantsAButtonAndAllKeepsTheStoredOnes)
{
    BoxRecorder boxes;
    auto stream = Stream(kMaskMouse);
    CSearchMouse dialog(0x0409, stream, nullptr);
    dialog.m_param.SetAllowAll(false);
    Run(dialog, [&](CDialog& d) {
        CListCtrl* events = List(d, 1111);
        ASSERT_GT(events->GetItemCount(), 0);
        EXPECT_EQ(events->GetItemData(0), 0x1u);
        // No button is checked yet, so OK is refused with one message. Checking row 0, whose data
        // is 0x1, gives the stored mask 0x1.
        Click(d, IDOK);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0], QStringLiteral("At least one mouse button must be selected"));
        events->SetCheck(0, TRUE);
        EXPECT_TRUE(Sentence(d).size() > 0);
        Shot(d, QStringLiteral("mouse_specific"));
        Click(d, IDOK);
    });
    EXPECT_EQ(dialog.m_param.m_buttonMask, 0x1u);

    // A second dialog starts from what the first one stored, which tests loading as well as
    // storing: row 0 comes up checked, and the mask survives All.
    CSearchMouse again(0x0409, stream, nullptr);
    again.m_param = dialog.m_param;
    Run(again, [](CDialog& d) {
        EXPECT_TRUE(List(d, 1111)->GetCheck(0));
        Click(d, IDC_SEARCH_ALL);
        Click(d, IDOK);
    });
    EXPECT_TRUE(again.m_param.IsAllowAll());
    EXPECT_EQ(again.m_param.m_buttonMask, 0x1u);
}

// ---- from the stream ----

TEST_F(SetupDialogTest, TheStreamRunsItsDialogOnTheParentItIsHanded)
{
    auto stream = Stream(kMaskWebPage);
    QWidget host;
    const VARIANT parent = tavex::win::WindowVariant(reinterpret_cast<HWND>(&host), VT_I8);
    // Without a recording the call fails at once. No hook is set yet, so a dialog shown here would
    // have nobody to close it.
    EXPECT_EQ(stream->ShowSearchSetupDialog(0x0409, parent), E_FAIL);

    tavex::eventreaders::testing::FakeRecording recording;
    ASSERT_EQ(stream->SetRecording(&recording), S_OK);
    QWidget* shownParent = nullptr;
    // Notes the dialog's parent widget, to be compared with host below. Both the 64-bit number and
    // its way back to the widget are tested by that.
    CDialog::SetModalHook([&](CDialog* d) {
        shownParent = d->GetWidget()->parentWidget();
        Click(*d, IDC_SEARCH_SPECIFIC);
        QTest::keyClicks(Edit(*d, 1104), QStringLiteral("shop"));
        Click(*d, IDOK);
    });
    EXPECT_EQ(stream->ShowSearchSetupDialog(0x0409, parent), S_OK);
    EXPECT_EQ(shownParent, &host);
    BSTR text = nullptr;
    ASSERT_EQ(stream->GetSearchCriteriaString(0x0409, &text), S_OK);
    EXPECT_TRUE(QString::fromUtf16(reinterpret_cast<const char16_t*>(text)).contains(QStringLiteral("shop")));
    // Freed before the second GetSearchCriteriaString writes to the same variable, or the first
    // string would leak.
    SysFreeString(text);

    // A German caller gets the English template; Cancel changes nothing.
    CDialog::SetModalHook([](CDialog* d) {
        // Adds an "x" that would make "shopx" if it were stored. The check after the cancelled run
        // looks for that very text and must not find it.
        QTest::keyClicks(Edit(*d, 1104), QStringLiteral("x"));
        d->EndDialog(IDCANCEL);
    });
    EXPECT_EQ(stream->ShowSearchSetupDialog(0x0407, parent), S_FALSE);
    ASSERT_EQ(stream->GetSearchCriteriaString(0x0409, &text), S_OK);
    EXPECT_FALSE(QString::fromUtf16(reinterpret_cast<const char16_t*>(text)).contains(QStringLiteral("shopx")));
    SysFreeString(text);
    // The recording is declared after the stream and so is destroyed before it. Taking it away
    // here leaves the stream with no pointer to a dead object.
    stream->SetRecording(nullptr);
}

} // namespace
