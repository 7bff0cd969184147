// Real encoded frames, cut short at every length and with bytes changed at
// random: the decoder answers success or -4 and never writes outside the
// image; cut run-length streams paint only what the whole stream paints.
#include <platform/codecs/QvxcDecoder.h>

#include <platform/codecs/QvxcEncoder.h>
#include <platform/codecs/tests/screengen/GuardedBuffer.h>
#include <platform/codecs/tests/screengen/ScreenGen.h>

#include <gtest/gtest.h>

#include <zlib.h>

#include <random>
#include <vector>

using namespace tavex::screengen;
using tavex::codecs::CQvxcEncoder;
using Bytes = std::vector<BYTE>;

namespace {

// One encoder output with what is needed to replay it alone. A delta frame makes sense only over
// the image its predecessor left, so `before` travels with it and the tests can take frames in any
// order.
struct EncodedFrame {
    std::string name;
    BITMAPINFOHEADER in;
    BITMAPINFOHEADER out;
    Bytes before; // the image the frame is decoded over
    Bytes after;  // and what it makes of it
    Bytes frame;
    Bytes stream; // the run-length records
};

// Undoes the framing the way the decoder chooses it: ten bytes or fewer are records as they stand,
// anything longer is a zlib stream.
Bytes Records(const Bytes& frame)
{
    if (frame.size() <= 10)
        return frame;
    // 64 KiB is ample: the largest source, 37 x 13 at 32 bits, has an image of 37 * 4 * 13 = 1924
    // bytes.
    Bytes out(1 << 16);
    // In: the room in `out`; after uncompress(): the bytes written, which the resize below then
    // keeps.
    uLongf size = out.size();
    EXPECT_EQ(uncompress(out.data(), &size, frame.data(), frame.size()), Z_OK);
    out.resize(size);
    return out;
}

// Key and delta frames of screen scenes, and of noise at a size whose key
// frames paint rows and their padding as one sequence.
std::vector<EncodedFrame> MakeFrames()
{
    std::vector<EncodedFrame> frames;
    struct Source {
        int width, height;
        bool noise;
    } sources[] = {{37, 13, false}, {5, 3, true}};
    // A fixed seed gives the same frames on each run, so a failure can be repeated.
    std::mt19937 random(11);
    for (int bits : {8, 16, 24, 32}) {
        for (const Source& source : sources) {
            CScreenClip screen(source.width, source.height, bits);
            std::vector<Bytes> images;
            for (int i = 0; i < 3; ++i) {
                if (source.noise) {
                    // The noise fills the whole buffer, row padding included. With just three byte
                    // values, equal neighbours are common at 8 bits, so runs occur beside
                    // literals.
                    Bytes noise(screen.ImageBytes());
                    for (BYTE& b : noise)
                        b = static_cast<BYTE>(random() % 3);
                    images.push_back(noise);
                } else {
                    // Image 0 is a typing scene and images 1 and 2 show a moving window, so frame
                    // 1 has a change of scene to encode.
                    images.push_back(screen.Render(i == 0 ? ScreenScene::Typing : ScreenScene::WindowMoving, i));
                }
            }
            CQvxcEncoder encoder;
            EXPECT_EQ(encoder.Begin(screen.Header()), ICERR_OK);
            // Carried from frame to frame like a player's screen. Starting at 0xEE makes bytes
            // that no record paints stand out.
            Bytes shown(screen.ImageBytes(), 0xEE);
            for (std::size_t i = 0; i < images.size(); ++i) {
                EncodedFrame f;
                f.name = std::to_string(bits) + " bits " + std::to_string(source.width) + " x " +
                         std::to_string(source.height) + " frame " + std::to_string(i);
                f.out = screen.Header();
                f.in = f.out;
                f.in.biCompression = tavex::vfw::kQvxcFourCC;
                bool key = false;
                // Frames must be encoded in this order, since a delta is taken against the image
                // before it.
                EXPECT_EQ(encoder.Encode(images[i].data(), false, f.frame, key), ICERR_OK);
                f.stream = Records(f.frame);
                f.before = shown;
                // Painted by the record layer alone, with no inflating, which gives the tests of
                // the full path an expected image that does not depend on the framing code.
                QvxcRleDecode(&f.out, shown.data(), f.stream.data(), f.stream.size());
                f.after = shown;
                frames.push_back(f);
            }
        }
    }
    return frames;
}

const std::vector<EncodedFrame>& Frames()
{
    // Built on the first call and shared by the tests afterwards; a failed EXPECT inside
    // MakeFrames() is therefore reported by whichever test asks first.
    static const std::vector<EncodedFrame> frames = MakeFrames();
    return frames;
}

// Decodes `frame`, which may be a damaged copy, with the formats and starting image of `f`. Each
// call opens a new state and skips QvxcDecompressBegin, so nothing carries over from one damaged
// frame to the next.
LRESULT DecodeFrame(const EncodedFrame& f, const Bytes& frame, GuardedBuffer& image)
{
    image.Assign(f.before);
    QvxcState* state = QvxcOpen();
    // Copies, because decoding may fill in biSizeImage of the output header and `f` is shared
    // between tests.
    BITMAPINFOHEADER in = f.in, out = f.out;
    in.biSizeImage = static_cast<DWORD>(frame.size());
    ICDECOMPRESS icd{0, &in, const_cast<BYTE*>(frame.data()), &out, image.data(), 0};
    const LRESULT result = QvxcDecompress(state, &icd);
    QvxcClose(state);
    return result;
}

} // namespace

TEST(QvxcDecoderFuzz, WholeFramesDecodeToWhatTheirRecordsPaint)
{
    for (const EncodedFrame& f : Frames()) {
        GuardedBuffer image(f.before.size());
        // Compares the full path, framing and records, with the image MakeFrames() got from the
        // records alone.
        ASSERT_EQ(DecodeFrame(f, f.frame, image), ICERR_OK) << f.name;
        EXPECT_EQ(image.Bytes(), f.after) << f.name;
        EXPECT_TRUE(image.Intact()) << f.name;
    }
}

TEST(QvxcDecoderFuzz, FramesCutAtEveryLengthStayInsideTheImage)
{
    for (const EncodedFrame& f : Frames()) {
        GuardedBuffer image(f.before.size());
        // Stops one byte short of the whole frame, which the test above covers.
        for (std::size_t length = 0; length < f.frame.size(); ++length) {
            const Bytes cut(f.frame.begin(), f.frame.begin() + static_cast<std::ptrdiff_t>(length));
            const LRESULT result = DecodeFrame(f, cut, image);
            ASSERT_TRUE(image.Intact()) << f.name << " cut to " << length;
            // The length alone decides how a frame is read. A zlib frame cut to 10 bytes or fewer
            // is taken as raw records, so it succeeds and may paint odd pixels.
            if (length > 10) {
                // A zlib stream without its end never inflates.
                ASSERT_EQ(result, ICERR_INTERNAL) << f.name << " cut to " << length;
                // Inflating has to finish before painting starts; otherwise the good first part of
                // a cut stream would show.
                ASSERT_EQ(image.Bytes(), f.before) << f.name << " cut to " << length;
            } else {
                ASSERT_EQ(result, ICERR_OK) << f.name << " cut to " << length;
            }
        }
    }
}

TEST(QvxcDecoderFuzz, RecordsCutAtEveryLengthPaintOnlyWhatTheWholeStreamPaints)
{
    for (const EncodedFrame& f : Frames()) {
        GuardedBuffer image(f.before.size());
        for (std::size_t length = 0; length <= f.stream.size(); ++length) {
            image.Assign(f.before);
            QvxcRleDecode(&f.out, image.data(), f.stream.data(), length);
            ASSERT_TRUE(image.Intact()) << f.name << " cut to " << length;
            const Bytes painted = image.Bytes();
            // Guards alone would miss a wrong pixel inside the image. A cut may leave a byte old
            // or give it its final value, but a third value means a half-read record was painted.
            for (std::size_t i = 0; i < painted.size(); ++i)
                ASSERT_TRUE(painted[i] == f.before[i] || painted[i] == f.after[i])
                    << f.name << " cut to " << length << ", byte " << i;
        }
        // The byte test above also accepts an untouched image, so the whole stream is held to the
        // exact result here.
        image.Assign(f.before);
        QvxcRleDecode(&f.out, image.data(), f.stream.data(), f.stream.size());
        EXPECT_EQ(image.Bytes(), f.after);
    }
}

TEST(QvxcDecoderFuzz, ChangedBytesNeverWriteOutsideTheImage)
{
    std::mt19937 random(2024);
    const auto mutate = [&](Bytes bytes) {
        // One to four changes. Two may hit the same byte, and a new value may equal the old one,
        // so some copies come out unchanged.
        const int changes = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < changes && !bytes.empty(); ++i)
            bytes[random() % bytes.size()] = static_cast<BYTE>(random());
        return bytes;
    };
    for (const EncodedFrame& f : Frames()) {
        GuardedBuffer image(f.before.size());
        // Changed records, framed again as a whole so that they reach the
        // run-length layer.
        for (int n = 0; n < 80; ++n) {
            // The damage is done before framing, so zlib's checksum matches it and the bad records
            // get through to the painter. Bad records are no error: the frame still has to return
            // ICERR_OK.
            const Bytes records = mutate(f.stream);
            Bytes frame;
            ASSERT_TRUE(tavex::codecs::QvxcFrameStream(records.data(), records.size(), frame));
            ASSERT_EQ(DecodeFrame(f, frame, image), ICERR_OK) << f.name;
            ASSERT_TRUE(image.Intact()) << f.name << " changed records " << n;
        }
        // Changed frame bytes: mostly refused by zlib's checks.
        for (int n = 0; n < 80; ++n) {
            // Either answer is right here: a raw frame has no checksum and succeeds, while a
            // damaged zlib stream is normally refused.
            const LRESULT result = DecodeFrame(f, mutate(f.frame), image);
            ASSERT_TRUE(result == ICERR_OK || result == ICERR_INTERNAL) << f.name << " result " << result;
            ASSERT_TRUE(image.Intact()) << f.name << " changed frame " << n;
        }
        // Records whose every byte is noise.
        for (int n = 0; n < 40; ++n) {
            // Lengths run from 1 to twice the real stream plus 1: a stream of 8 bytes gives 1 to
            // 17. The records go straight to QvxcRleDecode, so the work buffer's size does not
            // limit them.
            Bytes noise(1 + random() % (2 * f.stream.size() + 1));
            for (BYTE& b : noise)
                b = static_cast<BYTE>(random());
            image.Assign(f.before);
            QvxcRleDecode(&f.out, image.data(), noise.data(), noise.size());
            ASSERT_TRUE(image.Intact()) << f.name << " noise " << n;
        }
    }
}
