// The production settings part: the media layer's production record plus
// the preset kind, the highest highlight frame rate and the transitions
// switch, in the "Presenter" key; the codec state store below it.
// Tests: tests/test_production_settings.cpp.
#pragma once

#include <shell/settings/ConfigBase.h>

#include <media/facts/QVXDSMovieConfig.h>

class CMovieConfig : public QVXDSMovieConfig, public CConfigBase
{
public:
    CMovieConfig();
    ~CMovieConfig() override = default;
    CMovieConfig(const CMovieConfig& other);
    CMovieConfig& operator=(const CMovieConfig& other);

    bool LoadFromKey(HKEY& key) override;
    bool SaveToKey(HKEY& key) override;

    void CopyFrom(const CMovieConfig& other);
    void ResetToDefaults();
    void ResetVideoCodec();
    // The GSM 6.10 block in place of the audio format, named "GSM 6.10".
    void ResetAudioFormat();
    // The lossless preset: defaults, the screen codec, automatic rate and
    // colours, GSM 6.10 sound.
    void SetLosslessDefaults();

    // The stored state of a video codec ("qvxc" always has one); the caller
    // frees the block with delete[].
    BOOL GetCodecConfiguration(DWORD fourcc, BYTE** block, int* size) const;
    BOOL SetCodecConfiguration(DWORD fourcc, const BYTE* block, int size) const;

    // The preset: 0 custom, 1 lossless, 2 full motion video.
    int m_nMovieConfigType = 2;
    int m_nMaxHighlightFrameRate = 10;
    BOOL m_bDisableTransitions = FALSE;
};

// The output extension of a format code replaces the path's; codes without
// one leave it as it is.
void SetProductionExtension(CString& path, int format);
