// What every stream object of the reader libraries does alike: the one
// interface pointer it answers with, and the recording and study it holds.
#pragma once

#include <interfaces/TavexEventReaderLib.h>

namespace tavex::eventreaders {

// ITavexEventStream and ITavexSearchableStream share one interface pointer.
inline HRESULT QueryStreamInterface(ITavexSearchableStream* stream, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == __uuidof(ITavexEventStream) || riid == __uuidof(ITavexSearchableStream)) {
        *ppv = stream;
        stream->AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

// Lets the held owner go and holds the new one; a null owner is kept as none
// and answers E_POINTER.
template <class Owner> HRESULT ReplaceOwner(Owner*& held, Owner* owner)
{
    if (held)
        held->Release();
    held = owner;
    if (!owner)
        return E_POINTER;
    held->AddRef();
    return S_OK;
}

template <class Owner> void ReleaseOwner(Owner*& held)
{
    if (held)
        held->Release();
    held = nullptr;
}

} // namespace tavex::eventreaders
