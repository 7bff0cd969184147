// Decoding a 1920x1080 screen clip of QVXC frames against inflating the same
// frames alone: the run-length layer should add little to zlib's own cost.
// The ratio benchmark times both in one run and reports decode / inflate.
#include <platform/codecs/QvxcEncoder.h>
#include <platform/codecs/tests/screengen/ScreenGen.h>
#include <platform/codecs/QvxcDecoder.h>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cstdlib>
#include <vector>

namespace {

using tavex::screengen::CScreenClip;
using tavex::screengen::ScreenScene;

// The header in describes the compressed frames and out the decoded image. The frames lie in the
// order they were encoded, and imageBytes is the size of one decoded image.
struct Clip {
    BITMAPINFOHEADER in{};
    BITMAPINFOHEADER out{};
    std::vector<std::vector<BYTE>> frames;
    std::size_t imageBytes = 0;
};

// Typing, then a cursor, then a window moving, each from a key frame.
const Clip& TheClip()
{
    // Built once, on the first call. The constructors of Decoding and Inflating make that call
    // before the timed loops, so rendering and encoding stay out of the times.
    static const Clip clip = [] {
        Clip c;
        CScreenClip screen(1920, 1080, 32);
        c.out = screen.Header();
        c.in = c.out;
        // Both headers have the same dimensions and differ only in the compression. The size of
        // the data changes with each frame and is filled in when decoding.
        c.in.biCompression = tavex::vfw::kQvxcFourCC;
        c.imageBytes = screen.ImageBytes();
        tavex::codecs::CQvxcEncoder encoder;
        if (encoder.Begin(c.out) != ICERR_OK)
            std::abort();
        const ScreenScene scenes[] = {ScreenScene::Typing, ScreenScene::Cursor, ScreenScene::WindowMoving};
        for (ScreenScene scene : scenes) {
            // Three scenes of ten frames make 30. Only frame 0 of each scene is requested as a key
            // frame.
            for (int i = 0; i < 10; ++i) {
                const std::vector<BYTE> image = screen.Render(scene, i);
                std::vector<BYTE> frame;
                bool key = false;
                if (encoder.Encode(image.data(), i == 0, frame, key) != ICERR_OK)
                    std::abort();
                c.frames.push_back(std::move(frame));
            }
        }
        return c;
    }();
    return clip;
}

// Owns one decoder state and one image for all frames. A frame that is not a key frame may build
// on the image left by the one before, so the frames have to be decoded in order.
class Decoding
{
public:
    Decoding() : clip_(TheClip()), state_(QvxcOpen()), image_(clip_.imageBytes)
    {
        // Copies, because the shared clip is const while the decoder takes plain pointers and the
        // input size is rewritten for each frame.
        out_ = clip_.out;
        in_ = clip_.in;
        QvxcDecompressBegin(state_, &in_, &out_);
    }
    ~Decoding() { QvxcClose(state_); }

    void DecodeAll()
    {
        for (const std::vector<BYTE>& frame : clip_.frames) {
            // ICDECOMPRESS has no field for the length of the data, so it travels in the input
            // header.
            in_.biSizeImage = static_cast<DWORD>(frame.size());
            ICDECOMPRESS icd{0, &in_, const_cast<BYTE*>(frame.data()), &out_, image_.data(), 0};
            if (QvxcDecompress(state_, &icd) != ICERR_OK)
                std::abort();
        }
        benchmark::DoNotOptimize(image_.data());
    }

private:
    const Clip& clip_;
    QvxcState* state_;
    BITMAPINFOHEADER in_{};
    BITMAPINFOHEADER out_{};
    std::vector<BYTE> image_;
};

// zlib alone, as the decoder calls it: one stream reset per frame.
class Inflating
{
public:
    // The buffer is sized by the codec for this output format, so a whole frame can be inflated in
    // one call. The zeroed z_stream selects zlib's own allocator.
    Inflating() : clip_(TheClip()), buffer_(QvxcWorkBufferSize(&clip_.out)) { inflateInit(&z_); }
    ~Inflating() { inflateEnd(&z_); }

    void InflateAll()
    {
        for (const std::vector<BYTE>& frame : clip_.frames) {
            // Frames this short are not given to zlib, so they add nothing to the inflate time,
            // though the decoder still gets them.
            if (frame.size() <= 10)
                continue;
            // Keeps the memory zlib has allocated and only starts a new stream, so the loop does
            // not time an allocation for each frame.
            inflateReset(&z_);
            z_.next_in = const_cast<Bytef*>(frame.data());
            z_.avail_in = static_cast<uInt>(frame.size());
            z_.next_out = buffer_.data();
            z_.avail_out = static_cast<uInt>(buffer_.size());
            // With Z_FINISH the stream has to end within this call. Damaged data or a buffer that
            // is too small gives another result and stops the bench.
            if (inflate(&z_, Z_FINISH) != Z_STREAM_END)
                std::abort();
        }
        benchmark::DoNotOptimize(buffer_.data());
    }

private:
    const Clip& clip_;
    std::vector<BYTE> buffer_;
    z_stream z_{};
};

void BM_QvxcDecode1080p(benchmark::State& state)
{
    Decoding decoding;
    for (auto _ : state)
        decoding.DecodeAll();
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(TheClip().frames.size()));
}
BENCHMARK(BM_QvxcDecode1080p)->Unit(benchmark::kMillisecond);

void BM_ZlibInflate1080p(benchmark::State& state)
{
    Inflating inflating;
    for (auto _ : state)
        inflating.InflateAll();
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(TheClip().frames.size()));
}
BENCHMARK(BM_ZlibInflate1080p)->Unit(benchmark::kMillisecond);

// Both in each iteration; the iteration time is the decode's, and the
// counter "decode_over_inflate" the ratio of the two totals.
void BM_QvxcDecodeOverInflate1080p(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    Decoding decoding;
    Inflating inflating;
    double decodeSeconds = 0, inflateSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        decoding.DecodeAll();
        const auto t1 = Clock::now();
        inflating.InflateAll();
        const auto t2 = Clock::now();
        const double decode = std::chrono::duration<double>(t1 - t0).count();
        decodeSeconds += decode;
        inflateSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(decode);
    }
    // Divides the sums and does not average the ratios: decodes of 10 and 14 ms against inflates
    // of 8 and 12 ms give 24 / 20 = 1.2.
    state.counters["decode_over_inflate"] = inflateSeconds > 0 ? decodeSeconds / inflateSeconds : 0;
}
BENCHMARK(BM_QvxcDecodeOverInflate1080p)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
