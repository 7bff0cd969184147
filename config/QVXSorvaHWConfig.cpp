#include <config/QVXSorvaHWConfig.h>

#include <config/CDSCodecInfo.h>
#include <config/ConfigText_p.h>
#include <resources/manager/config_ids.h>

#include <utility/PathUtils.h>

#include <platform/vfw/Compressors.h>
#include <platform/vfw/Vfw.h>
#include <platform/win/AppFolders.h>
#include <platform/win/Registry.h>

using namespace tavex::config;

namespace {

constexpr char16_t kSection[] = u"SorvaneHWConfig";

CString FourCCText(DWORD code)
{
    CString text;
    for (int i = 0; i < 4; ++i) {
        const WCHAR ch = static_cast<WCHAR>((code >> (8 * i)) & 0xFF);
        if (ch)
            text.AppendChar(ch);
    }
    return text;
}

// Registry values as the codec settings read them: true when the value
// exists and has the expected type.
bool QueryDword(CRegKey& key, LPCWSTR name, DWORD& value)
{
    DWORD read = 0;
    if (key.QueryDWORDValue(name, read) != ERROR_SUCCESS)
        return false;
    value = read;
    return true;
}

enum class TextValue { Missing, Read, Unreadable };

TextValue QueryText(CRegKey& key, LPCWSTR name, CString& text)
{
    ULONG chars = 0;
    LONG rc = key.QueryStringValue(name, nullptr, &chars);
    if (rc == ERROR_FILE_NOT_FOUND)
        return TextValue::Missing;
    if (rc != ERROR_SUCCESS && rc != ERROR_MORE_DATA)
        return TextValue::Unreadable;
    CString read;
    rc = key.QueryStringValue(name, read.GetBuffer(static_cast<int>(chars) + 1), &chars);
    read.ReleaseBuffer();
    if (rc != ERROR_SUCCESS)
        return TextValue::Unreadable;
    text = read;
    return TextValue::Read;
}

CString TemporaryFolder()
{
    QString folder = tavex::TempFolder();
    while (folder.size() > 1 && (folder.endsWith(u'/') || folder.endsWith(u'\\')))
        folder.chop(1);
    return folder.isEmpty() ? CString(u"Undefined") : CString(folder);
}

} // namespace

// ---- CVideoCodecFormat ----

CVideoCodecFormat::~CVideoCodecFormat() = default;

void CVideoCodecFormat::SetDefaults()
{
    m_frameRate = 5;
    m_frameScale = 1;
    m_frameRateUnit = 1;
    m_dataRate = 0;
    m_quality = -1;
    m_keyFrameInterval = 30;
    m_codecState.clear();
}

int CVideoCodecFormat::SetCodec(DWORD code, bool acceptUnknown, REFGUID mediaType, REFGUID subtype)
{
    if (code == 0 || code == 3) {
        m_codecName = ResourceText(IDS_CODEC_UNCOMPRESSED);
        m_codec = code;
        m_codecState.clear();
        return 0;
    }

    ICINFO info{};
    if (ICInfo(ICTYPE_VIDEO, code, &info)) {
        CString name;
        if (HIC hic = ICOpen(ICTYPE_VIDEO, code, ICMODE_QUERY)) {
            ICINFO opened{};
            ICGetInfo(hic, &opened, sizeof opened);
            ICClose(hic);
            name = opened.szDescription;
        } else if (!acceptUnknown) {
            return 1;
        } else {
            name = info.szDescription;
        }
        m_codecName = name;
        if (code != m_codec) {
            m_codec = code;
            m_codecState.clear();
        }
        return 0;
    }

    if (!acceptUnknown)
        return 1;
    m_codec = code;

    std::vector<tavex::vfw::CompressorEntryRef> compressors;
    tavex::vfw::EnumerateCompressorCategory(tavex::vfw::kVideoCompressorCategory, compressors);
    for (const auto& entry : compressors) {
        if (entry->fccHandler == code) {
            m_codecName = entry->friendlyName;
            return 0;
        }
    }

    // A null type names no encoder; of those that give the type, the last wins.
    CString encoder;
    if (mediaType != GUID_NULL || subtype != GUID_NULL) {
        for (const auto& dmo : tavex::vfw::EnumerateDmoVideoEncoders()) {
            if (dmo.outputType == mediaType && dmo.outputSubtype == subtype)
                encoder = dmo.name;
        }
    }
    if (!encoder.IsEmpty()) {
        m_codecName = encoder;
        return 0;
    }
    m_codecName = FourCCText(code);
    return 1;
}

void CVideoCodecFormat::SetCodecAndName(DWORD code, LPCWSTR name)
{
    m_codec = code;
    m_codecName = name;
    m_codecState.clear();
}

void CVideoCodecFormat::SetFrameRate(DWORD rate, DWORD scale)
{
    m_frameRate = rate;
    m_frameScale = scale;
    m_frameRateUnit = 1;
}

void CVideoCodecFormat::GetFrameRate(DWORD& rate, DWORD& scale, DWORD& unit) const
{
    rate = m_frameRate;
    scale = m_frameScale;
    unit = m_frameRateUnit;
}

double CVideoCodecFormat::GetFramesPerSecond() const
{
    if (m_frameScale == 0)
        return 0.0;
    double fps = static_cast<double>(m_frameRate) / m_frameScale;
    if (m_frameRateUnit == 60)
        fps /= 60;
    else if (m_frameRateUnit == 3600)
        fps /= 3600;
    return fps;
}

int CVideoCodecFormat::GetCodec(DWORD* code, CString* name)
{
    if (code)
        *code = m_codec;
    if (name)
        *name = m_codecName;
    return 0;
}

int CVideoCodecFormat::WriteXml(QVXXmlString& doc)
{
    const DWORD quality = static_cast<DWORD>(m_quality);
    if (QVXSorvaneConfigBase::WriteValueElement(doc, u"FrameRate", m_frameRate) ||
        QVXSorvaneConfigBase::WriteValueElement(doc, u"FrameScale", m_frameScale) ||
        QVXSorvaneConfigBase::WriteValueElement(doc, u"FrameRateUnit", m_frameRateUnit) ||
        QVXSorvaneConfigBase::WriteValueElement(doc, u"KeyFrameInterval", m_keyFrameInterval) ||
        QVXSorvaneConfigBase::WriteNamedValue(doc, u"Codec", m_codecName, &m_codec) ||
        QVXSorvaneConfigBase::WriteValueElement(doc, u"DataRate", m_dataRate) ||
        QVXSorvaneConfigBase::WriteValueElement(doc, u"Quality", quality))
        return 1;
    return 0;
}

void CVideoCodecFormat::ReadXml(QVXXmlString& doc, LPCWSTR elementName)
{
    QVXXmlString element;
    if (!FindChild(doc, elementName, element))
        return;
    QVXSorvaneConfigBase::ReadValueElement(element, u"FrameRate", m_frameRate);
    QVXSorvaneConfigBase::ReadValueElement(element, u"FrameScale", m_frameScale);
    QVXSorvaneConfigBase::ReadValueElement(element, u"FrameRateUnit", m_frameRateUnit);
    QVXSorvaneConfigBase::ReadValueElement(element, u"KeyFrameInterval", m_keyFrameInterval);
    QVXSorvaneConfigBase::ReadNamedValue(element, u"Codec", m_codecName, &m_codec);
    QVXSorvaneConfigBase::ReadValueElement(element, u"DataRate", m_dataRate);
    DWORD quality = static_cast<DWORD>(m_quality);
    if (QVXSorvaneConfigBase::ReadValueElement(element, u"Quality", quality) == 0)
        m_quality = static_cast<LONG>(quality);
}

int CVideoCodecFormat::LoadFromRegistry(LPCWSTR keyPath)
{
    CRegKey key;
    if (key.Open(HKEY_CURRENT_USER, keyPath, KEY_ALL_ACCESS) != ERROR_SUCCESS)
        return 1;
    int result = 0;
    DWORD quality = static_cast<DWORD>(m_quality);
    const struct {
        LPCWSTR name;
        DWORD* member;
    } values[] = {
        {u"Codec", &m_codec},
        {u"FrameRate", &m_frameRate},
        {u"FrameScale", &m_frameScale},
        {u"FrameRateUnit", &m_frameRateUnit},
        {u"DataRate", &m_dataRate},
        {u"Quality", &quality},
        {u"KeyFrameRate", &m_keyFrameInterval},
    };
    for (const auto& v : values) {
        if (!QueryDword(key, v.name, *v.member))
            result = 1;
    }
    m_quality = static_cast<LONG>(quality);

    ULONG bytes = 0;
    if (key.QueryBinaryValue(u"CodecState", nullptr, &bytes) == ERROR_SUCCESS) {
        std::vector<BYTE> state(bytes);
        if (key.QueryBinaryValue(u"CodecState", state.data(), &bytes) == ERROR_SUCCESS) {
            state.resize(bytes);
            m_codecState = std::move(state);
        } else {
            m_codecState.clear();
            result = 1;
        }
    } else {
        m_codecState.clear();
        result = 1;
    }

    CString name;
    if (QueryText(key, u"Codec Friendly Name", name) == TextValue::Read)
        m_codecName = name;
    return result;
}

int CVideoCodecFormat::SaveToRegistry(LPCWSTR keyPath)
{
    CRegKey key;
    if (key.Create(HKEY_CURRENT_USER, keyPath) != ERROR_SUCCESS)
        return 1;
    if (key.SetDWORDValue(u"Codec", m_codec) || key.SetDWORDValue(u"FrameRate", m_frameRate) ||
        key.SetDWORDValue(u"FrameScale", m_frameScale) || key.SetDWORDValue(u"FrameRateUnit", m_frameRateUnit) ||
        key.SetDWORDValue(u"DataRate", m_dataRate) || key.SetDWORDValue(u"Quality", static_cast<DWORD>(m_quality)) ||
        key.SetDWORDValue(u"KeyFrameRate", m_keyFrameInterval) ||
        key.SetBinaryValue(u"CodecState", m_codecState.data(), static_cast<ULONG>(m_codecState.size())) ||
        key.SetStringValue(u"Codec Friendly Name", m_codecName))
        return 1;
    return 0;
}

// ---- CScreenConfig ----

void CScreenConfig::SetDefaults()
{
    CVideoCodecFormat::SetDefaults();
    if (SetCodec(tavex::vfw::kQvxcFourCC, false) != 0)
        SetCodecAndName(tavex::vfw::kQvxcFourCC, ResourceText(IDS_CODEC_SCREEN_CAPTURE));
}

int CScreenConfig::LoadFromRecorderKey(const CString& recorderKey)
{
    return LoadFromRegistry(recorderKey + u"Screen Video Settings");
}

// ---- CCameraConfig ----

CCameraConfig::~CCameraConfig() = default;

void CCameraConfig::SetDefaults()
{
    CVideoCodecFormat::SetDefaults();
    m_keyFrameInterval = 50;
    if (SetCodec(mmioFOURCC('M', 'S', 'V', 'C'), false) != 0) {
        SetCodec(0, false);
        SetCodecName(u"Undefined");
    }
    m_useRecommendedCodec = TRUE;
}

int CCameraConfig::GetCodec(DWORD* code, CString* name)
{
    if (!m_useRecommendedCodec)
        return CVideoCodecFormat::GetCodec(code, name);
    if (code)
        *code = 0;
    if (name)
        *name = ResourceText(IDS_CODEC_RECOMMENDED_CAMERA);
    return 0;
}

int CCameraConfig::WriteXml(QVXXmlString& doc)
{
    if (QVXSorvaneConfigBase::WriteValueElement(doc, u"UseRecommendedCodec", m_useRecommendedCodec ? 1 : 0))
        return 1;
    return CVideoCodecFormat::WriteXml(doc);
}

void CCameraConfig::ReadXml(QVXXmlString& doc, LPCWSTR elementName)
{
    DWORD use = 1;
    QVXSorvaneConfigBase::ReadValueElement(doc, u"UseRecommendedCodec", use);
    m_useRecommendedCodec = use == 1 ? TRUE : FALSE;
    CVideoCodecFormat::ReadXml(doc, elementName);
}

int CCameraConfig::LoadFromRecorderKey(const CString& recorderKey)
{
    SetDefaults();
    m_useRecommendedCodec = TRUE;
    const CString keyPath = recorderKey + u"Camera Video Settings";
    CRegKey key;
    DWORD use = 0;
    // Spelled so by the recording program.
    if (key.Open(HKEY_CURRENT_USER, keyPath, KEY_READ) == ERROR_SUCCESS && QueryDword(key, u"UseRecommededCodec", use))
        m_useRecommendedCodec = use == 1 ? TRUE : FALSE;
    key.Close();
    return LoadFromRegistry(keyPath);
}

// ---- CAudioConfig ----

CAudioConfig::CAudioConfig()
{
    SetDefaults();
}

void CAudioConfig::SetDefaults()
{
    m_formatName = ResourceText(IDS_AUDIO_DEFAULT_FORMAT);
}

int CAudioConfig::WriteXml(QVXXmlString& doc)
{
    QVXXmlString scratch;
    if (QVXSorvaneConfigBase::WriteNamedValue(scratch, u"AudioFriendlyName", m_formatName))
        return 1;
    return doc.AddElement(u"SystemAudio", 1, scratch) ? 0 : 1;
}

void CAudioConfig::ReadXml(QVXXmlString& doc, BOOL reset)
{
    if (reset)
        SetDefaults();
    QVXSorvaneConfigBase::ReadNamedValue(doc, u"AudioFriendlyName", m_formatName);
}

bool CAudioConfig::SetFormatFromAcmTag(DWORD formatTag)
{
    CString name;
    if (!FindAudioCompressorByTag(formatTag, name))
        return false;
    m_formatName = name;
    return true;
}

// ---- QVXSorvaHWConfig ----

QVXSorvaHWConfig::QVXSorvaHWConfig(LPCWSTR applicationName) : m_applicationName(applicationName)
{
    RefreshDefaults();
}

CString QVXSorvaHWConfig::RecorderKey() const
{
    CString key(kRecorderKeyRoot);
    if (!m_applicationName.IsEmpty())
        key += m_applicationName + u"\\";
    return key;
}

void QVXSorvaHWConfig::RefreshDefaults()
{
    m_screen.SetDefaults();
    m_camera.SetDefaults();
    m_tempDir = TemporaryFolder();
    m_defOutDir = GetDefaultProjectFolder();
    m_audio.SetDefaults();
}

int QVXSorvaHWConfig::LoadFromRegistry()
{
    const CString recorderKey = RecorderKey();
    int result = m_screen.LoadFromRecorderKey(recorderKey);
    result |= m_camera.LoadFromRecorderKey(recorderKey);

    CRegKey key;
    if (key.Open(HKEY_CURRENT_USER, recorderKey + u"File Settings", KEY_READ) != ERROR_SUCCESS)
        return 1;
    const struct {
        LPCWSTR name;
        CString* member;
    } folders[] = {
        {u"TempDirectory", &m_tempDir},
        {u"TempSubDir", &m_tempSubDir},
        {u"DefOutputDir", &m_defOutDir},
    };
    for (const auto& f : folders) {
        if (QueryText(key, f.name, *f.member) == TextValue::Unreadable)
            result = 1;
    }
    return result;
}

int QVXSorvaHWConfig::GetDefOutDir(CString& text) const
{
    text = m_defOutDir;
    return 0;
}

int QVXSorvaHWConfig::WriteSection(QVXXmlString& doc)
{
    QVXXmlString section;
    QVXXmlString scratch;
    if (m_screen.WriteXml(scratch) || !section.AddElement(u"Screen", 1, scratch))
        return 1;
    scratch.Empty();
    if (m_camera.WriteXml(scratch) || !section.AddElement(u"Camera", 1, scratch))
        return 1;
    if (m_audio.WriteXml(section) || WriteNamedValue(section, u"TempDir", m_tempDir) ||
        WriteNamedValue(section, u"TempSubDir", m_tempSubDir) || WriteNamedValue(section, u"DefOutDir", m_defOutDir))
        return 1;
    return StoreSection(doc, kSection, section);
}

int QVXSorvaHWConfig::ReadSection(QVXXmlString& doc, BOOL refresh)
{
    if (refresh)
        RefreshDefaults();
    if (HasNoRoot(doc))
        return 1;
    QVXXmlString section;
    FindChild(doc, kSection, section);
    m_screen.ReadXml(section, u"Screen");
    m_audio.ReadXml(section, TRUE);
    m_camera.ReadXml(section, u"Camera");
    ReadNamedValue(section, u"TempDir", m_tempDir);
    ReadNamedValue(section, u"TempSubDir", m_tempSubDir);
    ReadNamedValue(section, u"DefOutDir", m_defOutDir);
    return 0;
}
