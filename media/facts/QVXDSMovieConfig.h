// The production settings record: everything a production needs to know
// (format, frame size, codecs, frame rate, interleaving, metadata, watermark,
// captions, extra outputs), visited by one exchange routine in a fixed order
// that resets, copies, or saves and loads it through the registry profile or
// a "ConfigArchive" XML document. Tests: tests/test_movie_config.cpp.
#pragma once

#include <platform/dshow/MediaTypes.h>

#include <platform/win/CString.h>
#include <platform/win/Collections.h>

#include <utility/QVXXmlString.h>

#include <interfaces/SWFWriter.h>

// Frames per second = rate / scale.
struct FrameRateInfo {
    DWORD rate = 0;
    DWORD scale = 1;
    DWORD time = 1;

    FrameRateInfo() = default;
    FrameRateInfo(DWORD r, DWORD s, DWORD t) : rate(r), scale(s), time(t) {}
    void Set(DWORD r, DWORD s, DWORD t)
    {
        rate = r;
        scale = s;
        time = t;
    }
    // "30" or, with the fraction, "30.0"; (30000, 1001) gives "29.970029".
    void FormatFrameRate(CString& text, BOOL withFraction) const;
};

// The store an exchange reads or writes. Modes: 0 defaults, 1 copy, 2 save
// to and 3 load from the registry profile section, 4 load from and 5 save
// to the XML archive.
class ConfigStore
{
public:
    enum Mode { Defaults = 0, Copy = 1, SaveProfile = 2, LoadProfile = 3, LoadXml = 4, SaveXml = 5 };
    // For the profile modes the target is the section; for the XML modes the
    // archive path (LoadXml reads it here; an empty path leaves the
    // document to the caller).
    explicit ConfigStore(int mode, const CString& target = CString());
    // SaveXml with a path closes "ConfigArchive" and writes the file.
    ~ConfigStore();
    ConfigStore(const ConfigStore&) = delete;
    ConfigStore& operator=(const ConfigStore&) = delete;

    bool IsReading() const { return m_nMode == LoadProfile || m_nMode == LoadXml; }
    bool IsWriting() const { return m_nMode == SaveProfile || m_nMode == SaveXml; }
    // Closes the root element once; true when the archive, if any, was written.
    bool Finish();

    CString m_strArchivePath;
    QVXXmlString m_xml;
    CString m_strSection;
    int m_nMode;
    int m_nCursor = 0;
    CString m_strOther;
    BOOL m_bArchiveClosed = FALSE;
    bool m_bWritten = false;
    // LoadXml: the archive could not be read, or is no "ConfigArchive".
    bool m_bBadArchive = false;
};

// The installed screen codec's version (its major version in the high 16
// bits); 1 when it cannot be opened.
DWORD GetScreenCodecVersion();

namespace tavex::media {
// Tests give the codec a version of their choosing; null asks the codec again.
using ScreenCodecVersionQuery = DWORD (*)();
void SetScreenCodecVersionForTesting(ScreenCodecVersionQuery query);
} // namespace tavex::media

// The registry key under the current user that holds the program's profile
// sections.
inline constexpr char16_t kProfileRoot[] = u"Software\\Plindorex\\Tavex\\1.0\\Tavex Manager";

class QVXDSMovieConfig : public ISWFProductionFacts
{
public:
    struct META_DATA_PAIR {
        int keyNumber = 0;
        CString value;
        int include = 1;
    };

    QVXDSMovieConfig();
    ~QVXDSMovieConfig();
    QVXDSMovieConfig(const QVXDSMovieConfig& other);
    QVXDSMovieConfig& operator=(const QVXDSMovieConfig& other);

    void Reset();
    void CopyFrom(const QVXDSMovieConfig& other);
    void Exchange(ConfigStore& store, const QVXDSMovieConfig* other);

    // Scales both into the maximum image size, keeping the aspect.
    void FitToMaxImageSize(int& width, int& height) const;

    // What the SWF writer reads in place.
    const WAVEFORMATEX* SwfAudioFormat() const override { return m_pAudioFormat; }
    int SwfMp3BitRate() const override { return m_nMp3BitRate; }
    int SwfStretchToFit() const override { return m_bStretchToFit; }
    COLORREF SwfBackgroundColor() const override { return m_crBackground; }
    void FitImageSize(int& width, int& height) const { FitToMaxImageSize(width, height); }
    // The codec's stored state (malloc'ed, the caller frees it), or for
    // "qvxc" a default one; FALSE when there is none.
    BOOL GetCodecState(DWORD fourcc, BYTE** buffer, int* size) const;

    // Fields by their key, compared without case (the timeline reads them
    // so): integer kinds through GetInt, texts through GetString; an
    // unknown key gives 0 or an empty text and is not stored.
    int GetInt(LPCWSTR key) const;
    void SetInt(LPCWSTR key, int value);
    CString GetString(LPCWSTR key) const;
    void SetString(LPCWSTR key, const CString& value);

    int m_nProductionFormat;
    int m_nProfileNumber;
    int m_nMovieSize;
    int m_nMoviePresetSize;
    DWORD m_nStdSizeIndex;
    DWORD m_nMovieWidth;
    DWORD m_nMovieHeight;
    int m_bStretchToFit;
    int m_bMaintainAspectRatio;
    DWORD m_crBackground;
    int m_nMetadataSize = 0;
    CArray<META_DATA_PAIR> m_arrMetadata;
    CString m_strTitle, m_strAuthor, m_strCopyright, m_strDescription;
    int m_bInterleave;
    DWORD m_nInterleaveRate;
    int m_bInterleaveByFrames;
    DWORD m_dwAviHandler;
    int m_nAviQuality;
    DWORD m_nAviKeyframeRate;
    DWORD m_nAviDataRate;
    FrameRateInfo m_frameRate;
    WAVEFORMATEX* m_pAudioFormat = nullptr;  // owned (malloc), 18 + cbSize bytes
    WAVEFORMATEX* m_pAudioFormat2 = nullptr; // owned (malloc), at least 30 bytes
    int m_nMp3BitRate;
    int m_nIpodBandwidth;
    DWORD m_nBitsPixel;
    int m_bAviEncodeAudio;
    int m_nHtmlAlignment;
    int m_nScormVersion;
    int m_bZoomOff; // run-time
    int m_bDisableSlowZooms;
    int m_bOverlaysOff; // run-time
    int m_bDisableOverlayFading;
    int m_bCornerImage;       // run-time
    CString m_strCornerImage; // run-time
    CString m_strPipBackground;
    int m_bWatermark; // run-time
    int m_bIncludeWatermark;
    CString m_strWatermarkPath;
    int m_nWatermarkScale, m_nWatermarkOpacity, m_nWatermarkHorzOffset, m_nWatermarkVertOffset;
    int m_bWatermarkUseTransparentColor, m_bWatermarkKeepAspectRatio, m_bWatermarkUseSmoothScaling,
        m_bWatermarkPreserveImageSize;
    DWORD m_crWatermarkTransparent;
    int m_nWatermarkPlacement, m_bWatermarkEmboss, m_nWatermarkEmbossDepth, m_nWatermarkEmbossDirection;
    CString m_strVideoCompressor, m_strAudioCompressor;
    int m_nMaxImageWidth, m_nMaxImageHeight;
    int m_bWriteCCInfo;
    int m_bCaptionRuntime; // run-time, default 1
    int m_nCaptionLines, m_nCaptionHeight, m_bOverlayCaption;
    CString m_strCaptionFontFamily;
    int m_bAutomaticFramerate, m_nCustomFramerate;
    int m_bAddMp3File, m_bAddIpodFile, m_bAddPptFile;
    CString m_strPptFile;
    int m_nMultiFileOutputStyle;
    CString m_strRegistryKey, m_strCodecKey;
    // The production's output switch, set before its graph is built.
    int m_nOutputFormat = 0;
};
