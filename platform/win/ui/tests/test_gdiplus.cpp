// Bitmaps over DIB bytes: a bottom-up picture reads top-down while the view
// lives and gets its row order back afterwards; what cannot be drawn
// through gives a null view.
#include <platform/win/ui/GdiPlus.h>

#include <QPainter>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

BITMAPINFOHEADER Dib(int width, int height, int bits)
{
    BITMAPINFOHEADER h{};
    h.biSize = sizeof(h);
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bits);
    return h;
}

} // namespace

TEST(DibView, BottomUpRowsAreSeenTopDownAndRestored)
{
    // Three rows of 2 pixels; memory row 0 is the picture's bottom.
    std::vector<BYTE> bytes(2 * 4 * 3, 0);
    for (int row = 0; row < 3; ++row)
        std::memset(&bytes[row * 8], 10 * (row + 1), 8);
    const std::vector<BYTE> before = bytes;
    {
        CDibView view(bytes.data(), bytes.size(), Dib(2, 3, 32));
        ASSERT_FALSE(view.IsNull());
        EXPECT_EQ(30, qRed(view.Image()->pixel(0, 0))) << "top row";
        QPainter p(view.Image());
        p.fillRect(QRect(0, 0, 2, 1), QColor(255, 0, 0));
    }
    // The painted top row is the last row in memory; the others are as they were.
    EXPECT_EQ(255, bytes[16 + 2]);
    EXPECT_EQ(0, bytes[16 + 0]);
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + 16, bytes.begin()));

    std::vector<BYTE> topDown = before;
    {
        CDibView view(topDown.data(), topDown.size(), Dib(2, -3, 32));
        ASSERT_FALSE(view.IsNull());
        EXPECT_EQ(10, qRed(view.Image()->pixel(0, 0)));
    }
    EXPECT_EQ(before, topDown);
}

TEST(DibView, NullForOtherDepthsAndShortBuffers)
{
    std::vector<BYTE> bytes(100 * 4, 0);
    EXPECT_TRUE(CDibView(bytes.data(), bytes.size(), Dib(10, 10, 24)).IsNull());
    EXPECT_TRUE(CDibView(bytes.data(), bytes.size() - 1, Dib(10, 10, 32)).IsNull());
    EXPECT_TRUE(CDibView(nullptr, bytes.size(), Dib(10, 10, 32)).IsNull());
    EXPECT_FALSE(CDibView(bytes.data(), bytes.size(), Dib(10, 10, 32)).IsNull());
    // The stride of 321 pixels of 24 bits is padded to 4 bytes.
    EXPECT_EQ(964, CDibView::Stride(Dib(321, 2, 24)));
    EXPECT_EQ(1284, CDibView::Stride(Dib(321, 2, 32)));
}

TEST(GdiplusBitmap, CloneIsArgbAndNullStaysNull)
{
    QImage rgb(4, 3, QImage::Format_RGB888);
    rgb.fill(QColor(1, 2, 3));
    std::unique_ptr<Gdiplus::Bitmap> copy(Gdiplus::Bitmap::CloneARGB(&rgb));
    ASSERT_TRUE(copy);
    EXPECT_EQ(QImage::Format_ARGB32, copy->format());
    EXPECT_EQ(qRgb(1, 2, 3), copy->pixel(3, 2));
    EXPECT_EQ(nullptr, Gdiplus::Bitmap::CloneARGB(nullptr));
    QImage empty;
    EXPECT_EQ(nullptr, Gdiplus::Bitmap::CloneARGB(&empty));
}
