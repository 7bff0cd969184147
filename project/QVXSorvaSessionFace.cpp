// The recording's component face to the event readers. Its reference count
// ties into shared ownership: an open recording holds itself until the count
// returns to 0. The face's look-ups join with the recording host; until
// then they answer E_NOTIMPL.
#include <project/QVXSorvaSession.h>

#include <platform/com/Bstr.h>
#include <platform/com/Variant.h>

namespace {

bool Writable(const void* pointer)
{
    return pointer != nullptr;
}

} // namespace

STDMETHODIMP QVXSorvaSession::QueryInterface(REFIID riid, void** ppv)
{
    if (!Writable(ppv))
        return E_POINTER;
    *ppv = nullptr;
    if (riid == __uuidof(IUnknown) || riid == __uuidof(ITavexRecording)) {
        *ppv = static_cast<ITavexRecording*>(this);
        AddRef();
        return S_OK;
    }
    return E_NOINTERFACE;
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
    *pName = SysAllocString(m_name.GetString());
    return *pName ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP QVXSorvaSession::GetDescription(BSTR* pDescription)
{
    if (!Writable(pDescription))
        return E_POINTER;
    *pDescription = SysAllocString(m_description.GetString());
    return *pDescription ? S_OK : E_OUTOFMEMORY;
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
    *ppStream = FindStream(*pStreamID);
    if (!*ppStream)
        return E_FAIL;
    (*ppStream)->AddRef();
    return S_OK;
}

STDMETHODIMP QVXSorvaSession::GetAppTags(BSTR, VARIANT_BOOL, VARIANT*)
{
    return E_NOTIMPL;
}

STDMETHODIMP QVXSorvaSession::GetAppName(int, BSTR*, BSTR*)
{
    return E_NOTIMPL;
}

STDMETHODIMP QVXSorvaSession::GetFrameDuration(VARIANT* pDuration)
{
    if (!Writable(pDuration))
        return E_POINTER;
    VariantInit(pDuration);
    pDuration->vt = VT_R8;
    pDuration->dblVal = m_frameDuration;
    return S_OK;
}

STDMETHODIMP QVXSorvaSession::GetRemoteViewerName(int, BSTR*)
{
    return E_NOTIMPL;
}

STDMETHODIMP QVXSorvaSession::GetChatUserName(int, BSTR*)
{
    return E_NOTIMPL;
}

STDMETHODIMP QVXSorvaSession::GetTreeviewStreamFolders(GUID*, SAFEARRAY**)
{
    return E_NOTIMPL;
}

STDMETHODIMP QVXSorvaSession::AddTreeviewStreamFolder(GUID*, BSTR)
{
    return E_NOTIMPL;
}

STDMETHODIMP QVXSorvaSession::GetRecordingLength(VARIANT* pLength)
{
    if (!Writable(pLength))
        return E_POINTER;
    VariantInit(pLength);
    pLength->vt = VT_I8;
    pLength->llVal = GetDuration(true);
    return S_OK;
}

STDMETHODIMP QVXSorvaSession::WndClassNameToTag(BSTR, int*)
{
    return E_NOTIMPL;
}

STDMETHODIMP QVXSorvaSession::WndClassTagToName(int, ULONG, VARIANT_BOOL, BSTR*)
{
    return E_NOTIMPL;
}

bool QVXSorvaSession::FindTask(int, ITavexEventTask**)
{
    return false;
}
