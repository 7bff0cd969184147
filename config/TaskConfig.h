// The tasks of a study, each with the TaskID by which recordings, results
// and reports refer to it. Tests: tests/TaskConfigTest.cpp.
#pragma once

#include <utility/QVXXmlString.h>

#include <platform/win/Collections.h>

class CStudyConfig;

class CTaskConfig
{
public:
    explicit CTaskConfig(CStudyConfig* owner = nullptr) : m_pOwner(owner) {}

    bool SetName(LPCWSTR text);
    bool SetDescription(LPCWSTR text);
    bool WriteXml(QVXXmlString& doc) const;
    // With find, the task is the first "Item" of the document; without, the
    // document is the item's content. True when all seven children were read.
    bool ReadXml(QVXXmlString& doc, bool find);

    CStudyConfig* m_pOwner;
    LONG m_nTaskID = -1;
    LONG m_nOptimumTime = -1;
    LONG m_nChanceOfError = -1;
    CString m_strName;
    CString m_strDescription;
    CString m_strInstructions;
    COLORREF m_crColor = 0x00FFFF00;
};

class CTaskDefinitionConfig
{
public:
    explicit CTaskDefinitionConfig(CStudyConfig* owner = nullptr) : m_pOwner(owner) {}

    void Clear();
    // 1 + the largest TaskID (0 for an empty list), kept as the next TaskID.
    LONG ComputeNextTaskId();
    // Appends a copy; with assignId the copy first gets the next TaskID.
    void Add(const CTaskConfig& task, bool assignId);
    // The first task with a TaskID keeps it; later ones move up until every
    // TaskID is unique.
    bool FixDuplicateIds();
    // 'Task 1' to 'Task 20' with TaskIDs 0 to 19.
    void SetDefaultTasks();
    bool WriteXml(QVXXmlString& doc) const;
    bool ReadXml(QVXXmlString& doc);

    INT_PTR GetCount() const { return m_tasks.GetSize(); }
    const CTaskConfig& GetAt(INT_PTR index) const { return m_tasks.GetAt(index); }
    CTaskConfig& GetAt(INT_PTR index) { return m_tasks.GetAt(index); }
    // The first task with the TaskID, or null.
    const CTaskConfig* Find(LONG taskId) const;
    LONG GetNextTaskId() const { return m_nNextTaskID; }

    CStudyConfig* m_pOwner;

private:
    LONG m_nNextTaskID = 0;
    CArray<CTaskConfig> m_tasks;
};
