// The kind interfaces of the events of the marker and task streams, part of
// the readers' component contract: the host reads markers and tasks (and
// the recording answers as one task covering itself) through them.
#pragma once

#include <interfaces/TavexEventReaderLib.h>

struct ITavexEventMarker : ITavexSearchableEvent {
    STDMETHOD(MatchText)(BSTR bstrPattern, int* pWhich, int nFlags) PURE;
    STDMETHOD(GetMarkerType)(int* pType) PURE;
    STDMETHOD(GetName)(BSTR* pName) PURE;
    STDMETHOD(GetCreator)(BSTR* pCreator) PURE;
    STDMETHOD(GetNotes)(BSTR* pNotes) PURE;
    // 1 the type; 2 where it was made: 2 the recorder, 1 an observer, 0 the program.
    STDMETHOD(GetMarkerProperty)(int nWhich, int* pValue) PURE;
    // The tree folder.
    STDMETHOD(GetText2)(BSTR* pFolder) PURE;
    // The audio note's file name; S_FALSE when there is none.
    STDMETHOD(GetAudioNotePath)(BSTR* pFileName) PURE;
    STDMETHOD(GetScore)(int* pScore) PURE;
    STDMETHOD(GetScoreString)(BSTR* pText) PURE;
    STDMETHOD(SetMarkerType)(int nType) PURE;
    STDMETHOD(SetScore)(int nScore) PURE;
};
TAVEX_DEFINE_IID(ITavexEventMarker, "{D69059AF-0660-4768-AEEB-2E8764015E53}")

struct ITavexEventTask : ITavexSearchableEvent {
    STDMETHOD(MatchText)(BSTR bstrPattern, int* pWhich, int nFlags) PURE;
    // -1 for a task that stands for no task of the study.
    STDMETHOD(GetTaskID)(int* pTaskID) PURE;
    STDMETHOD(GetTaskName)(BSTR* pName) PURE;
    STDMETHOD(GetScore)(int* pScore) PURE;
    STDMETHOD(GetScoreString)(BSTR* pText) PURE;
    STDMETHOD(GetSegmentCount)(int* pCount) PURE;
    // nIndex counts from 1; both times VT_I8 in 100-ns units.
    STDMETHOD(GetSegmentTimes)(int nIndex, VARIANT* pStart, VARIANT* pEnd) PURE;
    STDMETHOD(GetNotes)(BSTR* pNotes) PURE;
    // 1 the task id, 2 the score, 3 the segment count.
    STDMETHOD(GetTaskProperty)(int nWhich, int* pValue) PURE;
    STDMETHOD(GetText2)(BSTR* pFolder) PURE;
    STDMETHOD(GetAudioNotePath)(BSTR* pFileName) PURE;
    STDMETHOD(SetTaskID)(int nTaskID) PURE;
    STDMETHOD(SetScore)(int nScore) PURE;
    // VT_I8: the segments' lengths added up.
    STDMETHOD(GetTotalDuration)(VARIANT* pDuration) PURE;
};
TAVEX_DEFINE_IID(ITavexEventTask, "{904CB9D1-8A61-4326-9949-D84B887741F1}")
