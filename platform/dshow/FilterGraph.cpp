/*
 * Keeps the graph's filters, their names and its reference clock, and answers COM queries for the
 * graph object. AddFilter records each filter together with its IUnknown pointer, and lookups
 * compare that pointer, so a filter is found whichever of its interfaces the caller holds.
 * RemoveFilter and ReleaseAll undo what AddFilter did: links, clock, graph pointer, then the
 * reference. OrderedFilters and Renderers work the topology out afresh from the pins at each call,
 * so nothing has to be updated when a connection changes. m_lock guards this state and is taken
 * again by nested calls, while the notification poster has a mutex of its own.
 */
#include <platform/dshow/FilterGraph_p.h>

#include <platform/dshow/BuiltInClasses.h>
#include <platform/dshow/RefClock.h>
#include <platform/dshow/VideoWindowInterfaces.h>
#include <platform/dshow/Wide_p.h>

#include <algorithm>
#include <new>

namespace tavex::dshow {

namespace {

// The IUnknown pointer COM guarantees to be the same for one object, used only for comparison. No
// reference is left on it, so it is valid only while the caller keeps the object alive.
IUnknown* IdentityOf(IUnknown* object)
{
    if (!object)
        return nullptr;
    IUnknown* identity = nullptr;
    if (FAILED(object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity))) || !identity)
        return object;
    // Dropped before returning: the caller's reference already holds the object.
    identity->Release();
    return identity;
}

// The filter of a pin, AddRef'd.
IBaseFilter* FilterOfPin(IPin* pin)
{
    PIN_INFO info{};
    if (FAILED(pin->QueryPinInfo(&info)))
        return nullptr;
    // QueryPinInfo gives pFilter with a reference, which passes to the caller. It can be null for
    // a pin without a filter.
    return info.pFilter;
}

// Calls visit with each pin until it returns false. The pin is released right after the call, so a
// visitor that wants to keep it must AddRef it.
template <class Visit> void ForEachPin(IBaseFilter* filter, Visit visit)
{
    IEnumPins* pins = nullptr;
    if (FAILED(filter->EnumPins(&pins)) || !pins)
        return;
    IPin* pin = nullptr;
    while (pins->Next(1, &pin, nullptr) == S_OK) {
        const bool more = visit(pin);
        pin->Release();
        if (!more)
            break;
    }
    pins->Release();
}

// Walks a snapshot of the filter list. It holds its own reference on each filter, so filters added
// or removed later neither disturb the walk nor leave it with a dead pointer.
class CEnumFilters : public IEnumFilters
{
public:
    CEnumFilters(std::vector<IBaseFilter*> filters, std::size_t position)
        : m_filters(std::move(filters)), m_position(position)
    {
        for (IBaseFilter* f : m_filters)
            f->AddRef();
    }
    virtual ~CEnumFilters()
    {
        for (IBaseFilter* f : m_filters)
            f->Release();
    }
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        CheckPointer(ppv, E_POINTER);
        if (riid == IID_IUnknown || riid == __uuidof(IEnumFilters))
            return GetInterface(static_cast<IEnumFilters*>(this), ppv);
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++m_cRef); }
    STDMETHODIMP_(ULONG) Release() override
    {
        const LONG count = --m_cRef;
        if (count == 0)
            delete this;
        return static_cast<ULONG>(count);
    }
    STDMETHODIMP Next(ULONG cFilters, IBaseFilter** ppFilter, ULONG* pcFetched) override
    {
        CheckPointer(ppFilter, E_POINTER);
        // Without pcFetched a caller asking for several could not tell how many slots were filled.
        if (!pcFetched && cFilters > 1)
            return E_INVALIDARG;
        ULONG fetched = 0;
        // Each filter handed out carries a reference for the caller. With three filters and the
        // position at 2, Next(2) fills one slot, sets the count to 1 and returns S_FALSE.
        while (fetched < cFilters && m_position < m_filters.size()) {
            ppFilter[fetched] = m_filters[m_position++];
            ppFilter[fetched]->AddRef();
            ++fetched;
        }
        if (pcFetched)
            *pcFetched = fetched;
        return fetched == cFilters ? S_OK : S_FALSE;
    }
    STDMETHODIMP Skip(ULONG cFilters) override
    {
        // The position never passes the size, so this subtraction cannot wrap, while adding
        // cFilters first could. With three filters and the position at 1, Skip(2) reaches the end
        // with S_OK, and Skip(3) stops there too but returns S_FALSE.
        if (cFilters > m_filters.size() - m_position) {
            m_position = m_filters.size();
            return S_FALSE;
        }
        m_position += cFilters;
        return S_OK;
    }
    STDMETHODIMP Reset() override
    {
        m_position = 0;
        return S_OK;
    }
    // The clone starts at the current position and, through the constructor, takes its own
    // references.
    STDMETHODIMP Clone(IEnumFilters** ppEnum) override
    {
        CheckPointer(ppEnum, E_POINTER);
        *ppEnum = new (std::nothrow) CEnumFilters(m_filters, m_position);
        return *ppEnum ? S_OK : E_OUTOFMEMORY;
    }

private:
    std::vector<IBaseFilter*> m_filters;
    std::size_t m_position;
    // Starts at 1: the creator owns the first reference.
    std::atomic<LONG> m_cRef{1};
};

// A function-local static is built on first use, so the lock is ready even when called during
// another file's static initialisation.
std::mutex& PosterLock()
{
    static std::mutex lock;
    return lock;
}

// Read or written only with PosterLock held.
GraphNotifyPoster& Poster()
{
    static GraphNotifyPoster poster;
    return poster;
}

} // namespace

// An empty function turns notification off, as PostGraphNotification then calls nothing.
void SetGraphNotifyPoster(GraphNotifyPoster poster)
{
    std::lock_guard<std::mutex> lock(PosterLock());
    Poster() = std::move(poster);
}

void PostGraphNotification(OAHWND hwnd, LONG msg, LONG_PTR instance)
{
    // The poster is copied under the lock and called outside it. The mutex is not recursive, so a
    // poster that called SetGraphNotifyPoster with it held would deadlock.
    GraphNotifyPoster poster;
    {
        std::lock_guard<std::mutex> lock(PosterLock());
        poster = Poster();
    }
    if (poster)
        poster(hwnd, msg, instance);
}

// Null when memory runs out, which the class factory turns into E_OUTOFMEMORY.
CUnknown* CreateFilterGraphInstance(LPUNKNOWN pUnkOuter, HRESULT*)
{
    return new (std::nothrow) CFilterGraph(pUnkOuter);
}

HRESULT CreateFilterGraph(REFIID riid, void** ppv)
{
    return CreateBuiltInInstance(CLSID_FilterGraph, nullptr, riid, ppv);
}

// ---- the object ----

CFilterGraph::CFilterGraph(LPUNKNOWN pUnk)
    : CUnknown(u"Filter graph", pUnk), m_hEvent(CreateEvent(nullptr, TRUE, FALSE))
{
}

// The order matters: filters are stopped before they are disconnected and released, and the
// graph's own clock reference goes only after ReleaseAll has made every filter let go of the
// clock.
CFilterGraph::~CFilterGraph()
{
    ReleaseVideoForwarder();
    StopInternal(false);
    ReleaseAll();
    for (const QueuedEvent& event : m_events)
        FreeParams(event);
    if (m_pClock)
        m_pClock->Release();
    if (m_pSite)
        m_pSite->Release();
    if (m_hEvent)
        CloseHandle(m_hEvent);
}

void CFilterGraph::ReleaseAll()
{
    CAutoLock lock(&m_lock);
    // Each queued reconnection holds a reference on its pin, taken in ReconnectEx.
    for (PendingReconnect& pending : m_pendingReconnects)
        pending.pin->Release();
    m_pendingReconnects.clear();
    // Disconnect everything first, so no filter is left holding a pin of
    // one already gone.
    for (const FilterEntry& entry : m_filters) {
        ForEachPin(entry.filter, [](IPin* pin) {
            pin->Disconnect();
            return true;
        });
    }
    for (const FilterEntry& entry : m_filters) {
        // A renderer that is the graph's clock holds that clock, which holds
        // the renderer: without this neither would go.
        entry.filter->SetSyncSource(nullptr);
        entry.filter->JoinFilterGraph(nullptr, nullptr);
        entry.filter->Release();
    }
    m_filters.clear();
}

// Several of these interfaces share base classes, so each cast names the one path to use.
// IDispatch is a base of more than one of them and is always answered through IMediaControl,
// because COM expects the same pointer each time an interface is asked for.
STDMETHODIMP CFilterGraph::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (riid == __uuidof(IFilterGraph) || riid == __uuidof(IGraphBuilder) || riid == __uuidof(IFilterGraph2))
        return GetInterface(static_cast<IFilterGraph2*>(this), ppv);
    if (riid == __uuidof(IMediaControl))
        return GetInterface(static_cast<IMediaControl*>(this), ppv);
    if (riid == __uuidof(IMediaEvent) || riid == __uuidof(IMediaEventEx))
        return GetInterface(static_cast<IMediaEventEx*>(this), ppv);
    if (riid == __uuidof(IMediaEventSink))
        return GetInterface(static_cast<IMediaEventSink*>(this), ppv);
    if (riid == __uuidof(IMediaSeeking))
        return GetInterface(static_cast<IMediaSeeking*>(this), ppv);
    if (riid == __uuidof(IMediaPosition))
        return GetInterface(static_cast<IMediaPosition*>(this), ppv);
    if (riid == __uuidof(IMediaFilter) || riid == __uuidof(IPersist))
        return GetInterface(static_cast<IMediaFilter*>(this), ppv);
    if (riid == __uuidof(IObjectWithSite))
        return GetInterface(static_cast<IObjectWithSite*>(this), ppv);
    if (riid == IID_IDispatch)
        return GetInterface(static_cast<IMediaControl*>(this), ppv);
    if (riid == __uuidof(IVideoWindow) || riid == __uuidof(IBasicVideo))
        return GetVideoForwarder(riid, ppv);
    return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

// Brackets a graph-building call: takes the lock and counts nesting, so that ReconnectEx can tell
// it is being called from inside one.
CFilterGraph::CallScope::CallScope(CFilterGraph* graph) : m_graph(graph)
{
    m_graph->m_lock.Lock();
    ++m_graph->m_callDepth;
}

CFilterGraph::CallScope::~CallScope()
{
    // Only the outermost scope runs the queue. RenderFile enters at depth 1 and AddSourceFilter,
    // called from it, at 2; the inner scope ends without reconnecting and the outer one does the
    // work. The depth is still 1 meanwhile, so a reconnection asked for during this step is
    // queued, not run inside another.
    if (m_graph->m_callDepth == 1)
        m_graph->RunPendingReconnects();
    --m_graph->m_callDepth;
    m_graph->m_lock.Unlock();
}

// Index in m_filters or -1. The argument must come from IdentityOf, since only pointers are
// compared. The index holds until the list next changes.
int CFilterGraph::FindFilter(IUnknown* identity) const
{
    for (std::size_t i = 0; i < m_filters.size(); ++i) {
        if (m_filters[i].identity == identity)
            return int(i);
    }
    return -1;
}

// False also for a pin that reports no filter.
bool CFilterGraph::IsInGraph(IPin* pin) const
{
    IBaseFilter* filter = FilterOfPin(pin);
    if (!filter)
        return false;
    const bool found = FindFilter(IdentityOf(filter)) >= 0;
    filter->Release();
    return found;
}

// Returns the wanted name if it is free, else the first free numbered one: with "Decoder" and
// "Decoder 0001" taken, the result is "Decoder 0002".
QString CFilterGraph::UniqueName(const QString& wanted) const
{
    auto taken = [this](const QString& name) {
        return std::any_of(m_filters.begin(), m_filters.end(), [&](const FilterEntry& e) { return e.name == name; });
    };
    if (!taken(wanted))
        return wanted;
    for (int n = 1;; ++n) {
        // arg() applies to the suffix literal alone, so a percent sign in the wanted name is left
        // as it is.
        const QString candidate = wanted + QStringLiteral(" %1").arg(n, 4, 10, QLatin1Char('0'));
        if (!taken(candidate))
            return candidate;
    }
}

// Nothing is recorded until JoinFilterGraph succeeds, so a refusal leaves the graph unchanged. The
// same object cannot be added twice, even through another interface pointer.
STDMETHODIMP CFilterGraph::AddFilter(IBaseFilter* pFilter, LPCWSTR pName)
{
    CheckPointer(pFilter, E_POINTER);
    CAutoLock lock(&m_lock);
    IUnknown* identity = IdentityOf(pFilter);
    if (FindFilter(identity) >= 0)
        return E_INVALIDARG;
    QString wanted = ToQString(pName);
    if (wanted.isEmpty()) {
        FILTER_INFO info{};
        if (SUCCEEDED(pFilter->QueryFilterInfo(&info))) {
            wanted = QString::fromUtf16(info.achName);
            // QueryFilterInfo returns the graph pointer with a reference, which has to be dropped
            // here.
            if (info.pGraph)
                info.pGraph->Release();
        }
        if (wanted.isEmpty())
            wanted = QStringLiteral("Filter");
    }
    // Names are kept to what QueryFilterInfo can return.
    wanted.truncate(MAX_FILTER_NAME - 6);
    // The six characters cut off above leave room for a suffix such as " 0001" (five) and the
    // terminating null.
    const QString name = UniqueName(wanted);
    HRESULT hr = pFilter->JoinFilterGraph(static_cast<IFilterGraph2*>(this), Utf16(name));
    if (FAILED(hr))
        return hr;
    pFilter->AddRef();
    m_filters.push_back({pFilter, identity, name});
    // A filter that arrives after the clock was chosen gets the same clock as the others,
    // including a null one.
    if (m_bClockChosen)
        pFilter->SetSyncSource(m_pClock);
    return name == wanted ? S_OK : VFW_S_DUPLICATE_NAME;
}

// Leaves the graph without links to the filter and drops the graph's reference last. The stored
// pointer is used from here on, as the caller's may be another interface of the object.
STDMETHODIMP CFilterGraph::RemoveFilter(IBaseFilter* pFilter)
{
    CheckPointer(pFilter, E_POINTER);
    CAutoLock lock(&m_lock);
    const int index = FindFilter(IdentityOf(pFilter));
    if (index < 0)
        return VFW_E_NOT_FOUND;
    IBaseFilter* filter = m_filters[std::size_t(index)].filter;
    if (m_state != State_Stopped)
        filter->Stop();
    ForEachPin(filter, [](IPin* pin) {
        // The peer must be asked for before this pin is disconnected, after which it could no
        // longer be found. Both ends are disconnected, since each pin keeps its own record of the
        // link.
        IPin* peer = nullptr;
        if (SUCCEEDED(pin->ConnectedTo(&peer)) && peer) {
            peer->Disconnect();
            peer->Release();
        }
        pin->Disconnect();
        return true;
    });
    filter->SetSyncSource(nullptr);
    filter->JoinFilterGraph(nullptr, nullptr);
    m_filters.erase(m_filters.begin() + index);
    filter->Release();
    return S_OK;
}

STDMETHODIMP CFilterGraph::EnumFilters(IEnumFilters** ppEnum)
{
    CheckPointer(ppEnum, E_POINTER);
    CAutoLock lock(&m_lock);
    // The raw pointers are enough here: the enumerator's constructor adds its references while the
    // lock is still held.
    std::vector<IBaseFilter*> filters;
    for (const FilterEntry& entry : m_filters)
        filters.push_back(entry.filter);
    *ppEnum = new (std::nothrow) CEnumFilters(std::move(filters), 0);
    return *ppEnum ? S_OK : E_OUTOFMEMORY;
}

// Matches the name exactly, case included, against the names given by AddFilter, so a renamed
// duplicate is found only with its number. Names are unique, so the first match is the only one.
STDMETHODIMP CFilterGraph::FindFilterByName(LPCWSTR pName, IBaseFilter** ppFilter)
{
    CheckPointer(ppFilter, E_POINTER);
    CheckPointer(pName, E_POINTER);
    *ppFilter = nullptr;
    CAutoLock lock(&m_lock);
    const QString name = ToQString(pName);
    for (const FilterEntry& entry : m_filters) {
        if (entry.name == name) {
            *ppFilter = entry.filter;
            entry.filter->AddRef();
            return S_OK;
        }
    }
    return VFW_E_NOT_FOUND;
}

// Tells only this end; the peer needs a call of its own, as RemoveFilter makes for both.
STDMETHODIMP CFilterGraph::Disconnect(IPin* ppin)
{
    CheckPointer(ppin, E_POINTER);
    CAutoLock lock(&m_lock);
    return ppin->Disconnect();
}

// Filters with the furthest downstream first. Source, decoder and renderer connected in a row come
// out as renderer, decoder, source, whatever order they were added in. The pointers carry no
// references, so use them only while the lock is held.
std::vector<IBaseFilter*> CFilterGraph::OrderedFilters() const
{
    // Downstream sets by identity.
    const std::size_t n = m_filters.size();
    std::vector<std::vector<std::size_t>> downstream(n);
    for (std::size_t i = 0; i < n; ++i) {
        ForEachPin(m_filters[i].filter, [&](IPin* pin) {
            PIN_DIRECTION dir;
            IPin* peer = nullptr;
            if (SUCCEEDED(pin->QueryDirection(&dir)) && dir == PINDIR_OUTPUT && SUCCEEDED(pin->ConnectedTo(&peer)) &&
                peer) {
                if (IBaseFilter* f = FilterOfPin(peer)) {
                    const int j = FindFilter(IdentityOf(f));
                    // Links to filters outside the graph are ignored, and so is a link back to the
                    // filter itself, which would otherwise never become ready.
                    if (j >= 0 && std::size_t(j) != i)
                        downstream[i].push_back(std::size_t(j));
                    f->Release();
                }
                peer->Release();
            }
            return true;
        });
    }
    std::vector<IBaseFilter*> ordered;
    std::vector<bool> placed(n, false);
    // A filter is placed once all those it feeds are placed; one that feeds none is ready at once.
    // Each round that goes on places at least one, so n rounds are enough.
    for (std::size_t round = 0; round < n; ++round) {
        bool progress = false;
        for (std::size_t i = 0; i < n; ++i) {
            if (placed[i])
                continue;
            const bool ready =
                std::all_of(downstream[i].begin(), downstream[i].end(), [&](std::size_t j) { return placed[j]; });
            if (ready) {
                placed[i] = true;
                ordered.push_back(m_filters[i].filter);
                progress = true;
            }
        }
        if (!progress)
            break;
    }
    // A cycle cannot be ordered; its filters go last in the order added.
    for (std::size_t i = 0; i < n; ++i) {
        if (!placed[i])
            ordered.push_back(m_filters[i].filter);
    }
    return ordered;
}

// A renderer here is a filter with a connected input and no connected output, whatever its class.
// An unconnected filter does not count, but a decoder whose output leads nowhere does. The
// pointers carry no references.
std::vector<IBaseFilter*> CFilterGraph::Renderers() const
{
    std::vector<IBaseFilter*> renderers;
    for (const FilterEntry& entry : m_filters) {
        bool connectedInput = false;
        bool connectedOutput = false;
        ForEachPin(entry.filter, [&](IPin* pin) {
            PIN_DIRECTION dir;
            IPin* peer = nullptr;
            if (SUCCEEDED(pin->QueryDirection(&dir)) && SUCCEEDED(pin->ConnectedTo(&peer)) && peer) {
                (dir == PINDIR_INPUT ? connectedInput : connectedOutput) = true;
                peer->Release();
            }
            return true;
        });
        if (connectedInput && !connectedOutput)
            renderers.push_back(entry.filter);
    }
    return renderers;
}

// Takes the first filter in downstream order that offers IReferenceClock, so one at the rendering
// end comes before a source. If there is none, the system clock is used.
STDMETHODIMP CFilterGraph::SetDefaultSyncSource()
{
    CAutoLock lock(&m_lock);
    IReferenceClock* chosen = nullptr;
    for (IBaseFilter* filter : OrderedFilters()) {
        if (SUCCEEDED(filter->QueryInterface(__uuidof(IReferenceClock), reinterpret_cast<void**>(&chosen))) && chosen)
            break;
        // A failed query must not leave a value that the test after the loop would take for a
        // clock.
        chosen = nullptr;
    }
    if (!chosen) {
        HRESULT hr = CreateBuiltInInstance(CLSID_SystemClock, nullptr, __uuidof(IReferenceClock),
                                           reinterpret_cast<void**>(&chosen));
        if (FAILED(hr))
            return hr;
    }
    const HRESULT hr = SetSyncSource(chosen);
    // SetSyncSource took its own reference, so the one from the query or creation is dropped, also
    // when it failed.
    chosen->Release();
    return hr;
}

STDMETHODIMP CFilterGraph::SetSyncSource(IReferenceClock* pClock)
{
    CAutoLock lock(&m_lock);
    if (m_state != State_Stopped)
        return VFW_E_NOT_STOPPED;
    // The new clock is referenced before the old one is released, because they may be the same
    // object.
    if (pClock)
        pClock->AddRef();
    if (m_pClock)
        m_pClock->Release();
    m_pClock = pClock;
    // Null counts as a choice too: it means running without a clock, and EnsureClock must not
    // replace it.
    m_bClockChosen = true;
    HRESULT result = S_OK;
    // Every filter is told even after one fails, and the first failure is returned. The graph
    // keeps the new clock in either case.
    for (const FilterEntry& entry : m_filters) {
        const HRESULT hr = entry.filter->SetSyncSource(pClock);
        if (FAILED(hr) && SUCCEEDED(result))
            result = hr;
    }
    return result;
}

STDMETHODIMP CFilterGraph::GetSyncSource(IReferenceClock** pClock)
{
    CheckPointer(pClock, E_POINTER);
    CAutoLock lock(&m_lock);
    *pClock = m_pClock;
    if (m_pClock)
        m_pClock->AddRef();
    return S_OK;
}

// Picks a clock only if none was ever set. It must run while the graph is stopped, as
// SetSyncSource refuses otherwise.
void CFilterGraph::EnsureClock()
{
    if (!m_bClockChosen)
        SetDefaultSyncSource();
}

STDMETHODIMP CFilterGraph::GetClassID(CLSID* pClassID)
{
    CheckPointer(pClassID, E_POINTER);
    *pClassID = CLSID_FilterGraph;
    return S_OK;
}

// The site is where TryRegisteredFilters looks for an IAMGraphBuilderCallback. Referencing before
// releasing covers the same site being set again.
STDMETHODIMP CFilterGraph::SetSite(IUnknown* pUnkSite)
{
    CAutoLock lock(&m_lock);
    if (pUnkSite)
        pUnkSite->AddRef();
    if (m_pSite)
        m_pSite->Release();
    m_pSite = pUnkSite;
    return S_OK;
}

STDMETHODIMP CFilterGraph::GetSite(REFIID riid, void** ppvSite)
{
    CheckPointer(ppvSite, E_POINTER);
    CAutoLock lock(&m_lock);
    *ppvSite = nullptr;
    if (!m_pSite)
        return E_FAIL;
    return m_pSite->QueryInterface(riid, ppvSite);
}

// Zero agrees with the three methods below: IDispatch can be obtained, but calls by name or
// dispatch id are not supported.
STDMETHODIMP CFilterGraph::GetTypeInfoCount(UINT* pctinfo)
{
    CheckPointer(pctinfo, E_POINTER);
    *pctinfo = 0;
    return S_OK;
}

STDMETHODIMP CFilterGraph::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo)
{
    if (ppTInfo)
        *ppTInfo = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP CFilterGraph::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*)
{
    return E_NOTIMPL;
}

STDMETHODIMP CFilterGraph::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*)
{
    return E_NOTIMPL;
}

} // namespace tavex::dshow
