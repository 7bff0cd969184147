// The editing services' object model: a timeline of groups (one output
// each), compositions, tracks, sources, effects and transitions; the
// property setter whose values at times drive effects; the render engine
// that turns a timeline into the front end of a filter graph. Objects are
// created by the timeline (CreateEmptyNode) and handed out AddRef'd.
// Tests: tests/test_editing_model.cpp, timeline/tests/test_timeline_render.cpp.
#pragma once

#include <platform/dshow/Interfaces.h>
#include <platform/dshow/MediaGuids.h>

#include <platform/com/Bstr.h>
#include <platform/com/Dispatch.h>
#include <platform/com/Variant.h>

struct IGraphBuilder;

enum TIMELINE_MAJOR_TYPE {
    TIMELINE_MAJOR_TYPE_COMPOSITE = 1,
    TIMELINE_MAJOR_TYPE_TRACK = 2,
    TIMELINE_MAJOR_TYPE_SOURCE = 4,
    TIMELINE_MAJOR_TYPE_TRANSITION = 8,
    TIMELINE_MAJOR_TYPE_EFFECT = 16,
    TIMELINE_MAJOR_TYPE_GROUP = 128,
};

// Directions of GetSrcAtTime.
constexpr long DEXTERF_BOUNDING = -1;  // the source that plays at the time
constexpr long DEXTERF_EXACTLY_AT = 0; // the source that starts at the time
constexpr long DEXTERF_FORWARDS = 1;   // the first source that starts at or after it
constexpr long DEXTERF_BACKWARDS = 2;  // the last source that starts at or before it

// Stretch modes of a source.
constexpr int RESIZEF_STRETCH = 0;
constexpr int RESIZEF_CROP = 1;
constexpr int RESIZEF_PRESERVEASPECTRATIO = 2;
constexpr int RESIZEF_PRESERVEASPECTRATIO_NOLETTERBOX = 3;

constexpr long CONNECTF_DYNAMIC_NONE = 0;
constexpr long CONNECTF_DYNAMIC_SOURCES = 1;
constexpr long CONNECTF_DYNAMIC_EFFECTS = 2;

// ConnectFrontEnd remade its output pins: the caller must connect them again.
constexpr HRESULT S_WARN_OUTPUTRESET = 0x00040400;

// Values of a property setter: DEXTERF_JUMP holds the value until the next,
// DEXTERF_INTERPOLATE ramps linearly from the previous value to this one.
constexpr DWORD DEXTERF_JUMP = 0;
constexpr DWORD DEXTERF_INTERPOLATE = 1;

struct DEXTER_PARAM {
    BSTR Name;
    DISPID dispID;
    LONG nValues;
};

struct DEXTER_VALUE {
    VARIANT v;
    REFERENCE_TIME rt;
    DWORD dwInterp;
};

struct IAMTimeline;
struct IAMTimelineObj;
struct IPropertySetter;

struct IPropertySetter : IUnknown {
    // The values of the parameter are merged into those held, by time; a
    // value at a time already held for the parameter replaces it.
    STDMETHOD(AddProp)(DEXTER_PARAM Param, DEXTER_VALUE* paValue) PURE;
    // Task memory; free with FreeProps.
    STDMETHOD(GetProps)(LONG* pcParams, DEXTER_PARAM** paParam, DEXTER_VALUE** paValue) PURE;
    STDMETHOD(FreeProps)(LONG cParams, DEXTER_PARAM* paParam, DEXTER_VALUE* paValue) PURE;
    STDMETHOD(ClearProps)() PURE;
    // A new setter with the values from rtStart to rtStop (inclusive),
    // re-timed so that rtStart becomes 0.
    STDMETHOD(CloneProps)(IPropertySetter** ppSetter, REFERENCE_TIME rtStart, REFERENCE_TIME rtStop) PURE;
};
TAVEX_DEFINE_IID(IPropertySetter, "AE9472BD-B0C3-11D2-8D24-00A0C9441E20");

struct IAMTimelineObj : IUnknown {
    STDMETHOD(GetStartStop)(REFERENCE_TIME* pStart, REFERENCE_TIME* pStop) PURE;
    STDMETHOD(SetStartStop)(REFERENCE_TIME Start, REFERENCE_TIME Stop) PURE;
    STDMETHOD(GetTimelineType)(TIMELINE_MAJOR_TYPE* pType) PURE;
    STDMETHOD(GetSubObjectGUID)(GUID* pVal) PURE;
    STDMETHOD(SetSubObjectGUID)(GUID newVal) PURE;
    STDMETHOD(GetMuted)(BOOL* pVal) PURE;
    STDMETHOD(SetMuted)(BOOL newVal) PURE;
    STDMETHOD(GetPropertySetter)(IPropertySetter** pVal) PURE;
    STDMETHOD(SetPropertySetter)(IPropertySetter* newVal) PURE;
    // Rounds both times to the frame grid of the group the object is in
    // (unchanged when it is in none or the group has no rate).
    STDMETHOD(FixTimes)(REFERENCE_TIME* pStart, REFERENCE_TIME* pStop) PURE;
    // The group this object is in, or E_NOINTERFACE.
    STDMETHOD(GetGroupIBelongTo)(struct IAMTimelineGroup** ppGroup) PURE;
    STDMETHOD(GetTimelineNoRef)(IAMTimeline** ppResult) PURE;
    // Takes the object (with what it holds) out of its parent.
    STDMETHOD(RemoveAll)() PURE;
};
TAVEX_DEFINE_IID(IAMTimelineObj, "78530B77-61F9-11D2-8CAD-00A024580902");

struct IAMTimelineGroup : IUnknown {
    STDMETHOD(GetMediaType)(AM_MEDIA_TYPE* pmt) PURE;
    STDMETHOD(SetMediaType)(AM_MEDIA_TYPE* pmt) PURE;
    STDMETHOD(SetOutputFPS)(double FPS) PURE;
    STDMETHOD(GetOutputFPS)(double* pFPS) PURE;
    STDMETHOD(SetGroupName)(BSTR pGroupName) PURE;
    STDMETHOD(GetGroupName)(BSTR* pGroupName) PURE;
    STDMETHOD(SetPreviewMode)(BOOL fPreview) PURE;
    STDMETHOD(GetPreviewMode)(BOOL* pfPreview) PURE;
    STDMETHOD(SetOutputBuffering)(int nBuffer) PURE;
    STDMETHOD(GetOutputBuffering)(int* pnBuffer) PURE;
    STDMETHOD(GetTimeline)(IAMTimeline** ppTimeline) PURE;
};
TAVEX_DEFINE_IID(IAMTimelineGroup, "9EED4F00-B8A6-11D2-8023-00C0DF10D434");

struct IAMTimelineComp : IUnknown {
    // Priority -1 appends.
    STDMETHOD(VTrackInsBefore)(IAMTimelineObj* pVirtualTrack, long Priority) PURE;
    STDMETHOD(VTrackGetCount)(long* pVal) PURE;
    // E_INVALIDARG past the end.
    STDMETHOD(GetVTrack)(IAMTimelineObj** ppVirtualTrack, long Which) PURE;
};
TAVEX_DEFINE_IID(IAMTimelineComp, "EAE58536-622E-11D2-8CAD-00A024580902");

struct IAMTimelineTrack : IUnknown {
    STDMETHOD(SrcAdd)(IAMTimelineObj* pSource) PURE;
    // The first source that starts at or after *pInOut; *pInOut becomes its
    // stop. S_FALSE and null when there is none.
    STDMETHOD(GetNextSrc)(IAMTimelineObj** ppSrc, REFERENCE_TIME* pInOut) PURE;
    STDMETHOD(GetSrcAtTime)(IAMTimelineObj** ppSrc, REFERENCE_TIME Time, long SearchDirection) PURE;
    STDMETHOD(GetSourcesCount)(long* pVal) PURE;
    STDMETHOD(AreYouBlank)(long* pVal) PURE;
};
TAVEX_DEFINE_IID(IAMTimelineTrack, "EAE58538-622E-11D2-8CAD-00A024580902");

struct IAMTimelineSrc : IUnknown {
    STDMETHOD(GetMediaTimes)(REFERENCE_TIME* pStart, REFERENCE_TIME* pStop) PURE;
    STDMETHOD(SetMediaTimes)(REFERENCE_TIME Start, REFERENCE_TIME Stop) PURE;
    STDMETHOD(GetMediaName)(BSTR* pVal) PURE;
    STDMETHOD(SetMediaName)(BSTR newVal) PURE;
    STDMETHOD(GetStreamNumber)(long* pVal) PURE;
    STDMETHOD(SetStreamNumber)(long Val) PURE;
    STDMETHOD(GetStretchMode)(int* pnStretchMode) PURE;
    STDMETHOD(SetStretchMode)(int nStretchMode) PURE;
    STDMETHOD(GetDefaultFPS)(double* pFPS) PURE;
    STDMETHOD(SetDefaultFPS)(double FPS) PURE;
    STDMETHOD(GetMediaLength)(REFERENCE_TIME* pLength) PURE;
    STDMETHOD(SetMediaLength)(REFERENCE_TIME Length) PURE;
};
TAVEX_DEFINE_IID(IAMTimelineSrc, "78530B79-61F9-11D2-8CAD-00A024580902");

struct IAMTimelineEffectable : IUnknown {
    // Priority -1 appends.
    STDMETHOD(EffectInsBefore)(IAMTimelineObj* pFX, long priority) PURE;
    STDMETHOD(EffectGetCount)(long* pCount) PURE;
    STDMETHOD(GetEffect)(IAMTimelineObj** ppFx, long Which) PURE;
};
TAVEX_DEFINE_IID(IAMTimelineEffectable, "EAE58537-622E-11D2-8CAD-00A024580902");

struct IAMTimelineEffect : IUnknown {
    STDMETHOD(EffectGetPriority)(long* pVal) PURE;
};
TAVEX_DEFINE_IID(IAMTimelineEffect, "BCE0C264-622D-11D2-8CAD-00A024580902");

struct IAMTimelineTransable : IUnknown {
    STDMETHOD(TransAdd)(IAMTimelineObj* pTrans) PURE;
    STDMETHOD(TransGetCount)(long* pCount) PURE;
    // As GetNextSrc, for transitions.
    STDMETHOD(GetNextTrans)(IAMTimelineObj** ppTrans, REFERENCE_TIME* pInOut) PURE;
};
TAVEX_DEFINE_IID(IAMTimelineTransable, "378FA386-622E-11D2-8CAD-00A024580902");

struct IAMTimelineTrans : IUnknown {
    STDMETHOD(GetCutPoint)(REFERENCE_TIME* pTLTime) PURE;
    STDMETHOD(SetCutPoint)(REFERENCE_TIME TLTime) PURE;
    STDMETHOD(GetSwapInputs)(BOOL* pVal) PURE;
    STDMETHOD(SetSwapInputs)(BOOL pVal) PURE;
};
TAVEX_DEFINE_IID(IAMTimelineTrans, "BCE0C265-622D-11D2-8CAD-00A024580902");

struct IAMTimeline : IUnknown {
    STDMETHOD(CreateEmptyNode)(IAMTimelineObj** ppObj, TIMELINE_MAJOR_TYPE Type) PURE;
    STDMETHOD(AddGroup)(IAMTimelineObj* pGroup) PURE;
    STDMETHOD(GetGroupCount)(long* pCount) PURE;
    // E_INVALIDARG past the end.
    STDMETHOD(GetGroup)(IAMTimelineObj** ppGroup, long WhichGroup) PURE;
    STDMETHOD(ClearAllGroups)() PURE;
    STDMETHOD(EnableTransitions)(BOOL fEnabled) PURE;
    STDMETHOD(TransitionsEnabled)(BOOL* pfEnabled) PURE;
    STDMETHOD(EnableEffects)(BOOL fEnabled) PURE;
    STDMETHOD(EffectsEnabled)(BOOL* pfEnabled) PURE;
    // The latest stop of any source.
    STDMETHOD(GetDuration)(REFERENCE_TIME* pDuration) PURE;
    STDMETHOD(GetDefaultFPS)(double* pFPS) PURE;
    STDMETHOD(SetDefaultFPS)(double FPS) PURE;
    // Bumped by every change of the tree; the render engine compares it.
    STDMETHOD(GetChangeCount)(LONG* pCount) PURE;
};
TAVEX_DEFINE_IID(IAMTimeline, "78530B74-61F9-11D2-8CAD-00A024580902");

struct IRenderEngine : IUnknown {
    STDMETHOD(SetTimelineObject)(IAMTimeline* pTimeline) PURE;
    STDMETHOD(GetTimelineObject)(IAMTimeline** ppTimeline) PURE;
    STDMETHOD(SetFilterGraph)(IGraphBuilder* pFG) PURE;
    STDMETHOD(GetFilterGraph)(IGraphBuilder** ppFG) PURE;
    STDMETHOD(SetDynamicReconnectLevel)(long Level) PURE;
    // Builds the source side for the timeline: one output pin per group, in
    // group order. S_WARN_OUTPUTRESET when the pins were made anew.
    STDMETHOD(ConnectFrontEnd)() PURE;
    // Renders every group pin to the graph's default renderer.
    STDMETHOD(RenderOutputPins)() PURE;
    STDMETHOD(GetGroupOutputPin)(long Group, IPin** ppRenderPin) PURE;
    // The pins give only [Start, Stop) of the timeline (Stop -1: to each
    // group's end), with Start as their time 0; E_INVALIDARG for a negative
    // Start or a Stop before it.
    STDMETHOD(SetRenderRange)(REFERENCE_TIME Start, REFERENCE_TIME Stop) PURE;
    // Takes the front end out of the graph.
    STDMETHOD(ScrapIt)() PURE;
};
TAVEX_DEFINE_IID(IRenderEngine, "6BEE3A81-66C9-11D2-918F-00C0DF10D434");

// Reads a timeline text into a timeline. The elements read are those of
// README's "Timeline texts"; the groups are added only when the whole text
// reads, so a damaged one leaves the timeline as it was.
struct IXml2Dex : IUnknown {
    STDMETHOD(ReadXMLFile)(IUnknown* pTimeline, BSTR XMLName) PURE;
};
TAVEX_DEFINE_IID(IXml2Dex, "18C628ED-962A-11D2-8D08-00A0C9441E20");

// The editing classes.
TAVEX_MEDIA_GUID(CLSID_AMTimeline, "78530B75-61F9-11D2-8CAD-00A024580902");
TAVEX_MEDIA_GUID(CLSID_RenderEngine, "64D8A8E0-80A2-11D2-8CF3-00A0C9441E20");
TAVEX_MEDIA_GUID(CLSID_PropertySetter, "ADF95821-DED7-11D2-ACBE-0080C75E246E");
TAVEX_MEDIA_GUID(CLSID_Xml2Dex, "18C628EE-962A-11D2-8D08-00A0C9441E20");
// Sub-objects of sources and effects the render engine draws itself.
TAVEX_MEDIA_GUID(CLSID_ColorSource, "0CFDD070-581A-11D2-9EE6-006008039E37");
TAVEX_MEDIA_GUID(CLSID_AudMixer, "036A9790-C153-11D2-9EF7-006008039E37");

namespace tavex::dshow {

// Adds the timeline, render engine and property setter to the built-in
// classes (RegisterSystemFilters calls it).
void RegisterEditingClasses();

// The level of a parameter at time t: the last value at or before t, ramped
// towards the next when that one interpolates; fallback when the parameter
// has no values. Values are read as doubles.
double PropertyLevelAt(IPropertySetter* setter, LPCWSTR param, REFERENCE_TIME t, double fallback);

// The sources of a track in time order, AddRef'd, up to `capacity` of them;
// the count of sources comes back. Unlike a walk with GetNextSrc it passes
// sources of no length.
long GetTrackSources(IAMTimelineTrack* track, IAMTimelineObj** sources, long capacity);

} // namespace tavex::dshow
