// The interfaces of filters, pins, samples, allocators and clocks, with the
// platform's identifiers. Every method that hands out an interface returns
// it AddRef'd; media types handed out are task memory (DeleteMediaType).
#pragma once

#include <platform/dshow/Errors.h>
#include <platform/dshow/MediaTypes.h>

#include <platform/com/Unknown.h>

struct IPin;
struct IBaseFilter;
struct IFilterGraph;
struct IEnumPins;
struct IEnumMediaTypes;
struct IEnumFilters;

struct IPersist : IUnknown {
    STDMETHOD(GetClassID)(CLSID* pClassID) PURE;
};
TAVEX_DEFINE_IID(IPersist, "0000010C-0000-0000-C000-000000000046");

// Events and semaphores are passed to clocks as their handles.
using HEVENT = DWORD_PTR;
using HSEMAPHORE = DWORD_PTR;

struct IReferenceClock : IUnknown {
    // Units are 100 nanoseconds. The clock does not run backwards, but a value equal to the
    // previous one may come with S_FALSE, so test with SUCCEEDED.
    STDMETHOD(GetTime)(REFERENCE_TIME* pTime) PURE;
    // Sets hEvent once at baseTime + streamTime (at once when that is past).
    STDMETHOD(AdviseTime)
    (REFERENCE_TIME baseTime, REFERENCE_TIME streamTime, HEVENT hEvent, DWORD_PTR* pdwAdviseCookie) PURE;
    // Releases hSemaphore at startTime and every periodTime after it.
    STDMETHOD(AdvisePeriodic)
    (REFERENCE_TIME startTime, REFERENCE_TIME periodTime, HSEMAPHORE hSemaphore, DWORD_PTR* pdwAdviseCookie) PURE;
    // A periodic request runs until this call, so cancel it before closing its semaphore.
    STDMETHOD(Unadvise)(DWORD_PTR dwAdviseCookie) PURE;
};
TAVEX_DEFINE_IID(IReferenceClock, "56A86897-0AD4-11CE-B03A-0020AF0BA770");

struct IMediaFilter : IPersist {
    STDMETHOD(Stop)() PURE;
    STDMETHOD(Pause)() PURE;
    // tStart is the clock time at which stream time is zero. After Run(100,000,000), a sample
    // stamped 5,000,000 is due when the clock reads 105,000,000.
    STDMETHOD(Run)(REFERENCE_TIME tStart) PURE;
    STDMETHOD(GetState)(DWORD dwMilliSecsTimeout, FILTER_STATE* State) PURE;
    STDMETHOD(SetSyncSource)(IReferenceClock* pClock) PURE;
    STDMETHOD(GetSyncSource)(IReferenceClock** pClock) PURE;
};
TAVEX_DEFINE_IID(IMediaFilter, "56A86899-0AD4-11CE-B03A-0020AF0BA770");

// Whoever calls QueryFilterInfo has to release pGraph, even if only the name was wanted, after
// checking it for null.
struct FILTER_INFO {
    WCHAR achName[MAX_FILTER_NAME];
    IFilterGraph* pGraph; // AddRef'd, may be null
};

struct IBaseFilter : IMediaFilter {
    STDMETHOD(EnumPins)(IEnumPins** ppEnum) PURE;
    STDMETHOD(FindPin)(LPCWSTR Id, IPin** ppPin) PURE;
    STDMETHOD(QueryFilterInfo)(FILTER_INFO* pInfo) PURE;
    // The graph holds references to its filters, so a filter keeps pGraph without AddRef; a
    // counted pointer would form a cycle that keeps both alive. A null pGraph tells the filter
    // that it has left the graph.
    STDMETHOD(JoinFilterGraph)(IFilterGraph* pGraph, LPCWSTR pName) PURE;
    STDMETHOD(QueryVendorInfo)(LPWSTR* pVendorInfo) PURE;
};
TAVEX_DEFINE_IID(IBaseFilter, "56A86895-0AD4-11CE-B03A-0020AF0BA770");

struct PIN_INFO {
    IBaseFilter* pFilter; // AddRef'd
    PIN_DIRECTION dir;
    WCHAR achName[MAX_PIN_NAME];
};

struct IPin : IUnknown {
    // Called on the output pin, which negotiates a type and then calls ReceiveConnection on the
    // other pin. A null or partial pmt leaves the open parts to the pins.
    STDMETHOD(Connect)(IPin* pReceivePin, const AM_MEDIA_TYPE* pmt) PURE;
    STDMETHOD(ReceiveConnection)(IPin* pConnector, const AM_MEDIA_TYPE* pmt) PURE;
    // Breaks this pin's side only; the peer needs its own call, or it goes on believing that it is
    // connected.
    STDMETHOD(Disconnect)() PURE;
    STDMETHOD(ConnectedTo)(IPin** pPin) PURE;
    // Fills the caller's structure, so only the format block is to be freed (FreeMediaType);
    // DeleteMediaType would also free the structure itself.
    STDMETHOD(ConnectionMediaType)(AM_MEDIA_TYPE* pmt) PURE;
    STDMETHOD(QueryPinInfo)(PIN_INFO* pInfo) PURE;
    STDMETHOD(QueryDirection)(PIN_DIRECTION* pPinDir) PURE;
    STDMETHOD(QueryId)(LPWSTR* Id) PURE;
    STDMETHOD(QueryAccept)(const AM_MEDIA_TYPE* pmt) PURE;
    STDMETHOD(EnumMediaTypes)(IEnumMediaTypes** ppEnum) PURE;
    // E_NOTIMPL is a regular answer here: it means that every input pin leads to every output pin.
    STDMETHOD(QueryInternalConnections)(IPin** apPin, ULONG* nPin) PURE;
    STDMETHOD(EndOfStream)() PURE;
    // Arrives outside the streaming thread and has to make a blocked Receive return. In
    // CBaseInputPin, samples then get S_FALSE until EndFlush, which comes once the stale data is
    // gone.
    STDMETHOD(BeginFlush)() PURE;
    STDMETHOD(EndFlush)() PURE;
    STDMETHOD(NewSegment)(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate) PURE;
};
TAVEX_DEFINE_IID(IPin, "56A86891-0AD4-11CE-B03A-0020AF0BA770");

struct IEnumPins : IUnknown {
    // Returns S_FALSE when fewer than cPins were left, so loops compare with S_OK. pcFetched may
    // be null only when cPins is 1, as a short count could not be told otherwise.
    STDMETHOD(Next)(ULONG cPins, IPin** ppPins, ULONG* pcFetched) PURE;
    STDMETHOD(Skip)(ULONG cPins) PURE;
    STDMETHOD(Reset)() PURE;
    STDMETHOD(Clone)(IEnumPins** ppEnum) PURE;
};
TAVEX_DEFINE_IID(IEnumPins, "56A86892-0AD4-11CE-B03A-0020AF0BA770");

struct IEnumMediaTypes : IUnknown {
    STDMETHOD(Next)(ULONG cMediaTypes, AM_MEDIA_TYPE** ppMediaTypes, ULONG* pcFetched) PURE;
    STDMETHOD(Skip)(ULONG cMediaTypes) PURE;
    STDMETHOD(Reset)() PURE;
    STDMETHOD(Clone)(IEnumMediaTypes** ppEnum) PURE;
};
TAVEX_DEFINE_IID(IEnumMediaTypes, "89C31040-846B-11CE-97D3-00AA0055595A");

struct IEnumFilters : IUnknown {
    STDMETHOD(Next)(ULONG cFilters, IBaseFilter** ppFilter, ULONG* pcFetched) PURE;
    STDMETHOD(Skip)(ULONG cFilters) PURE;
    STDMETHOD(Reset)() PURE;
    STDMETHOD(Clone)(IEnumFilters** ppEnum) PURE;
};
TAVEX_DEFINE_IID(IEnumFilters, "56A86893-0AD4-11CE-B03A-0020AF0BA770");

struct IMediaSample : IUnknown {
    STDMETHOD(GetPointer)(BYTE** ppBuffer) PURE;
    STDMETHOD_(LONG, GetSize)() PURE;
    // VFW_S_NO_STOP_TIME is a success that leaves only the start meaningful;
    // CBaseInputPin::Receive sets its stop flag on S_OK alone for this reason.
    STDMETHOD(GetTime)(REFERENCE_TIME* pTimeStart, REFERENCE_TIME* pTimeEnd) PURE;
    STDMETHOD(SetTime)(REFERENCE_TIME* pTimeStart, REFERENCE_TIME* pTimeEnd) PURE;
    STDMETHOD(IsSyncPoint)() PURE;
    STDMETHOD(SetSyncPoint)(BOOL bIsSyncPoint) PURE;
    STDMETHOD(IsPreroll)() PURE;
    STDMETHOD(SetPreroll)(BOOL bIsPreroll) PURE;
    STDMETHOD_(LONG, GetActualDataLength)() PURE;
    STDMETHOD(SetActualDataLength)(LONG lActual) PURE;
    // S_FALSE with a null pointer means that the type has not changed since the last sample, so
    // compare with S_OK before using the result.
    STDMETHOD(GetMediaType)(AM_MEDIA_TYPE** ppMediaType) PURE;
    STDMETHOD(SetMediaType)(AM_MEDIA_TYPE* pMediaType) PURE;
    STDMETHOD(IsDiscontinuity)() PURE;
    STDMETHOD(SetDiscontinuity)(BOOL bDiscontinuity) PURE;
    STDMETHOD(GetMediaTime)(LONGLONG* pTimeStart, LONGLONG* pTimeEnd) PURE;
    STDMETHOD(SetMediaTime)(LONGLONG* pTimeStart, LONGLONG* pTimeEnd) PURE;
};
TAVEX_DEFINE_IID(IMediaSample, "56A8689A-0AD4-11CE-B03A-0020AF0BA770");

struct IMediaSample2 : IMediaSample {
    STDMETHOD(GetProperties)(DWORD cbProperties, BYTE* pbProperties) PURE;
    STDMETHOD(SetProperties)(DWORD cbProperties, const BYTE* pbProperties) PURE;
};
TAVEX_DEFINE_IID(IMediaSample2, "36B73884-C2C8-11CF-8B46-00805F6CEF60");

struct IMemAllocator : IUnknown {
    // Comes before Commit and is refused while the allocator is committed. pActual may differ from
    // the request, so size checks have to use pActual.
    STDMETHOD(SetProperties)(ALLOCATOR_PROPERTIES* pRequest, ALLOCATOR_PROPERTIES* pActual) PURE;
    STDMETHOD(GetProperties)(ALLOCATOR_PROPERTIES* pProps) PURE;
    STDMETHOD(Commit)() PURE;
    // Makes a GetBuffer call that waits for a free sample return with an error, so a streaming
    // thread cannot hang on it during a stop. Samples still in use stay valid until they are
    // released.
    STDMETHOD(Decommit)() PURE;
    STDMETHOD(GetBuffer)
    (IMediaSample** ppBuffer, REFERENCE_TIME* pStartTime, REFERENCE_TIME* pEndTime, DWORD dwFlags) PURE;
    STDMETHOD(ReleaseBuffer)(IMediaSample* pBuffer) PURE;
};
TAVEX_DEFINE_IID(IMemAllocator, "56A8689C-0AD4-11CE-B03A-0020AF0BA770");

struct IMemInputPin : IUnknown {
    STDMETHOD(GetAllocator)(IMemAllocator** ppAllocator) PURE;
    // Closes the negotiation: the output pin may ask GetAllocator for the input's proposal but
    // decides itself, and tells the input here which allocator the samples will come from and
    // whether their buffers must be left unmodified.
    STDMETHOD(NotifyAllocator)(IMemAllocator* pAllocator, BOOL bReadOnly) PURE;
    STDMETHOD(GetAllocatorRequirements)(ALLOCATOR_PROPERTIES* pProps) PURE;
    STDMETHOD(Receive)(IMediaSample* pSample) PURE;
    STDMETHOD(ReceiveMultiple)(IMediaSample** pSamples, LONG nSamples, LONG* nSamplesProcessed) PURE;
    STDMETHOD(ReceiveCanBlock)() PURE;
};
TAVEX_DEFINE_IID(IMemInputPin, "56A8689D-0AD4-11CE-B03A-0020AF0BA770");

// Pull-mode reading: sample times are byte offsets times 10,000,000.
struct IAsyncReader : IUnknown {
    STDMETHOD(RequestAllocator)(IMemAllocator* pPreferred, ALLOCATOR_PROPERTIES* pProps, IMemAllocator** ppActual) PURE;
    // Queues a read that WaitForNext later returns, with dwUser to match them. The sample times
    // select the bytes: 512 bytes at offset 1024 have the times 10,240,000,000 and 15,360,000,000.
    STDMETHOD(Request)(IMediaSample* pSample, DWORD_PTR dwUser) PURE;
    STDMETHOD(WaitForNext)(DWORD dwTimeout, IMediaSample** ppSample, DWORD_PTR* pdwUser) PURE;
    STDMETHOD(SyncReadAligned)(IMediaSample* pSample) PURE;
    STDMETHOD(SyncRead)(LONGLONG llPosition, LONG lLength, BYTE* pBuffer) PURE;
    STDMETHOD(Length)(LONGLONG* pTotal, LONGLONG* pAvailable) PURE;
    STDMETHOD(BeginFlush)() PURE;
    STDMETHOD(EndFlush)() PURE;
};
TAVEX_DEFINE_IID(IAsyncReader, "56A868AA-0AD4-11CE-B03A-0020AF0BA770");

enum QualityMessageType { Famine = 0, Flood = 1 };
struct Quality {
    QualityMessageType Type;
    LONG Proportion; // thousandths of the data rate that can be handled
    // Positive when the sample came late, negative when it came early, in 100-nanosecond units.
    REFERENCE_TIME Late;
    REFERENCE_TIME TimeStamp;
};

struct IQualityControl : IUnknown {
    STDMETHOD(Notify)(IBaseFilter* pSelf, Quality q) PURE;
    // A sink takes the messages in place of the upstream pin: CBaseInputPin::PassNotify tries it
    // first and returns its result.
    STDMETHOD(SetSink)(IQualityControl* piqc) PURE;
};
TAVEX_DEFINE_IID(IQualityControl, "56A868A5-0AD4-11CE-B03A-0020AF0BA770");

struct IFilterGraph : IUnknown {
    // VFW_S_DUPLICATE_NAME is a success: the filter was added, but under a changed name, so a
    // later FindFilterByName with pName finds the other filter.
    STDMETHOD(AddFilter)(IBaseFilter* pFilter, LPCWSTR pName) PURE;
    STDMETHOD(RemoveFilter)(IBaseFilter* pFilter) PURE;
    STDMETHOD(EnumFilters)(IEnumFilters** ppEnum) PURE;
    STDMETHOD(FindFilterByName)(LPCWSTR pName, IBaseFilter** ppFilter) PURE;
    STDMETHOD(ConnectDirect)(IPin* ppinOut, IPin* ppinIn, const AM_MEDIA_TYPE* pmt) PURE;
    STDMETHOD(Reconnect)(IPin* ppin) PURE;
    // Disconnects the given pin alone, so taking a connection apart needs a call for each end.
    STDMETHOD(Disconnect)(IPin* ppin) PURE;
    STDMETHOD(SetDefaultSyncSource)() PURE;
};
TAVEX_DEFINE_IID(IFilterGraph, "56A8689F-0AD4-11CE-B03A-0020AF0BA770");

// Registration of a filter through its own setup data.
struct IAMovieSetup : IUnknown {
    STDMETHOD(Register)() PURE;
    STDMETHOD(Unregister)() PURE;
};
TAVEX_DEFINE_IID(IAMovieSetup, "A3D8CEC0-7E5A-11CF-BBC5-00805F6CEF20");

struct IFileSourceFilter : IUnknown {
    // With a null pmt the filter works out the type itself. The graph's source-file methods reach
    // a source filter through this interface.
    STDMETHOD(Load)(LPCOLESTR pszFileName, const AM_MEDIA_TYPE* pmt) PURE;
    // The name is task memory; pmt (may be null) receives a copy of the type.
    STDMETHOD(GetCurFile)(LPOLESTR* ppszFileName, AM_MEDIA_TYPE* pmt) PURE;
};
TAVEX_DEFINE_IID(IFileSourceFilter, "56A868A6-0AD4-11CE-B03A-0020AF0BA770");

struct IFileSinkFilter : IUnknown {
    STDMETHOD(SetFileName)(LPCOLESTR pszFileName, const AM_MEDIA_TYPE* pmt) PURE;
    STDMETHOD(GetCurFile)(LPOLESTR* ppszFileName, AM_MEDIA_TYPE* pmt) PURE;
};
TAVEX_DEFINE_IID(IFileSinkFilter, "A2104830-7C70-11CF-8BCE-00AA00A3F1A6");

// A flag for IFileSinkFilter2::SetMode that asks for an existing file to be replaced; set it
// before the graph starts writing.
constexpr DWORD AM_FILE_OVERWRITE = 0x00000001;

struct IFileSinkFilter2 : IFileSinkFilter {
    STDMETHOD(SetMode)(DWORD dwFlags) PURE;
    STDMETHOD(GetMode)(DWORD* pdwFlags) PURE;
};
TAVEX_DEFINE_IID(IFileSinkFilter2, "00855B90-CE1B-11D0-BD4F-00A0C911CE86");
