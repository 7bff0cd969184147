// A marker of a recording: its annotation record (name, folder, notes,
// creator, type, time, creation time, audio note) and its score, with the
// archive form of the edits files. The marker stream keeps one reference; a
// marker holds a counted reference on its stream only while somebody
// outside the stream holds the marker, so that neither keeps the other
// alive. Tests: tests/test_marker_task_events.cpp.
#pragma once

#include <interfaces/TavexAnnotationEvents.h>

#include <annotations/SessionAnnotation.h>

class CTavexEditableStreamBase;

// Marker types: 0 generic, 1 to 26 the letters A to Z.
constexpr int kLastMarkerType = 26;
// Flags of the annotation record that only the outside sets.
constexpr DWORD kAnnotationMadeInRecorder = 0x1000;

class CTavexMarkerEvent : public CSessionAnnotation, public ITavexEventMarker
{
public:
    // observer: set at the recording by an observer (flag 1).
    explicit CTavexMarkerEvent(bool observer);
    CTavexMarkerEvent(const CTavexMarkerEvent&) = delete;
    CTavexMarkerEvent& operator=(const CTavexMarkerEvent&) = delete;

    // IUnknown
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;

    // ITavexEvent
    STDMETHOD(GetTime)(VARIANT* pVarElapsed, VARIANT* pVarDate) override;
    STDMETHOD(GetTimeRange)(VARIANT* pVarStartTimes, VARIANT* pVarEndTimes) override;
    STDMETHOD(GetAppTag)(int* pTag) override;
    STDMETHOD(GetWndClassTag)(int* pTag) override;
    STDMETHOD(GetHWND)(VARIANT* pHwnd) override;
    STDMETHOD(GetEventTypeID)(GUID* pTypeID) override;
    // ITavexSearchableEvent
    STDMETHOD(GetItemAttributeValue)(ULONG localeID, int nColumnID, BSTR* pValue) override;
    STDMETHOD(GetEventRect)(int* pLeft, int* pTop, int* pRight, int* pBottom) override;
    // ITavexEventMarker
    STDMETHOD(MatchText)(BSTR bstrPattern, int* pWhich, int nFlags) override;
    STDMETHOD(GetMarkerType)(int* pType) override;
    STDMETHOD(GetName)(BSTR* pName) override;
    STDMETHOD(GetCreator)(BSTR* pCreator) override;
    STDMETHOD(GetNotes)(BSTR* pNotes) override;
    STDMETHOD(GetMarkerProperty)(int nWhich, int* pValue) override;
    STDMETHOD(GetText2)(BSTR* pFolder) override;
    STDMETHOD(GetAudioNotePath)(BSTR* pFileName) override;
    STDMETHOD(GetScore)(int* pScore) override;
    STDMETHOD(GetScoreString)(BSTR* pText) override;
    STDMETHOD(SetMarkerType)(int nType) override;
    STDMETHOD(SetScore)(int nScore) override;

    // The annotation record, then the score (read from version 0x10101).
    // Too short an archive throws CArchiveException*.
    void Serialize(CArchive& ar, DWORD version) override;
    // Equal annotation records and scores.
    bool IsSameAs(const CTavexMarkerEvent& other) const;
    // "(type text) name", the definition standing in for an empty name;
    // false without a project or when the study has no text for the type.
    bool GetDisplayName(ULONG localeID, BSTR* pName, ITavexProject* project) const;

    // The stream that lists the marker (no reference while only it holds
    // the marker). Detaching gives back a reference taken for outside holders.
    void AttachStream(CTavexEditableStreamBase* stream);
    void DetachStream();
    CTavexEditableStreamBase* GetStream() const { return m_stream; }
    // Where the audio notes of the recording lie.
    void SetAudioNoteFolders(LPCWSTR baseFolder, LPCWSTR subFolder);

    int GetScoreValue() const { return m_score; }
    void SetScoreValue(int score) { m_score = score; }
    void AddFlags(DWORD flags) { m_flags |= flags; }
    LONG GetRefCount() const { return m_refCount; }

private:
    ~CTavexMarkerEvent() override = default;

    LONG m_refCount = 1;
    CTavexEditableStreamBase* m_stream = nullptr;
    int m_score = -1;
};
