/*
 * Gathers the monitors with the rectangle around them, and wraps a named mutex whose open result
 * tells whether the name was already taken. GetVirtualScreenRect fills a list, reads its bounds
 * and falls back to the desktop resolution when no monitor is found.
 */
#include <utility/SystemInfo.h>

#include <platform/win/Monitors.h>
#include <platform/win/NamedMutex.h>

#include <algorithm>

namespace QVXUtl {

int CMonitorList::Enumerate()
{
    int found = 0;
    for (const RECT& r : tavex::EnumerateMonitorRects()) {
        // The first monitor sets the bounds, as growing them from 0, 0, 0, 0 would always include
        // the origin. Monitors at 0, 0, 1920, 1080 and -1280, 0, 0, 1024 give -1280, 0, 1920,
        // 1080, which is 3200 wide.
        if (m_count == 0) {
            m_bounds = r;
        } else {
            m_bounds.left = std::min(m_bounds.left, r.left);
            m_bounds.top = std::min(m_bounds.top, r.top);
            m_bounds.right = std::max(m_bounds.right, r.right);
            m_bounds.bottom = std::max(m_bounds.bottom, r.bottom);
        }
        m_monitors.push_back(std::make_unique<CMonitorInfo>(r.left, r.top, r.right, r.bottom));
        ++m_count;
        ++found;
    }
    return found;
}

const CMonitorInfo* CMonitorList::GetAt(INT_PTR index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    // The pointer is valid only as long as the list lives.
    return m_monitors[static_cast<std::size_t>(index)].get();
}

} // namespace QVXUtl

QVXUtl::CMonitorList* GetVirtualScreenRect(int* width, int* height, POINT* origin, UINT keep)
{
    auto list = std::make_unique<QVXUtl::CMonitorList>();
    if (list->Enumerate() > 0) {
        const RECT& r = list->GetBoundingRect();
        if (width)
            *width = r.right - r.left;
        if (height)
            *height = r.bottom - r.top;
        if (origin)
            *origin = POINT{r.left, r.top};
    } else {
        if (origin)
            *origin = POINT{0, 0};
        SIZE display{};
        if (tavex::GetDesktopResolution(&display)) {
            if (width)
                *width = display.cx;
            if (height)
                *height = display.cy;
        }
    }
    // Without bit 0 the list is destroyed on return.
    return (keep & 1) ? list.release() : nullptr;
}

// The displays have no acceleration level to lower here: nothing is
// recorded, so there is nothing to disable or restore.
void CDisplayAcceleration::ReadAdapters()
{
    m_adapters.RemoveAll();
    m_savedLevels.clear();
}

void CDisplayAcceleration::DisableAcceleration() {}

void CDisplayAcceleration::RestoreAcceleration() {}

CNamedMutex::CNamedMutex(LPCWSTR name)
{
    m_hMutex = tavex::OpenNamedMutex(name, &m_dwLastError);
}

// An open handle can still mean the name existed before. Without a handle, only a refused access
// shows that someone else holds it. Ask before Close, which drops the handle and so changes the
// branch taken here.
bool CNamedMutex::AlreadyExists() const
{
    if (m_hMutex >= 0)
        return m_dwLastError == ERROR_ALREADY_EXISTS;
    return m_dwLastError == ERROR_ACCESS_DENIED;
}

void CNamedMutex::Close()
{
    // 0 counts as a handle and -1 means none, so the destructor may follow an explicit Close.
    if (m_hMutex >= 0) {
        tavex::CloseNamedMutex(m_hMutex);
        m_hMutex = -1;
    }
}
