// The editable stream of a recording's markers: the markers captured during
// the recording or, once an edits file exists, those of the edits file;
// created, deleted, moved, renamed and saved by the host, and searched by
// type, score, creator, place of creation and text.
// Tests: tests/test_marker_task_streams.cpp, tests/test_marker_task_search.cpp.
#pragma once

#include <search/params/AnnotationCriteria.h>
#include <eventreaders/CTavexEditableStreamBase.h>
#include <eventreaders/CTavexMarkerEvent.h>

#include <vector>

class CTavexMarkerStream : public CTavexEditableStreamBase
{
public:
    CTavexMarkerStream();

    STDMETHOD(EnumEvents)(IEnumTavexEvent** ppEnum) override;
    STDMETHOD(GetEventCount)(ULONG* pCount) override;
    STDMETHOD(ReadEventFile)(BSTR bstrPath) override;

    // Searching
    STDMETHOD(ShowSearchSetupDialog)(ULONG localeID, VARIANT varWndParent) override;
    STDMETHOD(SetSearchCriteria)(SAFEARRAY* pCriteria) override;
    STDMETHOD(SetDefaultCriteria)() override;
    STDMETHOD(GetSearchCriteria)(SAFEARRAY** ppCriteria) override;
    STDMETHOD(RunSearch)(IEnumTavexEvent** ppHits, ULONG* pHitCount) override;
    STDMETHOD(GetSearchCriteriaString)(ULONG localeID, BSTR* pText) override;

    // Editing
    STDMETHOD(CreateNewEvent)(VARIANT varTimeStart, VARIANT varTimeEnd, ITavexEvent** ppEvent) override;
    STDMETHOD(DeleteEvent)(ITavexEvent* pEvent) override;
    STDMETHOD(EditEvent)
    (ULONG localeID, VARIANT varWndParent, SAFEARRAY* pArrayPlayerTimes, ITavexEvent* pEvent) override;
    STDMETHOD(GetEventDisplayName)(ULONG localeID, ITavexEvent* pEvent, BSTR* pName) override;
    STDMETHOD(SetEventDisplayName)(ITavexEvent* pEvent, BSTR bstrName) override;
    STDMETHOD(SetEventDisplayPath)(ITavexEvent* pEvent, BSTR bstrPath) override;
    STDMETHOD(SetEventTimes)(ITavexEvent* pEvent, VARIANT varTimeStart, VARIANT varTimeEnd) override;

    // The marker of the list that is the same object as pEvent.
    HRESULT FindMarker(ITavexEvent* pEvent, CTavexMarkerEvent** ppMarker) const;
    // Whether one marker passes the kind criteria; the pattern is lowered
    // for a search without case.
    virtual bool MatchesKindCriteria(const CTavexMarkerEvent& marker, const CString& pattern) const;
    // The score values from the saved score texts, on the study's marker
    // scale; false without a project.
    bool ResolveScoreStrings();
    // Back from numbers to texts, after the criteria were edited.
    bool StoreScoreStrings(const std::vector<int>& values);
    // The distinct creators of the markers, in the order they first appear.
    std::vector<CString> GetCreatorNames() const;

    const tavex::eventreaders::MarkerCriteria& GetCriteria() const { return m_criteria; }
    const std::vector<CTavexMarkerEvent*>& GetMarkers() const { return m_markers; }

protected:
    ~CTavexMarkerStream() override;

    LPCWSTR EditsExtension() const override { return u"bmk"; }
    const UINT* ColumnTitles(int* count) const override;
    void AdoptEvents() override;
    bool LoadEdits(CArchive& ar) override;
    void StoreEdits(CArchive& ar) override;

private:
    void Adopt(CTavexMarkerEvent* marker);
    void DropMarkers(std::size_t from);

    std::vector<CTavexMarkerEvent*> m_markers;
    tavex::eventreaders::MarkerCriteria m_criteria;
};
