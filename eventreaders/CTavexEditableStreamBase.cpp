#include <eventreaders/CTavexEditableStreamBase.h>

STDMETHODIMP CTavexEditableStreamBase::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == __uuidof(ITavexEditableStream)) {
        *ppv = static_cast<ITavexEditableStream*>(this);
        AddRef();
        return S_OK;
    }
    return CTavexEventStream::QueryInterface(riid, ppv);
}

STDMETHODIMP CTavexEditableStreamBase::ReadEventFile(BSTR)
{
    return E_NOTIMPL;
}
STDMETHODIMP CTavexEditableStreamBase::SetModifiedFileDirectory(BSTR)
{
    return E_NOTIMPL;
}

STDMETHODIMP CTavexEditableStreamBase::CreateNewEvent(VARIANT, VARIANT, ITavexEvent** ppEvent)
{
    if (ppEvent)
        *ppEvent = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP CTavexEditableStreamBase::DeleteEvent(ITavexEvent*)
{
    return E_NOTIMPL;
}
STDMETHODIMP CTavexEditableStreamBase::EditEvent(ULONG, VARIANT, SAFEARRAY*, ITavexEvent*)
{
    return E_NOTIMPL;
}
STDMETHODIMP CTavexEditableStreamBase::SaveEdits()
{
    return E_NOTIMPL;
}
STDMETHODIMP CTavexEditableStreamBase::IsEditPending(VARIANT_BOOL*)
{
    return E_NOTIMPL;
}
STDMETHODIMP CTavexEditableStreamBase::UndoLastEdit()
{
    return E_NOTIMPL;
}
STDMETHODIMP CTavexEditableStreamBase::RedoLastUndoneEdit()
{
    return E_NOTIMPL;
}
STDMETHODIMP CTavexEditableStreamBase::SetUndoLevelLimit(int*)
{
    return E_NOTIMPL;
}
STDMETHODIMP CTavexEditableStreamBase::SetRedoLevelLimit(int*)
{
    return E_NOTIMPL;
}

STDMETHODIMP CTavexEditableStreamBase::GetEventDisplayName(ULONG, ITavexEvent*, BSTR* pName)
{
    if (pName)
        *pName = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP CTavexEditableStreamBase::GetEventDisplayImage(ITavexEvent*, VARIANT*)
{
    return E_NOTIMPL;
}
STDMETHODIMP CTavexEditableStreamBase::SetEventDisplayName(ITavexEvent*, BSTR)
{
    return E_NOTIMPL;
}
STDMETHODIMP CTavexEditableStreamBase::SetEventDisplayPath(ITavexEvent*, BSTR)
{
    return E_NOTIMPL;
}
STDMETHODIMP CTavexEditableStreamBase::SetEventTimes(ITavexEvent*, VARIANT, VARIANT)
{
    return E_NOTIMPL;
}
