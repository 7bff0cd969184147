// The class library's recent-file list: a fixed number of paths, newest
// first, kept in one profile section as entries made from a format
// ("File%d", numbered from 1). Menus show the entries through the frame
// layer; this is the data part. Tests: tests/test_app_profile.cpp.
#pragma once

#include <platform/win/CString.h>

#include <vector>

class CRecentFileList
{
public:
    CRecentFileList(UINT start, LPCWSTR section, LPCWSTR entryFormat, int size, int maxDisplayLength = 30);
    virtual ~CRecentFileList() = default;

    int GetSize() const { return m_nSize; }
    CString& operator[](int index) { return m_arrNames[static_cast<size_t>(index)]; }
    const CString& operator[](int index) const { return m_arrNames[static_cast<size_t>(index)]; }

    // Puts the path at the top; an entry that is there already (compared
    // without case) moves up. An empty path or one of MAX_PATH characters or
    // more is refused (false).
    virtual bool Add(LPCWSTR pathName);
    // Removes the entry; the later ones move up and the last becomes empty.
    virtual void Remove(int index);
    // Entries from the current profile's section; missing ones are empty.
    virtual void ReadList();
    // Replaces the section with one entry per non-empty name.
    virtual void WriteList();
    // The entry shortened to the display length, for a menu.
    virtual BOOL GetDisplayName(CString& name, int index, LPCWSTR currentDirectory, int currentDirectoryLength,
                                BOOL atLeastName = TRUE) const;

    UINT m_nStart;
    CString m_strSectionName;
    CString m_strEntryFormat;
    int m_nSize;
    int m_nMaxDisplayLength;
    std::vector<CString> m_arrNames;
};
