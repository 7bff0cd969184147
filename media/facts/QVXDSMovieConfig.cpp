/*
 * Keeps the production settings and moves them between memory, the registry and an XML file. The
 * table kFields describes the fields, and Exchange walks it for defaults, copying, saving and
 * loading, with the ConfigStore's mode deciding which way a value goes. The audio format blocks
 * and metadata pairs are handled apart, ahead of the table, and range checks follow it. Writing
 * XML ends with Finish, which the store's destructor also calls. GetInt, SetInt, GetString and
 * SetString reach the same table by key, and GetCodecState reads or builds a compressor's state.
 */
#include <media/facts/QVXDSMovieConfig.h>

#include <platform/vfw/Vfw.h>
#include <platform/win/Registry.h>
#include <utility/PathUtils.h>

#include <QFile>

#include <atomic>
#include <cstdlib>
#include <cstring>

using Q = QVXDSMovieConfig;

namespace {

// The first letter sits in the lowest byte, the order in which GetString and GetCodecState take a
// code apart.
constexpr DWORD kQvxc = mmioFOURCC('q', 'v', 'x', 'c');

// The kind tells which accessor of a Field is set and, through XmlType, which type code goes into
// the XML. Uint and Hex share the DWORD accessor and differ only in that code.
enum Kind { Int, Uint, Hex, Text };

// One field of the exchange, in the exchange's order; run-time fields have
// no key.
struct Field {
    // An empty key keeps a field out of the registry and the XML. Defaults and copying still reach
    // it, and loading from the registry sets it back to its default.
    const char16_t* key;
    Kind kind;
    // One of the three accessors is set and the other two are null. They take the record as an
    // argument, so one table serves both the target and the source of a copy.
    int* (*intRef)(Q&);
    DWORD* (*uintRef)(Q&);
    CString* (*textRef)(Q&);
    long long def;
    const char16_t* textDef;
};

#define INT_F(k, m, d)                                                                                                 \
    {                                                                                                                  \
        k, Int, [](Q& q) { return &q.m; }, nullptr, nullptr, d, nullptr                                                \
    }
#define UINT_F(k, m, d)                                                                                                \
    {                                                                                                                  \
        k, Uint, nullptr, [](Q& q) { return &q.m; }, nullptr, d, nullptr                                               \
    }
#define HEX_F(k, m, d)                                                                                                 \
    {                                                                                                                  \
        k, Hex, nullptr, [](Q& q) { return &q.m; }, nullptr, d, nullptr                                                \
    }
#define TEXT_F(k, m, d)                                                                                                \
    {                                                                                                                  \
        k, Text, nullptr, nullptr, [](Q& q) { return &q.m; }, 0, d                                                     \
    }

// The order here is the order in which the XML elements are written. The keys are the names under
// which stored values are found again, so a respelled key no longer finds values saved under the
// former spelling.
const Field kFields[] = {
    INT_F(u"ProductionFormat", m_nProductionFormat, 8),
    INT_F(u"ProfileNumber", m_nProfileNumber, 0),
    UINT_F(u"StdSizeIndex", m_nStdSizeIndex, 0),
    UINT_F(u"MovieWidth", m_nMovieWidth, 640),
    UINT_F(u"MovieHeight", m_nMovieHeight, 480),
    INT_F(u"StretchToFit", m_bStretchToFit, 0),
    INT_F(u"MaintainAspectRatio", m_bMaintainAspectRatio, 1),
    INT_F(u"DisableOverlayFading", m_bDisableOverlayFading, 0),
    INT_F(u"DisableSlowZooms", m_bDisableSlowZooms, 0),
    INT_F(u"MovieSize", m_nMovieSize, 0),
    TEXT_F(u"Title", m_strTitle, u""),
    TEXT_F(u"Author", m_strAuthor, u""),
    TEXT_F(u"Copyright", m_strCopyright, u""),
    TEXT_F(u"Description", m_strDescription, u""),
    TEXT_F(u"VideoCompressor", m_strVideoCompressor, u"Plindorex Screen Capture Codec"),
    TEXT_F(u"AudioCompressor", m_strAudioCompressor, u"PCM"),
    TEXT_F(u"PIPBGImage", m_strPipBackground, u""),
    INT_F(u"Interleave", m_bInterleave, 1),
    HEX_F(u"BackgroundColor", m_crBackground, 0),
    UINT_F(u"InterleaveRate", m_nInterleaveRate, 1),
    INT_F(u"InterleaveByFrames", m_bInterleaveByFrames, 0),
    HEX_F(u"AviHandler", m_dwAviHandler, kQvxc),
    INT_F(u"AviQuality", m_nAviQuality, -1),
    UINT_F(u"AviKeyframeRate", m_nAviKeyframeRate, 80),
    UINT_F(u"AviDataRate", m_nAviDataRate, 0),
    HEX_F(u"AviFRRate", m_frameRate.rate, 0),
    HEX_F(u"AviFRScale", m_frameRate.scale, 1),
    HEX_F(u"AviFRTime", m_frameRate.time, 1),
    UINT_F(u"BitsPixel", m_nBitsPixel, 0),
    INT_F(u"AviEncodeAudio", m_bAviEncodeAudio, 1),
    INT_F(u"IpodBandwidth", m_nIpodBandwidth, 2),
    INT_F(u"MoviePresetSize", m_nMoviePresetSize, 0),
    INT_F(u"AutomaticFramerate", m_bAutomaticFramerate, 1),
    INT_F(u"CustomFramerate", m_nCustomFramerate, 10),
    INT_F(u"AddMP3FileToProduction", m_bAddMp3File, 0),
    INT_F(u"AddIPODFileToProduction", m_bAddIpodFile, 0),
    INT_F(u"AddPPTFileToProduction", m_bAddPptFile, 0),
    TEXT_F(u"PPTFileToAddToProduction", m_strPptFile, u""),
    INT_F(u"MultiFileOutpytStyle", m_nMultiFileOutputStyle, 2),
    INT_F(u"IncludeWatermark", m_bIncludeWatermark, 0),
    TEXT_F(u"WatermarkPath", m_strWatermarkPath, u"watermark.gif"),
    INT_F(u"WatermarkScale", m_nWatermarkScale, 20),
    INT_F(u"WatermarkOpacity", m_nWatermarkOpacity, 100),
    INT_F(u"WatermarkHorzOffset", m_nWatermarkHorzOffset, 5),
    INT_F(u"WatermarkVertOffset", m_nWatermarkVertOffset, 5),
    INT_F(u"WatermarkUseTransparentColor", m_bWatermarkUseTransparentColor, 1),
    INT_F(u"WatermarkKeepAspectRatio", m_bWatermarkKeepAspectRatio, 1),
    INT_F(u"WatermarkUseSmoothScaling", m_bWatermarkUseSmoothScaling, 1),
    INT_F(u"WatermarkPreserveImageSize", m_bWatermarkPreserveImageSize, 0),
    HEX_F(u"WatermarkColorTransparent", m_crWatermarkTransparent, 0xFFFFFF),
    INT_F(u"WatermarkPlacement", m_nWatermarkPlacement, 8),
    INT_F(u"WatermarkEmboss", m_bWatermarkEmboss, 1),
    INT_F(u"WatermarkEmbossDepth", m_nWatermarkEmbossDepth, 20),
    INT_F(u"WatermarkEmbossDirectfion", m_nWatermarkEmbossDirection, 0),
    INT_F(u"MaxImageWidth", m_nMaxImageWidth, 1600),
    INT_F(u"MaxImageHeight", m_nMaxImageHeight, 1200),
    INT_F(u"CaptionLines", m_nCaptionLines, 3),
    INT_F(u"OverlayCaption", m_bOverlayCaption, 0),
    INT_F(u"CaptionHeight", m_nCaptionHeight, 80),
    TEXT_F(u"CaptionFontFamily", m_strCaptionFontFamily, u"Microsoft Sans Serif"),
    INT_F(u"WriteCCInfo", m_bWriteCCInfo, 0),
    INT_F(u"SCORMVersion", m_nScormVersion, 0),
    INT_F(u"HTMLAlignmentName", m_nHtmlAlignment, 1),
    INT_F(u"", m_bCaptionRuntime, 1),
    INT_F(u"", m_bZoomOff, 0),
    INT_F(u"", m_bOverlaysOff, 0),
    INT_F(u"", m_bCornerImage, 0),
    TEXT_F(u"", m_strCornerImage, u""),
    INT_F(u"", m_bWatermark, 0),
    INT_F(u"", m_nMp3BitRate, 0),
};

#undef INT_F
#undef UINT_F
#undef HEX_F
#undef TEXT_F

// Case is ignored. Rows with an empty key are passed over, so run-time fields cannot be reached by
// name.
const Field* FindField(LPCWSTR key)
{
    if (!key || !*key)
        return nullptr;
    const CString wanted(key);
    for (const Field& f : kFields)
        if (*f.key && wanted.CompareNoCase(f.key) == 0)
            return &f;
    return nullptr;
}

// Reading and writing numbers both take the code from here, so a number is looked for under the
// type it was written with.
int XmlType(Kind kind)
{
    switch (kind) {
    case Int:
        return 2;
    case Uint:
        return 4;
    case Hex:
        return 9;
    default:
        return 1;
    }
}

// An empty section gives the root key itself, with no backslash at the end.
CString ProfileKey(const CString& section)
{
    CString key(kProfileRoot);
    if (!section.IsEmpty())
        key += CString(u"\\") + section;
    return key;
}

// ---- one value through the store ----

bool ReadProfileInt(ConfigStore& store, LPCWSTR key, DWORD* value)
{
    CRegKey reg;
    if (reg.Open(HKEY_CURRENT_USER, ProfileKey(store.m_strSection), KEY_READ) != ERROR_SUCCESS)
        return false;
    return reg.QueryDWORDValue(key, *value) == ERROR_SUCCESS;
}

bool ReadProfileText(ConfigStore& store, LPCWSTR key, CString* value)
{
    CRegKey reg;
    if (reg.Open(HKEY_CURRENT_USER, ProfileKey(store.m_strSection), KEY_READ) != ERROR_SUCCESS)
        return false;
    // The first query fetches only the length, the second the text. The buffer has one zero more
    // than asked for, so the text is terminated.
    ULONG chars = 0;
    if (reg.QueryStringValue(key, nullptr, &chars) != ERROR_SUCCESS)
        return false;
    std::vector<WCHAR> buffer(chars + 1, 0);
    if (reg.QueryStringValue(key, buffer.data(), &chars) != ERROR_SUCCESS)
        return false;
    *value = CString(buffer.data());
    return true;
}

// One of number and text must be given: text is dereferenced when number is null.
void WriteProfile(ConfigStore& store, LPCWSTR key, const DWORD* number, const CString* text)
{
    CRegKey reg;
    if (reg.Create(HKEY_CURRENT_USER, ProfileKey(store.m_strSection)) != ERROR_SUCCESS)
        return;
    if (number)
        reg.SetDWORDValue(key, *number);
    else
        reg.SetStringValue(key, *text);
}

// XML: the first element of the name, which is then removed so that a key
// written twice reads in order.
bool ReadXmlNumber(ConfigStore& store, LPCWSTR key, Kind kind, DWORD* value)
{
    store.m_nCursor = 0;
    bool found = false;
    if (kind == Int) {
        std::int32_t v = 0;
        found = store.m_xml.ReadValue(key, v, store.m_nCursor, XmlType(kind));
        *value = static_cast<DWORD>(v);
    } else {
        std::uint32_t v = 0;
        found = store.m_xml.ReadValue(key, v, store.m_nCursor, XmlType(kind));
        *value = v;
    }
    if (found) {
        // The removal has its own cursor from 0, so it takes the first element of the name, the
        // one just read. With 5 and then 7 under one key, this read gives 5 and the next one 7.
        int cursor = 0;
        store.m_xml.RemoveElements(key, cursor, 1);
    }
    return found;
}

bool ReadXmlText(ConfigStore& store, LPCWSTR key, CString* value)
{
    store.m_nCursor = 0;
    CString content;
    if (!store.m_xml.FindElement(key, content, store.m_nCursor))
        return false;
    // Undoes the escaping that WriteXml applies.
    QVXXmlString::Unescape(content);
    *value = content;
    int cursor = 0;
    store.m_xml.RemoveElements(key, cursor, 1);
    return true;
}

void WriteXml(ConfigStore& store, LPCWSTR key, Kind kind, const DWORD* number, const CString* text)
{
    if (number) {
        // Written as signed so that -1 does not turn into 4294967295.
        if (kind == Int)
            store.m_xml.AddElement(key, XmlType(kind), static_cast<int>(*number));
        else
            store.m_xml.AddElement(key, XmlType(kind), static_cast<unsigned>(*number));
        return;
    }
    CString escaped(*text);
    QVXXmlString::Escape(escaped);
    store.m_xml.AddElement(key, 1, static_cast<LPCWSTR>(escaped));
}

// A number of any integer kind through the store.
void ExchangeNumber(ConfigStore& store, LPCWSTR key, Kind kind, DWORD& field, DWORD def, const DWORD* source)
{
    const bool keyed = key && *key;
    switch (store.m_nMode) {
    case ConfigStore::Defaults:
        field = def;
        break;
    case ConfigStore::Copy:
        if (source)
            field = *source;
        break;
    case ConfigStore::SaveProfile:
        if (keyed)
            WriteProfile(store, key, &field, nullptr);
        break;
    case ConfigStore::LoadProfile:
        // A value missing from the registry resets the field to its default, whereas a missing XML
        // element leaves the field as it was.
        if (!keyed || !ReadProfileInt(store, key, &field))
            field = def;
        break;
    case ConfigStore::LoadXml:
        if (keyed) {
            // A local takes the read, because ReadXmlNumber writes to its output even when nothing
            // is found.
            DWORD value = 0;
            if (ReadXmlNumber(store, key, kind, &value))
                field = value;
        }
        break;
    case ConfigStore::SaveXml:
        if (keyed)
            WriteXml(store, key, kind, &field, nullptr);
        break;
    default:
        break;
    }
}

// Follows ExchangeNumber mode by mode, with the same difference between a missing registry value
// and a missing element.
void ExchangeText(ConfigStore& store, LPCWSTR key, CString& field, LPCWSTR def, const CString* source)
{
    const bool keyed = key && *key;
    switch (store.m_nMode) {
    case ConfigStore::Defaults:
        field = def;
        break;
    case ConfigStore::Copy:
        if (source)
            field = *source;
        break;
    case ConfigStore::SaveProfile:
        if (keyed)
            WriteProfile(store, key, nullptr, &field);
        break;
    case ConfigStore::LoadProfile:
        if (!keyed || !ReadProfileText(store, key, &field))
            field = def;
        break;
    case ConfigStore::LoadXml:
        if (keyed) {
            CString value;
            if (ReadXmlText(store, key, &value))
                field = value;
        }
        break;
    case ConfigStore::SaveXml:
        if (keyed)
            WriteXml(store, key, Text, nullptr, &field);
        break;
    default:
        break;
    }
}

// Copies a format block and its extra bytes into at least minimum bytes of memory. With cbSize 0
// and a minimum of 30, 18 bytes are copied and the other 12 stay zero; with cbSize 22 the block
// takes 40. cbSize must be true to the source, as that many bytes past the header are read. The
// result is null for a null source or when memory runs out, and is released with std::free.
WAVEFORMATEX* CopyFormat(const WAVEFORMATEX* source, size_t minimum)
{
    if (!source)
        return nullptr;
    const size_t size = 18 + static_cast<size_t>(source->cbSize);
    const size_t allocated = size < minimum ? minimum : size;
    auto* copy = static_cast<WAVEFORMATEX*>(std::calloc(1, allocated));
    if (copy)
        std::memcpy(copy, source, size);
    return copy;
}

} // namespace

// ---- FrameRateInfo ----

void FrameRateInfo::FormatFrameRate(CString& text, BOOL withFraction) const
{
    // A zero scale has no rate; it reads as 0 rather than dividing by it.
    const DWORD s = scale ? scale : 1;
    const DWORD whole = scale ? rate / s : 0;
    const DWORD remainder = scale ? rate % s : 0;
    // The fraction counts ten-millionths. 30000 over 1001 gives 29 and a remainder of 971; 971
    // times 9990, the whole part of 10000000 / 1001, is 9700290, and the text becomes 29.970029.
    const unsigned long long fraction = static_cast<unsigned long long>(remainder) * (10000000u / s);
    QString out = QString::number(whole);
    if (withFraction) {
        QString digits = QString::number(fraction);
        // The length is taken before the trailing zeros go, because it tells how many leading
        // zeros are missing. For 2001 over 100 the fraction 100000 has 6 digits; it is cut to 1,
        // gets one zero in front and reads 20.01.
        const int d = static_cast<int>(digits.size());
        while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        if (fraction != 0 && d < 7)
            digits.prepend(QString(7 - d, QLatin1Char('0')));
        out += QLatin1Char('.') + digits;
    }
    text = CString(reinterpret_cast<LPCWSTR>(out.utf16()));
}

// ---- ConfigStore ----

ConfigStore::ConfigStore(int mode, const CString& target) : m_nMode(mode)
{
    m_xml.m_strIndentUnit = u"  ";
    // The target is a registry section for the profile modes and a file path for the XML modes.
    if (mode == SaveProfile || mode == LoadProfile)
        m_strSection = target;
    if (mode == SaveXml || mode == LoadXml)
        m_strArchivePath = target;
    if (mode == SaveXml)
        m_xml.OpenElement(u"ConfigArchive");
    // An empty path leaves the XML text empty without marking the archive bad. A file that cannot
    // be opened or lacks the root element sets the mark, and loading then finds no elements.
    if (mode == LoadXml && !m_strArchivePath.IsEmpty()) {
        QFile file(m_strArchivePath.qt());
        if (!file.open(QIODevice::ReadOnly)) {
            m_bBadArchive = true;
            return;
        }
        const QString text = QString::fromUtf8(file.readAll());
        CString content;
        QVXXmlString whole(reinterpret_cast<LPCWSTR>(text.utf16()));
        int cursor = 0;
        // Only what the root element holds is read.
        if (!whole.FindElement(u"ConfigArchive", content, cursor)) {
            m_bBadArchive = true;
            return;
        }
        m_xml = QVXXmlString(content);
        m_xml.m_strIndentUnit = u"  ";
    }
}

// Closes the root element and writes the file once; later calls return the first result. With an
// empty path no file is written and the XML text stays in m_xml.
bool ConfigStore::Finish()
{
    if (m_nMode != SaveXml || m_bArchiveClosed)
        return m_bWritten;
    m_xml.CloseElement(u"ConfigArchive");
    m_bArchiveClosed = TRUE;
    if (!m_strArchivePath.IsEmpty())
        m_bWritten = WriteUtf8TextFile(m_strArchivePath, m_xml, TRUE);
    return m_bWritten;
}

ConfigStore::~ConfigStore()
{
    // Covers a caller that did not call Finish; one that needs to know whether the file was
    // written must call it itself.
    Finish();
}

// ---- the record ----

QVXDSMovieConfig::QVXDSMovieConfig()
{
    // Exchange frees the audio format pointers first, so they must already be null when this runs.
    Reset();
}

QVXDSMovieConfig::~QVXDSMovieConfig()
{
    // CopyFormat allocates the blocks with calloc, so a block put here by other code must come
    // from the same allocator.
    std::free(m_pAudioFormat);
    std::free(m_pAudioFormat2);
}

QVXDSMovieConfig::QVXDSMovieConfig(const QVXDSMovieConfig& other)
{
    Reset();
    CopyFrom(other);
}

QVXDSMovieConfig& QVXDSMovieConfig::operator=(const QVXDSMovieConfig& other)
{
    CopyFrom(other);
    return *this;
}

void QVXDSMovieConfig::Reset()
{
    ConfigStore store(ConfigStore::Defaults);
    Exchange(store, nullptr);
}

void QVXDSMovieConfig::CopyFrom(const QVXDSMovieConfig& other)
{
    // Copying onto itself would free the audio formats and clear the metadata before they were
    // read.
    if (&other == this)
        return;
    ConfigStore store(ConfigStore::Copy);
    Exchange(store, &other);
    // Not in kFields, so Exchange does not carry it.
    m_nOutputFormat = other.m_nOutputFormat;
}

void QVXDSMovieConfig::Exchange(ConfigStore& store, const QVXDSMovieConfig* other)
{
    auto* source = const_cast<QVXDSMovieConfig*>(other);
    // 1. The audio format blocks.
    if (store.m_nMode == ConfigStore::Defaults || store.m_nMode == ConfigStore::Copy) {
        // The blocks are not stored: saving and loading leave them as they are.
        std::free(m_pAudioFormat);
        std::free(m_pAudioFormat2);
        m_pAudioFormat = m_pAudioFormat2 = nullptr;
        if (store.m_nMode == ConfigStore::Copy && source) {
            m_pAudioFormat = CopyFormat(source->m_pAudioFormat, 0);
            m_pAudioFormat2 = CopyFormat(source->m_pAudioFormat2, 30);
        }
    }

    // 2. The metadata pairs. Only included pairs are written, numbered from
    // 0 without gaps, so every pair read back is one that was included.
    if (store.m_nMode == ConfigStore::Defaults) {
        m_nMetadataSize = 0;
        m_arrMetadata.RemoveAll();
    } else if (store.m_nMode == ConfigStore::Copy) {
        m_arrMetadata.RemoveAll();
        if (source)
            for (INT_PTR i = 0; i < source->m_arrMetadata.GetSize(); ++i)
                m_arrMetadata.Add(source->m_arrMetadata[i]);
        m_nMetadataSize = static_cast<int>(m_arrMetadata.GetSize());
    } else if (store.IsWriting()) {
        // The pointers refer into m_arrMetadata, which must not change until the loop below is
        // done. Of pairs A, B and C with B not included, the count is 2, A is written as number 0
        // and C as number 1.
        std::vector<const META_DATA_PAIR*> included;
        for (INT_PTR i = 0; i < m_arrMetadata.GetSize(); ++i)
            if (m_arrMetadata[i].include)
                included.push_back(&m_arrMetadata[i]);
        DWORD count = static_cast<DWORD>(included.size());
        ExchangeNumber(store, u"ProjMetadataSize", Int, count, 0, nullptr);
        for (size_t i = 0; i < included.size(); ++i) {
            CString valueKey, numberKey;
            valueKey.Format(u"ProjMetadataValue%d", static_cast<int>(i));
            numberKey.Format(u"ProjMetadataArrayKey%d", static_cast<int>(i));
            CString value = included[i]->value;
            DWORD number = static_cast<DWORD>(included[i]->keyNumber);
            ExchangeText(store, valueKey, value, u"", nullptr);
            ExchangeNumber(store, numberKey, Int, number, 0, nullptr);
        }
        m_nMetadataSize = static_cast<int>(m_arrMetadata.GetSize());
    } else if (store.IsReading()) {
        DWORD count = 0;
        // With no stored count this stays 0, and the record ends up without pairs.
        ExchangeNumber(store, u"ProjMetadataSize", Int, count, 0, nullptr);
        m_arrMetadata.RemoveAll();
        // A damaged count must not make the loop run for ever.
        const int n =
            static_cast<int>(count) < 0 ? 0 : (static_cast<int>(count) > 10000 ? 10000 : static_cast<int>(count));
        for (int i = 0; i < n; ++i) {
            CString valueKey, numberKey;
            valueKey.Format(u"ProjMetadataValue%d", i);
            numberKey.Format(u"ProjMetadataArrayKey%d", i);
            META_DATA_PAIR pair;
            DWORD number = 0;
            ExchangeText(store, valueKey, pair.value, u"", nullptr);
            ExchangeNumber(store, numberKey, Int, number, 0, nullptr);
            pair.keyNumber = static_cast<int>(number);
            pair.include = 1;
            // A pair whose entries are missing is still added, with an empty text and key number
            // 0.
            m_arrMetadata.Add(pair);
        }
        m_nMetadataSize = static_cast<int>(m_arrMetadata.GetSize());
    }

    // 3. The fields in their order.
    for (const Field& f : kFields) {
        if (f.kind == Text) {
            ExchangeText(store, f.key, *f.textRef(*this), f.textDef, source ? f.textRef(*source) : nullptr);
        } else if (f.kind == Int) {
            int& field = *f.intRef(*this);
            // An int travels as the same bits in a DWORD, so -1 goes through as 0xFFFFFFFF and
            // returns as -1.
            DWORD value = static_cast<DWORD>(field);
            const DWORD sourceValue = source ? static_cast<DWORD>(*f.intRef(*source)) : 0;
            ExchangeNumber(store, f.key, f.kind, value, static_cast<DWORD>(f.def), source ? &sourceValue : nullptr);
            field = static_cast<int>(value);
        } else {
            ExchangeNumber(store, f.key, f.kind, *f.uintRef(*this), static_cast<DWORD>(f.def),
                           source ? f.uintRef(*source) : nullptr);
        }
    }
    // This and the checks below run in each mode, after the values are in, and put the field's
    // default in place of a value they reject. SetInt does not check, so a value set by key stays
    // until the next exchange.
    if (m_nHtmlAlignment > 2)
        m_nHtmlAlignment = 1;

    // 4. The checks.
    if (m_nBitsPixel != 0 && m_nBitsPixel != 8 && m_nBitsPixel != 16 && m_nBitsPixel != 24 && m_nBitsPixel != 32)
        m_nBitsPixel = 0;
    if (m_nInterleaveRate == 0)
        m_nInterleaveRate = 1;
    // 0 and 3 to 13 are kept; 1, 2 or 14 turn into 8.
    if (!(m_nProductionFormat == 0 || (m_nProductionFormat >= 3 && m_nProductionFormat <= 13)))
        m_nProductionFormat = 8;
    if (m_nMovieSize > 3)
        m_nMovieSize = 0;
    // The standard size table has 26 rows, 1600x1200 the last.
    if (m_nStdSizeIndex > 25)
        m_nStdSizeIndex = 0;
}

// Scales both sides by the smaller of the two ratios, which keeps the proportions and brings both
// within the limits. With limits of 1600 x 1200, a size of 3200 x 1200 has the ratios 0.5 and 1
// and becomes 1600 x 600. Sizes that already fit are not enlarged.
void QVXDSMovieConfig::FitToMaxImageSize(int& width, int& height) const
{
    if (width <= m_nMaxImageWidth && height <= m_nMaxImageHeight)
        return;
    if (width <= 0 || height <= 0)
        return;
    const float sh = static_cast<float>(m_nMaxImageHeight) / static_cast<float>(height);
    const float sw = static_cast<float>(m_nMaxImageWidth) / static_cast<float>(width);
    const float s = sh < sw ? sh : sw;
    width = static_cast<int>(static_cast<float>(width) * s);
    height = static_cast<int>(static_cast<float>(height) * s);
}

// Reads a compressor's state from the registry value named by its four characters. For the screen
// codec a missing state is built here; for another codec it gives FALSE with a null buffer and
// size 0. On TRUE the caller owns the buffer and releases it with std::free.
BOOL QVXDSMovieConfig::GetCodecState(DWORD fourcc, BYTE** buffer, int* size) const
{
    if (!buffer || !size)
        return FALSE;
    *buffer = nullptr;
    *size = 0;
    WCHAR name[5] = {static_cast<WCHAR>(fourcc & 0xFF), static_cast<WCHAR>((fourcc >> 8) & 0xFF),
                     static_cast<WCHAR>((fourcc >> 16) & 0xFF), static_cast<WCHAR>((fourcc >> 24) & 0xFF), 0};
    // Either part of the path may be empty; with both empty the value is read straight from
    // HKEY_CURRENT_USER.
    CString path = m_strRegistryKey;
    if (!m_strCodecKey.IsEmpty())
        path = path.IsEmpty() ? m_strCodecKey : path + CString(u"\\") + m_strCodecKey;
    CRegKey key;
    // Create opens the key or makes it, so asking for a state can leave a new, empty key behind.
    LONG opened = path.IsEmpty() ? ERROR_SUCCESS : key.Create(HKEY_CURRENT_USER, path);
    HKEY parent = path.IsEmpty() ? HKEY_CURRENT_USER : static_cast<HKEY>(key);
    std::vector<BYTE> stored;
    if (opened == ERROR_SUCCESS) {
        CRegKey reader(parent);
        DWORD type = 0;
        ULONG bytes = 0;
        if (reader.QueryValue(name, &type, nullptr, &bytes) == ERROR_SUCCESS && bytes > 0) {
            stored.resize(bytes);
            if (reader.QueryValue(name, &type, stored.data(), &bytes) != ERROR_SUCCESS)
                stored.clear();
            else
                stored.resize(bytes);
        }
        // The reader only borrowed the handle. Without the detach its destructor would close a
        // handle that key still owns, or the predefined root.
        reader.Detach();
    }
    // The major version is in the upper 16 bits: 0x00020001 gives 2.
    const bool major2 = fourcc == kQvxc && (GetScreenCodecVersion() >> 16) == 2;
    // An absent state is built and, with major version 2, one of 16 bytes is rebuilt; a state of
    // another length is handed out as stored.
    if (fourcc == kQvxc && (stored.empty() || (stored.size() == 16 && major2))) {
        // The last DWORD of a 16-byte state is carried over into the new one; 9 is used when
        // nothing was stored.
        DWORD fourth = 9;
        if (stored.size() == 16)
            std::memcpy(&fourth, stored.data() + 12, 4);
        const DWORD head[4] = {2827, kQvxc, 0x20000, fourth};
        // 32 bytes for major version 2, with the last 16 left zero, and otherwise 16, which the
        // head fills.
        stored.assign(major2 ? 32 : 16, 0);
        std::memcpy(stored.data(), head, sizeof(head));
    }
    if (stored.empty())
        return FALSE;
    *buffer = static_cast<BYTE*>(std::malloc(stored.size()));
    if (!*buffer)
        return FALSE;
    std::memcpy(*buffer, stored.data(), stored.size());
    *size = static_cast<int>(stored.size());
    return TRUE;
}

// ---- by key ----

int QVXDSMovieConfig::GetInt(LPCWSTR key) const
{
    // An unknown key or a text field gives 0, which cannot be told from a stored 0.
    const Field* f = FindField(key);
    auto& self = const_cast<QVXDSMovieConfig&>(*this);
    if (!f || f->kind == Text)
        return 0;
    return f->kind == Int ? *f->intRef(self) : static_cast<int>(*f->uintRef(self));
}

// Keys that are unknown or name a text field are ignored.
void QVXDSMovieConfig::SetInt(LPCWSTR key, int value)
{
    const Field* f = FindField(key);
    if (!f || f->kind == Text)
        return;
    if (f->kind == Int)
        *f->intRef(*this) = value;
    else
        *f->uintRef(*this) = static_cast<DWORD>(value);
}

// AviHandler is the one numeric field that gives text here; the others and unknown keys give an
// empty string.
CString QVXDSMovieConfig::GetString(LPCWSTR key) const
{
    const Field* f = FindField(key);
    // The compressor's four-character code also reads as its characters.
    if (f && f->uintRef && f->uintRef(const_cast<QVXDSMovieConfig&>(*this)) == &m_dwAviHandler) {
        const DWORD c = m_dwAviHandler;
        const WCHAR text[5] = {static_cast<WCHAR>(c & 0xFF), static_cast<WCHAR>((c >> 8) & 0xFF),
                               static_cast<WCHAR>((c >> 16) & 0xFF), static_cast<WCHAR>((c >> 24) & 0xFF), 0};
        return CString(text);
    }
    if (!f || f->kind != Text)
        return CString();
    return *f->textRef(const_cast<QVXDSMovieConfig&>(*this));
}

void QVXDSMovieConfig::SetString(LPCWSTR key, const CString& value)
{
    const Field* f = FindField(key);
    // A code of another length falls through to the test below, which this field fails because it
    // is not text, so the compressor stays as it was.
    if (f && f->uintRef && f->uintRef(*this) == &m_dwAviHandler && value.GetLength() == 4) {
        const QString& t = value.qt();
        m_dwAviHandler = mmioFOURCC(t[0].unicode(), t[1].unicode(), t[2].unicode(), t[3].unicode());
        return;
    }
    if (f && f->kind == Text)
        *f->textRef(*this) = value;
}

namespace {
// Atomic, so that the query can be replaced while another thread asks for the version.
std::atomic<tavex::media::ScreenCodecVersionQuery> g_codecVersionQuery{nullptr};
} // namespace

void tavex::media::SetScreenCodecVersionForTesting(ScreenCodecVersionQuery query)
{
    // A null query brings back the lookup of the installed codec.
    g_codecVersionQuery = query;
}

// Gives 1 when the codec cannot be opened and 0 when it does not describe itself. Both have 0 in
// the upper half, so GetCodecState does not take them for major version 2.
DWORD GetScreenCodecVersion()
{
    if (const auto query = g_codecVersionQuery.load())
        return query();
    HIC codec = ICOpen(ICTYPE_VIDEO, kQvxc, ICMODE_QUERY);
    if (!codec)
        return 1;
    ICINFO info{};
    info.dwSize = sizeof(info);
    const DWORD version = ICGetInfo(codec, &info, sizeof(info)) ? info.dwVersion : 0;
    ICClose(codec);
    return version;
}
