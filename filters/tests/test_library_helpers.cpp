// The library's free helpers: lossless bitmap pixel order, file freshness,
// caption wrapping and caption font measures.
#include <filters/LibraryHelpers.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

// Calls the free helpers directly and compares their results with exact values, or with bounds
// where the installed fonts decide. The pixel conversion and the caption wrapping work in place,
// so those tests check the caller's buffer or string after the call. The file test works in a
// temporary folder, and the font tests measure through a painter on a small image.
TEST(SwfPixelOrder, PixelsBecomeOpaqueArgbOrBigEndianAndFillIsSkipped)
{
    // Two 32-bit pixels a row, no fill.
    std::vector<BYTE> argb = {10, 20, 30, 40, 1, 2, 3, 4};
    SWFBITMAPRECORD r32{2, 1, 32, 0, 0, argb.data()};
    ConvertSwfPixelOrder(r32);
    // The first three bytes of a pixel are reversed behind a new alpha: 10, 20, 30, 40 becomes
    // 255, 30, 20, 10. The old fourth byte is lost.
    EXPECT_EQ((std::vector<BYTE>{255, 30, 20, 10, 255, 3, 2, 1}), argb);

    // Three 16-bit pixels a row: 6 bytes and 2 of fill, two rows.
    std::vector<BYTE> rgb16 = {1, 2, 3, 4, 5, 6, 0xEE, 0xEE, 7, 8, 9, 10, 11, 12, 0xDD, 0xDD};
    // Rows are padded to a multiple of four bytes, so the second row starts at offset 8, not 6.
    // Ignoring the fill would swap the wrong pairs from there on.
    SWFBITMAPRECORD r16{3, 2, 16, 0, 0, rgb16.data()};
    ConvertSwfPixelOrder(r16);
    EXPECT_EQ((std::vector<BYTE>{2, 1, 4, 3, 6, 5, 0xEE, 0xEE, 8, 7, 10, 9, 12, 11, 0xDD, 0xDD}), rgb16);

    // 8-bit pixels, no height, no data: untouched.
    std::vector<BYTE> bytes = {1, 2, 3, 4};
    SWFBITMAPRECORD r8{4, 1, 8, 0, 0, bytes.data()};
    ConvertSwfPixelOrder(r8);
    // The height of zero and the null data pointer are tried separately, as each alone must stop
    // the conversion.
    SWFBITMAPRECORD flat{1, 0, 32, 0, 0, bytes.data()};
    ConvertSwfPixelOrder(flat);
    SWFBITMAPRECORD none{1, 1, 32, 0, 0, nullptr};
    ConvertSwfPixelOrder(none);
    EXPECT_EQ((std::vector<BYTE>{1, 2, 3, 4}), bytes);
}

TEST(TouchFile, AnExistingFileIsMadeFreshAndOthersFail)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("movie.swf");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        // An old date is set first, since a file just written would look fresh even if the call
        // did nothing.
        ASSERT_TRUE(
            f.setFileTime(QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC), QFileDevice::FileModificationTime));
    }
    EXPECT_TRUE(TouchFile(CString(path)));
    EXPECT_GT(QFileInfo(path).lastModified().toUTC().date().year(), 2020);
    EXPECT_FALSE(TouchFile(CString(dir.filePath("missing.swf"))));
    // The folder exists and has a file's name, so existence alone must not count as success.
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.swf"));
    EXPECT_FALSE(TouchFile(CString(dir.filePath("folder.swf"))));
}

TEST(WrapCaptionText, LinesAndCharacterCounts)
{
    // The text is rewritten with a line break after each line, and the result is a count for the
    // line asked for, or 0 when there is no such line. The count is not simply the line's length:
    // "short" gives 6. A word without spaces is cut at the limit, so 23 letters become lines of
    // 10, 10 and 3.
    const struct {
        const char16_t* text;
        int maxLength;
        int lineNumber;
        const char16_t* wrapped;
        int result;
    } cases[] = {
        // The 10-character window "hello big " is cut at its last space.
        {u"hello big world", 10, 1, u"hello\r\nbig world\r\n", 5},
        {u"hello big world", 10, 2, u"hello\r\nbig world\r\n", 15},
        {u"hello big world", 10, 3, u"hello\r\nbig world\r\n", 0},
        {u"abcdefghijklmnopqrstuvw", 10, 3, u"abcdefghij\r\nklmnopqrst\r\nuvw\r\n", 25},
        {u"short", 10, 1, u"short\r\n", 6},
        // Each later paragraph starts at its carriage return; its line feed goes.
        {u"one\r\ntwo", 10, 2, u"one\r\ntwo\r\n", 9},
        {u"", 10, 1, u"", 0},
    };
    for (const auto& c : cases) {
        // Each case needs its own copy, because the call changes the string; the messages
        // therefore print the original.
        CString text(c.text);
        EXPECT_EQ(c.result, WrapCaptionText(text, c.maxLength, c.lineNumber)) << CString(c.text).toUtf8();
        EXPECT_EQ(CString(c.wrapped).qt(), text.qt()) << CString(c.text).toUtf8();
    }
}

TEST(CaptionFont, SizesFitTheWidthAndHeightsGrowWithTheFont)
{
    QImage canvas(16, 16, QImage::Format_ARGB32);
    QPainter painter(&canvas);
    const QString family = QStringLiteral("Arial");
    // A width of 1 and one of 100000 pin the two ends of the range, 8 and 23.
    EXPECT_EQ(8, FitCaptionFontSize(1, &painter, family, 40)) << "nothing fits";
    EXPECT_EQ(23, FitCaptionFontSize(100000, &painter, family, 40)) << "everything fits";
    // The exact size depends on the font's measures, so it is only required to lie strictly
    // between the ends, and a narrower width must not give a larger size.
    const int mid = FitCaptionFontSize(400, &painter, family, 40);
    EXPECT_GT(mid, 8);
    EXPECT_LT(mid, 23);
    EXPECT_LE(FitCaptionFontSize(300, &painter, family, 40), mid);

    const int h12 = GetCaptionLineHeight(12, &painter, family);
    const int h24 = GetCaptionLineHeight(24, &painter, family);
    EXPECT_GE(h12, 12);
    EXPECT_GT(h24, h12);
    // An unknown family measures as the generic sans-serif one.
    EXPECT_EQ(GetCaptionLineHeight(20, &painter, QStringLiteral("sans-serif")),
              GetCaptionLineHeight(20, &painter, QStringLiteral("No Such Family 123")));
    // A null painter is allowed and must give the same height as the painter on the canvas.
    EXPECT_EQ(h12, GetCaptionLineHeight(12, nullptr, family));
}
