// The recording folder generator's archive and document forms against the
// bytes written out by hand.
#include <tools/capturegen/RecordingFolders.h>

#include <platform/testing/TestEnvironment.h>

#include <QCryptographicHash>
#include <QFile>

#include <gtest/gtest.h>

using namespace tavex::capturegen;

TEST(RecordingFolders, FolderAndItemListsHaveTheArchiveForms)
{
    EXPECT_EQ(FolderListBytes({u"Ab"}), (Bytes{1, 0, 0xFF, 0xFE, 0xFF, 2, 'A', 0, 'b', 0}));
    const Bytes segments = SegmentListBytes({}, 0x10400);
    EXPECT_EQ(segments, (Bytes{0x00, 0x04, 0x01, 0x00, 0, 0}));
    ClipRecord clip;
    clip.name = u"C";
    clip.start = 1;
    const Bytes clips = ClipListBytes({clip});
    // schema, count; head (two empty texts, duration, value, name, note, the
    // 36-character identity, folder); three empty lists, the PIP record, five
    // empty arrays, four flags, eight times, four sizes.
    ASSERT_EQ(clips.size(), 6u + 71u + 6u + 24u + 10u + 16u + 64u + 16u);
    const std::size_t startAt = clips.size() - 16u - 16u;
    EXPECT_EQ(clips[startAt], 1);
}

TEST(RecordingFolders, DocumentsCarryTheByteOrderMarkAndTheirDigestBeforeTheRootsEnd)
{
    const std::u16string text = u"<Root><A>1</A></Root>";
    const Bytes bytes = DocumentFileBytes(text, true);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xFE);
    const QString written = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.data() + 2),
                                               static_cast<qsizetype>(bytes.size() - 2) / 2);
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray("<Root><A>1</A></Root>"), QCryptographicHash::Md5).toHex();
    EXPECT_EQ(written, QStringLiteral("<Root><A>1</A><Validation>") + QString::fromLatin1(digest) +
                           QStringLiteral("</Validation></Root>"));
}

TEST(RecordingFolders, TheSummaryNamesItsSegmentsAndLeavesOutAnAbsentVersion)
{
    SummarySpec recipe;
    recipe.guid = u"01020304-0506-0708-090a-0b0c0d0e0f10";
    recipe.segments.push_back({u"Rec & 1", 5, 6, 7, 8});
    recipe.fileVersion.reset();
    const QString text = QString::fromStdU16String(SummaryText(recipe));
    EXPECT_TRUE(text.contains(QStringLiteral("<Name>Rec &amp; 1</Name>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<UUID>01020304-0506-0708-090a-0b0c0d0e0f10</UUID>")));
    EXPECT_FALSE(text.contains(QStringLiteral("FileVersion")));
    EXPECT_TRUE(text.contains(QStringLiteral("<SorvaneUserDefConfig></SorvaneUserDefConfig>")));
}

TEST(RecordingFolders, ADurationPatchNeedsAnAsfHeader)
{
    const QString path = tavex::testing::Home() + QStringLiteral("/plain.bin");
    ASSERT_TRUE(WriteBytes(path, Bytes(200, 0x41)));
    EXPECT_FALSE(ZeroAsfDuration(path));
    EXPECT_FALSE(ZeroAsfDuration(tavex::testing::Home() + QStringLiteral("/missing.asf")));
}
