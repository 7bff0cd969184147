// The recording's component face to the event readers and the analysis
// engine (ITavexRecording, and the recording as one task). Its reference
// count ties into shared ownership: an open recording holds itself until the
// count returns to 0.
// Tests: tests/test_recording_host.cpp.
#include <project/QVXSorvaSession.h>

#include <project/ManagerProject.h>
#include <project/RecordingHost_p.h>
#include <project/SurveyStream_p.h>
#include <project/TavexStudy.h>

#include <search/QueryArray.h>

#include <resources/manager/config_ids.h>

using tavex::project::CopyToBstr;
using tavex::project::MakeVector;
using tavex::project::SetI8;

inline constexpr GUID GUID_VideoClipStream = tavex::com::GuidLiteral("{F0F05E37-EE0E-4BB4-B2EA-B4235222F14E}");

namespace {

bool Writable(const void* pointer)
{
    return pointer != nullptr;
}

// The tree-folder kind of a stream id; 0 for any other id.
DWORD FolderKindOfStream(const GUID& id)
{
    if (id == GUID_MarkerEventStream)
        return QVXSorvaSession::KindMarkers;
    if (id == GUID_TaskEventStream)
        return QVXSorvaSession::KindTasks;
    if (id == GUID_SegmentStream)
        return QVXSorvaSession::KindSegments;
    if (id == GUID_VideoClipStream)
        return QVXSorvaSession::KindVideoClips;
    return 0;
}

} // namespace

STDMETHODIMP QVXSorvaSession::QueryInterface(REFIID riid, void** ppv)
{
    if (!Writable(ppv))
        return E_POINTER;
    *ppv = nullptr;
    if (riid == __uuidof(IUnknown) || riid == __uuidof(ITavexRecording)) {
        *ppv = static_cast<ITavexRecording*>(this);
    } else if (riid == __uuidof(ITavexEventTask)) {
        *ppv = static_cast<ITavexEventTask*>(&m_taskFace);
    } else {
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) QVXSorvaSession::AddRef()
{
    return ++m_refCount;
}

STDMETHODIMP_(ULONG) QVXSorvaSession::Release()
{
    if (m_refCount == 0)
        return 0;
    const ULONG count = --m_refCount;
    if (count == 0) {
        // Dropping the self reference may destroy this object: take it out
        // first and let it go last.
        std::shared_ptr<QVXSorvaSession> self = std::move(m_self);
        m_self.reset();
        self.reset();
    }
    return count;
}

STDMETHODIMP QVXSorvaSession::GetName(BSTR* pName)
{
    if (!Writable(pName))
        return E_POINTER;
    return CopyToBstr(m_name, pName);
}

STDMETHODIMP QVXSorvaSession::GetDescription(BSTR* pDescription)
{
    if (!Writable(pDescription))
        return E_POINTER;
    return CopyToBstr(m_description, pDescription);
}

STDMETHODIMP QVXSorvaSession::GetRecordingUUID(GUID* pUuid)
{
    if (!Writable(pUuid))
        return E_POINTER;
    *pUuid = m_guid;
    return S_OK;
}

STDMETHODIMP QVXSorvaSession::GetDataStream(GUID* pStreamID, ITavexEventStream** ppStream)
{
    if (!pStreamID || !Writable(ppStream))
        return E_POINTER;
    *ppStream = nullptr;
    if (*pStreamID == GUID_SurveyEventStream) {
        if (!m_surveyStream) {
            CTavexStudy* study = m_project ? m_project->FindStudyOfSession(m_guid) : nullptr;
            if (!study)
                return E_FAIL;
            m_surveyStream.Attach(tavex::project::CreateSurveyStream(study->GetStudyConfig().m_survey, m_answers));
            if (!m_surveyStream)
                return E_FAIL;
        }
        *ppStream = m_surveyStream;
        (*ppStream)->AddRef();
        return S_OK;
    }
    *ppStream = FindStream(*pStreamID);
    if (!*ppStream)
        return E_INVALIDARG;
    (*ppStream)->AddRef();
    return S_OK;
}

STDMETHODIMP QVXSorvaSession::GetAppTags(BSTR bstrName, VARIANT_BOOL bFriendlyName, VARIANT* pTags)
{
    if (!Writable(pTags))
        return E_POINTER;
    VariantInit(pTags);
    CString name = CStringFromBSTR(bstrName);
    if (bFriendlyName && m_project)
        m_project->AliasToAppName(name);
    std::vector<LONG> tags;
    CString program;
    for (int i = 0; m_summary.GetApplicationName(program, i); ++i)
        if (program.CompareNoCase(name) == 0)
            tags.push_back(i);
    if (tags.empty())
        return S_OK;
    SAFEARRAY* array = MakeVector<LONG>(VT_I4, tags);
    if (!array)
        return E_OUTOFMEMORY;
    pTags->vt = VT_ARRAY | VT_I4;
    pTags->parray = array;
    return S_OK;
}

STDMETHODIMP QVXSorvaSession::GetAppName(int nTag, BSTR* pExeName, BSTR* pFriendlyName)
{
    if (!Writable(pExeName) && !Writable(pFriendlyName))
        return E_POINTER;
    if (pExeName)
        *pExeName = nullptr;
    if (pFriendlyName)
        *pFriendlyName = nullptr;
    CString program;
    if (!m_summary.GetApplicationName(program, nTag))
        return E_INVALIDARG;
    if (pExeName && FAILED(CopyToBstr(program, pExeName)))
        return E_OUTOFMEMORY;
    if (!pFriendlyName)
        return S_OK;
    CString friendly = program;
    const bool aliased = m_project && m_project->AppNameToAlias(friendly);
    if (!aliased)
        friendly = program;
    if (FAILED(CopyToBstr(friendly, pFriendlyName))) {
        if (pExeName) {
            SysFreeString(*pExeName);
            *pExeName = nullptr;
        }
        return E_OUTOFMEMORY;
    }
    return aliased ? S_OK : S_FALSE;
}

STDMETHODIMP QVXSorvaSession::GetFrameDuration(VARIANT* pDuration)
{
    if (!Writable(pDuration))
        return E_POINTER;
    // Whole milliseconds only: 66.67 ms gives 660,000.
    SetI8(pDuration, static_cast<LONGLONG>(m_frameDuration) * 10000);
    return S_OK;
}

STDMETHODIMP QVXSorvaSession::GetRemoteViewerName(int nTag, BSTR* pName)
{
    if (!Writable(pName))
        return E_POINTER;
    *pName = nullptr;
    CString name;
    if (nTag == -2)
        name.LoadString(IDS_REMOTE_USER_COM);
    else if (!m_summary.GetRemoteUserName(name, nTag))
        return E_INVALIDARG;
    return CopyToBstr(name, pName);
}

STDMETHODIMP QVXSorvaSession::GetChatUserName(int nTag, BSTR* pName)
{
    if (!Writable(pName))
        return E_POINTER;
    *pName = nullptr;
    _CHAT_USER user;
    if (!m_summary.GetChatUser(user, static_cast<DWORD>(nTag)))
        return E_INVALIDARG;
    return CopyToBstr(user.name, pName);
}

STDMETHODIMP QVXSorvaSession::GetTreeviewStreamFolders(GUID* pStreamID, SAFEARRAY** ppFolders)
{
    if (!pStreamID || !Writable(ppFolders))
        return E_POINTER;
    *ppFolders = nullptr;
    const DWORD kind = FolderKindOfStream(*pStreamID);
    const CStringArray* folders = kind ? GetTreeFolders(kind) : nullptr;
    if (!folders)
        return E_INVALIDARG;
    SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(folders->GetSize()));
    if (!array)
        return E_OUTOFMEMORY;
    for (LONG i = 0; i < static_cast<LONG>(folders->GetSize()); ++i) {
        BSTR text = nullptr;
        if (FAILED(CopyToBstr(folders->GetAt(i), &text)) || FAILED(SafeArrayPutElement(array, &i, text))) {
            SysFreeString(text);
            SafeArrayDestroy(array);
            return E_OUTOFMEMORY;
        }
        SysFreeString(text);
    }
    *ppFolders = array;
    return S_OK;
}

STDMETHODIMP QVXSorvaSession::AddTreeviewStreamFolder(GUID* pStreamID, BSTR bstrPath)
{
    if (!pStreamID)
        return E_POINTER;
    const DWORD kind = FolderKindOfStream(*pStreamID);
    if (!kind)
        return E_INVALIDARG;
    AddTreeFolder(CStringFromBSTR(bstrPath), kind);
    return S_OK;
}

STDMETHODIMP QVXSorvaSession::GetRecordingLength(VARIANT* pLength)
{
    if (!Writable(pLength))
        return E_POINTER;
    SetI8(pLength, GetDuration(true));
    return S_OK;
}

STDMETHODIMP QVXSorvaSession::WndClassNameToTag(BSTR bstrName, int* pTag)
{
    if (!Writable(pTag))
        return E_POINTER;
    int index = -1;
    if (m_summary.FindWndClass(CStringFromBSTR(bstrName), &index) != 0)
        return E_INVALIDARG;
    *pTag = index;
    return S_OK;
}

STDMETHODIMP QVXSorvaSession::WndClassTagToName(int nTag, ULONG, VARIANT_BOOL, BSTR* pName)
{
    if (!Writable(pName))
        return E_POINTER;
    *pName = nullptr;
    CString name;
    if (m_summary.GetWndClassName(nTag, name) != 0)
        return E_INVALIDARG;
    return CopyToBstr(name, pName);
}

// ---- the recording as one task ----

STDMETHODIMP CRecordingTaskFace::QueryInterface(REFIID riid, void** ppv)
{
    return m_recording.QueryInterface(riid, ppv);
}

STDMETHODIMP_(ULONG) CRecordingTaskFace::AddRef()
{
    return m_recording.AddRef();
}

STDMETHODIMP_(ULONG) CRecordingTaskFace::Release()
{
    return m_recording.Release();
}

STDMETHODIMP CRecordingTaskFace::GetTaskID(int* pTaskID)
{
    if (!Writable(pTaskID))
        return E_POINTER;
    *pTaskID = -1;
    return S_OK;
}

STDMETHODIMP CRecordingTaskFace::GetTaskName(BSTR* pName)
{
    return m_recording.GetName(pName);
}

STDMETHODIMP CRecordingTaskFace::GetNotes(BSTR* pNotes)
{
    return m_recording.GetDescription(pNotes);
}

STDMETHODIMP CRecordingTaskFace::GetSegmentCount(int* pCount)
{
    if (!Writable(pCount))
        return E_POINTER;
    *pCount = 1;
    return S_OK;
}

STDMETHODIMP CRecordingTaskFace::GetSegmentTimes(int nIndex, VARIANT* pStart, VARIANT* pEnd)
{
    if (!Writable(pStart) || !Writable(pEnd))
        return E_POINTER;
    if (nIndex != 1)
        return E_INVALIDARG;
    SetI8(pStart, 0);
    return m_recording.GetRecordingLength(pEnd);
}

STDMETHODIMP CRecordingTaskFace::GetTotalDuration(VARIANT* pDuration)
{
    return m_recording.GetRecordingLength(pDuration);
}
