// CSimplePIP: passes the main video through in place and draws the queued
// picture of its "PIP" input nearest in time as a translucent inset.
// Tests: tests/test_simple_pip.cpp.
#pragma once

#include <interfaces/FilterIds.h>
#include <platform/dshow/TransInPlace.h>

#include <list>
#include <memory>
#include <vector>

struct ISimplePIP : IUnknown {
    STDMETHOD(SetPIP)(int enabled, float opacity, int x, int y, int width, int height) PURE;
};
TAVEX_DEFINE_IID(ISimplePIP, "D832F2A0-E90B-11DB-B5E7-005056C00008");

class CSimplePIP;

class CSimplePIPInputPin : public CTransInPlaceInputPin
{
public:
    struct Entry {
        REFERENCE_TIME start = 0;
        std::shared_ptr<std::vector<BYTE>> bytes;
    };

    CSimplePIPInputPin(CSimplePIP* filter, HRESULT* phr);

    // The pin keeps its own allocator: nothing passes downstream from it.
    STDMETHODIMP GetAllocator(IMemAllocator** ppAllocator) override;
    STDMETHODIMP NotifyAllocator(IMemAllocator* pAllocator, BOOL bReadOnly) override;
    STDMETHODIMP GetAllocatorRequirements(ALLOCATOR_PROPERTIES*) override { return E_NOTIMPL; }
    STDMETHODIMP EnumMediaTypes(IEnumMediaTypes** ppEnum) override;
    HRESULT CheckMediaType(const CMediaType* pmt) override;
    STDMETHODIMP Receive(IMediaSample* pSample) override;
    STDMETHODIMP EndOfStream() override { return S_OK; }
    STDMETHODIMP BeginFlush() override { return S_OK; }
    STDMETHODIMP EndFlush() override { return S_OK; }
    STDMETHODIMP NewSegment(REFERENCE_TIME, REFERENCE_TIME, double) override { return S_OK; }

    // The queued picture nearest to t; earlier ones leave the list.
    bool FindPicture(REFERENCE_TIME t, Entry* found);
    size_t QueuedCount();

private:
    CSimplePIP* m_pPIPFilter;
    CCritSec m_csQueue;
    std::list<Entry> m_queue;
};

class CSimplePIP : public CTransInPlaceFilter, public ISimplePIP
{
public:
    CSimplePIP(LPUNKNOWN pUnk, HRESULT* phr);
    ~CSimplePIP() override;
    static CUnknown* CreateInstance(LPUNKNOWN pUnk, HRESULT* phr);

    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP SetPIP(int enabled, float opacity, int x, int y, int width, int height) override;

    int GetPinCount() override { return 3; }
    CBasePin* GetPin(int n) override;
    STDMETHODIMP FindPin(LPCWSTR Id, IPin** ppPin) override;
    HRESULT CheckInputType(const CMediaType* mtIn) override;
    HRESULT SetMediaType(PIN_DIRECTION direction, const CMediaType* pmt) override;
    HRESULT CompleteConnect(PIN_DIRECTION direction, IPin* pReceivePin) override;
    HRESULT Transform(IMediaSample* pSample) override;

private:
    friend class CSimplePIPInputPin;

    int m_nMainWidth = 0;
    int m_nMainHeight = 0;
    int m_nPIPWidth = 0;
    int m_nPIPHeight = 0;
    int m_bEnabled = 1;
    float m_fOpacity = 0.8f;
    int m_nX = 0;
    int m_nY = 0;
    int m_nWidth = 320;
    int m_nHeight = 240;
    CSimplePIPInputPin* m_pPIPPin = nullptr;
};
