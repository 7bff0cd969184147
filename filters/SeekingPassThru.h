// The PassThru class: IMediaSeeking and IMediaPosition for a filter with two
// inputs, passed to the upstream peers of both and their answers combined.
// Before it forwards a new position it prepares the filter it serves for
// the seek through ISeekPreparation. Tests: tests/test_seeking_pass_through.cpp.
#pragma once

#include <interfaces/FilterIds.h>

#include <platform/dshow/DShow.h>
#include <platform/dshow/PosPassThru.h>

namespace tavex::filters {

// What a two-input filter does around a seek: BeginSeek sets its seeking
// mark, takes the new start, sets its seek event, resets its second input's
// sample event and empties that input's queue; EndSeek clears the mark and
// resets the seek event.
class ISeekPreparation
{
public:
    virtual void BeginSeek(REFERENCE_TIME start) = 0;
    virtual void EndSeek() = 0;

protected:
    ~ISeekPreparation() = default;
};

} // namespace tavex::filters

struct ISeekingMultiPassThru : IUnknown {
    // E_FAIL when already initialised, E_POINTER for a null pin.
    STDMETHOD(InitPassThru)(IPin* pFirst, IPin* pSecond, tavex::filters::ISeekPreparation* pFilter) PURE;
};
TAVEX_BIND_IID(ISeekingMultiPassThru, IID_ISeekingMultiPassThru)

namespace tavex::filters {

class CMultiPosPassThru;

class CSeekingMultiPassThru : public CUnknown, public ISeekingMultiPassThru
{
public:
    CSeekingMultiPassThru(LPUNKNOWN pUnk, HRESULT* phr);
    ~CSeekingMultiPassThru() override;
    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP InitPassThru(IPin* pFirst, IPin* pSecond, ISeekPreparation* pFilter) override;

private:
    CMultiPosPassThru* m_pPassThru = nullptr;
};

// For the output pin of a two-input filter: the PassThru made in-process,
// aggregated by pOuter and initialised; *ppInner gets its inner IUnknown.
HRESULT CreateSeekingPassThru(LPUNKNOWN pOuter, IPin* pFirst, IPin* pSecond, ISeekPreparation* pFilter,
                              IUnknown** ppInner);

} // namespace tavex::filters
