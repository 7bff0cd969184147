// The chat set-up dialog offscreen: what it shows of stored criteria, the
// sentence and enabling that follow each change, the checks OK makes, and
// the stream's side of a run.
#include <eventreaders/chat/CChatSearchParam.h>
#include <eventreaders/chat/CTavexChatStream.h>
#include <eventreaders/chat/SearchChatDialog.h>

#include <interfaces/TavexEventReaderLib.h>
#include <platform/com/Bstr.h>
#include <platform/com/ComPtr.h>
#include <platform/com/SafeArray.h>
#include <platform/testing/TestEnvironment.h>
#include <platform/win/MessageBox.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

using namespace tavex::chatreader;
using namespace tavex::eventreaders;

namespace {

// Drives the chat search dialog from code and checks what a user would see and what the parameter
// holds afterwards. Show installs a modal hook that gets the open dialog, runs the test's steps on
// it and cancels it if it is still visible, so ShowDialog's result tells whether OK went through.
// Message boxes go to a handler that stores their text in boxes and answers OK. Hook and handler
// both outlive the call that sets them, so TearDown takes them out again.
class ChatDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The handler captures this, so it has to be gone before the fixture is destroyed; the one
        // it replaces is kept for TearDown.
        m_previous = tavex::SetMessageBoxHandler([this](const tavex::MessageBoxCall& call) {
            boxes.push_back(call.text);
            return IDOK;
        });
    }
    void TearDown() override
    {
        CDialog::SetModalHook(nullptr);
        tavex::SetMessageBoxHandler(m_previous);
    }
    int Show(CChatSearchParam& param, const std::function<void(CDialog&)>& steps)
    {
        // steps is copied into the hook, which stays installed after Show returns, when the
        // caller's temporary function is gone.
        CDialog::SetModalHook([steps](CDialog* d) {
            steps(*d);
            // After a refused OK, or steps that press no closing button, the dialog is still
            // visible. Ending it with IDCANCEL lets ShowDialog return, so a test can read IDCANCEL
            // as "not accepted".
            if (d->GetWidget() && d->GetWidget()->isVisible())
                d->EndDialog(IDCANCEL);
        });
        return param.ShowDialog(nullptr, 0x0409);
    }
    static QAbstractButton* Button(CDialog& d, int id)
    {
        return qobject_cast<QAbstractButton*>(d.GetDlgItemWidget(id));
    }
    static void Click(CDialog& d, int id)
    {
        Button(d, id)->click();
        // Delivers what the click has queued, so that the sentence and the enabling can be read
        // straight afterwards.
        QCoreApplication::processEvents();
    }
    // Clicks the box when it is not as wanted.
    static void Set(CDialog& d, int id, bool checked)
    {
        if (Button(d, id)->isChecked() != checked)
            Click(d, id);
    }
    static QString Sentence(CDialog& d)
    {
        return qobject_cast<QLabel*>(d.GetDlgItemWidget(IDC_SEARCH_SENTENCE))->text();
    }
    static bool Enabled(CDialog& d, int id) { return d.GetDlgItemWidget(id)->isEnabled(); }
    static void Shot(CDialog& d, const QString& name)
    {
        const QString dir = tavex::testing::BuildDir() + QStringLiteral("/screenshots/search");
        QDir().mkpath(dir);
        d.GetWidget()->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
    static CChatSearchParam Specific(DWORD conversations, DWORD senders)
    {
        CChatSearchParam param;
        // With allow-all set the masks would not count. Going by the sentences, conversations are
        // 1 participant and 2 observers; senders are 1 system, 2 facilitator, 4 participant, 8 all
        // observers and 16 specific observers.
        param.SetAllowAll(false);
        param.m_conversationMask = conversations;
        param.m_senderMask = senders;
        return param;
    }

    std::vector<QString> boxes;

private:
    tavex::MessageBoxHandler m_previous;
};

} // namespace

TEST_F(ChatDialogTest, EveryConversationAndSenderReadsAsAllMessagesAndATextAddsItsClause)
{
    // 3 is both conversations and 15 is 1+2+4+8, the four general senders, so the wording is that
    // of allow-all although the specific radio is chosen.
    CChatSearchParam param = Specific(3, 15);
    EXPECT_EQ(Show(param,
                   [](CDialog& d) {
                       EXPECT_TRUE(Button(d, IDC_SEARCH_SPECIFIC)->isChecked());
                       EXPECT_EQ(Sentence(d), QStringLiteral("All Orrinex chat messages"));
                       EXPECT_FALSE(Enabled(d, IDC_CHAT_MATCH_CASE)); // no text yet
                       QTest::keyClicks(d.GetDlgItemWidget(IDC_CHAT_TEXT), QStringLiteral("Help"));
                       QCoreApplication::processEvents();
                       EXPECT_TRUE(Enabled(d, IDC_CHAT_MATCH_CASE));
                       EXPECT_EQ(Sentence(d), QStringLiteral("All Orrinex chat messages\n   with the text \"Help\" "
                                                             "in the message"));
                       Shot(d, QStringLiteral("chat_setup"));
                       Click(d, IDOK);
                   }),
              IDOK);
    EXPECT_EQ(param.m_searchText, CString(u"Help"));
    // All chat messages leaves everything below the radios off.
    EXPECT_EQ(
        Show(param,
             [](CDialog& d) {
                 // "Help" is still in the parameter, so the match-case box would be enabled but
                 // for this click.
                 Click(d, IDC_SEARCH_ALL);
                 for (int id : {IDC_CHAT_WITH_PARTICIPANT, IDC_CHAT_FROM_SYSTEM, IDC_CHAT_TEXT, IDC_CHAT_MATCH_CASE})
                     EXPECT_FALSE(Enabled(d, id)) << id;
             }),
        IDCANCEL);
    EXPECT_FALSE(param.IsAllowAll()) << "Cancel keeps the parameter";
}

TEST_F(ChatDialogTest, SpecificObserversShowCheckedAndBecomeAllObserversOnAnyChange)
{
    CChatSearchParam param = Specific(2, 0x12);
    Show(param, [](CDialog& d) {
        EXPECT_TRUE(Button(d, IDC_CHAT_FROM_OBSERVERS)->isChecked());
        EXPECT_TRUE(Sentence(d).contains(QStringLiteral("specific observers")));
        EXPECT_FALSE(Enabled(d, IDC_CHAT_FROM_PARTICIPANT)); // only with the participant chat
        // Two clicks leave the facilitator as it was, yet the mere change turns 16 into 8: the
        // mask goes from 0x12 to 0x0A.
        Click(d, IDC_CHAT_FROM_FACILITATOR);
        Click(d, IDC_CHAT_FROM_FACILITATOR);
        EXPECT_TRUE(Sentence(d).contains(QStringLiteral("all observers")));
        Click(d, IDOK);
    });
    EXPECT_EQ(param.m_senderMask, kChatSenderFacilitator | kChatSenderObservers);
}

TEST_F(ChatDialogTest, OkRefusesNoConversationAndASenderOutsideTheChosenOne)
{
    struct Case {
        const char* what;
        DWORD conversations, senders;
        const char* message;
    };
    for (const Case& c : {Case{"no conversation", 0, 15, "You must select a chat conversation."},
                          Case{"observers in the participant chat", 1, 8, "You must select a message source."}}) {
        SCOPED_TRACE(c.what);
        // boxes collects across runs; without this the second case would also hold the first one's
        // message.
        boxes.clear();
        CChatSearchParam param = Specific(c.conversations, c.senders);
        EXPECT_EQ(Show(param, [](CDialog& d) { Click(d, IDOK); }), IDCANCEL);
        EXPECT_EQ(boxes, std::vector<QString>{QString::fromLatin1(c.message)});
    }
    // No conversation and no text: one line.
    CChatSearchParam none = Specific(0, 15);
    Show(none, [](CDialog& d) {
        EXPECT_EQ(Sentence(d), QStringLiteral("Specific messages "));
        EXPECT_FALSE(Enabled(d, IDC_CHAT_FROM_GROUP));
        EXPECT_FALSE(Enabled(d, IDC_CHAT_FROM_SYSTEM));
    });
}

TEST_F(ChatDialogTest, TheStreamRunsTheDialogAndTakesItsChoiceOnlyAfterOk)
{
    CComPtr<ITavexSearchableStream> stream;
    stream.Attach(new CTavexChatStream(CLSID_CoChatEvents));
    CComBSTR before;
    ASSERT_EQ(stream->GetSearchCriteriaString(0x0409, &before), S_OK);
    // The dialog is opened by the stream and not by a parameter of the test, so Show cannot be
    // used and the hook is set directly.
    CDialog::SetModalHook([](CDialog* d) {
        Click(*d, IDC_SEARCH_SPECIFIC);
        // The conversation comes first because the participant sender is enabled only with the
        // participant chat, and click() does nothing on a disabled button.
        Set(*d, IDC_CHAT_WITH_PARTICIPANT, true);
        Set(*d, IDC_CHAT_WITH_OBSERVERS, false);
        for (int id : {IDC_CHAT_FROM_FACILITATOR, IDC_CHAT_FROM_PARTICIPANT, IDC_CHAT_FROM_SYSTEM})
            Set(*d, id, true);
        Click(*d, IDOK);
        if (d->GetWidget()->isVisible())
            d->EndDialog(IDCANCEL);
    });
    VARIANT none;
    VariantInit(&none);
    EXPECT_EQ(stream->ShowSearchSetupDialog(0x0409, none), S_OK);
    for (const QString& box : boxes)
        ADD_FAILURE() << box.toStdString();
    CComBSTR after;
    ASSERT_EQ(stream->GetSearchCriteriaString(0x0409, &after), S_OK);
    EXPECT_EQ(after, u"Specific \"Orrinex Chat with Participant\" messages \n"
                     u"   sent by the facilitator or the participant or the system ");
    CDialog::SetModalHook([](CDialog* d) { d->EndDialog(IDCANCEL); });
    // S_FALSE is also a success code, so a caller must compare with S_OK to learn that new
    // criteria were taken.
    EXPECT_EQ(stream->ShowSearchSetupDialog(0x0409, none), S_FALSE);
    CComBSTR unchanged;
    stream->GetSearchCriteriaString(0x0409, &unchanged);
    EXPECT_EQ(unchanged, after);
    CComPtr<ITavexSearchableStream> other;
    // The class identifier given to the constructor decides: built for the mouse class, the same
    // type refuses the dialog.
    other.Attach(new CTavexChatStream(CLSID_CoMouseEvents));
    EXPECT_EQ(other->ShowSearchSetupDialog(0x0409, none), E_FAIL);
}
