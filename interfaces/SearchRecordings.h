// The recordings of the open project as the event search sees them: the
// project implements them, the search's scopes and dialogs ask them.
#pragma once

#include <interfaces/TavexAnnotationEvents.h>

#include <platform/com/Guid.h>
#include <platform/win/CString.h>

#include <memory>
#include <vector>

// One recording, as the query's scopes see it.
class ISearchRecording
{
public:
    virtual ~ISearchRecording() = default;
    virtual CString GetName() = 0;
    // 100-ns units.
    virtual LONGLONG GetDuration() = 0;
    // The applications that ran during the recording, in capture order.
    virtual std::vector<CString> GetApplicationNames() = 0;
    // The task event with that id; -1 gives the recording itself as a task.
    virtual bool FindTask(int taskId, ITavexEventTask** task) = 0;
    // The task's name in the study's configuration; empty when unknown.
    virtual CString GetStudyTaskName(int taskId) = 0;
};

class ISearchRecordings
{
public:
    virtual ~ISearchRecordings() = default;
    // The recording of the open project with that identity, or none.
    virtual std::shared_ptr<ISearchRecording> FindSession(const GUID& recording) = 0;
};
