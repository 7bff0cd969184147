// The search profile store: named queries in ordered, named groups, the
// default profile, the copy of the search run last and the identity of the
// query run last. One per process; loaded from the user's registry at
// start-up (with the preset profiles that are missing), saved at exit, and
// every change is told to the listeners as a flag value. Profiles travel as
// ".mgrsrch" export files (SearchProfileFile.cpp).
// Tests: tests/test_profile_store.cpp, tests/test_profile_file.cpp.
#pragma once

#include <interfaces/SearchListManagerListener.h>

#include <search/QueryArray.h>
#include <search/SearchHost.h>

#include <platform/win/CString.h>

#include <memory>
#include <vector>

class CSearchListManager
{
public:
    // Change flags: each change sends exactly one of these.
    enum : DWORD {
        kQueryAdded = 0x1,
        kGroupAdded = 0x2,
        kQueryUpdated = 0x4,
        kGroupRenamed = 0x8,
        kQueryDeleted = 0x10,
        kGroupDeleted = 0x20,
        kQueryMoved = 0x40,
        kQueryPlaced = 0x41,
        kGroupMoved = 0x80,
        kGroupPlaced = 0x82,
        kQueryMovedToGroup = 0x100,
        kListLoaded = 0x200,
        kLastRunSet = 0x400,
        kAllDeleted = 0x800,
        kDefaultChanged = 0x1000,
    };

    struct CGroupInfo {
        CString m_key;
        CString m_name;
        // Empty slots only while loading.
        std::vector<std::unique_ptr<CQueryArray>> m_queries;
    };

    static constexpr LPCWSTR kRegistryKey = u"Software\\Plindorex\\Tavex\\1.0\\Tavex Manager\\FavoriteSearches";
    static constexpr LPCWSTR kNoGroup = u"{00000000-0000-0000-0000-000000000000}";
    static constexpr LPCWSTR kLastRunID = u"{51F15AD2-DFE1-11D8-0800-000000000000}";
    static constexpr LPCWSTR kSkippedSearchKey = u"{51F15AD3-DFE1-11D8-0800-000000000000}";
    static constexpr LPCWSTR kMyProfilesKey = u"{51F15AD0-DFE1-11D8-0800-000000000000}";
    static constexpr LPCWSTR kPresetGroupKey = u"{51F15AD1-DFE1-11D8-0800-000000000000}";
    static constexpr LPCWSTR kPresetWebPagesID = u"{91CFD0B1-E0B6-11D8-0800-000000000000}";
    static constexpr LPCWSTR kPresetMarkerExportID = u"{91CFD0B2-E0B6-11D8-0800-000000000000}";
    static constexpr LPCWSTR kPresetMarkersTasksID = u"{C7A91EF3-1F9C-4CEF-A1B9-D8D16EFB32E1}";

    // The one store, made on first use.
    static CSearchListManager& Instance();
    // Deletes the store (at exit; tests between cases).
    static void DeleteInstance();

    CSearchListManager();
    virtual ~CSearchListManager();
    CSearchListManager(const CSearchListManager&) = delete;
    CSearchListManager& operator=(const CSearchListManager&) = delete;

    // Listeners
    bool AddListener(CSearchListManagerListener* listener);
    bool RemoveListener(CSearchListManagerListener* listener);
    bool NotifyListeners(DWORD flags);

    // Groups
    int GetGroupCount() const { return static_cast<int>(m_groups.size()); }
    void GetGroupAt(int index, CString* name, CString* key) const;
    CGroupInfo* FindGroup(const CString& key) const;
    CGroupInfo* FindGroupByName(const CString& name) const;
    int GetGroupQueryCount(const CString& key) const;
    bool GetGroupQueryAt(int index, const CString& key, CQueryArray** query) const;
    bool AddGroup(const CString& key, const CString& name);
    bool RenameGroup(const CString& key, const CString& name);
    bool DeleteGroup(const CString& key);
    bool MoveGroup(const CString& key, int delta);

    // Profiles
    CQueryArray* FindQueryByID(const CString& id, bool excludeLastRun = false) const;
    bool FindQuery(const CString& id, CQueryArray** query) const;
    bool GetQueryGroupKey(const CString& id, CString* key) const;
    // Takes the query on true.
    bool AddQueryToGroup(CQueryArray* query, const CString& key);
    bool UpdateQuery(const CString& id, const CQueryArray& query);
    bool DeleteQuery(const CString& id);
    bool MoveQuery(const CString& id, int delta);
    bool MoveQueryToGroup(const CString& id, const CString& key);

    // Default and last run
    CQueryArray* GetDefaultQuery() const;
    bool IsDefaultQuery(const CString& id) const { return id == m_defaultRef; }
    // Null empties the default reference.
    bool SetDefaultQuery(const CString* id);
    bool SetLastRunQuery(const CQueryArray& query);
    CString GetLastRunQueryID();
    CQueryArray* GetLastRunQuery() const { return m_lastRun.get(); }

    // The whole store
    bool LoadAll();
    bool SaveAll();
    bool CreatePresets();
    void DeleteAll();

    // Export files
    bool ExportQueryToFile(const CString& path, const CString& id);
    bool ExportGroupToFile(const CString& path, const CString& key);
    bool ExportAllToFile(const CString& path);
    bool IsSingleSearchFile(const CString& path) const;
    bool ImportFile(const CString& path, const CString& targetKey);

private:
    bool LoadGroups();
    bool LoadSearches();
    bool LoadQueryFromRegistry(HKEY searches, const CString& id, CQueryArray& query, CString* group, DWORD* ordering);
    void InsertGroupAt(std::unique_ptr<CGroupInfo> group, DWORD position);
    bool PlaceQuery(std::unique_ptr<CQueryArray>& query, const CString& groupKey, DWORD position);
    void RemoveEmptySlots();
    bool MakeUniqueName(CQueryArray& query, const CGroupInfo& group) const;
    bool SaveAllInBatch();
    bool SaveQuery(HKEY searches, const CQueryArray& query, const CString& groupKey, DWORD ordering);
    bool DeleteStaleKeys(HKEY root);
    void MakePreset(const EventReaderList& readers, const CString& id, UINT nameId,
                    std::initializer_list<GUID> activeStreams, bool allApplications, DWORD position);
    CGroupInfo* GroupOfQuery(const CString& id, int* position) const;

    bool WriteGroupToArchive(CArchive& ar, const CString& key) const;
    bool WriteQueryToArchive(CArchive& ar, const CString& id) const;
    bool ReadGroupFromArchive(CArchive& ar, CGroupInfo** group);
    bool ReadQueryFromArchive(CArchive& ar, std::unique_ptr<CQueryArray>* query);
    // Writes what write puts into an archive to path through a temporary
    // file; nothing of a failed write reaches path.
    template <class Write> bool ExportToFile(const CString& path, Write write) const;

    std::vector<std::unique_ptr<CGroupInfo>> m_groups;
    std::unique_ptr<CQueryArray> m_lastRun;
    CString m_lastRunId;
    CString m_defaultRef;
    CString m_lastRunRef;
    std::vector<CSearchListManagerListener*> m_listeners;
    int m_notify = 1;
    bool m_presetsMade = false;
    // Group and profile keys that could not be read, and the profiles of
    // such groups: the next save keeps them as they are.
    std::vector<CString> m_unreadGroupKeys;
    std::vector<CString> m_unreadSearchKeys;
};
