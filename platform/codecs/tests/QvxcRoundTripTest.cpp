// Synthetic screen video through the installed codec and back: every frame
// comes out exactly as it went in, decoding from the first frame and from
// any key frame onwards.
#include <platform/codecs/QvxcCodec.h>
#include <platform/codecs/tests/screengen/GuardedBuffer.h>
#include <platform/codecs/tests/screengen/ScreenGen.h>

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace tavex::codecs;
using namespace tavex::screengen;

namespace {

enum class Clip { StillDesktop, Typing, WindowMoving, Cursor, SceneCuts };

// name becomes the suffix of the test's name, so gtest needs it unique and made of letters, digits
// and underscores. topDown changes only the sign of the height given to the codec, not the pixel
// memory.
struct RoundTripCase {
    const char* name;
    Clip clip;
    int bits;
    int width;
    int height;
    bool topDown;
};

constexpr int kFrames = 16;
// Key frames are asked for at 0, 6 and 12 of the 16 frames, so each is followed by frames that are
// not asked to be key frames.
constexpr int kKeyInterval = 6;

// key holds what the encoder reported for the frame, not what was asked of it.
struct EncodedFrame {
    std::vector<BYTE> bytes;
    bool key = false;
};

std::vector<BYTE> Render(const CScreenClip& screen, Clip clip, int index)
{
    switch (clip) {
    case Clip::StillDesktop:
        return screen.Render(ScreenScene::StillDesktop, index);
    case Clip::Typing:
        return screen.Render(ScreenScene::Typing, index);
    case Clip::WindowMoving:
        return screen.Render(ScreenScene::WindowMoving, index);
    case Clip::Cursor:
        return screen.Render(ScreenScene::Cursor, index);
    case Clip::SceneCuts:
        // A different scene every third frame: frames that change nearly
        // everything without being asked to be key frames.
        return screen.Render(static_cast<ScreenScene>((index / 3) % 4), index);
    }
    return {};
}

class QvxcRoundTrip : public ::testing::TestWithParam<RoundTripCase>
{
protected:
    // Encodes the whole clip before each test body and leaves the inputs in frames_ and the
    // results in encoded_. A fatal assertion here makes gtest skip the body, so the bodies can
    // index encoded_ up to kFrames unchecked.
    void SetUp() override
    {
        const RoundTripCase& c = GetParam();
        screen_ = std::make_unique<CScreenClip>(c.width, c.height, c.bits);
        input_ = screen_->Header();
        // A negative height marks a top-down bitmap. The frames are not flipped to match: the
        // codec gets the same bytes under the other row order, and DecodeFrom compares by memory
        // row, which works for both.
        if (c.topDown)
            input_.biHeight = -input_.biHeight;
        for (int i = 0; i < kFrames; ++i)
            frames_.push_back(Render(*screen_, c.clip, i));

        CQvxcCodec encoder;
        compressed_.resize(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
        std::vector<BYTE> inputInfo(compressed_.size());
        // Format() has a palette behind its header only at 8 bits; copying the full size at
        // another depth would read past its end. The next copy then puts in the header with the
        // possibly negated height.
        std::memcpy(inputInfo.data(), screen_->Format(), c.bits == 8 ? inputInfo.size() : sizeof(BITMAPINFOHEADER));
        std::memcpy(inputInfo.data(), &input_, sizeof input_);
        auto* inInfo = reinterpret_cast<BITMAPINFO*>(inputInfo.data());
        auto* outInfo = reinterpret_cast<BITMAPINFO*>(compressed_.data());
        ASSERT_GT(encoder.CompressGetFormat(inInfo, outInfo), 0);
        ASSERT_EQ(encoder.CompressBegin(&input_, &outInfo->bmiHeader), ICERR_OK);
        const DWORD room = encoder.CompressGetSize(&input_, &outInfo->bmiHeader);
        for (int i = 0; i < kFrames; ++i) {
            // Each frame starts from a fresh header with the full room as its size, because
            // out.biSizeImage is read back after Compress as the length of the frame's data.
            BITMAPINFOHEADER out = outInfo->bmiHeader;
            out.biSizeImage = room;
            std::vector<BYTE> bytes(room);
            DWORD flags = 0, ckid = 0;
            ICCOMPRESS icc{};
            icc.dwFlags = i % kKeyInterval == 0 ? ICCOMPRESS_KEYFRAME : 0;
            icc.lpbiOutput = &out;
            icc.lpOutput = bytes.data();
            icc.lpbiInput = &input_;
            icc.lpInput = frames_[i].data();
            icc.lpckid = &ckid;
            icc.lpdwFlags = &flags;
            icc.lFrameNum = i;
            ASSERT_EQ(encoder.Compress(&icc), ICERR_OK) << "frame " << i;
            bytes.resize(out.biSizeImage);
            encoded_.push_back({bytes, (flags & AVIIF_KEYFRAME) != 0});
        }
        EXPECT_EQ(encoder.CompressEnd(), ICERR_OK);
    }

    // Decodes frames [first, kFrames) into an image that starts as noise and
    // expects each to equal its input in every pixel.
    void DecodeFrom(int first, unsigned seed)
    {
        const RoundTripCase& c = GetParam();
        BITMAPINFOHEADER in = reinterpret_cast<const BITMAPINFO*>(compressed_.data())->bmiHeader;
        BITMAPINFOHEADER out = input_;
        // Cleared so that the size check below passes only if DecompressBegin fills it in.
        out.biSizeImage = 0;
        CQvxcCodec decoder;
        ASSERT_EQ(decoder.DecompressBegin(&in, &out), ICERR_OK);
        ASSERT_EQ(out.biSizeImage, screen_->ImageBytes());

        GuardedBuffer image(screen_->ImageBytes());
        // Starting from noise exposes pixels the decoder leaves unwritten. The image is then kept
        // from frame to frame, so a frame holding only changes lands on the result of the one
        // before.
        std::mt19937 noise(seed);
        for (std::size_t i = 0; i < image.size(); ++i)
            image.data()[i] = static_cast<BYTE>(noise());

        // Row padding stays out of the comparison: 97 pixels at 24 bits take 291 bytes of a
        // 292-byte stride, and the last byte may still be noise.
        const std::size_t rowBytes = static_cast<std::size_t>(c.width) * (c.bits / 8);
        for (int i = first; i < kFrames; ++i) {
            in.biSizeImage = static_cast<DWORD>(encoded_[i].bytes.size());
            ICDECOMPRESS icd{0, &in, encoded_[i].bytes.data(), &out, image.data(), 0};
            ASSERT_EQ(decoder.Decompress(&icd), ICERR_OK) << "frame " << i;
            ASSERT_TRUE(image.Intact()) << "frame " << i;
            for (int row = 0; row < c.height; ++row) {
                const std::size_t at = static_cast<std::size_t>(row) * screen_->Stride();
                ASSERT_EQ(std::memcmp(image.data() + at, frames_[i].data() + at, rowBytes), 0)
                    << "frame " << i << " (from " << first << "), memory row " << row;
            }
        }
        EXPECT_EQ(decoder.DecompressEnd(), ICERR_OK);
    }

    std::unique_ptr<CScreenClip> screen_;
    BITMAPINFOHEADER input_{};
    std::vector<std::vector<BYTE>> frames_;
    std::vector<BYTE> compressed_;
    std::vector<EncodedFrame> encoded_;
};

TEST_P(QvxcRoundTrip, EveryFrameDecodesToItsInputFromTheFirstFrame)
{
    DecodeFrom(0, 1);
}

TEST_P(QvxcRoundTrip, DecodingRestartedAtAnyKeyFrameReproducesTheFollowingFrames)
{
    // Counted because a clip with no key flags would skip every restart and pass without decoding
    // anything.
    int keys = 0;
    for (int i = 0; i < kFrames; ++i) {
        if (!encoded_[i].key)
            continue;
        ++keys;
        // A failed ASSERT in DecodeFrom returns from that function only, so the loop goes on to
        // later key frames and the trace tells which restart failed.
        SCOPED_TRACE("restart at key frame " + std::to_string(i));
        DecodeFrom(i, 100 + i);
    }
    // The division rounds up: (16 + 5) / 6 = 3, for frames 0, 6 and 12. More are accepted here;
    // the next test checks the exact set.
    EXPECT_GE(keys, (kFrames + kKeyInterval - 1) / kKeyInterval);
}

TEST_P(QvxcRoundTrip, KeyFramesAreTheAskedOnesOrWhereChangesWouldNotFit)
{
    // Real screens at these sizes always leave room for changes, so only
    // the asked-for frames are key frames.
    for (int i = 0; i < kFrames; ++i) {
        EXPECT_EQ(encoded_[i].key, i % kKeyInterval == 0) << "frame " << i;
    }
}

// Widths such as 97, 98 and 161 leave row padding at some depths (97 pixels at 8 bits fill 97 of
// 100 bytes), while 160, 300 and 600 fill their rows exactly.
const RoundTripCase kCases[] = {
    {"StillDesktop8", Clip::StillDesktop, 8, 97, 61, false},
    {"StillDesktop16", Clip::StillDesktop, 16, 97, 61, false},
    {"StillDesktop24", Clip::StillDesktop, 24, 97, 61, false},
    {"StillDesktop32", Clip::StillDesktop, 32, 97, 61, false},
    {"Typing8", Clip::Typing, 8, 97, 61, false},
    {"Typing16", Clip::Typing, 16, 97, 61, false},
    {"Typing24", Clip::Typing, 24, 97, 61, false},
    {"Typing32", Clip::Typing, 32, 97, 61, false},
    {"WindowMoving8", Clip::WindowMoving, 8, 160, 120, false},
    {"WindowMoving16", Clip::WindowMoving, 16, 161, 120, false},
    {"WindowMoving24", Clip::WindowMoving, 24, 161, 120, false},
    {"WindowMoving32", Clip::WindowMoving, 32, 160, 120, false},
    {"Cursor8", Clip::Cursor, 8, 98, 70, false},
    {"Cursor16", Clip::Cursor, 16, 98, 70, false},
    {"Cursor24", Clip::Cursor, 24, 98, 70, false},
    {"Cursor32", Clip::Cursor, 32, 98, 70, false},
    {"SceneCuts8", Clip::SceneCuts, 8, 300, 40, false},
    {"SceneCuts24", Clip::SceneCuts, 24, 300, 40, false},
    {"SceneCuts32", Clip::SceneCuts, 32, 600, 20, false},
    {"TopDownTyping16", Clip::Typing, 16, 97, 61, true},
    {"TopDownWindowMoving24", Clip::WindowMoving, 24, 97, 61, true},
};

INSTANTIATE_TEST_SUITE_P(Screens, QvxcRoundTrip, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RoundTripCase>& info) { return info.param.name; });

} // namespace
