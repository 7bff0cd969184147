/*
 * Answers the recording and study interfaces from plain public fields, so a test sets a value and
 * the next call returns it. Strings leave as newly allocated BSTRs that the caller frees, while
 * the interface pointers handed out carry one added reference. Counts start at one and are only
 * moved up and down: reaching zero destroys nothing, because the test owns the objects. Methods
 * without data behind them return E_NOTIMPL until a derived host overrides them.
 */
#include <eventreaders/testing/FakeHost.h>

namespace tavex::eventreaders::testing {

namespace {

// The length is passed explicitly, so an empty text yields a valid zero-length BSTR, not null.
// Callers can therefore treat null as a failed allocation and still return S_OK for an empty name.
BSTR Copy(const QString& text)
{
    return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.utf16()), static_cast<UINT>(text.size()));
}

// Shared by both fakes: only IUnknown and the one named interface are answered. Any other
// identifier clears the caller's pointer and leaves the count alone.
template <class Interface, class Self> HRESULT AnswerQuery(Self* self, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == __uuidof(Interface)) {
        *ppv = static_cast<Interface*>(self);
        // The returned pointer is a reference of its own, which the caller must release;
        // refCount() shows it until then.
        self->AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

} // namespace

FakeRecording::FakeRecording()
{
    // Gives each recording a distinct identifier, so several can be keys in one study without the
    // test choosing GUIDs.
    CoCreateGuid(&uuid);
}

STDMETHODIMP FakeRecording::QueryInterface(REFIID riid, void** ppv)
{
    return AnswerQuery<ITavexRecording>(this, riid, ppv);
}
STDMETHODIMP_(ULONG) FakeRecording::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&m_refCount));
}
STDMETHODIMP_(ULONG) FakeRecording::Release()
{
    return static_cast<ULONG>(InterlockedDecrement(&m_refCount));
}

STDMETHODIMP FakeRecording::GetName(BSTR* pName)
{
    if (!pName)
        return E_POINTER;
    *pName = Copy(name);
    return *pName ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP FakeRecording::GetDescription(BSTR* pDescription)
{
    if (!pDescription)
        return E_POINTER;
    *pDescription = Copy(description);
    return *pDescription ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP FakeRecording::GetRecordingUUID(GUID* pUuid)
{
    if (!pUuid)
        return E_POINTER;
    *pUuid = uuid;
    return S_OK;
}

STDMETHODIMP FakeRecording::GetDataStream(GUID*, ITavexEventStream** ppStream)
{
    // The output is cleared even though the call fails, so a caller never keeps a stale stream
    // pointer.
    if (ppStream)
        *ppStream = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP FakeRecording::GetAppTags(BSTR, VARIANT_BOOL, VARIANT*)
{
    return E_NOTIMPL;
}

STDMETHODIMP FakeRecording::GetAppName(int nTag, BSTR* pExeName, BSTR* pFriendlyName)
{
    // Either name may be left out by passing null, but asking for neither is an error.
    if (!pExeName && !pFriendlyName)
        return E_POINTER;
    auto it = apps.find(nTag);
    if (it == apps.end())
        return E_INVALIDARG;
    if (pExeName && !(*pExeName = Copy(it->second.exeName)))
        return E_OUTOFMEMORY;
    if (pFriendlyName && !(*pFriendlyName = Copy(it->second.friendlyName)))
        return E_OUTOFMEMORY;
    return S_OK;
}

STDMETHODIMP FakeRecording::GetFrameDuration(VARIANT* pDuration)
{
    // Counted before any check, so calls with a null pointer or a configured failure are included
    // in the total.
    ++frameDurationCalls;
    if (!pDuration)
        return E_POINTER;
    if (FAILED(frameDurationResult))
        return frameDurationResult;
    // The type is set independently of the value, which is written as 64 bits whatever the type
    // says. A test can thus present a duration under a type other than VT_I8.
    pDuration->vt = frameDurationType;
    pDuration->llVal = frameDuration;
    return S_OK;
}

STDMETHODIMP FakeRecording::GetRemoteViewerName(int, BSTR*)
{
    return E_NOTIMPL;
}
STDMETHODIMP FakeRecording::GetChatUserName(int, BSTR*)
{
    return E_NOTIMPL;
}
STDMETHODIMP FakeRecording::GetTreeviewStreamFolders(GUID*, SAFEARRAY**)
{
    return E_NOTIMPL;
}
STDMETHODIMP FakeRecording::AddTreeviewStreamFolder(GUID*, BSTR)
{
    return E_NOTIMPL;
}

STDMETHODIMP FakeRecording::GetRecordingLength(VARIANT* pLength)
{
    if (!pLength)
        return E_POINTER;
    pLength->vt = VT_I8;
    pLength->llVal = recordingLength;
    return S_OK;
}

STDMETHODIMP FakeRecording::WndClassNameToTag(BSTR, int*)
{
    return E_NOTIMPL;
}
STDMETHODIMP FakeRecording::WndClassTagToName(int, ULONG, VARIANT_BOOL, BSTR*)
{
    return E_NOTIMPL;
}

STDMETHODIMP FakeProject::QueryInterface(REFIID riid, void** ppv)
{
    return AnswerQuery<ITavexProject>(this, riid, ppv);
}
STDMETHODIMP_(ULONG) FakeProject::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&m_refCount));
}
STDMETHODIMP_(ULONG) FakeProject::Release()
{
    return static_cast<ULONG>(InterlockedDecrement(&m_refCount));
}

// Looks the identifier up in the map; an unknown one gives E_INVALIDARG and a null output.
STDMETHODIMP FakeProject::GetRecording(GUID* pRecordingID, ITavexRecording** ppRecording)
{
    if (!pRecordingID || !ppRecording)
        return E_POINTER;
    *ppRecording = nullptr;
    auto it = recordings.find(*pRecordingID);
    if (it == recordings.end())
        return E_INVALIDARG;
    *ppRecording = it->second;
    // The map holds bare pointers without references, so entries must be non-null and outlive
    // their use here. This reference belongs to the caller.
    it->second->AddRef();
    return S_OK;
}

STDMETHODIMP FakeProject::GetAllAppNames(VARIANT*)
{
    return E_NOTIMPL;
}
STDMETHODIMP FakeProject::EnumRecordings(IEnumTavexRecording** ppEnum)
{
    if (ppEnum)
        *ppEnum = nullptr;
    return E_NOTIMPL;
}
STDMETHODIMP FakeProject::GetMarkerStrings(ULONG, int, BSTR*, BSTR*)
{
    return E_NOTIMPL;
}
STDMETHODIMP FakeProject::GetMarkerScores(int, SAFEARRAY**)
{
    return E_NOTIMPL;
}
STDMETHODIMP FakeProject::GetMarkerScoreString(int, int, BSTR*)
{
    return E_NOTIMPL;
}
STDMETHODIMP FakeProject::GetTaskIDs(SAFEARRAY**)
{
    return E_NOTIMPL;
}
STDMETHODIMP FakeProject::GetTaskDefinition(UINT, BSTR*, BSTR*)
{
    return E_NOTIMPL;
}
STDMETHODIMP FakeProject::GetTaskScores(UINT, SAFEARRAY**)
{
    return E_NOTIMPL;
}
STDMETHODIMP FakeProject::GetTaskScoreString(UINT, int, BSTR*)
{
    return E_NOTIMPL;
}

} // namespace tavex::eventreaders::testing
