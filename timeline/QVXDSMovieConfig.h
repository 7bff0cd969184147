// The production settings the timeline reads (it never writes them): values
// by their stored key names with their defaults, plus the switches the
// production sets before it builds its graph. The player engine's settings
// folder is not built yet, so the object lives here.
// Tests: tests/test_records.cpp.
#pragma once

#include <platform/dshow/MediaTypes.h>
#include <platform/win/CString.h>

#include <map>

class QVXDSMovieConfig
{
public:
    QVXDSMovieConfig();
    ~QVXDSMovieConfig();
    QVXDSMovieConfig(const QVXDSMovieConfig&) = delete;
    QVXDSMovieConfig& operator=(const QVXDSMovieConfig&) = delete;

    // Numbers (BOOL, int, COLORREF) and texts by key, compared without case;
    // a key never set gives its default (0 / empty for unknown keys).
    int GetInt(LPCWSTR key) const;
    void SetInt(LPCWSTR key, int value);
    CString GetString(LPCWSTR key) const;
    void SetString(LPCWSTR key, const CString& value);

    // Scales both down into "MaxImageWidth" x "MaxImageHeight", keeping the
    // aspect, when either is larger.
    void FitImageSize(int& width, int& height) const;

    // The saved state of a video codec: the binary value named by the
    // handler's four characters under HKCU\<m_strRegistryKey>\<m_strCodecKey>.
    // TRUE with a malloc'ed copy the caller frees; "qvxc" falls back on a
    // built-in state, so it is always TRUE for that code.
    BOOL GetCodecState(DWORD handler, BYTE** state, int* size) const;
    CString m_strRegistryKey = u"Software\\Plindorex\\Tavex";
    CString m_strCodecKey = u"VideoCodecs";

    int m_nOutputFormat = 0; // 4 Windows Media, 6 ".velv" files, 8 SWF
    BOOL m_bZoomOff = FALSE;
    BOOL m_bOverlaysOff = FALSE;
    BOOL m_bCornerImage = FALSE;
    CString m_strCornerImage;
    BOOL m_bWatermark = FALSE;
    // Owned; null until the production chose one.
    WAVEFORMATEX* m_pAudioFormat = nullptr;

private:
    std::map<CString, int> m_ints;        // keys lower-case
    std::map<CString, CString> m_strings; // keys lower-case
};
