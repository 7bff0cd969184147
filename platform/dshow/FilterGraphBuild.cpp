// Building a graph: direct connection, intelligent connection through
// registered filters, rendering, source filters for files, reconnection.
#include <platform/dshow/FilterGraph_p.h>

#include <platform/dshow/BuiltInClasses.h>
#include <platform/dshow/Wide_p.h>

#include <platform/win/Registry.h>

#include <QLoggingCategory>

#include <algorithm>

// Candidates that could not be created are logged here at debug level, failed reconnections as
// warnings.
Q_LOGGING_CATEGORY(lcGraphBuild, "tavex.dshow.graph")

namespace tavex::dshow {

namespace {

// Chains of inserted filters longer than this are not tried.
constexpr int kMaxDepth = 6;
// Types of an output pin offered to the filter mapper.
constexpr int kMaxTypes = 16;

// The reference from QueryPinInfo passes to the caller, who must release it. Null when the pin
// fails the query or has no filter.
IBaseFilter* FilterOfPin(IPin* pin)
{
    PIN_INFO info{};
    if (FAILED(pin->QueryPinInfo(&info)))
        return nullptr;
    return info.pFilter;
}

// A pin that fails the query without writing a direction counts as an input.
PIN_DIRECTION DirectionOf(IPin* pin)
{
    PIN_DIRECTION dir = PINDIR_INPUT;
    pin->QueryDirection(&dir);
    return dir;
}

// Connected means that the pin both succeeds and names a peer; the reference on the peer is
// dropped at once.
bool IsConnected(IPin* pin)
{
    IPin* peer = nullptr;
    if (SUCCEEDED(pin->ConnectedTo(&peer)) && peer) {
        peer->Release();
        return true;
    }
    return false;
}

// Unconnected pins of one direction, AddRef'd.
std::vector<IPin*> FreePins(IBaseFilter* filter, PIN_DIRECTION dir)
{
    std::vector<IPin*> pins;
    IEnumPins* e = nullptr;
    if (FAILED(filter->EnumPins(&e)) || !e)
        return pins;
    IPin* pin = nullptr;
    // Pins that match keep the enumerator's reference, which ReleasePins later drops; the others
    // are released here. Collecting them first lets callers connect pins without an enumerator
    // open on the filter.
    while (e->Next(1, &pin, nullptr) == S_OK) {
        if (DirectionOf(pin) == dir && !IsConnected(pin))
            pins.push_back(pin);
        else
            pin->Release();
    }
    e->Release();
    return pins;
}

void ReleasePins(std::vector<IPin*>& pins)
{
    for (IPin* pin : pins)
        pin->Release();
    pins.clear();
}

// Counts connected pins as well, unlike FreePins. RenderFilterOutputs needs both to tell a filter
// without outputs from one whose outputs are all in use.
int CountPins(IBaseFilter* filter, PIN_DIRECTION dir)
{
    int count = 0;
    IEnumPins* e = nullptr;
    if (FAILED(filter->EnumPins(&e)) || !e)
        return 0;
    IPin* pin = nullptr;
    while (e->Next(1, &pin, nullptr) == S_OK) {
        if (DirectionOf(pin) == dir)
            ++count;
        pin->Release();
    }
    e->Release();
    return count;
}

// Major type and subtype pairs of a pin's preferred types.
std::vector<GUID> PinTypePairs(IPin* pin)
{
    std::vector<GUID> pairs;
    IEnumMediaTypes* e = nullptr;
    if (FAILED(pin->EnumMediaTypes(&e)) || !e)
        return pairs;
    AM_MEDIA_TYPE* mt = nullptr;
    // The list is flat, major type then subtype, so 16 types fill 32 entries. The size is tested
    // first, so that no media type is fetched at the limit and left unfreed.
    while (int(pairs.size()) < 2 * kMaxTypes && e->Next(1, &mt, nullptr) == S_OK) {
        pairs.push_back(mt->majortype);
        pairs.push_back(mt->subtype);
        DeleteMediaType(mt);
    }
    e->Release();
    return pairs;
}

// Two interface pointers belong to one object when their IUnknown pointers are equal. Null matches
// nothing, not even null.
bool SameIdentity(IUnknown* a, IUnknown* b)
{
    if (!a || !b)
        return false;
    IUnknown* ia = nullptr;
    IUnknown* ib = nullptr;
    a->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&ia));
    b->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&ib));
    const bool same = ia && ia == ib;
    if (ia)
        ia->Release();
    if (ib)
        ib->Release();
    return same;
}

// GUID_NULL stands for no filter.
CLSID ClassOf(IBaseFilter* filter)
{
    CLSID clsid = GUID_NULL;
    if (filter)
        filter->GetClassID(&clsid);
    return clsid;
}

bool ReadMonikerText(IMoniker* moniker, LPCWSTR name, QString* pText)
{
    IPropertyBag* bag = nullptr;
    if (FAILED(moniker->BindToStorage(nullptr, nullptr, __uuidof(IPropertyBag), reinterpret_cast<void**>(&bag))) ||
        !bag)
        return false;
    VARIANT value;
    VariantInit(&value);
    // The type set before Read asks the property bag for a string.
    value.vt = VT_BSTR;
    value.bstrVal = nullptr;
    const HRESULT hr = bag->Read(name, &value, nullptr);
    bag->Release();
    if (FAILED(hr) || value.vt != VT_BSTR)
        return false;
    *pText = CStringFromBSTR(value.bstrVal).qt();
    // The text has been copied into the QString above, so the BSTR can be freed.
    VariantClear(&value);
    return true;
}

} // namespace

// Connects just these two pins, with nothing inserted between them. A null pmt leaves the choice
// of type to the pins. The scope holds back any reconnection the pins ask for until Connect has
// returned.
STDMETHODIMP CFilterGraph::ConnectDirect(IPin* ppinOut, IPin* ppinIn, const AM_MEDIA_TYPE* pmt)
{
    CheckPointer(ppinOut, E_POINTER);
    CheckPointer(ppinIn, E_POINTER);
    CallScope scope(this);
    if (DirectionOf(ppinOut) != PINDIR_OUTPUT || DirectionOf(ppinIn) != PINDIR_INPUT)
        return VFW_E_INVALID_DIRECTION;
    if (!IsInGraph(ppinOut) || !IsInGraph(ppinIn))
        return VFW_E_NOT_IN_GRAPH;
    return ppinOut->Connect(ppinIn, pmt);
}

STDMETHODIMP CFilterGraph::Connect(IPin* ppinOut, IPin* ppinIn)
{
    CheckPointer(ppinOut, E_POINTER);
    CheckPointer(ppinIn, E_POINTER);
    CallScope scope(this);
    if (DirectionOf(ppinOut) != PINDIR_OUTPUT || DirectionOf(ppinIn) != PINDIR_INPUT)
        return VFW_E_INVALID_DIRECTION;
    if (!IsInGraph(ppinOut) || !IsInGraph(ppinIn))
        return VFW_E_NOT_IN_GRAPH;
    if (IsConnected(ppinOut) || IsConnected(ppinIn))
        return VFW_E_ALREADY_CONNECTED;
    // Cleared at the start of each building call, so that an Abort meant for an earlier one does
    // not cancel this one.
    m_bAbort = false;
    return ConnectVia(ppinOut, ppinIn, 0);
}

// Tries the direct connection first, then goes through registered filters, which call back here
// with depth + 1 for each filter inserted.
HRESULT CFilterGraph::ConnectVia(IPin* pOut, IPin* pIn, int depth)
{
    HRESULT hr = pOut->Connect(pIn, nullptr);
    if (SUCCEEDED(hr))
        return hr;
    // A graph that is not stopped would refuse any other filter as well, so that error is passed
    // on unchanged. At depth 6 the direct attempt is still made but nothing more is inserted, so a
    // chain holds at most six new filters.
    if (hr == VFW_E_NOT_STOPPED || depth >= kMaxDepth)
        return hr == VFW_E_NOT_STOPPED ? hr : VFW_E_CANNOT_CONNECT;
    return TryRegisteredFilters(pOut, depth, pIn, false);
}

// Inserts registered filters behind pOut, best merit first: each one whose
// input takes pOut's stream is added and then either connected on to pIn
// (Connect) or rendered (Render). A filter that leads nowhere is removed.
HRESULT CFilterGraph::TryRegisteredFilters(IPin* pOut, int depth, IPin* pIn, bool render)
{
    IFilterMapper2* mapper = nullptr;
    HRESULT hr = CreateBuiltInInstance(CLSID_FilterMapper2, nullptr, __uuidof(IFilterMapper2),
                                       reinterpret_cast<void**>(&mapper));
    if (FAILED(hr))
        return hr;
    const std::vector<GUID> types = PinTypePairs(pOut);
    IEnumMoniker* candidates = nullptr;
    // The merit floor of MERIT_DO_NOT_USE + 1 leaves out filters marked as not for automatic use.
    // An output pin is required only when connecting on to pIn, as a renderer has none. The type
    // count is half the list, which holds two GUIDs per type.
    hr = mapper->EnumMatchingFilters(&candidates, 0, FALSE, MERIT_DO_NOT_USE + 1, TRUE, DWORD(types.size() / 2),
                                     types.empty() ? nullptr : types.data(), nullptr, nullptr, FALSE, !render, 0,
                                     nullptr, nullptr, nullptr);
    mapper->Release();
    if (FAILED(hr) || !candidates)
        return render ? VFW_E_CANNOT_RENDER : VFW_E_CANNOT_CONNECT;

    // Optional: a callback on the site may refuse a candidate before it is created and again
    // afterwards.
    IAMGraphBuilderCallback* callback = nullptr;
    if (m_pSite)
        m_pSite->QueryInterface(__uuidof(IAMGraphBuilderCallback), reinterpret_cast<void**>(&callback));

    IBaseFilter* upstream = FilterOfPin(pOut);
    const CLSID upstreamClass = ClassOf(upstream);
    HRESULT result = render ? VFW_E_CANNOT_RENDER : VFW_E_CANNOT_CONNECT;
    IMoniker* moniker = nullptr;
    while (candidates->Next(1, &moniker, nullptr) == S_OK) {
        // The flag is looked at between candidates, so an attempt already under way finishes
        // first. The moniker just fetched still has to be released.
        if (m_bAbort) {
            moniker->Release();
            result = E_ABORT;
            break;
        }
        QString clsidText;
        CLSID clsid = GUID_NULL;
        if (ReadMonikerText(moniker, u"CLSID", &clsidText))
            CLSIDFromString(Utf16(clsidText), &clsid);
        // The same class again behind itself leads nowhere.
        if (clsid == upstreamClass || (callback && FAILED(callback->SelectedFilter(moniker)))) {
            moniker->Release();
            continue;
        }
        IBaseFilter* filter = nullptr;
        hr = moniker->BindToObject(nullptr, nullptr, __uuidof(IBaseFilter), reinterpret_cast<void**>(&filter));
        QString name;
        ReadMonikerText(moniker, u"FriendlyName", &name);
        moniker->Release();
        if (FAILED(hr) || !filter) {
            qCDebug(lcGraphBuild) << "cannot create" << clsidText << Qt::hex << hr;
            continue;
        }
        if (callback && FAILED(callback->CreatedFilter(filter))) {
            filter->Release();
            continue;
        }
        // Added before its pins are connected, so that RemoveFilter can undo everything if the
        // candidate fails. The graph holds its own reference, and the local one is dropped at the
        // end of the pass.
        if (FAILED(AddFilter(filter, Utf16(name)))) {
            filter->Release();
            continue;
        }
        bool kept = false;
        std::vector<IPin*> inputs = FreePins(filter, PINDIR_INPUT);
        // Inputs are tried until one accepts the stream. Only that one is followed further, as
        // pOut can have just one connection.
        for (IPin* input : inputs) {
            if (FAILED(pOut->Connect(input, nullptr)))
                continue;
            if (render) {
                // A partial render is a success too: the filter stays and VFW_S_PARTIAL_RENDER
                // becomes the result.
                hr = RenderFilterOutputs(filter, depth + 1, false);
                kept = SUCCEEDED(hr);
                if (kept)
                    result = hr;
            } else {
                std::vector<IPin*> outputs = FreePins(filter, PINDIR_OUTPUT);
                for (IPin* output : outputs) {
                    // One output that reaches pIn is enough; the filter's other outputs stay
                    // unconnected.
                    if (SUCCEEDED(ConnectVia(output, pIn, depth + 1))) {
                        kept = true;
                        result = S_OK;
                        break;
                    }
                }
                ReleasePins(outputs);
            }
            // Both ends are freed so that pOut can be offered to the next candidate.
            if (!kept) {
                pOut->Disconnect();
                input->Disconnect();
            }
            break;
        }
        ReleasePins(inputs);
        // Filters inserted further down were already removed by the nested calls that failed, so
        // only this one is left to take out.
        if (!kept)
            RemoveFilter(filter);
        filter->Release();
        if (kept)
            break;
    }
    candidates->Release();
    if (callback)
        callback->Release();
    if (upstream)
        upstream->Release();
    return result;
}

// True if the candidate is the filter itself or feeds it through any chain of connected inputs.
// With source, splitter and decoder in a row, asking about the source from the decoder goes up two
// links and finds it. Connecting to such a filter would close a loop.
bool CFilterGraph::IsUpstreamOf(IBaseFilter* candidate, IBaseFilter* filter, int depth) const
{
    // Ends the walk if the connections already form a loop. Answering true rules the candidate
    // out.
    if (depth > 64)
        return true;
    if (SameIdentity(candidate, filter))
        return true;
    bool upstream = false;
    std::vector<IPin*> inputs;
    IEnumPins* e = nullptr;
    if (SUCCEEDED(filter->EnumPins(&e)) && e) {
        IPin* pin = nullptr;
        // upstream is tested first, so no further pin is fetched once the answer is known.
        while (!upstream && e->Next(1, &pin, nullptr) == S_OK) {
            IPin* peer = nullptr;
            if (DirectionOf(pin) == PINDIR_INPUT && SUCCEEDED(pin->ConnectedTo(&peer)) && peer) {
                if (IBaseFilter* above = FilterOfPin(peer)) {
                    upstream = IsUpstreamOf(candidate, above, depth + 1);
                    above->Release();
                }
                peer->Release();
            }
            pin->Release();
        }
        e->Release();
    }
    return upstream;
}

STDMETHODIMP CFilterGraph::Render(IPin* ppinOut)
{
    CheckPointer(ppinOut, E_POINTER);
    CallScope scope(this);
    if (DirectionOf(ppinOut) != PINDIR_OUTPUT)
        return VFW_E_INVALID_DIRECTION;
    if (!IsInGraph(ppinOut))
        return VFW_E_NOT_IN_GRAPH;
    if (IsConnected(ppinOut))
        return VFW_E_ALREADY_CONNECTED;
    m_bAbort = false;
    return RenderPin(ppinOut, 0, false);
}

STDMETHODIMP CFilterGraph::RenderEx(IPin* pPinOut, DWORD dwFlags, DWORD*)
{
    CheckPointer(pPinOut, E_POINTER);
    // Any flag other than the one handled here is refused, not ignored.
    if (dwFlags & ~AM_RENDEREX_RENDERTOEXISTINGRENDERERS)
        return E_INVALIDARG;
    CallScope scope(this);
    if (DirectionOf(pPinOut) != PINDIR_OUTPUT)
        return VFW_E_INVALID_DIRECTION;
    if (!IsInGraph(pPinOut))
        return VFW_E_NOT_IN_GRAPH;
    if (IsConnected(pPinOut))
        return VFW_E_ALREADY_CONNECTED;
    m_bAbort = false;
    return RenderPin(pPinOut, 0, (dwFlags & AM_RENDEREX_RENDERTOEXISTINGRENDERERS) != 0);
}

// Filters already in the graph first (never one upstream of the pin), then
// registered filters.
HRESULT CFilterGraph::RenderPin(IPin* pOut, int depth, bool existingOnly)
{
    if (depth > kMaxDepth)
        return VFW_E_CANNOT_RENDER;
    IBaseFilter* owner = FilterOfPin(pOut);
    // Rendering adds and removes filters, which would invalidate a loop over m_filters. This copy
    // holds references, so each filter outlives the loop.
    std::vector<IBaseFilter*> existing;
    for (const FilterEntry& entry : m_filters) {
        entry.filter->AddRef();
        existing.push_back(entry.filter);
    }
    HRESULT result = VFW_E_CANNOT_RENDER;
    bool done = false;
    for (IBaseFilter* filter : existing) {
        // Without an owner the upstream test cannot be made, so no existing filter is tried.
        if (done || !owner || IsUpstreamOf(filter, owner))
            continue;
        // Only renderers, when asked to render to existing renderers.
        if (existingOnly && CountPins(filter, PINDIR_OUTPUT) != 0)
            continue;
        std::vector<IPin*> inputs = FreePins(filter, PINDIR_INPUT);
        for (IPin* input : inputs) {
            // As with new filters, only the first input that accepts the stream is followed.
            if (FAILED(pOut->Connect(input, nullptr)))
                continue;
            const HRESULT hr = RenderFilterOutputs(filter, depth + 1, existingOnly);
            if (SUCCEEDED(hr)) {
                result = hr;
                done = true;
            } else {
                // Only the link is undone; the filter was in the graph before this call and stays
                // there.
                pOut->Disconnect();
                input->Disconnect();
            }
            break;
        }
        ReleasePins(inputs);
    }
    for (IBaseFilter* filter : existing)
        filter->Release();
    if (owner)
        owner->Release();
    // When only existing renderers may be used, a failure here is final and no registered filter
    // is added.
    if (done || existingOnly)
        return result;
    return TryRegisteredFilters(pOut, depth, nullptr, true);
}

// S_OK when every output is rendered (a filter without outputs is a
// renderer), VFW_S_PARTIAL_RENDER when some are, a failure when none is.
HRESULT CFilterGraph::RenderFilterOutputs(IBaseFilter* filter, int depth, bool existingOnly)
{
    std::vector<IPin*> outputs = FreePins(filter, PINDIR_OUTPUT);
    // No free output can mean two things: the filter has none at all and ends the stream, which is
    // success, or all are already connected and there is nothing left to render.
    if (outputs.empty())
        return CountPins(filter, PINDIR_OUTPUT) == 0 ? S_OK : VFW_E_CANNOT_RENDER;
    int rendered = 0;
    int partial = 0;
    for (IPin* output : outputs) {
        const HRESULT hr = RenderPin(output, depth, existingOnly);
        if (SUCCEEDED(hr)) {
            ++rendered;
            // Counts outputs that were themselves only partly rendered. Two outputs giving S_OK
            // and VFW_S_PARTIAL_RENDER make rendered 2 and partial 1, so the result is partial
            // although both succeeded.
            if (hr != S_OK)
                ++partial;
        }
    }
    const int count = int(outputs.size());
    ReleasePins(outputs);
    if (rendered == 0)
        return VFW_E_CANNOT_RENDER;
    return (rendered == count && partial == 0) ? S_OK : VFW_S_PARTIAL_RENDER;
}

// Looks for a protocol first, then for an extension, so a name whose protocol is not registered
// can still be matched by its ending.
CLSID SourceFilterForFile(LPCWSTR fileName)
{
    const QString name = ToQString(fileName);
    auto readSourceFilter = [](const QString& keyPath, CLSID* pClsid) {
        CRegKey key;
        if (key.Open(HKEY_CLASSES_ROOT, Utf16(keyPath), KEY_READ) != ERROR_SUCCESS)
            return false;
        // A class id in text form takes 38 characters and a null, so it fits.
        WCHAR text[64];
        ULONG chars = 64;
        if (key.QueryStringValue(u"Source Filter", text, &chars) != ERROR_SUCCESS)
            return false;
        return SUCCEEDED(CLSIDFromString(text, pClsid));
    };
    CLSID clsid = GUID_NULL;
    const qsizetype scheme = name.indexOf(QStringLiteral("://"));
    // One letter before the colon is a drive, not a protocol.
    if (scheme > 1 && readSourceFilter(name.left(scheme), &clsid))
        return clsid;
    const qsizetype slash = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // The dot must come after the last separator, or it belongs to a folder. In C:\my.dir\clip the
    // dot is at 5 and the last separator at 9, so there is no extension. With neither present both
    // are -1 and the test fails.
    if (dot > slash && dot >= 0) {
        const QString extension = name.mid(dot);
        if (readSourceFilter(QStringLiteral("Media Type\\Extensions\\") + extension, &clsid))
            return clsid;
    }
    return CLSID_AsyncReader;
}

// On success the caller receives a reference besides the graph's own. On failure *ppFilter is null
// and the filter is no longer in the graph.
STDMETHODIMP CFilterGraph::AddSourceFilter(LPCWSTR lpcwstrFileName, LPCWSTR lpcwstrFilterName, IBaseFilter** ppFilter)
{
    CheckPointer(lpcwstrFileName, E_POINTER);
    CheckPointer(ppFilter, E_POINTER);
    *ppFilter = nullptr;
    CallScope scope(this);
    const CLSID clsid = SourceFilterForFile(lpcwstrFileName);
    IBaseFilter* filter = nullptr;
    HRESULT hr = CreateInstance(clsid, nullptr, __uuidof(IBaseFilter), reinterpret_cast<void**>(&filter));
    if (FAILED(hr) || !filter)
        return VFW_E_CANNOT_LOAD_SOURCE_FILTER;
    // A class that cannot be given a file name is of no use as a source, so it is turned away
    // before joining the graph.
    IFileSourceFilter* source = nullptr;
    if (FAILED(filter->QueryInterface(__uuidof(IFileSourceFilter), reinterpret_cast<void**>(&source))) || !source) {
        filter->Release();
        return VFW_E_CANNOT_LOAD_SOURCE_FILTER;
    }
    hr = AddFilter(filter, lpcwstrFilterName ? lpcwstrFilterName : lpcwstrFileName);
    if (SUCCEEDED(hr)) {
        // Loaded only once in the graph; if the file cannot be opened, the filter is taken out
        // again.
        hr = source->Load(lpcwstrFileName, nullptr);
        if (FAILED(hr))
            RemoveFilter(filter);
    }
    source->Release();
    if (FAILED(hr)) {
        filter->Release();
        return hr;
    }
    *ppFilter = filter;
    return S_OK;
}

STDMETHODIMP CFilterGraph::RenderFile(LPCWSTR lpcwstrFile, LPCWSTR)
{
    CheckPointer(lpcwstrFile, E_POINTER);
    CallScope scope(this);
    m_bAbort = false;
    IBaseFilter* source = nullptr;
    HRESULT hr = AddSourceFilter(lpcwstrFile, lpcwstrFile, &source);
    if (FAILED(hr))
        return hr;
    // Starts at depth 0 for each output of the source. A partial result is returned as success and
    // keeps everything that was built.
    hr = RenderFilterOutputs(source, 0, false);
    if (FAILED(hr)) {
        // Nothing could be rendered, so the source must not stay behind in the graph.
        RemoveFilter(source);
        hr = VFW_E_CANNOT_RENDER;
    }
    source->Release();
    return hr;
}

STDMETHODIMP CFilterGraph::AddSourceFilterForMoniker(IMoniker* pMoniker, IBindCtx* pCtx, LPCWSTR lpcwstrFilterName,
                                                     IBaseFilter** ppFilter)
{
    CheckPointer(pMoniker, E_POINTER);
    CheckPointer(ppFilter, E_POINTER);
    *ppFilter = nullptr;
    IBaseFilter* filter = nullptr;
    HRESULT hr = pMoniker->BindToObject(pCtx, nullptr, __uuidof(IBaseFilter), reinterpret_cast<void**>(&filter));
    // A bind that succeeds without giving an object is still reported as a failure.
    if (FAILED(hr) || !filter)
        return FAILED(hr) ? hr : E_FAIL;
    hr = AddFilter(filter, lpcwstrFilterName);
    if (FAILED(hr)) {
        filter->Release();
        return hr;
    }
    *ppFilter = filter;
    // Returned as AddFilter gave it, so VFW_S_DUPLICATE_NAME gets through here, whereas
    // AddSourceFilter returns S_OK.
    return hr;
}

STDMETHODIMP CFilterGraph::Reconnect(IPin* ppin)
{
    return ReconnectEx(ppin, nullptr);
}

// Runs at once when no building call is active, otherwise queues. S_OK for a queued request means
// only that it was accepted; a later failure is logged and not returned.
STDMETHODIMP CFilterGraph::ReconnectEx(IPin* ppin, const AM_MEDIA_TYPE* pmt)
{
    CheckPointer(ppin, E_POINTER);
    CAutoLock lock(&m_lock);
    if (!IsConnected(ppin))
        return VFW_E_NOT_CONNECTED;
    // The lock is held, so a depth above zero means that this thread is inside a graph call.
    if (m_callDepth > 0) {
        // Asked from inside a connection: done when the graph call returns.
        PendingReconnect pending{ppin, pmt != nullptr, pmt ? CMediaType(*pmt) : CMediaType()};
        // The queue needs its own reference, and the type was copied above, because neither the
        // pin nor the caller's type is sure to last until the queue runs.
        ppin->AddRef();
        m_pendingReconnects.push_back(std::move(pending));
        return S_OK;
    }
    // With the scope open, requests the pins make during this reconnection are queued and run when
    // it closes.
    CallScope scope(this);
    return DoReconnect(ppin, pmt);
}

HRESULT CFilterGraph::DoReconnect(IPin* pin, const AM_MEDIA_TYPE* pmt)
{
    IPin* peer = nullptr;
    if (FAILED(pin->ConnectedTo(&peer)) || !peer)
        return VFW_E_NOT_CONNECTED;
    // The request may come from either end, but Connect has to be called on the output pin.
    IPin* out = DirectionOf(pin) == PINDIR_OUTPUT ? pin : peer;
    IPin* in = out == pin ? peer : pin;
    // Saved before disconnecting, after which the pins no longer know the type.
    CMediaType previous;
    out->ConnectionMediaType(&previous);
    out->Disconnect();
    in->Disconnect();
    HRESULT hr = out->Connect(in, pmt);
    if (FAILED(hr)) {
        // Put the old connection back rather than leave the pins apart.
        qCWarning(lcGraphBuild) << "reconnection failed" << Qt::hex << hr;
        out->Connect(in, &previous);
    }
    peer->Release();
    // The failure is returned even when the old connection was restored.
    return hr;
}

void CFilterGraph::RunPendingReconnects()
{
    // A reconnection may ask for more; bound the rounds in case two
    // filters keep asking each other.
    for (int round = 0; round < 32 && !m_pendingReconnects.empty(); ++round) {
        // The queue is emptied before the work starts, so requests made meanwhile collect for the
        // next round and do not change the list being walked.
        std::vector<PendingReconnect> pending = std::move(m_pendingReconnects);
        m_pendingReconnects.clear();
        for (PendingReconnect& item : pending) {
            // Checked again, as an earlier item or the rest of the graph call may have
            // disconnected the pin or removed its filter.
            if (IsConnected(item.pin) && IsInGraph(item.pin))
                DoReconnect(item.pin, item.hasType ? &item.type : nullptr);
            item.pin->Release();
        }
    }
    // Whatever is still queued after 32 rounds is dropped; only the pin references remain to be
    // given back.
    for (PendingReconnect& item : m_pendingReconnects)
        item.pin->Release();
    m_pendingReconnects.clear();
}

// Accepts the handle but writes nothing to it.
STDMETHODIMP CFilterGraph::SetLogFile(DWORD_PTR)
{
    return S_OK;
}

// Takes no lock on purpose: the building call holds it until it returns, so waiting for it here
// would make the abort come too late.
STDMETHODIMP CFilterGraph::Abort()
{
    m_bAbort = true;
    return S_OK;
}

// S_FALSE from Abort until the next Connect, Render, RenderEx or RenderFile clears the flag.
STDMETHODIMP CFilterGraph::ShouldOperationContinue()
{
    return m_bAbort ? S_FALSE : S_OK;
}

} // namespace tavex::dshow
