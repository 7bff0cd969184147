// The recordings of the open project as the event search sees them: its
// scopes and dialogs find a recording by identity through the project.
// Tests: tests/test_search_recordings.cpp.
#pragma once

#include <search/SearchHost.h>

// Finds recordings in the project document that exists at the time of the
// call (none while no project is open).
class CProjectSearchRecordings : public ISearchRecordings
{
public:
    std::shared_ptr<ISearchRecording> FindSession(const GUID& recording) override;
};

// The project's recordings, for the search host.
ISearchRecordings* GetProjectSearchRecordings();
