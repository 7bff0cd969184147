/*
 * Lets samples pass unchanged while keeping a copy of the latest one or reporting each to a
 * callback. The owner sets it up through ISampleGrabber, the wanted type is consulted when the
 * input connects, and Transform then runs for each sample on the streaming thread. Settings and
 * the kept copy are shared between these threads under m_lock, which is given up before the
 * callback runs.
 */
#include <platform/dshow/ffmpeg/SampleGrabber.h>

#include <platform/dshow/Errors.h>
#include <platform/dshow/TransInPlace.h>

#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace tavex::dshow {

namespace {

const AMOVIESETUP_MEDIATYPE kAnyType = {&GUID_NULL, &GUID_NULL};
const AMOVIESETUP_PIN kPins[] = {
    {u"Input", FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, nullptr, 1, &kAnyType},
    {u"Output", FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, nullptr, 1, &kAnyType},
};
// Only ever placed by its owner.
AMOVIESETUP_FILTER kSetup = {&CLSID_SampleGrabber, u"SampleGrabber", MERIT_DO_NOT_USE, 2, kPins};

class CSampleGrabber final : public CTransInPlaceFilter, public ISampleGrabber
{
public:
    // The last base argument declares that the filter does not modify the data.
    CSampleGrabber(LPUNKNOWN pUnk, HRESULT* phr)
        : CTransInPlaceFilter(u"SampleGrabber", pUnk, CLSID_SampleGrabber, phr, false)
    {
        m_wanted.InitMediaType();
        m_wanted.majortype = GUID_NULL;
    }
    ~CSampleGrabber() override
    {
        if (m_callback)
            m_callback->Release();
    }

    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override
    {
        CheckPointer(ppv, E_POINTER);
        if (riid == __uuidof(ISampleGrabber))
            return GetInterface(static_cast<ISampleGrabber*>(this), ppv);
        return CTransInPlaceFilter::NonDelegatingQueryInterface(riid, ppv);
    }
    LPAMOVIESETUP_FILTER GetSetupData() override { return &kSetup; }

    HRESULT CheckInputType(const CMediaType* mtIn) override
    {
        std::lock_guard lock(m_lock);
        // GUID_NULL fields match anything: a wanted type with only the video major type set takes
        // every video subtype and refuses audio. The bytes of the format block are not compared.
        const bool fits = (m_wanted.majortype == GUID_NULL || m_wanted.majortype == mtIn->majortype) &&
                          (m_wanted.subtype == GUID_NULL || m_wanted.subtype == mtIn->subtype) &&
                          (m_wanted.formattype == GUID_NULL || m_wanted.formattype == mtIn->formattype);
        return fits ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }

    HRESULT Transform(IMediaSample* pSample) override
    {
        std::unique_lock lock(m_lock);
        // S_FALSE tells the base class not to pass the sample on.
        if (m_oneShot && m_shotTaken)
            return S_FALSE;
        // This is recorded even when one-shot mode is off; SetOneShot clears it, so the next
        // sample after that call still passes.
        m_shotTaken = true;
        BYTE* data = nullptr;
        pSample->GetPointer(&data);
        const LONG length = pSample->GetActualDataLength();
        if (m_buffer) {
            // The bytes are copied because the sample's buffer goes back to its allocator and is
            // reused.
            m_kept.assign(data, data + length);
            m_haveKept = true;
            if (m_keptSample)
                m_keptSample->Release();
            m_keptSample = nullptr;
        }
        REFERENCE_TIME start = 0;
        REFERENCE_TIME stop = 0;
        pSample->GetTime(&start, &stop);
        ISampleGrabberCB* callback = m_callback;
        const LONG which = m_which;
        // The extra reference keeps the callback alive if SetCallback replaces it on another
        // thread during the call.
        if (callback)
            callback->AddRef();
        // The mutex is not recursive, so a callback that calls back into the grabber, for instance
        // GetCurrentBuffer, would otherwise deadlock.
        lock.unlock();
        if (callback) {
            // Sample times count 100 ns units: 15,000,000 becomes 1.5 seconds.
            const double seconds = double(start) / UNITS;
            if (which == 0)
                callback->SampleCB(seconds, pSample);
            else
                callback->BufferCB(seconds, data, length);
            callback->Release();
        }
        return S_OK;
    }

    STDMETHODIMP SetOneShot(BOOL OneShot) override
    {
        std::lock_guard lock(m_lock);
        m_oneShot = OneShot != FALSE;
        // Each call arms the grabber for one more sample.
        m_shotTaken = false;
        return S_OK;
    }
    STDMETHODIMP SetMediaType(const AM_MEDIA_TYPE* pType) override
    {
        std::lock_guard lock(m_lock);
        // A null type removes the restriction. A change matters at the next type check; a
        // connection already made is not touched.
        if (!pType) {
            m_wanted.InitMediaType();
            m_wanted.majortype = GUID_NULL;
        } else {
            m_wanted = *pType;
        }
        return S_OK;
    }
    STDMETHODIMP GetConnectedMediaType(AM_MEDIA_TYPE* pType) override
    {
        CheckPointer(pType, E_POINTER);
        if (!m_pInput || !m_pInput->IsConnected())
            return VFW_E_NOT_CONNECTED;
        // The caller gets a copy with its own format block and must free it.
        return CopyMediaType(pType, &m_pInput->CurrentMediaType());
    }
    STDMETHODIMP SetBufferSamples(BOOL BufferThem) override
    {
        std::lock_guard lock(m_lock);
        m_buffer = BufferThem != FALSE;
        return S_OK;
    }
    STDMETHODIMP GetCurrentBuffer(LONG* pBufferSize, LONG* pBuffer) override
    {
        CheckPointer(pBufferSize, E_POINTER);
        std::lock_guard lock(m_lock);
        if (!m_haveKept)
            return VFW_E_WRONG_STATE;
        if (!pBuffer) {
            *pBufferSize = LONG(m_kept.size());
            return S_OK;
        }
        // Sizes are in bytes although the buffer is a LONG pointer. With 1000 bytes kept and room
        // for 800, the call fails and writes nothing.
        if (*pBufferSize < LONG(m_kept.size()))
            return E_OUTOFMEMORY;
        std::memcpy(pBuffer, m_kept.data(), m_kept.size());
        *pBufferSize = LONG(m_kept.size());
        return S_OK;
    }
    STDMETHODIMP GetCurrentSample(IMediaSample** ppSample) override
    {
        CheckPointer(ppSample, E_POINTER);
        *ppSample = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP SetCallback(ISampleGrabberCB* pCallback, LONG WhichMethodToCallback) override
    {
        if (WhichMethodToCallback != 0 && WhichMethodToCallback != 1)
            return E_INVALIDARG;
        std::lock_guard lock(m_lock);
        // The new callback is referenced before the old one is released, so setting the same
        // object again cannot destroy it. Null removes the callback.
        if (pCallback)
            pCallback->AddRef();
        if (m_callback)
            m_callback->Release();
        m_callback = pCallback;
        m_which = WhichMethodToCallback;
        return S_OK;
    }

private:
    std::mutex m_lock;
    CMediaType m_wanted;
    bool m_oneShot = false;
    bool m_shotTaken = false;
    bool m_buffer = false;
    // Tells an empty kept sample from none at all.
    bool m_haveKept = false;
    std::vector<BYTE> m_kept;
    IMediaSample* m_keptSample = nullptr;
    // Holds a counted reference, released on replacement or in the destructor.
    ISampleGrabberCB* m_callback = nullptr;
    LONG m_which = 0;
};

} // namespace

CUnknown* CreateSampleGrabberInstance(LPUNKNOWN pUnk, HRESULT* phr)
{
    auto* grabber = new (std::nothrow) CSampleGrabber(pUnk, phr);
    if (!grabber && phr)
        *phr = E_OUTOFMEMORY;
    return grabber;
}

const AMOVIESETUP_FILTER* SampleGrabberSetup()
{
    return &kSetup;
}

} // namespace tavex::dshow
