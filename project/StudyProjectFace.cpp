// The study as the readers' and the analysis engine's ITavexProject: its
// recordings, their application names, and the study's marker, task, score
// and survey definitions as BSTRs and SAFEARRAYs the caller owns.
#include <project/TavexStudy.h>

#include <analysis/AnalysisViews.h>
#include <project/ComArrays_p.h>
#include <project/QVXSorvaSession.h>

#include <config/MarkerMap.h>
#include <resources/manager/studyface_ids.h>

#include <platform/win/StringTable.h>

#include <algorithm>
#include <new>

using tavex::project::CopyToBstr;
using tavex::project::MakeBstrArray;
using tavex::project::MakeLongArray;
using tavex::project::MakeRangeArray;

namespace {

CString UndefinedTaskText()
{
    const LPCWSTR text = FindStringResource(IDS_UNDEFINED_TASK);
    return text ? CString(text) : CString();
}

// Frees both outputs this call filled and answers E_OUTOFMEMORY.
HRESULT FailBoth(BSTR* first, BSTR* second)
{
    for (BSTR* out : {first, second}) {
        if (out && *out) {
            SysFreeString(*out);
            *out = nullptr;
        }
    }
    return E_OUTOFMEMORY;
}

} // namespace

STDMETHODIMP CTavexStudy::GetRecording(GUID* pRecordingID, ITavexRecording** ppRecording)
{
    if (!pRecordingID || !ppRecording)
        return E_POINTER;
    const auto session = FindSession(*pRecordingID);
    if (!session)
        return E_INVALIDARG;
    *ppRecording = session.get();
    session->AddRef();
    return S_OK;
}

std::shared_ptr<IAnalysisSession> CTavexStudy::FindAnalysisSession(REFGUID recordingUUID)
{
    return FindSession(recordingUUID);
}

STDMETHODIMP CTavexStudy::GetAllAppNames(VARIANT* pNames)
{
    if (!pNames)
        return E_POINTER;
    std::vector<CString> names;
    try {
        std::vector<std::shared_ptr<QVXSorvaSession>> sessions;
        GetAllSessions(sessions);
        for (const auto& session : sessions) {
            const CStringArray& list = session->GetApplicationNames();
            for (INT_PTR i = 0; i < list.GetSize(); ++i)
                names.push_back(list.GetAt(i));
        }
        // Sorted and merged without regard to case; the first spelling met stays.
        std::stable_sort(names.begin(), names.end(),
                         [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; });
        names.erase(std::unique(names.begin(), names.end(),
                                [](const CString& a, const CString& b) { return a.CompareNoCase(b) == 0; }),
                    names.end());
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    SAFEARRAY* array = nullptr;
    const HRESULT hr = MakeBstrArray(names, &array);
    if (FAILED(hr))
        return E_OUTOFMEMORY;
    pNames->vt = VT_ARRAY | VT_BSTR;
    pNames->parray = array;
    return S_OK;
}

STDMETHODIMP CTavexStudy::EnumRecordings(IEnumTavexRecording** ppEnum)
{
    if (!ppEnum)
        return E_POINTER;
    try {
        std::vector<std::shared_ptr<QVXSorvaSession>> sessions;
        GetAllSessions(sessions);
        std::vector<ITavexRecording*> recordings;
        recordings.reserve(sessions.size());
        for (const auto& session : sessions)
            recordings.push_back(session.get());
        return CreateRecordingEnumerator(recordings, ppEnum);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

STDMETHODIMP CTavexStudy::GetMarkerStrings(ULONG, int nMarkerID, BSTR* pType, BSTR* pDefinition)
{
    if (!pType && !pDefinition)
        return E_POINTER;
    const CString typeText = MarkerTypeName(static_cast<DWORD>(nMarkerID));
    if (typeText.IsEmpty())
        return E_INVALIDARG;
    if (pType && FAILED(CopyToBstr(typeText, pType)))
        return E_OUTOFMEMORY;
    CString definition;
    if (!m_config.GetMarkerDefinition(static_cast<DWORD>(nMarkerID), definition))
        return S_FALSE;
    if (pDefinition && FAILED(CopyToBstr(definition, pDefinition)))
        return FailBoth(pType, pDefinition);
    return S_OK;
}

STDMETHODIMP CTavexStudy::GetMarkerScores(int nMarkerID, SAFEARRAY** ppScores)
{
    if (!ppScores)
        return E_POINTER;
    int first = 0;
    int last = -1;
    if (MarkerTypeName(static_cast<DWORD>(nMarkerID)).IsEmpty() ||
        !m_config.GetMarkerScoreRange(static_cast<DWORD>(nMarkerID), first, last))
        return E_INVALIDARG;
    return MakeRangeArray(first, last, ppScores);
}

STDMETHODIMP CTavexStudy::GetMarkerScoreString(int nMarkerID, int nScore, BSTR* pText)
{
    if (!pText)
        return E_POINTER;
    CString text;
    if (MarkerTypeName(static_cast<DWORD>(nMarkerID)).IsEmpty() ||
        !m_config.GetMarkerScoreName(static_cast<DWORD>(nMarkerID), nScore, text))
        return E_INVALIDARG;
    return CopyToBstr(text, pText);
}

STDMETHODIMP CTavexStudy::GetTaskIDs(SAFEARRAY** ppTaskIDs)
{
    if (!ppTaskIDs)
        return E_POINTER;
    CArray<LONG, LONG> ids;
    std::vector<LONG> values;
    try {
        if (!m_config.GetTaskIds(ids))
            return E_FAIL;
        values.assign(ids.GetData(), ids.GetData() + ids.GetSize());
    } catch (const std::bad_alloc&) {
        return E_FAIL;
    }
    return MakeLongArray(VT_UI4, values, ppTaskIDs);
}

STDMETHODIMP CTavexStudy::GetTaskDefinition(UINT nTaskID, BSTR* pName, BSTR* pDefinition)
{
    if (!pName && !pDefinition)
        return E_POINTER;
    const LONG id = static_cast<LONG>(nTaskID);
    HRESULT result = E_INVALIDARG;
    if (pName) {
        CString name;
        if (!m_config.GetTaskName(id, name))
            name = UndefinedTaskText();
        if (FAILED(CopyToBstr(name, pName)))
            return E_OUTOFMEMORY;
        result = S_OK;
    }
    if (pDefinition) {
        CString definition;
        if (!m_config.GetTaskDescription(id, definition))
            definition = UndefinedTaskText();
        if (FAILED(CopyToBstr(definition, pDefinition)))
            return FailBoth(pName, pDefinition);
        result = S_OK;
    }
    return result;
}

STDMETHODIMP CTavexStudy::GetTaskScores(UINT nTaskID, SAFEARRAY** ppScores)
{
    if (!ppScores)
        return E_POINTER;
    int first = 0;
    int last = -1;
    if (!m_config.GetTaskScoreRange(static_cast<LONG>(nTaskID), first, last))
        return E_INVALIDARG;
    return MakeRangeArray(first, last, ppScores);
}

STDMETHODIMP CTavexStudy::GetTaskScoreString(UINT nTaskID, int nScore, BSTR* pText)
{
    if (!pText)
        return E_POINTER;
    CString text;
    if (!m_config.GetTaskScoreName(static_cast<LONG>(nTaskID), nScore, text))
        return E_INVALIDARG;
    return CopyToBstr(text, pText);
}

// ---- survey: each works on a copy of the definition taken at the start ----

STDMETHODIMP CTavexStudy::GetSurveyQuestionTexts(LONG, SAFEARRAY** ppTexts)
{
    if (!ppTexts)
        return E_POINTER;
    try {
        const CSurveyConfig survey = m_config.m_survey;
        std::vector<CString> texts;
        for (INT_PTR i = 0; i < survey.GetQuestionCount(); ++i)
            texts.push_back(survey.GetQuestion(i).GetQuestion());
        return MakeBstrArray(texts, ppTexts);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

STDMETHODIMP CTavexStudy::GetSurveyQuestionTypes(LONG, SAFEARRAY** ppTypes)
{
    if (!ppTypes)
        return E_POINTER;
    try {
        const CSurveyConfig survey = m_config.m_survey;
        std::vector<LONG> styles;
        for (INT_PTR i = 0; i < survey.GetQuestionCount(); ++i)
            styles.push_back(static_cast<LONG>(survey.GetQuestion(i).GetStyle()));
        return MakeLongArray(VT_I4, styles, ppTypes);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

STDMETHODIMP CTavexStudy::GetSurveyChoices(LONG, SAFEARRAY** ppChoices)
{
    if (!ppChoices)
        return E_POINTER;
    SAFEARRAY* outer = nullptr;
    try {
        const CSurveyConfig survey = m_config.m_survey;
        const INT_PTR count = survey.GetQuestionCount();
        SAFEARRAYBOUND bound{static_cast<ULONG>(count), 0};
        outer = SafeArrayCreate(VT_VARIANT, 1, &bound);
        if (!outer)
            return E_OUTOFMEMORY;
        VARIANT* lists = nullptr;
        if (FAILED(SafeArrayAccessData(outer, reinterpret_cast<void**>(&lists)))) {
            SafeArrayDestroy(outer);
            return E_OUTOFMEMORY;
        }
        for (INT_PTR i = 0; i < count; ++i) {
            CStringArray choices;
            survey.GetQuestion(i).GetChoices(choices);
            std::vector<CString> texts(choices.GetData(), choices.GetData() + choices.GetSize());
            SAFEARRAY* inner = nullptr;
            if (FAILED(MakeBstrArray(texts, &inner))) {
                SafeArrayUnaccessData(outer);
                SafeArrayDestroy(outer);
                return E_OUTOFMEMORY;
            }
            lists[i].vt = VT_ARRAY | VT_BSTR;
            lists[i].parray = inner;
        }
        SafeArrayUnaccessData(outer);
    } catch (const std::bad_alloc&) {
        if (outer)
            SafeArrayDestroy(outer);
        return E_OUTOFMEMORY;
    }
    *ppChoices = outer;
    return S_OK;
}

STDMETHODIMP CTavexStudy::GetSurveyOption(LONG, int* pCount)
{
    if (!pCount)
        return E_POINTER;
    *pCount = static_cast<int>(m_config.m_survey.GetQuestionCount());
    return S_OK;
}

STDMETHODIMP CTavexStudy::GetSurveyQuestionValues(LONG, SAFEARRAY** ppCounts)
{
    if (!ppCounts)
        return E_POINTER;
    try {
        const CSurveyConfig survey = m_config.m_survey;
        std::vector<LONG> counts;
        for (INT_PTR i = 0; i < survey.GetQuestionCount(); ++i)
            counts.push_back(static_cast<LONG>(survey.GetQuestion(i).GetChoiceCount()));
        return MakeLongArray(VT_UI4, counts, ppCounts);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

STDMETHODIMP CTavexStudy::GetSurveyOption2(LONG, int* pType)
{
    if (!pType)
        return E_POINTER;
    *pType = static_cast<int>(m_config.m_survey.GetType());
    return S_OK;
}
