/*
 * Keeps a process-wide map that owns title records by number, and makes those numbers from an
 * atomic counter. Add and Remove pass a record's rendered picture to the release hook, when one is
 * set, and then delete the record, all under one lock. Lookup only lends its pointer, which is
 * good until a later Add or Remove frees the record.
 */
#include <timeline/records/CTitleInfo.h>

#include <atomic>

namespace {

std::atomic<int> g_titleCounter{0};

} // namespace

CTitleRegistry& CTitleRegistry::Instance()
{
    static CTitleRegistry registry;
    return registry;
}

void CTitleRegistry::Add(CTitleInfo* info)
{
    if (!info)
        return;
    CSingleLock lock(&m_lock, TRUE);
    // The map owns its records: one replaced under the same number goes.
    CTitleInfo* held = nullptr;
    if (m_map.Lookup(info->m_nTitleId, held) && held && held != info) {
        if (held->m_pRendered && m_release)
            m_release(held->m_pRendered);
        held->m_pRendered = nullptr;
        delete held;
    }
    m_map.SetAt(info->m_nTitleId, info);
}

void CTitleRegistry::Remove(CTitleInfo* info)
{
    if (!info)
        return;
    CSingleLock lock(&m_lock, TRUE);
    CTitleInfo* held = nullptr;
    // A different record held under this number stays, and info itself is then not freed.
    if (!m_map.Lookup(info->m_nTitleId, held) || held != info)
        return;
    if (info->m_pRendered && m_release)
        m_release(info->m_pRendered);
    info->m_pRendered = nullptr;
    m_map.RemoveKey(info->m_nTitleId);
    delete info;
}

BOOL CTitleRegistry::Lookup(int id, CTitleInfo** info)
{
    CSingleLock lock(&m_lock, TRUE);
    CTitleInfo* found = nullptr;
    const BOOL ok = m_map.Lookup(id, found);
    if (info)
        *info = ok ? found : nullptr;
    return ok;
}

int GetNextTitleId()
{
    return ++g_titleCounter;
}
