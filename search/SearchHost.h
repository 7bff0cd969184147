// What the search model asks of the program around it: the application's
// event-reader objects and the recordings of the open project. The shell's
// start-up and the recording host plug their own in; tests plug in fakes.
// Without them the search uses its own event-reader cache (every class of
// the readers' category, made once) and knows no recordings.
// Tests: tests/test_readers_by_category.cpp.
#pragma once

#include <interfaces/SearchRecordings.h>
#include <interfaces/TavexAnnotationEvents.h>

#include <platform/com/ComPtr.h>
#include <platform/com/Guid.h>
#include <platform/win/CString.h>

#include <functional>
#include <memory>
#include <vector>

using EventReaderList = std::vector<CComPtr<ITavexSearchableStream>>;

// Empties out and appends the application's cached event-reader objects;
// true when there is at least one.
using EventReaderSource = std::function<bool(EventReaderList& out)>;

struct SearchHostServices {
    EventReaderSource readers;
    ISearchRecordings* recordings = nullptr;
};

// The services in use (UI thread only); assign to plug them in.
SearchHostServices& GetSearchHost();

// The cache of event-reader objects: on first use every class of
// CATID_TavexEventReaders is made in-process as ITavexSearchableStream (a
// class that cannot be made is skipped); the objects then live until
// Release, at exit.
class CEventReaderCache
{
public:
    bool EnumEventReaders(EventReaderList& out);
    void Release() { m_readers.clear(); }

private:
    void Fill();

    EventReaderList m_readers;
};

namespace tavex::search {

// The application's event-reader objects, through the plugged-in source or
// the search's own cache.
bool EnumEventReaders(EventReaderList& out);
// Empties the search's own cache (at exit, and between tests).
void ReleaseEventReaders();
// The recording with that identity, or none.
std::shared_ptr<ISearchRecording> FindRecording(const GUID& recording);

} // namespace tavex::search
