// What the marker and task streams share: the list of their events with
// its edits file, the host's edits that find an event and change its name,
// folder or list, and the criteria blob with its sentence. Event is the
// stream's event class, Criteria its search criteria.
// Tests: tests/test_marker_task_streams.cpp, tests/test_marker_task_search.cpp.
#pragma once

#include <eventreaders/CTavexEditableStreamBase.h>

#include <vector>

template <class Event, class Criteria> class CTavexAnnotationStream : public CTavexEditableStreamBase
{
public:
    STDMETHOD(EnumEvents)(IEnumTavexEvent** ppEnum) override;
    STDMETHOD(GetEventCount)(ULONG* pCount) override;

    // Searching
    STDMETHOD(ShowSearchSetupDialog)(ULONG localeID, VARIANT varWndParent) override;
    STDMETHOD(SetSearchCriteria)(SAFEARRAY* pCriteria) override;
    STDMETHOD(SetDefaultCriteria)() override;
    STDMETHOD(GetSearchCriteria)(SAFEARRAY** ppCriteria) override;
    STDMETHOD(GetSearchCriteriaString)(ULONG localeID, BSTR* pText) override;

    // Editing
    STDMETHOD(DeleteEvent)(ITavexEvent* pEvent) override;
    STDMETHOD(EditEvent)
    (ULONG localeID, VARIANT varWndParent, SAFEARRAY* pArrayPlayerTimes, ITavexEvent* pEvent) override;
    STDMETHOD(GetEventDisplayName)(ULONG localeID, ITavexEvent* pEvent, BSTR* pName) override;
    STDMETHOD(SetEventDisplayName)(ITavexEvent* pEvent, BSTR bstrName) override;
    STDMETHOD(SetEventDisplayPath)(ITavexEvent* pEvent, BSTR bstrPath) override;

    // The criteria's values worked out from the saved texts through the
    // study; false without a project.
    virtual bool ResolveScoreStrings() = 0;

    const Criteria& GetCriteria() const { return m_criteria; }

protected:
    using Kind = typename Event::KindInterface;

    // kindMask: the stream's kind; columns: the titles of its result-list
    // columns, which outlive the stream.
    CTavexAnnotationStream(DWORD kindMask, const UINT* columns, int columnCount);
    ~CTavexAnnotationStream() override;

    const UINT* ColumnTitles(int* count) const override;
    void AdoptEvents() override;
    bool LoadEdits(CArchive& ar) override;
    void StoreEdits(CArchive& ar) override;

    // The event of the list that is the same object as pEvent.
    virtual HRESULT FindEvent(ITavexEvent* pEvent, Event** ppEvent) const;
    void Adopt(Event* event);
    // Appends an event (one reference, which the list takes over) and
    // adopts it; E_OUTOFMEMORY, the event released, when the list cannot grow.
    HRESULT AppendEvent(Event* event);
    // Appends a new event (one reference, which the list takes over) as an
    // edit and hands it out as *ppEvent.
    HRESULT AddNewEvent(Event* event, ITavexEvent** ppEvent);
    // Lets go of the events from index `from` on.
    void DropEvents(std::size_t from);

    std::vector<Event*> m_events;
    Criteria m_criteria;

private:
    const UINT* m_columns;
    int m_columnCount;
};
