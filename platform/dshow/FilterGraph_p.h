// The graph manager's class, shared by its implementation files:
// FilterGraph.cpp (object, filters, clock, site), FilterGraphBuild.cpp
// (connection, rendering), FilterGraphControl.cpp (states),
// FilterGraphEvents.cpp (event queue), FilterGraphSeeking.cpp (positions).
#pragma once

#include <platform/dshow/BaseSync.h>
#include <platform/dshow/BaseUnknown.h>
#include <platform/dshow/DeviceInterfaces.h>
#include <platform/dshow/FilterGraph.h>
#include <platform/dshow/MediaType.h>

#include <QString>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

namespace tavex::dshow {

// Hands a notification to the poster of SetGraphNotifyPoster, if any.
void PostGraphNotification(OAHWND hwnd, LONG msg, LONG_PTR instance);

// One object behind several COM interfaces. Methods that share a name but not their parameters,
// such as the two forms of Run, GetState, RenderFile and AddSourceFilter, are overloads, while
// Pause and Stop have one body for both interfaces that declare them. IVideoWindow and IBasicVideo
// are absent from the bases because the aggregated forwarder supplies them.
class CFilterGraph : public CUnknown,
                     public IFilterGraph2,
                     public IMediaControl,
                     public IMediaEventEx,
                     public IMediaEventSink,
                     public IMediaSeeking,
                     public IMediaPosition,
                     public IMediaFilter,
                     public IObjectWithSite
{
public:
    // pUnk is the outer object when the graph is itself aggregated, and null when it stands alone.
    // The video forwarder is given the resulting owner, so it follows the same identity in both
    // cases.
    explicit CFilterGraph(LPUNKNOWN pUnk);
    ~CFilterGraph() override;

    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    // IVideoWindow or IBasicVideo of the first connected renderer that
    // answers it, AddRef'd (FilterGraphVideo.cpp).
    HRESULT FindVideoRenderer(REFIID riid, void** ppv);

    // IFilterGraph
    STDMETHODIMP AddFilter(IBaseFilter* pFilter, LPCWSTR pName) override;
    STDMETHODIMP RemoveFilter(IBaseFilter* pFilter) override;
    STDMETHODIMP EnumFilters(IEnumFilters** ppEnum) override;
    STDMETHODIMP FindFilterByName(LPCWSTR pName, IBaseFilter** ppFilter) override;
    STDMETHODIMP ConnectDirect(IPin* ppinOut, IPin* ppinIn, const AM_MEDIA_TYPE* pmt) override;
    STDMETHODIMP Reconnect(IPin* ppin) override;
    STDMETHODIMP Disconnect(IPin* ppin) override;
    STDMETHODIMP SetDefaultSyncSource() override;
    // IGraphBuilder
    STDMETHODIMP Connect(IPin* ppinOut, IPin* ppinIn) override;
    STDMETHODIMP Render(IPin* ppinOut) override;
    STDMETHODIMP RenderFile(LPCWSTR lpcwstrFile, LPCWSTR lpcwstrPlayList) override;
    STDMETHODIMP AddSourceFilter(LPCWSTR lpcwstrFileName, LPCWSTR lpcwstrFilterName, IBaseFilter** ppFilter) override;
    STDMETHODIMP SetLogFile(DWORD_PTR hFile) override;
    STDMETHODIMP Abort() override;
    STDMETHODIMP ShouldOperationContinue() override;
    // IFilterGraph2
    STDMETHODIMP AddSourceFilterForMoniker(IMoniker* pMoniker, IBindCtx* pCtx, LPCWSTR lpcwstrFilterName,
                                           IBaseFilter** ppFilter) override;
    STDMETHODIMP ReconnectEx(IPin* ppin, const AM_MEDIA_TYPE* pmt) override;
    STDMETHODIMP RenderEx(IPin* pPinOut, DWORD dwFlags, DWORD* pvContext) override;

    // IDispatch (of IMediaControl, IMediaEventEx, IMediaPosition)
    STDMETHODIMP GetTypeInfoCount(UINT* pctinfo) override;
    STDMETHODIMP GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
    STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) override;
    STDMETHODIMP Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                        VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

    // IMediaControl (Run, Pause and Stop also serve IMediaFilter)
    STDMETHODIMP Run() override;
    STDMETHODIMP Pause() override;
    STDMETHODIMP Stop() override;
    STDMETHODIMP GetState(LONG msTimeout, OAFilterState* pfs) override;
    STDMETHODIMP RenderFile(BSTR strFilename) override;
    STDMETHODIMP AddSourceFilter(BSTR strFilename, IDispatch** ppUnk) override;
    STDMETHODIMP get_FilterCollection(IDispatch** ppUnk) override;
    STDMETHODIMP get_RegFilterCollection(IDispatch** ppUnk) override;
    STDMETHODIMP StopWhenReady() override;

    // IMediaEvent(Ex)
    STDMETHODIMP GetEventHandle(OAEVENT* hEvent) override;
    // Event parameters can carry memory or references, depending on the code, so a caller passes
    // each event it has received to FreeEventParams with the same three values.
    STDMETHODIMP GetEvent(LONG* lEventCode, LONG_PTR* lParam1, LONG_PTR* lParam2, LONG msTimeout) override;
    STDMETHODIMP WaitForCompletion(LONG msTimeout, LONG* pEvCode) override;
    STDMETHODIMP CancelDefaultHandling(LONG lEvCode) override;
    STDMETHODIMP RestoreDefaultHandling(LONG lEvCode) override;
    STDMETHODIMP FreeEventParams(LONG lEvCode, LONG_PTR lParam1, LONG_PTR lParam2) override;
    STDMETHODIMP SetNotifyWindow(OAHWND hwnd, LONG lMsg, LONG_PTR lInstanceData) override;
    STDMETHODIMP SetNotifyFlags(LONG lNoNotifyFlags) override;
    STDMETHODIMP GetNotifyFlags(LONG* lplNoNotifyFlags) override;
    // IMediaEventSink
    STDMETHODIMP Notify(LONG EventCode, LONG_PTR EventParam1, LONG_PTR EventParam2) override;

    // IMediaSeeking
    STDMETHODIMP GetCapabilities(DWORD* pCapabilities) override;
    STDMETHODIMP CheckCapabilities(DWORD* pCapabilities) override;
    STDMETHODIMP IsFormatSupported(const GUID* pFormat) override;
    STDMETHODIMP QueryPreferredFormat(GUID* pFormat) override;
    STDMETHODIMP GetTimeFormat(GUID* pFormat) override;
    STDMETHODIMP IsUsingTimeFormat(const GUID* pFormat) override;
    STDMETHODIMP SetTimeFormat(const GUID* pFormat) override;
    STDMETHODIMP GetDuration(LONGLONG* pDuration) override;
    STDMETHODIMP GetStopPosition(LONGLONG* pStop) override;
    STDMETHODIMP GetCurrentPosition(LONGLONG* pCurrent) override;
    STDMETHODIMP ConvertTimeFormat(LONGLONG* pTarget, const GUID* pTargetFormat, LONGLONG Source,
                                   const GUID* pSourceFormat) override;
    STDMETHODIMP SetPositions(LONGLONG* pCurrent, DWORD dwCurrentFlags, LONGLONG* pStop, DWORD dwStopFlags) override;
    STDMETHODIMP GetPositions(LONGLONG* pCurrent, LONGLONG* pStop) override;
    STDMETHODIMP GetAvailable(LONGLONG* pEarliest, LONGLONG* pLatest) override;
    STDMETHODIMP SetRate(double dRate) override;
    STDMETHODIMP GetRate(double* pdRate) override;
    STDMETHODIMP GetPreroll(LONGLONG* pllPreroll) override;

    // IMediaPosition
    STDMETHODIMP get_Duration(REFTIME* plength) override;
    // IMediaPosition counts in seconds as a double, while the position fields below are
    // REFERENCE_TIME in units of 100 ns. A time of 2.5 s is therefore 25,000,000 in those fields.
    STDMETHODIMP put_CurrentPosition(REFTIME llTime) override;
    STDMETHODIMP get_CurrentPosition(REFTIME* pllTime) override;
    STDMETHODIMP get_StopTime(REFTIME* pllTime) override;
    STDMETHODIMP put_StopTime(REFTIME llTime) override;
    STDMETHODIMP get_PrerollTime(REFTIME* pllTime) override;
    STDMETHODIMP put_PrerollTime(REFTIME llTime) override;
    STDMETHODIMP put_Rate(double dRate) override;
    STDMETHODIMP get_Rate(double* pdRate) override;
    STDMETHODIMP CanSeekForward(LONG* pCanSeekForward) override;
    STDMETHODIMP CanSeekBackward(LONG* pCanSeekBackward) override;

    // IMediaFilter
    STDMETHODIMP GetClassID(CLSID* pClassID) override;
    STDMETHODIMP Run(REFERENCE_TIME tStart) override;
    STDMETHODIMP GetState(DWORD dwMilliSecsTimeout, FILTER_STATE* State) override;
    STDMETHODIMP SetSyncSource(IReferenceClock* pClock) override;
    STDMETHODIMP GetSyncSource(IReferenceClock** pClock) override;

    // IObjectWithSite
    STDMETHODIMP SetSite(IUnknown* pUnkSite) override;
    STDMETHODIMP GetSite(REFIID riid, void** ppvSite) override;

private:
    // A plain record without a destructor. Copying an entry adds no reference and erasing one
    // releases none, so removal from m_filters has to be paired with a Release of filter. COM
    // promises equal pointers for the same object only for IUnknown, which is why identity is kept
    // beside the IBaseFilter pointer.
    struct FilterEntry {
        IBaseFilter* filter; // AddRef'd
        IUnknown* identity;  // its IUnknown, for comparison only
        QString name;
    };
    // The reference keeps the pin alive while the request waits, and whoever drops the entry has
    // to release it. The type is held by value, so it does not depend on the memory of the call
    // that asked. It has a meaning only when hasType is true.
    struct PendingReconnect {
        IPin* pin; // AddRef'd
        bool hasType;
        CMediaType type;
    };
    // What the two parameters hold depends on the code: a plain number for some events, a string
    // or an interface pointer for others. The code therefore has to stay with the values until
    // they are freed.
    struct QueuedEvent {
        LONG code;
        LONG_PTR param1;
        LONG_PTR param2;
    };
    // Graph calls nest (a pin's CompleteConnect asks for a reconnection);
    // reconnections wait until the outermost call ends.
    class CallScope
    {
    public:
        explicit CallScope(CFilterGraph* graph);
        // Being a destructor, it also runs when a graph call returns early with an error, so the
        // nesting stays balanced on those paths too.
        ~CallScope();

    private:
        CFilterGraph* m_graph;
    };

    // ---- filters (FilterGraph.cpp) ----
    int FindFilter(IUnknown* identity) const;
    bool IsInGraph(IPin* pin) const;
    // Filters downstream first: each filter comes before every filter
    // upstream of it.
    std::vector<IBaseFilter*> OrderedFilters() const;
    // Filters with a connected input and no connected output.
    std::vector<IBaseFilter*> Renderers() const;
    // The graph's own forwarding object for IVideoWindow and IBasicVideo.
    HRESULT GetVideoForwarder(REFIID riid, void** ppv);
    void ReleaseVideoForwarder();
    QString UniqueName(const QString& wanted) const;
    void ReleaseAll();

    // ---- building (FilterGraphBuild.cpp) ----
    HRESULT ConnectVia(IPin* pOut, IPin* pIn, int depth);
    HRESULT RenderPin(IPin* pOut, int depth, bool existingOnly);
    HRESULT RenderFilterOutputs(IBaseFilter* filter, int depth, bool existingOnly);
    HRESULT TryRegisteredFilters(IPin* pOut, int depth, IPin* pIn, bool render);
    // depth defaults to 0, so a caller that begins a search leaves it out.
    bool IsUpstreamOf(IBaseFilter* candidate, IBaseFilter* filter, int depth = 0) const;
    HRESULT DoReconnect(IPin* pin, const AM_MEDIA_TYPE* pmt);
    void RunPendingReconnects();

    // ---- states (FilterGraphControl.cpp) ----
    HRESULT PauseInternal();
    HRESULT RunInternal(REFERENCE_TIME tStart, bool startNow);
    HRESULT StopInternal(bool seekToCurrent);
    void EnsureClock();
    REFERENCE_TIME StreamTimeNow();
    // The timeout is unsigned here, whereas IMediaControl passes a LONG. Its -1 for an endless
    // wait converts to 0xFFFFFFFF, which is the value of INFINITE.
    HRESULT WaitForState(DWORD msTimeout, FILTER_STATE* pState);

    // ---- events (FilterGraphEvents.cpp) ----
    void Queue(LONG code, LONG_PTR param1, LONG_PTR param2);
    void ResetCompletion();
    // Static because it needs nothing but the event: the code alone decides how the parameters are
    // freed.
    static void FreeParams(const QueuedEvent& event);

    // ---- positions (FilterGraphSeeking.cpp) ----
    std::vector<IMediaSeeking*> RendererSeeking() const; // AddRef'd each
    REFERENCE_TIME CurrentPositionLocked();

    // Mutable so that const queries can take it as well. FindVideoRenderer holds it while it calls
    // QueryInterface on the filters, and GetVideoForwarder while it creates the forwarder.
    mutable CCritSec m_lock;
    std::vector<FilterEntry> m_filters;
    int m_callDepth = 0;
    std::vector<PendingReconnect> m_pendingReconnects;
    // Atomic so that one thread can set it while another is busy building and holds m_lock.
    std::atomic<bool> m_bAbort{false};
    IUnknown* m_pSite = nullptr;
    // Typed as the base class because the forwarder's own class is known only to
    // FilterGraphVideo.cpp. Null until the first request for a video interface.
    CUnknown* m_pVideoForwarder = nullptr; // one reference, aggregated by the graph

    // Atomic so that the state can be read without taking m_lock.
    std::atomic<FILTER_STATE> m_state{State_Stopped};
    IReferenceClock* m_pClock = nullptr; // AddRef'd; null: run without a clock
    // A null m_pClock can mean that no clock has been picked yet or that running without one was
    // asked for. This flag tells the two apart.
    bool m_bClockChosen = false;
    // The clock time that counts as stream time 0. With a start of 30,000,000 and a clock at
    // 50,000,000, the stream time is 20,000,000, or 2 s.
    REFERENCE_TIME m_tStart = 0;
    // The clock goes on during a pause but stream time must not. Resuming from 2 s when the clock
    // reads 12 s needs a start time of 10 s, so that stream time continues at 2 s.
    REFERENCE_TIME m_streamTimeAtPause = 0;
    REFERENCE_TIME m_segmentStart = 0; // the position at stream time 0
    // Scales stream time into position: from a segment start of 60 s, 5 s of stream time at rate
    // 2.0 lead to 70 s. A new rate in mid-run needs a new segment start as well, or the time
    // already played would be scaled again.
    double m_dRate = 1.0;

    // Separate from m_lock, so that a filter's thread can post an event while another thread holds
    // the graph lock, for instance to wait for that very filter.
    std::mutex m_eventLock;
    // Waits go with m_eventLock. A wait can wake without cause, so the condition has to be tested
    // again after each wake.
    std::condition_variable m_eventCond;
    // Filled at the back and read at the front, so that events come out in the order they were
    // posted.
    std::deque<QueuedEvent> m_events;
    // Has no default value, so the constructor must set it. GetEventHandle lends it to callers,
    // who must not close it.
    HANDLE m_hEvent;
    // The window, message and instance data are the three arguments of PostGraphNotification and
    // belong together. A window of 0 means that nobody is to be notified.
    OAHWND m_notifyWindow = 0;
    LONG m_notifyMessage = 0;
    LONG_PTR m_notifyInstance = 0;
    LONG m_notifyFlags = 0;
    // While true, the graph gathers the EC_COMPLETE of its renderers into a single one for the
    // application. Cancelling the default handling lets the renderers' own events through.
    bool m_defaultCompleteHandling = true;
    // Renderers that still have to report EC_COMPLETE in this run.
    std::vector<IBaseFilter*> m_pendingRenderers;
    // Kept as IUnknown because a renderer may report with a different interface pointer of the
    // same object, which would not compare equal to the IBaseFilter pointer.
    std::vector<IUnknown*> m_pendingIdentities;
    HRESULT m_completeResult = S_OK;
    bool m_completionArmed = false;
    // Zero can stand for none seen yet because the three codes are nonzero.
    LONG m_completionCode = 0; // EC_COMPLETE, EC_ERRORABORT or EC_USERABORT once seen
    unsigned m_stopGeneration = 0;
};

} // namespace tavex::dshow
