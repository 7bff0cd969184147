// The clip bin's list: selection reports once per user action, groups,
// thumbnail sizes, batched deletes, rename notices, the drag picture.
#include "PresenterTestSupport.h"

#include <presenter/ThumbList.h>
#include <presenter/clips/MovieClip.h>

#include <project/ProjectListener.h>
#include <reporter/ReportClip.h>

#include <QMimeData>
#include <QTest>

using namespace presenter_test;

namespace {

// Exercises a shown CThumbList through mouse and key events and direct calls, with a host that
// hands out a fake clip bin whose reports list collects the selection reports. AddTitles puts each
// clip into both the project and the list, so a deletion can be checked on the project's side.
// Make builds the list and can be called again after a reset to stand for a restart, while project
// and host live on.
class ListHost : public IThumbListHost
{
public:
    IClipBinViewHost* GetClipBinHost() override { return &bin; }
    FakeBinHost bin;
};

} // namespace

class ThumbListTest : public PresenterTest
{
protected:
    void SetUp() override
    {
        PresenterTest::SetUp();
        Make();
    }
    void TearDown() override
    {
        // The list holds a pointer to host and works on the project, so it is destroyed before the
        // base fixture is torn down.
        list.reset();
        PresenterTest::TearDown();
    }
    void Make()
    {
        list = std::make_unique<CThumbList>(&host);
        list->resize(700, 400);
        list->SetViewMode(0);
        list->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    }
    void AddTitles(int count)
    {
        for (int i = 0; i < count; ++i) {
            CString name;
            name.Format(u"Title %d", i);
            auto clip = Title(name);
            Project()->AddTitleClip(clip);
            // The text is set on the row AddClip returns, not on i, so the helper does not assume
            // that rows follow the order of adding.
            const int row = list->AddClip(clip);
            list->SetItemText(row, 0, name);
        }
        // Runs pending events before a test asks for item positions or counts reports.
        QCoreApplication::processEvents();
    }
    QWidget* Icons() { return list->IconView()->viewport(); }
    // visualRect gives viewport coordinates, which is why clicks at this point go to Icons() and
    // not to the list.
    QPoint ItemAt(int row) { return list->IconView()->visualRect(list->Model()->index(row, 0)).center(); }

    ListHost host;
    std::unique_ptr<CThumbList> list;
};

TEST_F(ThumbListTest, AClickOnEmptySpaceKeepsTheSelectionAndReportsItOnce)
{
    AddTitles(3);
    QTest::mouseClick(Icons(), Qt::LeftButton, {}, ItemAt(1));
    // The report may come after the click has returned, so the test waits for it; clearing too
    // early would let it count against the next click.
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.bin.reports.size() == 1; }, 5000)) << host.bin.reports.size();
    host.bin.reports.clear();
    // Close to the lower right corner of the 700 by 400 list, away from the three items.
    QTest::mouseClick(Icons(), Qt::LeftButton, {}, QPoint(680, 380));
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.bin.reports.size() == 1; }, 5000)) << host.bin.reports.size();
    // The wait above ends at the first report; these extra milliseconds let a second one show
    // itself before the count is checked.
    QTest::qWait(20);
    ASSERT_EQ(host.bin.reports.size(), 1u);
    EXPECT_EQ(host.bin.reports[0].size(), 1u);
    EXPECT_EQ(list->GetSelectedIndices(), std::vector<int>{1});
    Shot(list.get(), QStringLiteral("thumbs_click_empty_keeps_selection"));
}

TEST_F(ThumbListTest, FiveItemsSelectedWithShiftAndArrowsReportOnceAtTheRelease)
{
    AddTitles(6);
    QTest::mouseClick(Icons(), Qt::LeftButton, {}, ItemAt(0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.bin.reports.size() == 1; }, 5000)) << host.bin.reports.size();
    host.bin.reports.clear();
    list->IconView()->setFocus();
    // Presses without releases act like a held key. Four steps from item 0 select items 0 to 4,
    // five in all, and nothing may be reported yet.
    for (int i = 0; i < 4; ++i)
        QTest::keyPress(list->IconView(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_TRUE(host.bin.reports.empty());
    EXPECT_EQ(list->GetSelectedCount(), 5);
    QTest::keyRelease(list->IconView(), Qt::Key_Right, Qt::ShiftModifier);
    // No waiting here: the report has to be there as soon as the key release has been handled.
    ASSERT_EQ(host.bin.reports.size(), 1u);
    EXPECT_EQ(host.bin.reports[0].size(), 5u);
}

TEST_F(ThumbListTest, ItemsFileUnderTheGroupOfTheirKindAndOtherKindsAreNotAdded)
{
    const int graph = list->AddClip(std::make_shared<CReportClip>());
    const int title = list->AddClip(Title(u"t"));
    const int video = list->AddClip(std::make_shared<CMovieClip>());
    EXPECT_EQ(list->GetItemGroupId(graph), 1);
    EXPECT_EQ(list->GetItemGroupId(title), 0);
    EXPECT_EQ(list->GetItemGroupId(video), 2);
    // A kind without a group is refused with -1 and leaves the count at three.
    EXPECT_EQ(list->AddClip(std::make_shared<FakeClip>(IProjectClip::PictureClip)), -1);
    EXPECT_EQ(list->GetItemCount(), 3);
}

TEST_F(ThumbListTest, SizeTwoGivesFiftyByThirtySevenAndIsBackAfterARestart)
{
    EXPECT_EQ(list->GetImageSize(), QSize(100, 75));
    list->SetThumbSize(2);
    // Half of 100 by 75 is 50 by 37.5, and the height is cut to 37.
    EXPECT_EQ(list->GetImageSize(), QSize(50, 37));
    // The old list is gone before Make builds a new one, so size 2 can only come from a setting
    // kept outside the list.
    list.reset();
    Make();
    EXPECT_EQ(list->GetThumbSize(), 2);
    EXPECT_EQ(list->GetImageSize(), QSize(50, 37));
    EXPECT_EQ(list->IconView()->iconSize(), QSize(50, 37));
}

TEST_F(ThumbListTest, DeletingThreeClipsAsksOnceAndSendsOneBatchedNotice)
{
    AddTitles(4);
    ChangeLog changes;
    Project()->AddListener(&changes);
    std::vector<QString> questions;
    const auto previous = tavex::SetMessageBoxHandler([&](const tavex::MessageBoxCall& call) {
        questions.push_back(call.text);
        return IDYES;
    });
    // Row 2 is left out in the middle, so the surviving clip shows that rows are matched to the
    // right clips while others disappear.
    for (int row : {0, 1, 3})
        list->SelectItem(row, false);
    list->DeleteSelectedClips();
    // The handler captures local variables by reference, so the previous one is put back before
    // the test ends.
    tavex::SetMessageBoxHandler(previous);
    Project()->RemoveListener(&changes);
    EXPECT_EQ(questions, std::vector<QString>{
                             QStringLiteral("Are you sure you want to permanently delete the selected item(s)?")});
    // Three deletions must be gathered into one notice, not one for each clip.
    ASSERT_EQ(changes.received.size(), 1u);
    EXPECT_TRUE(changes.received[0].TitleClips);
    ClipArray titles;
    Project()->GetTitleClips(titles);
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0]->GetName(), CString(u"Title 2"));
}

TEST_F(ThumbListTest, ARenameAnnouncesTheChangeByTheKindOfTheClip)
{
    const struct {
        std::shared_ptr<IProjectClip> clip;
        // Index of the one change flag that has to be set for this kind of clip.
        int flag;
    } cases[] = {
        {std::make_shared<CMovieClip>(), 1},
        {std::make_shared<CReportClip>(), 3},
        {Title(u"t"), 2},
    };
    for (const auto& c : cases) {
        ChangeLog changes;
        Project()->AddListener(&changes);
        const int row = list->AddClip(c.clip);
        list->SelectItem(row, true);
        Project()->SetModified(false);
        list->RenameFirstSelected(u"Renamed");
        // Removed before the ASSERT below, which could return while the project still held the
        // address of this local listener.
        Project()->RemoveListener(&changes);
        EXPECT_EQ(c.clip->GetName(), CString(u"Renamed"));
        EXPECT_TRUE(Project()->IsModified());
        EXPECT_EQ(list->GetItemText(row, 0), CString(u"Renamed"));
        // The listener was already registered when the clip was added to the list, so a count of
        // one also means that adding and selecting sent no notice.
        ASSERT_EQ(changes.received.size(), 1u) << c.flag;
        for (int f = 0; f < ProjectChangeInfo::kFlagCount; ++f)
            EXPECT_EQ(changes.received[0].Flag(f) != 0, f == c.flag) << "kind flag " << c.flag << " flag " << f;
    }
}

TEST_F(ThumbListTest, ElevenDraggedClipsDrawTenThumbnailsAndCarryElevenReferences)
{
    AddTitles(11);
    list->IconView()->selectAll();
    int drawn = 0;
    const QImage picture = list->DragImage(drawn);
    EXPECT_EQ(drawn, 10);
    // The picture is one thumbnail plus 36 pixels each way, 136 by 111.
    EXPECT_EQ(picture.size(), QSize(100 + 2 * 18, 75 + 2 * 18));

    size_t carried = 0;
    // The handler takes the place of the real drag and runs inside StartDrag, so the payload is
    // read here while the drag still holds it.
    const auto previous = SetDragDropHandler([&](const QMimeData& data, DROPEFFECT allowed) {
        EXPECT_EQ(allowed, DROPEFFECT_COPY);
        ClipArray clips;
        EXPECT_TRUE(ReadClipBinBlock(COleDataObject(&data).GetGlobalData(kClipBinDragFormat), clips));
        carried = clips.size();
        return DROPEFFECT_COPY;
    });
    list->StartDrag();
    SetDragDropHandler(previous);
    EXPECT_EQ(carried, 11u);
    // Once the drag has ended, no payload may be left in the table.
    EXPECT_EQ(CDragPayloadTable::Instance().GetCount(), 0u);
}
