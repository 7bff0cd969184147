/*
 * Replaces media sources and the media detector with COM objects that work from names alone and
 * open no file. Small factory functions make them, and the register functions put those factories
 * under the class ids that callers create. The file and image doubles share one list of loaded
 * names, emptied on registration, and offer a fixed 800 x 600 picture type. The detector picks a
 * media type from the name it is given and answers later questions from that. The PCM source is
 * reached through a file extension in the registry and really streams: two seconds of a counting
 * ramp.
 */
#include "LibraryDoubles.h"

#include <interfaces/LibraryInterfaces.h>

#include <platform/dshow/BuiltInClasses.h>
#include <platform/dshow/DShow.h>
#include <platform/dshow/ffmpeg/SystemFilters.h>
#include <platform/dshow/testing/SeekableSourceStream.h>

#include <platform/com/TaskMem.h>

#include <cstring>

namespace tavex::timeline::testing {

namespace {

// A negative height is kept in the header, where it means top-down rows, but its absolute value
// goes into the sample size: 600 x -600 gives 600 * 4 * 600 = 1,440,000 bytes.
CMediaType Video(LONG width, LONG height)
{
    CMediaType mt;
    mt.SetType(&MEDIATYPE_Video);
    mt.SetSubtype(&MEDIASUBTYPE_RGB32);
    mt.SetFormatType(&FORMAT_VideoInfo);
    auto* vih = reinterpret_cast<VIDEOINFOHEADER*>(mt.AllocFormatBuffer(sizeof(VIDEOINFOHEADER)));
    // Zeroes the whole block first, so the header fields not set below read as 0.
    std::memset(vih, 0, sizeof *vih);
    vih->AvgTimePerFrame = 333333;
    vih->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    vih->bmiHeader.biWidth = width;
    vih->bmiHeader.biHeight = height;
    vih->bmiHeader.biPlanes = 1;
    vih->bmiHeader.biBitCount = 32;
    mt.SetSampleSize(DWORD(width) * 4 * DWORD(height < 0 ? -height : height));
    return mt;
}

// Exists to state a media type. DecideBufferSize fails, so allocator negotiation cannot succeed
// and the pin is no use for streaming.
class CStillPin final : public CSourceStream
{
public:
    CStillPin(HRESULT* phr, CSource* filter) : CSourceStream(u"Still", phr, filter, u"Output") {}
    HRESULT GetMediaType(CMediaType* pmt) override
    {
        *pmt = Video(800, 600);
        return S_OK;
    }
    HRESULT DecideBufferSize(IMemAllocator*, ALLOCATOR_PROPERTIES*) override { return E_NOTIMPL; }
    HRESULT FillBuffer(IMediaSample*) override { return S_FALSE; }
};

class CSourceDouble final : public CSource, public IFileSourceFilter
{
public:
    explicit CSourceDouble(REFCLSID clsid, HRESULT* phr) : CSource(u"Source double", nullptr, clsid, phr)
    {
        // The pointer is not kept because the CSourceStream constructor adds the pin to the
        // filter, and CSource deletes its pins when it is destroyed.
        new CStillPin(phr, this);
    }
    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override
    {
        // CSource does not know this interface, so it has to be answered here before the base
        // class is asked.
        if (riid == IID_OF(IFileSourceFilter))
            return GetInterface(static_cast<IFileSourceFilter*>(this), ppv);
        return CSource::NonDelegatingQueryInterface(riid, ppv);
    }
    STDMETHODIMP Load(LPCOLESTR name, const AM_MEDIA_TYPE*) override
    {
        // Both kinds of source append to the same list, so it shows the load order across them,
        // and a name loaded twice appears twice.
        LoadedNames().push_back(CString(name));
        return S_OK;
    }
    STDMETHODIMP GetCurFile(LPOLESTR* name, AM_MEDIA_TYPE*) override
    {
        *name = nullptr;
        return E_NOTIMPL;
    }
};

CUnknown* CreateFileSourceDouble(LPUNKNOWN, HRESULT* phr)
{
    // The class id is all that sets this double apart from the image one.
    return new CSourceDouble(CLSID_QVXFileSource, phr);
}
CUnknown* CreateImageSourceDouble(LPUNKNOWN, HRESULT* phr)
{
    return new CSourceDouble(CLSID_QVXImageSource, phr);
}

// Holds one media type, m_type, which put_Filter and put_Filename replace and the getters report.
// While it is empty there are no streams.
class CSizeDetector final : public CUnknown, public IMediaDet
{
public:
    CSizeDetector() : CUnknown(u"Size detector", nullptr) {}
    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_OF(IMediaDet))
            return GetInterface(static_cast<IMediaDet*>(this), ppv);
        return CUnknown::NonDelegatingQueryInterface(riid, ppv);
    }
    STDMETHODIMP get_Filter(IUnknown**) override { return E_NOTIMPL; }
    STDMETHODIMP put_Filter(IUnknown*) override
    {
        // Whatever filter is passed, even null, is ignored and the picture is 800 x 600.
        m_type = Video(800, 600);
        return S_OK;
    }
    STDMETHODIMP get_OutputStreams(LONG* n) override
    {
        *n = m_type.majortype == MEDIATYPE_Video ? 2 : 0;
        return S_OK;
    }
    STDMETHODIMP get_CurrentStream(LONG* n) override
    {
        *n = m_current;
        return S_OK;
    }
    STDMETHODIMP put_CurrentStream(LONG n) override
    {
        // The number is stored without a range check, and loading another name does not reset it.
        m_current = n;
        return S_OK;
    }
    // Stream 0 is sound, stream 1 the picture.
    STDMETHODIMP get_StreamType(GUID* type) override
    {
        *type = m_current == 0 ? MEDIATYPE_Audio : MEDIATYPE_Video;
        return S_OK;
    }
    STDMETHODIMP get_StreamTypeB(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP get_StreamLength(double*) override { return E_NOTIMPL; }
    STDMETHODIMP get_Filename(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP put_Filename(BSTR name) override
    {
        const CString n = CStringFromBSTR(name);
        // Clears the previous type first, so after a name that fails below get_OutputStreams
        // reports 0 and not the streams of the earlier name.
        m_type = CMediaType();
        // The tests run in order and match anywhere in the name, so the first hit wins:
        // "dv_640x480" gives a DV block, not a 640 x 480 picture.
        if (n.Find(u"dv") >= 0) {
            m_type.SetType(&MEDIATYPE_Video);
            m_type.SetFormatType(&FORMAT_DvInfo);
            // A DVINFO has no width or height, so a caller that wants the size gets none from this
            // block.
            std::memset(m_type.AllocFormatBuffer(sizeof(DVINFO)), 0, sizeof(DVINFO));
        } else if (n.Find(u"mpeg2") >= 0) {
            m_type.SetType(&MEDIATYPE_Video);
            m_type.SetFormatType(&FORMAT_MPEG2Video);
            auto* m2 = reinterpret_cast<MPEG2VIDEOINFO*>(m_type.AllocFormatBuffer(sizeof(MPEG2VIDEOINFO)));
            std::memset(m2, 0, sizeof *m2);
            // The size sits one level deeper here, because the MPEG-2 block wraps a
            // VIDEOINFOHEADER2 in hdr.
            m2->hdr.bmiHeader.biWidth = 1024;
            m2->hdr.bmiHeader.biHeight = 768;
        } else if (n.Find(u"800x600") >= 0) {
            m_type = Video(800, 600);
        } else if (n.Find(u"640x480") >= 0) {
            m_type = Video(640, 480);
        } else if (n.Find(u"neg600") >= 0) {
            // Here the width is 600 and the height -600, for callers that must cope with a
            // negative height.
            m_type = Video(600, -600);
        } else {
            return E_FAIL;
        }
        return S_OK;
    }
    STDMETHODIMP GetBitmapBits(double, LONG*, char*, LONG, LONG) override { return E_NOTIMPL; }
    STDMETHODIMP WriteBitmapBits(double, LONG, LONG, BSTR) override { return E_NOTIMPL; }
    // Makes a deep copy, format block included, which the caller has to free. The result does not
    // depend on m_current.
    STDMETHODIMP get_StreamMediaType(AM_MEDIA_TYPE* mt) override { return CopyMediaType(mt, &m_type); }
    STDMETHODIMP GetSampleGrabber(ISampleGrabber**) override { return E_NOTIMPL; }
    STDMETHODIMP get_FrameRate(double*) override { return E_NOTIMPL; }
    STDMETHODIMP EnterBitmapGrabMode(double) override { return E_NOTIMPL; }

private:
    CMediaType m_type;
    LONG m_current = 0;
};

CUnknown* CreateSizeDetector(LPUNKNOWN, HRESULT*)
{
    return new CSizeDetector();
}

} // namespace

std::vector<CString>& LoadedNames()
{
    // Created on first use and kept until the program ends, so the reference stays valid after the
    // doubles are unregistered.
    static std::vector<CString> names;
    return names;
}

void RegisterSourceDoubles()
{
    // Drops the names left by an earlier test, so the list starts empty for this one.
    LoadedNames().clear();
    dshow::RegisterBuiltInClass({CLSID_QVXFileSource, u"File Source double", CreateFileSourceDouble, nullptr});
    dshow::RegisterBuiltInClass({CLSID_QVXImageSource, u"Image Source double", CreateImageSourceDouble, nullptr});
}

void UnregisterSourceDoubles()
{
    dshow::UnregisterBuiltInClass(CLSID_QVXFileSource);
    dshow::UnregisterBuiltInClass(CLSID_QVXImageSource);
}

void UseSizeDetector()
{
    dshow::RegisterBuiltInClass({CLSID_MediaDet, u"MediaDet", CreateSizeDetector, nullptr});
}

void RestoreDetector()
{
    // Registers the platform's own factory again under the same id; no entry was saved by
    // UseSizeDetector.
    dshow::RegisterBuiltInClass({CLSID_MediaDet, u"MediaDet", dshow::CreateMediaDetInstance, nullptr});
}

} // namespace tavex::timeline::testing

#include <platform/win/Registry.h>

namespace tavex::timeline::testing {

namespace {

// The same id is written out as text in RegisterPcmSource, and the two must stay equal.
TAVEX_MEDIA_GUID(CLSID_PcmSourceDouble, "6C1D0F10-2B7A-4E55-9C3E-5A0C7E1B0042");

class CPcmStream final : public dshow::testing::CSeekableSourceStream
{
public:
    CPcmStream(HRESULT* phr, CSource* filter) : CSeekableSourceStream(u"Pcm", u"Pcm seeking", phr, filter, u"Output")
    {
        // Times are in units of 100 ns, so this is two seconds, or 16,000 samples at 8000 per
        // second.
        m_rtDuration = m_rtStop = 2 * 10000000;
    }
    HRESULT GetMediaType(CMediaType* pmt) override
    {
        pmt->SetType(&MEDIATYPE_Audio);
        pmt->SetSubtype(&MEDIASUBTYPE_PCM);
        pmt->SetFormatType(&FORMAT_WaveFormatEx);
        auto* wfx = reinterpret_cast<WAVEFORMATEX*>(pmt->AllocFormatBuffer(sizeof(WAVEFORMATEX)));
        *wfx = WAVEFORMATEX{WAVE_FORMAT_PCM, 1, 8000, 16000, 2, 16, 0};
        pmt->SetSampleSize(2);
        return S_OK;
    }
    HRESULT DecideBufferSize(IMemAllocator* alloc, ALLOCATOR_PROPERTIES* request) override
    {
        // Raises the request but never lowers it, so a larger wish from downstream stands.
        // FillBuffer relies on the 1600 bytes: it writes up to 800 samples of 2 bytes, which is
        // 100 ms.
        request->cBuffers = std::max<LONG>(request->cBuffers, 2);
        request->cbBuffer = std::max<LONG>(request->cbBuffer, 1600);
        ALLOCATOR_PROPERTIES actual{};
        return alloc->SetProperties(request, &actual);
    }
    HRESULT FillBuffer(IMediaSample* sample) override
    {
        // m_next, m_rtStart and m_rtStop are used together here, so the lock is held for the whole
        // buffer to keep a seek from changing them halfway.
        CAutoLock lock(&m_shared);
        // The stop time as a sample number: 20,000,000 * 8000 / 10,000,000 = 16,000. Reaching it
        // returns S_FALSE, which ends the stream. With a stop at 1.05 s the limit is 8400, and the
        // last buffer holds 400 samples.
        const LONGLONG last = m_rtStop * 8000 / 10000000;
        if (m_next >= last)
            return S_FALSE;
        const LONGLONG count = std::min<LONGLONG>(800, last - m_next);
        BYTE* data = nullptr;
        sample->GetPointer(&data);
        auto* s = reinterpret_cast<int16_t*>(data);
        // The value is the absolute position in the clip, so a receiver can tell where it is after
        // a seek. The modulus keeps it within 16 bits.
        for (LONGLONG i = 0; i < count; ++i)
            s[i] = int16_t((m_next + i) % 30000);
        sample->SetActualDataLength(LONG(count * 2));
        // Time stamps count from the start of the segment, not of the clip. After a seek to 0.5 s,
        // m_next is 4000 and m_rtStart 5,000,000, so the first buffer runs from 0 to 1,000,000.
        REFERENCE_TIME a = m_next * 10000000 / 8000 - m_rtStart;
        REFERENCE_TIME b = (m_next + count) * 10000000 / 8000 - m_rtStart;
        sample->SetTime(&a, &b);
        m_next += count;
        return S_OK;
    }
    // Runs on the streaming thread before the first FillBuffer, and moves m_next to the start
    // position, so a seek takes effect here.
    HRESULT OnThreadStartPlay() override
    {
        REFERENCE_TIME start, stop;
        {
            CAutoLock lock(&m_shared);
            m_next = m_rtStart * 8000 / 10000000;
            start = m_rtStart;
            stop = m_rtStop;
        }
        // Delivered from the copies after the lock is released, so no downstream code runs while
        // it is held.
        return DeliverNewSegment(start, stop, 1.0);
    }

private:
    LONGLONG m_next = 0;
};

class CPcmSource final : public CSource, public IFileSourceFilter
{
public:
    explicit CPcmSource(HRESULT* phr) : CSource(u"Pcm source", nullptr, CLSID_PcmSourceDouble, phr)
    {
        new CPcmStream(phr, this);
    }
    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_OF(IFileSourceFilter))
            return GetInterface(static_cast<IFileSourceFilter*>(this), ppv);
        return CSource::NonDelegatingQueryInterface(riid, ppv);
    }
    // Any name succeeds and is ignored; the sound is the same for all of them.
    STDMETHODIMP Load(LPCOLESTR, const AM_MEDIA_TYPE*) override { return S_OK; }
    STDMETHODIMP GetCurFile(LPOLESTR* name, AM_MEDIA_TYPE*) override
    {
        *name = nullptr;
        return E_NOTIMPL;
    }
};

CUnknown* CreatePcmSource(LPUNKNOWN, HRESULT* phr)
{
    return new CPcmSource(phr);
}

} // namespace

void RegisterPcmSource()
{
    dshow::RegisterBuiltInClass({CLSID_PcmSourceDouble, u"Pcm source double", CreatePcmSource, nullptr});
    CRegKey key;
    // The filter graph looks up a file's extension under this key to choose its source filter, so
    // a name ending in .tvxpcm leads to the class registered above.
    key.Create(HKEY_CLASSES_ROOT, u"Media Type\\Extensions\\.tvxpcm");
    key.SetStringValue(u"Source Filter", u"{6C1D0F10-2B7A-4E55-9C3E-5A0C7E1B0042}");
}

void UnregisterPcmSource()
{
    dshow::UnregisterBuiltInClass(CLSID_PcmSourceDouble);
}

} // namespace tavex::timeline::testing
