// The generator's bytes against layouts written out by hand, so that reader
// tests built on it test the readers and not the generator.
#include <tools/capturegen/SampleCaptures.h>

#include <gtest/gtest.h>

using namespace tavex::capturegen;

namespace {

std::uint32_t U32At(const Bytes& b, std::size_t at)
{
    return static_cast<std::uint32_t>(b.at(at)) | static_cast<std::uint32_t>(b.at(at + 1)) << 8 |
           static_cast<std::uint32_t>(b.at(at + 2)) << 16 | static_cast<std::uint32_t>(b.at(at + 3)) << 24;
}

std::uint16_t U16At(const Bytes& b, std::size_t at)
{
    return static_cast<std::uint16_t>(b.at(at) | b.at(at + 1) << 8);
}

} // namespace

TEST(CaptureGen, HeaderCarriesTheClassOnlyWhenGiven)
{
    const Bytes plain = Header(kKindMouse, 0x10000, 3);
    ASSERT_EQ(plain.size(), 12u);
    EXPECT_EQ(U32At(plain, 0), 9u);
    EXPECT_EQ(U32At(plain, 4), 0x10000u);
    EXPECT_EQ(U32At(plain, 8), 3u);

    const Bytes withClass = Header(kKindMarkers, 0x20000, 1, &kClassMarkers);
    ASSERT_EQ(withClass.size(), 28u);
    // Data1 little-endian, then Data2, Data3 and the eight bytes as they stand.
    const Bytes expected = {0xA3, 0xEB, 0x07, 0x5D, 0x0A, 0x22, 0x90, 0x4B,
                            0xA7, 0x8E, 0x1E, 0xE9, 0x6B, 0x9B, 0xCD, 0x8A};
    EXPECT_EQ(Bytes(withClass.begin() + 12, withClass.end()), expected);
}

TEST(CaptureGen, KeystrokeRecordIsFiftyTwoBytesWithoutLengthWord)
{
    KeystrokeRecord r;
    r.head = {1000, 20, 3, 4, 5};
    r.keyDatum4 = 0x11223344;
    r.virtualKey = 0x41;
    r.keyDatum1 = 7;
    r.modifiers = 4;
    r.keyFlags = 0x20000000;
    r.rect[0] = -1;
    r.rect[3] = 99;
    const Bytes file = KeystrokeFile({r, r});
    ASSERT_EQ(file.size(), 12u + 2 * 52u);
    EXPECT_EQ(U32At(file, 12 + 0), 1000u);
    EXPECT_EQ(U32At(file, 12 + 4), 20u);
    EXPECT_EQ(U32At(file, 12 + 20), 0x11223344u);
    EXPECT_EQ(U16At(file, 12 + 24), 0x41);
    EXPECT_EQ(U16At(file, 12 + 26), 7);
    EXPECT_EQ(U32At(file, 12 + 28), 4u);
    EXPECT_EQ(U32At(file, 12 + 32), 0x20000000u);
    EXPECT_EQ(U32At(file, 12 + 36), 0xFFFFFFFFu);
    EXPECT_EQ(U32At(file, 12 + 48), 99u);
    EXPECT_EQ(U32At(file, 12 + 52), 1000u); // the second record follows at once
}

TEST(CaptureGen, TextsCountTheirTerminatorAndAnEmptyTextTakesNoBytes)
{
    MouseRecord r;
    r.windowTitle = u"Ab";
    const Bytes body = Body(r);
    ASSERT_EQ(body.size(), 44u + 6u);
    EXPECT_EQ(U32At(body, 36), 3u);
    EXPECT_EQ(U32At(body, 40), 0u);
    EXPECT_EQ(U16At(body, 44), u'A');
    EXPECT_EQ(U16At(body, 46), u'b');
    EXPECT_EQ(U16At(body, 48), 0);

    const Bytes framed = Framed(body);
    EXPECT_EQ(U32At(framed, 0), 50u);
}

TEST(CaptureGen, FixedPartsOfTheFramedKinds)
{
    struct Case {
        const char* kind;
        Bytes body;
        std::size_t firstTextAt;
    };
    ScreenTextRecord text;
    text.text = u"x";
    WindowEventRecord window;
    window.windowTitle = u"";
    window.parentTitle = u"x";
    WebPageRecord page;
    page.pageTitle = u"x";
    const Case cases[] = {
        {"screen text", Body(text), 64},
        {"window event", Body(window), 68},
        {"web page", Body(page), 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_EQ(c.body.size(), c.firstTextAt + 4);
        EXPECT_EQ(U16At(c.body, c.firstTextAt), u'x');
    }
}

TEST(CaptureGen, MarkerRecordsOfEachVersion)
{
    MarkerRecord m;
    m.frameOrTime = 500;
    m.type = 1;
    m.score = 2;
    m.creator = 7;
    m.name = u"A";
    // Version 1.0: frame and type only.
    EXPECT_EQ(MarkerRecordBytes(m, kMarkerVersion1), (Bytes{0xF4, 1, 0, 0, 1, 0, 0, 0}));
    // Version 1.1: length word 20 + 4 ("A" is stored with its zero, counted 2).
    const Bytes v2 = MarkerRecordBytes(m, kMarkerVersion2);
    ASSERT_EQ(v2.size(), 28u);
    EXPECT_EQ(U32At(v2, 0), 24u);
    EXPECT_EQ(U32At(v2, 12), 7u); // creator
    EXPECT_EQ(U32At(v2, 16), 0u); // notes
    EXPECT_EQ(U32At(v2, 20), 2u); // name
    // Version 2.0: the score between type and creator.
    const Bytes v3 = MarkerRecordBytes(m, kMarkerVersion3);
    ASSERT_EQ(v3.size(), 32u);
    EXPECT_EQ(U32At(v3, 0), 28u);
    EXPECT_EQ(U32At(v3, 12), 2u);
    EXPECT_EQ(U32At(v3, 16), 7u);
}

TEST(CaptureGen, TaskActionsCarryTheirOwnFields)
{
    TaskRecord start{1000, 1, 5, kTaskStart, u"", 0, {}, {}};
    TaskRecord emptyNote{1000, 1, 5, kTaskNote, u"", 0, {}, {}};
    TaskRecord score{1000, 1, 5, kTaskScore, u"", -3, {}, {}};
    EXPECT_EQ(TaskRecordBytes(start).size(), 20u);
    EXPECT_EQ(U32At(TaskRecordBytes(start), 0), 16u);
    // A note of length 0 makes a 20-byte record after the length word.
    EXPECT_EQ(U32At(TaskRecordBytes(emptyNote), 0), 20u);
    EXPECT_EQ(TaskRecordBytes(emptyNote).size(), 24u);
    EXPECT_EQ(U32At(TaskRecordBytes(score), 20), 0xFFFFFFFDu);
}

TEST(CaptureGen, SampleFilesDeclareWhatTheyHold)
{
    for (const SampleFile& f : SampleRecordingFiles()) {
        SCOPED_TRACE(f.fileName);
        EXPECT_EQ(U32At(f.bytes, 0), f.kind);
        EXPECT_EQ(U32At(f.bytes, 4), f.version);
        EXPECT_EQ(U32At(f.bytes, 8), f.records);
        EXPECT_GT(f.records, 0u);
    }
}
