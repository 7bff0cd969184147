// What the ZoomPIP filter's pins and the filter share inside this folder.
#pragma once

#include <platform/dshow/MediaGuids.h>
#include <platform/dshow/MediaType.h>
#include <platform/dshow/MediaTypes.h>
#include <platform/win/Sync.h>

namespace tavex::filters::zoompip {

// Waits are bounded so that a state change noticed by a flag, not only by
// an event, also ends them.
constexpr DWORD kWaitSlice = 20;

inline bool IsVideoInfo(const CMediaType* mt)
{
    return mt && mt->majortype == MEDIATYPE_Video && mt->formattype == FORMAT_VideoInfo && mt->pbFormat &&
           mt->cbFormat >= sizeof(VIDEOINFOHEADER) && HEADER(mt->pbFormat)->biWidth > 0 &&
           HEADER(mt->pbFormat)->biHeight != 0;
}

inline bool Signalled(HANDLE event)
{
    return WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
}

} // namespace tavex::filters::zoompip
