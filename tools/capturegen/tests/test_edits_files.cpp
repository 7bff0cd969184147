// The edits file writer's bytes against the archive forms written out by hand.
#include <tools/capturegen/EditsFiles.h>

#include <gtest/gtest.h>

using namespace tavex::capturegen;

TEST(EditsFiles, ArchiveStringsHaveTheirThreeLengthForms)
{
    Bytes shortText;
    PutArchiveString(shortText, u"Ab");
    EXPECT_EQ(shortText, (Bytes{0xFF, 0xFE, 0xFF, 2, 'A', 0, 'b', 0}));
    Bytes empty;
    PutArchiveString(empty, u"");
    EXPECT_EQ(empty, (Bytes{0xFF, 0xFE, 0xFF, 0}));

    Bytes medium;
    PutArchiveString(medium, std::u16string(255, u'x'));
    EXPECT_EQ(Bytes(medium.begin(), medium.begin() + 6), (Bytes{0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x00}));
    EXPECT_EQ(medium.size(), 6u + 510);

    Bytes longText;
    PutArchiveString(longText, std::u16string(0xFFFE, u'x'));
    EXPECT_EQ(Bytes(longText.begin(), longText.begin() + 10),
              (Bytes{0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}));
}

TEST(EditsFiles, CountsAndFieldsFollowTheVersion)
{
    Bytes small;
    PutArchiveCount(small, 3);
    EXPECT_EQ(small, (Bytes{3, 0}));
    Bytes large;
    PutArchiveCount(large, 0xFFFF);
    EXPECT_EQ(large, (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0, 0}));

    EditsMarker marker;
    marker.annotation.name = u"M";
    marker.annotation.created = 7;
    marker.annotation.folder = u"F";
    marker.score = 4;
    // Audio note 4 + 4 + 8 + 4, flags 4, time 8, name 6, notes 4, creator 4, type 4.
    const std::size_t base = 20 + 4 + 8 + 6 + 4 + 4 + 4;
    EXPECT_EQ(EditsMarkerBytes(marker, kEditsVersion1).size(), base);
    EXPECT_EQ(EditsMarkerBytes(marker, kEditsVersionCreated).size(), base + 8);
    EXPECT_EQ(EditsMarkerBytes(marker, kEditsVersionScore).size(), base + 8 + 4);
    EXPECT_EQ(EditsMarkerBytes(marker, kEditsVersion2).size(), base + 8 + 6 + 4);

    EditsTask task;
    task.starts = {1, 2};
    task.ends = {3, 4};
    EXPECT_EQ(EditsTaskBytes(task, kEditsVersion1).size(), (base - 2) + 4 + 16 + 4 + 16 + 4);

    const Bytes file = EditsMarkerFile({marker}, kEditsVersion2);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 6), (Bytes{0, 0, 2, 0, 1, 0}));
}
