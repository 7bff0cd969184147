// Media names as the timeline hands them around: plain paths, capture
// streams inside recording files ("qvxrec4://" container "!" stream, older
// "qvxrec://", stored as container "!" stream ".QVXRec4"), and still images
// as handed to media detectors (path ".QVXImg4"). Names compare without
// regard to case. Tests: timeline/tests/test_timeline_sources.cpp.
#pragma once

#include <platform/dshow/ffmpeg/MediaDet.h>

#include <platform/win/CString.h>

// On a lower-case copy: a name without ".velrec" is a plain name (container
// = the lower-case name, 1); otherwise the prefix is cut, the rest split at
// the last "!" (0), or all of it the container without one (1).
int SplitCaptureName(CString name, CString* container, CString* stream);

// Points the detector at the media: capture streams through the filter
// library's File Source, pictures through its Image Source (name +
// ".QVXImg4"), everything else by file name. E_INVALIDARG for a null
// detector, an empty name and ".MOV" files. The name is taken over and freed.
HRESULT PutMediaDetFilename(IMediaDet* det, BSTR name);

// Whether the media exists: a capture stream when its container is a
// compound file with a root element of that name (any case; a stored
// ".QVXRec4" ending is dropped first), anything else as a file.
BOOL CheckMediaPath(LPCWSTR name);
