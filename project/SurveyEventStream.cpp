/*
 * Presents an answered survey to COM callers as a list of question events. Create copies the
 * survey definition, pairs question i with answer i and makes one event object for each pair. The
 * stream owns these objects, and AddRef and Release on an event act on the stream's counter, so
 * stream and events are destroyed together. EnumEvents hands out the same event objects through an
 * enumerator that gets the stream as its owner. The getters defined here reject a null out pointer
 * with E_POINTER.
 */
#include <project/SurveyEventStream.h>

#include <analysis/AnalysisEnumerators.h>
#include <project/ComArrays_p.h>

#include <resources/manager/studyface_ids.h>

#include <platform/com/Unknown.h>
#include <platform/win/StringTable.h>

#include <new>

using tavex::project::CopyToBstr;
using tavex::project::TEnumTavexArray;

// The raw event pointers carry no ownership, so owner must be the object that keeps them alive;
// for survey events that is their stream.
HRESULT CreateSurveyEventEnumerator(const std::vector<ITavexEvent*>& events, IUnknown* owner, IEnumTavexEvent** ppEnum)
{
    return TEnumTavexArray<IEnumTavexEvent, ITavexEvent, E_INVALIDARG>::Create(events, 0, ppEnum, owner);
}

// ---- question event ----

CTavexEventSurveyQuestion::CTavexEventSurveyQuestion(CTavexEventStreamSurvey* stream, const CUserSurveyItem& question,
                                                     const CBaseConfigItemAnswer& answer)
    : CUserSurveyItem(question), m_stream(stream), m_answer(answer)
{
}

STDMETHODIMP CTavexEventSurveyQuestion::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    // All three ids yield the same pointer. The class also derives from CUserSurveyItem, so the
    // cast selects the interface part of the object.
    if (riid == IID_IUnknown || riid == __uuidof(ITavexEvent) || riid == __uuidof(ITavexEventSurveyQuestion)) {
        *ppv = static_cast<ITavexEventSurveyQuestion*>(this);
        // The reference lands on the stream, so a caller who keeps just this event also keeps its
        // sibling events alive.
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

// m_stream is a plain pointer, valid because the stream deletes its events itself. If each event
// held a counted reference, the stream's count could not reach zero.
STDMETHODIMP_(ULONG) CTavexEventSurveyQuestion::AddRef()
{
    return m_stream->AddRef();
}

STDMETHODIMP_(ULONG) CTavexEventSurveyQuestion::Release()
{
    // If this was the last reference, the stream deletes itself and this event with it, so no
    // member may be touched after the call.
    return m_stream->Release();
}

STDMETHODIMP CTavexEventSurveyQuestion::GetQuestionStyle(VARIANT* pStyle)
{
    if (!pStyle)
        return E_POINTER;
    // The tag tells the reader which union member is valid, so vt and lVal must change together.
    // Earlier content of the VARIANT is overwritten, not cleared.
    pStyle->vt = VT_I4;
    pStyle->lVal = static_cast<LONG>(GetStyle());
    return S_OK;
}

STDMETHODIMP CTavexEventSurveyQuestion::GetQuestionText(BSTR* pText)
{
    return pText ? CopyToBstr(m_question, pText) : E_POINTER;
}

STDMETHODIMP CTavexEventSurveyQuestion::GetChoices(SAFEARRAY** ppChoices)
{
    if (!ppChoices)
        return E_POINTER;
    // An exception must not cross a COM boundary, so running out of memory becomes a result code.
    try {
        std::vector<CString> texts(m_choices.GetSize());
        for (INT_PTR i = 0; i < m_choices.GetSize(); ++i)
            texts[static_cast<std::size_t>(i)] = m_choices.GetAt(i);
        return tavex::project::MakeBstrArray(texts, ppChoices);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

STDMETHODIMP CTavexEventSurveyQuestion::GetChoiceCount(int* pCount)
{
    if (!pCount)
        return E_POINTER;
    *pCount = static_cast<int>(m_choices.GetSize());
    return S_OK;
}

STDMETHODIMP CTavexEventSurveyQuestion::GetRadioMinLabel(BSTR* pLabel)
{
    return pLabel ? CopyToBstr(m_radioMin, pLabel) : E_POINTER;
}

STDMETHODIMP CTavexEventSurveyQuestion::GetRadioMaxLabel(BSTR* pLabel)
{
    return pLabel ? CopyToBstr(m_radioMax, pLabel) : E_POINTER;
}

STDMETHODIMP CTavexEventSurveyQuestion::GetAnswerText(BSTR* pText)
{
    return pText ? CopyToBstr(m_answer.m_editAnswer, pText) : E_POINTER;
}

// Returns the stored values as doubles in stored order: 0 and 2 come out as 0.0 and 2.0. With
// nothing selected the call succeeds with an array of no elements.
STDMETHODIMP CTavexEventSurveyQuestion::GetSelectedChoices(SAFEARRAY** ppChoices)
{
    if (!ppChoices)
        return E_POINTER;
    // The element count comes first and the lower bound second, so the array is zero-based.
    SAFEARRAYBOUND bound{static_cast<ULONG>(m_answer.m_choices.GetSize()), 0};
    SAFEARRAY* array = SafeArrayCreate(VT_R8, 1, &bound);
    if (!array)
        return E_OUTOFMEMORY;
    double* data = nullptr;
    // The caller has not received the array yet, so it must be destroyed here on failure.
    if (FAILED(SafeArrayAccessData(array, reinterpret_cast<void**>(&data)))) {
        SafeArrayDestroy(array);
        return E_FAIL;
    }
    for (INT_PTR i = 0; i < m_answer.m_choices.GetSize(); ++i)
        data[i] = static_cast<double>(m_answer.m_choices.GetAt(i));
    // Access locks the array, and a locked array cannot be destroyed, so it is unlocked before the
    // caller gets it.
    SafeArrayUnaccessData(array);
    *ppChoices = array;
    return S_OK;
}

// ---- stream ----

CTavexEventStreamSurvey::CTavexEventStreamSurvey(const CSurveyConfig& survey) : CSurveyConfig(survey) {}

CTavexEventStreamSurvey::~CTavexEventStreamSurvey()
{
    for (CTavexEventSurveyQuestion* event : m_events)
        delete event;
}

// The count starts at 1, which is the caller's reference; the events add none. Three questions
// with two answers still give a stream, but one without question events.
CTavexEventStreamSurvey* CTavexEventStreamSurvey::Create(const CSurveyConfig& survey,
                                                         const std::vector<CBaseConfigItemAnswer>& answers)
{
    CTavexEventStreamSurvey* stream = nullptr;
    try {
        stream = new CTavexEventStreamSurvey(survey);
        const INT_PTR count = stream->GetQuestionCount();
        if (static_cast<std::size_t>(count) == answers.size()) {
            // With the room reserved, push_back does not allocate, so an event just made cannot be
            // lost to an exception before m_events holds it.
            stream->m_events.reserve(answers.size());
            for (INT_PTR i = 0; i < count; ++i)
                stream->m_events.push_back(new CTavexEventSurveyQuestion(stream, stream->GetQuestion(i),
                                                                         answers[static_cast<std::size_t>(i)]));
        }
        return stream;
    } catch (const std::bad_alloc&) {
        // Nobody else has the pointer yet, so it is deleted directly. The destructor frees the
        // events made so far, and a null stream is harmless to delete.
        delete stream;
        return nullptr;
    }
}

STDMETHODIMP CTavexEventStreamSurvey::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == __uuidof(ITavexEventStream) || riid == __uuidof(ITavexEventStreamSurvey)) {
        *ppv = static_cast<ITavexEventStreamSurvey*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CTavexEventStreamSurvey::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&m_ref));
}

STDMETHODIMP_(ULONG) CTavexEventStreamSurvey::Release()
{
    // The result of the decrement is kept because m_ref is gone once the object is deleted.
    const LONG left = InterlockedDecrement(&m_ref);
    if (left == 0)
        delete this;
    return static_cast<ULONG>(left);
}

STDMETHODIMP CTavexEventStreamSurvey::EnumEvents(IEnumTavexEvent** ppEnum)
{
    if (!ppEnum)
        return E_POINTER;
    try {
        std::vector<ITavexEvent*> events;
        events.reserve(m_events.size());
        for (CTavexEventSurveyQuestion* event : m_events)
            events.push_back(static_cast<ITavexEventSurveyQuestion*>(event));
        return CreateSurveyEventEnumerator(events, static_cast<ITavexEventStreamSurvey*>(this), ppEnum);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

STDMETHODIMP CTavexEventStreamSurvey::GetEventCount(ULONG* pCount)
{
    if (!pCount)
        return E_POINTER;
    *pCount = static_cast<ULONG>(GetQuestionCount());
    return S_OK;
}

STDMETHODIMP CTavexEventStreamSurvey::GetEventStreamID(GUID* pStreamID)
{
    if (!pStreamID)
        return E_POINTER;
    *pStreamID = GUID_SurveyEventStream;
    return S_OK;
}

STDMETHODIMP CTavexEventStreamSurvey::GetStreamName(ULONG localeID, BSTR* pName)
{
    if (!pName)
        return E_POINTER;
    // The low 16 bits of a locale id are its language id: 0x10407 becomes 0x0407.
    const LPCWSTR text = FindStringResource(IDS_SURVEY_STREAM_NAME, static_cast<LANGID>(localeID & 0xFFFF));
    if (!text || !*text)
        return E_FAIL;
    return CopyToBstr(CString(text), pName);
}

STDMETHODIMP CTavexEventStreamSurvey::GetSurveyType(int* pType)
{
    if (!pType)
        return E_POINTER;
    *pType = static_cast<int>(GetType());
    return S_OK;
}

STDMETHODIMP CTavexEventStreamSurvey::GetSurveyInstructions(BSTR* pInstructions)
{
    if (!pInstructions)
        return E_POINTER;
    return CopyToBstr(GetInstructions(), pInstructions);
}
