// What the marker and task streams share in reading the host's arguments
// and the capture files.
#pragma once

#include <interfaces/TavexEventReaderLib.h>

#include <vector>

class CTavexCapFile;

namespace tavex::eventreaders {

// Opens the capture file at the host's path and reads its header; false,
// with a warning that names the kind ("marker", "task"), when it cannot.
bool OpenCaptureFile(CTavexCapFile& file, const CString& path, const char* kindName, DWORD* version, DWORD* count);

// The time of a VT_I8, or the element at the lower bound of a
// one-dimensional VT_ARRAY | VT_I8; E_INVALIDARG for other types, the
// array's own errors as they come.
HRESULT FirstTimeOf(const VARIANT& v, LONGLONG* time);
// Every time of a VT_I8 or a one-dimensional VT_ARRAY | VT_I8;
// E_INVALIDARG for anything else or an array that cannot be read.
HRESULT TimesOf(const VARIANT& v, std::vector<LONGLONG>* times);
// The recording's start as seconds since 1970; 0 before 1900.
LONGLONG StartSeconds(DATE startDate);
// The study's task ids (a VT_UI4 array), in definition order.
HRESULT StudyTaskIds(ITavexProject* project, std::vector<int>* ids);

} // namespace tavex::eventreaders
