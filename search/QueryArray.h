// One search over the captured events of a recording: the time scope, the
// application scope and, per event stream kind, whether it takes part and
// the plug-in's criteria blob. Owns the query's two stored forms (registry
// and archive) and reads the forms of older versions, which kept one
// parameter per event kind. Tests: tests/test_query_array.cpp,
// tests/test_query_forms.cpp.
#pragma once

#include <interfaces/ResultColumnManager.h>

#include <search/ScopeParams.h>

#include <platform/com/Guid.h>
#include <platform/com/SafeArray.h>
#include <platform/win/Archive.h>
#include <platform/win/Registry.h>

#include <memory>
#include <vector>

// Stream kinds that only older stored queries name.
inline constexpr GUID GUID_SegmentStream = tavex::com::GuidLiteral("{76073897-2CB9-4DA7-94F5-B9A564057976}");
inline constexpr GUID GUID_InstructionTextStream = tavex::com::GuidLiteral("{866D65D8-8A26-4A5C-9933-8B5D15FE85BB}");

constexpr DWORD kQueryRegistryVersion = 0x00010300;
constexpr DWORD kQueryArchiveVersion = 0x00020000;

// One stream kind's part of a query. Owns its array.
class CStreamSearchCriteria
{
public:
    explicit CStreamSearchCriteria(const GUID& streamId) : m_streamId(streamId) {}
    CStreamSearchCriteria(const CStreamSearchCriteria& other);
    CStreamSearchCriteria& operator=(const CStreamSearchCriteria&) = delete;
    ~CStreamSearchCriteria();

    // Ids and flags equal, and both without data or both with arrays of the
    // same type, shape and bytes.
    bool operator==(const CStreamSearchCriteria& other) const;

    // Releases the old array and adopts the new one (which may be null).
    void Adopt(SAFEARRAY* criteria);

    // Under parent: a sub-key named by the stream id (lower case, no braces).
    bool SaveToRegistry(HKEY parent) const;
    // Only one-dimensional byte arrays of at most 1 MiB are taken; the
    // active flag is set as soon as it is read.
    bool LoadFromRegistry(HKEY parent);
    void SaveToArchive(CArchive& ar) const;
    // The record after its stream id.
    bool LoadFromArchive(CArchive& ar);

    GUID m_streamId;
    bool m_active = false;
    SAFEARRAY* m_criteria = nullptr;
};

class CQueryArray
{
public:
    // Defaults, and one inactive criteria per stream id that the
    // application's event-reader objects report, in their order.
    CQueryArray();
    CQueryArray(const CQueryArray& other);
    // Copy (other, true).
    CQueryArray& operator=(const CQueryArray& other);
    ~CQueryArray();

    // Binds the query and both parameters to a recording.
    void SetRecordingID(const GUID& recording);
    const GUID& GetRecordingID() const { return m_recordingId; }
    const CString& GetName() const { return m_name; }
    void SetName(const CString& name) { m_name = name; }
    // The query's own braced identity (the profile's key); binding to a
    // recording is SetRecordingID.
    const CString& GetIdentity() const { return m_id; }
    void SetIdentity(const CString& id) { m_id = id; }
    // A new braced upper-case identity; with activate also both parameters
    // become active (the project's query).
    void NewID(bool activateParams = false);

    // The application scope always, the time scope with includeTime, the
    // criteria (deep), recording, name and identity.
    void Copy(const CQueryArray& other, bool includeTime);
    // Parameters (time only with includeTime) and criteria position by
    // position; not name, identity or recording.
    bool IsEqual(const CQueryArray& other, bool includeTime) const;
    // The same recording and IsEqual (other, false).
    bool IsSameRecordingQuery(const CQueryArray& other) const;

    bool Validate(bool includeTime, bool showMessages) const;
    bool HasActiveCriteria() const;

    // Scopes 0 to 3; anything larger is refused and changes nothing.
    bool SetTimeScope(int scope);
    // Scope 4; without a name the study's task name of the recording.
    void SetTaskScope(int taskId, const CString* name = nullptr);
    // The task name with scope 4, else none.
    const CString* GetTaskScopeName() const;
    // The time parameter's ranges in milliseconds; scope gets its scope.
    bool GetTimeRanges(std::vector<LONG>& starts, std::vector<LONG>& ends, int* scope) const;
    // -3 and -2 of the active parameters, then the streams' columns.
    bool AddResultColumns(std::vector<int>& columns, IResultColumnManager* columnManager) const;
    // Parameters to their defaults, every criteria inactive and without
    // data; name and identity kept.
    void ResetAll();

    // By index: 0 the time parameter, 1 the application parameter.
    CQueryParamBase* GetParam(int index) const;
    bool DescribeParam(int index, CString& text, bool markup, bool append) const;
    // 2 when there is no such parameter.
    int ShowParamSetupDialog(int index, QWidget* parent);
    bool ValidateParam(int index, bool showMessages) const;
    CQueryParamTime& GetTimeParam() const { return *m_time; }
    CQueryParamApp& GetAppParam() const { return *m_app; }

    CStreamSearchCriteria* FindCriteria(const GUID& streamId) const;
    // An inactive criteria without data unless one exists.
    bool AddCriteria(const GUID& streamId);
    bool SetCriteriaActive(const GUID& streamId, bool active);
    bool GetCriteriaActive(const GUID& streamId, bool* active) const;
    // With copy the array is duplicated (false when that fails), else
    // adopted; null leaves no data. False without such a criteria (the
    // array is then not taken).
    bool SetCriteriaData(const GUID& streamId, SAFEARRAY* criteria, bool copy);
    // With copy a duplicate the caller owns, else the stored pointer.
    bool GetCriteriaData(const GUID& streamId, SAFEARRAY** criteria, bool copy) const;
    const StreamCriteriaList& GetCriteria() const { return m_criteria; }

    // The registry form under key ("QueryData" below it).
    bool SaveToRegistry(HKEY key) const;
    bool LoadFromRegistry(HKEY key);
    // The archive form, from its "SRH" tag on; false on a file, memory or
    // archive error.
    bool SaveToArchive(CArchive& ar) const;
    // After the "SRH" tag; archive errors propagate as the archive's
    // exceptions.
    bool LoadFromArchive(CArchive& ar);

private:
    struct NoReaders {
    };
    explicit CQueryArray(NoReaders);
    // The older form of one stream kind, read from queryData.
    void LoadOlderCriteria(HKEY queryData, CStreamSearchCriteria& criteria);
    bool LoadOlderArchive(CArchive& ar, DWORD version);

    std::unique_ptr<CQueryParamTime> m_time;
    std::unique_ptr<CQueryParamApp> m_app;
    GUID m_recordingId{};
    CString m_name;
    CString m_id;
    StreamCriteriaList m_criteria;
};

namespace tavex::search {
// "{...}" in upper case.
CString BracedGuidText(const GUID& guid);
// "...": 36 characters in lower case, no braces.
CString RpcGuidText(const GUID& guid);
// A new GUID's braced text.
CString MakeGuidString();
} // namespace tavex::search
