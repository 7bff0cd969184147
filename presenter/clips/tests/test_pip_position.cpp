// The picture-in-picture record: defaults, the stored default of exactly 64
// bytes, the archive form, pixel conversions, and drawing with opacity.
#include "ClipTestSupport.h"

#include <presenter/clips/PIPPosition.h>

#include <platform/win/AppProfile.h>
#include <platform/win/Registry.h>

#include <QImage>
#include <QPainter>

using namespace clip_test;

namespace {

// Both the record's constructor and the tests' direct profile calls use this section, so they read
// and write the same entry.
constexpr const WCHAR* kSection = u"1.0\\Tavex Manager\\Presenter";

// Gives each test a profile of its own over an emptied registry. CPIPPosition is handed only a
// section name, never a profile, so the fixture has to install its profile as the process-wide
// one.
class PIPPositionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tavex::ResetRegistryForTesting();
        profile = std::make_unique<CWinAppProfile>();
        profile->SetRegistryKey(u"Plindorex", u"Tavex");
        // Remembered before the replacement, so that TearDown can put back whatever profile was
        // installed before.
        previous = AfxGetAppProfile();
        AfxSetAppProfile(profile.get());
    }
    void TearDown() override
    {
        // The global pointer is restored while the fixture's profile still exists. The member is
        // destroyed after TearDown, and the global would otherwise point at freed memory.
        AfxSetAppProfile(previous);
        tavex::ResetRegistryForTesting();
    }
    std::unique_ptr<CWinAppProfile> profile;
    CWinAppProfile* previous = nullptr;
};

} // namespace

TEST_F(PIPPositionTest, DefaultsAndTheStoredDefaultOfExactly64Bytes)
{
    CPIPPosition fresh(kSection);
    EXPECT_TRUE(fresh.IsShown());
    const RECT r = fresh.GetPercentRect();
    EXPECT_EQ(r.left, 70);
    EXPECT_EQ(r.top, 70);
    EXPECT_EQ(r.right, 95);
    EXPECT_EQ(r.bottom, 95);
    EXPECT_EQ(fresh.GetOpacity(), 90);

    // If these zeros were taken as a record, the opacity would no longer be 90, so equality with a
    // fresh record shows that an entry of the wrong length leaves the defaults alone.
    const BYTE sixty[60] = {0};
    ASSERT_TRUE(profile->WriteProfileBinary(kSection, u"Default PIP Position", sixty, 60));
    EXPECT_TRUE(CPIPPosition(kSection) == fresh) << "60 bytes are ignored";

    CPIPPosition saved(kSection);
    saved.SetShown(FALSE);
    saved.SetOpacity(40);
    // The edges are whole percents of the frame: 100 of 1000 and 50 of 500 are 10, 300 of 1000 and
    // 150 of 500 are 30. That is why the pixels can be compared exactly after loading.
    saved.FromPixels(RECT{100, 50, 300, 150}, 1000, 500);
    ASSERT_TRUE(saved.SaveDefault());
    const CPIPPosition loaded(kSection);
    EXPECT_TRUE(loaded == saved);
    RECT pixels{};
    loaded.ToPixels(pixels, 1000, 500);
    EXPECT_EQ(pixels.left, 100);
    EXPECT_EQ(pixels.bottom, 150);
    std::vector<BYTE> bytes;
    ASSERT_TRUE(profile->GetProfileBinary(kSection, u"Default PIP Position", bytes));
    EXPECT_EQ(bytes.size(), 64u);
}

TEST(PIPPosition, PixelsArchiveAndEquality)
{
    CPIPPosition pip;
    RECT r{};
    // The results are cut, not rounded: 70 percent of 1024 is 716.8 and gives 716, and 95 percent
    // of 768 is 729.6 and gives 729.
    pip.ToPixels(r, 1024, 768);
    EXPECT_EQ(r.left, 716);
    EXPECT_EQ(r.top, 537);
    EXPECT_EQ(r.right, 972);
    EXPECT_EQ(r.bottom, 729);
    RECT unchanged{1, 2, 3, 4};
    // A frame without width leaves the caller's rectangle as it was.
    pip.ToPixels(unchanged, 0, 768);
    EXPECT_EQ(unchanged.right, 3);

    // Holding only whole percents would not pass here: 13 of 1023 pixels is about 1.27 percent,
    // and 1 percent gives back 10 pixels, three off. Some rectangles also reach past the small 37
    // x 29 frame and still have to come back within one pixel.
    for (const RECT& rect : {RECT{0, 0, 1, 1}, RECT{13, 17, 211, 199}, RECT{333, 251, 640, 480}, RECT{99, 1, 101, 3}}) {
        for (auto [w, h] : {std::pair{640, 480}, std::pair{1023, 767}, std::pair{37, 29}}) {
            CPIPPosition p;
            p.FromPixels(rect, w, h);
            RECT back{};
            p.ToPixels(back, w, h);
            EXPECT_LE(std::abs(back.left - rect.left), 1);
            EXPECT_LE(std::abs(back.top - rect.top), 1);
            EXPECT_LE(std::abs(back.right - rect.right), 1);
            EXPECT_LE(std::abs(back.bottom - rect.bottom), 1);
        }
    }

    CPIPPosition stored;
    stored.SetOpacity(55);
    // In a 100 x 100 frame pixels and percents are the same numbers, so the edges can be
    // recognised in the bytes below.
    stored.FromPixels(RECT{10, 20, 30, 40}, 100, 100);
    const Bytes bytes = Stored([&](CArchive& ar) { stored.Serialize(ar); });
    // Six little-endian 32-bit values: the shown flag, left, top, right, bottom and the opacity.
    EXPECT_EQ(bytes, (Bytes{1, 0, 0, 0, 10, 0, 0, 0, 20, 0, 0, 0, 30, 0, 0, 0, 40, 0, 0, 0, 55, 0, 0, 0}));
    CPIPPosition read;
    ASSERT_TRUE(LoadedToEnd(bytes, [&](CArchive& ar) { read.Serialize(ar); }));
    EXPECT_TRUE(read == stored);
    read.SetOpacity(56);
    EXPECT_FALSE(read == stored);
}

TEST(PIPPosition, DrawingWithOpacityBlendsTheImageIntoItsRectangle)
{
    QImage frame(100, 100, QImage::Format_ARGB32);
    frame.fill(qRgb(0, 0, 0));
    QImage camera(10, 10, QImage::Format_ARGB32);
    camera.fill(qRgb(200, 100, 0));
    {
        // The inner block ends the painter before the frame's pixels are read.
        QPainter painter(&frame);
        // The four numbers are edges, not a position and a size, and the right and bottom ones lie
        // outside: pixels at x 60 and y 50 stay black. At opacity 50 over black, red 200 becomes
        // about 100 and green 100 about 50.
        DrawImageWithOpacity(painter, camera, 20, 30, 60, 50, 50);
    }
    const QRgb inside = frame.pixel(40, 40);
    EXPECT_NEAR(qRed(inside), 100, 2);
    EXPECT_NEAR(qGreen(inside), 50, 2);
    EXPECT_EQ(frame.pixel(19, 40), qRgb(0, 0, 0));
    EXPECT_EQ(frame.pixel(60, 40), qRgb(0, 0, 0));
    EXPECT_EQ(frame.pixel(40, 50), qRgb(0, 0, 0));
}
