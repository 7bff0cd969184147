// The player's frame lookup on a 1920x1080 QVXC AVI against reading and
// decoding the same samples in a plain loop: the reader's bookkeeping (time
// to sample, key frames, palette checks) should cost little beside the read
// and the decode. The ratio benchmark times both in one run and reports
// lookup / loop.
#include <standaloneplayer/QVXAviFile.h>

#include <platform/codecs/tests/screengen/ScreenGen.h>
#include <tools/avigen/AviGen.h>

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using tavex::screengen::CScreenClip;
using tavex::screengen::ScreenScene;

constexpr int kFrames = 30;

// Typing, a cursor and a moving window, a key frame every 10 frames.
const QString& TheMovie()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        CScreenClip screen(1920, 1080, 32);
        std::vector<tavex::avigen::Bytes> images;
        const ScreenScene scenes[] = {ScreenScene::Typing, ScreenScene::Cursor, ScreenScene::WindowMoving};
        for (ScreenScene scene : scenes)
            for (int i = 0; i < kFrames / 3; ++i)
                images.push_back(screen.Render(scene, i));
        const QString p = dir.path() + "/movie.avi";
        if (!tavex::avigen::WriteAvi(p, {tavex::avigen::QvxcVideo(1920, 1080, 32, images, 10, 30)}))
            std::abort();
        return p;
    }();
    return path;
}

LPCWSTR W(const QString& s)
{
    return reinterpret_cast<LPCWSTR>(s.utf16());
}

// Every frame through the reader, as playback asks for them.
class Lookup
{
public:
    Lookup()
    {
        if (!file_.Open(W(TheMovie())) || !file_.PrepareVideo(0))
            std::abort();
    }
    void PlayAll()
    {
        LONG current = -1;
        for (int n = 0; n < kFrames; ++n) {
            const BITMAPINFOHEADER* header = nullptr;
            const BYTE* pixels = nullptr;
            file_.FindSampleAtTime(0, n * 1000 / 30 + 1, current, false, header, pixels);
            if (!header)
                std::abort();
            benchmark::DoNotOptimize(pixels);
        }
    }

private:
    QVXAviFile file_;
};

// The same samples read with the AVI library and decoded, nothing else.
class Loop
{
public:
    Loop() : state_(QvxcOpen())
    {
        if (FAILED(AVIFileOpenW(&file_, W(TheMovie()), 0, nullptr)) ||
            FAILED(AVIFileGetStream(file_, &stream_, streamtypeVIDEO, 0)))
            std::abort();
        LONG size = sizeof in_;
        AVIStreamReadFormat(stream_, 0, &in_, &size);
        out_ = in_;
        out_.biCompression = BI_RGB;
        out_.biSizeImage = 0;
        if (QvxcDecompressBegin(state_, &in_, &out_) != ICERR_OK)
            std::abort();
        image_.resize(out_.biSizeImage);
    }
    ~Loop()
    {
        QvxcDecompressEnd(state_);
        QvxcClose(state_);
        AVIStreamRelease(stream_);
        AVIFileRelease(file_);
    }
    void PlayAll()
    {
        for (int n = 0; n < kFrames; ++n) {
            LONG bytes = 0;
            AVIStreamRead(stream_, n, 1, nullptr, 0, &bytes, nullptr);
            if (sample_.size() < std::size_t(bytes))
                sample_.resize(std::size_t(bytes));
            AVIStreamRead(stream_, n, 1, sample_.data(), bytes, &bytes, nullptr);
            in_.biSizeImage = DWORD(bytes);
            ICDECOMPRESS icd{0, &in_, sample_.data(), &out_, image_.data(), 0};
            if (QvxcDecompress(state_, &icd) != ICERR_OK)
                std::abort();
        }
        benchmark::DoNotOptimize(image_.data());
    }

private:
    PAVIFILE file_ = nullptr;
    PAVISTREAM stream_ = nullptr;
    QvxcState* state_;
    BITMAPINFOHEADER in_{}, out_{};
    std::vector<BYTE> sample_, image_;
};

void BM_FindSampleAtTime1080p(benchmark::State& state)
{
    Lookup lookup;
    for (auto _ : state)
        lookup.PlayAll();
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_FindSampleAtTime1080p)->Unit(benchmark::kMillisecond);

void BM_ReadAndDecodeLoop1080p(benchmark::State& state)
{
    Loop loop;
    for (auto _ : state)
        loop.PlayAll();
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_ReadAndDecodeLoop1080p)->Unit(benchmark::kMillisecond);

// Both in each iteration; the counter "lookup_over_loop" is the ratio.
void BM_LookupOverLoop1080p(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    Lookup lookup;
    Loop loop;
    double lookupSeconds = 0, loopSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        lookup.PlayAll();
        const auto t1 = Clock::now();
        loop.PlayAll();
        const auto t2 = Clock::now();
        const double looked = std::chrono::duration<double>(t1 - t0).count();
        lookupSeconds += looked;
        loopSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(looked);
    }
    state.counters["lookup_over_loop"] = loopSeconds > 0 ? lookupSeconds / loopSeconds : 0;
}
BENCHMARK(BM_LookupOverLoop1080p)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
