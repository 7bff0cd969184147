// Wave Dest in front of the system File Writer: the header's numbers, the
// data behind it, what ffprobe reads of the file after an end of stream and
// after a plain stop, and the connections it refuses.
#include "FilterTestSupport.h"

#include <interfaces/FilterIds.h>
#include <filters/WaveDest.h>

#include <platform/com/Storage.h>
#include <platform/dshow/Allocator.h>
#include <platform/dshow/Source.h>
#include <platform/dshow/ffmpeg/SystemFilters.h>
#include <platform/dshow/testing/MediaFixtures.h>
#include <platform/dshow/testing/TestFilters.h>
#include <platform/testing/TestEnvironment.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QThread>
#include <QtEndian>

#include <atomic>
#include <set>
#include <vector>

using namespace tavex::filters;
using namespace tavex::filters::testing;
namespace dt = tavex::dshow::testing;

namespace {

// Three tests run a tone source through Wave Dest into the system's file writer and read the bytes
// back: a header of 28 bytes plus the format block, then the audio. The constructor names the file
// and adds the filters, Connect joins them from the source downwards, and Control starts and stops
// the run; the file is read after that. The other tests try connections that must fail, call
// Header directly, or hand samples to Wave Dest themselves, with a writer behind it that records
// and refuses them.
struct WavGraph {
    CComPtr<IGraphBuilder> graph = dt::NewGraph();
    CToneSource* tone = nullptr;
    CComPtr<IBaseFilter> source, dest, writer;
    QString path;

    WavGraph(int buffers, const QString& file)
    {
        tavex::dshow::RegisterSystemFilters();
        HRESULT hr = S_OK;
        tone = new CToneSource(&hr, buffers);
        source = tone;
        dest = NewFilter(CLSID_WaveDest);
        tavex::dshow::CreateInstance(CLSID_FileWriter, nullptr, __uuidof(IBaseFilter),
                                     reinterpret_cast<void**>(&writer));
        path = file;
        CComQIPtr<IFileSinkFilter> sink(writer);
        const std::u16string name = path.toStdU16String();
        sink->SetFileName(name.c_str(), nullptr);
        graph->AddFilter(source, u"Source");
        graph->AddFilter(dest, u"Plindorex Wave Dest");
        graph->AddFilter(writer, u"Plindorex File Writer");
    }
    // The source side is joined first. If that fails, its code is returned and the writer stays
    // unconnected.
    HRESULT Connect()
    {
        HRESULT hr = graph->ConnectDirect(dt::Out(source), dt::In(dest), nullptr);
        return FAILED(hr) ? hr : graph->ConnectDirect(dt::Out(dest), dt::In(writer), nullptr);
    }
    CComPtr<IMediaControl> Control()
    {
        CComPtr<IMediaControl> control;
        graph->QueryInterface(__uuidof(IMediaControl), reinterpret_cast<void**>(&control));
        return control;
    }
};

// Works at any offset, aligned or not. The caller makes sure that four bytes exist there.
quint32 Le32(const QByteArray& b, int at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}

// A file that cannot be opened gives an empty array, so the tests check the size before they read
// at an offset.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(WaveDest, WritesTheHeaderBeforeTheAudioWhenTheStreamEnds)
{
    WavGraph g(10, tavex::testing::Home() + "/narration.wav");
    ASSERT_EQ(g.Connect(), S_OK);
    ASSERT_TRUE(SUCCEEDED(g.Control()->Run()));
    dt::Event e = dt::NextEvent(g.graph, 20000);
    // Other events may come before the completion. A code of 0 also ends the loop, so a run that
    // never completes fails at the check below instead of waiting for ever.
    while (e.code && e.code != EC_COMPLETE)
        e = dt::NextEvent(g.graph, 20000);
    ASSERT_EQ(e.code, EC_COMPLETE);
    REFERENCE_TIME last = 0;
    CComQIPtr<IWaveDestPosition> position(g.dest);
    ASSERT_EQ(position->GetPosition(&last), S_OK);
    EXPECT_EQ(last, 9 * REFERENCE_TIME(1000000)); // the last buffer's start, 0.1 s each
    ASSERT_TRUE(SUCCEEDED(g.Control()->Stop()));

    const QByteArray file = ReadAll(g.path);
    // The header is 12 bytes of RIFF and WAVE, 8 for the head of the format chunk, 18 of format
    // and 8 for the head of the data chunk. Ten buffers of 4410 bytes follow, each 0.1 s at 22050
    // Hz, mono, 16 bits.
    ASSERT_EQ(file.size(), 46 + 44100);
    EXPECT_EQ(file.left(4), QByteArray("RIFF"));
    // The RIFF size leaves out its own tag and size field: 46 + 44100 - 8 = 44138.
    EXPECT_EQ(Le32(file, 4), 44138u);
    EXPECT_EQ(file.mid(8, 8), QByteArray("WAVEfmt "));
    // 18 is the size of a WAVEFORMATEX with its extra size field, which puts the data tag at 20 +
    // 18 = 38.
    EXPECT_EQ(Le32(file, 16), 18u);
    EXPECT_EQ(file.mid(38, 4), QByteArray("data"));
    EXPECT_EQ(Le32(file, 42), 44100u);
    // The first audio value of the ramp at offset 46.
    EXPECT_EQ(qFromLittleEndian<qint16>(file.constData() + 46), -1000);

    // The checks on the bytes have run by now, so a skip leaves out only what ffprobe would say.
    if (!dt::HaveFFmpeg())
        GTEST_SKIP() << "ffmpeg is not installed";
    const auto probed = dt::Probe(g.path);
    ASSERT_EQ(probed.streams.size(), 1u);
    EXPECT_EQ(probed.streams[0].codec, QStringLiteral("pcm_s16le"));
    EXPECT_EQ(probed.streams[0].sampleRate, 22050);
    EXPECT_EQ(probed.streams[0].channels, 1);
    EXPECT_NEAR(probed.streams[0].seconds, 1.0, 0.01);
}

TEST(WaveDest, AStopWithoutEndOfStreamStillLeavesAWholeFile)
{
    WavGraph g(-1, tavex::testing::Home() + "/stopped.wav");
    ASSERT_EQ(g.Connect(), S_OK);
    ASSERT_TRUE(SUCCEEDED(g.Control()->Run()));
    // Waits at most 400 * 5 ms = 2 s for eight buffers. If fewer were sent by then the test goes
    // on, and the size check below still asks for some audio.
    for (int i = 0; i < 400 && g.tone->m_stream->m_sent < 8; ++i)
        QThread::msleep(5);
    ASSERT_TRUE(SUCCEEDED(g.Control()->Stop()));
    const QByteArray file = ReadAll(g.path);
    ASSERT_GT(file.size(), 46);
    const quint32 data = Le32(file, 42);
    // How many buffers get through depends on timing. The test therefore asks for whole buffers of
    // 4410 bytes and for sizes in the header that agree with the file.
    EXPECT_EQ(data % 4410, 0u);
    EXPECT_EQ(qsizetype(data) + 46, file.size());
    EXPECT_EQ(Le32(file, 4), data + 38);
    if (dt::HaveFFmpeg()) {
        const auto probed = dt::Probe(g.path);
        ASSERT_EQ(probed.streams.size(), 1u);
        EXPECT_EQ(probed.streams[0].codec, QStringLiteral("pcm_s16le"));
    }
}

TEST(WaveDest, RefusesInputWithoutAWaveFormatAndOutputsWithoutAStream)
{
    HRESULT hr = S_OK;
    CComPtr<IGraphBuilder> graph = dt::NewGraph();
    CComPtr<IBaseFilter> bare(new CToneSource(&hr, 1, 4410, false));
    CComPtr<IBaseFilter> dest = NewFilter(CLSID_WaveDest);
    graph->AddFilter(bare, u"Source");
    graph->AddFilter(dest, u"Dest");
    EXPECT_TRUE(FAILED(graph->ConnectDirect(dt::Out(bare), dt::In(dest), nullptr)));

    // A downstream pin without IStream cannot take the header.
    CComPtr<IBaseFilter> tone(new CToneSource(&hr, 1));
    CComPtr<IBaseFilter> sink(new dt::CSinkFilter(nullptr, &hr));
    graph->AddFilter(tone, u"Tone");
    graph->AddFilter(sink, u"Sink");
    // The refused connection left the input pin free, so the same Wave Dest can now be joined to a
    // source it accepts.
    ASSERT_EQ(graph->ConnectDirect(dt::Out(tone), dt::In(dest), nullptr), S_OK);
    // The exact code matters: it tells a missing IStream from a media type that did not match.
    EXPECT_EQ(graph->ConnectDirect(dt::Out(dest), dt::In(sink), nullptr), VFW_E_NO_TRANSPORT);

    // The output's one type and its id.
    CComPtr<IPin> out;
    ASSERT_EQ(dest->FindPin(u"Out", &out), S_OK);
    CMediaType stream(&MEDIATYPE_Stream);
    stream.SetSubtype(&MEDIASUBTYPE_WAVE);
    EXPECT_EQ(out->QueryAccept(&stream), S_OK);
    stream.SetSubtype(&MEDIASUBTYPE_Avi);
    // S_FALSE is a success code, so a caller has to compare with S_OK; SUCCEEDED would take this
    // refusal for a yes.
    EXPECT_EQ(out->QueryAccept(&stream), S_FALSE);
}

TEST(WaveDest, TheDataTagFollowsFormatBlocksOfAnyLength)
{
    // The size field inside this block says 12 extra bytes, but at most 4 follow. Header goes by
    // the length it is given and copies exactly that many bytes.
    const BYTE format[22] = {0x55, 0, 1, 0, 0x22, 0x56, 0, 0, 0xE8, 0x03, 0, 0, 1, 0, 0, 0, 12, 0, 1, 2, 3, 4};
    for (ULONG length : {18u, 20u, 21u, 22u}) {
        const QByteArray header = CWaveDestFilter::Header(format, length, 1000);
        EXPECT_EQ(header.size(), qsizetype(28 + length));
        EXPECT_EQ(header.mid(20 + length, 4), QByteArray("data")) << length;
        EXPECT_EQ(header.mid(20, length), QByteArray(reinterpret_cast<const char*>(format), length));
        // For a length of 20 the header has 48 bytes and the RIFF size is 1000 + 48 - 8 = 1040.
        EXPECT_EQ(Le32(header, 4), 1000 + 28 + length - 8);
    }
}

// MPEG Layer-3 at 22,050 Hz mono: the 18-byte header and its 12 extra bytes.
const BYTE kMp3Format[30] = {0x55, 0,  1, 0, 0x22, 0x56, 0, 0, 0xE8, 0x03, 0, 0, 1, 0,    0,
                             0,    12, 0, 1, 0,    2,    0, 0, 0,    0xA0, 0, 1, 0, 0x71, 0x05};

TEST(WaveDest, AnMp3FormatGoesWholeIntoTheFormatChunk)
{
    WavGraph g(3, tavex::testing::Home() + QStringLiteral("/mp3.wav"));
    // The format has to be replaced before Connect, because the media type is agreed while the
    // pins are joined.
    g.tone->m_stream->m_format.assign(std::begin(kMp3Format), std::end(kMp3Format));
    ASSERT_EQ(g.Connect(), S_OK);
    ASSERT_TRUE(RunToEnd(g.graph));
    g.graph.Release();
    const QByteArray file = ReadAll(g.path);
    // 58 is 28 + 30, the header with this format block. The data tag then stands at 20 + 30 = 50
    // and its size at 54.
    ASSERT_GE(file.size(), 58);
    EXPECT_EQ(Le32(file, 16), 30u); // the "fmt " chunk's size
    EXPECT_EQ(file.mid(20, 30), QByteArray(reinterpret_cast<const char*>(kMp3Format), 30));
    EXPECT_EQ(file.mid(50, 4), QByteArray("data"));
    EXPECT_EQ(Le32(file, 54), 3u * 4410u);
    if (dt::HaveFFmpeg()) {
        const dt::ProbedFile probed = dt::Probe(g.path);
        ASSERT_EQ(probed.streams.size(), 1u);
        EXPECT_EQ(probed.streams[0].codec, QStringLiteral("mp3"));
        EXPECT_EQ(probed.streams[0].sampleRate, 22050);
        EXPECT_EQ(probed.streams[0].channels, 1);
    }
}

// A downstream input that answers IStream (as the File Writer's does),
// records where each sample would go and refuses the ones it is told to.
class CRefusingWriter : public CBaseFilter
{
public:
    explicit CRefusingWriter(HRESULT* phr)
        : CBaseFilter(u"Refusing writer", nullptr, &m_lock, GUID_NULL, phr), m_pin(this, &m_lock, phr)
    {
    }
    int GetPinCount() override { return 1; }
    // The pin is a member of the filter, so this pointer is valid for as long as the filter lives.
    CBasePin* GetPin(int n) override { return n == 0 ? &m_pin : nullptr; }
    std::set<int> refuse; // by arrival, from 0
    // Start and stop as each sample carried them, refused ones included. Behind Wave Dest they are
    // byte positions in the file, not times.
    std::vector<std::pair<REFERENCE_TIME, REFERENCE_TIME>> offered;

private:
    class Pin : public CBaseInputPin, public IStream
    {
    public:
        Pin(CRefusingWriter* f, CCritSec* lock, HRESULT* phr) : CBaseInputPin(u"Writer", f, lock, phr, u"In"), m_f(f) {}
        // Both base classes bring in the IUnknown methods. The macro defines them once for the pin
        // and passes the calls on to its owner.
        DECLARE_IUNKNOWN
        STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override
        {
            // The base class does not know IStream. Without this answer Wave Dest would refuse the
            // connection with VFW_E_NO_TRANSPORT.
            if (riid == __uuidof(IStream))
                return GetInterface(static_cast<IStream*>(this), ppv);
            return CBaseInputPin::NonDelegatingQueryInterface(riid, ppv);
        }
        HRESULT CheckMediaType(const CMediaType*) override { return S_OK; }
        // n is taken before the sample is added, so the first arrival is number 0. The base
        // class's Receive is not called, since it turns samples away while its filter is stopped,
        // and this writer is never started.
        STDMETHODIMP Receive(IMediaSample* sample) override
        {
            REFERENCE_TIME start = 0, stop = 0;
            sample->GetTime(&start, &stop);
            const int n = int(m_f->offered.size());
            m_f->offered.push_back({start, stop});
            return m_f->refuse.count(n) ? S_FALSE : S_OK;
        }
        STDMETHODIMP ReceiveCanBlock() override { return S_FALSE; }
        STDMETHODIMP Read(void*, ULONG, ULONG*) override { return E_NOTIMPL; }
        // The bytes are dropped but reported as written in full, so the caller sees no short
        // write. written may be null, as the interface allows.
        STDMETHODIMP Write(const void*, ULONG cb, ULONG* written) override
        {
            if (written)
                *written = cb;
            return S_OK;
        }
        STDMETHODIMP Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return S_OK; }
        STDMETHODIMP SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
        STDMETHODIMP CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
        STDMETHODIMP Commit(DWORD) override { return S_OK; }
        STDMETHODIMP Revert() override { return E_NOTIMPL; }
        STDMETHODIMP LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
        STDMETHODIMP UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
        STDMETHODIMP Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
        STDMETHODIMP Clone(IStream**) override { return E_NOTIMPL; }

    private:
        CRefusingWriter* m_f;
    };
    // Declared before m_pin, which is given its address: the lock is built first and destroyed
    // last.
    CCritSec m_lock;
    Pin m_pin;
};

TEST(WaveDest, ARefusedSamplesPlaceGoesToTheNextSample)
{
    HRESULT hr = S_OK;
    CComPtr<IGraphBuilder> graph = dt::NewGraph();
    auto* tone = new CToneSource(&hr, 3);
    auto* writer = new CRefusingWriter(&hr);
    CComPtr<IBaseFilter> source = tone, dest = NewFilter(CLSID_WaveDest), sink = writer;
    writer->refuse = {1};
    graph->AddFilter(source, u"Source");
    graph->AddFilter(dest, u"Plindorex Wave Dest");
    graph->AddFilter(sink, u"Writer");
    ASSERT_EQ(graph->ConnectDirect(dt::Out(source), dt::In(dest), nullptr), S_OK);
    ASSERT_EQ(graph->ConnectDirect(dt::Out(dest), dt::In(sink), nullptr), S_OK);
    // The Wave Dest alone runs; the samples are handed to its input here.
    ASSERT_TRUE(SUCCEEDED(dest->Pause()));
    CComQIPtr<IMemInputPin> input(dt::In(dest));
    CComPtr<IMemAllocator> allocator;
    CreateMemoryAllocator(&allocator);
    ALLOCATOR_PROPERTIES want{3, 4410, 1, 0}, got{};
    allocator->SetProperties(&want, &got);
    allocator->Commit();
    for (int i = 0; i < 3; ++i) {
        CComPtr<IMediaSample> sample;
        ASSERT_EQ(allocator->GetBuffer(&sample, nullptr, nullptr, 0), S_OK);
        // The refused sample has a length of its own so that a wrong count would show. Had it
        // counted, the third sample would start at 46 + 4410 + 1000 = 5456 instead of 4456.
        sample->SetActualDataLength(i == 1 ? 1000 : 4410);
        REFERENCE_TIME start = i * 1000000, stop = start + 1000000;
        sample->SetTime(&start, &stop);
        // What the writer answers comes back unchanged through Wave Dest's own Receive.
        EXPECT_EQ(input->Receive(sample), i == 1 ? S_FALSE : S_OK) << i;
    }
    dest->Stop();
    allocator->Decommit();
    ASSERT_EQ(writer->offered.size(), 3u);
    // The first sample is placed at 46, which leaves room for the header in front of it.
    EXPECT_EQ(writer->offered[0].first, 46);
    EXPECT_EQ(writer->offered[1].first, 46 + 4410);
    // The refused 1000 bytes never counted: the third sample takes their place.
    EXPECT_EQ(writer->offered[2].first, 46 + 4410);
    EXPECT_EQ(writer->offered[2].second, 46 + 2 * 4410);
    CComQIPtr<IWaveDestPosition> position(dest.p);
    ASSERT_TRUE(position);
    // No sample starts at -1, so the check below also shows that GetPosition stored a value.
    REFERENCE_TIME last = -1;
    EXPECT_EQ(position->GetPosition(&last), S_OK);
    EXPECT_EQ(last, 2000000); // the last sample taken, not the refused one
}

} // namespace
