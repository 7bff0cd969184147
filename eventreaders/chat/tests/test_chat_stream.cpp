// The chat stream as the host drives it: reading chat files, counting and
// enumerating messages, their times and columns, and searching them.
#include "ChatTestSupport.h"

#include <eventreaders/chat/ChatCriteria.h>

using namespace tavex::chatreader;
using namespace tavex::chatreader::testing;

namespace {

// The array stays the caller's: it is built here, lent to the stream and destroyed, so the stream
// must have taken what it needs by the time SetSearchCriteria returns.
HRESULT SetCriteria(ITavexSearchableStream* stream, const ChatCriteria& criteria)
{
    SAFEARRAY* blob = Blob(EncodeChatCriteria(criteria));
    const HRESULT hr = stream->SetSearchCriteria(blob);
    SafeArrayDestroy(blob);
    return hr;
}

// Fetches one cell by the display id that SetItemAttributeDisplayColID gave the attribute, not by
// the attribute's own number. The text alone does not tell a failure from an empty cell, so a test
// that expects an error has to pass hr.
CComBSTR Column(ITavexEvent* event, int columnId, HRESULT* hr = nullptr)
{
    CComQIPtr<ITavexSearchableEvent> searchable(event);
    CComBSTR value;
    const HRESULT result = searchable ? searchable->GetItemAttributeValue(0x0409, columnId, &value) : E_NOINTERFACE;
    if (hr)
        *hr = result;
    return value;
}

} // namespace

TEST_F(ChatStreamTest, ReadsTheHeaderByItsSizeVersionAndHandlerClass)
{
    struct Case {
        const char* what;
        gen::Bytes bytes;
        HRESULT expected;
        ULONG added;
    };
    const gen::Bytes empty = gen::ChatFile({});
    gen::ChatFileOptions newer;
    newer.version = 0x10301;
    gen::ChatFileOptions oldest;
    oldest.version = 0x10000;
    gen::ChatFileOptions screenTextKind;
    screenTextKind.kind = gen::kKindScreenText;
    gen::ChatFileOptions foreign;
    // The class id decides whether the file is accepted: a foreign one is refused, while the
    // foreign kind word above changes nothing.
    foreign.classId = tavex::com::GuidLiteral("{637217E2-B62E-4390-A363-C91FEE81653E}");
    const Case cases[] = {
        {"header only, no record", empty, S_OK, 0},
        {"a byte short of a header", gen::Bytes(empty.begin(), empty.end() - 1), E_FAIL, 0},
        {"version too new", gen::ChatFile(gen::SampleChat(), newer), static_cast<HRESULT>(0x80040200u), 0},
        {"the newest version", gen::ChatFile(gen::SampleChat()), S_OK, 6},
        {"an older version", gen::ChatFile(gen::SampleChat(), oldest), S_OK, 6},
        {"another kind word", gen::ChatFile(gen::SampleChat(), screenTextKind), S_OK, 6},
        {"another handler class", gen::ChatFile(gen::SampleChat(), foreign), E_FAIL, 0},
    };
    ASSERT_EQ(empty.size(), 28u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One stream reads every case and keeps what it has, so only the difference counts: the
        // accepted sample files take the total from 0 to 6, 12 and 18, and a refused file must add
        // nothing.
        const ULONG before = Count();
        EXPECT_EQ(Read(c.bytes), c.expected);
        EXPECT_EQ(Count() - before, c.added);
    }
    EXPECT_EQ(m_stream->ReadEventFile(CComBSTR(u"/no/such/folder/file.cht")), E_FAIL);
}

TEST_F(ChatStreamTest, KeepsOnlyTheRecordsThatTheFileHolds)
{
    gen::ChatFileOptions overcounted;
    overcounted.count = 9;
    ASSERT_EQ(Read(gen::ChatFile(gen::SampleChat(), overcounted)), S_OK);
    EXPECT_EQ(Count(), 6u);
    CComPtr<IEnumTavexEvent> all;
    ASSERT_EQ(m_stream->EnumEvents(&all), S_OK);
    EXPECT_EQ(Drain(all).size(), 6u);

    // Two files are one sequence, in reading order.
    ASSERT_EQ(Read(gen::ChatFile({{1, 9000, 1, u"second file", {}, true, {}}}), QStringLiteral("b.cht")), S_OK);
    all.Release();
    ASSERT_EQ(m_stream->EnumEvents(&all), S_OK);
    const auto events = Drain(all);
    ASSERT_EQ(events.size(), 7u);
    VARIANT elapsed;
    VariantInit(&elapsed);
    // Index 6 is the one message of the second file: 9000 ms times 10000 gives 90000000 units of
    // 100 ns, so its time is not shifted by the first file.
    ASSERT_EQ(events[6]->GetTime(&elapsed, nullptr), S_OK);
    EXPECT_EQ(elapsed.llVal, 90000000);
}

TEST_F(ChatStreamTest, TimesCountFromTheRecordingsStartWithoutTheTick)
{
    ASSERT_EQ(Read(gen::ChatFile({{1, 1000, 1, u"hi", {}, true, {}}, {1, 2000, 2, u"", {}, true, {}}})), S_OK);
    CComPtr<IEnumTavexEvent> all;
    ASSERT_EQ(m_stream->EnumEvents(&all), S_OK);
    const auto events = Drain(all);
    ASSERT_EQ(events.size(), 2u);

    VARIANT elapsed, date;
    VariantInit(&elapsed);
    VariantInit(&date);
    ASSERT_EQ(events[0]->GetTime(&elapsed, &date), S_OK);
    EXPECT_EQ(elapsed.vt, VT_I8);
    EXPECT_EQ(elapsed.llVal, 10000000);
    EXPECT_EQ(date.vt, VT_DATE);
    // A DATE counts days, so the 1000 ms of the message become 1000 / 86400000 of a day on top of
    // the start, noon of day 45000.
    EXPECT_DOUBLE_EQ(date.date, 45000.5 + 1000.0 / 86400000.0);

    // A message without text still has its time.
    ASSERT_EQ(events[1]->GetTime(&elapsed, nullptr), S_OK);
    EXPECT_EQ(elapsed.llVal, 20000000);
    VARIANT starts, ends;
    VariantInit(&starts);
    VariantInit(&ends);
    ASSERT_EQ(events[1]->GetTimeRange(&starts, &ends), S_OK);
    EXPECT_EQ(starts.vt, VT_ARRAY | VT_I8);
    EXPECT_EQ(ends.vt, VT_EMPTY);
    LONG index = 0;
    LONGLONG start = 0;
    ASSERT_EQ(SafeArrayGetElement(starts.parray, &index, &start), S_OK);
    EXPECT_EQ(start, 20000000);
    VariantClear(&starts);
    EXPECT_EQ(events[1]->GetTimeRange(nullptr, nullptr), E_POINTER);

    EXPECT_EQ(m_stream->SetStartTime(TickVariant(5), TickVariant(5)), E_INVALIDARG);
}

TEST_F(ChatStreamTest, ARecordTooShortForItsTimeHasNone)
{
    gen::Bytes file = gen::Header(gen::kKindChat, 0x10300, 2, &gen::kClassChat);
    gen::PutU32(file, 7);
    // After the length 7 come a whole four-byte word and E8 03 00, three of the four bytes of the
    // time 1000, so the time cannot be read.
    file.insert(file.end(), {1, 0, 0, 0, 0xE8, 0x03, 0});
    const gen::Bytes whole = gen::ChatRecordBytes({1, 3000, 1, u"", {}, true, {}});
    // Twelve bytes are the four of the length and eight of the record: enough for the time 3000,
    // which ends at the eighth, but not for the conversation after it.
    gen::Bytes eight(whole.begin(), whole.begin() + 12);
    // The length is little-endian, so its low byte is rewritten to match the cut; otherwise it
    // would still claim the bytes left out.
    eight[0] = 8;
    file.insert(file.end(), eight.begin(), eight.end());
    ASSERT_EQ(Read(file), S_OK);
    CComPtr<IEnumTavexEvent> all;
    ASSERT_EQ(m_stream->EnumEvents(&all), S_OK);
    const auto events = Drain(all);
    ASSERT_EQ(events.size(), 2u);
    VARIANT elapsed;
    VariantInit(&elapsed);
    EXPECT_EQ(events[0]->GetTime(&elapsed, nullptr), E_FAIL);
    ASSERT_EQ(events[1]->GetTime(&elapsed, nullptr), S_OK);
    EXPECT_EQ(elapsed.llVal, 30000000);
    HRESULT hr = S_OK;
    ASSERT_EQ(m_stream->SetItemAttributeDisplayColID(1, 40), S_OK);
    Column(events[1], 40, &hr);
    EXPECT_EQ(hr, E_FAIL) << "no conversation word";
}

TEST_F(ChatStreamTest, ColumnsNameTheConversationTextAndSender)
{
    m_recording.chatUsers[12] = QStringLiteral("Dana (observer)");
    // Stands last in the file, so a reader looking for the missing zero would run past the end of
    // the data instead of into another record.
    gen::ChatRecord unterminated{1, 100, 1, u"no zero at the end", 500u, false, {}};
    ASSERT_EQ(Read(gen::ChatFile({{1, 10, 1, u"Hello", {}, true, {}},
                                  {2, 20, 12, u"seen that?", {}, true, {}},
                                  {1, 30, 0, u"", {}, true, {}},
                                  {2, 40, 2, u"x", {}, true, {}},
                                  {3, 50, 5, u"y", {}, true, {}},
                                  unterminated})),
              S_OK);
    int count = 0;
    ASSERT_EQ(m_stream->GetItemAttributeCount(&count), S_OK);
    ASSERT_EQ(count, 3);
    const char16_t* titles[] = {u"Event", u"Notes", u"Creator"};
    // Attributes are numbered from 1, which is why 0 and 4 are refused below. Each is shown under
    // 100 plus its number, so the lookups by 101 to 103 prove that cells go by display id.
    for (int i = 1; i <= 3; ++i) {
        CComBSTR title;
        ASSERT_EQ(m_stream->GetItemAttributeName(0x0409, i, &title), S_OK);
        EXPECT_EQ(title, titles[i - 1]);
        ASSERT_EQ(m_stream->SetItemAttributeDisplayColID(i, 100 + i), S_OK);
    }
    CComBSTR none;
    EXPECT_EQ(m_stream->GetItemAttributeName(0x0409, 4, &none), E_INVALIDARG);
    EXPECT_EQ(m_stream->SetItemAttributeDisplayColID(4, 1), E_INVALIDARG);
    EXPECT_EQ(m_stream->SetItemAttributeDisplayColID(0, 1), E_INVALIDARG);

    CComPtr<IEnumTavexEvent> all;
    ASSERT_EQ(m_stream->EnumEvents(&all), S_OK);
    const auto events = Drain(all);
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(Column(events[0], 101), u"Chat with Participant");
    EXPECT_EQ(Column(events[0], 102), u"Hello");
    EXPECT_EQ(Column(events[0], 103), u"Facilitator");
    EXPECT_EQ(Column(events[1], 101), u"Chat with Observers");
    EXPECT_EQ(Column(events[1], 103), u"Dana (observer)");
    // Tag 1 got its name without the recording being asked; only tag 12 led to a request. The
    // check stands before the sender cells of other tags are read, so it covers these two only.
    EXPECT_EQ(m_recording.chatUserRequests, std::vector<int>{12});
    EXPECT_EQ(Column(events[2], 102), u"");
    EXPECT_EQ(Column(events[2], 103), u"System");
    EXPECT_EQ(Column(events[3], 103), u"Participant");
    EXPECT_EQ(Column(events[5], 102), u"no zero at the end") << "read to the end of its record only";

    HRESULT hr = S_OK;
    Column(events[4], 101, &hr);
    EXPECT_EQ(hr, E_INVALIDARG) << "conversation 3 has no name";
    Column(events[4], 103, &hr);
    EXPECT_EQ(hr, E_INVALIDARG) << "tag 5 is nobody of this recording";
    Column(events[0], 999, &hr);
    EXPECT_EQ(hr, E_INVALIDARG);
    CComQIPtr<ITavexSearchableEvent> searchable(events[0]);
    ASSERT_TRUE(searchable);
    EXPECT_EQ(searchable->GetItemAttributeValue(0x0409, 101, nullptr), E_POINTER);
    GUID type;
    ASSERT_EQ(events[0]->GetEventTypeID(&type), S_OK);
    EXPECT_EQ(type, GUID_ChatEventStream);
}

TEST_F(ChatStreamTest, SearchesByConversationSenderAndText)
{
    // The times double as names for the messages in the expected lists. Only the one at 4000 has
    // no text, and the one at 3000 comes from tag 5, for which the sender column has no name.
    ASSERT_EQ(Read(gen::ChatFile({
                  {1, 1000, 2, u"Where is the Settings menu?", {}, true, {}},
                  {2, 2000, 2, u"participant in the observer chat", {}, true, {}},
                  {1, 3000, 5, u"tag five settings", {}, true, {}},
                  {1, 4000, 2, u"", {}, true, {}},
                  {1, 5000, 1, u"the facilitator on settings", {}, true, {}},
                  {2, 6000, 12, u"an observer: SETTINGS", {}, true, {}},
                  {1, 7000, 0, u"system", {}, true, {}},
              })),
              S_OK);
    struct Case {
        const char* what;
        ChatCriteria criteria;
        std::vector<LONGLONG> times;
    };
    // Conversation bit 1 is the participant chat and 2 the observer chat; sender bit 4 is the
    // participant and 8 the observers, and 15 takes every sender used here.
    auto make = [](bool all, DWORD conversations, DWORD senders, const char16_t* text, DWORD flags) {
        ChatCriteria c;
        c.allowAll = all;
        c.conversationMask = conversations;
        c.senderMask = senders;
        c.text = text;
        c.textFlags = flags;
        return c;
    };
    // With participant chat and participant, 1000 and 3000 pass, since tag 5 counts as a
    // participant in a search, while 4000 drops out for having no text, which only allowAll lets
    // through. In the text flags 0x1000 switches the text on, 1 adds case and 2 asks for the whole
    // text: Settings finds four messages under 0x1000 but under 0x1001 only the one at 1000, and
    // SYSTEM under 0x1002 still ignores case.
    const Case cases[] = {
        {"allow all, the message without text included",
         make(true, 0, 0, u"", 0),
         {1000, 2000, 3000, 4000, 5000, 6000, 7000}},
        {"participant chat from the participant", make(false, 1, 4, u"", 0), {1000, 3000}},
        {"observer chat from observers", make(false, 2, 8, u"", 0), {6000}},
        {"both chats, everybody, no text", make(false, 3, 15, u"", 0), {1000, 2000, 3000, 5000, 6000, 7000}},
        {"a text without the dialog's mark restricts nothing",
         make(false, 3, 15, u"zzz", 1),
         {1000, 2000, 3000, 5000, 6000, 7000}},
        {"a text ignoring case", make(false, 3, 15, u"Settings", 0x1000), {1000, 3000, 5000, 6000}},
        {"a text with case", make(false, 3, 15, u"Settings", 0x1001), {1000}},
        {"the whole text", make(false, 3, 15, u"SYSTEM", 0x1002), {7000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(SetCriteria(m_stream, c.criteria), S_OK);
        EXPECT_EQ(SearchTimes(), c.times);
    }
}

TEST_F(ChatStreamTest, TimeScopeKeepsBothEndsAndApplicationsDoNotNarrow)
{
    std::vector<gen::ChatRecord> records;
    // Scope values are in units of 100 ns, so 20000000 and 30000000 below are 2000 and 3000 ms;
    // 1999 and 3001 miss them by one millisecond and drop out.
    for (std::uint32_t t : {1999u, 2000u, 2500u, 3000u, 3001u})
        records.push_back({1, t, 1, u"m", {}, true, {}});
    ASSERT_EQ(Read(gen::ChatFile(records)), S_OK);
    VARIANT starts = Times({20000000});
    VARIANT ends = Times({30000000});
    // VARIANT_FALSE says that the arrays apply. With VARIANT_TRUE their type does not matter, as
    // the VT_I4 arrays further down show.
    ASSERT_EQ(m_stream->SetSearchTimeRange(VARIANT_FALSE, starts, ends), S_OK);
    EXPECT_EQ(SearchTimes(), (std::vector<LONGLONG>{2000, 2500, 3000}));

    VARIANT tags;
    VariantInit(&tags);
    tags.vt = VT_ARRAY | VT_I4;
    // SafeArrayCreateVector zeroes its elements, so the one application tag is 0; naming it leaves
    // the chat hits as they were.
    tags.parray = SafeArrayCreateVector(VT_I4, 0, 1);
    ASSERT_EQ(m_stream->SetSearchApplications(VARIANT_FALSE, tags), S_OK);
    EXPECT_EQ(SearchTimes(), (std::vector<LONGLONG>{2000, 2500, 3000}));
    EXPECT_EQ(m_stream->SetSearchApplications(VARIANT_FALSE, starts), E_INVALIDARG);

    // One start against two ends cannot be paired. The refusal also drops the scope set before, so
    // the next search finds nothing instead of 2000 to 3000.
    VARIANT two = Times({0, 0});
    EXPECT_EQ(m_stream->SetSearchTimeRange(VARIANT_FALSE, starts, two), E_INVALIDARG);
    EXPECT_EQ(SearchTimes(), std::vector<LONGLONG>{}) << "an unreadable scope admits nothing";
    EXPECT_EQ(m_stream->SetSearchTimeRange(VARIANT_FALSE, tags, ends), E_INVALIDARG);
    ASSERT_EQ(m_stream->SetSearchTimeRange(VARIANT_TRUE, tags, tags), S_OK);
    ULONG hits = 0;
    EXPECT_EQ(SearchTimes(&hits).size(), 5u);
    EXPECT_EQ(hits, 5u);
    VariantClear(&starts);
    VariantClear(&ends);
    VariantClear(&two);
    VariantClear(&tags);

    IEnumTavexEvent* none = nullptr;
    EXPECT_EQ(m_stream->RunSearch(&none, nullptr), E_POINTER);
}

TEST_F(ChatStreamTest, EnumeratorsSkipCloneAndHoldTheStream)
{
    ASSERT_EQ(Read(gen::ChatFile(gen::SampleChat())), S_OK);
    CComPtr<IEnumTavexEvent> all;
    ASSERT_EQ(m_stream->EnumEvents(&all), S_OK);
    ASSERT_EQ(all->Skip(3), S_OK);
    // A skip past the end fails without moving the position, which the next fetch shows by
    // returning the record at 3000 ms.
    EXPECT_EQ(all->Skip(5), E_FAIL) << "three records are left";
    ITavexEvent* events[3] = {};
    ULONG fetched = 0;
    ASSERT_EQ(all->Next(1, events, &fetched), S_OK);
    VARIANT elapsed;
    VariantInit(&elapsed);
    ASSERT_EQ(events[0]->GetTime(&elapsed, nullptr), S_OK);
    EXPECT_EQ(elapsed.llVal, 30000000) << "the first of the three";
    events[0]->Release();

    CComPtr<IEnumTavexEvent> clone;
    // The clone starts where the original stands: one of the three remaining records is already
    // fetched, so a request for three gets S_FALSE and two events.
    ASSERT_EQ(all->Clone(&clone), S_OK);
    EXPECT_EQ(all->Clone(nullptr), E_INVALIDARG);
    EXPECT_EQ(clone->Next(3, events, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 2u);
    events[0]->Release();
    events[1]->Release();
    // The count pointer may be null only when a single event is asked for, as the Next(1) near the
    // end does.
    EXPECT_EQ(all->Next(2, events, nullptr), E_INVALIDARG);
    EXPECT_EQ(all->Next(1, nullptr, &fetched), E_INVALIDARG);
    ASSERT_EQ(all->Reset(), S_OK);
    EXPECT_EQ(Drain(all).size(), 6u);

    void* other = &other;
    EXPECT_EQ(all->QueryInterface(__uuidof(IEnumTavexBase), &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);

    // The last outside reference to the stream may go first.
    ASSERT_EQ(all->Reset(), S_OK);
    ITavexEvent* first = nullptr;
    ASSERT_EQ(all->Next(1, &first, nullptr), S_OK);
    // Once these three are released, the event is the only outside reference left, and its time
    // and interfaces must still work.
    all.Release();
    clone.Release();
    m_stream.Release();
    ASSERT_EQ(first->GetTime(&elapsed, nullptr), S_OK);
    EXPECT_EQ(elapsed.llVal, 10000000);
    CComQIPtr<ITavexSearchableEvent> searchable(first);
    EXPECT_TRUE(searchable);
    searchable.Release();
    first->Release();
}

TEST(ChatStreamOfAnotherClass, RefusesItsInterfacesAndWork)
{
    // The object starts with one reference and refuses even IUnknown, so it is kept as a raw
    // pointer and released by hand.
    auto* stream = new CTavexChatStream(CLSID_CoMouseEvents);
    void* out = &out;
    EXPECT_EQ(stream->QueryInterface(IID_IUnknown, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(stream->ReadEventFile(WriteChat(QStringLiteral("x.cht"), gen::ChatFile(gen::SampleChat()))), E_FAIL);
    GUID id;
    EXPECT_EQ(stream->GetEventStreamID(&id), E_FAIL);
    CComBSTR name;
    EXPECT_EQ(stream->GetStreamName(0x0409, &name), E_FAIL);
    int count = 7;
    EXPECT_EQ(stream->GetItemAttributeCount(&count), E_INVALIDARG);
    EXPECT_EQ(count, 0);
    VARIANT parent;
    VariantInit(&parent);
    EXPECT_EQ(stream->ShowSearchSetupDialog(0x0409, parent), E_FAIL);
    // Zero shows that none of the refused calls left a reference behind.
    EXPECT_EQ(stream->Release(), 0u);
}
