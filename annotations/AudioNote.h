// The reference to one recorded audio note file, embedded in every annotation
// and clip: base folder (set by the owner, never stored), sub-folder and file
// name, a stored 32-bit value that is carried but not interpreted here, and
// the cached length of the file. Tests: tests/test_annotations.cpp.
#pragma once

#include <platform/win/Archive.h>
#include <platform/win/CString.h>
#include <platform/win/WinTypes.h>

class CAudioNote
{
public:
    static constexpr LONG kNewNoteValue = -10000;

    CAudioNote() = default;
    CAudioNote(const CAudioNote&) = default;
    CAudioNote& operator=(const CAudioNote&) = default;
    virtual ~CAudioNote() = default;

    // Sub-folder, file name, duration, value; the same for every schema.
    virtual void Serialize(CArchive& ar, DWORD schema);

    // Base folder, sub-folder and file name joined; empty when any is empty.
    void GetFilePath(CString& path) const;
    CString GetFilePath() const;
    bool Exists() const;
    // The cached length, else the file's media length (then cached), else 0.
    LONGLONG GetDuration();

    // A new file name forgets the cached length.
    void SetFileName(LPCWSTR name);
    void SetSubFolder(LPCWSTR subFolder) { m_subFolder = subFolder; }
    void SetBaseFolder(LPCWSTR baseFolder) { m_baseFolder = baseFolder; }
    void SetValue(LONG value) { m_value = value; }
    void SetDuration(LONGLONG duration) { m_duration = duration; }

    const CString& GetFileName() const { return m_fileName; }
    const CString& GetSubFolder() const { return m_subFolder; }
    const CString& GetBaseFolder() const { return m_baseFolder; }
    LONG GetValue() const { return m_value; }
    LONGLONG GetCachedDuration() const { return m_duration; }

    // Sub-folder and file name (with case), duration and value; never the
    // base folder, which is not part of the stored note.
    bool operator==(const CAudioNote& other) const;
    bool operator!=(const CAudioNote& other) const { return !(*this == other); }

private:
    CString m_subFolder;
    CString m_fileName;
    CString m_baseFolder;
    LONG m_value = kNewNoteValue;
    LONGLONG m_duration = 0;
};
