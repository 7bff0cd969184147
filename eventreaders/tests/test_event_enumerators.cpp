// The enumerators the streams hand their events out through: fetching in
// batches, skipping, cloning, and living on after the stream's last
// outside reference is gone.
#include "SearchTestSupport.h"

#include <eventreaders/EventEnumerators.h>
#include <eventreaders/EventKinds.h>

using namespace tavex::eventreaders;
using namespace tavex::eventreaders::testing;
namespace gen = tavex::capturegen;

namespace {

// Keystrokes whose ticks are 1000, 1001, ...: the elapsed time tells them apart.
gen::Bytes Keys(int count, DWORD firstTick = 1000)
{
    std::vector<gen::KeystrokeRecord> keys(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        keys[static_cast<std::size_t>(i)].head.tick = firstTick + static_cast<DWORD>(i);
        keys[static_cast<std::size_t>(i)].virtualKey = static_cast<WORD>(i % 2 ? 0x42 : 0x41);
    }
    return gen::KeystrokeFile(keys);
}

CComPtr<IEnumTavexEvent> AllOf(ITavexEventStream* stream)
{
    CComPtr<IEnumTavexEvent> events;
    EXPECT_EQ(stream->EnumEvents(&events), S_OK);
    return events;
}

// A keystroke stream of a recording that started at tick 1000, so each
// record's elapsed time in ms is its tick less 1000.
CComPtr<CTavexSearchableStream> KeyStream(int count, const QString& name = QStringLiteral("keys.kbd"))
{
    CComPtr<CTavexSearchableStream> stream = NewSearchStream(kMaskKeystrokes);
    EXPECT_EQ(stream->SetStartTime(TickVariant(1000), DateVariant(0)), S_OK);
    EXPECT_EQ(stream->ReadEventFile(Bstr(WriteCapture(name, Keys(count)))), S_OK);
    return stream;
}

// The records an enumerator has left, by their elapsed ms.
std::vector<LONGLONG> Remaining(IEnumTavexEvent* events)
{
    std::vector<LONGLONG> ticks;
    for (const CComPtr<ITavexEvent>& event : FetchAll(events))
        ticks.push_back(ElapsedOf(event) / 10000);
    return ticks;
}

LONGLONG NextTick(IEnumTavexEvent* events)
{
    ITavexEvent* event = nullptr;
    ULONG fetched = 0;
    EXPECT_EQ(events->Next(1, &event, &fetched), S_OK);
    if (!event)
        return -1;
    const LONGLONG tick = ElapsedOf(event) / 10000;
    event->Release();
    return tick;
}

void ReleaseAll(ITavexEvent** events, ULONG count)
{
    for (ULONG i = 0; i < count; ++i)
        events[i]->Release();
}

// A record enumerator over all records, and one over a search's hits.
struct Enumerators {
    CComPtr<IEnumTavexEvent> all;
    CComPtr<IEnumTavexEvent> hits;
};

Enumerators Both(ITavexSearchableStream* stream)
{
    Enumerators e;
    e.all = AllOf(stream);
    // 0 to 3 ms after the start: the first four records.
    SafeArrayPtr starts(SafeArrayCreateVector(VT_I8, 0, 1));
    SafeArrayPtr ends(SafeArrayCreateVector(VT_I8, 0, 1));
    LONG index = 0;
    LONGLONG start = 0, end = 30000;
    SafeArrayPutElement(starts.get(), &index, &start);
    SafeArrayPutElement(ends.get(), &index, &end);
    EXPECT_EQ(
        stream->SetSearchTimeRange(VARIANT_FALSE, VectorVariant(starts.get(), VT_I8), VectorVariant(ends.get(), VT_I8)),
        S_OK);
    ULONG count = 0;
    EXPECT_EQ(stream->RunSearch(&e.hits, &count), S_OK);
    EXPECT_EQ(count, 4u);
    return e;
}

} // namespace

TEST(EventEnumerators, NextFillsWhatIsLeftAndSaysWhenItRanOut)
{
    for (bool hits : {false, true}) {
        SCOPED_TRACE(hits ? "hit list" : "all records");
        // Three events left: all of three records, or four hits with one taken.
        auto stream = KeyStream(hits ? 6 : 3);
        CComPtr<IEnumTavexEvent> events = hits ? Both(stream).hits : AllOf(stream);
        if (hits) {
            ASSERT_EQ(events->Skip(1), S_OK);
        }
        ITavexEvent* batch[5] = {};
        ULONG fetched = 99;
        EXPECT_EQ(events->Next(5, batch, &fetched), S_FALSE);
        ASSERT_EQ(fetched, 3u);
        for (ULONG i = 0; i < 3; ++i)
            EXPECT_NE(batch[i], nullptr);
        EXPECT_EQ(batch[3], nullptr);
        ReleaseAll(batch, fetched);
        EXPECT_EQ(events->Next(1, batch, &fetched), S_FALSE);
        EXPECT_EQ(fetched, 0u);
    }
}

TEST(EventEnumerators, NextArguments)
{
    auto stream = KeyStream(4);
    CComPtr<IEnumTavexEvent> events = AllOf(stream);
    ITavexEvent* batch[2] = {};
    EXPECT_EQ(events->Next(2, batch, nullptr), E_INVALIDARG) << "more than one without a count";
    EXPECT_EQ(events->Next(1, nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(events->Next(1, batch, nullptr), S_OK) << "one needs no count";
    ReleaseAll(batch, 1);
    ULONG fetched = 0;
    EXPECT_EQ(events->Next(2, batch, &fetched), S_OK);
    EXPECT_EQ(fetched, 2u);
    ReleaseAll(batch, fetched);
    EXPECT_EQ(events->Clone(nullptr), E_INVALIDARG);
}

TEST(EventEnumerators, SkipPastTheEndFailsAndStaysPut)
{
    auto stream = KeyStream(6);
    Enumerators e = Both(stream);
    for (IEnumTavexEvent* events : {e.all.p, e.hits.p}) {
        ASSERT_EQ(events->Skip(1), S_OK);
        EXPECT_EQ(events->Skip(10), E_FAIL);
        EXPECT_EQ(NextTick(events), 1) << "the cursor is where it was";
        EXPECT_EQ(events->Reset(), S_OK);
        EXPECT_EQ(NextTick(events), 0);
    }
    // Stepping onto the end is not past it.
    EXPECT_EQ(e.all->Skip(5), S_OK);
    EXPECT_EQ(Remaining(e.all), std::vector<LONGLONG>{});
    e.hits->Reset();
    EXPECT_EQ(e.hits->Skip(4), S_OK);
    EXPECT_EQ(Remaining(e.hits), std::vector<LONGLONG>{});
}

TEST(EventEnumerators, RecordsOfSeveralFilesWalkAsOne)
{
    auto stream = KeyStream(3, QStringLiteral("a.kbd"));
    ASSERT_EQ(stream->ReadEventFile(Bstr(WriteCapture(QStringLiteral("b.kbd"), Keys(2, 1010)))), S_OK);
    CComPtr<IEnumTavexEvent> events = AllOf(stream);
    ASSERT_EQ(events->Skip(2), S_OK);
    EXPECT_EQ(Remaining(events), (std::vector<LONGLONG>{2, 10, 11}));
    events->Reset();
    EXPECT_EQ(events->Skip(6), E_FAIL);
    EXPECT_EQ(Remaining(events), (std::vector<LONGLONG>{0, 1, 2, 10, 11}));
}

TEST(EventEnumerators, ACloneGoesOnFromTheSamePlaceOnItsOwn)
{
    auto stream = KeyStream(8);
    Enumerators e = Both(stream);
    struct Case {
        const char* what;
        IEnumTavexEvent* events;
        ULONG skip;
        std::vector<LONGLONG> cloneSees;
        std::vector<LONGLONG> sourceSees;
    };
    const Case cases[] = {
        {"all records", e.all, 5, {6, 7}, {5, 6, 7}},
        {"hit list", e.hits, 2, {3}, {2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.events->Skip(c.skip), S_OK);
        CComPtr<IEnumTavexEvent> clone;
        ASSERT_EQ(c.events->Clone(&clone), S_OK);
        EXPECT_EQ(NextTick(clone), static_cast<LONGLONG>(c.skip));
        EXPECT_EQ(Remaining(clone), c.cloneSees);
        EXPECT_EQ(Remaining(c.events), c.sourceSees) << "the source did not move with its clone";
        clone->Reset();
        EXPECT_EQ(NextTick(clone), 0);
    }
}

TEST(EventEnumerators, AnEnumeratorOutlivesItsStreamsLastOutsideRelease)
{
    CComPtr<CTavexSearchableStream> stream = KeyStream(5);
    Enumerators e = Both(stream);
    CComPtr<IEnumTavexEvent> clone;
    ASSERT_EQ(e.all->Clone(&clone), S_OK);
    stream.Release();
    EXPECT_EQ(Remaining(e.all), (std::vector<LONGLONG>{0, 1, 2, 3, 4}));
    EXPECT_EQ(Remaining(e.hits), (std::vector<LONGLONG>{0, 1, 2, 3}));
    e.all.Release();
    e.hits.Release();
    EXPECT_EQ(Remaining(clone), (std::vector<LONGLONG>{0, 1, 2, 3, 4}));
}

TEST(EventEnumerators, EachFetchMakesANewEventOfTheSameRecord)
{
    auto stream = KeyStream(2);
    CComPtr<IEnumTavexEvent> events = AllOf(stream);
    std::vector<CComPtr<ITavexEvent>> first = FetchAll(events);
    events->Reset();
    std::vector<CComPtr<ITavexEvent>> second = FetchAll(events);
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_NE(first[0].p, second[0].p);
    EXPECT_EQ(ElapsedOf(first[0]), ElapsedOf(second[0]));
    EXPECT_EQ(ElapsedOf(first[1]), ElapsedOf(second[1]));
}

TEST(EventEnumerators, ArrayEnumeratorOverReadyEvents)
{
    auto stream = KeyStream(10);
    std::vector<CComPtr<ITavexEvent>> held = FetchAll(AllOf(stream));
    ASSERT_EQ(held.size(), 10u);
    std::vector<ITavexEvent*> events;
    for (const CComPtr<ITavexEvent>& e : held)
        events.push_back(e.p);
    CComPtr<IEnumTavexEvent> array;
    array.Attach(new CEnumTavexEventArray(events, 0));
    held.clear(); // the enumerator holds its own references

    ASSERT_EQ(array->Skip(7), S_OK);
    EXPECT_EQ(array->Skip(3), E_FAIL) << "reaching the end fails";
    EXPECT_EQ(array->Skip(2), S_OK);
    EXPECT_EQ(Remaining(array), std::vector<LONGLONG>{9});
    array->Reset();
    ASSERT_EQ(array->Skip(4), S_OK);
    CComPtr<IEnumTavexEvent> clone;
    ASSERT_EQ(array->Clone(&clone), S_OK);
    EXPECT_EQ(Remaining(clone), (std::vector<LONGLONG>{4, 5, 6, 7, 8, 9}));
    ITavexEvent* batch[8] = {};
    ULONG fetched = 0;
    EXPECT_EQ(array->Next(8, batch, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 6u);
    ReleaseAll(batch, fetched);
    EXPECT_EQ(array->Next(2, batch, nullptr), E_INVALIDARG);
}

TEST(EventEnumerators, OnlyTheEventEnumeratorInterfaceIsAnswered)
{
    auto stream = KeyStream(1);
    CComPtr<IEnumTavexEvent> records = AllOf(stream);
    CComPtr<IEnumTavexEvent> array;
    array.Attach(new CEnumTavexEventArray({}, 0));
    for (IEnumTavexEvent* events : {records.p, array.p}) {
        void* p = reinterpret_cast<void*>(1);
        EXPECT_EQ(events->QueryInterface(__uuidof(IEnumTavexBase), &p), E_NOINTERFACE);
        EXPECT_EQ(p, nullptr);
        EXPECT_EQ(events->QueryInterface(__uuidof(ITavexEvent), &p), E_NOINTERFACE);
        ASSERT_EQ(events->QueryInterface(__uuidof(IEnumTavexEvent), &p), S_OK);
        EXPECT_EQ(p, static_cast<void*>(events));
        static_cast<IUnknown*>(p)->Release();
        EXPECT_EQ(events->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
    }
}
