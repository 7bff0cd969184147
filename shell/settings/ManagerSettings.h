// The program's settings object: the four settings parts, loaded together at
// start-up and saved together at exit. Tests: tests/test_manager_settings.cpp.
#pragma once

#include <shell/settings/GlobalConfig.h>
#include <shell/settings/MovieConfig.h>
#include <shell/settings/VoruZidIzidConfig.h>
#include <shell/settings/WndPosConfig.h>

class CManagerSettings
{
public:
    CManagerSettings() = default;
    CManagerSettings(const CManagerSettings& other);
    CManagerSettings& operator=(const CManagerSettings& other);
    // Members are destroyed in reverse order: layout first, preferences last.
    ~CManagerSettings() = default;

    // Load on each part in order; results are ignored.
    void LoadAll();
    // Save on each part in order, in one registry batch (one write of the
    // store); the window layout's result.
    bool SaveAll();

    CGlobalConfig m_GlobalConfig;
    CMovieConfig m_MovieConfig;
    CVoruZidIzidConfig m_VoruZidIzidConfig;
    CWndPosConfig m_WndPosConfig;
};
