#include <config/CDSCodecInfo.h>

int EnumerateCompressors(int kind, CDSCodecInfoList& list)
{
    if (kind != CompressorKindAudio && kind != CompressorKindVideo)
        return 0;
    std::vector<tavex::vfw::CompressorEntryRef> entries;
    if (!tavex::vfw::EnumerateCompressorCategory(kind == CompressorKindVideo ? tavex::vfw::kVideoCompressorCategory
                                                                             : tavex::vfw::kAudioCompressorCategory,
                                                 entries))
        return 0;
    for (const auto& entry : entries) {
        if (entry->displayName.IsEmpty())
            continue;
        list.push_back(CDSCodecInfo{entry->friendlyName, entry->displayName.Right(4), entry});
    }
    return 1;
}

bool FindAudioCompressorByTag(DWORD formatTag, CString& name)
{
    std::vector<tavex::vfw::CompressorEntryRef> entries;
    if (!tavex::vfw::EnumerateCompressorCategory(tavex::vfw::kAudioCompressorCategory, entries))
        return false;
    for (const auto& entry : entries) {
        if (entry->hasAcmId && entry->acmId == formatTag && !entry->friendlyName.IsEmpty()) {
            name = entry->friendlyName;
            return true;
        }
    }
    return false;
}
