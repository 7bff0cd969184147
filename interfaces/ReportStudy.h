// What the graph definition asks of the study whose recordings and tasks its
// task groups are built from. The project's studies offer it through the
// Reporter; tests give their own.
#pragma once

#include <platform/com/Guid.h>
#include <platform/win/CString.h>
#include <platform/win/WinTypes.h>

#include <vector>

class IReportStudy
{
public:
    virtual ~IReportStudy() = default;
    virtual bool GetAllRecordings(std::vector<GUID>& recordings) const = 0;
    virtual bool HasRecording(const GUID& recording) const = 0;
    virtual bool SortRecordingsByName(std::vector<GUID>& recordings) const = 0;
    virtual int GetSurveyQuestionCount() const = 0;
    virtual bool IsTaskInRecordings(LONG taskId, const std::vector<GUID>& recordings) const = 0;
    // The study's task ids that at least one of the recordings has.
    virtual bool GetTaskIdsUsedBy(std::vector<LONG>& ids, const std::vector<GUID>& recordings) const = 0;
    virtual void GetTaskTexts(LONG taskId, CString& name, CString& description) const = 0;
};
