// Monitors and the virtual desktop, the display acceleration switch and the
// named mutex of the single-instance check.
//
// Display acceleration has no meaning on this platform: the preference that
// asks for it stays, and the three operations leave the displays alone.
// Tests: tests/test_system.cpp.
#pragma once

#include <platform/win/Archive.h>
#include <platform/win/CString.h>
#include <platform/win/WinTypes.h>

#include <map>
#include <memory>
#include <vector>

namespace QVXUtl {

// One monitor's full rectangle in virtual-desktop coordinates.
class CMonitorInfo
{
public:
    CMonitorInfo(LONG l = 0, LONG t = 0, LONG r = 0, LONG b = 0) : left(l), top(t), right(r), bottom(b) {}
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

// The monitors found, which the list owns, and the rectangle around them.
class CMonitorList
{
public:
    CMonitorList() = default;
    CMonitorList(const CMonitorList&) = delete;
    CMonitorList& operator=(const CMonitorList&) = delete;

    // Appends every monitor; the number found.
    int Enumerate();

    INT_PTR GetCount() const { return static_cast<INT_PTR>(m_monitors.size()); }
    const CMonitorInfo* GetAt(INT_PTR index) const;
    // 0, 0, 0, 0 until a monitor is found.
    const RECT& GetBoundingRect() const { return m_bounds; }
    int GetMonitorCount() const { return m_count; }

private:
    std::vector<std::unique_ptr<CMonitorInfo>> m_monitors;
    RECT m_bounds{0, 0, 0, 0};
    int m_count = 0;
};

} // namespace QVXUtl

// The size and origin of the desktop over all monitors; without monitors the
// origin is 0, 0 and the size that of the display (left as it was when there
// is none). With bit 0 of keep the caller gets the list and owns it.
QVXUtl::CMonitorList* GetVirtualScreenRect(int* width, int* height, POINT* origin, UINT keep);

// The display adapters' saved acceleration levels.
class CDisplayAcceleration
{
public:
    void ReadAdapters();
    void DisableAcceleration();
    void RestoreAcceleration();

    const CStringArray& GetAdapters() const { return m_adapters; }

private:
    CStringArray m_adapters;
    std::map<CString, DWORD> m_savedLevels;
};

class CNamedMutex
{
public:
    explicit CNamedMutex(LPCWSTR name);
    ~CNamedMutex() { Close(); }
    CNamedMutex(const CNamedMutex&) = delete;
    CNamedMutex& operator=(const CNamedMutex&) = delete;

    // Another process (of any user) or object holds the name.
    bool AlreadyExists() const;
    void Close();

    DWORD GetLastError() const { return m_dwLastError; }

private:
    DWORD m_dwLastError = 0;
    int m_hMutex = -1;
};
