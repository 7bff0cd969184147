#include <platform/vfw/Compressors.h>
#include <platform/vfw/Vfw.h>

#include <gtest/gtest.h>

using namespace tavex::vfw;

namespace {

std::vector<CompressorEntryRef> Category(REFGUID category)
{
    std::vector<CompressorEntryRef> entries;
    EXPECT_TRUE(EnumerateCompressorCategory(category, entries));
    return entries;
}

CString FourCCText(DWORD code)
{
    CString text;
    for (int i = 0; i < 4; ++i)
        text.AppendChar(static_cast<WCHAR>((code >> (8 * i)) & 0xFF));
    return text;
}

} // namespace

TEST(InstalledCompressors, ScreenCodecIsListedUnderTheNameRecordingsCarry)
{
    int found = 0;
    for (const CompressorEntryRef& entry : Category(kVideoCompressorCategory)) {
        if (entry->fccHandler != kQvxcFourCC)
            continue;
        ++found;
        EXPECT_EQ(entry->friendlyName, CString(u"Plindorex Screen Capture Codec"));
        EXPECT_EQ(entry->displayName.Right(4), CString(u"qvxc"));
    }
    EXPECT_EQ(found, 1);
}

TEST(InstalledCompressors, CompressionManagerEntriesEndInTheirCode)
{
    for (REFGUID category : {kVideoCompressorCategory, kAudioCompressorCategory}) {
        for (const CompressorEntryRef& entry : Category(category)) {
            EXPECT_FALSE(entry->friendlyName.IsEmpty()) << entry->displayName.toUtf8();
            if (entry->fccHandler != 0) {
                EXPECT_EQ(entry->displayName.Right(4), FourCCText(entry->fccHandler));
                EXPECT_EQ(entry->displayName.Find(u"@device:cm:"), 0);
            }
            if (entry->hasAcmId) {
                CString tag;
                tag.Format(u"%04X", entry->acmId);
                EXPECT_EQ(entry->displayName.Right(4), tag);
            }
        }
    }
}

TEST(InstalledCompressors, PcmIsAnAudioCompressionManagerFormat)
{
    bool pcm = false;
    for (const CompressorEntryRef& entry : Category(kAudioCompressorCategory)) {
        if (entry->hasAcmId && entry->acmId == 1) {
            pcm = true;
            EXPECT_EQ(entry->friendlyName, CString(u"PCM"));
        }
        EXPECT_EQ(entry->fccHandler, 0u) << "audio entries carry no video code";
    }
    EXPECT_TRUE(pcm);
}

TEST(InstalledCompressors, OtherCategoriesAreRefusedAndAppendNothing)
{
    std::vector<CompressorEntryRef> entries(1);
    EXPECT_FALSE(EnumerateCompressorCategory(GUID_NULL, entries));
    EXPECT_EQ(entries.size(), 1u);
}

TEST(InstalledCompressors, ListsAreAppendedTo)
{
    std::vector<CompressorEntryRef> entries;
    ASSERT_TRUE(EnumerateCompressorCategory(kAudioCompressorCategory, entries));
    const std::size_t audio = entries.size();
    ASSERT_TRUE(EnumerateCompressorCategory(kAudioCompressorCategory, entries));
    EXPECT_EQ(entries.size(), 2 * audio);
}

TEST(VideoCompressionManager, QueriesTheScreenCodec)
{
    ICINFO info{};
    ASSERT_TRUE(ICInfo(ICTYPE_VIDEO, kQvxcFourCC, &info));
    EXPECT_EQ(info.fccHandler, kQvxcFourCC);
    EXPECT_EQ(CString(info.szDescription), CString(u"Plindorex Screen Capture Codec"));

    HIC hic = ICOpen(ICTYPE_VIDEO, kQvxcFourCC, ICMODE_QUERY);
    ASSERT_NE(hic, nullptr);
    ICINFO opened{};
    EXPECT_EQ(ICGetInfo(hic, &opened, sizeof opened), static_cast<LRESULT>(sizeof opened));
    EXPECT_EQ(CString(opened.szDescription), CString(u"Plindorex Screen Capture Codec"));
    EXPECT_EQ(ICClose(hic), ICERR_OK);
}

TEST(VideoCompressionManager, UnknownCodesAndTypesAreNotFound)
{
    ICINFO info{};
    EXPECT_FALSE(ICInfo(ICTYPE_VIDEO, mmioFOURCC('z', 'z', 'z', 'z'), &info));
    EXPECT_FALSE(ICInfo(ICTYPE_AUDIO, kQvxcFourCC, &info));
    EXPECT_EQ(ICOpen(ICTYPE_VIDEO, mmioFOURCC('z', 'z', 'z', 'z'), ICMODE_QUERY), nullptr);
    EXPECT_EQ(ICGetInfo(nullptr, &info, sizeof info), 0);
}

TEST(DmoVideoEncoders, GiveVideoSubtypesOfTheirCode)
{
    for (const DmoEncoderEntry& dmo : EnumerateDmoVideoEncoders()) {
        EXPECT_EQ(dmo.outputType, kMediaTypeVideo);
        EXPECT_EQ(dmo.outputSubtype, FourCCSubtype(dmo.outputSubtype.Data1));
        EXPECT_FALSE(dmo.name.IsEmpty());
    }
}
