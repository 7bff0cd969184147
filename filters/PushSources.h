// Push sources: the host hands frames (and, for the asynchronous kind,
// audio buffers) to an output pin, which stamps, copies and delivers them.
// CPushBitmap delivers on the host's thread and may repeat the last frame
// by the graph clock; CAsyncPushBitmap queues and delivers on its pin's
// thread; CSimplePushBitmap stamps every frame itself; CPushVMR has no way
// to be fed (nothing gives it frames or a format), so it never connects.
// Every pin is named "Out". Tests: tests/test_push_sources.cpp.
#pragma once

#include <interfaces/FilterIds.h>

#include <platform/dshow/DShow.h>
#include <platform/wmf/Wmf.h>

#include <atomic>
#include <deque>
#include <memory>
#include <vector>

struct IPushBitmap : IUnknown {
    STDMETHOD(PushFrame)(BYTE* pData, LONG lLength, REFERENCE_TIME rtStart, REFERENCE_TIME rtStop, BOOL bSync) PURE;
    STDMETHOD(PushAudio)(INSSBuffer* pBuffer, REFERENCE_TIME rtStart, REFERENCE_TIME rtStop, DWORD dwUnused) PURE;
    STDMETHOD(SetMediaType)(AM_MEDIA_TYPE* pmt) PURE;
    STDMETHOD(SetWaveFormat)(WAVEFORMATEX* pwfx) PURE;
    STDMETHOD(SetFrameRate)(LONG nFrameRate) PURE;
    STDMETHOD(EndOfStream)() PURE;
    STDMETHOD(SetPinValue)(BOOL bValue) PURE;
};
TAVEX_BIND_IID(IPushBitmap, IID_IPushBitmap)

struct ISimplePushBitmap : IUnknown {
    STDMETHOD(PushFrame)(BYTE* pData, LONG lLength, REFERENCE_TIME rtStart, REFERENCE_TIME rtStop, BOOL bSync) PURE;
    STDMETHOD(PushAudio)(INSSBuffer* pBuffer, REFERENCE_TIME rtStart, REFERENCE_TIME rtStop) PURE;
    STDMETHOD(SetMediaType)(AM_MEDIA_TYPE* pmt) PURE;
    STDMETHOD(SetWaveFormat)(WAVEFORMATEX* pwfx) PURE;
    STDMETHOD(SetFrameRate)(double dFrameRate) PURE;
    STDMETHOD(EndOfStream)() PURE;
};
TAVEX_BIND_IID(ISimplePushBitmap, IID_ISimplePushBitmap)

namespace tavex::filters {

// The source filter of the push pins: it answers the stream time the pins
// stamp with.
class CPushSource : public CSource
{
public:
    CPushSource(LPCWSTR pName, LPUNKNOWN pUnk, REFCLSID clsid, HRESULT* phr) : CSource(pName, pUnk, clsid, phr) {}
    // Clock time less the start time; 0 while the start time is 0. E_FAIL
    // without a clock or when it cannot be read.
    HRESULT StreamNow(REFERENCE_TIME& now);
};

// What every push pin shares: the host's type, the output type, buffer
// sizes and its own allocator.
class CPushPinBase : public CSourceStream
{
public:
    CPushPinBase(HRESULT* phr, CPushSource* pFilter);
    ~CPushPinBase() override;

    HRESULT GetMediaType(int iPosition, CMediaType* pmt) override;
    HRESULT CheckMediaType(const CMediaType* pmt) override;
    HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) override;
    HRESULT DecideAllocator(IMemInputPin* pPin, IMemAllocator** ppAlloc) override;
    STDMETHODIMP Notify(IBaseFilter*, Quality) override { return E_FAIL; }
    HRESULT FillBuffer(IMediaSample*) override { return S_FALSE; }

protected:
    HRESULT KeepMediaType(const AM_MEDIA_TYPE* pmt, HRESULT allocFailure);
    HRESULT KeepWaveFormat(const WAVEFORMATEX* pwfx);
    // The frame duration that the output type snaps to the editing grid.
    virtual REFERENCE_TIME FrameDuration() const = 0;
    virtual double FramesPerSecond() const = 0;
    // Audio buffers: half a second, or one frame's worth for the simple pin.
    virtual LONG AudioBufferSize() const;
    bool IsVideo() const { return m_pMediaType && m_pMediaType->majortype == MEDIATYPE_Video; }
    // Copies the frame (cut to the buffer) into a delivery buffer and sends
    // it; no buffer drops it; a refusal ends the stream. Strict: a buffer
    // without memory or a length it refuses fails the push.
    HRESULT DeliverCopy(const BYTE* data, LONG length, REFERENCE_TIME start, REFERENCE_TIME stop, BOOL sync,
                        std::atomic<BOOL>& endOfStream, bool strict);
    // Waits for a command or the end of the stream, every 5 ms.
    HRESULT WaitLoop(const std::atomic<BOOL>& endOfStream);

    CPushSource* m_pSource;
    AM_MEDIA_TYPE* m_pMediaType = nullptr;
    std::vector<BYTE> m_waveFormat; // WAVEFORMATEX with its extra bytes
};

class CPushBitmapPin : public CPushPinBase, public IPushBitmap
{
public:
    CPushBitmapPin(HRESULT* phr, CPushSource* pFilter);

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override { return GetOwner()->QueryInterface(riid, ppv); }
    STDMETHODIMP_(ULONG) AddRef() override { return GetOwner()->AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return GetOwner()->Release(); }
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    STDMETHODIMP PushFrame(BYTE* pData, LONG lLength, REFERENCE_TIME rtStart, REFERENCE_TIME rtStop,
                           BOOL bSync) override;
    STDMETHODIMP PushAudio(INSSBuffer*, REFERENCE_TIME, REFERENCE_TIME, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP SetMediaType(AM_MEDIA_TYPE* pmt) override;
    STDMETHODIMP SetWaveFormat(WAVEFORMATEX* pwfx) override { return KeepWaveFormat(pwfx); }
    STDMETHODIMP SetFrameRate(LONG nFrameRate) override;
    STDMETHODIMP EndOfStream() override;
    STDMETHODIMP SetPinValue(BOOL bValue) override;

    using CPushPinBase::SetMediaType;

protected:
    HRESULT DoBufferProcessingLoop() override;
    REFERENCE_TIME FrameDuration() const override { return UNITS / m_nFrameRate; }
    double FramesPerSecond() const override { return m_nFrameRate; }
    // A start of 0 is now; a stop not after the start lasts one frame.
    HRESULT FixTimes(REFERENCE_TIME& start, REFERENCE_TIME& stop);
    // Repeats the last frame up to the clock time.
    void RepeatLastFrame(REFERENCE_TIME now);

    std::atomic<LONG> m_nFrameRate{15};
    std::atomic<BOOL> m_bEndOfStream{FALSE};
    std::atomic<BOOL> m_bClockPaced{FALSE};
    CCritSec m_frameLock;
    CCritSec m_lastFrameLock;
    struct LastFrame {
        std::vector<BYTE> bytes;
        REFERENCE_TIME start = 0;
        REFERENCE_TIME stop = 0;
    } m_last;
};

class CAsyncPushBitmapPin : public CPushBitmapPin
{
public:
    using CPushBitmapPin::CPushBitmapPin;

    STDMETHODIMP PushFrame(BYTE* pData, LONG lLength, REFERENCE_TIME rtStart, REFERENCE_TIME rtStop,
                           BOOL bSync) override;
    STDMETHODIMP PushAudio(INSSBuffer* pBuffer, REFERENCE_TIME rtStart, REFERENCE_TIME rtStop, DWORD) override;
    STDMETHODIMP SetPinValue(BOOL) override { return E_NOTIMPL; }
    // Entries waiting (for tests and the trimming rule).
    size_t QueuedCount();

protected:
    HRESULT DoBufferProcessingLoop() override;

private:
    struct Entry {
        std::shared_ptr<std::vector<BYTE>> bytes; // a copied frame
        CComPtr<INSSBuffer> buffer;               // or an audio buffer
        REFERENCE_TIME start = 0;
        REFERENCE_TIME stop = 0;
    };
    void Append(Entry entry);
    HRESULT Fill(IMediaSample* pSample);

    std::deque<Entry> m_queue; // under m_lastFrameLock
};

class CSimplePushBitmapPin : public CPushPinBase, public ISimplePushBitmap
{
public:
    CSimplePushBitmapPin(HRESULT* phr, CPushSource* pFilter);

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override { return GetOwner()->QueryInterface(riid, ppv); }
    STDMETHODIMP_(ULONG) AddRef() override { return GetOwner()->AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return GetOwner()->Release(); }
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    STDMETHODIMP PushFrame(BYTE* pData, LONG lLength, REFERENCE_TIME rtStart, REFERENCE_TIME rtStop,
                           BOOL bSync) override;
    STDMETHODIMP PushAudio(INSSBuffer*, REFERENCE_TIME, REFERENCE_TIME) override { return E_NOTIMPL; }
    STDMETHODIMP SetMediaType(AM_MEDIA_TYPE* pmt) override { return KeepMediaType(pmt, E_POINTER); }
    STDMETHODIMP SetWaveFormat(WAVEFORMATEX* pwfx) override { return KeepWaveFormat(pwfx); }
    STDMETHODIMP SetFrameRate(double dFrameRate) override;
    STDMETHODIMP EndOfStream() override;

    using CPushPinBase::SetMediaType;

protected:
    HRESULT DoBufferProcessingLoop() override { return WaitLoop(m_bEndOfStream); }
    REFERENCE_TIME FrameDuration() const override { return static_cast<REFERENCE_TIME>(UNITS / m_dFrameRate); }
    double FramesPerSecond() const override { return m_dFrameRate; }
    LONG AudioBufferSize() const override;

private:
    std::atomic<double> m_dFrameRate{15.0};
    std::atomic<BOOL> m_bEndOfStream{FALSE};
    CCritSec m_frameLock;
};

// Nothing fills its frame queue or gives it a format (no host interface is
// defined for it), so its pin offers no type and never connects; were it
// started it would end its stream after a second without frames.
class CPushVMRPin : public CSourceStream
{
public:
    CPushVMRPin(HRESULT* phr, CSource* pFilter) : CSourceStream(u"PushVMR pin", phr, pFilter, u"Out") {}
    HRESULT GetMediaType(CMediaType*) override { return E_FAIL; }
    HRESULT DecideBufferSize(IMemAllocator*, ALLOCATOR_PROPERTIES*) override { return E_FAIL; }
    HRESULT FillBuffer(IMediaSample*) override { return S_FALSE; }
    STDMETHODIMP Notify(IBaseFilter*, Quality) override { return E_FAIL; }
    // Whether the frame queue is empty: always.
    virtual bool IsQueueEmpty() const { return true; }

protected:
    HRESULT DoBufferProcessingLoop() override;
};

class CPushVMR : public CSource
{
public:
    CPushVMR(LPUNKNOWN pUnk, HRESULT* phr) : CSource(u"PushVMR Source", pUnk, CLSID_PushVMR, phr)
    {
        new CPushVMRPin(phr, this); // the filter owns it
    }
};

// A source with two pins of one kind, told apart by their order.
template <class Pin> class CTwoPinPushSource : public CPushSource
{
public:
    CTwoPinPushSource(LPCWSTR pName, LPUNKNOWN pUnk, REFCLSID clsid, HRESULT* phr)
        : CPushSource(pName, pUnk, clsid, phr)
    {
        // The pins add themselves to the filter, which deletes them.
        new Pin(phr, this);
        new Pin(phr, this);
    }
    Pin* PushPin(int n) { return static_cast<Pin*>(GetPin(n)); }
};

using CPushBitmap = CTwoPinPushSource<CPushBitmapPin>;
using CAsyncPushBitmap = CTwoPinPushSource<CAsyncPushBitmapPin>;
using CSimplePushBitmap = CTwoPinPushSource<CSimplePushBitmapPin>;

} // namespace tavex::filters
