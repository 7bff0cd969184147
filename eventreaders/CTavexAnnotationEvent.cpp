/*
 * Gives markers and tasks their shared COM behaviour: reference counting tied to the stream,
 * access to time, notes and score, and text for the result list. What differs by kind goes through
 * virtual calls: GetTime asks FirstTime, MatchText asks MatchedPlaces, and GetItemAttributeValue
 * asks ColumnText once OpenColumn has looked up the column. The count and the stream link are
 * handled together by helper functions, so m_refCount and m_stream must not be altered separately.
 * Column and score texts need an attached stream, since the project is reached through it.
 */
#include <eventreaders/CTavexAnnotationEvent.h>

#include <eventreaders/AnnotationEvents_p.h>
#include <eventreaders/CTavexEditableStreamBase.h>

#include <resources/eventreader/annotation_ids.h>

using namespace tavex::eventreaders;

// eventType is kept as a reference in the base class, so the GUID must outlive the event. The
// count starts at 1, which is the reference the stream takes over when the event is added.
template <class Kind>
CTavexAnnotationEvent<Kind>::CTavexAnnotationEvent(bool observer, const GUID& eventType)
    : CTavexWindowlessEvent<Kind>(eventType), CSessionAnnotation(observer)
{
}

template <class Kind> STDMETHODIMP CTavexAnnotationEvent<Kind>::QueryInterface(REFIID riid, void** ppv)
{
    return QueryAnnotationEvent<Kind>(this, riid, ppv);
}

template <class Kind> STDMETHODIMP_(ULONG) CTavexAnnotationEvent<Kind>::AddRef()
{
    return AddAnnotationRef(m_refCount, m_stream);
}

template <class Kind> STDMETHODIMP_(ULONG) CTavexAnnotationEvent<Kind>::Release()
{
    // The count is kept in a local, because after the delete no member may be read.
    const LONG count = ReleaseAnnotationRef(m_refCount, m_stream);
    if (count == 0)
        delete this;
    return static_cast<ULONG>(count);
}

template <class Kind> void CTavexAnnotationEvent<Kind>::AttachStream(CTavexEditableStreamBase* stream)
{
    AttachAnnotationStream(m_refCount, m_stream, stream);
}

template <class Kind> void CTavexAnnotationEvent<Kind>::DetachStream()
{
    DetachAnnotationStream(m_refCount, m_stream);
}

template <class Kind> void CTavexAnnotationEvent<Kind>::SetAudioNoteFolders(LPCWSTR baseFolder, LPCWSTR subFolder)
{
    m_audioNote.SetSubFolder(subFolder);
    SetAudioNoteBaseFolder(baseFolder);
}

template <class Kind> STDMETHODIMP CTavexAnnotationEvent<Kind>::GetTime(VARIANT* pVarElapsed, VARIANT* pVarDate)
{
    if (!pVarElapsed && !pVarDate)
        return E_POINTER;
    LONGLONG time = 0;
    // A time is needed even when only the date is asked for: without one, both outputs stay
    // untouched.
    if (FAILED(FirstTime(&time)))
        return E_FAIL;
    if (pVarElapsed)
        PutI8(pVarElapsed, time);
    if (pVarDate)
        PutLocalDate(pVarDate, m_created);
    return S_OK;
}

template <class Kind>
STDMETHODIMP CTavexAnnotationEvent<Kind>::GetItemAttributeValue(ULONG localeID, int nColumnID, BSTR* pValue)
{
    int column = -1;
    ITavexProject* project = nullptr;
    const HRESULT hr = OpenColumn(nColumnID, pValue, &column, &project);
    return FAILED(hr) ? hr : ColumnText(localeID, column, project, pValue);
}

template <class Kind>
HRESULT CTavexAnnotationEvent<Kind>::OpenColumn(int nColumnID, BSTR* pValue, int* column, ITavexProject** project) const
{
    if (!pValue)
        return E_POINTER;
    *pValue = nullptr;
    if (!m_stream)
        return E_FAIL;
    *project = m_stream->GetOwnerProject();
    *column = m_stream->FindDisplayColumn(nColumnID);
    return S_OK;
}

template <class Kind> STDMETHODIMP CTavexAnnotationEvent<Kind>::MatchText(BSTR bstrPattern, int* pWhich, int nFlags)
{
    if (!pWhich)
        return E_POINTER;
    // A null pattern and an empty one stay distinct: null reaches MatchedPlaces as no pattern, an
    // empty BSTR as an empty string.
    const CString pattern = bstrPattern ? CStringFromBSTR(bstrPattern) : CString();
    *pWhich = MatchedPlaces(bstrPattern ? &pattern : nullptr, static_cast<DWORD>(nFlags));
    return S_OK;
}

template <class Kind> HRESULT CTavexAnnotationEvent<Kind>::CopyType(int* pType) const
{
    if (!pType)
        return E_POINTER;
    *pType = static_cast<int>(m_markerType);
    return S_OK;
}

template <class Kind>
HRESULT CTavexAnnotationEvent<Kind>::CopyProperty(int nWhich, int* pValue, std::initializer_list<int> properties)
{
    if (!pValue)
        return E_POINTER;
    // With three properties, 1 to 3 pick the first to the third, while 0 and 4 give E_INVALIDARG
    // and leave *pValue as it was.
    if (nWhich < 1 || static_cast<std::size_t>(nWhich) > properties.size())
        return E_INVALIDARG;
    *pValue = properties.begin()[nWhich - 1];
    return S_OK;
}

template <class Kind> STDMETHODIMP CTavexAnnotationEvent<Kind>::GetNotes(BSTR* pNotes)
{
    return CopyText(m_textNote, pNotes, E_FAIL);
}

template <class Kind> STDMETHODIMP CTavexAnnotationEvent<Kind>::GetText2(BSTR* pFolder)
{
    return CSessionAnnotation::GetFolder(pFolder);
}

template <class Kind> STDMETHODIMP CTavexAnnotationEvent<Kind>::GetAudioNotePath(BSTR* pFileName)
{
    return CopyAudioNotePath(m_audioNote.GetFileName(), pFileName);
}

template <class Kind> STDMETHODIMP CTavexAnnotationEvent<Kind>::GetScore(int* pScore)
{
    if (!pScore)
        return E_POINTER;
    *pScore = m_score;
    return S_OK;
}

template <class Kind> STDMETHODIMP CTavexAnnotationEvent<Kind>::GetScoreString(BSTR* pText)
{
    if (!pText)
        return E_POINTER;
    *pText = nullptr;
    ITavexProject* project = m_stream ? m_stream->GetOwnerProject() : nullptr;
    if (!project)
        return E_FAIL;
    return ScoreText(project, m_score, pText);
}

template <class Kind> STDMETHODIMP CTavexAnnotationEvent<Kind>::SetScore(int nScore)
{
    // Any value is accepted, and one below 0 makes the score read as not set in the result list.
    // SetScoreValue stores without marking the stream edited.
    m_score = nScore;
    MarkStreamEdited();
    return S_OK;
}

template <class Kind>
HRESULT CTavexAnnotationEvent<Kind>::ScoreColumnText(ULONG localeID, ITavexProject* project, BSTR* pValue) const
{
    // Tested before the project, so an unset score has its text even when no project is there.
    if (m_score < 0)
        return LoadColumnText(localeID, IDS_ANN_SCORE_NOT_SET, pValue);
    return project ? ScoreText(project, m_score, pValue) : E_FAIL;
}

template <class Kind>
bool CTavexAnnotationEvent<Kind>::PutDisplayName(const CString& kindText, const CString& definition, BSTR* pName) const
{
    // With the kind text "Marker", an empty name and the definition "Error", the result is
    // "(Marker) Error".
    const CString& name = m_name.IsEmpty() ? definition : m_name;
    CString text;
    text.Format(u"(%s) %s", kindText.GetString(), name.GetString());
    *pName = AllocSysString(text);
    return *pName != nullptr;
}

template <class Kind> void CTavexAnnotationEvent<Kind>::MarkStreamEdited()
{
    if (m_stream)
        m_stream->MarkEdited();
}

// The member bodies stand in this source file, not in the header, so a further Kind needs its own
// instantiation here.
template class CTavexAnnotationEvent<ITavexEventMarker>;
template class CTavexAnnotationEvent<ITavexEventTask>;
