#include <eventreaders/CTavexMarkerEvent.h>
#include <eventreaders/DetailsDialogs_p.h>
#include <eventreaders/MarkerDetailsDlg.h>

#include <platform/win/MessageBox.h>

#include <eventreaders/AnnotationEvents_p.h>
#include <eventreaders/CTavexEditableStreamBase.h>
#include <eventreaders/EventTexts.h>

#include <resources/eventreader/annotation_ids.h>

using namespace tavex::eventreaders;

namespace {

constexpr DWORD kMatchCreator = 0x2000;
constexpr DWORD kFirstVersionWithScore = 0x10101;

} // namespace

CTavexMarkerEvent::CTavexMarkerEvent(bool observer) : CTavexAnnotationEvent(observer, GUID_MarkerEventStream) {}

HRESULT CTavexMarkerEvent::FirstTime(LONGLONG* time) const
{
    *time = m_time;
    return S_OK;
}

HRESULT CTavexMarkerEvent::ScoreText(ITavexProject* project, int score, BSTR* pText) const
{
    return project->GetMarkerScoreString(m_markerType, score, pText);
}

STDMETHODIMP CTavexMarkerEvent::GetTimeRange(VARIANT* pVarStartTimes, VARIANT* pVarEndTimes)
{
    if (!pVarStartTimes && !pVarEndTimes)
        return E_POINTER;
    if (pVarEndTimes)
        VariantInit(pVarEndTimes);
    if (pVarStartTimes) {
        const HRESULT hr = TimeArray(&m_time, 1, pVarStartTimes);
        if (FAILED(hr))
            return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CTavexMarkerEvent::ColumnText(ULONG localeID, int column, ITavexProject* project, BSTR* pValue) const
{
    switch (column) {
    case 0:
        return LoadColumnText(localeID, IDS_ANN_VALUE_MARKER, pValue);
    case 1:
        return CopyText(m_name, pValue, E_OUTOFMEMORY);
    case 2:
        return CopyText(m_textNote, pValue, E_OUTOFMEMORY);
    case 3:
        return CopyText(m_creator, pValue, E_OUTOFMEMORY);
    case 4:
        return project ? project->GetMarkerStrings(localeID, m_markerType, pValue, nullptr) : E_FAIL;
    case 5:
        return project ? project->GetMarkerStrings(localeID, m_markerType, nullptr, pValue) : E_FAIL;
    case 6: {
        const UINT place = (m_flags & kAnnotationMadeInRecorder) ? IDS_ANN_VALUE_RECORDER
                           : (m_flags & FlagObserver)            ? IDS_ANN_VALUE_OBSERVER
                                                                 : IDS_ANN_VALUE_MANAGER;
        return LoadColumnText(localeID, place, pValue);
    }
    case 7:
        return ScoreColumnText(localeID, project, pValue);
    default:
        return E_INVALIDARG;
    }
}

STDMETHODIMP CTavexMarkerEvent::GetMarkerType(int* pType)
{
    return CopyType(pType);
}

STDMETHODIMP CTavexMarkerEvent::GetName(BSTR* pName)
{
    return CSessionAnnotation::GetName(pName);
}

STDMETHODIMP CTavexMarkerEvent::GetCreator(BSTR* pCreator)
{
    return CopyText(m_creator, pCreator, E_FAIL);
}

STDMETHODIMP CTavexMarkerEvent::GetMarkerProperty(int nWhich, int* pValue)
{
    const int place = (m_flags & kAnnotationMadeInRecorder) ? 2 : (m_flags & FlagObserver) ? 1 : 0;
    return CopyProperty(nWhich, pValue, {static_cast<int>(m_markerType), place});
}

int CTavexMarkerEvent::MatchedPlaces(const CString* pattern, DWORD flags) const
{
    int which = 0;
    const struct {
        DWORD flag;
        const CString& text;
    } places[] = {{kMatchName, m_name}, {kMatchNotes, m_textNote}, {kMatchCreator, m_creator}};
    for (const auto& place : places) {
        if ((flags & place.flag) && MatchEventText(&place.text, pattern, flags))
            which |= static_cast<int>(place.flag);
    }
    return which;
}

STDMETHODIMP CTavexMarkerEvent::SetMarkerType(int nType)
{
    if (nType < 0 || nType > kLastMarkerType)
        return E_INVALIDARG;
    CSessionAnnotation::SetMarkerType(nType);
    // A change through the event (a recording joining another study) is an
    // edit the stream's next save must write, as for tasks.
    MarkStreamEdited();
    return S_OK;
}

void CTavexMarkerEvent::Serialize(CArchive& ar, DWORD version)
{
    CSessionAnnotation::Serialize(ar, version);
    if (ar.IsStoring()) {
        ar << static_cast<LONG>(m_score);
        return;
    }
    LONG score = -1;
    if (version >= kFirstVersionWithScore)
        ar >> score;
    m_score = static_cast<int>(score);
}

bool CTavexMarkerEvent::IsSameAs(const CTavexMarkerEvent& other) const
{
    return static_cast<const CSessionAnnotation&>(*this) == static_cast<const CSessionAnnotation&>(other) &&
           m_score == other.m_score;
}

bool CTavexMarkerEvent::GetDisplayName(ULONG localeID, BSTR* pName, ITavexProject* project) const
{
    if (!project || !pName)
        return false;
    CComBSTR typeText;
    CComBSTR definition;
    if (FAILED(project->GetMarkerStrings(localeID, static_cast<int>(m_markerType), &typeText, &definition)))
        return false;
    CString first = typeText.ToCString();
    if (m_markerType == 0)
        first.TrimLeft();
    return PutDisplayName(first, definition.ToCString(), pName);
}

// ---- editing ----

using tavex::eventreaders::details::OfferNewFolder;

int CTavexMarkerEvent::Edit(ITavexProject* project, ITavexRecording* recording, LANGID language, LONGLONG playerTime,
                            bool isNew, HWND parent)
{
    if (!recording)
        return IDCANCEL;
    if (isNew && GetNameText().IsEmpty()) {
        CString name;
        name.LoadString(IDS_ANN_DEFAULT_MARKER_NAME);
        SetName(name);
    }
    CSessionAnnotation result(*this);
    int score = m_score;
    CSessionAnnotation start(*this);
    int startScore = m_score;
    for (;;) {
        CMarkerDetailsDlg dialog(start, startScore, language, nullptr, project, recording, playerTime, parent);
        const INT_PTR answer = dialog.DoModal();
        if (answer != IDOK)
            return static_cast<int>(answer);
        dialog.GetResult(result, score);
        if (static_cast<const CSessionAnnotation&>(*this) == result && score == m_score)
            return IDOK;
        if (OfferNewFolder(recording, GUID_MarkerEventStream, IDS_ANN_FOLDER_ROOT_MARKERS, result.GetFolderText(),
                           GetFolderText()))
            break;
        // No: the dialog again, with what the user entered.
        start = result;
        startScore = score;
    }
    static_cast<CSessionAnnotation&>(*this) = result;
    m_score = score;
    return IDOK;
}
