// Wave Dest: passes audio on as a byte stream stamped with file offsets
// behind room for a RIFF/WAVE header, which it writes through the
// downstream File Writer's IStream when streaming stops.
// Tests: tests/test_wave_dest.cpp.
#pragma once

#include <interfaces/FilterIds.h>

#include <platform/dshow/DShow.h>

#include <atomic>

struct IWaveDestPosition : IUnknown {
    STDMETHOD(GetPosition)(REFERENCE_TIME* pPosition) PURE;
};
TAVEX_BIND_IID(IWaveDestPosition, IID_IWaveDestPosition)

namespace tavex::filters {

class CWaveDestFilter : public CTransformFilter, public IWaveDestPosition
{
public:
    CWaveDestFilter(LPUNKNOWN pUnk, HRESULT* phr);
    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    HRESULT Transform(IMediaSample* pIn, IMediaSample* pOut) override;
    HRESULT CheckInputType(const CMediaType* mtIn) override;
    HRESULT CheckTransform(const CMediaType* mtIn, const CMediaType* mtOut) override;
    HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pProp) override;
    HRESULT GetMediaType(int iPosition, CMediaType* pMediaType) override;
    HRESULT StartStreaming() override;
    HRESULT StopStreaming() override;
    HRESULT Receive(IMediaSample* pSample) override;

    STDMETHODIMP GetPosition(REFERENCE_TIME* pPosition) override;

    // The header for a format block and a data size.
    static QByteArray Header(const BYTE* format, ULONG formatLength, ULONG dataSize);

protected:
    CTransformInputPin* CreateInputPin(HRESULT* phr) override;
    CTransformOutputPin* CreateOutputPin(HRESULT* phr) override;

private:
    ULONG m_cbData = 0;
    ULONG m_cbHeaderSize = 0;
    std::atomic<REFERENCE_TIME> m_rtLastStart{0};
};

} // namespace tavex::filters
