/*
 * Answers seeking calls for a filter with two pins by passing them on to the pins connected to
 * those two. Some questions go to the first peer alone, others go to both and are merged, and
 * settings go to both. An inner object does the forwarding; an outer COM object, which may be
 * aggregated, creates it once the two pins are given and offers the seeking interfaces only from
 * then on. A seek through SetPositions is also announced to the filter before the peers move and
 * closed afterwards.
 */
#include <filters/FilterFactories.h>
#include <filters/SeekingPassThru.h>

#include <platform/com/ComPtr.h>

#include <algorithm>

#include <new>

namespace tavex::filters {

// Holds no position, rate or format of its own: the peers are asked anew on each call, so the
// answers follow any change of connection.
class CMultiPosPassThru final : public IMediaSeeking, public CMediaPosition
{
public:
    CMultiPosPassThru(LPUNKNOWN pUnk, HRESULT* phr, IPin* first, IPin* second, ISeekPreparation* filter)
        : CMediaPosition(u"Plindorex multi pass-through", pUnk, phr), m_first(first), m_second(second), m_filter(filter)
    {
    }

    // Reference counts and interface queries go to the owner given in the constructor, so this
    // object shares the identity and lifetime of the object around it.
    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override
    {
        CheckPointer(ppv, E_POINTER);
        if (riid == __uuidof(IMediaSeeking))
            return GetInterface(static_cast<IMediaSeeking*>(this), ppv);
        return CMediaPosition::NonDelegatingQueryInterface(riid, ppv);
    }

    // ---- IMediaSeeking ----
    STDMETHODIMP GetCapabilities(DWORD* p) override
    {
        return First([&](IMediaSeeking* s) { return s->GetCapabilities(p); });
    }
    STDMETHODIMP CheckCapabilities(DWORD* p) override
    {
        return First([&](IMediaSeeking* s) { return s->CheckCapabilities(p); });
    }
    STDMETHODIMP IsFormatSupported(const GUID* p) override
    {
        return First([&](IMediaSeeking* s) { return s->IsFormatSupported(p); });
    }
    STDMETHODIMP QueryPreferredFormat(GUID* p) override
    {
        return First([&](IMediaSeeking* s) { return s->QueryPreferredFormat(p); });
    }
    STDMETHODIMP GetTimeFormat(GUID* p) override
    {
        return First([&](IMediaSeeking* s) { return s->GetTimeFormat(p); });
    }
    STDMETHODIMP IsUsingTimeFormat(const GUID* p) override
    {
        CComPtr<IMediaSeeking> a, b;
        HRESULT hr = Peers(&a, &b);
        if (FAILED(hr))
            return hr;
        // The codes are combined with OR: S_OK (0) and S_FALSE (1) give S_FALSE, so the format
        // counts as in use only when both peers use it.
        hr = a->IsUsingTimeFormat(p);
        if (b)
            hr |= b->IsUsingTimeFormat(p);
        return hr;
    }
    STDMETHODIMP SetTimeFormat(const GUID* p) override
    {
        CComPtr<IMediaSeeking> a, b;
        HRESULT hr = Peers(&a, &b);
        if (FAILED(hr))
            return hr;
        hr = a->SetTimeFormat(p);
        if (b)
            hr = b->SetTimeFormat(p);
        return hr;
    }
    STDMETHODIMP GetDuration(LONGLONG* p) override { return Larger(p, &IMediaSeeking::GetDuration); }
    STDMETHODIMP GetStopPosition(LONGLONG* p) override { return Larger(p, &IMediaSeeking::GetStopPosition); }
    STDMETHODIMP GetPreroll(LONGLONG* p) override { return Larger(p, &IMediaSeeking::GetPreroll); }
    STDMETHODIMP GetCurrentPosition(LONGLONG* p) override
    {
        return First([&](IMediaSeeking* s) { return s->GetCurrentPosition(p); });
    }
    STDMETHODIMP ConvertTimeFormat(LONGLONG* t, const GUID* tf, LONGLONG s, const GUID* sf) override
    {
        return First([&](IMediaSeeking* m) { return m->ConvertTimeFormat(t, tf, s, sf); });
    }
    STDMETHODIMP GetPositions(LONGLONG* pCurrent, LONGLONG* pStop) override
    {
        CheckPointer(pCurrent, E_POINTER);
        CheckPointer(pStop, E_POINTER);
        CComPtr<IMediaSeeking> a, b;
        HRESULT hr = Peers(&a, &b);
        if (FAILED(hr))
            return hr;
        // The merged range runs from the earlier position to the later stop: 10 to 50 and 5 to 40
        // give 5 to 50.
        hr = a->GetPositions(pCurrent, pStop);
        if (b) {
            LONGLONG current = 0, stop = 0;
            hr |= b->GetPositions(&current, &stop);
            *pCurrent = std::min(*pCurrent, current);
            *pStop = std::max(*pStop, stop);
        }
        return hr;
    }
    STDMETHODIMP GetAvailable(LONGLONG* pEarliest, LONGLONG* pLatest) override
    {
        CheckPointer(pEarliest, E_POINTER);
        CheckPointer(pLatest, E_POINTER);
        CComPtr<IMediaSeeking> a, b;
        HRESULT hr = Peers(&a, &b);
        if (FAILED(hr))
            return hr;
        // Merged in the same way into the widest span; a part of it may be available from one peer
        // only.
        hr = a->GetAvailable(pEarliest, pLatest);
        if (b) {
            LONGLONG earliest = 0, latest = 0;
            hr |= b->GetAvailable(&earliest, &latest);
            *pEarliest = std::min(*pEarliest, earliest);
            *pLatest = std::max(*pLatest, latest);
        }
        return hr;
    }
    STDMETHODIMP SetRate(double rate) override
    {
        // A zero rate is refused before either peer sees it, so the two cannot end up at different
        // rates because of it.
        if (rate == 0.0)
            return E_INVALIDARG;
        CComPtr<IMediaSeeking> a, b;
        HRESULT hr = Peers(&a, &b);
        if (FAILED(hr))
            return hr;
        hr = a->SetRate(rate);
        if (b)
            hr |= b->SetRate(rate);
        return hr;
    }
    STDMETHODIMP GetRate(double* p) override
    {
        return First([&](IMediaSeeking* s) { return s->GetRate(p); });
    }

    STDMETHODIMP SetPositions(LONGLONG* pCurrent, DWORD currentFlags, LONGLONG* pStop, DWORD stopFlags) override
    {
        CheckPointer(pCurrent, E_POINTER);
        // A seek that moves only the start (the graph's own after a stop)
        // names no stop: each peer keeps its stop.
        const bool newStop = (stopFlags & AM_SEEKING_PositioningBitsMask) != AM_SEEKING_NoPositioning;
        if (newStop)
            CheckPointer(pStop, E_POINTER);
        // The filter hears of the new start before the peers are even looked up, so its
        // preparation comes ahead of any data from the new position.
        if (m_filter)
            m_filter->BeginSeek(*pCurrent);
        CComPtr<IMediaSeeking> a, b;
        HRESULT hr = Peers(&a, &b);
        if (FAILED(hr))
            return hr; // the filter stays marked, as the system left it
        // Each peer is handed a copy of this value, since SetPositions may write a position back
        // through its pointer, and the second call must not start from the first one's answer.
        const LONGLONG current = *pCurrent;
        // The peer's stop: the requested one within its duration, or its own.
        auto peerStop = [&](IMediaSeeking* peer) {
            // Stays 0 if the peer reports nothing, and such a peer is then left out of a seek to
            // any start above 0.
            LONGLONG value = 0;
            if (!newStop) {
                peer->GetStopPosition(&value);
                return value;
            }
            peer->GetDuration(&value);
            return std::min(*pStop, value);
        };
        auto seek = [&](IMediaSeeking* peer, LONGLONG stop) {
            LONGLONG c = current;
            return newStop ? peer->SetPositions(&c, currentFlags, &stop, stopFlags)
                           : peer->SetPositions(&c, currentFlags, nullptr, AM_SEEKING_NoPositioning);
        };
        // A peer that ends before the new start is not moved. For a seek to 600 with stop 900 and
        // durations of 1000 and 500, the stops are 900 and 500: the first peer is sought, the
        // second is left alone, and the caller gets 900 back.
        const LONGLONG firstStop = peerStop(a);
        LONGLONG secondStop = 0;
        HRESULT kept = S_OK;
        if (b) {
            secondStop = peerStop(b);
            if (secondStop >= current)
                kept = seek(b, secondStop);
        }
        if (firstStop >= current)
            kept = seek(a, firstStop);
        // The stop is written back whenever the caller gave a pointer, even if the flags asked for
        // no new stop.
        if (pStop)
            *pStop = b ? std::max(firstStop, secondStop) : firstStop;
        // Reached even when a peer's seek failed, so that the filter does not stay marked.
        if (m_filter)
            m_filter->EndSeek();
        return kept;
    }

    // ---- IMediaPosition ----
    STDMETHODIMP get_Duration(REFTIME* p) override { return LargerTime(p, &IMediaPosition::get_Duration); }
    STDMETHODIMP get_StopTime(REFTIME* p) override { return LargerTime(p, &IMediaPosition::get_StopTime); }
    STDMETHODIMP put_CurrentPosition(REFTIME t) override
    {
        return Both([&](IMediaPosition* p) { return p->put_CurrentPosition(t); });
    }
    STDMETHODIMP put_StopTime(REFTIME t) override
    {
        return Both([&](IMediaPosition* p) { return p->put_StopTime(t); });
    }
    STDMETHODIMP put_Rate(double rate) override
    {
        if (rate == 0.0)
            return E_INVALIDARG;
        return Both([&](IMediaPosition* p) { return p->put_Rate(rate); });
    }
    STDMETHODIMP put_PrerollTime(REFTIME t) override
    {
        CComPtr<IMediaPosition> a, b;
        HRESULT hr = Peers(&a, &b);
        if (FAILED(hr))
            return hr;
        hr = a->put_PrerollTime(t);
        if (b)
            hr = b->put_PrerollTime(t);
        return hr;
    }
    STDMETHODIMP get_CurrentPosition(REFTIME* p) override
    {
        return FirstPosition([&](IMediaPosition* m) { return m->get_CurrentPosition(p); });
    }
    STDMETHODIMP get_PrerollTime(REFTIME* p) override
    {
        return FirstPosition([&](IMediaPosition* m) { return m->get_PrerollTime(p); });
    }
    STDMETHODIMP get_Rate(double* p) override
    {
        return FirstPosition([&](IMediaPosition* m) { return m->get_Rate(p); });
    }
    STDMETHODIMP CanSeekForward(LONG* p) override
    {
        return FirstPosition([&](IMediaPosition* m) { return m->CanSeekForward(p); });
    }
    STDMETHODIMP CanSeekBackward(LONG* p) override
    {
        return FirstPosition([&](IMediaPosition* m) { return m->CanSeekBackward(p); });
    }

    virtual HRESULT GetMediaTime(LONGLONG*, LONGLONG*) { return E_FAIL; }

private:
    // The peers' interfaces: the first is required, the second may be absent.
    template <class I> HRESULT Peers(I** a, I** b)
    {
        // An unconnected first pin makes the call fail with E_NOTIMPL. An unconnected second pin
        // is fine and leaves *b as it was, so callers pass empty pointers and test b before use. A
        // second peer that is connected but lacks the interface fails the whole call, even for
        // questions that only the first one answers.
        CComPtr<IPin> first;
        if (FAILED(m_first->ConnectedTo(&first)) || !first)
            return E_NOTIMPL;
        if (FAILED(first->QueryInterface(__uuidof(I), reinterpret_cast<void**>(a))) || !*a)
            return E_NOTIMPL;
        CComPtr<IPin> second;
        if (SUCCEEDED(m_second->ConnectedTo(&second)) && second) {
            if (FAILED(second->QueryInterface(__uuidof(I), reinterpret_cast<void**>(b))) || !*b)
                return E_NOTIMPL;
        }
        return S_OK;
    }
    template <class F> HRESULT First(F f)
    {
        CComPtr<IMediaSeeking> a, b;
        const HRESULT hr = Peers(&a, &b);
        return FAILED(hr) ? hr : f(a);
    }
    template <class F> HRESULT FirstPosition(F f)
    {
        CComPtr<IMediaPosition> a, b;
        const HRESULT hr = Peers(&a, &b);
        return FAILED(hr) ? hr : f(a);
    }
    // Calls the second peer even if the first one failed. With OR the failure bit survives from
    // either side, but two different failures can mix into a third code (0x80004003 and 0x80004005
    // give 0x80004007), so test the result with FAILED instead of comparing it.
    template <class F> HRESULT Both(F f)
    {
        CComPtr<IMediaPosition> a, b;
        HRESULT hr = Peers(&a, &b);
        if (FAILED(hr))
            return hr;
        hr = f(a);
        if (b)
            hr |= f(b);
        return hr;
    }
    // The getter is passed as a member pointer, so duration, stop and preroll share one merge: 300
    // and 500 give 500. Without a second peer the first one's value stands.
    HRESULT Larger(LONGLONG* p, HRESULT (STDMETHODCALLTYPE IMediaSeeking::*get)(LONGLONG*))
    {
        CheckPointer(p, E_POINTER);
        CComPtr<IMediaSeeking> a, b;
        HRESULT hr = Peers(&a, &b);
        if (FAILED(hr))
            return hr;
        hr = (a.p->*get)(p);
        if (b) {
            LONGLONG other = 0;
            hr = (b.p->*get)(&other);
            *p = std::max(*p, other);
        }
        return hr;
    }
    // The same merge for the IMediaPosition getters, whose times are floating-point seconds.
    HRESULT LargerTime(REFTIME* p, HRESULT (STDMETHODCALLTYPE IMediaPosition::*get)(REFTIME*))
    {
        CheckPointer(p, E_POINTER);
        CComPtr<IMediaPosition> a, b;
        HRESULT hr = Peers(&a, &b);
        if (FAILED(hr))
            return hr;
        hr = (a.p->*get)(p);
        if (b) {
            REFTIME other = 0;
            hr |= (b.p->*get)(&other);
            *p = std::max(*p, other);
        }
        return hr;
    }

    // No reference is taken on the pins or the filter, so they must outlive this object. The
    // filter may be null, the pins may not.
    IPin* const m_first;
    IPin* const m_second;
    ISeekPreparation* const m_filter;
};

CSeekingMultiPassThru::CSeekingMultiPassThru(LPUNKNOWN pUnk, HRESULT*) : CUnknown(u"Plindorex PassThru Class", pUnk) {}

CSeekingMultiPassThru::~CSeekingMultiPassThru()
{
    // Deleted directly and not released: its AddRef and Release count on the owner, so it has no
    // count in use of its own.
    delete m_pPassThru;
}

STDMETHODIMP CSeekingMultiPassThru::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    CheckPointer(ppv, E_POINTER);
    if (riid == __uuidof(ISeekingMultiPassThru))
        return GetInterface(static_cast<ISeekingMultiPassThru*>(this), ppv);
    // Before InitPassThru has succeeded, these two interfaces fall through to the base class and
    // are refused.
    if (m_pPassThru && (riid == __uuidof(IMediaSeeking) || riid == __uuidof(IMediaPosition)))
        return m_pPassThru->NonDelegatingQueryInterface(riid, ppv);
    return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP CSeekingMultiPassThru::InitPassThru(IPin* pFirst, IPin* pSecond, ISeekPreparation* pFilter)
{
    // The pins can be set only once; a second call fails and leaves the first pair in place.
    if (m_pPassThru)
        return E_FAIL;
    if (!pFirst || !pSecond)
        return E_POINTER;
    HRESULT hr = S_OK;
    // GetOwner gives the outer object when aggregated, else this one, so a client can get from the
    // seeking interfaces back to the rest of the object.
    m_pPassThru = new (std::nothrow) CMultiPosPassThru(GetOwner(), &hr, pFirst, pSecond, pFilter);
    if (!m_pPassThru)
        return E_OUTOFMEMORY;
    if (FAILED(hr)) {
        // Clearing the pointer lets InitPassThru be tried again and keeps the destructor from
        // deleting twice.
        delete m_pPassThru;
        m_pPassThru = nullptr;
    }
    return hr;
}

HRESULT CreateSeekingPassThru(LPUNKNOWN pOuter, IPin* pFirst, IPin* pSecond, ISeekPreparation* pFilter,
                              IUnknown** ppInner)
{
    CheckPointer(ppInner, E_POINTER);
    *ppInner = nullptr;
    HRESULT hr = S_OK;
    auto* object = new (std::nothrow) CSeekingMultiPassThru(pOuter, &hr);
    if (!object)
        return E_OUTOFMEMORY;
    // A new object starts with a count of 0. Without an outer object the count goes to 1 here, to
    // 2 with the query below and back to 1 with its Release; without this step that Release would
    // destroy the object.
    object->NonDelegatingAddRef();
    if (SUCCEEDED(hr)) {
        ISeekingMultiPassThru* init = nullptr;
        hr = object->NonDelegatingQueryInterface(__uuidof(ISeekingMultiPassThru), reinterpret_cast<void**>(&init));
        if (SUCCEEDED(hr)) {
            hr = init->InitPassThru(pFirst, pSecond, pFilter);
            init->Release();
        }
    }
    if (FAILED(hr)) {
        // Drops the only reference, which destroys the object along with any inner one.
        object->NonDelegatingRelease();
        return hr;
    }
    *ppInner = object->GetNonDelegatingUnknown(); // holds the reference taken above
    return S_OK;
}

// Returns the object with a count of 0 and without pins: the caller takes the first reference and
// then calls InitPassThru. The result is null when memory runs out.
CUnknown* CreateSeekingMultiPassThru(LPUNKNOWN pUnk, HRESULT* phr)
{
    return new (std::nothrow) CSeekingMultiPassThru(pUnk, phr);
}

} // namespace tavex::filters
