// The recording hardware settings (section "SorvaneHWConfig"): the video
// codec settings of the screen and of the camera recording, the audio
// format and three folders, also read from the recording program's
// registry keys. Tests: tests/HWConfigTest.cpp.
#pragma once

#include <config/QVXSorvaneConfigBase.h>

#include <platform/com/Guid.h>

#include <vector>

// The recording program's registry root; K of the keys below is this plus,
// for a named application, the name and a backslash.
inline constexpr char16_t kRecorderKeyRoot[] = u"Software\\Plindorex\\Tavex\\1.0\\";

class CVideoCodecFormat
{
public:
    CVideoCodecFormat() = default;
    virtual ~CVideoCodecFormat();

    virtual void ReadXml(QVXXmlString& doc, LPCWSTR elementName);
    virtual int WriteXml(QVXXmlString& doc);
    virtual int GetCodec(DWORD* code, CString* name);
    // The defaults; codec and codec name stay, the codec state is emptied.
    virtual void SetDefaults();
    virtual int SaveToRegistry(LPCWSTR keyPath);
    virtual int LoadFromRegistry(LPCWSTR keyPath);

    // Sets the codec and names it; media type and subtype guide the search
    // among the media objects' encoders (null for none). 1 when the codec is
    // not installed and unknown codes are refused, or when an unknown code
    // could only be named by its characters.
    int SetCodec(DWORD code, bool acceptUnknown, REFGUID mediaType = GUID_NULL, REFGUID subtype = GUID_NULL);
    void SetCodecAndName(DWORD code, LPCWSTR name);
    void SetCodecName(LPCWSTR name) { m_codecName = name; }
    void SetFrameRate(DWORD rate, DWORD scale);
    void SetDataRate(DWORD value) { m_dataRate = value; }
    void SetKeyFrameInterval(DWORD frames) { m_keyFrameInterval = frames; }
    void GetFrameRate(DWORD& rate, DWORD& scale, DWORD& unit) const;
    double GetFramesPerSecond() const;

    DWORD GetDataRate() const { return m_dataRate; }
    LONG GetQuality() const { return m_quality; }
    DWORD GetKeyFrameInterval() const { return m_keyFrameInterval; }
    const std::vector<BYTE>& GetCodecState() const { return m_codecState; }

protected:
    DWORD m_codec = 0;
    DWORD m_frameRate = 5;
    DWORD m_frameScale = 1;
    DWORD m_frameRateUnit = 1;
    DWORD m_dataRate = 0;
    LONG m_quality = -1;
    DWORD m_keyFrameInterval = 30;
    std::vector<BYTE> m_codecState;
    CString m_codecName;
};

class CScreenConfig : public CVideoCodecFormat
{
public:
    void SetDefaults() override;
    int LoadFromRecorderKey(const CString& recorderKey);
};

class CCameraConfig : public CVideoCodecFormat
{
public:
    ~CCameraConfig() override;
    void ReadXml(QVXXmlString& doc, LPCWSTR elementName) override;
    int WriteXml(QVXXmlString& doc) override;
    int GetCodec(DWORD* code, CString* name) override;
    void SetDefaults() override;
    int LoadFromRecorderKey(const CString& recorderKey);

    BOOL GetUseRecommendedCodec() const { return m_useRecommendedCodec; }
    void SetUseRecommendedCodec(BOOL use) { m_useRecommendedCodec = use ? TRUE : FALSE; }

private:
    BOOL m_useRecommendedCodec = TRUE;
};

class CAudioConfig
{
public:
    CAudioConfig();
    void SetDefaults();
    int WriteXml(QVXXmlString& doc);
    void ReadXml(QVXXmlString& doc, BOOL reset);
    // True when an installed audio compressor handles the wave format tag;
    // its name becomes the format name.
    bool SetFormatFromAcmTag(DWORD formatTag);

    const CString& GetFormatName() const { return m_formatName; }
    void SetFormatName(LPCWSTR name) { m_formatName = name; }

private:
    CString m_formatName;
};

class QVXSorvaHWConfig : public QVXSorvaneConfigBase
{
public:
    explicit QVXSorvaHWConfig(LPCWSTR applicationName = nullptr);

    void RefreshDefaults();
    // 0 when every value was found in the registry.
    int LoadFromRegistry();
    int ReadSection(QVXXmlString& doc, BOOL refresh);
    int WriteSection(QVXXmlString& doc);
    int GetDefOutDir(CString& text) const;

    // The configuration editor's names for the same operations.
    int LoadFolderSettings() { return LoadFromRegistry(); }
    int GetDefaultOutputFolder(CString& text) const { return GetDefOutDir(text); }

    // K: the recording program's key for this application name.
    CString RecorderKey() const;

    CAudioConfig m_audio;
    CCameraConfig m_camera;
    CScreenConfig m_screen;
    CString m_tempDir;
    CString m_tempSubDir;
    CString m_defOutDir;

private:
    CString m_applicationName;
};
