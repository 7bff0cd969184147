/*
 * Answers the Video for Windows compressor calls from two sources: the enumerated list of video
 * compressors and a fixed table of what known codes support. Each lookup enumerates the list
 * afresh. Opening a handle keeps the entry that was found, and the later calls on that handle read
 * it from there. Only the screen codec has state, a 16-byte block created on open and replaced
 * whole by the setters. The configure and about boxes are passed to one handler shared by the
 * whole process, and are unsupported until one is set.
 */
#include <platform/vfw/Vfw.h>

#include <platform/win/BitmapInfo.h>

#include <algorithm>
#include <cstring>

namespace {

using tavex::vfw::CompressorEntryRef;

// Entries with a zero code are passed over before the position is counted, so they shift nothing:
// 0 gives the first entry that has a code, 1 the second. A position past the end or an unknown
// code gives null.
CompressorEntryRef FindVideoCompressor(DWORD fccHandler)
{
    std::vector<CompressorEntryRef> entries;
    tavex::vfw::EnumerateCompressorCategory(tavex::vfw::kVideoCompressorCategory, entries);
    // Below 256 no four-character code can be meant: a position among the
    // compression manager's compressors.
    DWORD position = 0;
    for (const CompressorEntryRef& entry : entries) {
        if (entry->fccHandler == 0)
            continue;
        if (fccHandler < 256 ? position++ == fccHandler : entry->fccHandler == fccHandler)
            return entry;
    }
    return nullptr;
}

// What each compressor supports, and the bit depths it takes.
struct Capabilities {
    DWORD fourcc;
    DWORD flags;
    // Makes ICCompressQuery take 8-bit input and nothing else; set for mrle alone.
    bool eightBitOnly;
};
constexpr Capabilities kCapabilities[] = {
    {mmioFOURCC('q', 'v', 'x', 'c'), VIDCF_TEMPORAL, false},
    {mmioFOURCC('M', 'S', 'V', 'C'), VIDCF_QUALITY | VIDCF_TEMPORAL, false},
    {mmioFOURCC('c', 'v', 'i', 'd'), VIDCF_QUALITY | VIDCF_TEMPORAL | VIDCF_CRUNCH, false},
    {mmioFOURCC('m', 'r', 'l', 'e'), VIDCF_TEMPORAL, true},
    {mmioFOURCC('M', 'J', 'P', 'G'), VIDCF_QUALITY, false},
    {mmioFOURCC('Z', 'M', 'B', 'V'), VIDCF_TEMPORAL, false},
    {mmioFOURCC('F', 'M', 'P', '4'), VIDCF_QUALITY | VIDCF_TEMPORAL | VIDCF_CRUNCH, false},
    {mmioFOURCC('M', 'P', '4', '2'), VIDCF_QUALITY | VIDCF_TEMPORAL | VIDCF_CRUNCH, false},
    {mmioFOURCC('M', 'P', '4', '3'), VIDCF_QUALITY | VIDCF_TEMPORAL | VIDCF_CRUNCH, false},
    {mmioFOURCC('H', '2', '6', '4'), VIDCF_QUALITY | VIDCF_TEMPORAL | VIDCF_CRUNCH, false},
    {mmioFOURCC('F', 'L', 'V', '1'), VIDCF_QUALITY | VIDCF_TEMPORAL | VIDCF_CRUNCH, false},
};

// Null means an unlisted code, not a failure: such a compressor still opens, with no flags and a
// default quality of 0.
const Capabilities* CapabilitiesOf(DWORD fourcc)
{
    for (const Capabilities& c : kCapabilities)
        if (c.fourcc == fourcc)
            return &c;
    return nullptr;
}

constexpr DWORD kDefaultQuality = 7500;
// The top of the range 1 to 9 that the setters clamp to.
constexpr DWORD kQvxcDefaultLevel = 9;

// Cuts the text to fit and always ends it: a capacity of 16 takes at most 15 characters and the
// zero. The capacity must be at least 1, or capacity - 1 wraps round.
void CopyText(WCHAR* target, std::size_t capacity, const CString& text)
{
    const std::size_t n = std::min<std::size_t>(capacity - 1, static_cast<std::size_t>(text.GetLength()));
    std::memcpy(target, text.GetString(), n * sizeof(WCHAR));
    target[n] = 0;
}

void FillInfo(const tavex::vfw::CompressorEntry& entry, ICINFO& info)
{
    // Fields not set below, and the flags of a code without capabilities, stay zero.
    std::memset(&info, 0, sizeof info);
    info.dwSize = sizeof info;
    info.fccType = ICTYPE_VIDEO;
    info.fccHandler = entry.fccHandler;
    if (const Capabilities* c = CapabilitiesOf(entry.fccHandler))
        info.dwFlags = c->flags;
    CopyText(info.szName, std::size(info.szName), entry.encoderName.IsEmpty() ? CString(u"qvxc") : entry.encoderName);
    CopyText(info.szDescription, std::size(info.szDescription), entry.friendlyName);
}

} // namespace

// An open handle: the compressor's entry and, for the screen codec, its state.
struct HIC__ {
    // Not null in an open handle: ICOpen is the one place that creates them and it turns a missing
    // entry away. The calls below rely on this and test the handle alone.
    CompressorEntryRef entry;
    // Empty for the other compressors, which is how ICGetState knows that there is nothing to
    // give.
    std::vector<BYTE> state;
};

namespace {

// Returned by reference so that SetCodecBoxHandler can swap the stored handler itself. No lock
// guards it.
tavex::vfw::CodecBoxHandler& BoxHandler()
{
    static tavex::vfw::CodecBoxHandler handler;
    return handler;
}

// Takes a null handle and answers false, so callers need no null test of their own.
bool IsQvxc(HIC hic)
{
    return hic && hic->entry->fccHandler == tavex::vfw::kQvxcFourCC;
}

// Four words in memory order: magic, code, version, level. The level therefore lies at byte 12,
// where QvxcStateLevel reads it. The level is stored as given, so callers clamp it first.
std::vector<BYTE> QvxcState(DWORD level)
{
    const DWORD words[4] = {tavex::vfw::kQvxcStateMagic, tavex::vfw::kQvxcFourCC, tavex::vfw::kQvxcStateVersion, level};
    std::vector<BYTE> state(sizeof words);
    std::memcpy(state.data(), words, sizeof words);
    return state;
}

} // namespace

BOOL ICInfo(DWORD fccType, DWORD fccHandler, ICINFO* info)
{
    if (!info || fccType != ICTYPE_VIDEO)
        return FALSE;
    const CompressorEntryRef entry = FindVideoCompressor(fccHandler);
    if (!entry)
        return FALSE;
    FillInfo(*entry, *info);
    return TRUE;
}

HIC ICOpen(DWORD fccType, DWORD fccHandler, UINT mode)
{
    (void)mode;
    if (fccType != ICTYPE_VIDEO)
        return nullptr;
    CompressorEntryRef entry = FindVideoCompressor(fccHandler);
    if (!entry)
        return nullptr;
    auto* hic = new HIC__{std::move(entry), {}};
    if (IsQvxc(hic))
        hic->state = QvxcState(kQvxcDefaultLevel);
    return hic;
}

LRESULT ICGetInfo(HIC hic, ICINFO* info, DWORD cb)
{
    if (!hic || !info)
        return 0;
    // Filled in a local first because the caller's buffer may be shorter than ICINFO. A short copy
    // still carries the full size in dwSize, and the return value tells how many bytes were
    // written.
    ICINFO full;
    FillInfo(*hic->entry, full);
    const DWORD n = std::min<DWORD>(cb, sizeof full);
    std::memcpy(info, &full, n);
    return n;
}

LRESULT ICClose(HIC hic)
{
    delete hic;
    return ICERR_OK;
}

// The output format is ignored. A negative height, meaning a top-down image, passes; a negative
// width does not. For example, 24 bits suit MJPG but not mrle, and 8 bits suit mrle and qvxc but
// not MJPG.
LRESULT ICCompressQuery(HIC hic, const BITMAPINFOHEADER* input, const void*)
{
    if (!hic)
        return ICERR_BADHANDLE;
    if (!input || input->biSize < sizeof(BITMAPINFOHEADER) || input->biWidth <= 0 || input->biHeight == 0 ||
        input->biPlanes != 1 || input->biCompression != BI_RGB)
        return ICERR_BADFORMAT;
    const WORD bits = input->biBitCount;
    const Capabilities* c = CapabilitiesOf(hic->entry->fccHandler);
    if (c && c->eightBitOnly)
        return bits == 8 ? ICERR_OK : ICERR_BADFORMAT;
    // The screen codec also takes palette images; the others true and high colour.
    const bool taken = bits == 16 || bits == 24 || bits == 32 || (IsQvxc(hic) && bits == 8);
    return taken ? ICERR_OK : ICERR_BADFORMAT;
}

DWORD ICGetDefaultQuality(HIC hic)
{
    const Capabilities* c = hic ? CapabilitiesOf(hic->entry->fccHandler) : nullptr;
    return c && (c->flags & VIDCF_QUALITY) ? kDefaultQuality : 0;
}

BOOL ICQueryConfigure(HIC hic)
{
    return IsQvxc(hic);
}

BOOL ICQueryAbout(HIC hic)
{
    return hic != nullptr;
}

LRESULT ICConfigure(HIC hic, HWND owner)
{
    if (!ICQueryConfigure(hic))
        return ICERR_UNSUPPORTED;
    return BoxHandler() ? BoxHandler()(hic, owner, false) : ICERR_UNSUPPORTED;
}

LRESULT ICAbout(HIC hic, HWND owner)
{
    if (!ICQueryAbout(hic))
        return ICERR_UNSUPPORTED;
    return BoxHandler() ? BoxHandler()(hic, owner, true) : ICERR_UNSUPPORTED;
}

LRESULT ICGetState(HIC hic, void* buffer, DWORD size)
{
    if (!hic || hic->state.empty())
        return 0;
    // A null buffer asks for the size, 16; a buffer that is too small gets only the first bytes.
    if (!buffer)
        return static_cast<LRESULT>(hic->state.size());
    const DWORD n = std::min<DWORD>(size, static_cast<DWORD>(hic->state.size()));
    std::memcpy(buffer, hic->state.data(), n);
    return n;
}

LRESULT ICSetState(HIC hic, const void* buffer, DWORD size)
{
    if (!hic)
        return ICERR_BADHANDLE;
    if (!IsQvxc(hic))
        return ICERR_UNSUPPORTED;
    // Only a block of the screen codec's own kind; a longer one of a later
    // version keeps its level.
    if (!buffer || size < 16)
        return ICERR_BADFORMAT;
    // Copied out because the caller's block need not be aligned for DWORD access.
    DWORD words[4];
    std::memcpy(words, buffer, sizeof words);
    if (words[0] != tavex::vfw::kQvxcStateMagic || words[1] != tavex::vfw::kQvxcFourCC)
        return ICERR_BADFORMAT;
    // The block is rebuilt, not stored as received, so it carries this code's version word
    // whatever words[2] held. A level of 0 becomes 1 and 40 becomes 9. The refusals above leave
    // the old state in place.
    hic->state = QvxcState(std::clamp<DWORD>(words[3], 1, 9));
    return ICERR_OK;
}

namespace tavex::vfw {

// 0 means that there is no level, which cannot be mistaken for a real one since those start at 1.
DWORD QvxcStateLevel(HIC hic)
{
    if (!IsQvxc(hic) || hic->state.size() < 16)
        return 0;
    DWORD level = 0;
    std::memcpy(&level, hic->state.data() + 12, 4);
    return level;
}

void SetQvxcStateLevel(HIC hic, DWORD level)
{
    if (IsQvxc(hic))
        hic->state = QvxcState(std::clamp<DWORD>(level, 1, 9));
}

// Hands back the handler that was set before, so a caller can put it back later.
CodecBoxHandler SetCodecBoxHandler(CodecBoxHandler handler)
{
    std::swap(BoxHandler(), handler);
    return handler;
}

} // namespace tavex::vfw
