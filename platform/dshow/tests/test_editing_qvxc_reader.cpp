// The render engine's video reader on screen video in the recorder's own
// codec: every frame, asked for in any order, is its own picture, across
// key frames and a dropped (empty) frame, at each depth the codec writes.
#include <platform/dshow/editing/SourceReaders_p.h>
#include <tools/avigen/AviGen.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/frame.h>
}

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

// Names of its own: the file shares a compile unit with its neighbours.
namespace test_editing_qvxc_reader {

using namespace tavex::dshow::editing;
namespace gen = tavex::avigen;

namespace {

constexpr int kWidth = 36, kHeight = 20, kFrames = 24, kRate = 10, kKeyInterval = 8, kDropped = 11;

REFERENCE_TIME Middle(int n)
{
    return REFERENCE_TIME(n) * 10000000 / kRate + 10000000 / kRate / 2;
}

// Whether the picture holds the bottom-up image, row by row.
bool Shows(const Picture& p, const gen::Bytes& image, int bits)
{
    if (!p.frame || p.width != kWidth || p.height != kHeight)
        return false;
    const std::size_t row = std::size_t(kWidth) * std::size_t(bits) / 8;
    const std::size_t stride = (row + 3) & ~std::size_t(3);
    for (int y = 0; y < kHeight; ++y) {
        const uint8_t* shown = p.frame->data[0] + std::ptrdiff_t(y) * p.frame->linesize[0];
        const uint8_t* expected = image.data() + stride * std::size_t(kHeight - 1 - y);
        if (std::memcmp(shown, expected, row) != 0)
            return false;
    }
    return true;
}

class QvxcReaderTest : public ::testing::TestWithParam<int>
{
};

TEST_P(QvxcReaderTest, EveryOrderOfRequestsShowsEachFramesOwnPicture)
{
    const int bits = GetParam();
    std::vector<gen::Bytes> images = gen::PatternImages(kWidth, kHeight, bits, kFrames);
    // The recorder drops an unchanged frame as a chunk of no bytes.
    images[kDropped] = images[kDropped - 1];
    gen::Stream video = gen::QvxcVideo(kWidth, kHeight, bits, images, kKeyInterval, kRate);
    video.chunks[kDropped].data.clear();
    video.chunks[kDropped].key = false;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("screen.avi"));
    ASSERT_TRUE(gen::WriteAvi(path, {video}));

    std::vector<int> forward(kFrames);
    for (int n = 0; n < kFrames; ++n)
        forward[n] = n;
    std::vector<int> backward(forward.rbegin(), forward.rend());
    std::vector<int> shuffled = forward;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    for (const auto& order : {forward, backward, shuffled}) {
        auto reader = OpenVideoSource(CString(reinterpret_cast<const char16_t*>(path.utf16())), 0);
        ASSERT_TRUE(reader && reader->Ok());
        for (int n : order)
            EXPECT_TRUE(Shows(reader->PictureAt(Middle(n)), images[std::size_t(n)], bits)) << "frame " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, QvxcReaderTest, ::testing::Values(16, 24, 32));

// Frames drawn straight into the caller's image, mixed with pictures of the
// reader's own: each is the frame's own picture, though the image it lent is
// scribbled over after every frame (a sample reused downstream), and what
// follows a frame it lent is never drawn over that image's bytes.
TEST(QvxcReaderDrawAt, FramesDrawnIntoTheCallersImageLeaveTheReaderItsOwnPicture)
{
    std::vector<gen::Bytes> images = gen::PatternImages(kWidth, kHeight, 32, kFrames);
    images[kDropped] = images[kDropped - 1];
    gen::Stream video = gen::QvxcVideo(kWidth, kHeight, 32, images, kKeyInterval, kRate);
    video.chunks[kDropped].data.clear();
    video.chunks[kDropped].key = false;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("screen.avi"));
    ASSERT_TRUE(gen::WriteAvi(path, {video}));
    const std::size_t bytes = std::size_t(kWidth) * 4 * kHeight;

    // Each step: the frame, and whether it is asked for by DrawAt.
    struct Step {
        int frame;
        bool draw;
    };
    const std::vector<std::vector<Step>> orders = {
        // A seek, then playing on: the next frames come from a new picture.
        {{13, true}, {14, false}, {15, false}, {16, false}},
        // Seeks back and forth, each drawn straight, then steps from the last.
        {{20, true}, {3, true}, {17, true}, {17, true}, {18, true}, {19, false}, {9, true}},
        // A lent frame, then one within its key interval, then a key frame far
        // ahead and one after it.
        {{2, true}, {6, false}, {22, true}, {23, false}, {23, true}},
        // From the reader's own picture to a seek drawn straight and back.
        {{0, false}, {1, false}, {12, true}, {5, false}, {kDropped, true}, {kDropped + 1, false}}};
    for (const auto& order : orders) {
        auto reader = OpenVideoSource(CString(reinterpret_cast<const char16_t*>(path.utf16())), 0);
        ASSERT_TRUE(reader && reader->Ok());
        std::vector<uint8_t> image(bytes, 0);
        for (const Step& step : order) {
            const gen::Bytes& expected = images[std::size_t(step.frame)];
            if (step.draw && reader->DrawAt(Middle(step.frame), image.data(), kWidth, kHeight)) {
                EXPECT_EQ(0, std::memcmp(image.data(), expected.data(), bytes)) << "frame " << step.frame;
            } else {
                EXPECT_TRUE(Shows(reader->PictureAt(Middle(step.frame)), expected, 32)) << "frame " << step.frame;
            }
            std::fill(image.begin(), image.end(), uint8_t(0x5A));
        }
    }
    // Another size or depth is not drawn into.
    auto reader = OpenVideoSource(CString(reinterpret_cast<const char16_t*>(path.utf16())), 0);
    std::vector<uint8_t> image(bytes + 1024, 0);
    EXPECT_FALSE(reader->DrawAt(Middle(4), image.data(), kWidth - 1, kHeight));
    EXPECT_FALSE(reader->DrawAt(Middle(4), image.data(), kWidth, kHeight + 1));
    // A seek is drawn straight; a frame that plays on from it is not.
    EXPECT_TRUE(reader->DrawAt(Middle(4), image.data(), kWidth, kHeight));
    EXPECT_FALSE(reader->DrawAt(Middle(5), image.data(), kWidth, kHeight));
}

} // namespace

} // namespace test_editing_qvxc_reader
