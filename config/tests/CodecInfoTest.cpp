/*
 * Checks what EnumerateCompressors fills in for video codecs, and that it appends to a list
 * instead of replacing it.
 */
#include "ConfigTestUtil.h"

#include <config/CDSCodecInfo.h>

TEST(InstalledCodecs, VideoListNamesTheScreenCodecAsRecordingsDo)
{
    CDSCodecInfoList video;
    ASSERT_EQ(EnumerateCompressors(CompressorKindVideo, video), 1);
    int qvxc = 0;
    for (const CDSCodecInfo& codec : video) {
        ASSERT_TRUE(codec.m_moniker);
        // The code is the last four characters of the display name, which for the screen codec are
        // qvxc.
        EXPECT_EQ(codec.m_code, codec.m_moniker->displayName.Right(4));
        if (codec.m_code == CString(u"qvxc")) {
            ++qvxc;
            EXPECT_EQ(codec.m_name, CString(u"Plindorex Screen Capture Codec"));
        }
    }
    EXPECT_EQ(qvxc, 1);

    // Copies share the entry.
    const CDSCodecInfo copy = video.front();
    EXPECT_EQ(copy.m_moniker.get(), video.front().m_moniker.get());
}

TEST(InstalledCodecs, ListsAreAppendedAndOtherKindsFail)
{
    CDSCodecInfoList list;
    ASSERT_EQ(EnumerateCompressors(CompressorKindAudio, list), 1);
    const std::size_t audio = list.size();
    EXPECT_GT(audio, 0u);
    // 2 and -1 stand for neither video nor audio: the result is 0 and the list keeps its audio
    // entries.
    EXPECT_EQ(EnumerateCompressors(2, list), 0);
    EXPECT_EQ(EnumerateCompressors(-1, list), 0);
    EXPECT_EQ(list.size(), audio);
    ASSERT_EQ(EnumerateCompressors(CompressorKindVideo, list), 1);
    EXPECT_GT(list.size(), audio);
}
