// The SWF writer chain on a double of the SWF Writer filter: what the
// production hands it (settings, name, texts, path, overlays, markers), the
// size, whole frame rate and bit depth from the settings, the MP3 rate
// worked out from the sound format, the range, the three SWF values, and
// both inputs connected.
#include <media/QVXDSFileWriter.h>
#include <media/tests/ClipTimeline.h>

#include <timeline/QVXDSTimeline.h>
#include <timeline/tests/GraphDoubles.h>
#include <tools/mediagen/MediaFixtures.h>

#include <platform/dshow/BuiltInClasses.h>
#include <platform/dshow/InputPin.h>
#include <platform/dshow/ffmpeg/SystemFilters.h>
#include <platform/testing/TestEnvironment.h>

#include <platform/com/ComPtr.h>

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

// Names of its own: the file shares a compile unit with its neighbours.
namespace test_swf_chain {

namespace {

// In the 100 ns units of REFERENCE_TIME, so the range and duration expected below, 2 * kSecond,
// are 20000000.
constexpr REFERENCE_TIME kSecond = 10000000;

// What the double was told, kept outside it because the filter is created through a static factory
// and the test holds no pointer to it. The settings, production, overlay and marker pointers are
// stored as passed and own nothing; the texts are copied into QStrings. Fields that may rightly be
// given 0, such as extraHeight and rangeStart, begin at -1, so a call passing 0 differs from no
// call.
struct SwfCalls {
    CSWFSettings* settings = nullptr;
    ISWFProductionFacts* production = nullptr;
    QString templateFolder, namingPath, path, title, sinkPath;
    CArray<COverlay*>* overlays = nullptr;
    CArray<IIndexMarker*>* markers = nullptr;
    int width = 0, height = 0, bits = 0, extraHeight = -1;
    int fps = 0;
    LONGLONG duration = 0;
    int fixed[3] = {};
    REFERENCE_TIME rangeStart = -1, rangeStop = -1;
    int jpegEnabled = 0, jpegQuality = 0;
    float jpegRatio = 0;
    // Names of the logged setter calls in the order they arrived. SetFileName and the getters do
    // not add to it, so a check of this list says nothing about when those ran.
    std::vector<std::string> order;
    int inits = 0;
};
SwfCalls g_calls;

// Stands in for the filter registered under CLSID_SWFWriter. It writes no file: the setters copy
// their arguments to g_calls and return S_OK, so the chain can be built to its end and the test
// can then read what it was given.
class CSwfWriterDouble final : public CBaseFilter, public ISWFWriter, public IFileSinkFilter
{
public:
    DECLARE_IUNKNOWN
    CSwfWriterDouble(LPUNKNOWN pUnk, HRESULT* phr)
        : CBaseFilter(u"SWF Writer", pUnk, &m_lock, CLSID_SWFWriter, phr),
          m_video(u"Video", this, &m_lock, phr, u"Video In", MEDIATYPE_Video),
          m_audio(u"Audio", this, &m_lock, phr, u"Audio In", MEDIATYPE_Audio)
    {
    }
    // The factory signature that class registration takes. A failed allocation gives null instead
    // of throwing, and a constructor failure is reported through phr.
    static CUnknown* Create(LPUNKNOWN pUnk, HRESULT* phr) { return new (std::nothrow) CSwfWriterDouble(pUnk, phr); }

    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override
    {
        // The class reaches IUnknown through several bases, so each cast picks the base whose
        // vtable the caller will use. GetInterface also adds the reference the caller must
        // release.
        if (riid == __uuidof(ISWFWriter))
            return GetInterface(static_cast<ISWFWriter*>(this), ppv);
        if (riid == __uuidof(IFileSinkFilter))
            return GetInterface(static_cast<IFileSinkFilter*>(this), ppv);
        return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
    }
    int GetPinCount() override { return 2; }
    // Input 0 is video and input 1 is audio; any other index gives null. The connection check at
    // the end of the first test walks the same two indexes.
    CBasePin* GetPin(int n) override { return n == 0 ? &m_video : n == 1 ? &m_audio : nullptr; }

    STDMETHODIMP Init(CSWFSettings* settings, ISWFProductionFacts* production, LPCWSTR templateFolder, LPCWSTR namingPath,
                      LPCWSTR path, CArray<IIndexMarker*>* markers, CArray<COverlay*>* overlays, CString title) override
    {
        ++g_calls.inits;
        g_calls.order.push_back("Init");
        g_calls.settings = settings;
        g_calls.production = production;
        g_calls.templateFolder = QString::fromUtf16(templateFolder);
        g_calls.namingPath = QString::fromUtf16(namingPath);
        g_calls.path = QString::fromUtf16(path);
        g_calls.overlays = overlays;
        g_calls.markers = markers;
        g_calls.title = title.qt();
        return S_OK;
    }
    STDMETHODIMP Reset() override { return S_OK; }
    STDMETHODIMP SetVideoFormat(int width, int height, int fps, int bits, DWORD low, DWORD high, int a, int b, int c,
                                int extraHeight) override
    {
        g_calls.order.push_back("SetVideoFormat");
        g_calls.width = width;
        g_calls.height = height;
        g_calls.fps = fps;
        g_calls.bits = bits;
        // The 64-bit time comes as two 32-bit halves. The high half is widened before the shift,
        // as shifting a 32-bit value by 32 is undefined. Two seconds arrive as low 20000000 and
        // high 0.
        g_calls.duration = LONGLONG((uint64_t(high) << 32) | low);
        g_calls.fixed[0] = a;
        g_calls.fixed[1] = b;
        g_calls.fixed[2] = c;
        g_calls.extraHeight = extraHeight;
        return S_OK;
    }
    STDMETHODIMP GetWriterValue(int* value) override
    {
        *value = 0;
        return S_OK;
    }
    STDMETHODIMP GetWriterSize(int* w, int* h) override
    {
        *w = *h = 0;
        return S_OK;
    }
    STDMETHODIMP GetOutputName1(CString&) override { return S_OK; }
    STDMETHODIMP GetOutputName2(CString&) override { return S_OK; }
    STDMETHODIMP GetOutputName3(CString&) override { return S_OK; }
    STDMETHODIMP GetOutputName4(CString&) override { return S_OK; }
    STDMETHODIMP SetJpegEnabled(int value) override
    {
        g_calls.order.push_back("SetJpegEnabled");
        g_calls.jpegEnabled = value;
        return S_OK;
    }
    STDMETHODIMP SetJpegQuality(int value) override
    {
        g_calls.order.push_back("SetJpegQuality");
        g_calls.jpegQuality = value;
        return S_OK;
    }
    STDMETHODIMP SetJpegSizeRatio(float value) override
    {
        g_calls.order.push_back("SetJpegSizeRatio");
        g_calls.jpegRatio = value;
        return S_OK;
    }
    STDMETHODIMP SetRenderRange(DWORD startLow, DWORD startHigh, DWORD stopLow, DWORD stopHigh) override
    {
        g_calls.order.push_back("SetRenderRange");
        g_calls.rangeStart = REFERENCE_TIME((uint64_t(startHigh) << 32) | startLow);
        g_calls.rangeStop = REFERENCE_TIME((uint64_t(stopHigh) << 32) | stopLow);
        return S_OK;
    }
    STDMETHODIMP SetFileName(LPCOLESTR name, const AM_MEDIA_TYPE*) override
    {
        g_calls.sinkPath = QString::fromUtf16(name);
        return S_OK;
    }
    STDMETHODIMP GetCurFile(LPOLESTR* name, AM_MEDIA_TYPE*) override
    {
        *name = nullptr;
        return E_NOTIMPL;
    }

private:
    // An input that ends its stream here, with no output behind it. Only the major type is
    // compared, so any subtype or format of video, or of audio, connects; S_FALSE counts as a
    // refusal, since the base classes accept a type on S_OK alone.
    class Pin final : public CRenderedInputPin
    {
    public:
        Pin(LPCWSTR object, CBaseFilter* filter, CCritSec* lock, HRESULT* phr, LPCWSTR name, const GUID& major)
            : CRenderedInputPin(object, filter, lock, phr, name), m_major(major)
        {
        }
        HRESULT CheckMediaType(const CMediaType* pmt) override { return pmt->majortype == m_major ? S_OK : S_FALSE; }

    private:
        GUID m_major;
    };
    // Declared ahead of the pins, which are handed its address: it is constructed before them and
    // destroyed after them.
    CCritSec m_lock;
    Pin m_video, m_audio;
};

class SwfChain : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tavex::dshow::RegisterSystemFilters();
        tavex::timeline::testing::RegisterLibraryFilters();
        // Puts the double behind the writer's CLSID for this test. TearDown takes the registration
        // out again, so it does not carry over into other tests of the same process.
        tavex::dshow::RegisterBuiltInClass({CLSID_SWFWriter, u"SWF Writer", CSwfWriterDouble::Create, nullptr});
        // The record is global, so calls left by an earlier test would otherwise add to inits and
        // order.
        g_calls = SwfCalls();
        m_timeline = tavex::media::testing::MakeClipTimeline(true);
        ASSERT_TRUE(m_timeline);

        m_settings.m_nProductionFormat = 8;
        m_settings.m_strVideoCompressor = u"Some Codec"; // SWF output does not compress here
        m_settings.m_pAudioFormat = static_cast<WAVEFORMATEX*>(std::calloc(1, sizeof(WAVEFORMATEX)));
        // An MPEG Layer-3 block of 4000 bytes a second: 32 kbit/s.
        *m_settings.m_pAudioFormat = WAVEFORMATEX{0x55, 1, 8000, 4000, 1, 0, 0};
        // Starts at 0 so that the 32 expected later can only have been worked out from the sound
        // format: 4000 bytes * 8 / 1000 = 32 kbit/s.
        m_settings.m_nMp3BitRate = 0;
        m_settings.m_nBitsPixel = 16;
        m_rate.Set(15, 1, 1);
        // Three different values, so that a mix-up between the JPEG setters would show.
        m_swf.JpegEnabled = 3;
        m_swf.JpegQuality = 7;
        m_swf.JpegSizeRatio = 0.5f;
        m_writer.m_strSwfText1 = u"first";
        m_writer.m_strSwfText2 = u"second";
        // The settings, SWF values and rate go in by address. The first test compares those
        // addresses with what Init received, and the second changes m_rate after this call.
        m_writer.SetProductionSettings(&m_settings, nullptr, u"Highlights", &m_swf, &m_rate);
        m_writer.SetSource(m_timeline.get());
    }
    void TearDown() override { tavex::dshow::UnregisterBuiltInClass(CLSID_SWFWriter); }

    std::unique_ptr<QVXDSTimeline> m_timeline;
    QVXDSMovieConfig m_settings;
    FrameRateInfo m_rate;
    CSWFSettings m_swf;
    // Declared last and so destroyed first, while the timeline, settings and rate it was given
    // pointers to still exist.
    QVXDSFileWriter m_writer;
};

TEST_F(SwfChain, TheWriterIsPreparedFromTheSettingsAndBothInputsAreFed)
{
    const CString path(tavex::testing::Home() + QStringLiteral("/movie.swf"));
    ASSERT_EQ(m_writer.BuildOutputGraph(path, TRUE), S_OK);
    EXPECT_EQ(g_calls.inits, 1);
    EXPECT_EQ(g_calls.settings, &m_swf);
    // The cast gives the address of the base part of the settings object, which need not equal the
    // address of the object itself.
    EXPECT_EQ(g_calls.production, static_cast<ISWFProductionFacts*>(&m_settings));
    EXPECT_EQ(g_calls.templateFolder, QStringLiteral("first"));
    EXPECT_EQ(g_calls.namingPath, QStringLiteral("second"));
    EXPECT_EQ(g_calls.title, QStringLiteral("Highlights"));
    EXPECT_EQ(g_calls.path, path.qt());
    EXPECT_EQ(g_calls.sinkPath, path.qt());
    EXPECT_TRUE(g_calls.overlays);
    // Fatal on null because the next line reads through the pointer. The array must be passed even
    // when there are no markers, and it is still read here after BuildOutputGraph has returned.
    ASSERT_TRUE(g_calls.markers);
    EXPECT_EQ(g_calls.markers->GetSize(), 0);
    EXPECT_EQ(m_settings.m_nMp3BitRate, 32);

    EXPECT_EQ(g_calls.width, 160);
    EXPECT_EQ(g_calls.height, 120);
    EXPECT_EQ(g_calls.fps, 15);
    EXPECT_EQ(g_calls.bits, 16);
    EXPECT_EQ(g_calls.duration, 2 * kSecond);
    EXPECT_EQ(g_calls.fixed[0], -1);
    EXPECT_EQ(g_calls.fixed[1], -1);
    EXPECT_EQ(g_calls.fixed[2], 0);
    EXPECT_EQ(g_calls.extraHeight, 0);
    EXPECT_EQ(g_calls.rangeStart, 0);
    EXPECT_EQ(g_calls.rangeStop, 2 * kSecond);
    EXPECT_EQ(g_calls.jpegEnabled, 3);
    EXPECT_EQ(g_calls.jpegQuality, 7);
    EXPECT_EQ(g_calls.jpegRatio, 0.5f);
    // The whole sequence must match, so an added, missing or repeated logged call fails here as
    // well as a reordered one.
    EXPECT_EQ(g_calls.order, (std::vector<std::string>{"Init", "SetRenderRange", "SetVideoFormat", "SetJpegQuality",
                                                       "SetJpegSizeRatio", "SetJpegEnabled"}));

    CComPtr<IGraphBuilder> graph;
    ASSERT_EQ(m_writer.GetFilterGraph(&graph), S_OK);
    CComPtr<IBaseFilter> swf;
    ASSERT_EQ(graph->FindFilterByName(u"Plindorex SWF Writer", &swf), S_OK);
    for (int n = 0; n < 2; ++n) {
        // Declared inside the loop so both pointers start null on each pass, as taking the address
        // of a filled CComPtr would lose its reference or assert.
        CComPtr<IPin> in, peer;
        ASSERT_EQ(QVXDSTimeline::GetInputPin(swf, &in, n), S_OK);
        // An unconnected pin answers VFW_E_NOT_CONNECTED, so S_OK shows that the chain fed this
        // input.
        EXPECT_EQ(in->ConnectedTo(&peer), S_OK) << "input " << n;
    }
}

TEST_F(SwfChain, AFractionalRateIsCutToWholeFrames)
{
    // 30000 / 1001 is about 29.97: cutting gives 29 where rounding would give 30. SetUp has
    // already handed over the address of m_rate, so this passes only if the writer reads the rate
    // when it builds the graph.
    m_rate.Set(30000, 1001, 1);
    ASSERT_EQ(m_writer.BuildOutputGraph(CString(tavex::testing::Home() + QStringLiteral("/r.swf")), TRUE), S_OK);
    EXPECT_EQ(g_calls.fps, 29);
}

} // namespace

} // namespace test_swf_chain
