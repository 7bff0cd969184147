// The study definition: identity (GUID, name, description), the task
// definitions and task score scale, the marker definitions and marker score
// scale, and the survey; its "StudyConfig" element and the comparison of
// two definitions. Tests: tests/StudyConfigTest.cpp.
#pragma once

#include <config/MarkerMap.h>
#include <config/ScoreConfig.h>
#include <config/SurveyConfig.h>
#include <config/TaskConfig.h>

#include <platform/com/Guid.h>

// {06EDE1CD-B8F5-11DA-B46D-00123F40712B}
inline constexpr GUID kDefaultStudyGuid = tavex::com::GuidLiteral("06ede1cd-b8f5-11da-b46d-00123f40712b");

// Found bits of ReadXml and match bits of CompareWith.
enum StudyConfigPart : UINT {
    StudyPartGuid = 0x01,
    StudyPartTasks = 0x02,
    StudyPartMarkers = 0x04,
    StudyPartSurvey = 0x08,
    StudyPartAlways = 0x10,
    StudyPartName = 0x40,
    StudyPartDescription = 0x80,
};
inline constexpr UINT kStudyFullMatch = 0xDF;

class CStudyConfig
{
public:
    CStudyConfig();
    // Copies every part; the parts' owner is this definition.
    CStudyConfig(const CStudyConfig& other);
    CStudyConfig& operator=(const CStudyConfig& other);
    virtual ~CStudyConfig();

    void Reset();
    void SetStudyName(LPCWSTR text) { m_strName = text; }
    void SetStudyDescription(LPCWSTR text) { m_strDescription = text; }
    const CString& GetStudyName() const { return m_strName; }
    const CString& GetStudyDescription() const { return m_strDescription; }
    void SetStudyGUID(const GUID& id) { m_guid = id; }
    const GUID& GetStudyGUID() const { return m_guid; }
    // A fresh random GUID; marks the definition modified.
    void NewStudyGUID();
    bool IsModified() const { return m_bModified != 0; }

    bool SetSurveyConfig(const CSurveyConfig& survey);
    // False when every marker was copied, true when memory ran out.
    bool SetMarkerMap(const CMarkerMap& markers);
    bool SetTaskDefinitions(const CStudyConfig& other);
    bool SetMarkerDefinitions(const CStudyConfig& other);

    bool GetMarkerDefinition(DWORD type, CString& text) const { return m_markers.GetDefinition(type, text); }
    COLORREF GetMarkerColor(DWORD type) const { return m_markers.GetColor(type); }
    bool GetMarkerScoreRange(DWORD type, int& first, int& last) const;
    bool GetMarkerScoreName(DWORD type, int score, CString& text) const;
    bool GetTaskIds(CArray<LONG, LONG>& ids) const;
    bool GetTaskName(LONG taskId, CString& text) const;
    bool GetTaskDescription(LONG taskId, CString& text) const;
    bool GetTaskColor(LONG taskId, COLORREF& color) const;
    bool GetTaskScoreRange(LONG taskId, int& first, int& last) const;
    bool GetTaskScoreName(LONG taskId, int score, CString& text) const;

    // Appends "StudyConfig"; true when every part was written. With
    // clearModified a successful write clears the modified mark.
    bool WriteXml(QVXXmlString& doc, bool clearModified);
    // Resets, then reads "StudyConfig"; the found bits.
    UINT ReadXml(QVXXmlString& doc);
    // The match bits; tasks only this definition has do not matter.
    UINT CompareWith(const CStudyConfig& other) const;
    UINT Compare(const CStudyConfig& other) const { return CompareWith(other); }

    GUID m_guid = kDefaultStudyGuid;
    CString m_strName;
    CString m_strDescription;
    CTaskScoreConfig m_taskScores;
    CTaskDefinitionConfig m_tasks;
    CMarkerScoreConfig m_markerScores;
    CMarkerMap m_markers;
    CSurveyConfig m_survey;

private:
    void PointPartsHere();
    static bool ScoreRange(const CScoreConfigBase& scale, int& first, int& last);

    BYTE m_bModified = 0;
};
