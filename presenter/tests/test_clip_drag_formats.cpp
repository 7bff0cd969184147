// The drag formats: block sizes, and readers that refuse damaged, foreign
// and stale payloads.
#include <presenter/ClipDragFormats.h>

#include <reporter/ReportClip.h>

#include <QMimeData>

#include <gtest/gtest.h>

namespace {

QByteArray Raw(std::initializer_list<DWORD> words, int extra = 0)
{
    QByteArray bytes;
    for (DWORD word : words)
        bytes.append(reinterpret_cast<const char*>(&word), 4);
    bytes.append(extra, '\0');
    return bytes;
}

struct StoryboardCase {
    const char* name;
    QByteArray block;
    bool accepted;
};

class FakeNode : public ITreeDragNode
{
public:
    int GetNodeKind() const override { return Task; }
    std::shared_ptr<QVXSorvaSession> GetSession() const override { return {}; }
};

} // namespace

TEST(ClipDragFormats, StoryboardBlockHoldsEightBytesInTwelveAndReadersRefuseDamage)
{
    const QByteArray written = WriteStoryboardBlock(2, 3);
    EXPECT_EQ(written.size(), 12);
    EXPECT_EQ(written.right(4), QByteArray(4, '\0'));

    const StoryboardCase cases[] = {
        {"written", written, true},
        {"seven bytes", Raw({2}).append(3, '\1'), false},
        {"count 0", Raw({2, 0}), false},
        {"index -1", Raw({0xFFFFFFFFu, 2}), false},
        {"eight bytes exactly", Raw({0, 1}), true},
    };
    for (const auto& c : cases) {
        int index = 99, count = 99;
        EXPECT_EQ(ReadStoryboardBlock(c.block, index, count), c.accepted) << c.name;
    }
    int index = 0, count = 0;
    ASSERT_TRUE(ReadStoryboardBlock(written, index, count));
    EXPECT_EQ(index, 2);
    EXPECT_EQ(count, 3);
}

TEST(ClipDragFormats, ThreeClipBinItemsCarrySixteenBytesInATwentyByteBlock)
{
    std::vector<std::shared_ptr<IProjectClip>> items = {
        std::make_shared<CReportClip>(), std::make_shared<CReportClip>(), std::make_shared<CReportClip>()};
    CDragPayloadScope scope;
    std::vector<DWORD> handles;
    for (auto& item : items)
        handles.push_back(scope.Add(&item));
    const QByteArray block = WriteClipBinBlock(handles);
    EXPECT_EQ(block.size(), 20);

    std::vector<std::shared_ptr<IProjectClip>> read;
    ASSERT_TRUE(ReadClipBinBlock(block, read));
    ASSERT_EQ(read.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(read[i], items[i]);
}

TEST(ClipDragFormats, ClipBinReaderRefusesStaleZeroForeignAndOversizedPayloads)
{
    auto clip = std::make_shared<std::shared_ptr<IProjectClip>>(std::make_shared<CReportClip>());
    QByteArray stale;
    {
        CDragPayloadScope ended;
        stale = WriteClipBinBlock({ended.Add(clip.get())});
    }
    CDragPayloadScope scope;
    const DWORD live = scope.Add(clip.get());
    FakeNode node;
    const DWORD nodeHandle = scope.Add(static_cast<ITreeDragNode*>(&node));

    const struct {
        const char* name;
        QByteArray block;
    } cases[] = {
        {"handle of an ended drag", stale},
        {"zero handle", WriteClipBinBlock({live, 0})},
        {"handle never given", WriteClipBinBlock({live + 1000})},
        {"handle of another type", WriteClipBinBlock({nodeHandle})},
        {"count beyond the bytes", Raw({1000, live}, 4)},
        {"count of -1", Raw({0xFFFFFFFFu, live})},
        {"three bytes", QByteArray(3, '\1')},
    };
    for (const auto& c : cases) {
        std::vector<std::shared_ptr<IProjectClip>> read{clip->get() ? *clip : nullptr};
        EXPECT_FALSE(ReadClipBinBlock(c.block, read)) << c.name;
        EXPECT_TRUE(read.empty()) << c.name;
    }
    std::vector<std::shared_ptr<IProjectClip>> read;
    EXPECT_TRUE(ReadClipBinBlock(WriteClipBinBlock({live}), read));
}

TEST(ClipDragFormats, TreeReaderRefusesNullStaleAndShortNodes)
{
    FakeNode node;
    CDragPayloadScope scope;
    const DWORD handle = scope.Add(static_cast<ITreeDragNode*>(&node));
    CString label;
    EXPECT_EQ(ReadTreeNodeBlock(WriteTreeNodeBlock(u"Task 1", handle), &label), &node);
    EXPECT_EQ(label, CString(u"Task 1"));

    EXPECT_EQ(ReadTreeNodeBlock(WriteTreeNodeBlock(u"Task 1", 0)), nullptr);
    EXPECT_EQ(ReadTreeNodeBlock(WriteTreeNodeBlock(u"Task 1", handle + 7)), nullptr);
    EXPECT_EQ(ReadTreeNodeBlock(WriteTreeNodeBlock(u"Task 1", handle).left(6)), nullptr);
}

TEST(ClipDragFormats, DataFromAnotherProcessIsNotOffered)
{
    QMimeData own;
    MarkDragFromThisProcess(own);
    own.setData(DragFormatMimeType(kStoryboardDragFormat), WriteStoryboardBlock(0, 1));
    EXPECT_TRUE(COleDataObject(&own).IsDataAvailable(kStoryboardDragFormat));
    EXPECT_FALSE(COleDataObject(&own).IsDataAvailable(kClipBinDragFormat));

    QMimeData foreign;
    foreign.setData(QStringLiteral("application/x-tavex-drag-process"), "1-abc");
    foreign.setData(DragFormatMimeType(kStoryboardDragFormat), WriteStoryboardBlock(0, 1));
    EXPECT_FALSE(COleDataObject(&foreign).IsDataAvailable(kStoryboardDragFormat));
    EXPECT_TRUE(COleDataObject(&foreign).GetGlobalData(kStoryboardDragFormat).isEmpty());
}
