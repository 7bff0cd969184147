// Searching a record-kind stream: the kind criteria of each kind, the time
// and application scopes, and what RunSearch hands back.
#include "SearchTestSupport.h"

#include <eventreaders/EventKinds.h>
#include <search/params/SearchCriteria.h>

using namespace tavex::eventreaders;
using namespace tavex::eventreaders::testing;
namespace gen = tavex::capturegen;

namespace {

constexpr DWORD kStartTick = 50000;

// Record i happens i x 100 ms after the start (with no capture delay set).
gen::RecordHead HeadAt(int i, DWORD appTag = 1)
{
    return {kStartTick + 100 * static_cast<DWORD>(i), 0, appTag, 0, 0};
}

CComPtr<CTavexSearchableStream> Stream(DWORD mask, const gen::Bytes& file)
{
    CComPtr<CTavexSearchableStream> stream = NewSearchStream(mask);
    EXPECT_EQ(stream->SetStartTime(TickVariant(kStartTick), DateVariant(0)), S_OK);
    EXPECT_EQ(stream->ReadEventFile(Bstr(WriteCapture(QStringLiteral("events.bin"), file))), S_OK);
    return stream;
}

HRESULT SetCriteria(ITavexSearchableStream* stream, const RecordCriteria& criteria)
{
    SafeArrayPtr blob = ByteArray(EncodeRecordCriteria(criteria));
    return stream->SetSearchCriteria(blob.get());
}

RecordCriteria Criteria(bool all, DWORD a, DWORD b, std::vector<int> items = {}, const char16_t* text = u"")
{
    RecordCriteria c;
    c.allEvents = all;
    c.a = a;
    c.b = b;
    c.items = std::move(items);
    c.text = CString(text);
    return c;
}

// The hits of a search as record numbers (elapsed time / 100 ms), checked
// against the count RunSearch gives.
std::vector<int> Hits(ITavexSearchableStream* stream)
{
    CComPtr<IEnumTavexEvent> hits;
    ULONG count = 12345;
    EXPECT_EQ(stream->RunSearch(&hits, &count), S_OK);
    if (!hits)
        return {};
    std::vector<int> found;
    for (const CComPtr<ITavexEvent>& event : FetchAll(hits))
        found.push_back(static_cast<int>(ElapsedOf(event) / 10000 / 100));
    EXPECT_EQ(found.size(), count);
    return found;
}

std::vector<int> HitsOf(ITavexSearchableStream* stream, const RecordCriteria& criteria)
{
    EXPECT_EQ(SetCriteria(stream, criteria), S_OK);
    return Hits(stream);
}

SafeArrayPtr I8Array(const std::vector<LONGLONG>& values)
{
    SafeArrayPtr array(SafeArrayCreateVector(VT_I8, 0, static_cast<ULONG>(values.size())));
    for (LONG i = 0; i < static_cast<LONG>(values.size()); ++i)
        SafeArrayPutElement(array.get(), &i, const_cast<LONGLONG*>(&values[static_cast<std::size_t>(i)]));
    return array;
}

SafeArrayPtr I4Array(const std::vector<LONG>& values)
{
    SafeArrayPtr array(SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(values.size())));
    for (LONG i = 0; i < static_cast<LONG>(values.size()); ++i)
        SafeArrayPutElement(array.get(), &i, const_cast<LONG*>(&values[static_cast<std::size_t>(i)]));
    return array;
}

// Ranges in ms from the start, as the host passes them in 100-ns units.
HRESULT SetRanges(ITavexSearchableStream* stream, const std::vector<std::pair<LONGLONG, LONGLONG>>& ranges)
{
    std::vector<LONGLONG> starts, ends;
    for (const auto& [start, end] : ranges) {
        starts.push_back(start * 10000);
        ends.push_back(end * 10000);
    }
    SafeArrayPtr s = I8Array(starts);
    SafeArrayPtr e = I8Array(ends);
    return stream->SetSearchTimeRange(VARIANT_FALSE, VectorVariant(s.get(), VT_I8), VectorVariant(e.get(), VT_I8));
}

gen::Bytes KeyFile()
{
    struct K {
        WORD vk;
        DWORD modifiers;
        DWORD keyFlags;
    };
    const K keys[] = {{0x41, 0, 0}, {0x42, 4, 0}, {0x43, 8, 0}, {0x44, 0, 0x20000000}, {0x41, 4, 0}};
    std::vector<gen::KeystrokeRecord> records;
    for (int i = 0; i < 5; ++i) {
        gen::KeystrokeRecord r;
        r.head = HeadAt(i);
        r.virtualKey = keys[i].vk;
        r.modifiers = keys[i].modifiers;
        r.keyFlags = keys[i].keyFlags;
        records.push_back(r);
    }
    return gen::KeystrokeFile(records);
}

} // namespace

TEST(StreamSearch, KeystrokeCriteria)
{
    auto stream = Stream(kMaskKeystrokes, KeyFile());
    struct Case {
        const char* what;
        RecordCriteria criteria;
        std::vector<int> hits;
    };
    const Case cases[] = {
        {"all events and no keys find all", Criteria(true, 0, 0), {0, 1, 2, 3, 4}},
        {"no keys without all events find none", Criteria(false, 0, 0), {}},
        {"modifiers alone find none", Criteria(false, 0, 4), {}},
        {"one key", Criteria(false, 0, 0, {0x41}), {0, 4}},
        {"one key with Shift", Criteria(false, 0, 4, {0x41}), {4}},
        {"Alt from the key flags", Criteria(false, 0, 0x20000000, {0x44, 0x41}), {3}},
        {"Ctrl or Alt", Criteria(false, 0, 8 | 0x20000000, {0x43, 0x44}), {2, 3}},
        {"keys without their modifier", Criteria(false, 0, 8, {0x41, 0x42}), {}},
        {"keys out of range are ignored", Criteria(false, 0, 0, {-1, 0x10041, 0x42}), {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(HitsOf(stream, c.criteria), c.hits);
    }
}

TEST(StreamSearch, MouseCriteria)
{
    struct M {
        DWORD code;
        DWORD modifiers;
        const char16_t* title;
        const char16_t* parent;
    };
    const M mouse[] = {
        {0x1, 0, u"Untitled - Notepad", u""},  // 0 down
        {0x10, 0, u"Untitled - Notepad", u""}, // 1 up
        {0x2000, 0, u"Desktop", u""},          // 2 move
        {0x100, 8, u"Save As", u"NOTEPAD"},    // 3 double-click, Ctrl
        {0x1000, 0, u"", u""},                 // 4 wheel
        {0x4000, 0, u"", u""},                 // 5 hover
        {0x8000, 0, u"", u""},                 // 6 leave
        {0x10000, 0, u"", u""},                // 7 X1 down
        {0x01000001, 8, u"Editor", u""},       // 8 down with the uninterpreted bit
        {0x400000, 0, u"", u""},               // 9 wheel back
    };
    std::vector<gen::MouseRecord> records;
    for (int i = 0; i < 10; ++i) {
        gen::MouseRecord r;
        r.head = HeadAt(i);
        r.eventCode = mouse[i].code;
        r.modifiers = mouse[i].modifiers;
        r.windowTitle = mouse[i].title;
        r.parentTitle = mouse[i].parent;
        records.push_back(r);
    }
    auto stream = Stream(kMaskMouse, gen::MouseFile(records));
    struct Case {
        const char* what;
        RecordCriteria criteria;
        std::vector<int> hits;
    };
    const Case cases[] = {
        {"all events skip up, move, hover and leave", Criteria(true, 0, 0), {0, 3, 4, 7, 8, 9}},
        {"all events with ups admitted by A", Criteria(true, 0x10, 0), {0, 1, 3, 4, 7, 8, 9}},
        {"left downs", Criteria(false, 0x1, 0), {0, 8}},
        {"left downs with Ctrl", Criteria(false, 0x1 | 0x100, 8), {3, 8}},
        {"in a window titled, without case", Criteria(false, 0x1 | 0x10 | 0x100, 0, {}, u"notepad"), {0, 1, 3}},
        {"moves", Criteria(false, 0x2000, 0), {2}},
        {"nothing selected", Criteria(false, 0, 0), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(HitsOf(stream, c.criteria), c.hits);
    }
}

TEST(StreamSearch, WebPageCriteriaNeverMatchScriptAddresses)
{
    struct P {
        DWORD flags;
        const char16_t* url;
        const char16_t* title;
    };
    const P pages[] = {
        {0x01, u"http://example.test/shop", u"Example Shop"},         // 0
        {0x01, u"javascript:shop()", u"Example Shop"},                // 1
        {0x80, u"VBScript:shop", u"Shop"},                            // 2
        {0x80, u"http://example.test/cart", u"Your Cart"},            // 3
        {0x02, u"http://example.test/shop", u"Example Shop"},         // 4 neither bit of 0x81
        {0x01, u"", u"Blank Shop"},                                   // 5 no address
        {0x81, u"  JavaScript:location='http://shop'", u"Redirect"},  // 6
        {0x01, u"https://example.test/javascript:shop", u"Articles"}, // 7 not a script address
    };
    std::vector<gen::WebPageRecord> records;
    for (int i = 0; i < 8; ++i) {
        gen::WebPageRecord r;
        r.head = HeadAt(i);
        r.pageFlags = pages[i].flags;
        r.url = pages[i].url;
        r.pageTitle = pages[i].title;
        records.push_back(r);
    }
    auto stream = Stream(kMaskWebPage, gen::WebPageFile(records));
    struct Case {
        const char* what;
        RecordCriteria criteria;
        std::vector<int> hits;
    };
    const Case cases[] = {
        {"all events", Criteria(true, 0x81, 0), {0, 3, 5, 7}},
        {"all events, whatever A the blob says", Criteria(true, 0x02, 0), {0, 3, 5, 7}},
        {"text in the URL", Criteria(false, 0x81, 2, {}, u"SHOP"), {0, 7}},
        {"text in the page title", Criteria(false, 0x81, 1, {}, u"shop"), {0, 5}},
        {"either", Criteria(false, 0x81, 3, {}, u"shop"), {0, 5, 7}},
        {"no place", Criteria(false, 0x81, 0, {}, u"shop"), {}},
        {"empty text in the title", Criteria(false, 0x81, 1), {0, 3, 5, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(HitsOf(stream, c.criteria), c.hits);
    }
}

TEST(StreamSearch, ScreenTextCriteria)
{
    struct T {
        DWORD flags;
        const char16_t* text;
    };
    const T texts[] = {{0, u"Welcome"}, {1, u"welcome back"}, {2, u"Goodbye"}, {3, u"WELCOME"}, {4 | 2, u""}};
    std::vector<gen::ScreenTextRecord> records;
    for (int i = 0; i < 5; ++i) {
        gen::ScreenTextRecord r;
        r.head = HeadAt(i);
        r.textFlags = texts[i].flags;
        r.text = texts[i].text;
        r.windowTitle = u"Welcome Window";
        records.push_back(r);
    }
    auto stream = Stream(kMaskScreenText, gen::ScreenTextFile(records));
    struct Case {
        const char* what;
        RecordCriteria criteria;
        std::vector<int> hits;
    };
    const Case cases[] = {
        {"all events", Criteria(true, 0, 3), {0, 1, 2, 3, 4}},
        {"level 2 and up skips levels 0 and 1", Criteria(false, 0, 2), {2, 3, 4}},
        {"without case", Criteria(false, 0, 0, {}, u"WeLcOmE"), {0, 1, 3}},
        {"with case", Criteria(false, 1, 0, {}, u"Welcome"), {0}},
        {"only the screen text is searched", Criteria(false, 0, 0, {}, u"window"), {}},
        {"an absent text does not hold a pattern", Criteria(false, 0, 2, {}, u"e"), {2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(HitsOf(stream, c.criteria), c.hits);
    }
}

TEST(StreamSearch, WindowEventCriteria)
{
    struct W {
        DWORD eventId;
        DWORD depth;
        const char16_t* title;
        const char16_t* second;
        const char16_t* parent;
    };
    const W events[] = {
        {0x8005, 1, u"Options", u"", u"Control Panel"}, // 0
        {0x000B, 3, u"Options", u"", u""},              // 1
        {0x8005, 6, u"Print", u"", u""},                // 2
        {0x8005, 2, u"", u"General options", u""},      // 3
        {0x0003, 1, u"", u"", u"Options"},              // 4
    };
    std::vector<gen::WindowEventRecord> records;
    for (int i = 0; i < 5; ++i) {
        gen::WindowEventRecord r;
        r.head = HeadAt(i);
        r.eventId = events[i].eventId;
        r.depth = events[i].depth;
        r.windowTitle = events[i].title;
        r.secondText = events[i].second;
        r.parentTitle = events[i].parent;
        records.push_back(r);
    }
    auto stream = Stream(kMaskWindowEvents, gen::WindowEventFile(records));
    struct Case {
        const char* what;
        RecordCriteria criteria;
        std::vector<int> hits;
    };
    const Case cases[] = {
        {"all events", Criteria(true, 0, 0), {0, 1, 2, 3, 4}},
        {"as the dialog stores them: depth up to 4", Criteria(false, 3, 4), {0, 1, 3, 4}},
        {"high depth admits all depths", Criteria(false, 3, 0x7EFFFFFF), {0, 1, 2, 3, 4}},
        {"focus events only", Criteria(false, 1, 0x7EFFFFFF), {0, 2, 3}},
        {"move events only", Criteria(false, 2, 0x7EFFFFFF), {1}},
        {"no event kind", Criteria(false, 0, 0x7EFFFFFF), {}},
        {"text in any of the three texts", Criteria(false, 3, 0x7EFFFFFF, {}, u"OPTIONS"), {0, 1, 3, 4}},
        {"text and depth", Criteria(false, 3, 1, {}, u"options"), {0, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(HitsOf(stream, c.criteria), c.hits);
    }
}

// The elapsed ms of a search's hits.
std::vector<LONGLONG> HitTimes(ITavexSearchableStream* stream)
{
    CComPtr<IEnumTavexEvent> hits;
    ULONG count = 0;
    EXPECT_EQ(stream->RunSearch(&hits, &count), S_OK);
    std::vector<LONGLONG> elapsed;
    if (hits) {
        for (const CComPtr<ITavexEvent>& event : FetchAll(hits))
            elapsed.push_back(ElapsedOf(event) / 10000);
    }
    EXPECT_EQ(elapsed.size(), count);
    return elapsed;
}

TEST(StreamSearch, TimeRanges)
{
    std::vector<gen::KeystrokeRecord> records;
    for (int i = 0; i < 6; ++i) {
        gen::KeystrokeRecord r;
        r.head = HeadAt(i);
        records.push_back(r);
    }
    // A pause is taken off: this record counts as 450 ms after the start.
    records[5].head.pause = 50;
    auto stream = Stream(kMaskKeystrokes, gen::KeystrokeFile(records));
    ASSERT_EQ(SetCriteria(stream, Criteria(true, 0, 0)), S_OK);
    struct Case {
        const char* what;
        std::vector<std::pair<LONGLONG, LONGLONG>> ranges;
        std::vector<LONGLONG> hits;
    };
    const Case cases[] = {
        {"one range, both ends inclusive", {{100, 300}}, {100, 200, 300}},
        {"two ranges", {{0, 0}, {400, 450}}, {0, 400, 450}},
        {"an end before its start admits nothing", {{300, 100}}, {}},
        {"no ranges admit nothing", {}, {}},
        {"before the start", {{-1000, -1}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(SetRanges(stream, c.ranges), S_OK);
        EXPECT_FALSE(stream->IsAllTimes());
        EXPECT_EQ(HitTimes(stream), c.hits);
    }
    EXPECT_EQ(stream->SetSearchTimeRange(VARIANT_TRUE, VARIANT(), VARIANT()), S_OK);
    EXPECT_EQ(HitTimes(stream).size(), 6u) << "all times again";
}

TEST(StreamSearch, TimeScopesOfTheWrongShapeAreRefused)
{
    auto stream = Stream(kMaskKeystrokes, KeyFile());
    ASSERT_EQ(SetCriteria(stream, Criteria(true, 0, 0)), S_OK);
    SafeArrayPtr two = I8Array({0, 100});
    SafeArrayPtr one = I8Array({500});
    SafeArrayPtr fours = I4Array({0});
    SAFEARRAYBOUND bounds[2] = {{1, 0}, {1, 0}};
    SafeArrayPtr square(SafeArrayCreate(VT_I8, 2, bounds));
    VARIANT scalar;
    VariantInit(&scalar);
    scalar.vt = VT_I8;
    struct Case {
        const char* what;
        VARIANT starts;
        VARIANT ends;
    };
    const Case cases[] = {
        {"unequal bounds", VectorVariant(two.get(), VT_I8), VectorVariant(one.get(), VT_I8)},
        {"32-bit times", VectorVariant(fours.get(), VT_I4), VectorVariant(fours.get(), VT_I4)},
        {"a variant type that lies about its array", VectorVariant(fours.get(), VT_I8),
         VectorVariant(fours.get(), VT_I8)},
        {"two dimensions", VectorVariant(square.get(), VT_I8), VectorVariant(square.get(), VT_I8)},
        {"no arrays", scalar, scalar},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(SetRanges(stream, {{0, 10000}}), S_OK);
        EXPECT_EQ(stream->SetSearchTimeRange(VARIANT_FALSE, c.starts, c.ends), E_INVALIDARG);
        EXPECT_FALSE(stream->IsAllTimes());
        EXPECT_EQ(Hits(stream), std::vector<int>{}) << "a refused scope admits nothing";
    }
}

TEST(StreamSearch, AccessibilityTextIsTimedByItsOwnDelay)
{
    SetFilterSettings({{u"TextOffset", 100}, {u"AATextOffset", 300}});
    std::vector<gen::ScreenTextRecord> records;
    for (int i = 0; i < 2; ++i) {
        gen::ScreenTextRecord r;
        r.head = {kStartTick + 1000, 0, 1, 0, 0};
        r.textFlags = i == 1 ? 4u : 0u;
        records.push_back(r);
    }
    auto stream = Stream(kMaskScreenText, gen::ScreenTextFile(records));
    // The ordinary record is 1100 ms after its adjusted start, the
    // accessibility one 1300 ms after its own.
    struct Case {
        LONGLONG start, end;
        std::vector<LONGLONG> elapsedMs;
    };
    const Case cases[] = {{1100, 1100, {1100}}, {1300, 1300, {1300}}, {1000, 1400, {1100, 1300}}, {1200, 1200, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        ASSERT_EQ(SetRanges(stream, {{c.start, c.end}}), S_OK);
        EXPECT_EQ(HitTimes(stream), c.elapsedMs);
    }
}

TEST(StreamSearch, ApplicationScope)
{
    std::vector<gen::KeystrokeRecord> records;
    for (int i = 0; i < 4; ++i) {
        gen::KeystrokeRecord r;
        r.head = HeadAt(i, static_cast<DWORD>(1 + i % 3)); // apps 1, 2, 3, 1
        records.push_back(r);
    }
    auto stream = Stream(kMaskKeystrokes, gen::KeystrokeFile(records));
    ASSERT_EQ(SetCriteria(stream, Criteria(true, 0, 0)), S_OK);
    SafeArrayPtr apps = I4Array({3, 1});
    ASSERT_EQ(stream->SetSearchApplications(VARIANT_FALSE, VectorVariant(apps.get(), VT_I4)), S_OK);
    EXPECT_EQ(Hits(stream), (std::vector<int>{0, 2, 3}));

    SafeArrayPtr wide = I8Array({2});
    EXPECT_EQ(stream->SetSearchApplications(VARIANT_FALSE, VectorVariant(wide.get(), VT_I8)), E_INVALIDARG);
    EXPECT_FALSE(stream->IsAllApplications());
    EXPECT_EQ(Hits(stream), (std::vector<int>{0, 2, 3})) << "the former list is kept";

    SafeArrayPtr none = I4Array({});
    ASSERT_EQ(stream->SetSearchApplications(VARIANT_FALSE, VectorVariant(none.get(), VT_I4)), S_OK);
    EXPECT_EQ(Hits(stream), std::vector<int>{});
    ASSERT_EQ(stream->SetSearchApplications(VARIANT_TRUE, VARIANT()), S_OK);
    EXPECT_EQ(Hits(stream).size(), 4u);
}

TEST(StreamSearch, RunSearchHandsOutEveryRecordWhenAllMatch)
{
    auto stream = Stream(kMaskKeystrokes, KeyFile());
    ASSERT_EQ(stream->ReadEventFile(Bstr(WriteCapture(QStringLiteral("more.kbd"), KeyFile()))), S_OK);
    // Every key listed: every record matches, and the answer walks them all.
    ASSERT_EQ(SetCriteria(stream, Criteria(false, 0, 0, {0x41, 0x42, 0x43, 0x44})), S_OK);
    EXPECT_EQ(Hits(stream), (std::vector<int>{0, 1, 2, 3, 4, 0, 1, 2, 3, 4}));
    // Hits from both files, in reading order.
    ASSERT_EQ(SetCriteria(stream, Criteria(false, 0, 0, {0x43})), S_OK);
    EXPECT_EQ(Hits(stream), (std::vector<int>{2, 2}));

    CComPtr<IEnumTavexEvent> hits;
    ULONG count = 0;
    EXPECT_EQ(stream->RunSearch(nullptr, &count), E_POINTER);
    EXPECT_EQ(stream->RunSearch(&hits, nullptr), E_POINTER);
}

TEST(StreamSearch, EmptyStreamsFindNothing)
{
    for (DWORD mask : {kMaskKeystrokes, kMaskMouse, kMaskWebPage}) {
        SCOPED_TRACE(mask);
        auto stream = NewSearchStream(mask);
        EXPECT_EQ(Hits(stream), std::vector<int>{});
    }
}
