// Version facts: the version block of an executable file (CFileVersionInfo),
// three-part version numbers that the upgrade check compares
// (CVersionNumber), and the running system's version code.
// Tests: tests/test_version.cpp.
#pragma once

#include <platform/win/CString.h>
#include <platform/win/VersionBlock.h>
#include <platform/win/WinTypes.h>

class CFileVersionInfo
{
public:
    CFileVersionInfo() = default;
    ~CFileVersionInfo() { Close(); }
    CFileVersionInfo(const CFileVersionInfo&) = delete;
    CFileVersionInfo& operator=(const CFileVersionInfo&) = delete;

    // Loads the file's version block; false when it has none (a block loaded
    // before then stays).
    bool Create(LPCWSTR filePath);
    void Close();

    // The named text of the translation (0: the stored one); empty when
    // nothing is loaded or the block lacks it.
    CString GetString(LPCWSTR valueName, DWORD translation = 0) const;
    CString GetFileDescription() const { return GetString(u"FileDescription"); }
    CString GetInternalName() const { return GetString(u"InternalName"); }
    CString GetOriginalFilename() const { return GetString(u"OriginalFilename"); }
    bool GetFixedInfo(VS_FIXEDFILEINFO& info) const;
    // "%u.%u.%u.%u" of the file version; empty without fixed information.
    CString GetFileVersion() const;

    // Language identifier in the high word, code page in the low word.
    DWORD GetTranslation() const { return m_translation; }

private:
    BYTE* m_pBlock = nullptr;
    DWORD m_translation = 0;
};

class CVersionNumber
{
public:
    CVersionNumber(int major = 0, int minor = 0, int build = 0) : m_major(major), m_minor(minor), m_build(build) {}

    void Set(int major, int minor, int build);
    void Get(int* major, int* minor, int* build) const;
    // "a.b.c": empty parts are skipped, missing or non-numeric ones read 0,
    // parts after the third are ignored.
    void Parse(LPCWSTR text);
    CString ToString() const;

    bool IsValid() const { return m_major >= 1 && m_minor >= 0 && m_build >= 0; }
    bool IsEqual(const CVersionNumber& other) const;
    bool IsNewerThan(const CVersionNumber& other) const;
    bool IsSameOrNewer(const CVersionNumber& other) const { return IsEqual(other) || IsNewerThan(other); }

private:
    int m_major;
    int m_minor;
    int m_build;
};

// 0 when the version query fails; 1 Win32s; 2 NT 3.x; 3 Windows 95 or another
// non-NT system; 4 Windows 98; 5 Windows Me; 6 NT 4; 7 Windows 2000; 8 XP;
// 9 5.2 or a later 5.x; 10 version 6 or later.
int GetWindowsVersionCode();
// The same sorting for a given system: NT family or not, major and minor version.
int WindowsVersionCodeOf(bool ntFamily, DWORD major, DWORD minor);
