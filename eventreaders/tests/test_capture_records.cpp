// The checked record walk, texts bounded by their record, and event times
// that do not wrap for events before the start.
#include <eventreaders/CaptureRecords.h>
#include <eventreaders/EventKinds.h>

#include <tools/capturegen/CaptureGen.h>

#include <gtest/gtest.h>

using namespace tavex::eventreaders;
namespace gen = tavex::capturegen;

namespace {

gen::Bytes Block(const gen::Bytes& file)
{
    return gen::Bytes(file.begin() + 12, file.end());
}

gen::MouseRecord Mouse(const std::u16string& title)
{
    gen::MouseRecord r;
    r.windowTitle = title;
    return r;
}

} // namespace

TEST(CaptureRecords, CountsOnlyRecordsThatFitWhole)
{
    const gen::Bytes mouse = Block(gen::MouseFile({Mouse(u"One"), Mouse(u"Second title")}));
    const gen::Bytes keys = Block(gen::KeystrokeFile({{}, {}, {}}));
    gen::Bytes lyingLength = Block(gen::MouseFile({Mouse(u"One")}));
    lyingLength[0] = 0xFF; // the length word now runs past the block
    struct Case {
        const char* what;
        DWORD mask;
        gen::Bytes block;
        UINT size; // bytes of the block handed over
        UINT declared;
        UINT expected;
    };
    const UINT mouseSize = static_cast<UINT>(mouse.size());
    const Case cases[] = {
        {"all of them", kMaskMouse, mouse, mouseSize, 2, 2},
        {"fewer declared than present", kMaskMouse, mouse, mouseSize, 1, 1},
        {"more declared than present", kMaskMouse, mouse, mouseSize, 1000, 2},
        {"the second cut by one byte", kMaskMouse, mouse, mouseSize - 1, 2, 1},
        {"only a length word", kMaskMouse, mouse, 4, 2, 0},
        {"a length word cut short", kMaskMouse, mouse, 3, 2, 0},
        {"length word past the block", kMaskMouse, lyingLength, static_cast<UINT>(lyingLength.size()), 1, 0},
        {"keystrokes whole", kMaskKeystrokes, keys, 156, 3, 3},
        {"keystrokes cut", kMaskKeystrokes, keys, 155, 3, 2},
        {"keystrokes count near 2^32", kMaskKeystrokes, keys, 156, 0xFFFFFFFFu, 3},
        {"empty block", kMaskMouse, mouse, 0, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy of exactly the bytes handed over, so an over-read is caught.
        std::vector<BYTE> exact(c.block.begin(), c.block.begin() + c.size);
        EXPECT_EQ(CountWholeRecords(c.mask, exact.data(), c.size, c.declared), c.expected);
    }
}

TEST(CaptureRecords, TextsAreReadInPlaceInTheOrderOfTheirCounts)
{
    gen::WindowEventRecord r;
    r.windowTitle = u"Options";
    r.parentTitle = u"Control Panel";
    const gen::Bytes body = gen::Body(r);
    RecordText texts[kMaxRecordTexts];
    int count = 0;
    ASSERT_TRUE(GetRecordTexts(kMaskWindowEvents, body.data(), static_cast<UINT>(body.size()), texts, &count));
    ASSERT_EQ(count, 3);
    EXPECT_TRUE(texts[0].present);
    EXPECT_EQ(texts[0].length, 7u);
    EXPECT_EQ(texts[0].units, body.data() + 68);
    EXPECT_FALSE(texts[1].present);
    EXPECT_EQ(texts[2].length, 13u);
    EXPECT_EQ(texts[2].units, body.data() + 68 + 16);
}

TEST(CaptureRecords, TextCountsThatLeaveTheRecordAreRefused)
{
    gen::MouseRecord tooLong = Mouse(u"Title");
    tooLong.windowTitleCount = 7; // one unit more than stored
    gen::MouseRecord hugeFirst = Mouse(u"Title");
    hugeFirst.windowTitleCount = 0x80000003u; // 2 x count wraps in 32 bits
    gen::MouseRecord hugeSecond = Mouse(u"Title");
    hugeSecond.parentTitleCount = 0xFFFFFFFFu;
    gen::MouseRecord noTerminator = Mouse(u"Title");
    noTerminator.windowTitleCount = 5; // the zero is left outside the count
    struct Case {
        const char* what;
        gen::Bytes body;
        bool readable;
    };
    gen::Bytes shortBody = gen::Body(Mouse(u""));
    shortBody.resize(40); // no room for the second count word
    const Case cases[] = {
        {"count one past the body", gen::Body(tooLong), false},
        {"count whose bytes wrap", gen::Body(hugeFirst), false},
        {"second count at the maximum", gen::Body(hugeSecond), false},
        {"body without its count words", shortBody, false},
        {"text without its zero", gen::Body(noTerminator), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<BYTE> exact(c.body.begin(), c.body.end());
        RecordText texts[kMaxRecordTexts];
        int count = -1;
        EXPECT_EQ(GetRecordTexts(kMaskMouse, exact.data(), static_cast<UINT>(exact.size()), texts, &count), c.readable);
        if (!c.readable) {
            EXPECT_EQ(count, 0);
        }
    }
    // The text without its zero keeps all five units.
    const gen::Bytes body = gen::Body(noTerminator);
    RecordText texts[kMaxRecordTexts];
    int count = 0;
    ASSERT_TRUE(GetRecordTexts(kMaskMouse, body.data(), static_cast<UINT>(body.size()), texts, &count));
    EXPECT_EQ(texts[0].length, 5u);
}

TEST(CaptureRecords, KindsWithoutTextsHaveNone)
{
    const gen::Bytes body = gen::Body(gen::KeystrokeRecord{});
    RecordText texts[kMaxRecordTexts];
    int count = 0;
    EXPECT_FALSE(GetRecordTexts(kMaskKeystrokes, body.data(), 52, texts, &count));
    EXPECT_EQ(count, 0);
}

TEST(CaptureRecords, EventTimesNeverWrapBelowTheStart)
{
    constexpr DATE kStart = 45000.5;
    constexpr double kMsPerDay = 86400000.0;
    struct Case {
        const char* what;
        DWORD tick, pause, adjustedStart;
        LONGLONG elapsed;
        double dateOffsetMs;
    };
    const Case cases[] = {
        {"1.5 s after the start", 11500, 0, 10000, 15000000, 1500},
        {"pause taken from the elapsed time only", 11500, 500, 10000, 10000000, 1500},
        {"at the start", 10000, 0, 10000, 0, 0},
        {"before the start", 9800, 0, 10000, 0, -200},
        {"pause longer than the time since the start", 10100, 300, 10000, 0, 100},
        {"pause near 2^32", 10100, 0xFFFFFFF0u, 10000, 0, 100},
        {"tick count wrapped since the start", 0x100, 0, 0xFFFFFF00u, 5120000, 512},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const EventTime t = ComputeEventTime(c.tick, c.pause, c.adjustedStart, kStart);
        EXPECT_EQ(t.elapsed, c.elapsed);
        EXPECT_DOUBLE_EQ(t.date, kStart + c.dateOffsetMs / kMsPerDay);
    }
}
