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

} // namespace

} // namespace test_editing_qvxc_reader
