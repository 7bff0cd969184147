// The editable stream of a recording's markers: the markers captured during
// the recording or, once an edits file exists, those of the edits file;
// created, deleted, moved, renamed and saved by the host, and searched by
// type, score, creator, place of creation and text.
// Tests: tests/test_marker_task_streams.cpp, tests/test_marker_task_search.cpp.
#pragma once

#include <search/params/AnnotationCriteria.h>
#include <eventreaders/CTavexAnnotationStream.h>
#include <eventreaders/CTavexMarkerEvent.h>

#include <vector>

class CTavexMarkerStream : public CTavexAnnotationStream<CTavexMarkerEvent, tavex::eventreaders::MarkerCriteria>
{
public:
    CTavexMarkerStream();

    STDMETHOD(ReadEventFile)(BSTR bstrPath) override;
    STDMETHOD(RunSearch)(IEnumTavexEvent** ppHits, ULONG* pHitCount) override;
    STDMETHOD(CreateNewEvent)(VARIANT varTimeStart, VARIANT varTimeEnd, ITavexEvent** ppEvent) override;
    STDMETHOD(SetEventTimes)(ITavexEvent* pEvent, VARIANT varTimeStart, VARIANT varTimeEnd) override;

    // Whether one marker passes the kind criteria; the pattern is lowered
    // for a search without case.
    virtual bool MatchesKindCriteria(const CTavexMarkerEvent& marker, const CString& pattern) const;
    // The score values from the saved score texts, on the study's marker
    // scale; false without a project.
    bool ResolveScoreStrings() override;
    // Back from numbers to texts, after the criteria were edited.
    bool StoreScoreStrings(const std::vector<int>& values);
    // The distinct creators of the markers, in the order they first appear.
    std::vector<CString> GetCreatorNames() const;

    const std::vector<CTavexMarkerEvent*>& GetMarkers() const { return m_events; }

protected:
    ~CTavexMarkerStream() override = default;

    LPCWSTR EditsExtension() const override { return u"bmk"; }
};
