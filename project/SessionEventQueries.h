// The event queries the search results, graphs and details views share.
// Each call into the plug-in runs inside a project change batch.
// Tests: tests/test_recording_edits.cpp.
#pragma once

#include <interfaces/TavexEventReaderLib.h>

#include <platform/win/CString.h>

namespace tavex::project {

// The column's text; false (text empty) when the event cannot give it.
bool GetEventAttributeText(ITavexSearchableEvent* event, int column, CString& text);
// Elapsed milliseconds; the text by the format (one integer argument), or
// "h:mm:ss.hh" without one.
bool GetEventElapsedText(ITavexEvent* event, int& milliseconds, CString* text = nullptr, LPCWSTR format = nullptr);
// False (time 0, empty rectangle) unless the time is VT_I8.
bool GetEventRectAndTime(ITavexSearchableEvent* event, LONGLONG& time, RECT& rect);
// The calendar date and time by a strftime-style format.
bool FormatEventDateTime(ITavexEvent* event, LONGLONG& time, CString* text = nullptr, const char* format = nullptr);

} // namespace tavex::project
