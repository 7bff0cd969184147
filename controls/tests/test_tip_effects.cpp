// The small DIB and the tooltip backgrounds: rows and pixel order, palette
// blending, the soft bump of the balloons, noise, gradients that keep to
// their span, and tips whose sizes leave the formulas without room.
#include <controls/CeXDib.h>
#include <controls/TipEffects.h>

#include <platform/win/Random.h>

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

using QVXCtrl::CCeXDib;
using QVXCtrl::TipBackground;

TEST(CCeXDib, RowsArePaddedToFourBytesAndTheTopRowIsStoredLast)
{
    CCeXDib dib;
    ASSERT_NE(dib.Create(3, 2, 8), nullptr);
    EXPECT_EQ(dib.GetRowSize(), 4u);
    EXPECT_EQ(dib.GetPaletteSize(), 1024u);
    EXPECT_EQ(dib.GetSize(), 40u + 1024u + 8u);
    EXPECT_EQ(dib.GetHeader().biSizeImage, 8u);
    dib.SetPixelIndex(0, 0, 7);
    EXPECT_EQ(dib.GetBits()[4], 7); // the first byte of the last row in memory
    dib.SetPixelIndex(3, 0, 9);     // outside: ignored
    dib.SetPixelIndex(-1, 0, 9);
    EXPECT_EQ(dib.GetBits()[7], 0);
    dib.SetPaletteIndex(1, 10, 20, 30);
    dib.SetPaletteIndex(256, 1, 1, 1); // outside the palette
    const RGBQUAD e = dib.GetPaletteEntry(1);
    EXPECT_EQ(e.rgbRed, 10);
    EXPECT_EQ(e.rgbBlue, 30);
    dib.BlendPalette(RGB(200, 100, 50), 150); // limited to 100 %
    const RGBQUAD b = dib.GetPaletteEntry(1);
    EXPECT_EQ(b.rgbRed, 200);
    EXPECT_EQ(b.rgbGreen, 100);
    EXPECT_EQ(b.rgbBlue, 50);
    CCeXDib one;
    ASSERT_NE(one.Create(9, 1, 1), nullptr);
    EXPECT_EQ(one.GetRowSize(), 4u);
    EXPECT_EQ(one.GetPaletteSize(), 8u);
}

TEST(CCeXDib, SizesItsHeaderCannotHoldGiveNull)
{
    CCeXDib dib;
    EXPECT_EQ(dib.Create(70000, 70000, 8), nullptr);
    EXPECT_EQ(dib.Create(-1, 10, 8), nullptr);
    EXPECT_EQ(dib.GetBits(), nullptr);
    dib.Clear(3); // nothing held: nothing done
    dib.SetPixelIndex(0, 0, 1);
    EXPECT_NE(dib.Create(0, 0, 8), nullptr);
}

TEST(CCeXDib, DrawsItsRowsTopDownThroughThePalette)
{
    CCeXDib dib;
    dib.Create(2, 2, 8);
    dib.SetPaletteIndex(1, 255, 0, 0);
    dib.SetPixelIndex(1, 0, 1); // top right
    QImage target(4, 4, QImage::Format_RGB32);
    target.fill(Qt::white);
    QPainter painter(&target);
    dib.Draw(&painter, 1, 1);
    painter.end();
    EXPECT_EQ(target.pixelColor(2, 1), QColor(255, 0, 0));
    EXPECT_EQ(target.pixelColor(1, 2), QColor(0, 0, 0));
    EXPECT_EQ(target.pixelColor(0, 0), QColor(Qt::white));
}

TipBackground Balloon(DWORD effect, BYTE granularity)
{
    TipBackground bg;
    bg.effect = effect;
    bg.granularity = granularity;
    bg.start = 0xE0FFFF;
    bg.middle = 0xCCFFFF;
    bg.end = 0xAAFFFF;
    return bg;
}

// The value of effect 13 before the noise (granularity g).
int SoftBump(int r, int c, int w, int h, int g)
{
    const int ar = (r * 255) / h - 127;
    const int ac = (255 * (w - c)) / w - 127;
    int v = 128 + ((ar * ar * ar / 16384 + ac * ac * ac / 16384) * (128 - g)) / 128;
    return std::clamp(v, g, 255 - g);
}

TEST(TipEffects, TheSoftBumpIsLitFromTheTopLeftWithinOneOfItsValue)
{
    tavex::win::srand(7);
    CCeXDib dib;
    QVXCtrl::BuildEffectImage(dib, 100, 50, Balloon(13, 1), 5, 0xE0FFFF);
    int low = 255, high = 0;
    for (int r = 0; r < 50; ++r) {
        for (int c = 0; c < 100; ++c) {
            const int v = dib.GetBits()[static_cast<size_t>(r) * dib.GetRowSize() + static_cast<size_t>(c)];
            const int expected = SoftBump(r, c, 100, 50, 1);
            EXPECT_GE(expected, 1);
            EXPECT_LE(expected, 254);
            EXPECT_GE(v, expected - 1);
            EXPECT_LE(v, expected + 1);
            low = std::min(low, v);
            high = std::max(high, v);
        }
    }
    // Top left (row 49 from the bottom, column 0) bright, bottom right dark.
    EXPECT_GT(dib.GetPixelIndex(0, 0), 200);
    EXPECT_LT(dib.GetPixelIndex(99, 49), 60);
    // The palette: index 255 about the start colour, tinted 5 % towards it.
    const RGBQUAD top = dib.GetPaletteEntry(255);
    EXPECT_EQ(top.rgbBlue, 0xE0);
    const RGBQUAD bottom = dib.GetPaletteEntry(0);
    EXPECT_EQ(bottom.rgbBlue, (0xE0 * 5 + 0xAA * 95) / 100);
}

TEST(TipEffects, GranularityZeroAddsNoiseOnlyWhenRandAnswersItsLargestValue)
{
    // Find a seed whose first pixels meet 32767 once.
    CCeXDib dib;
    unsigned seed = 1;
    int hits = 0;
    for (; seed < 400000 && hits == 0; ++seed) {
        tavex::win::CrtRandom probe(seed);
        for (int i = 0; i < 64; ++i)
            hits += probe.Next() == 32767;
    }
    ASSERT_GT(hits, 0);
    --seed;
    tavex::win::srand(seed);
    QVXCtrl::BuildEffectImage(dib, 64, 1, Balloon(9, 0), 0, 0);
    tavex::win::CrtRandom replay(seed);
    for (int c = 0; c < 64; ++c) {
        const int noise = replay.Next() == 32767 ? 1 : 0;
        EXPECT_EQ(dib.GetBits()[c], 0 + noise) << c; // row 0: (0 x e) / H
    }
}

TEST(TipEffects, AGradientNarrowerThanItsBandsKeepsToItsSpan)
{
    QImage image(100, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QVXCtrl::DrawGradient(&painter, RECT{30, 0, 70, 10}, RGB(0, 0, 0), RGB(252, 252, 252), true);
    painter.end();
    EXPECT_EQ(image.pixelColor(29, 5), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(70, 5), QColor(Qt::white));
    EXPECT_LT(image.pixelColor(30, 5).red(), 8); // band 0 has no width here
    EXPECT_LT(image.pixelColor(69, 5).red(), 252);
    EXPECT_GT(image.pixelColor(69, 5).red(), 200);
    // An effect of 16 paints nothing.
    QImage other(10, 10, QImage::Format_RGB32);
    other.fill(Qt::white);
    QPainter p2(&other);
    CCeXDib none;
    QVXCtrl::PaintBackground(&p2, RECT{0, 0, 10, 10}, Balloon(16, 1), none);
    p2.end();
    EXPECT_EQ(other.pixelColor(5, 5), QColor(Qt::white));
}

TEST(TipEffects, EveryEffectEndsCleanlyAtSizesThatLeaveItNoRoom)
{
    const std::pair<int, int> sizes[] = {{1, 1}, {100, 1}, {1, 100}, {5, 5}, {40000, 2}, {2, 40000}, {0, 10}, {10, 0}};
    for (DWORD effect = 0; effect <= 16; ++effect) {
        for (auto [w, h] : sizes) {
            CCeXDib dib;
            QVXCtrl::BuildEffectImage(dib, w, h, Balloon(effect, static_cast<BYTE>(effect * 17)), 5, 0xE0FFFF);
            if (effect >= 7 && effect <= 15)
                EXPECT_NE(dib.GetBits(), nullptr) << effect << " " << w << "x" << h;
        }
    }
    // Effect 14 on a tip of one row has no bevel: the row is the bump and its noise only.
    CCeXDib flat;
    tavex::win::srand(3);
    QVXCtrl::BuildEffectImage(flat, 30, 1, Balloon(14, 0), 0, 0);
    // Row 0 of 1: a = -127, a^3 / 16384 = -125, so 128 - 125 = 3, plus noise 0 or 1.
    for (int c = 0; c < 30; ++c) {
        EXPECT_GE(flat.GetBits()[c], 3);
        EXPECT_LE(flat.GetBits()[c], 4);
    }
}

} // namespace
