// The interfaces of the graph manager: building (IGraphBuilder,
// IFilterGraph2), control (IMediaControl), events (IMediaEventEx and the
// filters' IMediaEventSink) and positions (IMediaSeeking, IMediaPosition).
#pragma once

#include <platform/dshow/Events.h>
#include <platform/dshow/Interfaces.h>

#include <platform/com/Bstr.h>
#include <platform/com/Dispatch.h>

struct IMoniker;
struct IBindCtx;

// These methods follow the eight of IFilterGraph in the vtable, and callers reach them by slot, so
// the order of declaration is part of the binary contract. Additions belong in a derived
// interface, as IFilterGraph2 does it.
struct IGraphBuilder : IFilterGraph {
    // Direct first, then through registered filters by merit.
    STDMETHOD(Connect)(IPin* ppinOut, IPin* ppinIn) PURE;
    // Adds filters downstream as needed. VFW_S_PARTIAL_RENDER is a success code, so SUCCEEDED
    // alone does not prove that all streams were rendered.
    STDMETHOD(Render)(IPin* ppinOut) PURE;
    STDMETHOD(RenderFile)(LPCWSTR lpcwstrFile, LPCWSTR lpcwstrPlayList) PURE;
    STDMETHOD(AddSourceFilter)(LPCWSTR lpcwstrFileName, LPCWSTR lpcwstrFilterName, IBaseFilter** ppFilter) PURE;
    STDMETHOD(SetLogFile)(DWORD_PTR hFile) PURE;
    STDMETHOD(Abort)() PURE;
    // After Abort the answer is S_FALSE, itself a success code, so a long operation has to compare
    // with S_OK to notice that it should give up.
    STDMETHOD(ShouldOperationContinue)() PURE;
};
TAVEX_DEFINE_IID(IGraphBuilder, "56A868A9-0AD4-11CE-B03A-0020AF0BA770");

// For RenderEx: connects only to renderers already in the graph and adds none. With zero flags
// RenderEx acts like Render.
constexpr DWORD AM_RENDEREX_RENDERTOEXISTINGRENDERERS = 0x01;

struct IFilterGraph2 : IGraphBuilder {
    STDMETHOD(AddSourceFilterForMoniker)
    (IMoniker* pMoniker, IBindCtx* pCtx, LPCWSTR lpcwstrFilterName, IBaseFilter** ppFilter) PURE;
    STDMETHOD(ReconnectEx)(IPin* ppin, const AM_MEDIA_TYPE* pmt) PURE;
    STDMETHOD(RenderEx)(IPin* pPinOut, DWORD dwFlags, DWORD* pvContext) PURE;
};
TAVEX_DEFINE_IID(IFilterGraph2, "36B73882-C2C8-11CF-8B46-00805F6CEF60");

using OAEVENT = LONG_PTR;
using OAHWND = LONG_PTR;

struct IMediaControl : IDispatch {
    STDMETHOD(Run)() PURE;
    STDMETHOD(Pause)() PURE;
    STDMETHOD(Stop)() PURE;
    // Waits up to msTimeout for a pending change. VFW_S_STATE_INTERMEDIATE counts as success, so a
    // caller that needs a settled state has to compare with S_OK.
    STDMETHOD(GetState)(LONG msTimeout, OAFilterState* pfs) PURE;
    STDMETHOD(RenderFile)(BSTR strFilename) PURE;
    STDMETHOD(AddSourceFilter)(BSTR strFilename, IDispatch** ppUnk) PURE;
    STDMETHOD(get_FilterCollection)(IDispatch** ppUnk) PURE;
    STDMETHOD(get_RegFilterCollection)(IDispatch** ppUnk) PURE;
    STDMETHOD(StopWhenReady)() PURE;
};
TAVEX_DEFINE_IID(IMediaControl, "56A868B1-0AD4-11CE-B03A-0020AF0BA770");

struct IMediaEvent : IDispatch {
    // A manual-reset event (a HANDLE of platform/win) set while events wait.
    STDMETHOD(GetEventHandle)(OAEVENT* hEvent) PURE;
    // E_ABORT when no event came within the time-out.
    STDMETHOD(GetEvent)(LONG* lEventCode, LONG_PTR* lParam1, LONG_PTR* lParam2, LONG msTimeout) PURE;
    STDMETHOD(WaitForCompletion)(LONG msTimeout, LONG* pEvCode) PURE;
    STDMETHOD(CancelDefaultHandling)(LONG lEvCode) PURE;
    STDMETHOD(RestoreDefaultHandling)(LONG lEvCode) PURE;
    // Pairs with each successful GetEvent: depending on the code, the parameters may hold a BSTR
    // or an interface reference, which leaks if this call is left out.
    STDMETHOD(FreeEventParams)(LONG lEvCode, LONG_PTR lParam1, LONG_PTR lParam2) PURE;
};
TAVEX_DEFINE_IID(IMediaEvent, "56A868B6-0AD4-11CE-B03A-0020AF0BA770");

struct IMediaEventEx : IMediaEvent {
    // Posts lMsg (wParam 0, lParam lInstanceData) to the window for each event
    // queued; a zero window stops the posting.
    STDMETHOD(SetNotifyWindow)(OAHWND hwnd, LONG lMsg, LONG_PTR lInstanceData) PURE;
    STDMETHOD(SetNotifyFlags)(LONG lNoNotifyFlags) PURE;
    STDMETHOD(GetNotifyFlags)(LONG* lplNoNotifyFlags) PURE;
};
TAVEX_DEFINE_IID(IMediaEventEx, "56A868C0-0AD4-11CE-B03A-0020AF0BA770");

struct IMediaEventSink : IUnknown {
    // The parameters are pointer-sized because their meaning depends on the code: the pins in
    // InputPin.cpp send an HRESULT and the filter's pointer with EC_COMPLETE, but an HRESULT and
    // zero with EC_ERRORABORT.
    STDMETHOD(Notify)(LONG EventCode, LONG_PTR EventParam1, LONG_PTR EventParam2) PURE;
};
TAVEX_DEFINE_IID(IMediaEventSink, "56A868A2-0AD4-11CE-B03A-0020AF0BA770");

// IMediaSeeking positioning flags and capabilities.
enum AM_SEEKING_SEEKING_FLAGS : DWORD {
    AM_SEEKING_NoPositioning = 0x0,
    AM_SEEKING_AbsolutePositioning = 0x1,
    AM_SEEKING_RelativePositioning = 0x2,
    // The low two bits form one number, not two flags: 3 is a mode of its own, which places the
    // stop position relative to the current position.
    AM_SEEKING_IncrementalPositioning = 0x3,
    // Separates the mode from the modifiers: 0x9 & 0x3 gives 1, absolute, while the remaining 0x8
    // is ReturnTime.
    AM_SEEKING_PositioningBitsMask = 0x3,
    AM_SEEKING_SeekToKeyFrame = 0x4,
    AM_SEEKING_ReturnTime = 0x8,
    AM_SEEKING_Segment = 0x10,
    AM_SEEKING_NoFlush = 0x20,
};
enum AM_SEEKING_SEEKING_CAPABILITIES : DWORD {
    AM_SEEKING_CanSeekAbsolute = 0x1,
    AM_SEEKING_CanSeekForwards = 0x2,
    AM_SEEKING_CanSeekBackwards = 0x4,
    AM_SEEKING_CanGetCurrentPos = 0x8,
    AM_SEEKING_CanGetStopPos = 0x10,
    AM_SEEKING_CanGetDuration = 0x20,
    AM_SEEKING_CanPlayBackwards = 0x40,
    AM_SEEKING_CanDoSegments = 0x80,
    AM_SEEKING_Source = 0x100,
};

struct IMediaSeeking : IUnknown {
    STDMETHOD(GetCapabilities)(DWORD* pCapabilities) PURE;
    // In and out: the caller sets the bits it wants and gets back those available. Asking for 0x7
    // where only 0x3 is offered leaves 0x3 and returns S_FALSE, which SUCCEEDED does not tell from
    // full support.
    STDMETHOD(CheckCapabilities)(DWORD* pCapabilities) PURE;
    STDMETHOD(IsFormatSupported)(const GUID* pFormat) PURE;
    STDMETHOD(QueryPreferredFormat)(GUID* pFormat) PURE;
    STDMETHOD(GetTimeFormat)(GUID* pFormat) PURE;
    STDMETHOD(IsUsingTimeFormat)(const GUID* pFormat) PURE;
    // Sets the unit of the positions below. In TIME_FORMAT_MEDIA_TIME, 100-nanosecond units, five
    // seconds is 50,000,000; cached positions have to be converted after a change.
    STDMETHOD(SetTimeFormat)(const GUID* pFormat) PURE;
    STDMETHOD(GetDuration)(LONGLONG* pDuration) PURE;
    STDMETHOD(GetStopPosition)(LONGLONG* pStop) PURE;
    STDMETHOD(GetCurrentPosition)(LONGLONG* pCurrent) PURE;
    STDMETHOD(ConvertTimeFormat)
    (LONGLONG* pTarget, const GUID* pTargetFormat, LONGLONG Source, const GUID* pSourceFormat) PURE;
    STDMETHOD(SetPositions)(LONGLONG* pCurrent, DWORD dwCurrentFlags, LONGLONG* pStop, DWORD dwStopFlags) PURE;
    STDMETHOD(GetPositions)(LONGLONG* pCurrent, LONGLONG* pStop) PURE;
    STDMETHOD(GetAvailable)(LONGLONG* pEarliest, LONGLONG* pLatest) PURE;
    STDMETHOD(SetRate)(double dRate) PURE;
    STDMETHOD(GetRate)(double* pdRate) PURE;
    STDMETHOD(GetPreroll)(LONGLONG* pllPreroll) PURE;
};
TAVEX_DEFINE_IID(IMediaSeeking, "36B73880-C2C8-11CF-8B46-00805F6CEF60");

// Positions in seconds.
struct IMediaPosition : IDispatch {
    STDMETHOD(get_Duration)(REFTIME* plength) PURE;
    STDMETHOD(put_CurrentPosition)(REFTIME llTime) PURE;
    STDMETHOD(get_CurrentPosition)(REFTIME* pllTime) PURE;
    STDMETHOD(get_StopTime)(REFTIME* pllTime) PURE;
    STDMETHOD(put_StopTime)(REFTIME llTime) PURE;
    STDMETHOD(get_PrerollTime)(REFTIME* pllTime) PURE;
    STDMETHOD(put_PrerollTime)(REFTIME llTime) PURE;
    STDMETHOD(put_Rate)(double dRate) PURE;
    STDMETHOD(get_Rate)(double* pdRate) PURE;
    // Yields an OLE boolean, in which OATRUE is -1, so test against zero and not against 1.
    STDMETHOD(CanSeekForward)(LONG* pCanSeekForward) PURE;
    STDMETHOD(CanSeekBackward)(LONG* pCanSeekBackward) PURE;
};
TAVEX_DEFINE_IID(IMediaPosition, "56A868B2-0AD4-11CE-B03A-0020AF0BA770");

// The graph's site: a host object that may answer IAMGraphBuilderCallback.
struct IObjectWithSite : IUnknown {
    // The object holds a reference to the site until another is set; a host that also holds the
    // object passes null to break the cycle.
    STDMETHOD(SetSite)(IUnknown* pUnkSite) PURE;
    STDMETHOD(GetSite)(REFIID riid, void** ppvSite) PURE;
};
TAVEX_DEFINE_IID(IObjectWithSite, "FC4801A3-2BA9-11CF-A229-00AA003D7352");

// Asked during intelligent connection; a failure vetoes the filter.
struct IAMGraphBuilderCallback : IUnknown {
    STDMETHOD(SelectedFilter)(IMoniker* pMon) PURE;
    // Comes after SelectedFilter, when the filter exists but its pins are not yet connected, so
    // the host can still configure it.
    STDMETHOD(CreatedFilter)(IBaseFilter* pFil) PURE;
};
TAVEX_DEFINE_IID(IAMGraphBuilderCallback, "4995F511-9DDB-4F12-BD3B-F04611807B79");
