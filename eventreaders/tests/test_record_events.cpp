// The event objects of the record kinds as the host's results pages and the
// analyses read them: result-list columns by the host's column ids, times
// and dates from the recording's start and the kind's capture delay, the
// kind values read in place, and records that are too short for a field.
#include "SearchTestSupport.h"

#include <eventreaders/EventKinds.h>
#include <eventreaders/EventTexts.h>
#include <eventreaders/testing/FakeHost.h>

#include <tools/capturegen/SampleCaptures.h>

#include <optional>

// Names of its own: the file shares a compile unit with its neighbours.
namespace test_record_events {

using namespace tavex::eventreaders;
using namespace tavex::eventreaders::testing;
namespace gen = tavex::capturegen;

namespace {

constexpr DWORD kStartTick = 100000;
constexpr DATE kStartDate = 40000.25;
constexpr ULONG kEnglish = 0x0409;
// Host column ids: the stream's n-th column is shown as the host's 100 + n.
constexpr int kHostColumnBase = 100;

class RecordEvents : public ::testing::Test
{
protected:
    RecordEvents()
    {
        recording.apps[1] = {QStringLiteral("notepad.exe"), QStringLiteral("Notepad")};
        recording.apps[6] = {QStringLiteral("browser.exe"), QStringLiteral("Web Browser")};
    }

    // A stream of the recording with the file read and its columns shown.
    CComPtr<CTavexSearchableStream> Stream(DWORD mask, const gen::Bytes& file)
    {
        CComPtr<CTavexSearchableStream> stream = NewSearchStream(mask);
        EXPECT_EQ(stream->SetRecording(&recording), S_OK);
        EXPECT_EQ(stream->SetStartTime(TickVariant(kStartTick), DateVariant(kStartDate)), S_OK);
        EXPECT_EQ(stream->ReadEventFile(Bstr(WriteCapture(QStringLiteral("events.bin"), file))), S_OK);
        int columns = 0;
        EXPECT_EQ(stream->GetItemAttributeCount(&columns), S_OK);
        for (int i = 1; i <= columns; ++i)
            EXPECT_EQ(stream->SetItemAttributeDisplayColID(i, kHostColumnBase + i), S_OK);
        return stream;
    }

    // The events of the stream's records, in order.
    std::vector<CComPtr<ITavexEvent>> Events(DWORD mask, const gen::Bytes& file)
    {
        CComPtr<CTavexSearchableStream> stream = Stream(mask, file);
        CComPtr<IEnumTavexEvent> events;
        EXPECT_EQ(stream->EnumEvents(&events), S_OK);
        return events ? FetchAll(events) : std::vector<CComPtr<ITavexEvent>>();
    }

    CComPtr<ITavexEvent> Event(DWORD mask, const gen::Bytes& file)
    {
        std::vector<CComPtr<ITavexEvent>> events = Events(mask, file);
        EXPECT_EQ(events.size(), 1u);
        return events.empty() ? nullptr : events[0];
    }

    FakeRecording recording;
};

struct ColumnText {
    HRESULT hr;
    std::optional<CString> text; // none: a null BSTR
};

ColumnText Column(ITavexEvent* event, int position)
{
    CComQIPtr<ITavexSearchableEvent> searchable(event);
    EXPECT_TRUE(searchable);
    if (!searchable)
        return {E_NOINTERFACE, std::nullopt};
    BSTR value = nullptr;
    const HRESULT hr = searchable->GetItemAttributeValue(kEnglish, kHostColumnBase + 1 + position, &value);
    ColumnText out{hr, value ? std::optional<CString>(CStringFromBSTR(value)) : std::nullopt};
    SysFreeString(value);
    return out;
}

gen::KeystrokeRecord Key(WORD virtualKey, DWORD modifiers = 0, DWORD keyFlags = 0)
{
    gen::KeystrokeRecord r;
    r.head = {kStartTick + 1000, 0, 1, 7, 0x1000};
    r.virtualKey = virtualKey;
    r.modifiers = modifiers;
    r.keyFlags = keyFlags;
    return r;
}

gen::MouseRecord Mouse(DWORD code, DWORD modifiers = 0)
{
    gen::MouseRecord r;
    r.head = {kStartTick + 1000, 0, 1, 3, 0x2000};
    r.eventCode = code;
    r.modifiers = modifiers;
    r.x = 300;
    r.y = 200;
    r.windowTitle = u"Save As";
    r.parentTitle = u"Untitled - Notepad";
    return r;
}

gen::WebPageRecord Page(DWORD flags)
{
    gen::WebPageRecord r;
    r.head = {kStartTick + 1000, 0, 6, 9, 0x5000};
    r.pageFlags = flags;
    r.url = u"http://example.test/shop";
    r.pageTitle = u"Example Shop";
    return r;
}

gen::ScreenTextRecord Text(DWORD flags)
{
    gen::ScreenTextRecord r;
    r.head = {kStartTick + 1000, 0, 2, 4, 0x3000};
    r.textFlags = flags;
    r.text = u"Welcome";
    r.windowTitle = u"Study Browser";
    return r;
}

gen::WindowEventRecord Window(DWORD eventId, DWORD depth)
{
    gen::WindowEventRecord r;
    r.head = {kStartTick + 1000, 0, 1, 5, 0x4000};
    r.eventId = eventId;
    r.depth = depth;
    r.windowTitle = u"Options";
    r.secondText = u"General";
    r.parentTitle = u"Control Panel";
    return r;
}

} // namespace

TEST_F(RecordEvents, ColumnTextsOfGeneratedRecords)
{
    struct Case {
        const char* what;
        DWORD mask;
        gen::Bytes file;
        int position;
        ColumnText expected;
    };
    const CString none;
    const Case cases[] = {
        {"mouse event", kMaskMouse, gen::MouseFile({Mouse(0x1)}), 0, {S_OK, CString(u"Mouse Clicks")}},
        {"mouse 0x1 with 0x01000000",
         kMaskMouse,
         gen::MouseFile({Mouse(0x01000001)}),
         2,
         {S_OK, CString(u"L Button Down")}},
        {"mouse down and up at once", kMaskMouse, gen::MouseFile({Mouse(0x11)}), 2, {S_FALSE, std::nullopt}},
        {"mouse wheel", kMaskMouse, gen::MouseFile({Mouse(0x401000)}), 2, {S_OK, CString(u"Wheel scrolling")}},
        {"mouse window title", kMaskMouse, gen::MouseFile({Mouse(0x1)}), 1, {S_OK, CString(u"Save As")}},
        {"mouse modifiers", kMaskMouse, gen::MouseFile({Mouse(0x1, 0x20000000 | 8)}), 3, {S_OK, CString(u"Ctrl Alt")}},
        {"mouse without modifiers", kMaskMouse, gen::MouseFile({Mouse(0x1)}), 3, {S_OK, CString(u"")}},
        {"mouse parent title", kMaskMouse, gen::MouseFile({Mouse(0x1)}), 4, {S_OK, CString(u"Untitled - Notepad")}},
        {"mouse application", kMaskMouse, gen::MouseFile({Mouse(0x1)}), 5, {S_OK, CString(u"Notepad")}},
        {"web page 0x81", kMaskWebPage, gen::WebPageFile({Page(0x81)}), 0, {S_OK, CString(u"(Tab) Web Page Changes")}},
        {"web page 0x01", kMaskWebPage, gen::WebPageFile({Page(0x01)}), 0, {S_OK, CString(u"Web Page Changes")}},
        {"web page URL", kMaskWebPage, gen::WebPageFile({Page(1)}), 1, {S_OK, CString(u"http://example.test/shop")}},
        {"web page title", kMaskWebPage, gen::WebPageFile({Page(1)}), 2, {S_OK, CString(u"Example Shop")}},
        {"web page application", kMaskWebPage, gen::WebPageFile({Page(1)}), 3, {S_OK, CString(u"Web Browser")}},
        {"keystroke event", kMaskKeystrokes, gen::KeystrokeFile({Key(0x41)}), 0, {S_OK, CString(u"Keystrokes")}},
        {"key 0x41 with Shift", kMaskKeystrokes, gen::KeystrokeFile({Key(0x41, 4)}), 1, {S_OK, CString(u"A")}},
        {"key 0x41", kMaskKeystrokes, gen::KeystrokeFile({Key(0x41)}), 1, {S_OK, CString(u"a")}},
        {"key 0x41 with Caps Lock",
         kMaskKeystrokes,
         gen::KeystrokeFile({Key(0x41, 0x10000)}),
         1,
         {S_OK, CString(u"A")}},
        {"key 0x70", kMaskKeystrokes, gen::KeystrokeFile({Key(0x70)}), 1, {S_OK, CString(u"F1")}},
        {"key 0x70 with Shift", kMaskKeystrokes, gen::KeystrokeFile({Key(0x70, 4)}), 1, {S_OK, CString(u"F1")}},
        {"key 0xBB shows its character", kMaskKeystrokes, gen::KeystrokeFile({Key(0xBB, 4)}), 1, {S_OK, CString(u"+")}},
        {"key 0x0D", kMaskKeystrokes, gen::KeystrokeFile({Key(0x0D)}), 1, {S_OK, CString(u"Enter")}},
        {"key that types nothing", kMaskKeystrokes, gen::KeystrokeFile({Key(0x07)}), 1, {E_FAIL, std::nullopt}},
        {"Alt held shows as a modifier",
         kMaskKeystrokes,
         gen::KeystrokeFile({Key(0x41, 0, 0x20000000)}),
         2,
         {S_OK, CString(u"Alt")}},
        {"Shift and Ctrl", kMaskKeystrokes, gen::KeystrokeFile({Key(0x41, 4 | 8)}), 2, {S_OK, CString(u"Shift Ctrl")}},
        {"keystroke application", kMaskKeystrokes, gen::KeystrokeFile({Key(0x41)}), 3, {S_OK, CString(u"Notepad")}},
        {"screen text event", kMaskScreenText, gen::ScreenTextFile({Text(0)}), 0, {S_OK, CString(u"Screen Text")}},
        {"screen text", kMaskScreenText, gen::ScreenTextFile({Text(0)}), 1, {S_OK, CString(u"Welcome")}},
        {"level 3 reads low", kMaskScreenText, gen::ScreenTextFile({Text(3)}), 2, {S_OK, CString(u"low")}},
        {"level 1 reads medium", kMaskScreenText, gen::ScreenTextFile({Text(1)}), 2, {S_OK, CString(u"medium")}},
        {"level 0 reads high", kMaskScreenText, gen::ScreenTextFile({Text(4)}), 2, {S_OK, CString(u"high")}},
        {"window event",
         kMaskWindowEvents,
         gen::WindowEventFile({Window(0x8005, 1)}),
         0,
         {S_OK, CString(u"Window/Dialog Events")}},
        {"window title", kMaskWindowEvents, gen::WindowEventFile({Window(0x8005, 1)}), 1, {S_OK, CString(u"Options")}},
        {"focus", kMaskWindowEvents, gen::WindowEventFile({Window(0x8005, 1)}), 2, {S_OK, CString(u"Focus")}},
        {"move", kMaskWindowEvents, gen::WindowEventFile({Window(0x000B, 1)}), 2, {S_OK, CString(u"Move")}},
        {"another window event", kMaskWindowEvents, gen::WindowEventFile({Window(0x0003, 1)}), 2, {S_OK, std::nullopt}},
        {"depth 0", kMaskWindowEvents, gen::WindowEventFile({Window(0x8005, 0)}), 3, {S_OK, CString(u"low")}},
        {"depth 1", kMaskWindowEvents, gen::WindowEventFile({Window(0x8005, 1)}), 3, {S_OK, CString(u"low")}},
        {"depth 2", kMaskWindowEvents, gen::WindowEventFile({Window(0x8005, 2)}), 3, {S_OK, CString(u"medium")}},
        {"depth 4", kMaskWindowEvents, gen::WindowEventFile({Window(0x8005, 4)}), 3, {S_OK, CString(u"medium")}},
        {"depth 5", kMaskWindowEvents, gen::WindowEventFile({Window(0x8005, 5)}), 3, {S_OK, CString(u"high")}},
        {"parent", kMaskWindowEvents, gen::WindowEventFile({Window(0x8005, 1)}), 4, {S_OK, CString(u"Control Panel")}},
        {"window application",
         kMaskWindowEvents,
         gen::WindowEventFile({Window(0x8005, 1)}),
         5,
         {S_OK, CString(u"Notepad")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CComPtr<ITavexEvent> event = Event(c.mask, c.file);
        ASSERT_TRUE(event);
        const ColumnText got = Column(event, c.position);
        EXPECT_EQ(got.hr, c.expected.hr);
        EXPECT_EQ(got.text.has_value(), c.expected.text.has_value());
        if (got.text && c.expected.text) {
            EXPECT_EQ(*got.text, *c.expected.text);
        }
    }
}

TEST_F(RecordEvents, ApplicationNamesComeFromTheRecording)
{
    gen::MouseRecord unknownApp = Mouse(0x1);
    unknownApp.head.appTag = 99;
    CComPtr<ITavexEvent> event = Event(kMaskMouse, gen::MouseFile({unknownApp}));
    ASSERT_TRUE(event);
    EXPECT_EQ(Column(event, 5).hr, E_INVALIDARG) << "the recording's failure is passed on";

    // Without a recording there is nobody to ask.
    CComPtr<CTavexSearchableStream> alone = LoadStream(kMaskMouse, gen::MouseFile({Mouse(0x1)}));
    for (int i = 1; i <= 6; ++i)
        ASSERT_EQ(alone->SetItemAttributeDisplayColID(i, kHostColumnBase + i), S_OK);
    CComPtr<IEnumTavexEvent> events;
    ASSERT_EQ(alone->EnumEvents(&events), S_OK);
    std::vector<CComPtr<ITavexEvent>> all = FetchAll(events);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(Column(all[0], 5).hr, E_FAIL);
}

TEST_F(RecordEvents, ColumnTitlesOfEachKind)
{
    struct Case {
        DWORD mask;
        std::vector<const char16_t*> titles;
    };
    const Case cases[] = {
        {kMaskKeystrokes, {u"Event", u"Key", u"Modifier", u"Application"}},
        {kMaskMouse, {u"Event", u"Window Title", u"Clicks", u"Modifier", u"Parent", u"Application"}},
        {kMaskWebPage, {u"Event", u"URL", u"Page Title", u"Application"}},
        {kMaskScreenText, {u"Event", u"Screen Text", u"Search Depth", u"Application"}},
        {kMaskWindowEvents, {u"Event", u"Window Title", u"Focus/Move", u"Search Depth", u"Parent", u"Application"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        CComPtr<CTavexSearchableStream> stream = NewSearchStream(c.mask);
        int count = 0;
        ASSERT_EQ(stream->GetItemAttributeCount(&count), S_OK);
        ASSERT_EQ(count, static_cast<int>(c.titles.size()));
        for (int i = 1; i <= count; ++i) {
            CComBSTR title;
            ASSERT_EQ(stream->GetItemAttributeName(kEnglish, i, &title), S_OK);
            EXPECT_EQ(title, c.titles[static_cast<std::size_t>(i - 1)]);
        }
        for (int outside : {0, -1, count + 1}) {
            BSTR title = reinterpret_cast<BSTR>(1);
            EXPECT_EQ(stream->GetItemAttributeName(kEnglish, outside, &title), E_INVALIDARG);
            EXPECT_EQ(title, nullptr);
        }
        EXPECT_EQ(stream->GetItemAttributeName(kEnglish, 1, nullptr), E_POINTER);
    }
}

TEST_F(RecordEvents, ResultColumnsAreFoundByTheHostsColumnIds)
{
    CComPtr<CTavexSearchableStream> stream = NewSearchStream(kMaskMouse);
    ASSERT_EQ(stream->SetRecording(&recording), S_OK);
    EXPECT_EQ(stream->SetItemAttributeDisplayColID(1, 7), E_INVALIDARG) << "no column map before the first file";
    ASSERT_EQ(stream->ReadEventFile(Bstr(WriteCapture(QStringLiteral("m.mse"), gen::MouseFile({Mouse(0x1)})))), S_OK);
    // The host shows clicks as its column 3, the window title as 9 and the
    // application as 3 too: the first position holding an id wins.
    ASSERT_EQ(stream->SetItemAttributeDisplayColID(3, 3), S_OK);
    ASSERT_EQ(stream->SetItemAttributeDisplayColID(2, 9), S_OK);
    ASSERT_EQ(stream->SetItemAttributeDisplayColID(6, 3), S_OK);
    for (int outside : {0, 7, -1})
        EXPECT_EQ(stream->SetItemAttributeDisplayColID(outside, 20), E_INVALIDARG) << outside;
    EXPECT_EQ(stream->FindDisplayColumn(3), 2);
    EXPECT_EQ(stream->FindDisplayColumn(9), 1);

    CComPtr<IEnumTavexEvent> events;
    ASSERT_EQ(stream->EnumEvents(&events), S_OK);
    std::vector<CComPtr<ITavexEvent>> all = FetchAll(events);
    ASSERT_EQ(all.size(), 1u);
    CComQIPtr<ITavexSearchableEvent> event(all[0]);
    ASSERT_TRUE(event);
    CComBSTR clicks, title;
    EXPECT_EQ(event->GetItemAttributeValue(kEnglish, 3, &clicks), S_OK);
    EXPECT_EQ(clicks, u"L Button Down");
    EXPECT_EQ(event->GetItemAttributeValue(kEnglish, 9, &title), S_OK);
    EXPECT_EQ(title, u"Save As");
    BSTR value = reinterpret_cast<BSTR>(1);
    EXPECT_EQ(event->GetItemAttributeValue(kEnglish, 4, &value), E_INVALIDARG) << "a column the host does not show";
    EXPECT_EQ(value, nullptr);
    EXPECT_EQ(event->GetItemAttributeValue(kEnglish, -1, &value), E_INVALIDARG) << "unshown columns are -1";
    EXPECT_EQ(event->GetItemAttributeValue(kEnglish, 3, nullptr), E_POINTER);
}

TEST_F(RecordEvents, TimesAndDatesCountFromTheAdjustedStart)
{
    SetFilterSettings({{u"MouseOffsetAsTime", 0}, {u"MouseOffset", 3}, {u"TextOffset", 200}, {u"AATextOffset", 500}});
    recording.frameDuration = 666666; // 66 ms a frame: the mouse delay is 198 ms
    struct Case {
        const char* what;
        DWORD mask;
        gen::Bytes file;
        LONGLONG elapsedMs;
        double dateMs; // after the start date
    };
    gen::KeystrokeRecord paused = Key(0x41);
    paused.head.pause = 300;
    gen::KeystrokeRecord early = Key(0x41);
    early.head.tick = kStartTick - 500;
    gen::KeystrokeRecord pausedPastStart = Key(0x41);
    pausedPastStart.head.pause = 5000;
    const Case cases[] = {
        // Keystrokes: the default delay of 200 ms is written on first use.
        {"keystroke", kMaskKeystrokes, gen::KeystrokeFile({Key(0x41)}), 1200, 1200},
        {"a pause counts in the elapsed time only", kMaskKeystrokes, gen::KeystrokeFile({paused}), 900, 1200},
        {"before the adjusted start", kMaskKeystrokes, gen::KeystrokeFile({early}), 0, -300},
        {"paused for longer than since the start", kMaskKeystrokes, gen::KeystrokeFile({pausedPastStart}), 0, 1200},
        {"mouse delay in frames", kMaskMouse, gen::MouseFile({Mouse(0x1)}), 1198, 1198},
        {"screen text", kMaskScreenText, gen::ScreenTextFile({Text(1)}), 1200, 1200},
        {"screen text captured through accessibility", kMaskScreenText, gen::ScreenTextFile({Text(4 | 1)}), 1500, 1500},
        {"window event with the default 100 ms", kMaskWindowEvents, gen::WindowEventFile({Window(0x8005, 1)}), 1100,
         1100},
        {"web page with the default 400 ms", kMaskWebPage, gen::WebPageFile({Page(1)}), 1400, 1400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CComPtr<ITavexEvent> event = Event(c.mask, c.file);
        ASSERT_TRUE(event);
        VARIANT elapsed, date;
        VariantInit(&elapsed);
        VariantInit(&date);
        ASSERT_EQ(event->GetTime(&elapsed, &date), S_OK);
        EXPECT_EQ(elapsed.vt, VT_I8);
        EXPECT_EQ(elapsed.llVal, c.elapsedMs * 10000);
        EXPECT_EQ(date.vt, VT_DATE);
        EXPECT_NEAR(date.date, kStartDate + c.dateMs / 86400000.0, 1e-9);

        VARIANT starts, ends;
        VariantInit(&starts);
        VariantInit(&ends);
        ends.vt = VT_I4;
        ASSERT_EQ(event->GetTimeRange(&starts, &ends), S_OK);
        EXPECT_EQ(ends.vt, VT_EMPTY);
        ASSERT_EQ(starts.vt, VT_ARRAY | VT_I8);
        ASSERT_EQ(starts.parray->rgsabound[0].cElements, 1u);
        LONG index = 0;
        LONGLONG first = 0;
        ASSERT_EQ(SafeArrayGetElement(starts.parray, &index, &first), S_OK);
        EXPECT_EQ(first, c.elapsedMs * 10000);
        VariantClear(&starts);
    }
}

TEST_F(RecordEvents, TimeOutPointersMayBeLeftOut)
{
    CComPtr<ITavexEvent> event = Event(kMaskKeystrokes, gen::KeystrokeFile({Key(0x41)}));
    ASSERT_TRUE(event);
    VARIANT date;
    VariantInit(&date);
    EXPECT_EQ(event->GetTime(nullptr, &date), S_OK);
    EXPECT_EQ(date.vt, VT_DATE);
    EXPECT_EQ(event->GetTime(nullptr, nullptr), S_OK);
    EXPECT_EQ(event->GetTimeRange(nullptr, nullptr), E_POINTER);
    VARIANT ends;
    VariantInit(&ends);
    EXPECT_EQ(event->GetTimeRange(nullptr, &ends), S_OK);
    EXPECT_EQ(ends.vt, VT_EMPTY);
}

TEST_F(RecordEvents, KindValuesAreReadInPlace)
{
    gen::KeystrokeRecord key = Key(0x70, 8, 0x20000000);
    key.keyDatum1 = 0x1234;
    key.keyDatum4 = 0x003B0001;
    key.rect[0] = -10;
    key.rect[1] = 20;
    key.rect[2] = 30;
    key.rect[3] = 40;
    CComQIPtr<ITavexEventKeyb> keyEvent(Event(kMaskKeystrokes, gen::KeystrokeFile({key})));
    ASSERT_TRUE(keyEvent);
    int d1 = 0, vk = 0, mods = 0, d4 = 0, flags = 0;
    ASSERT_EQ(keyEvent->GetKeyInfo(&d1, &vk, &mods, &d4, &flags), S_OK);
    EXPECT_EQ(std::vector<int>({d1, vk, mods, d4, flags}), std::vector<int>({0x1234, 0x70, 8, 0x003B0001, 0x20000000}));
    int l = 0, t = 0, r = 0, b = 0;
    ASSERT_EQ(keyEvent->GetEventRect(&l, &t, &r, &b), S_OK);
    EXPECT_EQ(std::vector<int>({l, t, r, b}), std::vector<int>({-10, 20, 30, 40}));
    int tag = 0;
    ASSERT_EQ(keyEvent->GetWndClassTag(&tag), S_OK);
    EXPECT_EQ(tag, 7);
    VARIANT hwnd;
    VariantInit(&hwnd);
    ASSERT_EQ(keyEvent->GetHWND(&hwnd), S_OK);
    EXPECT_EQ(hwnd.vt, VT_UI4);
    EXPECT_EQ(hwnd.ulVal, 0x1000u);
    GUID type{};
    ASSERT_EQ(keyEvent->GetEventTypeID(&type), S_OK);
    EXPECT_EQ(type, GUID_KeybEventStream);

    // A point left of the primary screen comes back as a large positive number.
    gen::MouseRecord mouse = Mouse(0x2, 4);
    mouse.x = 65535;
    mouse.y = 10;
    mouse.targetHwnd = 0x2100;
    mouse.windowTitle = u"";
    CComQIPtr<ITavexEventMouse> mouseEvent(Event(kMaskMouse, gen::MouseFile({mouse})));
    ASSERT_TRUE(mouseEvent);
    ASSERT_EQ(mouseEvent->GetEventRect(&l, &t, &r, &b), S_OK);
    EXPECT_EQ(std::vector<int>({l, t, r, b}), std::vector<int>({65530, 5, 65540, 15}));
    int buttons = 0, modifiers = 0;
    ASSERT_EQ(mouseEvent->GetButtonFlags(&buttons), S_OK);
    ASSERT_EQ(mouseEvent->GetModifierFlags(&modifiers), S_OK);
    EXPECT_EQ(buttons, 2);
    EXPECT_EQ(modifiers, 4);
    VARIANT target;
    VariantInit(&target);
    ASSERT_EQ(mouseEvent->GetTargetHwnd(&target), S_OK);
    EXPECT_EQ(target.ulVal, 0x2100u);
    BSTR title = reinterpret_cast<BSTR>(1);
    EXPECT_EQ(mouseEvent->GetWindowTitle(&title), S_OK);
    EXPECT_EQ(title, nullptr) << "an absent title";
    CComBSTR parent;
    ASSERT_EQ(mouseEvent->GetParentTitle(&parent), S_OK);
    EXPECT_EQ(parent, u"Untitled - Notepad") << "read from offset 44 when the title is absent";

    gen::ScreenTextRecord text = Text(6);
    text.textDatum2 = 22;
    text.textDatum3 = 33;
    text.textDatum4 = 44;
    CComQIPtr<ITavexEventText> textEvent(Event(kMaskScreenText, gen::ScreenTextFile({text})));
    ASSERT_TRUE(textEvent);
    int level = 0, v2 = 0, v3 = 0, v4 = 0;
    ASSERT_EQ(textEvent->GetTextInfo(&level, &v2, &v3, &v4), S_OK);
    EXPECT_EQ(std::vector<int>({level, v2, v3, v4}), std::vector<int>({6, 22, 33, 44}));
    CComBSTR shown, window;
    ASSERT_EQ(textEvent->GetText(&shown), S_OK);
    ASSERT_EQ(textEvent->GetWindowTitle(&window), S_OK);
    EXPECT_EQ(shown, u"Welcome");
    EXPECT_EQ(window, u"Study Browser");

    gen::WindowEventRecord windowRecord = Window(0x000B, 3);
    windowRecord.secondValue = 9;
    windowRecord.relatedHwnd = 0x4100;
    CComQIPtr<ITavexEventAA> windowEvent(Event(kMaskWindowEvents, gen::WindowEventFile({windowRecord})));
    ASSERT_TRUE(windowEvent);
    int id = 0, second = 0, depth = 0;
    ASSERT_EQ(windowEvent->GetEventInfo(&id, &second, &depth), S_OK);
    EXPECT_EQ(std::vector<int>({id, second, depth}), std::vector<int>({0x000B, 9, 3}));
    VARIANT related, own;
    VariantInit(&related);
    VariantInit(&own);
    ASSERT_EQ(windowEvent->GetRelatedHwnd(&related), S_OK);
    ASSERT_EQ(windowEvent->GetWindowHwnd(&own), S_OK);
    EXPECT_EQ(related.ulVal, 0x4100u);
    EXPECT_EQ(own.ulVal, 0x4000u);
    CComBSTR t1, t2, t3;
    ASSERT_EQ(windowEvent->GetText1(&t1), S_OK);
    ASSERT_EQ(windowEvent->GetText2(&t2), S_OK);
    ASSERT_EQ(windowEvent->GetText3(&t3), S_OK);
    EXPECT_EQ(t1, u"Options");
    EXPECT_EQ(t2, u"General");
    EXPECT_EQ(t3, u"Control Panel");

    CComQIPtr<ITavexEventWebPage> pageEvent(Event(kMaskWebPage, gen::WebPageFile({Page(0x81)})));
    ASSERT_TRUE(pageEvent);
    int pageFlags = 0;
    ASSERT_EQ(pageEvent->GetPageEventFlags(&pageFlags), S_OK);
    EXPECT_EQ(pageFlags, 0x81);
    EXPECT_EQ(pageEvent->GetObjectRect(&l, &t, &r, &b), E_NOTIMPL);
    EXPECT_EQ(pageEvent->GetEventRect(&l, &t, &r, &b), E_NOTIMPL);
    VARIANT unused;
    EXPECT_EQ(pageEvent->GetUnsupported1(&unused), E_NOTIMPL);
    EXPECT_EQ(pageEvent->GetUnsupported2(&unused, &unused, &unused), E_NOTIMPL);
    CComBSTR url, pageTitle;
    ASSERT_EQ(pageEvent->GetURL(&url), S_OK);
    ASSERT_EQ(pageEvent->GetPageTitle(&pageTitle), S_OK);
    EXPECT_EQ(url, u"http://example.test/shop");
    EXPECT_EQ(pageTitle, u"Example Shop");
}

TEST_F(RecordEvents, MatchTextTestsTheSelectedTexts)
{
    gen::WindowEventRecord window = Window(0x8005, 1);
    window.secondText = u"Options page";
    struct Case {
        const char* what;
        DWORD mask;
        gen::Bytes file;
        const char16_t* pattern;
        int flags;
        int which;
    };
    const Case cases[] = {
        {"mouse title", kMaskMouse, gen::MouseFile({Mouse(1)}), u"save", 4, 1},
        {"mouse parent", kMaskMouse, gen::MouseFile({Mouse(1)}), u"notepad", 4 | 8, 2},
        {"mouse both", kMaskMouse, gen::MouseFile({Mouse(1)}), u"a", 4 | 8, 3},
        {"mouse with case", kMaskMouse, gen::MouseFile({Mouse(1)}), u"save", 4 | 1, 0},
        {"mouse, no place", kMaskMouse, gen::MouseFile({Mouse(1)}), u"zzz", 0, 0},
        {"window first and second", kMaskWindowEvents, gen::WindowEventFile({window}), u"options", 4 | 8, 3},
        {"window third counts as the second", kMaskWindowEvents, gen::WindowEventFile({window}), u"panel", 0x10, 2},
        {"screen text", kMaskScreenText, gen::ScreenTextFile({Text(0)}), u"welcome", 0x20 | 0x10, 8},
        {"screen text window", kMaskScreenText, gen::ScreenTextFile({Text(0)}), u"study", 0x20 | 0x10, 4},
        {"whole screen text", kMaskScreenText, gen::ScreenTextFile({Text(0)}), u"welcome", 0x20 | 2, 8},
        {"web URL", kMaskWebPage, gen::WebPageFile({Page(1)}), u"shop", 0x40, 16},
        {"web URL and title", kMaskWebPage, gen::WebPageFile({Page(1)}), u"shop", 0x40 | 8, 17},
        {"web title by any of its bits", kMaskWebPage, gen::WebPageFile({Page(1)}), u"example", 0x10, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CComPtr<ITavexEvent> event = Event(c.mask, c.file);
        ASSERT_TRUE(event);
        CComBSTR pattern(c.pattern);
        int which = -1;
        HRESULT hr = E_FAIL;
        if (CComQIPtr<ITavexEventMouse> m(event); m)
            hr = m->MatchText(pattern, &which, c.flags);
        else if (CComQIPtr<ITavexEventAA> a(event); a)
            hr = a->MatchText(pattern, &which, c.flags);
        else if (CComQIPtr<ITavexEventText> t(event); t)
            hr = t->MatchText(pattern, &which, c.flags);
        else if (CComQIPtr<ITavexEventWebPage> w(event); w)
            hr = w->MatchText(pattern, &which, c.flags);
        EXPECT_EQ(hr, S_OK);
        EXPECT_EQ(which, c.which);
    }
}

// MatchText compares the pattern and the record's texts in place: its answer
// is the text rules' on each text as the event hands it out, for a null or
// empty pattern, an absent text, case, whole texts and letters beyond ASCII.
TEST_F(RecordEvents, MatchTextAnswersAsTheTextRulesOnTheTextsHandedOut)
{
    gen::WindowEventRecord plain = Window(0x8005, 1);
    gen::WindowEventRecord accented = Window(0x8005, 1);
    accented.windowTitle = u"\u00C9t\u00E9 Options";
    accented.secondText.clear();
    const std::optional<CString> patterns[] = {std::nullopt,        CString(u""),      CString(u"options"),
                                               CString(u"Options"), CString(u"panel"), CString(u"control panel"),
                                               CString(u"\u00E9t\u00E9"), CString(u"zzz")};
    const int flagSets[] = {4, 8, 0x10, 4 | 8 | 0x10, 4 | 1, 0x10 | 1, 4 | 2, 0x10 | 2, 0x10 | 3, 3};
    for (const gen::WindowEventRecord& record : {plain, accented}) {
        CComQIPtr<ITavexEventAA> window(Event(kMaskWindowEvents, gen::WindowEventFile({record})));
        ASSERT_TRUE(window);
        std::optional<CString> texts[3];
        const auto getText = [&](int i, BSTR* text) {
            return i == 0 ? window->GetText1(text) : i == 1 ? window->GetText2(text) : window->GetText3(text);
        };
        for (int i = 0; i < 3; ++i) {
            CComBSTR text;
            ASSERT_EQ(getText(i, &text), S_OK);
            if (text.m_str)
                texts[i] = CStringFromBSTR(text);
        }
        for (const auto& pattern : patterns) {
            CComBSTR bstr;
            if (pattern)
                bstr.Attach(SysAllocStringLen(pattern->GetString(), static_cast<UINT>(pattern->GetLength())));
            for (int flags : flagSets) {
                SCOPED_TRACE(::testing::Message() << record.windowTitle.size() << " / "
                                                  << (pattern ? pattern->toUtf8() : "(null)") << " / " << flags);
                const auto matches = [&](int i, DWORD select) {
                    const CString* text = texts[i] ? &*texts[i] : nullptr;
                    return (flags & select) && MatchEventText(text, pattern ? &*pattern : nullptr, flags);
                };
                const int expected = (matches(0, 4) ? 1 : 0) | (matches(1, 8) || matches(2, 0x10) ? 2 : 0);
                int which = -1;
                ASSERT_EQ(window->MatchText(bstr, &which, flags), S_OK);
                EXPECT_EQ(which, expected);
            }
        }
    }
}

TEST_F(RecordEvents, EventsAnswerTheirInterfacesOnOnePointer)
{
    CComPtr<ITavexEvent> event = Event(kMaskMouse, gen::MouseFile({Mouse(1)}));
    ASSERT_TRUE(event);
    for (REFIID iid :
         {IID_IUnknown, __uuidof(ITavexEvent), __uuidof(ITavexSearchableEvent), __uuidof(ITavexEventMouse)}) {
        void* p = nullptr;
        ASSERT_EQ(event->QueryInterface(iid, &p), S_OK);
        EXPECT_EQ(p, static_cast<void*>(event.p));
        static_cast<IUnknown*>(p)->Release();
    }
    for (REFIID iid : {__uuidof(IEnumTavexEvent), __uuidof(ITavexEventKeyb), __uuidof(ITavexSearchableStream)}) {
        void* p = reinterpret_cast<void*>(1);
        EXPECT_EQ(event->QueryInterface(iid, &p), E_NOINTERFACE);
        EXPECT_EQ(p, nullptr);
    }
    EXPECT_EQ(event->QueryInterface(__uuidof(ITavexEvent), nullptr), E_POINTER);
}

TEST_F(RecordEvents, RecordsOfAnotherVersionReportNothing)
{
    gen::RawFileOptions version0;
    version0.version = 0;
    CComPtr<ITavexEvent> event = Event(kMaskMouse, gen::MouseFile({Mouse(1)}, version0));
    ASSERT_TRUE(event);
    VARIANT v;
    VariantInit(&v);
    EXPECT_EQ(event->GetTime(&v, nullptr), E_FAIL);
    int tag = 0;
    EXPECT_EQ(event->GetAppTag(&tag), E_FAIL);
    CComQIPtr<ITavexEventMouse> mouse(event);
    ASSERT_TRUE(mouse);
    int x = 0, y = 0;
    EXPECT_EQ(mouse->GetPoint(&x, &y), E_FAIL);
    BSTR title = nullptr;
    EXPECT_EQ(mouse->GetWindowTitle(&title), E_FAIL);
    EXPECT_EQ(Column(event, 0).hr, E_FAIL);
    CComQIPtr<ITavexEventWebPage> page(Event(kMaskWebPage, gen::WebPageFile({Page(1)}, version0)));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->GetUnsupported3(&v), E_FAIL);
}

TEST_F(RecordEvents, FieldsBeyondAShortRecordAreNotRead)
{
    // Bodies shorter than their kind's fields: 24 bytes of mouse record, a
    // 12-byte body, and title counts that run past the body.
    gen::Bytes shortMouse = gen::Header(gen::kKindMouse, gen::kRawVersion, 3);
    gen::Bytes body24 = gen::Body(Mouse(1));
    body24.resize(24);
    gen::Bytes body12 = body24;
    body12.resize(12);
    gen::MouseRecord overlong = Mouse(1);
    overlong.windowTitleCount = 400;
    for (const gen::Bytes& body : {body24, body12, gen::Body(overlong)}) {
        const gen::Bytes framed = gen::Framed(body);
        shortMouse.insert(shortMouse.end(), framed.begin(), framed.end());
    }
    std::vector<CComPtr<ITavexEvent>> events = Events(kMaskMouse, shortMouse);
    ASSERT_EQ(events.size(), 3u);

    CComQIPtr<ITavexEventMouse> first(events[0]);
    int x = 1, y = 1;
    EXPECT_EQ(first->GetPoint(&x, &y), E_FAIL);
    int l = 0, t = 0, r = 0, b = 0;
    EXPECT_EQ(first->GetEventRect(&l, &t, &r, &b), S_OK) << "centred on 0, 0";
    EXPECT_EQ(std::vector<int>({l, t, r, b}), std::vector<int>({-5, -5, 5, 5}));
    VARIANT elapsed;
    VariantInit(&elapsed);
    EXPECT_EQ(first->GetTime(&elapsed, nullptr), S_OK) << "the head is whole";
    BSTR title = nullptr;
    EXPECT_EQ(first->GetWindowTitle(&title), E_FAIL);

    EXPECT_EQ(events[1]->GetTime(&elapsed, nullptr), E_FAIL);
    int tag = 0;
    EXPECT_EQ(events[1]->GetAppTag(&tag), E_FAIL);
    EXPECT_EQ(events[1]->GetHWND(&elapsed), E_FAIL);

    CComQIPtr<ITavexEventMouse> third(events[2]);
    EXPECT_EQ(third->GetWindowTitle(&title), E_FAIL);
    EXPECT_EQ(third->GetParentTitle(&title), E_FAIL);
    int which = 0;
    EXPECT_EQ(third->MatchText(CComBSTR(u"a"), &which, 4), E_FAIL);
    EXPECT_EQ(Column(events[2], 1).hr, E_FAIL);
    EXPECT_EQ(third->GetPoint(&x, &y), S_OK) << "fixed fields before the texts are whole";
}

TEST_F(RecordEvents, AnEventKeepsItsStreamAndItsRecord)
{
    CComPtr<CTavexSearchableStream> stream = Stream(kMaskWebPage, gen::WebPageFile({Page(1)}));
    CComPtr<IEnumTavexEvent> events;
    ASSERT_EQ(stream->EnumEvents(&events), S_OK);
    std::vector<CComPtr<ITavexEvent>> all = FetchAll(events);
    events.Release();
    ASSERT_EQ(all.size(), 1u);
    CTavexSearchableStream* raw = stream.p;
    stream.Release(); // the host lets the stream go; the event still holds it
    CComQIPtr<ITavexEventWebPage> page(all[0]);
    CComBSTR url;
    ASSERT_EQ(page->GetURL(&url), S_OK);
    EXPECT_EQ(url, u"http://example.test/shop");
    EXPECT_EQ(raw->GetKind(), kMaskWebPage);
}

} // namespace test_record_events
