// Event editing and the event queries through the recording, with the
// fixture as marker and task reader: what the plug-in is asked, and the
// change flags the project's listeners receive.
#include <presenter/clips/MovieClip.h>
#include "FakeStreams.h"
#include "ReaderFixtureSupport.h"

#include <project/ProjectListener.h>
#include <project/SessionEventQueries.h>

#include <platform/com/Variant.h>

using namespace project_test;

namespace {

// Checks what a reader plug-in is asked when events are created, edited, moved or deleted through
// a recording, and which change flags the project's listeners then receive. The fixture acts as
// the reader and logs its calls, while a listener logs the notices, so a test compares the two
// logs with what it did. Small fakes supply the player's times and events that belong to no
// stream. The last test opens no recording and hands such events straight to the query functions.
#define EDITS_NOTIMPL(name, ...)                                                                                       \
    STDMETHOD(name)(__VA_ARGS__) override                                                                              \
    {                                                                                                                  \
        return E_NOTIMPL;                                                                                              \
    }

// Turns each notice into the list of flag numbers set in it. An entry {13} is thus one notice with
// flag 13 and no other, and the number of entries is the number of notices.
class FlagListener : public IProjectListener
{
public:
    BOOL OnProjectChanged(ProjectChangeInfo info) override
    {
        std::vector<int> flags;
        for (int i = 0; i < ProjectChangeInfo::kFlagCount; ++i)
            if (info.Flag(i))
                flags.push_back(i);
        received.push_back(flags);
        return TRUE;
    }
    std::vector<std::vector<int>> received;
};

class PositionedPlayer : public FakePlayerView
{
public:
    LONGLONG GetCurrentPosition() const override { return position; }
    LONGLONG GetSelectionStart() const override { return selectionStart; }
    LONGLONG GetSelectionEnd() const override { return selectionEnd; }
    LONGLONG position = 0;
    LONGLONG selectionStart = 0;
    LONGLONG selectionEnd = 0;
};

// An event at a time, of a stream id, whose GetTime may answer another type.
class TimedEvent : public FakeCounted<ITavexSearchableEvent>
{
public:
    TimedEvent(LONGLONG time, VARTYPE vt = VT_I8) : m_time(time), m_vt(vt) {}
    // Refuses every interface, so code under test gets no further than the pointer it was given.
    STDMETHOD(QueryInterface)(REFIID, void**) override { return E_NOINTERFACE; }
    STDMETHOD(GetTime)(VARIANT* elapsed, VARIANT* date) override
    {
        VariantInit(elapsed);
        VariantInit(date);
        // The number is stored as a 64-bit value whatever type is announced. An event made with
        // VT_I4 therefore looks filled in, and only a check of vt can turn it down.
        elapsed->vt = m_vt;
        elapsed->llVal = m_time;
        return S_OK;
    }
    STDMETHOD(GetEventRect)(int* l, int* t, int* r, int* b) override
    {
        *l = 1;
        *t = 2;
        *r = 3;
        *b = 4;
        return S_OK;
    }
    STDMETHOD(GetEventTypeID)(GUID* id) override
    {
        *id = GUID_MouseEventStream;
        return S_OK;
    }
    EDITS_NOTIMPL(GetTimeRange, VARIANT*, VARIANT*)
    EDITS_NOTIMPL(GetAppTag, int*)
    EDITS_NOTIMPL(GetWndClassTag, int*)
    EDITS_NOTIMPL(GetHWND, VARIANT*)
    EDITS_NOTIMPL(GetItemAttributeValue, ULONG, int, BSTR*)

private:
    LONGLONG m_time;
    VARTYPE m_vt;
};

class RecordingEditsTest : public ReaderFixtureTest
{
protected:
    void SetUp() override
    {
        ReaderFixtureTest::SetUp();
        // The readers are registered before the recording is opened, so that its marker and task
        // streams come from the fixture.
        RegisterMarkerAndTask();
        recording = OpenWith(Spec(), [](const QString&) {});
        // Listening starts and the call log is emptied only after the open, so the tests see
        // nothing but their own actions.
        Project()->AddListener(&listener);
        fixture->calls.clear();
    }
    void TearDown() override
    {
        // The project was given the address of a member of this fixture, so it must forget it
        // before the fixture goes.
        Project()->RemoveListener(&listener);
        recording.reset();
        ReaderFixtureTest::TearDown();
    }

    HRESULT Create(const GUID& stream, CComPtr<ITavexEvent>& event, LONGLONG start = 10000000)
    {
        // Each event lasts one second; with the default start it runs from 10000000 to 20000000.
        const LONGLONG end = start + 10000000;
        return recording->CreateEvent(&event, stream, &start, 1, &end, 1, u"Errors");
    }

    std::shared_ptr<QVXSorvaSession> recording;
    FlagListener listener;
};

TEST_F(RecordingEditsTest, CancellingANewMarkerDeletesItAndSendsNothing)
{
    // S_FALSE passes SUCCEEDED, so a cancelled edit has to be recognised by its value. The event
    // already exists by then, which is why DeleteEvent ends the expected calls.
    fixture->editResult = S_FALSE;
    CComPtr<ITavexEvent> event;
    EXPECT_EQ(Create(GUID_MarkerEventStream, event), S_FALSE);
    EXPECT_EQ(event.p, nullptr);
    const std::vector<std::string> expected = {"CreateNewEvent([I8:10000000],[I8:20000000])",
                                               "SetEventDisplayPath(Errors)", "EditEvent(1033,I8:0,null)",
                                               "DeleteEvent"};
    EXPECT_EQ(CallsOf("5D07EBA3"), expected);
    EXPECT_TRUE(listener.received.empty());
    EXPECT_FALSE(recording->IsModified());
}

TEST_F(RecordingEditsTest, ATaskIsAnnouncedAsAddedThenEditedThenRemoved)
{
    CComPtr<ITavexEvent> event;
    ASSERT_EQ(Create(GUID_TaskEventStream, event), S_OK);
    ASSERT_NE(event.p, nullptr);
    EXPECT_TRUE(recording->IsModified());
    ASSERT_EQ(listener.received.size(), 1u);
    // Flag 13 stands for a task added as well as removed, while an edit sends 7 and a new name 6.
    EXPECT_EQ(listener.received[0], std::vector<int>{13});
    EXPECT_EQ(recording->EditEvent(event), S_OK);
    EXPECT_EQ(listener.received.back(), std::vector<int>{7});
    EXPECT_EQ(recording->DeleteEvent(event), S_OK);
    EXPECT_EQ(listener.received.back(), std::vector<int>{13});
    EXPECT_EQ(recording->SetEventName(event, u"Login"), S_OK);
    EXPECT_EQ(listener.received.back(), std::vector<int>{6});
    EXPECT_EQ(CallsOf("DD2F4319").back(), "SetEventDisplayName(Login)");
    // Four operations gave four notices, so none of them announces itself twice.
    EXPECT_EQ(listener.received.size(), 4u);
}

TEST_F(RecordingEditsTest, AMarkerStartsAtThePlayersPositionAndTheDialogGetsThePlayerTimes)
{
    PositionedPlayer player;
    player.position = 125000000;
    player.selectionStart = 1;
    // The two selection ends differ, so the text [I8:125000000:1:2] also proves their order after
    // the position.
    player.selectionEnd = 2;
    GetProjectHost().player = &player;
    CComPtr<ITavexEvent> event;
    std::shared_ptr<IProjectMovieClip> clip;
    // The start passed here, 5, does not reach the plug-in: the player's position replaces it. The
    // end of 300000000 goes through as given.
    recording->CreateItem(event, clip, QVXSorvaSession::KindMarkers, 5, 300000000, nullptr);
    // The player is a local object, and the assertion below may leave the test early, so the
    // host's pointer is cleared first.
    GetProjectHost().player = nullptr;
    ASSERT_NE(event.p, nullptr);
    const std::vector<std::string> expected = {"CreateNewEvent([I8:125000000],[I8:300000000])",
                                               "EditEvent(1033,I8:0,[I8:125000000:1:2])"};
    EXPECT_EQ(CallsOf("5D07EBA3"), expected);
    EXPECT_EQ(listener.received.back(), std::vector<int>{6});
}

TEST_F(RecordingEditsTest, EditingAnEventOfNoStreamFailsAndChangesNothing)
{
    CComPtr<ITavexSearchableEvent> mouse;
    mouse.Attach(new TimedEvent(0));
    // An event whose stream the recording lacks gives E_INVALIDARG, and a null event E_POINTER.
    EXPECT_EQ(recording->EditEvent(mouse), E_INVALIDARG);
    EXPECT_FALSE(recording->IsEventEditable(mouse));
    EXPECT_EQ(recording->EditEvent(nullptr), E_POINTER);
    EXPECT_TRUE(listener.received.empty());
    EXPECT_FALSE(recording->IsModified());
}

TEST_F(RecordingEditsTest, MovingAnEventToAFolderGoesThroughItsStreamAndTakesTheReference)
{
    CComPtr<ITavexEvent> event;
    ASSERT_EQ(Create(GUID_MarkerEventStream, event), S_OK);
    // Create has already set the modified flag and logged calls. Both are cleared so that the
    // checks see the move alone.
    recording->SetModified(false);
    fixture->calls.clear();
    // Detach gives the reference away, so the smart pointer does not release it a second time when
    // the test ends.
    recording->SetEventFolder(event.Detach(), u"Errors\\Typing");
    EXPECT_EQ(CallsOf("5D07EBA3"), std::vector<std::string>{"SetEventDisplayPath(Errors\\Typing)"});
    EXPECT_TRUE(recording->IsModified());
}

TEST_F(RecordingEditsTest, DataOfAKindIsAStreamOrAPresentMediaBit)
{
    EXPECT_TRUE(recording->HasDataOfKind(0x4));
    EXPECT_TRUE(recording->HasDataOfKind(0x100000));
    EXPECT_FALSE(recording->HasDataOfKind(0x8));
    // Compared with the recording's own bit and not with a fixed answer, so it holds whether or
    // not that medium is present.
    EXPECT_EQ(recording->HasDataOfKind(0x400), (recording->GetPresentKinds() & 0x400) != 0);
}

TEST(EventQueries, ElapsedTextRectangleAndTime)
{
    CManagerProject::DestroyInstance();
    CComPtr<ITavexSearchableEvent> event;
    event.Attach(new TimedEvent(37234500000LL));
    int ms = 0;
    CString text;
    ASSERT_TRUE(tavex::project::GetEventElapsedText(event, ms, &text));
    EXPECT_EQ(ms, 3723450);
    // 37234500000 divided by 10000 is 3723450 ms, which is 1 hour, 2 minutes, 3 seconds and 450
    // ms. The default text shows hundredths, hence .45.
    EXPECT_EQ(text.qt(), QStringLiteral("1:02:03.45"));
    ASSERT_TRUE(tavex::project::GetEventElapsedText(event, ms, &text, u"%d ms"));
    EXPECT_EQ(text.qt(), QStringLiteral("3723450 ms"));
    CComPtr<ITavexSearchableEvent> ninety;
    ninety.Attach(new TimedEvent(905000000));
    // The text is optional: without it only the milliseconds are filled in, here 905000000 / 10000
    // = 90500.
    ASSERT_TRUE(tavex::project::GetEventElapsedText(ninety, ms));
    EXPECT_EQ(ms, 90500);

    LONGLONG time = -1;
    RECT rect{};
    ASSERT_TRUE(tavex::project::GetEventRectAndTime(event, time, rect));
    EXPECT_EQ(time, 37234500000LL);
    EXPECT_EQ(rect.right, 3);
    CComPtr<ITavexSearchableEvent> wrongType;
    wrongType.Attach(new TimedEvent(5, VT_I4));
    // Time and rectangle still hold the values of the successful call, so the zeros below show
    // that a failure clears them.
    EXPECT_FALSE(tavex::project::GetEventRectAndTime(wrongType, time, rect));
    EXPECT_EQ(time, 0);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.bottom, 0);
    CManagerProject::DestroyInstance();
}

} // namespace
