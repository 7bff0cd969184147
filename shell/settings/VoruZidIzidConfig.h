// The Voru zid Izid settings part: the self-extracting package and the
// stand-alone player's options, in the "Presenter" key.
// Tests: tests/test_production_settings.cpp.
#pragma once

#include <shell/settings/ConfigBase.h>

class CVoruZidIzidConfig : public CConfigBase
{
public:
    CVoruZidIzidConfig();
    ~CVoruZidIzidConfig() override = default;
    CVoruZidIzidConfig(const CVoruZidIzidConfig&) = default;
    CVoruZidIzidConfig& operator=(const CVoruZidIzidConfig&) = default;

    bool LoadFromKey(HKEY& key) override;
    bool SaveToKey(HKEY& key) override;
    void CopyFrom(const CVoruZidIzidConfig& other) { *this = other; }

    // In record order, each stored as a DWORD under its "SFX..." name.
    int m_crPlayerBackColor = 0; // "SFXPlayerBackColor", a COLORREF
    int m_bRunMovie = 0;         // "SFXRunMovie": run the package after packing
    int m_bPackageAgain = 0;     // "SFXPackageAgain"
    int m_bIncludeCodec = 1;     // "SFXIncludeCodec": the codec installer goes in
    int m_bUsePlayer = 1;        // "SFXUsePlayer": the stand-alone player goes in
    int m_bPlayerAutoplay = 1;   // "SFXPlayerAutoplay"
    int m_bPlayerExit = 0;       // "SFXPlayerExit"
    int m_bPlayerRepeat = 0;     // "SFXPlayerRepeat"
    int m_bPlayerLastFrame = 0;  // "SFXPlayerLastFrame"
    int m_bPlayerOnTop = 0;      // "SFXPlayerOnTop"
    int m_bPlayerMaximized = 0;  // "SFXPlayerMaximized"
    int m_bPlayerFullscreen = 0; // "SFXPlayerFullscreen"
    int m_bPlayerNoMenu = 0;     // "SFXPlayerNoMenu"
    int m_bPlayerNoStatus = 0;   // "SFXPlayerNoStatus"
    int m_bPlayerNoTitle = 0;    // "SFXPlayerNoTitle"
    int m_bPlayerNoTool = 0;     // "SFXPlayerNoTool"
    int m_bPlayerNoDrag = 0;     // "SFXPlayerNoDrag"
};
