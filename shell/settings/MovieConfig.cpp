/*
 * Moves the production settings between memory and the registry and supplies their defaults. Plain
 * values go through the key handed to LoadFromKey and SaveToKey, while the audio format and the
 * codec states are reached by opening the Presenter path again. Loading reads first and then
 * replaces out-of-range values, so later code sees corrected numbers. The audio format is one
 * malloc block owned through m_pAudioFormat; the code here that replaces it frees the old block
 * first.
 */
#include <shell/settings/MovieConfig.h>

#include <platform/vfw/Compressors.h>

#include <QFileInfo>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr WCHAR kCodecSubKey[] = u"Codec Configuration";
constexpr WORD kGsm610 = 49;

CString PresenterKeyPath()
{
    return CString(kProfileRoot) + CString(u"\\Presenter");
}

// Spells the code lowest byte first, one character per byte: 0x44434241 becomes "ABCD".
// SetCodecConfiguration uses the result as the registry value name.
CString FourccName(DWORD fourcc)
{
    const WCHAR name[5] = {static_cast<WCHAR>(fourcc & 0xFF), static_cast<WCHAR>((fourcc >> 8) & 0xFF),
                           static_cast<WCHAR>((fourcc >> 16) & 0xFF), static_cast<WCHAR>((fourcc >> 24) & 0xFF), 0};
    return CString(name);
}

// A stored block is a format only when its header fits and its extra bytes
// lie inside it.
WAVEFORMATEX* ReadAudioFormat()
{
    // Asks for the size first, then reads into a buffer of that size. The size is tested again
    // after the second query because the value may have changed between the two calls. Null means
    // that no usable format is stored, and LoadFromKey then falls back to the GSM block.
    CRegKey key;
    if (key.Create(HKEY_CURRENT_USER, PresenterKeyPath()) != ERROR_SUCCESS)
        return nullptr;
    DWORD type = 0;
    ULONG size = 0;
    if (key.QueryValue(u"AviAudioFmt", &type, nullptr, &size) != ERROR_SUCCESS || size < sizeof(WAVEFORMATEX))
        return nullptr;
    std::vector<BYTE> data(size);
    if (key.QueryValue(u"AviAudioFmt", &type, data.data(), &size) != ERROR_SUCCESS || size < sizeof(WAVEFORMATEX))
        return nullptr;
    // The header is copied out of the byte buffer so that cbSize can be read without relying on
    // the buffer's alignment.
    WAVEFORMATEX header;
    std::memcpy(&header, data.data(), sizeof(header));
    // With cbSize 2, a block just one byte longer than the header is refused, because the copy
    // below would read past its end.
    if (sizeof(WAVEFORMATEX) + header.cbSize > size)
        return nullptr;
    // Allocated with malloc because the owner releases m_pAudioFormat with std::free. Only the
    // header and its declared extra bytes are kept; anything stored after them is dropped.
    auto* format = static_cast<WAVEFORMATEX*>(std::malloc(sizeof(WAVEFORMATEX) + header.cbSize));
    if (format)
        std::memcpy(format, data.data(), sizeof(WAVEFORMATEX) + header.cbSize);
    return format;
}

} // namespace

CMovieConfig::CMovieConfig() : CConfigBase(u"Presenter")
{
    m_strRegistryKey = PresenterKeyPath();
    m_strCodecKey = kCodecSubKey;
    // Gives a new object a usable audio format even before Load runs.
    ResetAudioFormat();
    m_nMovieConfigType = 2;
    m_bDisableTransitions = FALSE;
    CRegKey key;
    // This rate is read just here, with 10 as the fallback; LoadFromKey and SaveToKey do not touch
    // it.
    if (key.Create(HKEY_CURRENT_USER, PresenterKeyPath()) == ERROR_SUCCESS)
        m_nMaxHighlightFrameRate = static_cast<int>(ReadRegistryDword(key, u"Max Highlight Frame Rate", 10));
}

CMovieConfig::CMovieConfig(const CMovieConfig& other) : QVXDSMovieConfig(other), CConfigBase(other)
{
    m_nMovieConfigType = other.m_nMovieConfigType;
    m_nMaxHighlightFrameRate = other.m_nMaxHighlightFrameRate;
    m_bDisableTransitions = other.m_bDisableTransitions;
    // Both key names are constants of this class, so they are set afresh instead of relying on
    // what the base copy brought over.
    m_strRegistryKey = PresenterKeyPath();
    m_strCodecKey = kCodecSubKey;
}

CMovieConfig& CMovieConfig::operator=(const CMovieConfig& other)
{
    CopyFrom(other);
    return *this;
}

// Copies the production record and the three fields added here. The CConfigBase part is not
// assigned, so the target keeps its own. Assignment goes through this method as well, so a new
// field must be added here and in the copy constructor.
void CMovieConfig::CopyFrom(const CMovieConfig& other)
{
    if (&other == this)
        return;
    QVXDSMovieConfig::CopyFrom(other);
    m_nMovieConfigType = other.m_nMovieConfigType;
    m_nMaxHighlightFrameRate = other.m_nMaxHighlightFrameRate;
    m_bDisableTransitions = other.m_bDisableTransitions;
}

void CMovieConfig::ResetToDefaults()
{
    // The key names say where settings are stored and are not settings themselves, so they are
    // held across Reset and put back. The codec and audio defaults come after Reset so that theirs
    // are the values that remain.
    const CString registryKey = m_strRegistryKey, codecKey = m_strCodecKey;
    Reset();
    m_strRegistryKey = registryKey;
    m_strCodecKey = codecKey;
    ResetVideoCodec();
    ResetAudioFormat();
}

// These values repeat the fallbacks in LoadFromKey, so that a reset and a load from an empty key
// agree. Change both together.
void CMovieConfig::ResetVideoCodec()
{
    m_strVideoCompressor = u"Plindorex Screen Capture Codec";
    m_dwAviHandler = tavex::vfw::kQvxcFourCC;
    m_nAviQuality = -1;
    m_nAviKeyframeRate = 80;
    m_nAviDataRate = 0;
    m_frameRate.Set(0, 1, 1);
    m_nBitsPixel = 0;
}

void CMovieConfig::ResetAudioFormat()
{
    // The pointer must be null or come from malloc. Freeing null does nothing, so the first call
    // from the constructor needs no special case.
    std::free(m_pAudioFormat);
    m_pAudioFormat = static_cast<WAVEFORMATEX*>(std::malloc(sizeof(WAVEFORMATEX) + 2));
    // The numbers belong together: 65-byte blocks of 320 samples at 22050 samples a second give
    // 22050 * 65 / 320, about 4478 bytes a second. The last field, cbSize, announces the two extra
    // bytes that hold the samples per block right after the header.
    if (m_pAudioFormat) {
        *m_pAudioFormat = WAVEFORMATEX{kGsm610, 1, 22050, 4478, 65, 0, 2};
        const WORD samplesPerBlock = 320;
        std::memcpy(reinterpret_cast<BYTE*>(m_pAudioFormat) + sizeof(WAVEFORMATEX), &samplesPerBlock, 2);
    }
    m_strAudioCompressor = u"GSM 6.10";
}

void CMovieConfig::SetLosslessDefaults()
{
    ResetToDefaults();
}

bool CMovieConfig::LoadFromKey(HKEY& key)
{
    const auto dword = [&](LPCWSTR name, DWORD def) { return ReadRegistryDword(key, name, def); };
    // Any stored value other than zero becomes 1, so flags in memory are 0 or 1 after a load.
    const auto flag = [&](LPCWSTR name, DWORD def) { return dword(name, def) ? 1 : 0; };
    m_nProductionFormat = static_cast<int>(dword(u"ProductionFormat", 8));
    m_nStdSizeIndex = dword(u"StdSizeIndex", 0);
    m_nMovieWidth = dword(u"MovieWidth", 640);
    m_nMovieHeight = dword(u"MovieHeight", 480);
    m_bStretchToFit = flag(u"StretchToFit", 0);
    m_nMovieSize = static_cast<int>(dword(u"MovieSize", 0));
    m_strTitle = ReadRegistryString(key, u"Title", u"");
    m_strAuthor = ReadRegistryString(key, u"Author", u"");
    m_strCopyright = ReadRegistryString(key, u"Copyright", u"");
    m_strDescription = ReadRegistryString(key, u"Description", u"");
    m_strVideoCompressor = ReadRegistryString(key, u"VideoCompressor", u"Plindorex Screen Capture Codec");
    m_strAudioCompressor = ReadRegistryString(key, u"AudioCompressor", u"GSM 6.10");
    m_bInterleave = flag(u"Interleave", 1);
    m_crBackground = dword(u"BackgroundColor", 0);
    m_nInterleaveRate = dword(u"InterleaveRate", 1);
    m_bInterleaveByFrames = flag(u"InterleaveByFrames", 0);
    m_dwAviHandler = dword(u"AviHandler", tavex::vfw::kQvxcFourCC);
    // The default of -1 travels as 0xFFFFFFFF and turns back into -1 in the cast.
    m_nAviQuality = static_cast<int>(dword(u"AviQuality", static_cast<DWORD>(-1)));
    m_nAviKeyframeRate = dword(u"AviKeyframeRate", 80);
    m_nAviDataRate = dword(u"AviDataRate", 0);
    m_frameRate.rate = dword(u"AviFRRate", 0);
    m_frameRate.scale = dword(u"AviFRScale", 1);
    m_frameRate.time = dword(u"AviFRTime", 1);
    m_nBitsPixel = dword(u"BitsPixel", 0);
    m_bAviEncodeAudio = flag(u"AviEncodeAudio", 1);
    m_nMovieConfigType = static_cast<int>(dword(u"MovieConfigType", 2));
    m_bDisableTransitions = flag(u"DisableTransitions", 0);

    // Only 0, 8, 16 and 24 are kept; a stored 32, for example, becomes 0.
    if (m_nBitsPixel != 0 && m_nBitsPixel != 8 && m_nBitsPixel != 16 && m_nBitsPixel != 24)
        m_nBitsPixel = 0;
    if (m_nInterleaveRate == 0)
        m_nInterleaveRate = 1;
    // The unsigned view lets one upper bound catch negative numbers too: -1 becomes 0xFFFFFFFF, is
    // at least 14, and falls back to 8. Codes 10 to 13 pass here although SetProductionExtension
    // has no extension for them.
    const auto format = static_cast<DWORD>(m_nProductionFormat);
    if (format == 1 || format == 2 || format >= 14)
        m_nProductionFormat = 8;
    if (static_cast<DWORD>(m_nMovieSize) >= 4)
        m_nMovieSize = 0;
    // The standard size table has 26 rows.
    if (m_nStdSizeIndex >= 26)
        m_nStdSizeIndex = 0;

    // The old block is freed only once a replacement is in hand, and ownership of the new one
    // passes to m_pAudioFormat. Without a valid stored block the GSM default takes over, name
    // included.
    if (WAVEFORMATEX* stored = ReadAudioFormat()) {
        std::free(m_pAudioFormat);
        m_pAudioFormat = stored;
    } else {
        ResetAudioFormat();
    }
    m_bAutomaticFramerate = flag(u"AutomaticFramerate", 1);
    m_nCustomFramerate = static_cast<int>(dword(u"CustomFramerate", 10));
    return true;
}

bool CMovieConfig::SaveToKey(HKEY& key)
{
    const auto dword = [&](LPCWSTR name, DWORD value) { WriteRegistryDword(key, name, value); };
    const auto flag = [&](LPCWSTR name, int value) { WriteRegistryDword(key, name, value ? 1 : 0); };
    dword(u"ProductionFormat", static_cast<DWORD>(m_nProductionFormat));
    dword(u"StdSizeIndex", m_nStdSizeIndex);
    dword(u"MovieWidth", m_nMovieWidth);
    dword(u"MovieHeight", m_nMovieHeight);
    flag(u"StretchToFit", m_bStretchToFit);
    dword(u"MovieSize", static_cast<DWORD>(m_nMovieSize));
    WriteRegistryString(key, u"Title", m_strTitle);
    WriteRegistryString(key, u"Author", m_strAuthor);
    WriteRegistryString(key, u"Copyright", m_strCopyright);
    WriteRegistryString(key, u"Description", m_strDescription);
    WriteRegistryString(key, u"VideoCompressor", m_strVideoCompressor);
    WriteRegistryString(key, u"AudioCompressor", m_strAudioCompressor);
    flag(u"Interleave", m_bInterleave);
    dword(u"BackgroundColor", m_crBackground);
    dword(u"InterleaveRate", m_nInterleaveRate);
    flag(u"InterleaveByFrames", m_bInterleaveByFrames);
    dword(u"AviHandler", m_dwAviHandler);
    dword(u"AviQuality", static_cast<DWORD>(m_nAviQuality));
    dword(u"AviKeyframeRate", m_nAviKeyframeRate);
    dword(u"AviDataRate", m_nAviDataRate);
    dword(u"AviFRRate", m_frameRate.rate);
    dword(u"AviFRScale", m_frameRate.scale);
    dword(u"AviFRTime", m_frameRate.time);
    dword(u"BitsPixel", m_nBitsPixel);
    flag(u"AviEncodeAudio", m_bAviEncodeAudio);
    dword(u"MovieConfigType", static_cast<DWORD>(m_nMovieConfigType));
    flag(u"DisableTransitions", m_bDisableTransitions);
    // The length written is the header plus cbSize, which is what ReadAudioFormat checks on the
    // way back. Without a format in memory nothing is written, and a block stored earlier stays.
    if (m_pAudioFormat) {
        CRegKey presenter;
        if (presenter.Create(HKEY_CURRENT_USER, PresenterKeyPath()) == ERROR_SUCCESS)
            presenter.SetBinaryValue(u"AviAudioFmt", m_pAudioFormat, sizeof(WAVEFORMATEX) + m_pAudioFormat->cbSize);
    }
    flag(u"AutomaticFramerate", m_bAutomaticFramerate);
    dword(u"CustomFramerate", static_cast<DWORD>(m_nCustomFramerate));
    return true;
}

BOOL CMovieConfig::GetCodecConfiguration(DWORD fourcc, BYTE** block, int* size) const
{
    if (!block || !size)
        return FALSE;
    *block = nullptr;
    *size = 0;
    // The state arrives in a block that is released with std::free, while the caller is promised
    // delete[]. It is therefore copied into a new[] array. On failure the outputs stay null and
    // zero, as set above.
    BYTE* stored = nullptr;
    int bytes = 0;
    if (!GetCodecState(fourcc, &stored, &bytes))
        return FALSE;
    *block = new BYTE[static_cast<size_t>(bytes)];
    std::memcpy(*block, stored, static_cast<size_t>(bytes));
    *size = bytes;
    std::free(stored);
    return TRUE;
}

BOOL CMovieConfig::SetCodecConfiguration(DWORD fourcc, const BYTE* block, int size) const
{
    // An empty state is refused rather than stored, so this call cannot be used to clear an entry.
    if (!block || size <= 0)
        return FALSE;
    CRegKey key;
    if (key.Create(HKEY_CURRENT_USER, PresenterKeyPath() + CString(u"\\") + kCodecSubKey) != ERROR_SUCCESS)
        return FALSE;
    return key.SetBinaryValue(FourccName(fourcc), block, static_cast<ULONG>(size)) == ERROR_SUCCESS;
}

void SetProductionExtension(CString& path, int format)
{
    // The format code is the index, so the order of the rows matters; null marks a code without an
    // extension. Code 4 gives "wmv" and code 8 gives "swf".
    static const char16_t* const kExtensions[] = {u"avi", nullptr, nullptr, u"rm",  u"wmv",
                                                  u"gif", u"velv", u"mov",  u"swf", u"flv"};
    if (format < 0 || format >= static_cast<int>(std::size(kExtensions)) || !kExtensions[format])
        return;
    QString text = path.qt();
    const QFileInfo info(text);
    // The suffix is the part after the last dot, and the extra 1 removes the dot itself.
    // "clip.avi" with code 4 loses four characters and becomes "clip.wmv"; "clip" loses none and
    // also becomes "clip.wmv".
    const QString suffix = info.suffix();
    if (!suffix.isEmpty())
        text.chop(suffix.size() + 1);
    path = CString(text + QLatin1Char('.') + QString::fromUtf16(kExtensions[format]));
}
