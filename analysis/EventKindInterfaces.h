// The event interfaces the analyses read: the record kinds come with the
// readers' contract; the marker and task interfaces with the annotation
// events of the readers.
#pragma once

#include <eventreaders/TavexEventReaderLib.h>

#if __has_include(<eventreaders/TavexAnnotationEvents.h>)
#include <eventreaders/TavexAnnotationEvents.h>
#else
// The marker and task interfaces exactly as eventreaders/TavexAnnotationEvents.h
// declares them, for trees that do not carry that header yet.
struct ITavexEventMarker : ITavexSearchableEvent {
    STDMETHOD(MatchText)(BSTR bstrPattern, int* pWhich, int nFlags) PURE;
    STDMETHOD(GetMarkerType)(int* pType) PURE;
    STDMETHOD(GetName)(BSTR* pName) PURE;
    STDMETHOD(GetCreator)(BSTR* pCreator) PURE;
    STDMETHOD(GetNotes)(BSTR* pNotes) PURE;
    STDMETHOD(GetMarkerProperty)(int nWhich, int* pValue) PURE;
    STDMETHOD(GetText2)(BSTR* pFolder) PURE;
    STDMETHOD(GetAudioNotePath)(BSTR* pFileName) PURE;
    STDMETHOD(GetScore)(int* pScore) PURE;
    STDMETHOD(GetScoreString)(BSTR* pText) PURE;
    STDMETHOD(SetMarkerType)(int nType) PURE;
    STDMETHOD(SetScore)(int nScore) PURE;
};
TAVEX_DEFINE_IID(ITavexEventMarker, "{D69059AF-0660-4768-AEEB-2E8764015E53}")

struct ITavexEventTask : ITavexSearchableEvent {
    STDMETHOD(MatchText)(BSTR bstrPattern, int* pWhich, int nFlags) PURE;
    STDMETHOD(GetTaskID)(int* pTaskID) PURE;
    STDMETHOD(GetTaskName)(BSTR* pName) PURE;
    STDMETHOD(GetScore)(int* pScore) PURE;
    STDMETHOD(GetScoreString)(BSTR* pText) PURE;
    STDMETHOD(GetSegmentCount)(int* pCount) PURE;
    STDMETHOD(GetSegmentTimes)(int nIndex, VARIANT* pStart, VARIANT* pEnd) PURE;
    STDMETHOD(GetNotes)(BSTR* pNotes) PURE;
    STDMETHOD(GetTaskProperty)(int nWhich, int* pValue) PURE;
    STDMETHOD(GetText2)(BSTR* pFolder) PURE;
    STDMETHOD(GetAudioNotePath)(BSTR* pFileName) PURE;
    STDMETHOD(SetTaskID)(int nTaskID) PURE;
    STDMETHOD(SetScore)(int nScore) PURE;
    STDMETHOD(GetTotalDuration)(VARIANT* pDuration) PURE;
};
TAVEX_DEFINE_IID(ITavexEventTask, "{904CB9D1-8A61-4326-9949-D84B887741F1}")
#endif
