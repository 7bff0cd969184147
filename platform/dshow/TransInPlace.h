// CTransInPlaceFilter: a transform that works on the input sample itself
// and passes it on. Its pins "Input" and "Output" offer each other's
// upstream and downstream types, and the allocator of the downstream pin is
// handed upstream so that samples pass without a copy. When the two sides
// end up with different allocators (or the upstream allocator is read-only
// and the filter modifies data), each sample is copied into an output
// buffer first. Derived filters override CheckInputType and the in-place
// Transform; S_FALSE from Transform drops the sample.
// Tests: tests/test_pins.cpp, tests/test_filter_harness.cpp.
#pragma once

#include <platform/dshow/Transform.h>

class CTransInPlaceFilter;

class CTransInPlaceInputPin : public CTransformInputPin
{
public:
    CTransInPlaceInputPin(LPCWSTR pObjectName, CTransInPlaceFilter* pFilter, HRESULT* phr, LPCWSTR pName);

    // The downstream pin's allocator when the output is connected.
    STDMETHODIMP GetAllocator(IMemAllocator** ppAllocator) override;
    STDMETHODIMP NotifyAllocator(IMemAllocator* pAllocator, BOOL bReadOnly) override;
    STDMETHODIMP GetAllocatorRequirements(ALLOCATOR_PROPERTIES* pProps) override;
    // The output's types (VFW_E_NOT_CONNECTED while it is not connected).
    STDMETHODIMP EnumMediaTypes(IEnumMediaTypes** ppEnum) override;
    HRESULT CheckMediaType(const CMediaType* pmt) override;

    IMemAllocator* PeekAllocator() const { return m_pAllocator; }

protected:
    CTransInPlaceFilter* m_pTIPFilter;
};

class CTransInPlaceOutputPin : public CTransformOutputPin
{
public:
    CTransInPlaceOutputPin(LPCWSTR pObjectName, CTransInPlaceFilter* pFilter, HRESULT* phr, LPCWSTR pName);

    // The input's upstream types (VFW_E_NOT_CONNECTED while it is not connected).
    STDMETHODIMP EnumMediaTypes(IEnumMediaTypes** ppEnum) override;
    HRESULT CheckMediaType(const CMediaType* pmt) override;

    void SetAllocator(IMemAllocator* pAllocator);
    IMemInputPin* ConnectedIMemInputPin() const { return m_pInputPin; }

protected:
    CTransInPlaceFilter* m_pTIPFilter;
};

class CTransInPlaceFilter : public CTransformFilter
{
public:
    // bModifiesData: Transform writes into the buffer, so a read-only
    // upstream allocator makes the filter copy.
    CTransInPlaceFilter(LPCWSTR pName, LPUNKNOWN pUnk, REFCLSID clsid, HRESULT* phr, bool bModifiesData = true);

    virtual HRESULT Transform(IMediaSample* pSample) = 0;

    HRESULT GetMediaType(int, CMediaType*) override { return E_UNEXPECTED; }
    // The input's allocator properties (at least one buffer) on the output.
    HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pProperties) override;
    HRESULT CheckTransform(const CMediaType*, const CMediaType*) override { return S_OK; }
    // Makes both sides agree on the type: connecting the output reconnects
    // the input, and a changed input type reconnects the output.
    HRESULT CompleteConnect(PIN_DIRECTION dir, IPin* pReceivePin) override;
    HRESULT Receive(IMediaSample* pSample) override;

    CTransInPlaceInputPin* InputPin() const { return static_cast<CTransInPlaceInputPin*>(m_pInput); }
    CTransInPlaceOutputPin* OutputPin() const { return static_cast<CTransInPlaceOutputPin*>(m_pOutput); }
    bool TypesMatch() { return InputPin()->CurrentMediaType() == OutputPin()->CurrentMediaType(); }
    bool UsingDifferentAllocators() const { return InputPin()->PeekAllocator() != OutputPin()->PeekAllocator(); }

protected:
    // An output buffer holding a copy of the source's data and properties.
    IMediaSample* Copy(IMediaSample* pSource);
    CTransformInputPin* CreateInputPin(HRESULT* phr) override;
    CTransformOutputPin* CreateOutputPin(HRESULT* phr) override;

    friend class CTransInPlaceInputPin;
    friend class CTransInPlaceOutputPin;

    bool m_bModifiesData;
};
