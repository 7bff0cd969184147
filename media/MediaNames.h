// Media names as the timeline hands them around: plain file paths, or
// capture streams inside a compound recording file ("qvxrec://container!stream"
// and "qvxrec4://..."). Tests: tests/test_media_facts.cpp.
#pragma once

#include <platform/dshow/ffmpeg/MediaDet.h>

#include <platform/win/CString.h>

// 1 for a plain file (the container is the name, the stream empty); 0 for a
// capture stream, with the prefix removed and the two parts split at the
// last "!".
int SplitMediaName(LPCWSTR name, CString* container, CString* stream);

// Points the detector at the media. Capture streams are not opened here
// (E_NOTIMPL): their reader belongs to the recording's source filters.
HRESULT PutMediaDetFilename(IMediaDet* det, LPCWSTR name);

// The media's file exists (for a capture stream: its container).
bool CheckMediaPath(LPCWSTR name);
