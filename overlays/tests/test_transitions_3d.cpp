// The three-dimensional transitions on solid pictures, where A's and B's
// places follow from the motion alone, and their column and vector helpers.
#include "OverlayTestUtil.h"
#include "TransitionFrames.h"

#include <overlays/LockedBitmap.h>
#include <overlays/SolidTransitions.h>
#include <overlays/Transitions.h>
#include <overlays/Vector3.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

// Names of its own: the file shares a compile unit with its neighbours.
namespace test_transitions_3d {

using transitiontest::Frames;

namespace {

struct Size {
    int w, h;
};
const Size kSizes[] = {{7, 5}, {33, 17}, {9, 2300}};

std::vector<std::uint8_t> Transit(const char16_t* name, const Frames& f, double x)
{
    std::vector<std::uint8_t> out = f.b;
    ApplyTransition(f.a.data(), out.data(), x, &f.header, name, 0);
    return out;
}

// The picture's colour bytes with 0xFF in the fourth, as drawn pixels carry.
std::uint32_t Drawn(const Frames& f, const std::vector<std::uint8_t>& picture)
{
    return (f.Pixel(picture, 0, 0) & 0x00FFFFFFu) | 0xFF000000u;
}

void SavePicture(const Frames& f, const std::vector<std::uint8_t>& out, const QString& name)
{
    if (f.h > 100)
        return;
    QImage image(out.data(), f.w, f.h, f.w * 4, QImage::Format_RGB32);
    overlaytest::SavePng(image.scaled(f.w * 8, f.h * 8), "transitions-3d", name);
}

// Every pixel is one of the given values.
void ExpectAll(const Frames& f, const std::vector<std::uint8_t>& out, std::uint32_t value, const char* what)
{
    for (int row = 0; row < f.h; ++row)
        for (int c = 0; c < f.w; ++c)
            ASSERT_EQ(f.Pixel(out, c, row), value) << what << " " << f.w << "x" << f.h << " at " << c << "," << row;
}

TEST(SolidTransitionsTest, EndsShowTheirPictures)
{
    for (const Size size : kSizes) {
        const Frames f(size.w, size.h, true);
        const std::uint32_t a = Drawn(f, f.a), b = Drawn(f, f.b);
        ExpectAll(f, Transit(u"CubeRotate", f, 0), a, "CubeRotate 0");
        ExpectAll(f, Transit(u"CubeRotate", f, 1), b, "CubeRotate 1");
        // The fold runs from B to A.
        ExpectAll(f, Transit(u"SimpleFold", f, 0), b, "SimpleFold 0");
        // At the end the flat left edge lies a hair behind the picture plane,
        // so its projection starts past column 0, which stays uncovered.
        const std::vector<std::uint8_t> folded = Transit(u"SimpleFold", f, 1);
        for (int row = 0; row < f.h; ++row) {
            ASSERT_EQ(f.Pixel(folded, 0, row), 0u);
            for (int c = 1; c < f.w; ++c)
                ASSERT_EQ(f.Pixel(folded, c, row), a) << "SimpleFold 1 at " << c << "," << row;
        }
        ExpectAll(f, Transit(u"Flip", f, 0), a, "Flip 0");
        ExpectAll(f, Transit(u"Flip", f, 1), b, "Flip 1");
        ExpectAll(f, Transit(u"PageTurn", f, 0), a, "PageTurn 0");
        ExpectAll(f, Transit(u"PageRoll", f, 0), a, "PageRoll 0");
        // At the end the curl's loop stops at once and B is copied in as it is.
        ExpectAll(f, Transit(u"PageTurn", f, 1), f.Pixel(f.b, 0, 0), "PageTurn 1");
        ExpectAll(f, Transit(u"PageRoll", f, 1), f.Pixel(f.b, 0, 0), "PageRoll 1");
        // Edge-on at the midpoint: nothing is drawn.
        ExpectAll(f, Transit(u"Flip", f, 0.5), 0, "Flip 0.5");
    }
}

TEST(SolidTransitionsTest, MidpointsDrawOnlyPicturesOrLeaveZeroes)
{
    for (const char16_t* name : {u"CubeRotate", u"SimpleFold", u"PageTurn", u"PageRoll", u"Flip"}) {
        for (const Size size : kSizes) {
            const Frames f(size.w, size.h, true);
            const std::vector<std::uint8_t> out = Transit(name, f, 0.5);
            SavePicture(f, out, QString::fromUtf16(name) + QString("-%1x%2").arg(f.w).arg(f.h));
            for (int row = 0; row < f.h; ++row) {
                for (int c = 0; c < f.w; ++c) {
                    const std::uint32_t p = f.Pixel(out, c, row);
                    // Uncovered pixels keep zero bytes; drawn ones carry 0xFF;
                    // the page curls copy B's uncovered part as it is.
                    ASSERT_TRUE(p == 0 || (p >> 24) == 0xFF || p == f.Pixel(f.b, c, row))
                        << CString(name).toUtf8() << " " << std::hex << p;
                }
            }
        }
    }
}

TEST(SolidTransitionsTest, CubeAtTheMidpointShowsBothFacesWithBlackAboveTheFarEdges)
{
    const Frames f(33, 17, true);
    const std::vector<std::uint8_t> out = Transit(u"CubeRotate", f, 0.5);
    const std::uint32_t a = Drawn(f, f.a), b = Drawn(f, f.b);
    const int middle = f.h / 2;
    // B's face comes in on the left, A's turns away on the right.
    EXPECT_EQ(f.Pixel(out, 4, middle), b);
    EXPECT_EQ(f.Pixel(out, f.w - 5, middle), a);
    EXPECT_EQ(f.Pixel(out, 0, 0), 0u);
    EXPECT_EQ(f.Pixel(out, f.w - 1, 0), 0u);
    EXPECT_EQ(f.Pixel(out, 0, f.h - 1), 0u);
    EXPECT_EQ(f.Pixel(out, f.w - 1, f.h - 1), 0u);
    // The near edge in the middle spans the whole height.
    EXPECT_NE(f.Pixel(out, 16, 0), 0u);
    EXPECT_NE(f.Pixel(out, 16, f.h - 1), 0u);
}

TEST(SolidTransitionsTest, BilinearBlendWeighsFourSamples)
{
    EXPECT_EQ(BlendBilinear(0x00102030, 0, 0, 0, 0, 0), 0xFF102030u);
    EXPECT_EQ(BlendBilinear(0, 0x00FFFFFF, 0, 0, 128, 0), 0xFF7F7F7Fu);
    EXPECT_EQ(BlendBilinear(0x00000000, 0x00000000, 0x00FF0000, 0x00FF0000, 64, 192), 0xFFBF0000u);
    EXPECT_EQ(BlendBilinear(0x00404040, 0x00404040, 0x00404040, 0x00404040, 77, 200), 0xFF404040u);
}

TEST(SolidTransitionsTest, ColumnsOnTheTextureBorderBlendWithTheSurface)
{
    QImage texture(4, 4, QImage::Format_RGB32);
    texture.fill(0xFFFFFFFFu);
    QImage target(4, 4, QImage::Format_RGB32);
    std::memset(target.bits(), 0, static_cast<std::size_t>(target.sizeInBytes()));
    LockedBitmap source(&texture, LockedBitmap::Read);
    LockedBitmap surface(&target, LockedBitmap::Write);
    // Half a texel left of the first column: half surface, half texture.
    DrawTextureColumn(source, surface, 0, -0.5, 0, 1);
    EXPECT_EQ(surface.Row(1)[0], 0xFF7F7F7Fu);
    // Past the last column nothing is drawn; a zero step draws nothing.
    DrawTextureColumn(source, surface, 1, 4.0, 0, 1);
    DrawTextureColumn(source, surface, 2, 1.0, 0, 0);
    EXPECT_EQ(surface.Row(1)[1], 0u);
    EXPECT_EQ(surface.Row(1)[2], 0u);
    // Magnified by 2 about the centre: rows 1 to 2 of the texture fill it.
    DrawScaledColumn(source, surface, 3, 1.0, 0.5);
    EXPECT_EQ(surface.Row(0)[3], 0xFFFFFFFFu);
    EXPECT_EQ(surface.Row(3)[3], 0xFFFFFFFFu);
}

TEST(SolidTransitionsTest, VectorsRotateAboutAnAxis)
{
    const Vector3 v = Rotate({1, 0, 0}, {0, 1, 0}, 2 * std::acos(0.0) / 2);
    EXPECT_NEAR(v.x, 0, 1e-12);
    EXPECT_NEAR(v.z, 1, 1e-12);
    const Vector3 zero = Normalise({0, 0, 0});
    EXPECT_EQ(zero.x, 0);
    EXPECT_NEAR(Length(Normalise({3, 4, 12})), 1, 1e-12);
    EXPECT_EQ(Cross({1, 0, 0}, {0, 1, 0}).z, 1);
}

TEST(LockedBitmapTest, LocksGiveRowsAndPutConvertedWritesBack)
{
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(0x80102030u);
    {
        LockedBitmap lock(&image, LockedBitmap::ReadWrite, QImage::Format_RGB32);
        ASSERT_TRUE(lock.IsLocked());
        EXPECT_EQ(lock.Width, 3);
        EXPECT_EQ(lock.Stride, 12);
        lock.Row(1)[2] = 0xFF405060u;
    }
    EXPECT_EQ(image.format(), QImage::Format_ARGB32);
    EXPECT_EQ(image.pixel(2, 1), 0xFF405060u);
    QImage empty;
    LockedBitmap none(&empty, LockedBitmap::Read);
    EXPECT_FALSE(none.IsLocked());
    LockedBitmap owned(new QImage(2, 2, QImage::Format_ARGB32), LockedBitmap::Read, QImage::Format_Invalid, true);
    EXPECT_TRUE(owned.IsLocked());
}

} // namespace

} // namespace test_transitions_3d
