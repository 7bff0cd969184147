#include <platform/vfw/Vfw.h>

#include <algorithm>
#include <cstring>

namespace {

using tavex::vfw::CompressorEntryRef;

CompressorEntryRef FindVideoCompressor(DWORD fccHandler)
{
    std::vector<CompressorEntryRef> entries;
    tavex::vfw::EnumerateCompressorCategory(tavex::vfw::kVideoCompressorCategory, entries);
    for (const CompressorEntryRef& entry : entries) {
        if (entry->fccHandler != 0 && entry->fccHandler == fccHandler)
            return entry;
    }
    return nullptr;
}

void CopyText(WCHAR* target, std::size_t capacity, const CString& text)
{
    const std::size_t n = std::min<std::size_t>(capacity - 1, static_cast<std::size_t>(text.GetLength()));
    std::memcpy(target, text.GetString(), n * sizeof(WCHAR));
    target[n] = 0;
}

void FillInfo(const tavex::vfw::CompressorEntry& entry, ICINFO& info)
{
    std::memset(&info, 0, sizeof info);
    info.dwSize = sizeof info;
    info.fccType = ICTYPE_VIDEO;
    info.fccHandler = entry.fccHandler;
    CopyText(info.szName, std::size(info.szName), entry.encoderName.IsEmpty() ? CString(u"qvxc") : entry.encoderName);
    CopyText(info.szDescription, std::size(info.szDescription), entry.friendlyName);
}

} // namespace

// An open query handle: the compressor's entry.
struct HIC__ {
    CompressorEntryRef entry;
};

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
    return new HIC__{std::move(entry)};
}

LRESULT ICGetInfo(HIC hic, ICINFO* info, DWORD cb)
{
    if (!hic || !info)
        return 0;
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
