/*
 * Holds production settings as two maps from key to value, one for numbers and one for strings.
 * The constructor fills them from the default tables, and later writes replace or add entries.
 * Keys are lower-cased on every access, so their letter case does not matter, and an unknown key
 * reads as 0 or as an empty string. Two methods build on this state: one scales a picture down to
 * the configured limits, the other fetches a codec's saved settings from the user's registry, with
 * built-in values for one codec.
 */
#include <timeline/QVXDSMovieConfig.h>

#include <platform/win/Registry.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct IntDefault {
    const char16_t* key;
    int value;
};

// Starting values of the number settings. A key absent from this table is still legal: it reads as
// 0 until SetInt stores it.
const IntDefault kIntDefaults[] = {
    {u"ProductionFormat", 0},
    {u"MovieSize", 0},
    {u"StdSizeIndex", 0},
    {u"MoviePresetSize", 0},
    {u"MovieWidth", 0},
    {u"MovieHeight", 0},
    {u"StretchToFit", 0},
    {u"AviFRRate", 0},
    {u"AviFRScale", 0},
    {u"BitsPixel", 0},
    {u"AutomaticFramerate", 1},
    {u"CustomFramerate", 10},
    {u"MaxImageWidth", 1600},
    {u"MaxImageHeight", 1200},
    {u"BackgroundColor", 0},
    {u"DisableSlowZooms", 0},
    {u"DisableOverlayFading", 0},
    {u"AviQuality", -1},
    {u"AviKeyframeRate", 80},
    {u"AviDataRate", 0},
    {u"IncludeWatermark", 0},
    {u"WatermarkScale", 20},
    {u"WatermarkOpacity", 100},
    {u"WatermarkHorzOffset", 5},
    {u"WatermarkVertOffset", 5},
    {u"WatermarkUseTransparentColor", 1},
    {u"WatermarkKeepAspectRatio", 1},
    {u"WatermarkUseSmoothScaling", 1},
    {u"WatermarkPreserveImageSize", 0},
    {u"WatermarkColorTransparent", 0xFFFFFF},
    {u"WatermarkPlacement", 8},
    {u"WatermarkEmboss", 1},
    {u"WatermarkEmbossDepth", 20},
    {u"WatermarkEmbossDirectfion", 0},
};

struct StringDefault {
    const char16_t* key;
    const char16_t* value;
};

const StringDefault kStringDefaults[] = {
    {u"VideoCompressor", u"Plindorex Screen Capture Codec"},
    {u"AudioCompressor", u"PCM"},
    {u"AviHandler", u"qvxc"},
    {u"WatermarkPath", u"watermark.gif"},
};

// Both maps are reached through this function by every getter, every setter and the constructor.
// An access that skipped it would miss entries stored in lower case. A null key is treated as an
// empty one.
CString Key(LPCWSTR key)
{
    CString k(key ? key : u"");
    k.MakeLower();
    return k;
}

} // namespace

QVXDSMovieConfig::QVXDSMovieConfig()
{
    for (const auto& d : kIntDefaults)
        m_ints[Key(d.key)] = d.value;
    for (const auto& d : kStringDefaults)
        m_strings[Key(d.key)] = CString(d.value);
}

QVXDSMovieConfig::~QVXDSMovieConfig()
{
    // The format block belongs to this object and must come from malloc or its relatives, to match
    // free.
    std::free(m_pAudioFormat);
}

int QVXDSMovieConfig::GetInt(LPCWSTR key) const
{
    // Looks up with find instead of the index operator, which would insert a missing key and
    // cannot be used in a const method. A result of 0 may mean either a stored 0 or no entry.
    auto it = m_ints.find(Key(key));
    return it == m_ints.end() ? 0 : it->second;
}

void QVXDSMovieConfig::SetInt(LPCWSTR key, int value)
{
    m_ints[Key(key)] = value;
}

CString QVXDSMovieConfig::GetString(LPCWSTR key) const
{
    auto it = m_strings.find(Key(key));
    return it == m_strings.end() ? CString() : it->second;
}

void QVXDSMovieConfig::SetString(LPCWSTR key, const CString& value)
{
    m_strings[Key(key)] = value;
}

// Shrinks a size in place to fit both limits and keeps its proportions. The smaller of the two
// ratios is used, so the tighter limit decides. With the default limits of 1600 by 1200, a picture
// of 3200 by 1200 gives ratios 0.5 and 1 and becomes 1600 by 600. Sizes within both limits are
// returned unchanged.
void QVXDSMovieConfig::FitImageSize(int& width, int& height) const
{
    const int maxWidth = GetInt(u"MaxImageWidth");
    const int maxHeight = GetInt(u"MaxImageHeight");
    if (width <= maxWidth && height <= maxHeight)
        return;
    // A zero side gets the ratio 1, which avoids dividing by zero and leaves the decision to the
    // other side.
    const float sx = width != 0 ? static_cast<float>(maxWidth) / static_cast<float>(width) : 1.0f;
    const float sy = height != 0 ? static_cast<float>(maxHeight) / static_cast<float>(height) : 1.0f;
    const float scale = sx < sy ? sx : sy;
    width = static_cast<int>(static_cast<float>(width) * scale);
    height = static_cast<int>(static_cast<float>(height) * scale);
}

// Returns a codec's saved settings as a block made with malloc. On TRUE the caller owns the block
// and must release it with free.
BOOL QVXDSMovieConfig::GetCodecState(DWORD handler, BYTE** state, int* size) const
{
    // Each output that was given is reset before the arguments are checked, so a FALSE result
    // leaves null and 0 behind.
    if (state)
        *state = nullptr;
    if (size)
        *size = 0;
    if (!state || !size)
        return FALSE;
    // The handler is a four-character code with its first character in the lowest byte: 0x63787671
    // becomes "qvxc". That text is the name of the registry value.
    const char16_t code[5] = {char16_t(handler & 0xFF), char16_t((handler >> 8) & 0xFF),
                              char16_t((handler >> 16) & 0xFF), char16_t((handler >> 24) & 0xFF), 0};
    const CString key = m_strRegistryKey + u"\\" + m_strCodecKey;
    DWORD bytes = 0;
    std::vector<BYTE> data;
    // The first call passes no buffer and just learns the size. The flag limits the match to
    // binary values, so an entry of another type counts as absent.
    if (RegGetValueW(HKEY_CURRENT_USER, key, code, RRF_RT_REG_BINARY, nullptr, nullptr, &bytes) == ERROR_SUCCESS &&
        bytes > 0) {
        data.resize(bytes);
        if (RegGetValueW(HKEY_CURRENT_USER, key, code, RRF_RT_REG_BINARY, nullptr, data.data(), &bytes) !=
            ERROR_SUCCESS)
            data.clear();
        data.resize(bytes);
    }
    // Built-in settings step in for the screen codec alone, and just when the registry gave
    // nothing. Any other codec without saved settings ends in FALSE.
    if (data.empty() && CString(code).CompareNoCase(u"qvxc") == 0) {
        // The screen codec's defaults: quality word, then key-frame and
        // colour flags.
        const DWORD defaults[4] = {6016, 80, 0, 0};
        // Four words of 4 bytes, so the block is 16 bytes long.
        data.resize(sizeof defaults);
        std::memcpy(data.data(), defaults, sizeof defaults);
    }
    if (data.empty())
        return FALSE;
    *state = static_cast<BYTE*>(std::malloc(data.size()));
    // *size is still 0 here, so a failed allocation reports nothing rather than a length without
    // data.
    if (!*state)
        return FALSE;
    std::memcpy(*state, data.data(), data.size());
    *size = int(data.size());
    return TRUE;
}
