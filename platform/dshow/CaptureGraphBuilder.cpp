/*
 * Searches a filter's pins by direction, connection state, category and major type, and uses the
 * result to find interfaces or to build a stream. FindPin does the matching; FindInterface calls
 * it with rising indexes until it fails, and RenderStream takes match 0 and leaves the connecting
 * to the graph. RenderStream needs an earlier SetFiltergraph, while the two searches work without
 * a graph. Pins are held in smart pointers, so the early returns release them.
 */
#include <platform/dshow/CaptureGraphBuilder.h>

#include <platform/dshow/MediaType.h>

#include <platform/com/ComPtr.h>

#include <new>

namespace {

// A null category matches any pin. Otherwise the pin must expose IKsPropertySet and return a
// complete GUID equal to the one asked for, so a pin without that interface does not match.
bool PinHasCategory(IPin* pin, const GUID* category)
{
    if (!category)
        return true;
    CComQIPtr<IKsPropertySet> props(pin);
    if (!props)
        return false;
    GUID got{};
    DWORD returned = 0;
    return SUCCEEDED(props->Get(AMPROPSETID_Pin, AMPROPERTY_PIN_CATEGORY, nullptr, 0, &got, sizeof(got), &returned)) &&
           returned == sizeof(got) && got == *category;
}

bool PinHasMajorType(IPin* pin, const GUID* type)
{
    if (!type || *type == GUID_NULL)
        return true;
    CComPtr<IPin> peer;
    // A connected pin is judged by the type it is connected with, not by the others it could
    // offer. If that type cannot be read, the search falls through to the offered types.
    if (SUCCEEDED(pin->ConnectedTo(&peer)) && peer) {
        AM_MEDIA_TYPE mt{};
        if (SUCCEEDED(pin->ConnectionMediaType(&mt))) {
            const bool same = mt.majortype == *type;
            // Frees only what the structure refers to, since mt itself is on the stack;
            // DeleteMediaType below also frees the structure, which is why the comparison is made
            // before it.
            FreeMediaType(mt);
            return same;
        }
    }
    CComPtr<IEnumMediaTypes> types;
    if (FAILED(pin->EnumMediaTypes(&types)) || !types)
        return false;
    AM_MEDIA_TYPE* mt = nullptr;
    while (types->Next(1, &mt, nullptr) == S_OK) {
        const bool same = mt->majortype == *type;
        DeleteMediaType(mt);
        if (same)
            return true;
    }
    return false;
}

// The unconnected pin of a filter in the direction, or null.
CComPtr<IPin> FreePin(IBaseFilter* filter, PIN_DIRECTION direction)
{
    CComPtr<IEnumPins> pins;
    if (!filter || FAILED(filter->EnumPins(&pins)) || !pins)
        return nullptr;
    IPin* pin = nullptr;
    while (pins->Next(1, &pin, nullptr) == S_OK) {
        CComPtr<IPin> held;
        // Next returns a pin that already carries a reference. Attach takes that over without
        // adding another, so the pin is released when the loop moves on.
        held.Attach(pin);
        PIN_DIRECTION dir;
        CComPtr<IPin> peer;
        // A failing ConnectedTo is what marks the pin as free.
        if (SUCCEEDED(held->QueryDirection(&dir)) && dir == direction && FAILED(held->ConnectedTo(&peer)))
            return held;
    }
    return nullptr;
}

} // namespace

CCaptureGraphBuilder::CCaptureGraphBuilder(LPUNKNOWN pUnk) : CUnknown(u"Capture graph builder", pUnk) {}

CCaptureGraphBuilder::~CCaptureGraphBuilder()
{
    if (m_pGraph)
        m_pGraph->Release();
}

CUnknown* CCaptureGraphBuilder::CreateInstance(LPUNKNOWN pUnk, HRESULT* phr)
{
    auto* builder = new (std::nothrow) CCaptureGraphBuilder(pUnk);
    if (!builder && phr)
        *phr = E_OUTOFMEMORY;
    return builder;
}

STDMETHODIMP CCaptureGraphBuilder::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (riid == __uuidof(ICaptureGraphBuilder2))
        return GetInterface(static_cast<ICaptureGraphBuilder2*>(this), ppv);
    return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP CCaptureGraphBuilder::SetFiltergraph(IGraphBuilder* pfg)
{
    if (!pfg)
        return E_POINTER;
    // A builder accepts one graph in its lifetime. It keeps a reference until it is destroyed, so
    // replacing the pointer here would leak the first graph.
    if (m_pGraph)
        return E_UNEXPECTED;
    m_pGraph = pfg;
    m_pGraph->AddRef();
    return S_OK;
}

STDMETHODIMP CCaptureGraphBuilder::GetFiltergraph(IGraphBuilder** ppfg)
{
    if (!ppfg)
        return E_POINTER;
    *ppfg = m_pGraph;
    if (!m_pGraph)
        return E_UNEXPECTED;
    m_pGraph->AddRef();
    return S_OK;
}

STDMETHODIMP CCaptureGraphBuilder::FindPin(IUnknown* pSource, PIN_DIRECTION pindir, const GUID* pCategory,
                                           const GUID* pType, BOOL fUnconnected, int num, IPin** ppPin)
{
    if (!pSource || !ppPin)
        return E_POINTER;
    *ppPin = nullptr;
    CComQIPtr<IPin> given(pSource);
    if (given) {
        PIN_DIRECTION dir;
        // A source that is itself a pin is the only candidate, so only index 0 can match, and it
        // must still pass the direction, category and type tests.
        if (num == 0 && SUCCEEDED(given->QueryDirection(&dir)) && dir == pindir && PinHasCategory(given, pCategory) &&
            PinHasMajorType(given, pType)) {
            *ppPin = given.Detach();
            return S_OK;
        }
        return E_FAIL;
    }
    CComQIPtr<IBaseFilter> filter(pSource);
    CComPtr<IEnumPins> pins;
    if (!filter || FAILED(filter->EnumPins(&pins)) || !pins)
        return E_FAIL;
    IPin* pin = nullptr;
    while (pins->Next(1, &pin, nullptr) == S_OK) {
        CComPtr<IPin> held;
        held.Attach(pin);
        PIN_DIRECTION dir;
        if (FAILED(held->QueryDirection(&dir)) || dir != pindir)
            continue;
        CComPtr<IPin> peer;
        if (fUnconnected && SUCCEEDED(held->ConnectedTo(&peer)))
            continue;
        if (!PinHasCategory(held, pCategory) || !PinHasMajorType(held, pType))
            continue;
        // num counts only pins that passed all the tests above. With num 1, the first match
        // compares 1 and leaves 0, and the second compares 0 and is returned.
        if (num-- == 0) {
            *ppPin = held.Detach();
            return S_OK;
        }
    }
    return E_FAIL;
}

STDMETHODIMP CCaptureGraphBuilder::FindInterface(const GUID* pCategory, const GUID* pType, IBaseFilter* pf, REFIID riid,
                                                 void** ppint)
{
    if (!pf || !ppint)
        return E_POINTER;
    *ppint = nullptr;
    // Outputs are tried before inputs. For a filter with two matching outputs and one matching
    // input, n runs 0, 1 and fails at 2, then 0 and fails at 1. FALSE lets connected pins take
    // part.
    for (PIN_DIRECTION dir : {PINDIR_OUTPUT, PINDIR_INPUT}) {
        for (int n = 0;; ++n) {
            CComPtr<IPin> pin;
            if (FAILED(FindPin(pf, dir, pCategory, pType, FALSE, n, &pin)))
                break;
            if (SUCCEEDED(pin->QueryInterface(riid, ppint)))
                return S_OK;
        }
    }
    // Without a category the filter itself may answer.
    if (!pCategory && SUCCEEDED(pf->QueryInterface(riid, ppint)))
        return S_OK;
    return E_NOINTERFACE;
}

STDMETHODIMP CCaptureGraphBuilder::RenderStream(const GUID* pCategory, const GUID* pType, IUnknown* pSource,
                                                IBaseFilter* pIntermediate, IBaseFilter* pSink)
{
    if (!m_pGraph)
        return E_UNEXPECTED;
    if (!pSource)
        return E_POINTER;
    CComPtr<IPin> out;
    HRESULT hr = FindPin(pSource, PINDIR_OUTPUT, pCategory, pType, TRUE, 0, &out);
    // Whatever stopped the search, the caller sees E_INVALIDARG: the source has no usable output
    // of this category and type.
    if (FAILED(hr))
        return E_INVALIDARG;
    if (pIntermediate) {
        CComPtr<IPin> in = FreePin(pIntermediate, PINDIR_INPUT);
        if (!in)
            return E_FAIL;
        hr = m_pGraph->Connect(out, in);
        if (FAILED(hr))
            return hr;
        // Looked up only after the input is connected, because a filter may expose its output pins
        // only then. The assignment also releases the source's pin.
        out = FreePin(pIntermediate, PINDIR_OUTPUT);
        // Without a free output the intermediate filter ends the stream. That is success when no
        // sink was asked for, and failure when one still has to be reached.
        if (!out)
            return pSink ? E_FAIL : S_OK;
    }
    // Here out is the source's own pin, or the intermediate's output if there was one; with no
    // sink, the graph chooses the filters that follow it.
    if (!pSink)
        return m_pGraph->Render(out);
    CComPtr<IPin> in = FreePin(pSink, PINDIR_INPUT);
    if (!in)
        return E_FAIL;
    return m_pGraph->Connect(out, in);
}
