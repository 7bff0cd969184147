// Seek and show in 60-minute recordings of the kinds a recording holds, all
// made at the start, each frame showing its number in square blocks:
//   screen  the screen as the recorder writes it by default: QVXC,
//           1920x1080x32 at 5 frames a second, a key frame every 30 frames,
//           mostly still with typing and a moving window (our encoder and
//           AVI writer; ffmpeg has no QVXC encoder);
//   camera  320x240 at 15 frames a second, a key frame every 50 frames,
//           with sound, as the recorder writes it: Windows Media video and
//           audio through our ASF writer, over moving colour bars;
//   heavy   1280x720 MPEG-4 at 30 frames a second, a key frame every 10 s,
//           moving content;
//   small   80x48 MPEG-4 at 30 frames a second, a key frame every 10 s,
//           with sound: the engine's own cost.
// The player engine over its timeline, with the Qt renderer and the audio
// renderer on the null device, takes 50 fixed-seed seeks as the movie
// window hands them over (a seek action on the engine's queue, whose thread
// calls the preview's SeekTo, which positions the paused graph under the
// timeline lock), each timed until the Qt renderer receives the target
// frame, whose number is checked. Against it, in the same process and in
// turns that rotate which goes first, the best direct decode from the key
// frame on a file opened once: libavformat and libavcodec (one thread and
// frame threads, the faster counted) into RGB32 as the renderer gets it, or
// for the screen our decoder in a plain loop over the file's packets.
// Counters per case: medians and 95th percentiles in ms and
// engine_over_direct (the medians' ratio). A wrong frame fails the bench.
#include <bench/common/FilterBenchMain.h>
#include <bench/common/EngineSeeks.h>
#include <bench/common/SeekRecordings.h>

#include <platform/codecs/QvxcDecoder.h>
#include <platform/codecs/QvxcEncoder.h>
#include <platform/codecs/tests/screengen/ScreenGen.h>
#include <platform/vfw/Compressors.h>
#include <tools/avigen/AviGen.h>

#include <platform/dshow/DShow.h>
#include <platform/dshow/ffmpeg/SystemFilters.h>
#include <platform/wmf/Wmf.h>

#include <platform/com/ComPtr.h>
#include <platform/com/ComRuntime.h>

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <exception>
#include <memory>
#include <vector>

namespace {

using namespace tavex::bench;
using Clock = SeekClock;
using Case = SeekCase;

constexpr int kTargets = 50;
constexpr int kBits = kNumberBits;

const Case& kScreen = kScreenCase;
const Case& kCamera = kCameraCase;
const Case& kHeavy = kHeavyCase;
const Case& kSmall = kSmallCase;

bool g_wrongFrames = false;

// The number drawn into bottom-up 32-bit rows, as blocks of 0 or 255.
void DrawNumber(std::vector<BYTE>& image, std::size_t stride, int height, int block, int n)
{
    for (int i = 0; i < kBits; ++i) {
        const BYTE value = (n >> i) & 1 ? 0xFF : 0x00;
        for (int y = i / 10 * block; y < (i / 10 + 1) * block; ++y) {
            BYTE* row = image.data() + stride * std::size_t(height - 1 - y);
            std::memset(row + std::size_t(i % 10 * block) * 4, value, std::size_t(block) * 4);
        }
    }
}

// The screen: 30-s rounds of typing into a window (20 s), the window
// moving (4 s) and the desktop still (6 s).
QString ScreenRecording(const Case& c, const QString& file)
{
    tavex::screengen::CScreenClip screen(c.width, c.height, 32);
    const int round = 30 * c.fps, typing = 20 * c.fps, moving = 4 * c.fps;
    tavex::avigen::Stream video;
    video.handler = tavex::avigen::Fourcc("qvxc");
    video.rate = static_cast<std::uint32_t>(c.fps);
    video.format = tavex::avigen::BitmapFormat(c.width, c.height, 32, tavex::avigen::Fourcc("qvxc"));
    tavex::codecs::CQvxcEncoder encoder;
    if (encoder.Begin(screen.Header()) != ICERR_OK)
        return QString();
    // Each picture of a round is drawn once; a round is about 1 GB of them.
    std::vector<std::vector<BYTE>> pictures(std::size_t(typing + moving + 1));
    auto picture = [&](int at) -> const std::vector<BYTE>& {
        const int slot = std::min(at, typing + moving);
        std::vector<BYTE>& p = pictures[std::size_t(slot)];
        if (p.empty())
            p = slot < typing            ? screen.Render(tavex::screengen::ScreenScene::Typing, slot)
                : slot < typing + moving ? screen.Render(tavex::screengen::ScreenScene::WindowMoving, slot - typing)
                                         : screen.Render(tavex::screengen::ScreenScene::StillDesktop, 0);
        return p;
    };
    std::vector<BYTE> image;
    for (int n = 0; n < c.Frames(); ++n) {
        image = picture(n % round);
        DrawNumber(image, screen.Stride(), c.height, c.block, n);
        tavex::avigen::Chunk chunk;
        bool key = false;
        if (encoder.Encode(image.data(), n % c.keyInterval == 0, chunk.data, key) != ICERR_OK)
            return QString();
        chunk.key = key;
        video.chunks.push_back(std::move(chunk));
    }
    encoder.End();
    return tavex::avigen::WriteAvi(file, {video}) ? file : QString();
}

// The camera's profile: WMV2 video at the case's size and rate with its
// key-frame spacing, and WMA sound, as a recorder's camera profile has.
QString CameraProfile(const Case& c)
{
    const qint64 frame = kSeekSecond / c.fps;
    return QStringLiteral(R"(<profile version="458752" name="Camera">
  <streamconfig majortype="{73647561-0000-0010-8000-00AA00389B71}" streamnumber="1" streamname="Audio Stream" bitrate="64000">
    <wmmediatype subtype="{00000161-0000-0010-8000-00AA00389B71}" bfixedsizesamples="1" btemporalcompression="0" lsamplesize="2973">
      <waveformatex wFormatTag="353" nChannels="2" nSamplesPerSec="44100" nAvgBytesPerSec="8000" nBlockAlign="2973"
                    wBitsPerSample="16" codecdata=""/>
    </wmmediatype>
  </streamconfig>
  <streamconfig majortype="{73646976-0000-0010-8000-00AA00389B71}" streamnumber="2" streamname="Video Stream" bitrate="600000">
    <videomediaprops maxkeyframespacing="%1" quality="75"/>
    <wmmediatype subtype="{32564D57-0000-0010-8000-00AA00389B71}" bfixedsizesamples="0" btemporalcompression="1" lsamplesize="0">
      <videoinfoheader dwbitrate="600000" avgtimeperframe="%2">
        <bitmapinfoheader biwidth="%3" biheight="%4" biplanes="1" bibitcount="24" bicompression="WMV2"/>
      </videoinfoheader>
    </wmmediatype>
  </streamconfig>
</profile>)")
        .arg(kSeekSecond * c.keyInterval / c.fps)
        .arg(frame)
        .arg(c.width)
        .arg(c.height);
}

HRESULT WriteBytes(IWMWriter* writer, DWORD input, QWORD time, const BYTE* data, DWORD size)
{
    CComPtr<INSSBuffer> sample;
    HRESULT hr = writer->AllocateSample(size, &sample);
    BYTE* buffer = nullptr;
    if (SUCCEEDED(hr))
        hr = sample->GetBuffer(&buffer);
    if (FAILED(hr))
        return hr;
    std::memcpy(buffer, data, size);
    sample->SetLength(size);
    return writer->WriteSample(input, time, 0, sample);
}

// The camera through our writer: bottom-up RGB24 colour bars moving two
// pixels a frame under the number, and a 440 Hz tone in 44.1 kHz stereo.
QString CameraRecording(const Case& c, const QString& avi)
{
    const QString file = avi.left(avi.lastIndexOf(QLatin1Char('.'))) + QStringLiteral(".wmv");
    CComPtr<IWMProfileManager> manager;
    CComPtr<IWMProfile> profile;
    CComPtr<IWMWriter> writer;
    const QString text = CameraProfile(c);
    if (FAILED(WMCreateProfileManager(&manager)) ||
        FAILED(manager->LoadProfileByData(reinterpret_cast<LPCWSTR>(text.utf16()), &profile)) ||
        FAILED(WMCreateWriter(nullptr, &writer)) || FAILED(writer->SetProfile(profile)) ||
        FAILED(writer->SetOutputFilename(reinterpret_cast<LPCWSTR>(file.utf16()))) || FAILED(writer->BeginWriting()))
        return QString();
    const std::size_t stride = std::size_t(c.width) * 3, bars = std::size_t(c.width) * 2;
    std::vector<BYTE> pattern(bars * 3);
    for (std::size_t x = 0; x < bars; ++x) {
        const std::size_t bar = x * 16 / bars;
        BYTE* p = pattern.data() + x * 3;
        p[0] = bar & 1 ? 0xC0 : 0x30;
        p[1] = bar & 2 ? 0xC0 : 0x30;
        p[2] = bar & 4 ? 0xC0 : 0x30;
    }
    std::vector<BYTE> image(stride * std::size_t(c.height));
    const int sampleRate = 44100, perFrame = sampleRate / c.fps;
    std::vector<std::int16_t> sound(std::size_t(perFrame) * 2);
    HRESULT hr = S_OK;
    for (int n = 0; n < c.Frames() && SUCCEEDED(hr); ++n) {
        const std::size_t shift = std::size_t(n) * 2 % bars;
        for (int y = 0; y < c.height; ++y) {
            BYTE* row = image.data() + stride * std::size_t(y);
            for (std::size_t x = 0; x < std::size_t(c.width); ++x)
                std::memcpy(row + x * 3, pattern.data() + (x + shift + std::size_t(y)) % bars * 3, 3);
        }
        for (int i = 0; i < kBits; ++i) {
            const BYTE value = (n >> i) & 1 ? 0xFF : 0x00;
            for (int y = i / 10 * c.block; y < (i / 10 + 1) * c.block; ++y)
                std::memset(image.data() + stride * std::size_t(c.height - 1 - y) + std::size_t(i % 10 * c.block) * 3,
                            value, std::size_t(c.block) * 3);
        }
        const QWORD time = QWORD(FrameTime(n, c.fps));
        for (int i = 0; i < perFrame; ++i) {
            const double t = double(std::int64_t(n) * perFrame + i) / sampleRate;
            sound[std::size_t(i) * 2] = sound[std::size_t(i) * 2 + 1] =
                static_cast<std::int16_t>(8000 * std::sin(2 * 3.14159265358979 * 440 * t));
        }
        hr = WriteBytes(writer, 0, time, reinterpret_cast<const BYTE*>(sound.data()), DWORD(sound.size() * 2));
        if (SUCCEEDED(hr))
            hr = WriteBytes(writer, 1, time, image.data(), DWORD(image.size()));
    }
    if (FAILED(writer->EndWriting()) || FAILED(hr))
        return QString();
    return file;
}

// Our QVXC decoder in a plain loop over the file's packets, opened once:
// from the key frame before the target, each frame onto the last picture.
class QvxcSeeks
{
public:
    QvxcSeeks(const Case& c, const QString& path) : m_case(c), m_state(QvxcOpen())
    {
        m_format = OpenFile(path, m_stream);
        if (!m_format || !m_state)
            std::abort();
        tavex::screengen::CScreenClip screen(c.width, c.height, 32);
        m_out = screen.Header();
        m_in = m_out;
        m_in.biCompression = tavex::vfw::kQvxcFourCC;
        if (QvxcDecompressBegin(m_state, &m_in, &m_out) != ICERR_OK)
            std::abort();
        m_image.resize(screen.ImageBytes());
        m_packet.reset(av_packet_alloc());
    }
    ~QvxcSeeks() { QvxcClose(m_state); }

    Decoded SeekAndDecode(int target)
    {
        const auto started = Clock::now();
        const int64_t pts = SeekToKeyFrame(m_format.get(), m_stream, target, m_case.fps);
        int shown = -1;
        while (shown < 0 && av_read_frame(m_format.get(), m_packet.get()) >= 0) {
            if (m_packet->stream_index == m_stream) {
                m_in.biSizeImage = static_cast<DWORD>(m_packet->size);
                ICDECOMPRESS icd{0, &m_in, m_packet->data, &m_out, m_image.data(), 0};
                if (QvxcDecompress(m_state, &icd) != ICERR_OK)
                    std::abort();
                if (m_packet->pts >= pts)
                    shown = FrameNumber(m_image, int(m_image.size() / std::size_t(m_case.height)), m_case.height,
                                        m_case.block);
            }
            av_packet_unref(m_packet.get());
        }
        return {Ms(Clock::now() - started), shown};
    }

private:
    const Case& m_case;
    QvxcState* m_state;
    std::unique_ptr<AVFormatContext, FormatCloser> m_format;
    std::unique_ptr<AVPacket, PacketFree> m_packet;
    int m_stream = -1;
    BITMAPINFOHEADER m_in{}, m_out{};
    std::vector<BYTE> m_image;
};

// Each iteration seeks the engine and the direct loops to the 50 targets.
void SeekAndShow(benchmark::State& state, const Case& c)
{
    SeekRecording::Maker make;
    if (c.direct == Direct::Qvxc)
        make = ScreenRecording;
    else if (&c == &kCamera)
        make = CameraRecording;
    const SeekRecording recording(c, make);
    if (recording.Path().isEmpty()) {
        state.SkipWithError("the recording could not be made (is ffmpeg installed?)");
        return;
    }
    EngineSeeks engine(c, recording.Path());
    std::vector<std::function<Decoded(int)>> directs;
    std::vector<const char*> directNames;
    std::unique_ptr<QvxcSeeks> qvxc;
    std::unique_ptr<LibavSeeks> single, threaded;
    if (c.direct == Direct::Qvxc) {
        qvxc = std::make_unique<QvxcSeeks>(c, recording.Path());
        directs.push_back([&](int n) { return qvxc->SeekAndDecode(n); });
        directNames.push_back("our decoder");
    } else {
        single = std::make_unique<LibavSeeks>(c, recording.Path(), 1);
        threaded = std::make_unique<LibavSeeks>(c, recording.Path(), 0);
        directs.push_back([&](int n) { return single->SeekAndDecode(n); });
        directs.push_back([&](int n) { return threaded->SeekAndDecode(n); });
        directNames.push_back("libav, one thread");
        directNames.push_back("libav, frame threads");
    }
    const std::vector<int> targets = SeekTargets(c, kTargets);
    std::vector<double> total, seekTo;
    std::vector<std::vector<double>> decode(directs.size());
    int wrong = 0;
    // Each target is sought by the engine and each direct loop in turn, the
    // first of them rotating: the ones after the first find the target's
    // packets already in the processor's caches.
    const std::size_t ways = directs.size() + 1;
    std::size_t turn = 0;
    for (auto _ : state) {
        double iteration = 0;
        for (int target : targets) {
            for (std::size_t k = 0; k < ways; ++k) {
                const std::size_t way = (turn + k) % ways;
                if (way == 0) {
                    const EngineSeeks::Timing shown = engine.SeekAndShow(target);
                    if (shown.shown != target && ++wrong <= 3)
                        std::printf("seek and show: %s: the engine showed frame %d for %d\n", c.name, shown.shown,
                                    target);
                    total.push_back(shown.total);
                    seekTo.push_back(shown.seekTo);
                    iteration += shown.total / 1000.0;
                    continue;
                }
                const std::size_t i = way - 1;
                const Decoded d = directs[i](target);
                if (d.shown != target && ++wrong <= 3)
                    std::printf("seek and show: %s: %s reached frame %d for %d\n", c.name, directNames[i], d.shown,
                                target);
                decode[i].push_back(d.ms);
            }
            ++turn;
        }
        state.SetIterationTime(iteration);
    }
    std::size_t best = 0;
    for (std::size_t i = 1; i < decode.size(); ++i)
        if (Percentile(decode[i], 0.5) < Percentile(decode[best], 0.5))
            best = i;
    const double engineMedian = Percentile(total, 0.5), directMedian = Percentile(decode[best], 0.5);
    const double ratio = directMedian > 0 ? engineMedian / directMedian : 0;
    state.counters["engine_median_ms"] = engineMedian;
    state.counters["engine_p95_ms"] = Percentile(total, 0.95);
    state.counters["seekto_median_ms"] = Percentile(seekTo, 0.5);
    state.counters["direct_median_ms"] = directMedian;
    state.counters["direct_p95_ms"] = Percentile(decode[best], 0.95);
    state.counters["engine_over_direct"] = ratio;
    state.counters["wrong_frames"] = wrong;
    std::printf("seek and show: %s (%dx%d, %d frames/s, a key frame every %d): engine median %.1f ms, p95 %.1f ms; ",
                c.name, c.width, c.height, c.fps, c.keyInterval, engineMedian, Percentile(total, 0.95));
    for (std::size_t i = 0; i < decode.size(); ++i)
        std::printf("%s median %.1f ms, p95 %.1f ms; ", directNames[i], Percentile(decode[i], 0.5),
                    Percentile(decode[i], 0.95));
    std::printf("engine / direct %.2f; wrong frames %d\n", ratio, wrong);
    std::fflush(stdout);
    if (wrong > 0) {
        g_wrongFrames = true;
        state.SkipWithError("a seek showed a wrong frame");
    }
}

void BM_SeekAndShowScreen(benchmark::State& state)
{
    SeekAndShow(state, kScreen);
}
void BM_SeekAndShowCamera(benchmark::State& state)
{
    SeekAndShow(state, kCamera);
}
void BM_SeekAndShowHeavy(benchmark::State& state)
{
    SeekAndShow(state, kHeavy);
}
void BM_SeekAndShowSmall(benchmark::State& state)
{
    SeekAndShow(state, kSmall);
}
BENCHMARK(BM_SeekAndShowScreen)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeekAndShowCamera)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeekAndShowHeavy)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeekAndShowSmall)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

// The renderer's widgets need an application; none is shown. The filter
// library is registered in the bench's own machine store, as installed.
int main(int argc, char** argv)
{
    return tavex::bench::RunFilterBenchMain(argc, argv, "seek and show", QStringLiteral(TAVEX_FILTERS_LIBRARY), {},
                                            [] { return g_wrongFrames; });
}
