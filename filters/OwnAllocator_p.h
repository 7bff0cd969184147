// Inside the filter library: the allocator choice of output pins that
// always bring their own (the push sources, the Windows Media pins).
#pragma once

#include <platform/dshow/DShow.h>

namespace tavex::filters {

// The pin's own allocator, sized by its DecideBufferSize after the peer's
// requirements (alignment 0 read as 1), announced to the peer as writable.
inline HRESULT DecideOwnAllocator(CBaseOutputPin& pin, IMemInputPin* peer, IMemAllocator** ppAlloc)
{
    CheckPointer(ppAlloc, E_POINTER);
    *ppAlloc = nullptr;
    ALLOCATOR_PROPERTIES props{};
    peer->GetAllocatorRequirements(&props);
    if (props.cbAlign == 0)
        props.cbAlign = 1;
    HRESULT hr = pin.InitAllocator(ppAlloc);
    if (SUCCEEDED(hr))
        hr = pin.DecideBufferSize(*ppAlloc, &props);
    if (SUCCEEDED(hr))
        hr = peer->NotifyAllocator(*ppAlloc, FALSE);
    if (FAILED(hr) && *ppAlloc) {
        (*ppAlloc)->Release();
        *ppAlloc = nullptr;
    }
    return hr;
}

} // namespace tavex::filters
