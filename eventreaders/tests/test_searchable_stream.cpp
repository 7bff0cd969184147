// Loading raw capture files into the record-kind streams: blocks, counts,
// the walk, the files a stream refuses, and the capture delays read from
// the settings.
#include "ReaderTestSupport.h"

#include <eventreaders/CTavexSearchableStream.h>
#include <eventreaders/CaptureRecords.h>
#include <eventreaders/EventKinds.h>
#include <eventreaders/testing/FakeHost.h>

#include <tools/capturegen/SampleCaptures.h>

#include <platform/com/ComPtr.h>

using namespace tavex::eventreaders;
using namespace tavex::eventreaders::testing;
namespace gen = tavex::capturegen;

namespace {

CComPtr<CTavexSearchableStream> NewStream(DWORD mask)
{
    CComPtr<CTavexSearchableStream> stream;
    stream.Attach(new CTavexSearchableStream(mask));
    return stream;
}

std::vector<gen::KeystrokeRecord> Keys(int count, DWORD firstTick)
{
    std::vector<gen::KeystrokeRecord> keys(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        keys[static_cast<std::size_t>(i)].head.tick = firstTick + static_cast<DWORD>(i);
    return keys;
}

// The capture ticks of every record, in walk order.
std::vector<DWORD> WalkTicks(const CTavexSearchableStream& stream)
{
    std::vector<DWORD> ticks;
    const BYTE* body = nullptr;
    UINT length = 0;
    int block = 0;
    UINT offset = 0;
    int taken = 0;
    while (stream.NextRecord(&body, &length, &block, &offset, &taken))
        ticks.push_back(length >= 4 ? ReadU32(body) : 0);
    return ticks;
}

ULONG Count(ITavexEventStream* stream)
{
    ULONG count = 12345;
    EXPECT_EQ(stream->GetEventCount(&count), S_OK);
    return count;
}

} // namespace

TEST(SearchableStream, TwoKeystrokeFilesReadAsOneSequence)
{
    auto stream = NewStream(kMaskKeystrokes);
    ASSERT_EQ(stream->ReadEventFile(Bstr(WriteCapture("a.kbd", gen::KeystrokeFile(Keys(5, 100))))), S_OK);
    ASSERT_EQ(stream->ReadEventFile(Bstr(WriteCapture("b.kbd", gen::KeystrokeFile(Keys(3, 900))))), S_OK);
    EXPECT_EQ(Count(stream), 8u);
    EXPECT_EQ(WalkTicks(*stream), (std::vector<DWORD>{100, 101, 102, 103, 104, 900, 901, 902}));
}

TEST(SearchableStream, FramedRecordsWalkFromLengthWordToLengthWord)
{
    auto stream = NewStream(kMaskMouse);
    const std::vector<gen::MouseRecord> mouse = gen::SampleMouse(5000);
    ASSERT_EQ(stream->ReadEventFile(Bstr(WriteCapture("m.mse", gen::MouseFile(mouse)))), S_OK);
    std::vector<DWORD> expected;
    for (const gen::MouseRecord& r : mouse)
        expected.push_back(r.head.tick);
    EXPECT_EQ(WalkTicks(*stream), expected);
    EXPECT_EQ(Count(stream), mouse.size());
}

TEST(SearchableStream, RefusedFilesLeaveTheStreamAsItWas)
{
    gen::RawFileOptions tooNew;
    tooNew.version = 0x10001;
    const gen::Bytes header = gen::Header(gen::kKindKeystrokes, 0x10000, 0);
    struct Case {
        const char* what;
        DWORD streamMask;
        gen::Bytes file;
        HRESULT expected;
    };
    const Case cases[] = {
        {"mouse file into the keystroke stream", kMaskKeystrokes, gen::MouseFile(gen::SampleMouse()), E_UNEXPECTED},
        {"version 0x10001", kMaskKeystrokes, gen::KeystrokeFile(Keys(2, 1), tooNew), TAVEX_E_FILEVERSION},
        {"11 bytes", kMaskKeystrokes, gen::Bytes(header.begin(), header.begin() + 11), E_FAIL},
        {"empty file", kMaskKeystrokes, gen::Bytes(), E_FAIL},
        {"marker file", kMaskKeystrokes, gen::MarkerFile(gen::SampleMarkers(), gen::kMarkerVersion2), E_FAIL},
        {"chat file kind", kMaskMouse, gen::Header(gen::kKindChat, 0x10000, 0), E_FAIL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto stream = NewStream(c.streamMask);
        ASSERT_EQ(stream->ReadEventFile(Bstr(WriteCapture("first.kbd", gen::KeystrokeFile(Keys(2, 1))))),
                  c.streamMask == kMaskKeystrokes ? S_OK : E_UNEXPECTED);
        EXPECT_EQ(stream->ReadEventFile(Bstr(WriteCapture("refused.bin", c.file))), c.expected);
        EXPECT_EQ(Count(stream), c.streamMask == kMaskKeystrokes ? 2u : 0u);
    }
}

TEST(SearchableStream, MissingFilesAndPathsFail)
{
    auto stream = NewStream(kMaskKeystrokes);
    EXPECT_EQ(stream->ReadEventFile(Bstr(tavex::testing::Home() + QStringLiteral("/none.kbd"))), E_FAIL);
    EXPECT_EQ(stream->ReadEventFile(nullptr), E_FAIL);
    EXPECT_EQ(stream->ReadEventFile(Bstr(tavex::testing::Home())), E_FAIL); // a folder
}

TEST(SearchableStream, LaterFilesMustHaveTheFirstFilesVersion)
{
    gen::RawFileOptions version0;
    version0.version = 0;
    struct Case {
        const char* what;
        DWORD firstVersion, secondVersion;
        HRESULT second;
        ULONG count;
    };
    const Case cases[] = {
        {"both 1.0", 0x10000, 0x10000, S_OK, 4},
        {"version 0 first", 0, 0x10000, E_FAIL, 2},
        {"version 0 second", 0x10000, 0, E_FAIL, 2},
        {"both version 0", 0, 0, S_OK, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto stream = NewStream(kMaskKeystrokes);
        gen::RawFileOptions first;
        first.version = c.firstVersion;
        gen::RawFileOptions second;
        second.version = c.secondVersion;
        ASSERT_EQ(stream->ReadEventFile(Bstr(WriteCapture("1.kbd", gen::KeystrokeFile(Keys(2, 1), first)))), S_OK);
        EXPECT_EQ(stream->ReadEventFile(Bstr(WriteCapture("2.kbd", gen::KeystrokeFile(Keys(2, 9), second)))), c.second);
        EXPECT_EQ(Count(stream), c.count);
        EXPECT_EQ(stream->GetFileVersion(), c.firstVersion);
    }
}

TEST(SearchableStream, BytesAfterTheCountedRecordsAreNotRead)
{
    gen::RawFileOptions extra;
    extra.trailing = gen::Bytes(30, 0xAB);
    auto stream = NewStream(kMaskKeystrokes);
    ASSERT_EQ(stream->ReadEventFile(Bstr(WriteCapture("k.kbd", gen::KeystrokeFile(Keys(2, 7), extra)))), S_OK);
    EXPECT_EQ(Count(stream), 2u);
    EXPECT_EQ(WalkTicks(*stream), (std::vector<DWORD>{7, 8}));
}

TEST(SearchableStream, ShortOrDamagedFilesKeepTheRecordsThatFit)
{
    const std::vector<gen::MouseRecord> mouse = gen::SampleMouse(100);
    gen::Bytes cut = gen::MouseFile(mouse);
    cut.resize(cut.size() - gen::Body(mouse.back()).size() / 2); // the last record half there
    gen::RawFileOptions overCounted;
    overCounted.count = 1000;
    gen::Bytes damagedLength = gen::MouseFile(mouse);
    const std::size_t secondRecord = 12 + 4 + gen::Body(mouse[0]).size();
    damagedLength[secondRecord + 3] = 0x7F; // its length word now reaches far past the file
    struct Case {
        const char* what;
        gen::Bytes file;
        ULONG count;
    };
    const Case cases[] = {
        {"file cut inside its last record", cut, 3},
        {"header counting more than the file holds", gen::MouseFile(mouse, overCounted), 4},
        {"length word past the end", damagedLength, 1},
        {"header alone with a count", gen::Header(gen::kKindMouse, 0x10000, 5), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto stream = NewStream(kMaskMouse);
        EXPECT_EQ(stream->ReadEventFile(Bstr(WriteCapture("m.mse", c.file))), S_OK);
        EXPECT_EQ(Count(stream), c.count);
        EXPECT_EQ(WalkTicks(*stream).size(), c.count);
    }
}

TEST(SearchableStream, WithoutTheSettingsKeyDelaysAreZero)
{
    auto stream = NewStream(kMaskKeystrokes);
    ASSERT_EQ(stream->ReadEventFile(Bstr(WriteCapture("k.kbd", gen::KeystrokeFile(Keys(1, 1))))), S_OK);
    EXPECT_EQ(stream->GetTimeOffset(), 0u);
    EXPECT_TRUE(stream->IsOffsetAsTime());
    CRegKey key;
    EXPECT_NE(key.Open(HKEY_CURRENT_USER, kFilterSettingsKey, KEY_READ), ERROR_SUCCESS) << "the key is not created";
}

TEST(SearchableStream, MissingDelaySettingsAreWrittenWithTheirDefaults)
{
    struct Case {
        DWORD mask;
        gen::Bytes file;
        LPCWSTR offsetName;
        DWORD offsetDefault;
        LPCWSTR asTimeName;
    };
    const Case cases[] = {
        {kMaskKeystrokes, gen::KeystrokeFile(gen::SampleKeystrokes()), u"KeybOffset", 200, u"KeybOffsetAsTime"},
        {kMaskMouse, gen::MouseFile(gen::SampleMouse()), u"MouseOffset", 0, u"MouseOffsetAsTime"},
        {kMaskWebPage, gen::WebPageFile(gen::SampleWebPages()), u"BrowserOffset", 400, u"BrowserOffsetAsTime"},
        {kMaskScreenText, gen::ScreenTextFile(gen::SampleScreenText()), u"TextOffset", 200, u"TextOffsetAsTime"},
        {kMaskWindowEvents, gen::WindowEventFile(gen::SampleWindowEvents()), u"AAEventOffset", 100,
         u"AAEventOffsetAsTime"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.offsetName).toStdString());
        RegDeleteTreeW(HKEY_CURRENT_USER, kFilterSettingsKey);
        SetFilterSettings({});
        auto stream = NewStream(c.mask);
        ASSERT_EQ(stream->ReadEventFile(Bstr(WriteCapture("f.bin", c.file))), S_OK);
        EXPECT_EQ(stream->GetTimeOffset(), c.offsetDefault);
        EXPECT_TRUE(stream->IsOffsetAsTime());
        DWORD stored = 0;
        ASSERT_TRUE(ReadFilterSetting(c.offsetName, &stored));
        EXPECT_EQ(stored, c.offsetDefault);
        ASSERT_TRUE(ReadFilterSetting(c.asTimeName, &stored));
        EXPECT_EQ(stored, 1u);
        // Screen text also has its delay for text captured through accessibility.
        const bool screenText = c.mask == kMaskScreenText;
        EXPECT_EQ(ReadFilterSetting(u"AATextOffset", &stored), screenText);
        if (screenText) {
            EXPECT_EQ(stored, 200u);
            EXPECT_EQ(stream->GetAccessibilityTextOffset(), 200u);
            ASSERT_TRUE(ReadFilterSetting(u"AATextOffsetAsTime", &stored));
            EXPECT_EQ(stored, 1u);
        }
    }
}

TEST(SearchableStream, StoredDelaySettingsAreUsedAndBadOnesReplaced)
{
    SetFilterSettings({{u"KeybOffset", 35}, {u"KeybOffsetAsTime", 5}, {u"MouseOffset", 7}, {u"MouseOffsetAsTime", 0}});
    {
        CRegKey key;
        ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kFilterSettingsKey), ERROR_SUCCESS);
        ASSERT_EQ(key.SetStringValue(u"BrowserOffset", u"300"), ERROR_SUCCESS); // not a REG_DWORD
    }
    auto keys = NewStream(kMaskKeystrokes);
    ASSERT_EQ(keys->ReadEventFile(Bstr(WriteCapture("k.kbd", gen::KeystrokeFile(Keys(1, 1))))), S_OK);
    EXPECT_EQ(keys->GetTimeOffset(), 35u);
    EXPECT_TRUE(keys->IsOffsetAsTime()) << "any non-zero value counts as 1";
    auto mouse = NewStream(kMaskMouse);
    ASSERT_EQ(mouse->ReadEventFile(Bstr(WriteCapture("m.mse", gen::MouseFile(gen::SampleMouse())))), S_OK);
    EXPECT_EQ(mouse->GetTimeOffset(), 7u);
    EXPECT_FALSE(mouse->IsOffsetAsTime());
    auto pages = NewStream(kMaskWebPage);
    ASSERT_EQ(pages->ReadEventFile(Bstr(WriteCapture("w.bvt", gen::WebPageFile(gen::SampleWebPages())))), S_OK);
    EXPECT_EQ(pages->GetTimeOffset(), 400u);
    DWORD stored = 0;
    ASSERT_TRUE(ReadFilterSetting(u"BrowserOffset", &stored));
    EXPECT_EQ(stored, 400u);
}

TEST(SearchableStream, DelaysAreReadEvenWhenTheFirstFileIsOfAnotherKind)
{
    SetFilterSettings({});
    auto stream = NewStream(kMaskKeystrokes);
    EXPECT_EQ(stream->ReadEventFile(Bstr(WriteCapture("m.mse", gen::MouseFile(gen::SampleMouse())))), E_UNEXPECTED);
    DWORD stored = 0;
    EXPECT_TRUE(ReadFilterSetting(u"KeybOffset", &stored));
    EXPECT_EQ(stored, 200u);
}

TEST(SearchableStream, AdjustedStartTickCountsFramesOrMilliseconds)
{
    constexpr DWORD kStart = 1000000;
    struct Case {
        const char* what;
        DWORD mask;
        std::vector<std::pair<LPCWSTR, DWORD>> settings;
        LONGLONG frameDuration;
        VARTYPE durationType;
        HRESULT durationResult;
        bool withRecording;
        bool accessibility;
        DWORD expected;
    };
    const Case cases[] = {
        {"3 frames of 66 ms",
         kMaskMouse,
         {{u"MouseOffset", 3}, {u"MouseOffsetAsTime", 0}},
         666666,
         VT_I8,
         S_OK,
         true,
         false,
         kStart - 198},
        {"milliseconds",
         kMaskMouse,
         {{u"MouseOffset", 3}, {u"MouseOffsetAsTime", 1}},
         666666,
         VT_I8,
         S_OK,
         true,
         false,
         kStart - 3},
        {"frame duration unknown",
         kMaskMouse,
         {{u"MouseOffset", 3}, {u"MouseOffsetAsTime", 0}},
         666666,
         VT_I8,
         E_FAIL,
         true,
         false,
         kStart - 3},
        {"frame duration not 64-bit",
         kMaskMouse,
         {{u"MouseOffset", 3}, {u"MouseOffsetAsTime", 0}},
         666666,
         VT_I4,
         S_OK,
         true,
         false,
         kStart - 3},
        {"no recording",
         kMaskMouse,
         {{u"MouseOffset", 3}, {u"MouseOffsetAsTime", 0}},
         666666,
         VT_I8,
         S_OK,
         false,
         false,
         kStart - 3},
        {"screen text",
         kMaskScreenText,
         {{u"TextOffset", 150}, {u"AATextOffset", 350}},
         0,
         VT_I8,
         S_OK,
         true,
         false,
         kStart - 150},
        {"screen text through accessibility",
         kMaskScreenText,
         {{u"TextOffset", 150}, {u"AATextOffset", 350}},
         0,
         VT_I8,
         S_OK,
         true,
         true,
         kStart - 350},
        {"accessibility flag on another kind",
         kMaskMouse,
         {{u"MouseOffset", 20}, {u"AATextOffset", 350}},
         0,
         VT_I8,
         S_OK,
         true,
         true,
         kStart - 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RegDeleteTreeW(HKEY_CURRENT_USER, kFilterSettingsKey);
        SetFilterSettings(c.settings);
        FakeRecording recording;
        recording.frameDuration = c.frameDuration;
        recording.frameDurationType = c.durationType;
        recording.frameDurationResult = c.durationResult;
        auto stream = NewStream(c.mask);
        if (c.withRecording) {
            ASSERT_EQ(stream->SetRecording(&recording), S_OK);
        }
        ASSERT_EQ(stream->SetStartTime(TickVariant(kStart), DateVariant(45000.25)), S_OK);
        const gen::Bytes file =
            c.mask == kMaskMouse ? gen::MouseFile(gen::SampleMouse()) : gen::ScreenTextFile(gen::SampleScreenText());
        ASSERT_EQ(stream->ReadEventFile(Bstr(WriteCapture("f.bin", file))), S_OK);
        DATE date = 0;
        EXPECT_EQ(stream->GetAdjustedStartTick(&date, c.accessibility), c.expected);
        EXPECT_EQ(date, 45000.25);
        stream.Release();
    }
}

TEST(SearchableStream, StartTimeTakesTheLowWordOfAnyIntegerTick)
{
    struct Case {
        const char* what;
        VARTYPE type;
        LONGLONG value;
        HRESULT expected;
        DWORD tick;
    };
    const Case cases[] = {
        {"VT_I4", VT_I4, 1234, S_OK, 1234},       {"VT_UI4", VT_UI4, 0xFFFFFFF0ll, S_OK, 0xFFFFFFF0u},
        {"VT_I8", VT_I8, 0x100000005ll, S_OK, 5}, {"VT_UI8", VT_UI8, 0x7FFFFFFF00000009ll, S_OK, 9},
        {"VT_R8", VT_R8, 0, E_INVALIDARG, 77},    {"VT_EMPTY", VT_EMPTY, 0, E_INVALIDARG, 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto stream = NewStream(kMaskMouse);
        ASSERT_EQ(stream->SetStartTime(TickVariant(77), DateVariant(1.0)), S_OK);
        VARIANT tick;
        VariantInit(&tick);
        tick.vt = c.type;
        tick.llVal = c.value;
        EXPECT_EQ(stream->SetStartTime(tick, DateVariant(2.0)), c.expected);
        EXPECT_EQ(stream->GetStartTick(), c.tick);
        EXPECT_EQ(stream->GetStartDate(), c.expected == S_OK ? 2.0 : 1.0);
    }
    // A bad date keeps the new tick, as the contract says.
    auto stream = NewStream(kMaskMouse);
    VARIANT notADate;
    VariantInit(&notADate);
    notADate.vt = VT_R8;
    notADate.dblVal = 3.0;
    EXPECT_EQ(stream->SetStartTime(TickVariant(555), notADate), E_INVALIDARG);
    EXPECT_EQ(stream->GetStartTick(), 555u);
    EXPECT_EQ(stream->GetStartDate(), 0.0);
}

TEST(SearchableStream, HoldsTheRecordingAndProjectUntilReleased)
{
    FakeRecording recording;
    FakeRecording other;
    FakeProject project;
    {
        auto stream = NewStream(kMaskMouse);
        ASSERT_EQ(stream->SetRecording(&recording), S_OK);
        ASSERT_EQ(stream->SetProject(&project), S_OK);
        EXPECT_EQ(recording.refCount(), 2);
        EXPECT_EQ(project.refCount(), 2);
        EXPECT_EQ(stream->GetOwnerRecording(), &recording);
        ASSERT_EQ(stream->SetRecording(&other), S_OK);
        EXPECT_EQ(recording.refCount(), 1);
        EXPECT_EQ(other.refCount(), 2);
        EXPECT_EQ(stream->SetRecording(nullptr), E_POINTER);
        EXPECT_EQ(other.refCount(), 1);
        EXPECT_EQ(stream->GetOwnerRecording(), nullptr);
    }
    EXPECT_EQ(project.refCount(), 1);
}

TEST(SearchableStream, KeystrokeStreamOffersThe116SearchableKeys)
{
    const std::vector<int> keys = NewStream(kMaskKeystrokes)->GetDefaultKeyList();
    ASSERT_EQ(keys.size(), 116u);
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    EXPECT_EQ(keys.front(), 0x08);
    EXPECT_EQ(keys.back(), 0xFD);
    for (int absent : {0x0A, 0x16, 0x1A, 0x30, 0x41, 0x5A, 0x5E, 0x88, 0xB8, 0xE6, 0xFC})
        EXPECT_EQ(std::count(keys.begin(), keys.end(), absent), 0) << std::hex << absent;
    EXPECT_TRUE(NewStream(kMaskMouse)->GetDefaultKeyList().empty());
}
