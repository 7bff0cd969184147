// The composer's scalers: nothing is written past the rows given, whatever
// the width (swscale writes runs of 16 pixels); a picture converted on
// several threads is the same, byte for byte, as on one, whether it keeps
// its size or is stretched, laid top down or from the bottom up; rows lent
// as BGRA convert as a frame does; threads only for large pictures.
#include <platform/dshow/editing/Scaler_p.h>

#include <platform/dshow/ffmpeg/FFmpegCommon_p.h>

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace tavex::dshow::editing;

namespace {

tavex::dshow::ffmpeg::FramePtr Gradient(int width, int height)
{
    tavex::dshow::ffmpeg::FramePtr f(av_frame_alloc());
    f->width = width;
    f->height = height;
    f->format = AV_PIX_FMT_YUV420P;
    if (av_frame_get_buffer(f.get(), 0) < 0)
        return nullptr;
    for (int p = 0; p < 3; ++p)
        for (int y = 0; y < (p ? (height + 1) / 2 : height); ++y)
            for (int x = 0; x < (p ? (width + 1) / 2 : width); ++x)
                f->data[p][std::ptrdiff_t(y) * f->linesize[p] + x] = uint8_t(x * 7 + y * 13 + p * 50 + x * y);
    return f;
}

// Rows of dw * 4 bytes with a guard row on either side, drawn top down or
// bottom up.
std::vector<uint8_t> Scaled(const AVFrame* frame, int dw, int dh, int threads, bool bottomUp)
{
    const int stride = dw * 4;
    std::vector<uint8_t> out(std::size_t(stride) * (dh + 2), 0xAB);
    SwsContext* sws = NewScaler(frame->width, frame->height, AVPixelFormat(frame->format), dw, dh, threads);
    EXPECT_TRUE(sws);
    if (!sws)
        return out;
    uint8_t* first = out.data() + stride;
    std::vector<unsigned char> scratch;
    EXPECT_TRUE(bottomUp ? ScaleFrame(sws, frame, first + std::ptrdiff_t(dh - 1) * stride, -stride, dw, dh, &scratch)
                         : ScaleFrame(sws, frame, first, stride, dw, dh, &scratch));
    sws_freeContext(sws);
    return out;
}

TEST(ComposerScaler, ManyThreadsGiveTheBytesOfOne)
{
    struct Case {
        int sw, sh, dw, dh;
    };
    const std::vector<Case> cases = {
        {1280, 720, 1280, 720},  // as it is
        {1920, 1080, 1920, 1080},
        {1278, 718, 1278, 718},  // widths swscale writes past, rows that do not split evenly
        {1272, 720, 1272, 720},
        {1370, 770, 1370, 770},
        {1288, 722, 644, 361},
        {640, 360, 1280, 720},   // stretched up
        {1920, 1080, 1024, 768}, // down, another shape
    };
    for (const Case& c : cases)
        for (bool bottomUp : {false, true}) {
            const auto frame = Gradient(c.sw, c.sh);
            ASSERT_TRUE(frame);
            const std::vector<uint8_t> one = Scaled(frame.get(), c.dw, c.dh, 1, bottomUp);
            const std::size_t guard = std::size_t(c.dw) * 4;
            // Each guard row untouched, the picture between them drawn.
            EXPECT_EQ(std::vector<uint8_t>(one.begin(), one.begin() + std::ptrdiff_t(guard)),
                      std::vector<uint8_t>(guard, 0xAB));
            EXPECT_EQ(std::vector<uint8_t>(one.end() - std::ptrdiff_t(guard), one.end()),
                      std::vector<uint8_t>(guard, 0xAB));
            EXPECT_NE(one[guard + 3], 0xAB);
            for (int threads : {2, 3, 4})
                EXPECT_TRUE(Scaled(frame.get(), c.dw, c.dh, threads, bottomUp) == one)
                    << c.sw << "x" << c.sh << " to " << c.dw << "x" << c.dh << " on " << threads << " threads"
                    << (bottomUp ? ", bottom up" : "");
        }
}

TEST(ComposerScaler, BottomUpRowsAreTheTopDownOnesInTurn)
{
    const auto frame = Gradient(1280, 720);
    ASSERT_TRUE(frame);
    const std::vector<uint8_t> down = Scaled(frame.get(), 1280, 720, 4, false);
    const std::vector<uint8_t> up = Scaled(frame.get(), 1280, 720, 4, true);
    const std::size_t stride = 1280 * 4;
    for (int y = 0; y < 720; y += 71)
        EXPECT_TRUE(std::equal(down.begin() + std::ptrdiff_t((1 + y) * stride),
                               down.begin() + std::ptrdiff_t((2 + y) * stride),
                               up.begin() + std::ptrdiff_t((720 - y) * stride)))
            << "row " << y;
}

TEST(ComposerScaler, BgraRowsLentAsAFrameConvertLikeAnyOther)
{
    const int w = 1270, h = 100;
    std::vector<uint8_t> rows(std::size_t(w) * 4 * h);
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = uint8_t(i * 31 + i / 4096);
    const auto frame = BorrowBgra(rows.data(), w, h);
    ASSERT_TRUE(frame);
    // Same size: the very bytes, nothing past them written.
    EXPECT_TRUE(std::equal(rows.begin(), rows.end(), Scaled(frame.get(), w, h, 1, false).begin() + w * 4));
    // Stretched: the same on one thread and on four.
    EXPECT_TRUE(Scaled(frame.get(), 1920, 1080, 4, true) == Scaled(frame.get(), 1920, 1080, 1, true));
}

TEST(ComposerScaler, OnlyLargePicturesOnAFewProcessorsTakeThreads)
{
    struct Case {
        int dw, dh, processors, threads;
    };
    const std::vector<Case> cases = {
        {320, 240, 16, 1}, {800, 600, 16, 1}, {1280, 720, 1, 1}, {1280, 720, 2, 1}, {1280, 720, 3, 3},
        {1280, 720, 4, 4}, {1920, 1080, 15, 4}, {0, 720, 15, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScalerThreads(c.dw, c.dh, c.processors), c.threads)
            << c.dw << "x" << c.dh << " on " << c.processors << " processors";
}

} // namespace
