// A study as the graph definition builds its task groups from it: its
// recordings, their names, its survey and its task definitions.
#pragma once

#include <analysis/host/ReportDefinition.h>

class CTavexStudy;

class CReportStudy : public IReportStudy
{
public:
    // The study stays the caller's.
    explicit CReportStudy(const CTavexStudy* study) : m_study(study) {}

    bool GetAllRecordings(std::vector<GUID>& recordings) const override;
    bool HasRecording(const GUID& recording) const override;
    bool SortRecordingsByName(std::vector<GUID>& recordings) const override;
    int GetSurveyQuestionCount() const override;
    bool IsTaskInRecordings(LONG taskId, const std::vector<GUID>& recordings) const override;
    bool GetTaskIdsUsedBy(std::vector<LONG>& ids, const std::vector<GUID>& recordings) const override;
    void GetTaskTexts(LONG taskId, CString& name, CString& description) const override;

private:
    const CTavexStudy* m_study;
};

// The definition's task groups over the study (null: false).
bool BuildTaskGroups(CReportDefinition& definition, const CTavexStudy* study);
