// What a marker and a task share: the annotation record with its score, the
// COM identity and count, and the link to the stream that lists the event.
// Kind is the event's own interface (ITavexEventMarker or ITavexEventTask).
// The stream keeps one reference; the event holds a counted reference on
// its stream only while somebody outside the stream holds the event, so
// that neither keeps the other alive. Tests: tests/test_marker_task_events.cpp.
#pragma once

#include <interfaces/TavexAnnotationEvents.h>

#include <annotations/SessionAnnotation.h>

#include <initializer_list>

class CTavexEditableStreamBase;

// An event of Kind that belongs to no application, window or rectangle,
// told apart by the type id of its stream.
template <class Kind> class CTavexWindowlessEvent : public Kind
{
public:
    STDMETHOD(GetAppTag)(int*) override { return E_NOTIMPL; }
    STDMETHOD(GetWndClassTag)(int*) override { return E_NOTIMPL; }
    STDMETHOD(GetHWND)(VARIANT*) override { return E_NOTIMPL; }
    STDMETHOD(GetEventRect)(int*, int*, int*, int*) override { return E_NOTIMPL; }
    STDMETHOD(GetEventTypeID)(GUID* pTypeID) override
    {
        if (!pTypeID)
            return E_POINTER;
        *pTypeID = m_eventType;
        return S_OK;
    }

protected:
    explicit CTavexWindowlessEvent(const GUID& eventType) : m_eventType(eventType) {}
    ~CTavexWindowlessEvent() = default;

private:
    const GUID& m_eventType;
};

template <class Kind> class CTavexAnnotationEvent : public CTavexWindowlessEvent<Kind>, public CSessionAnnotation
{
public:
    using KindInterface = Kind;

    // IUnknown: IUnknown and the event interfaces all answer with Kind.
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;

    // ITavexEvent: the event's first time, and its creation as the date.
    STDMETHOD(GetTime)(VARIANT* pVarElapsed, VARIANT* pVarDate) override;
    // ITavexSearchableEvent: the column of the stream's result list.
    STDMETHOD(GetItemAttributeValue)(ULONG localeID, int nColumnID, BSTR* pValue) override;
    // What both kind interfaces ask.
    STDMETHOD(GetNotes)(BSTR* pNotes) override;
    STDMETHOD(GetText2)(BSTR* pFolder) override;
    STDMETHOD(GetAudioNotePath)(BSTR* pFileName) override;
    STDMETHOD(GetScore)(int* pScore) override;
    STDMETHOD(GetScoreString)(BSTR* pText) override;
    // The caller lowers the pattern for a search without case, as for every
    // kind; each matching place reports the flag that selected it.
    STDMETHOD(MatchText)(BSTR bstrPattern, int* pWhich, int nFlags) override;
    // An edit the stream's next save must write.
    STDMETHOD(SetScore)(int nScore) override;

    // The stream that lists the event (no reference while only it holds
    // the event). Detaching gives back a reference taken for outside holders.
    void AttachStream(CTavexEditableStreamBase* stream);
    void DetachStream();
    CTavexEditableStreamBase* GetStream() const { return m_stream; }
    // Where the audio notes of the recording lie.
    void SetAudioNoteFolders(LPCWSTR baseFolder, LPCWSTR subFolder);

    int GetScoreValue() const { return m_score; }
    void SetScoreValue(int score) { m_score = score; }
    LONG GetRefCount() const { return m_refCount; }

    CTavexAnnotationEvent(const CTavexAnnotationEvent&) = delete;
    CTavexAnnotationEvent& operator=(const CTavexAnnotationEvent&) = delete;

protected:
    // eventType: the type id of the event's stream.
    CTavexAnnotationEvent(bool observer, const GUID& eventType);
    ~CTavexAnnotationEvent() override = default;

    // The type (the marker type, the task id) into *pType.
    HRESULT CopyType(int* pType) const;
    // Property nWhich (counted from 1) of the kind's properties into *pValue;
    // E_INVALIDARG for one it does not have.
    static HRESULT CopyProperty(int nWhich, int* pValue, std::initializer_list<int> properties);

    // The places of MatchText.
    static constexpr DWORD kMatchName = 0x800;
    static constexpr DWORD kMatchNotes = 0x1000;

    // The time GetTime reports; a failure when the event has none.
    virtual HRESULT FirstTime(LONGLONG* time) const = 0;
    // The study's text of a score on this event's scale.
    virtual HRESULT ScoreText(ITavexProject* project, int score, BSTR* pText) const = 0;
    // The flags of the places flags selects whose text matches the pattern
    // (null: no pattern).
    virtual int MatchedPlaces(const CString* pattern, DWORD flags) const = 0;
    // "(kind text) name" into *pName, the definition standing in for an
    // empty name; false when the text cannot be made.
    bool PutDisplayName(const CString& kindText, const CString& definition, BSTR* pName) const;
    // The text of the column of the stream's result list (0 the kind).
    virtual HRESULT ColumnText(ULONG localeID, int column, ITavexProject* project, BSTR* pValue) const = 0;
    // Where the stream lists nColumnID and the project; E_POINTER, or
    // E_FAIL without a stream, before that.
    HRESULT OpenColumn(int nColumnID, BSTR* pValue, int* column, ITavexProject** project) const;
    // The result-list text of the score: "not set" below 0, E_FAIL without a project.
    HRESULT ScoreColumnText(ULONG localeID, ITavexProject* project, BSTR* pValue) const;
    // Marks the stream edited, when there is one.
    void MarkStreamEdited();

    CTavexEditableStreamBase* m_stream = nullptr;
    int m_score = -1;

private:
    LONG m_refCount = 1;
};

extern template class CTavexAnnotationEvent<ITavexEventTask>;
