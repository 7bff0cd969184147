// A marker of a recording: its annotation record (name, folder, notes,
// creator, type, time, creation time, audio note) and its score, with the
// archive form of the edits files. Tests: tests/test_marker_task_events.cpp.
#pragma once

#include <eventreaders/CTavexAnnotationEvent.h>

// Marker types: 0 generic, 1 to 26 the letters A to Z.
constexpr int kLastMarkerType = 26;
// Flags of the annotation record that only the outside sets.
constexpr DWORD kAnnotationMadeInRecorder = 0x1000;

class CTavexMarkerEvent : public CTavexAnnotationEvent<ITavexEventMarker>
{
public:
    // observer: set at the recording by an observer (flag 1).
    explicit CTavexMarkerEvent(bool observer);

    // ITavexEventMarker
    STDMETHOD(GetMarkerType)(int* pType) override;
    STDMETHOD(GetName)(BSTR* pName) override;
    STDMETHOD(GetCreator)(BSTR* pCreator) override;
    STDMETHOD(GetMarkerProperty)(int nWhich, int* pValue) override;
    STDMETHOD(SetMarkerType)(int nType) override;
    // ITavexEvent: the marker's one time.
    STDMETHOD(GetTimeRange)(VARIANT* pVarStartTimes, VARIANT* pVarEndTimes) override;

    // The annotation record, then the score (read from version 0x10101).
    // Too short an archive throws CArchiveException*.
    void Serialize(CArchive& ar, DWORD version) override;
    // Equal annotation records and scores.
    bool IsSameAs(const CTavexMarkerEvent& other) const;
    // "(type text) name", the definition standing in for an empty name;
    // false without a project or when the study has no text for the type.
    bool GetDisplayName(ULONG localeID, BSTR* pName, ITavexProject* project) const;

    void AddFlags(DWORD flags) { m_flags |= flags; }

    // Runs the details dialog on the marker (1 OK, 2 Cancel, -1 when it
    // cannot show) and takes its values after OK; a new folder is offered
    // to the recording first.
    int Edit(ITavexProject* project, ITavexRecording* recording, LANGID language, LONGLONG playerTime, bool isNew,
             HWND parent);

protected:
    HRESULT FirstTime(LONGLONG* time) const override;
    HRESULT ColumnText(ULONG localeID, int column, ITavexProject* project, BSTR* pValue) const override;
    // The name, the notes and the creator.
    int MatchedPlaces(const CString* pattern, DWORD flags) const override;
    HRESULT ScoreText(ITavexProject* project, int score, BSTR* pText) const override;

private:
    ~CTavexMarkerEvent() override = default;
};
