/*
 * Treats the four settings parts as one unit, so copying, loading and saving each run through them
 * in the same fixed order.
 */
#include <shell/settings/ManagerSettings.h>

// Each part is default-constructed first and then assigned, so the recent lists come out reversed
// as CGlobalConfig's assignment describes.
CManagerSettings::CManagerSettings(const CManagerSettings& other)
{
    *this = other;
}

CManagerSettings& CManagerSettings::operator=(const CManagerSettings& other)
{
    m_GlobalConfig = other.m_GlobalConfig;
    m_MovieConfig = other.m_MovieConfig;
    m_VoruZidIzidConfig = other.m_VoruZidIzidConfig;
    m_WndPosConfig = other.m_WndPosConfig;
    return *this;
}

void CManagerSettings::LoadAll()
{
    m_GlobalConfig.Load();
    m_MovieConfig.Load();
    m_VoruZidIzidConfig.Load();
    m_WndPosConfig.Load();
}

bool CManagerSettings::SaveAll()
{
    tavex::RegistryBatch batch;
    m_GlobalConfig.Save();
    m_MovieConfig.Save();
    m_VoruZidIzidConfig.Save();
    const bool result = m_WndPosConfig.Save();
    // The save is durable only once the batch is written.
    return batch.Commit() == ERROR_SUCCESS && result;
}
