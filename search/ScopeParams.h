// The two scope parameters of every search query: when to search (the time
// scope: the whole recording, the player's selection or one task's
// segments) and in which applications. Both find their recording through
// the search host. Tests: tests/test_query_array.cpp.
#pragma once

#include <search/params/QueryParams.h>

#include <functional>
#include <vector>

class CQueryParamTime : public CQueryParamBase
{
public:
    enum Scope : int { kEntireRecording = 0, kSelection = 1, kTask = 4 };

    // Active, scope 0, no task (-1).
    CQueryParamTime();

    // "<recording>: " and the scope's words; false without a recording.
    bool Describe(CString& out, bool markup, bool append) const override;
    // The scope is chosen in the Search Editor: 2, nothing shown.
    int ShowSetupDialog(const GUID& recording, QWidget* parent) override;
    // Stays active; scope 0, no task.
    void SetDefaults() override;
    // true sets scope 0; false changes nothing.
    void SetAllowAll(bool allowAll) override;
    bool IsAllowAll() const override { return m_scope == kEntireRecording; }
    // The ranges can be had and none ends before it starts (message 924).
    bool Validate(bool showMessage) const override;
    // The time scope is never stored: nothing is read or written.
    bool LoadFromArchive(CArchive& ar) override;
    bool LoadFromRegistry(HKEY queryData) override;
    bool SaveToArchive(CArchive& ar) const override;
    bool SaveToRegistry(HKEY key) const override;

    bool operator==(const CQueryParamTime& other) const;

    int GetScope() const { return m_scope; }
    void SetScope(int scope) { m_scope = scope; }
    void SetTask(int taskId, const CString& name);
    int GetTaskID() const { return m_taskId; }
    const CString& GetTaskName() const { return m_taskName; }

    // The ranges of the scope in milliseconds; false (both lists empty)
    // when they cannot be had.
    bool GetTimeRanges(std::vector<LONG>& starts, std::vector<LONG>& ends) const;

private:
    bool TaskRanges(std::vector<LONG>& starts, std::vector<LONG>& ends) const;

    int m_scope = kEntireRecording;
    CString m_taskName;
    int m_taskId = -1;
};

class CQueryParamApp : public CQueryParamBase
{
public:
    // The Applications dialog over a working copy; answers its result (1 OK).
    using SetupDialog = std::function<int(CQueryParamApp& working, const GUID& recording, QWidget* parent)>;

    // Active, all applications, no names.
    CQueryParamApp();

    bool Describe(CString& out, bool markup, bool append) const override;
    // The installed Applications dialog on a copy, taken over on OK; -1
    // while no dialog is installed.
    int ShowSetupDialog(const GUID& recording, QWidget* parent) override;
    // Stays active; no names.
    void SetDefaults() override;
    // All applications or at least one name (message 925).
    bool Validate(bool showMessage) const override;
    bool LoadFromArchive(CArchive& ar) override;
    bool LoadFromRegistry(HKEY queryData) override;
    bool SaveToArchive(CArchive& ar) const override;
    bool SaveToRegistry(HKEY key) const override;

    // Names compare ignoring case, position by position.
    bool operator==(const CQueryParamApp& other) const;

    void SetNames(const std::vector<CString>& names) { m_names = names; }
    const std::vector<CString>& GetNames() const { return m_names; }

    static void SetSetupDialog(SetupDialog dialog);

private:
    std::vector<CString> m_names;
};
