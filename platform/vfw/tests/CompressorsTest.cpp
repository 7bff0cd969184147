/*
 * Checks the enumerated compressor lists first and then the compression manager calls that are
 * built on them. The lists depend on what is installed, so most tests check rules that hold for
 * whichever entries they find; the screen codec and PCM are the ones that must be present. The
 * manager tests open the screen codec and follow its handle through format queries, dialog boxes
 * and state. The box handler is shared by the process, so the test that sets one puts the former
 * one back.
 */
#include <platform/vfw/Compressors.h>
#include <platform/vfw/Vfw.h>

#include <gtest/gtest.h>

using namespace tavex::vfw;

namespace {

// A refused category is reported without stopping the test, which goes on with whatever the list
// holds.
std::vector<CompressorEntryRef> Category(REFGUID category)
{
    std::vector<CompressorEntryRef> entries;
    EXPECT_TRUE(EnumerateCompressorCategory(category, entries));
    return entries;
}

// Takes the lowest byte first, the order in which mmioFOURCC packs its letters, so the code of
// 'M', 'J', 'P', 'G' reads "MJPG" again.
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
    // Exactly once: a second entry for the same code would be as wrong as none.
    EXPECT_EQ(found, 1);
}

TEST(InstalledCompressors, CompressionManagerEntriesEndInTheirCode)
{
    for (REFGUID category : {kVideoCompressorCategory, kAudioCompressorCategory}) {
        for (const CompressorEntryRef& entry : Category(category)) {
            EXPECT_FALSE(entry->friendlyName.IsEmpty()) << entry->displayName.toUtf8();
            // A zero code marks an entry that has none, so its display name is not held to the
            // pattern.
            if (entry->fccHandler != 0) {
                EXPECT_EQ(entry->displayName.Right(4), FourCCText(entry->fccHandler));
                EXPECT_EQ(entry->displayName.Find(u"@device:cm:"), 0);
            }
            if (entry->hasAcmId) {
                CString tag;
                // Four hexadecimal digits with leading zeros, so format 1 ends in "0001".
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
        // 1 is the wave format tag of PCM.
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
    // Starts with one entry, so both a cleared list and an appended one would show in the size.
    std::vector<CompressorEntryRef> entries(1);
    EXPECT_FALSE(EnumerateCompressorCategory(GUID_NULL, entries));
    EXPECT_EQ(entries.size(), 1u);
}

TEST(InstalledCompressors, ListsAreAppendedTo)
{
    std::vector<CompressorEntryRef> entries;
    ASSERT_TRUE(EnumerateCompressorCategory(kAudioCompressorCategory, entries));
    const std::size_t audio = entries.size();
    // The second call goes to the same vector: it has to keep the first batch and add an equal
    // one.
    ASSERT_TRUE(EnumerateCompressorCategory(kAudioCompressorCategory, entries));
    EXPECT_EQ(entries.size(), 2 * audio);
}

TEST(VideoCompressionManager, QueriesTheScreenCodec)
{
    ICINFO info{};
    ASSERT_TRUE(ICInfo(ICTYPE_VIDEO, kQvxcFourCC, &info));
    EXPECT_EQ(info.fccHandler, kQvxcFourCC);
    EXPECT_EQ(CString(info.szDescription), CString(u"Plindorex Screen Capture Codec"));

    // The same facts again through a handle, which takes another path than ICInfo but must agree
    // with it.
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
    // The code is a known one, so the refusal can come only from the type.
    EXPECT_FALSE(ICInfo(ICTYPE_AUDIO, kQvxcFourCC, &info));
    EXPECT_EQ(ICOpen(ICTYPE_VIDEO, mmioFOURCC('z', 'z', 'z', 'z'), ICMODE_QUERY), nullptr);
    EXPECT_EQ(ICGetInfo(nullptr, &info, sizeof info), 0);
}

TEST(DmoVideoEncoders, GiveVideoSubtypesOfTheirCode)
{
    // Passes with no encoders at all; the rules apply to those that are found.
    for (const DmoEncoderEntry& dmo : EnumerateDmoVideoEncoders()) {
        EXPECT_EQ(dmo.outputType, kMediaTypeVideo);
        // Building the subtype again from its first field must give the same GUID, so the code is
        // the only part that varies.
        EXPECT_EQ(dmo.outputSubtype, FourCCSubtype(dmo.outputSubtype.Data1));
        EXPECT_FALSE(dmo.name.IsEmpty());
    }
}

TEST(VideoCompressionManager, PositionsBelow256WalkTheCompressorsInOrderUntilTheyEnd)
{
    std::vector<DWORD> codes;
    ICINFO info{};
    // The first position that is not found ends the walk. From 256 on a number would be taken as a
    // code and no longer as a position, hence the limit inside.
    for (DWORD i = 0; ICInfo(ICTYPE_VIDEO, i, &info); ++i) {
        ASSERT_LT(i, 256u);
        codes.push_back(info.fccHandler);
    }
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.front(), kQvxcFourCC);
    // Looking each code up by value must give the same code back, so both ways of asking agree.
    for (DWORD code : codes) {
        ICINFO byCode{};
        EXPECT_TRUE(ICInfo(ICTYPE_VIDEO, code, &byCode));
        EXPECT_EQ(byCode.fccHandler, code);
    }
}

TEST(VideoCompressionManager, CompressQueriesQualityAndBoxesFollowTheCompressor)
{
    // A valid uncompressed image except for its depth, which the cases fill in.
    BITMAPINFOHEADER input{};
    input.biSize = sizeof input;
    input.biWidth = 800;
    input.biHeight = 600;
    input.biPlanes = 1;
    input.biCompression = BI_RGB;
    struct Case {
        WORD bits;
        LRESULT qvxc;
    };
    HIC qvxc = ICOpen(ICTYPE_VIDEO, kQvxcFourCC, ICMODE_COMPRESS);
    ASSERT_NE(qvxc, nullptr);
    for (const Case& c : {Case{8, ICERR_OK}, Case{16, ICERR_OK}, Case{24, ICERR_OK}, Case{32, ICERR_OK},
                          Case{4, ICERR_BADFORMAT}, Case{0, ICERR_BADFORMAT}}) {
        input.biBitCount = c.bits;
        EXPECT_EQ(ICCompressQuery(qvxc, &input, nullptr), c.qvxc) << c.bits;
    }
    // Back to a depth that was accepted, so only the compression can cause the refusal.
    input.biBitCount = 24;
    input.biCompression = mmioFOURCC('M', 'J', 'P', 'G');
    EXPECT_EQ(ICCompressQuery(qvxc, &input, nullptr), ICERR_BADFORMAT);
    // The handle is tested before the format: this input is bad too, yet the answer names the
    // handle.
    EXPECT_EQ(ICCompressQuery(nullptr, &input, nullptr), ICERR_BADHANDLE);
    // The screen codec has no quality flag, so its default is 0.
    EXPECT_EQ(ICGetDefaultQuality(qvxc), 0u);
    EXPECT_TRUE(ICQueryConfigure(qvxc));
    EXPECT_TRUE(ICQueryAbout(qvxc));

    // Without a user interface's handler the boxes cannot run; with one they
    // reach it with their kind.
    EXPECT_EQ(ICConfigure(qvxc, nullptr), ICERR_UNSUPPORTED);
    std::vector<bool> boxes;
    // The handler holds a reference to the local vector, so it has to be taken out again before
    // the test ends.
    auto previous = tavex::vfw::SetCodecBoxHandler([&boxes](HIC, HWND, bool about) {
        boxes.push_back(about);
        return ICERR_OK;
    });
    EXPECT_EQ(ICConfigure(qvxc, nullptr), ICERR_OK);
    EXPECT_EQ(ICAbout(qvxc, nullptr), ICERR_OK);
    // Configure arrives as false and about as true, in the order of the calls.
    EXPECT_EQ(boxes, (std::vector<bool>{false, true}));
    tavex::vfw::SetCodecBoxHandler(previous);
    ICClose(qvxc);

    HIC mjpeg = ICOpen(ICTYPE_VIDEO, mmioFOURCC('M', 'J', 'P', 'G'), ICMODE_COMPRESS);
    // This codec may not be installed; its checks run only when it opens.
    if (mjpeg) {
        ICINFO info{};
        ICGetInfo(mjpeg, &info, sizeof info);
        EXPECT_EQ(info.dwFlags, VIDCF_QUALITY);
        EXPECT_EQ(ICGetDefaultQuality(mjpeg), 7500u);
        EXPECT_FALSE(ICQueryConfigure(mjpeg));
        // Without state even the size query answers 0.
        EXPECT_EQ(ICGetState(mjpeg, nullptr, 0), 0);
        EXPECT_EQ(ICConfigure(mjpeg, nullptr), ICERR_UNSUPPORTED);
        ICClose(mjpeg);
    }
}

TEST(VideoCompressionManager, TheScreenCodecsStateTakesOnlyItsOwnBlocks)
{
    HIC hic = ICOpen(ICTYPE_VIDEO, kQvxcFourCC, ICMODE_COMPRESS);
    ASSERT_NE(hic, nullptr);
    // A null buffer asks for the size: four words of four bytes.
    ASSERT_EQ(ICGetState(hic, nullptr, 0), 16);
    DWORD words[4] = {};
    EXPECT_EQ(ICGetState(hic, words, sizeof words), 16);
    EXPECT_EQ(words[0], tavex::vfw::kQvxcStateMagic);
    EXPECT_EQ(words[1], kQvxcFourCC);
    EXPECT_EQ(words[3], 9u);

    // Changes only the level in the block just read, so its magic and code stay valid.
    words[3] = 4;
    EXPECT_EQ(ICSetState(hic, words, sizeof words), ICERR_OK);
    EXPECT_EQ(tavex::vfw::QvxcStateLevel(hic), 4u);
    // A level past the zlib range is held to it.
    words[3] = 40;
    EXPECT_EQ(ICSetState(hic, words, sizeof words), ICERR_OK);
    EXPECT_EQ(tavex::vfw::QvxcStateLevel(hic), 9u);
    // Another codec's block, or a short one, changes nothing.
    words[3] = 2;
    words[0] = 1;
    EXPECT_EQ(ICSetState(hic, words, sizeof words), ICERR_BADFORMAT);
    words[0] = tavex::vfw::kQvxcStateMagic;
    // Twelve bytes end right before the level word, so the block is refused although its magic is
    // right again.
    EXPECT_EQ(ICSetState(hic, words, 12), ICERR_BADFORMAT);
    // Still the 9 from the clamped block: neither refused call let the 2 through.
    EXPECT_EQ(tavex::vfw::QvxcStateLevel(hic), 9u);
    ICClose(hic);
}
