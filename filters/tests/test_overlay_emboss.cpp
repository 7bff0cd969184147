// The watermark's embossed overlay: kernels by direction, the relief against
// an independent reference script, the limits of the relief, and the
// resampling with its colour key at every drawing.
#include <filters/OverlayImageEmboss.h>

#include <platform/testing/TestEnvironment.h>

#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

// Feeds small pictures made in memory to COverlayImageEmboss and checks the kernel it builds, the
// relief it makes and how it draws the result. Rendering does the work in two stages: the overlay
// first replaces its picture with a prepared copy, then draws that copy into the frame. Relief
// stops after the first stage by passing no frame and reads the prepared picture back, while the
// last test renders twice into a real one. The frame header given to Render carries the same size
// as MovieWidth and MovieHeight.
BITMAPINFOHEADER FrameHeader(int w, int h)
{
    BITMAPINFOHEADER bi{};
    bi.biSize = sizeof(bi);
    bi.biWidth = w;
    bi.biHeight = h;
    bi.biBitCount = 32;
    return bi;
}

// Embosses the picture at its own size and returns the overlay's new picture.
QImage Relief(const QImage& picture, int direction, int depth)
{
    COverlayImageEmboss overlay;
    // The overlay gets its own copy, since Render replaces its picture while the caller still
    // compares against the original.
    overlay.SetSourceImage(new QImage(picture));
    overlay.Emboss = TRUE;
    overlay.EmbossDirection = direction;
    overlay.EmbossDepth = depth;
    overlay.SmoothScale = FALSE;
    overlay.MovieWidth = picture.width();
    overlay.MovieHeight = picture.height();
    // The target is exactly as large as the picture, so no resampling is mixed into the relief.
    overlay.SetDestRect(0, 0, picture.width(), picture.height());
    BITMAPINFOHEADER bi = FrameHeader(picture.width(), picture.height());
    // With no frame there is nothing to draw on, but the relief is still prepared, as the cleared
    // EmbossPending shows.
    overlay.Render(nullptr, &bi, 0, 0);
    EXPECT_FALSE(overlay.EmbossPending);
    return overlay.CurrentImage()->convertToFormat(QImage::Format_ARGB32);
}

// Grey blocks, a ramp and a diagonal: edges in every direction.
QImage Pattern()
{
    QImage p(24, 18, QImage::Format_ARGB32);
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) {
            // Squares of 6 pixels alternate between 20 and 230: at (6, 0) the sum is 1, giving
            // 230, and at (6, 6) it is 2, giving 20.
            int g = (x / 6 + y / 6) % 2 ? 230 : 20;
            // Right of the diagonal a ramp of 9 per column takes over. Its highest value is 23 * 9
            // = 207, so at this width it does not wrap.
            if (x > y + 3)
                g = (x * 9) % 256;
            p.setPixel(x, y, qRgba(g, g, g, 255));
        }
    return p;
}

} // namespace

TEST(EmbossKernel, DirectionsRunClockwiseAndOthersAreFlat)
{
    int k[3][3];
    // The first index is the row: direction 0 has ones along the top, minus ones along the bottom
    // and zeros between.
    COverlayImageEmboss::BuildEmbossKernel(0, 1, k);
    EXPECT_EQ(1, k[0][0]);
    EXPECT_EQ(1, k[0][2]);
    EXPECT_EQ(-1, k[2][1]);
    EXPECT_EQ(0, k[1][0]);
    COverlayImageEmboss::BuildEmbossKernel(3, 1, k);
    EXPECT_EQ(1, k[1][2]);
    EXPECT_EQ(1, k[2][1]);
    EXPECT_EQ(-1, k[0][0]);
    EXPECT_EQ(-1, k[1][0]);
    // The nearest values on either side of the valid range 0 to 7.
    for (int direction : {-1, 8}) {
        COverlayImageEmboss::BuildEmbossKernel(direction, 1, k);
        for (auto& row : k)
            for (int v : row)
                EXPECT_EQ(0, v) << direction;
    }
}

TEST(EmbossRelief, MatchesTheReferenceScriptInEveryDirection)
{
    const QImage input = Pattern();
    for (int direction = 0; direction < 8; ++direction) {
        QProcess script;
        script.start("python3",
                     {tavex::testing::SourceDir() + "/filters/tests/emboss_golden.py", QString::number(input.width()),
                      QString::number(input.height()), QString::number(direction), "20"});
        ASSERT_TRUE(script.waitForStarted());
        script.write(reinterpret_cast<const char*>(input.constBits()), input.sizeInBytes());
        // Ends the script's standard input, so a script that reads to the end of it can go on.
        script.closeWriteChannel();
        ASSERT_TRUE(script.waitForFinished(30000));
        ASSERT_EQ(0, script.exitCode()) << script.readAllStandardError().toStdString();
        const QByteArray golden = script.readAllStandardOutput();
        // The size has to match before the bytes are taken as a picture, or the pixel reads could
        // run past the end of the output.
        ASSERT_EQ(input.sizeInBytes(), golden.size());
        // QImage uses these bytes in place without copying them, so golden must live as long as
        // expected does.
        QImage expected(reinterpret_cast<const uchar*>(golden.constData()), input.width(), input.height(),
                        QImage::Format_ARGB32);
        const QImage relief = Relief(input, direction, 20);
        int worst = 0;
        for (int y = 0; y < input.height(); ++y)
            for (int x = 0; x < input.width(); ++x) {
                const QRgb a = relief.pixel(x, y), b = expected.pixel(x, y);
                // Keeps the largest difference of the whole picture, so one direction gives one
                // verdict; a step of 1 is allowed for rounding.
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qAlpha(a) - qAlpha(b))});
            }
        EXPECT_LE(worst, 1) << "direction " << direction;
    }
}

TEST(EmbossRelief, LimitsFlatPicturesAndTinyOnes)
{
    // Direction 0 at depth 20: white above, black below gives 765 / 6 = 127,
    // 2540, limited to 128; the mirror gives -127.
    QImage edge(3, 3, QImage::Format_ARGB32);
    edge.fill(qRgba(0, 0, 0, 255));
    for (int x = 0; x < 3; ++x)
        edge.setPixel(x, 0, qRgba(255, 255, 255, 255));
    const QImage up = Relief(edge, 0, 20);
    EXPECT_EQ(128, qAlpha(up.pixel(1, 1)));
    EXPECT_EQ(255, qRed(up.pixel(1, 1)));
    EXPECT_EQ(0, qAlpha(up.pixel(0, 0))) << "the border stays transparent";
    const QImage down = Relief(edge, 4, 20);
    EXPECT_EQ(127, qAlpha(down.pixel(1, 1)));
    // The expected values fit red = 127 + relief and alpha = size of the relief: 128 gives 255 and
    // 128, -127 gives 0 and 127, and a flat spot gives 127 and 0.
    EXPECT_EQ(0, qRed(down.pixel(1, 1)));

    const QImage input = Pattern();
    // Two ways to get no relief at all: a depth of 0 in a valid direction, and a direction without
    // a kernel at a normal depth.
    for (const auto& [direction, depth] : {std::pair{0, 0}, std::pair{9, 20}}) {
        const QImage flat = Relief(input, direction, depth);
        // The outermost pixels are left out, as they have no full 3 x 3 neighbourhood.
        for (int y = 1; y < input.height() - 1; ++y)
            for (int x = 1; x < input.width() - 1; ++x)
                ASSERT_EQ(qRgba(127, 127, 127, 0), flat.pixel(x, y)) << direction << " " << depth;
    }
    // Two columns leave no inner pixel, so the whole picture counts as border and must stay
    // transparent.
    QImage thin(2, 40, QImage::Format_ARGB32);
    thin.fill(Qt::white);
    const QImage tiny = Relief(thin, 0, 20);
    for (int y = 0; y < 40; ++y)
        EXPECT_EQ(0, qAlpha(tiny.pixel(0, y)));
}

TEST(EmbossOverlay, ResamplesWithTheColourKeyAtEveryDrawing)
{
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(qRgba(255, 255, 255, 255));
    picture.setPixel(0, 0, qRgba(255, 0, 0, 255));
    COverlayImageEmboss overlay;
    overlay.SetSourceImage(new QImage(picture));
    overlay.UseTColor = TRUE;
    // White has the same value whichever way red and blue are ordered, so this test does not
    // depend on the byte order of the key.
    overlay.clrTransparent = 0xFFFFFF;
    overlay.SmoothScale = FALSE;
    overlay.MovieWidth = 16;
    overlay.MovieHeight = 16;
    // The arguments are the edges, not a size: 8 to 16 and 4 to 12 make an 8 x 8 target. Each
    // source pixel becomes 2 x 2, so the red one covers (8, 4) to (9, 5).
    overlay.SetDestRect(8, 4, 16, 12);
    QImage frame(16, 16, QImage::Format_RGB32);
    frame.fill(qRgb(0, 0, 255));
    BITMAPINFOHEADER bi = FrameHeader(16, 16);
    overlay.Render(&frame, &bi, 0, 0);
    EXPECT_EQ(8, overlay.CurrentImage()->width()) << "the picture is now its resampled copy";
    EXPECT_EQ(qRgb(255, 0, 0), frame.pixel(8, 4));
    EXPECT_EQ(qRgb(0, 0, 255), frame.pixel(12, 8)) << "white is keyed out";
    EXPECT_EQ(qRgb(0, 0, 255), frame.pixel(7, 4));
    overlay.Opacity = 0.5f;
    frame.fill(qRgb(0, 0, 0));
    // The second drawing starts from the 8 x 8 copy and uses the new opacity: half of 255 over
    // black is about 128, read at the far corner of the red block.
    overlay.Render(&frame, &bi, 0, 0);
    EXPECT_NEAR(128, qRed(frame.pixel(9, 5)), 2);
    EXPECT_EQ(CString(u"ImageEmboss").qt(), overlay.GetTypeName().qt());
}
