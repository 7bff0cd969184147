// The capture-file tests and the reader messages of the event-reader
// binding (QVXSorvaSession::LoadEventStreams).
// Tests: tests/test_event_binding.cpp.
#pragma once

#include <interfaces/TavexEventReaderLib.h>

#include <platform/win/CString.h>

namespace tavex::project {

// False for the extensions that are never capture files.
bool IsCaptureFileCandidate(LPCWSTR fileName);
// The reader class of one file: by extension for older files, else the 16
// bytes at offset 12; false when the file cannot be opened or is too short.
bool GetCaptureFileHandler(LPCWSTR path, CLSID* clsid);
// The message of problem 52 (cannot be created) or 53 (file too new); empty
// for any other problem.
CString FormatEventComponentError(int problem, bool found, const CString& name, DWORD majorVersion, DWORD minorVersion,
                                  const CString& url, const CString& filePath, ITavexEventStream* stream);
// Shows that message with the exclamation icon.
void ReportEventComponentError(int problem, bool found, const CString& name, DWORD majorVersion, DWORD minorVersion,
                               const CString& url, const CString& filePath, ITavexEventStream* stream);

} // namespace tavex::project
