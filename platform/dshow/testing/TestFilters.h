// Filters for the runtime's tests: a counter-frame source (optionally
// seekable, endless or failing), an in-place stamp filter, an RGB32 to
// RGB24 converter under several class identifiers, a recording renderer and
// a sink on a rendered input pin, plus graph helpers.
#pragma once

#include <platform/dshow/DShow.h>
#include <platform/dshow/ManualClock.h>
#include <platform/dshow/testing/SeekableSourceStream.h>

#include <platform/com/ComPtr.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <vector>

namespace tavex::dshow::testing {

inline constexpr GUID CLSID_TestCounterSource = com::GuidLiteral("6C1D0F10-2B7A-4E55-9C3E-5A0C7E1B0001");
inline constexpr GUID CLSID_TestStamp = com::GuidLiteral("6C1D0F10-2B7A-4E55-9C3E-5A0C7E1B0002");
inline constexpr GUID CLSID_TestRenderer = com::GuidLiteral("6C1D0F10-2B7A-4E55-9C3E-5A0C7E1B0003");
inline constexpr GUID CLSID_TestSink = com::GuidLiteral("6C1D0F10-2B7A-4E55-9C3E-5A0C7E1B0004");
inline constexpr GUID CLSID_TestFileSource = com::GuidLiteral("6C1D0F10-2B7A-4E55-9C3E-5A0C7E1B0005");
// Converters: CLSID_TestConverter[i].
inline constexpr GUID CLSID_TestConverter[3] = {
    com::GuidLiteral("6C1D0F10-2B7A-4E55-9C3E-5A0C7E1B0010"),
    com::GuidLiteral("6C1D0F10-2B7A-4E55-9C3E-5A0C7E1B0011"),
    com::GuidLiteral("6C1D0F10-2B7A-4E55-9C3E-5A0C7E1B0012"),
};

constexpr REFERENCE_TIME kFrame = 400000; // 40 ms

// A bottom-up RGB video type of width x height with the frame time.
CMediaType VideoType(REFGUID subtype, LONG width = 8, LONG height = 4, REFERENCE_TIME frameTime = kFrame);

struct SourceOptions {
    int frames = 3;                    // -1: endless
    REFERENCE_TIME frameTime = kFrame; // sample length
    REFERENCE_TIME firstTime = 0;      // stream time of the first frame
    GUID subtype = MEDIASUBTYPE_RGB32;
    int failFrame = -1; // this frame's FillBuffer fails with failResult
    HRESULT failResult = E_FAIL;
    LONG buffers = 1;
    LONG width = 8; // the frames' size
    LONG height = 4;
};

// Frame n carries n in its first DWORD. Its times are
// [firstTime + (n - s) d, firstTime + (n - s + 1) d) with s the frame of the
// last seek, so that times restart at the seek position.
class CCounterStream : public CSeekableSourceStream
{
public:
    CCounterStream(HRESULT* phr, CSource* filter, const SourceOptions& options);

    HRESULT GetMediaType(CMediaType* pmt) override;
    HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) override;
    HRESULT FillBuffer(IMediaSample* pSample) override;
    HRESULT OnThreadStartPlay() override;

    int FramesDelivered();

private:
    SourceOptions m_options;
    int m_frame = 0;
    int m_seekFrame = 0;
    int m_delivered = 0;
};

class CCounterSource : public CSource
{
public:
    CCounterSource(LPUNKNOWN pUnk, HRESULT* phr, const SourceOptions& options = {},
                   REFCLSID clsid = CLSID_TestCounterSource);
    CCounterStream* Stream() { return m_stream; }
    IPin* OutputPin() { return m_stream; }
    static CUnknown* CreateInstance(LPUNKNOWN pUnk, HRESULT* phr);

private:
    CCounterStream* m_stream;
};

// A counter source that loads "files": for RenderFile through a registered
// extension.
class CFileCounterSource : public CCounterSource, public IFileSourceFilter
{
public:
    CFileCounterSource(LPUNKNOWN pUnk, HRESULT* phr);
    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP Load(LPCOLESTR pszFileName, const AM_MEDIA_TYPE* pmt) override;
    STDMETHODIMP GetCurFile(LPOLESTR* ppszFileName, AM_MEDIA_TYPE* pmt) override;
    static CUnknown* CreateInstance(LPUNKNOWN pUnk, HRESULT* phr);

    QString loaded;
};

// In place: accepts video, adds 0x100 to the second DWORD of each frame;
// with drop set, drops every sample.
class CStampFilter : public CTransInPlaceFilter
{
public:
    CStampFilter(LPUNKNOWN pUnk, HRESULT* phr, bool modifiesData = true);
    HRESULT CheckInputType(const CMediaType* mtIn) override;
    HRESULT Transform(IMediaSample* pSample) override;
    static CUnknown* CreateInstance(LPUNKNOWN pUnk, HRESULT* phr);

    std::atomic<bool> drop{false};
    std::atomic<int> seen{0};
};

// RGB32 in, RGB24 out of the same size; the counter goes along. The class
// identifiers in `refusing` reject every input.
class CConverter : public CTransformFilter
{
public:
    CConverter(LPUNKNOWN pUnk, HRESULT* phr, REFCLSID clsid);
    HRESULT CheckInputType(const CMediaType* mtIn) override;
    HRESULT CheckTransform(const CMediaType* mtIn, const CMediaType* mtOut) override;
    HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pProp) override;
    HRESULT GetMediaType(int iPosition, CMediaType* pMediaType) override;
    HRESULT Transform(IMediaSample* pIn, IMediaSample* pOut) override;

    static std::set<GUID>& Refusing();
};
template <int N> CUnknown* CreateConverter(LPUNKNOWN pUnk, HRESULT* phr)
{
    return new CConverter(pUnk, phr, CLSID_TestConverter[N]);
}

struct RenderedSample {
    REFERENCE_TIME start;
    REFERENCE_TIME stop;
    DWORD counter;
    DWORD stamp;
};

// Records each sample it renders; accepts video of the given subtypes.
class CRecordingRenderer : public CBaseRenderer
{
public:
    CRecordingRenderer(LPUNKNOWN pUnk, HRESULT* phr, std::set<GUID> subtypes = {MEDIASUBTYPE_RGB32});
    HRESULT CheckMediaType(const CMediaType* pmt) override;
    HRESULT DoRenderSample(IMediaSample* pMediaSample) override;
    static CUnknown* CreateRgb24Instance(LPUNKNOWN pUnk, HRESULT* phr);

    // Waits (on the streaming thread's behalf) until count samples are rendered.
    bool WaitForCount(std::size_t count, int seconds = 20);
    std::vector<RenderedSample> Samples();

private:
    std::set<GUID> m_subtypes;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<RenderedSample> m_samples;
};

// A filter whose one input is a CRenderedInputPin that counts samples.
class CSinkFilter : public CBaseFilter
{
public:
    CSinkFilter(LPUNKNOWN pUnk, HRESULT* phr);
    ~CSinkFilter() override;
    int GetPinCount() override { return 1; }
    CBasePin* GetPin(int n) override;
    std::atomic<int> received{0};

private:
    class Pin;
    CCritSec m_lock;
    Pin* m_pin;
};

// ---- helpers ----

CComPtr<IGraphBuilder> NewGraph();
// An object of a creation function, asked for I (null when it has none).
template <class I> CComPtr<I> NewObject(CUnknown* (*create)(LPUNKNOWN, HRESULT*))
{
    HRESULT hr = S_OK;
    CUnknown* object = create(nullptr, &hr);
    CComPtr<I> out;
    if (object) {
        object->NonDelegatingAddRef();
        object->NonDelegatingQueryInterface(__uuidof(I), reinterpret_cast<void**>(&out));
        object->NonDelegatingRelease();
    }
    return out;
}
IPin* Out(IBaseFilter* filter, int n = 0); // not AddRef'd: the filter holds it
IPin* In(IBaseFilter* filter, int n = 0);
// Runs f on another thread; false when it has not returned within the time.
bool Returns(std::function<void()> f, int seconds = 20);
// The filters of a graph in its order.
std::vector<CComPtr<IBaseFilter>> GraphFilters(IGraphBuilder* graph);
CLSID ClassOf(IBaseFilter* filter);
// The next event, waiting up to ms; {0,0,0} on time-out.
struct Event {
    LONG code;
    LONG_PTR param1;
    LONG_PTR param2;
};
Event NextEvent(IGraphBuilder* graph, LONG ms);

} // namespace tavex::dshow::testing
