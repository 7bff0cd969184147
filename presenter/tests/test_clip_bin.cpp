// The clip bin: menus and commands, columns and sorting, the stored
// layout, what refreshes it, and its drops.
#include "PresenterTestSupport.h"

#include <presenter/ClipBinView.h>
#include <presenter/ClipDragFormats.h>
#include <presenter/clips/MovieClip.h>

#include <reporter/ReportClip.h>
#include <project/TavexStudy.h>

#include <resources/manager/presenter_ids.h>

#include <platform/win/ui/Windowing.h>

#include <QHeaderView>
#include <QMimeData>
#include <QTest>

using namespace presenter_test;

class ClipBinTest : public PresenterTest
{
protected:
    void SetUp() override
    {
        PresenterTest::SetUp();
        CClipBinView::SetSortAscending(true);
    }
    void TearDown() override
    {
        bin.reset();
        strip.reset();
        PresenterTest::TearDown();
    }
    void Make()
    {
        bin = std::make_unique<CClipBinView>();
        bin->SetHost(&host);
        bin->resize(760, 320);
        bin->OnInitialUpdate();
        bin->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(bin.get()));
    }
    void Write(LPCWSTR entry, LPCWSTR value) { profile.WriteProfileString(kClipBinSection, entry, value); }
    CString Read(LPCWSTR entry) { return profile.GetProfileString(kClipBinSection, entry, u""); }
    std::shared_ptr<CTitleClip> AddTitle(const CString& name, const CString& folder = {})
    {
        auto clip = Title(name);
        clip->SetFolder(folder.GetString());
        Project()->AddTitleClip(clip);
        return clip;
    }
    std::vector<CString> Column(int column)
    {
        std::vector<CString> texts;
        for (int i = 0; i < bin->GetList()->GetItemCount(); ++i)
            texts.push_back(bin->GetList()->GetItemText(i, column));
        return texts;
    }

    // The current storyboard's strip, storyboard 0 of the drags.
    CStoryboardView& ShowStrip()
    {
        strip = std::make_unique<CStoryboardView>();
        strip->resize(900, 110);
        strip->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(strip.get()));
        SetStoryboardViewLookup([this](int index) { return index == 0 ? strip.get() : nullptr; });
        return *strip;
    }
    void SelectOnStrip(int first, int last)
    {
        QTest::mouseClick(strip->viewport(), Qt::LeftButton, {}, strip->GetClipRect(first).center());
        if (last != first)
            QTest::mouseClick(strip->viewport(), Qt::LeftButton, Qt::ShiftModifier, strip->GetClipRect(last).center());
    }

    FakeBinHost host;
    std::unique_ptr<CClipBinView> bin;
    std::unique_ptr<CStoryboardView> strip;
};

TEST_F(ClipBinTest, WithNothingSelectedTheMenuIs1016AndTheSelectionCommandsAreOff)
{
    AddTitle(u"A");
    Make();
    EXPECT_EQ(bin->ContextMenuId(), 1016u);
    EXPECT_FALSE(bin->IsCommandEnabled(CClipBinView::ID_ADD_TO_STORYBOARD));
    EXPECT_FALSE(bin->IsCommandEnabled(CClipBinView::ID_DELETE_CLIPS));
    bin->GetList()->SelectItem(0, true);
    EXPECT_EQ(bin->ContextMenuId(), 1015u);
    EXPECT_TRUE(bin->IsCommandEnabled(CClipBinView::ID_ADD_TO_STORYBOARD));
    CClipBinView::SetSelectedTreeNodeKind([] { return 6; });
    EXPECT_EQ(bin->ContextMenuId(), 1060u);
    CClipBinView::SetSelectedTreeNodeKind({});
}

TEST_F(ClipBinTest, AClipWithoutFolderShowsItsGroupNameAndSortsByIt)
{
    Write(u"UseGroups", u"0");
    AddTitle(u"In folder", u"Shared\\Alpha");
    AddTitle(u"Loose");
    auto graph = std::make_shared<CReportClip>();
    graph->SetName(u"Graph");
    auto study = new CTavexStudy();
    study->SetStudyGUID(GuidOf(0x41));
    Project()->AppendStudy(study);
    study->AddGraph(graph);
    study->Release();
    Make();
    bin->OnColumnClick(4);
    EXPECT_EQ(Column(4), (std::vector<CString>{u"Alpha", u"Graphs", u"Title Clips"}));
    EXPECT_EQ(Column(1), (std::vector<CString>{u"In folder", u"Graph", u"Loose"}));
    Shot(bin.get(), QStringLiteral("bin_sorted_by_folder"));
}

TEST_F(ClipBinTest, ClickingTheSortedColumnReversesAndAnotherKeepsTheDirection)
{
    for (LPCWSTR name : {u"b", u"C", u"a"})
        AddTitle(name);
    Make();
    EXPECT_EQ(bin->GetSortColumn(), 1);
    EXPECT_EQ(Column(1), (std::vector<CString>{u"a", u"b", u"C"}));
    bin->OnColumnClick(1);
    EXPECT_FALSE(CClipBinView::IsSortAscending());
    EXPECT_EQ(Column(1), (std::vector<CString>{u"C", u"b", u"a"}));
    bin->OnCommand(CClipBinView::ID_SORT_NOTE);
    EXPECT_EQ(bin->GetSortColumn(), 6);
    EXPECT_FALSE(CClipBinView::IsSortAscending());
}

TEST_F(ClipBinTest, AddingABAndCToTheStoryboardPutsCBAInFront)
{
    for (LPCWSTR name : {u"A", u"B", u"C"})
        AddTitle(name);
    FillStoryboard(1, -1, u"Old ");
    Make();
    for (int row = 0; row < 3; ++row)
        bin->GetList()->SelectItem(row, false);
    bin->OnCommand(CClipBinView::ID_ADD_TO_STORYBOARD);
    EXPECT_EQ(Names(), (std::vector<CString>{u"C", u"B", u"A", u"Old 0"}));
    ClipArray board;
    Project()->GetStoryboardClips(board);
    EXPECT_NE(board[2], bin->GetList()->GetItemClip(0)); // copies
}

TEST_F(ClipBinTest, TreeTasksBecomeClipsWithTheirBalloonShownTwiceAtMostAndTaskMinusOneIsRefused)
{
    auto recording = AddRecording(5);
    Make();
    CDragPayloadScope scope;
    FakeTreeNode node(ITreeDragNode::Task, recording);
    auto make = [&](int count) {
        node.made.clear();
        for (int i = 0; i < count; ++i) {
            auto clip = std::make_shared<FakeClip>(IProjectClip::VideoClip);
            clip->recording = recording->GetGUID();
            clip->name = u"Task clip";
            node.made.push_back(clip);
        }
    };
    auto drop = [&] {
        const auto data = OwnData(kTreeNodeDragFormat, WriteTreeNodeBlock(u"Task", scope.Add<ITreeDragNode>(&node)));
        const DROPEFFECT effect = bin->OnDragOver(COleDataObject(data.get()));
        if (effect == DROPEFFECT_COPY)
            EXPECT_FALSE(bin->OnDrop(COleDataObject(data.get())));
        return effect;
    };
    node.taskId = -1;
    EXPECT_EQ(drop(), DROPEFFECT_NONE);
    EXPECT_EQ(bin->GetList()->GetItemCount(), 0);

    node.taskId = 4;
    for (int i = 0; i < 3; ++i) {
        make(1);
        EXPECT_EQ(drop(), DROPEFFECT_COPY);
    }
    EXPECT_EQ(bin->GetList()->GetItemCount(), 3);
    EXPECT_EQ(BalloonCount(IDS_TASK_CLIP_CREATED), 2u);
    EXPECT_EQ(bin->GetList()->GetSelectedCount(), 1);
    make(2);
    drop();
    EXPECT_EQ(bin->GetList()->GetItemCount(), 5);
    EXPECT_EQ(BalloonCount(IDS_TASK_CLIPS_CREATED), 1u);
    EXPECT_EQ(recording->GetMovieClips().size(), 5u);

    // Nothing made: no creation balloon.
    make(0);
    drop();
    EXPECT_EQ(BalloonCount(IDS_TASK_CLIPS_CREATED), 1u);
    EXPECT_EQ(bin->GetList()->GetItemCount(), 5);
}

TEST_F(ClipBinTest, TwoStoryboardItemsAskFirstAndComeBackAsProjectClips)
{
    Make();
    FillStoryboard(3);
    CStoryboardView& view = ShowStrip();
    SelectOnStrip(0, 1);
    ASSERT_EQ(view.GetSelection().size(), 2u);

    std::vector<QString> questions;
    int answer = IDNO;
    const auto previous = tavex::SetMessageBoxHandler([&](const tavex::MessageBoxCall& call) {
        questions.push_back(call.text);
        return answer;
    });
    const auto data = OwnData(kStoryboardDragFormat, WriteStoryboardBlock(0, 2));
    EXPECT_EQ(bin->OnDragOver(COleDataObject(data.get())), DROPEFFECT_COPY);
    bin->OnDrop(COleDataObject(data.get()));
    ClipArray titles;
    Project()->GetTitleClips(titles);
    EXPECT_TRUE(titles.empty());
    answer = IDYES;
    bin->OnDrop(COleDataObject(data.get()));
    tavex::SetMessageBoxHandler(previous);
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0], QStringLiteral("You are about to add 2 clips to your project.\nDo you want to continue?"));
    Project()->GetTitleClips(titles);
    EXPECT_EQ(titles.size(), 2u);
    EXPECT_EQ(bin->GetList()->GetSelectedCount(), 2);
    ASSERT_FALSE(host.reports.empty());
    EXPECT_EQ(host.reports.back().size(), 2u);

    // One item comes without a question; a count unlike the selection is refused.
    view.ClearSelection();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.GetClipRect(2).center());
    questions.clear();
    const auto stale = OwnData(kStoryboardDragFormat, WriteStoryboardBlock(0, 2));
    bin->OnDrop(COleDataObject(stale.get()));
    const auto one = OwnData(kStoryboardDragFormat, WriteStoryboardBlock(0, 1));
    bin->OnDrop(COleDataObject(one.get()));
    Project()->GetTitleClips(titles);
    EXPECT_EQ(titles.size(), 3u);
    EXPECT_TRUE(questions.empty());
}

TEST_F(ClipBinTest, AGraphNamedTimeBesideTimeAndTime1ComesBackAsTime2)
{
    auto study = new CTavexStudy();
    study->SetStudyGUID(GuidOf(0x42));
    Project()->AppendStudy(study);
    std::shared_ptr<IProjectClip> time;
    for (LPCWSTR name : {u"Time", u"Time (1)"}) {
        auto graph = std::make_shared<CReportClip>();
        graph->SetName(name);
        study->AddGraph(graph);
        if (!time)
            time = graph;
    }
    study->Release();
    Make();
    Project()->InsertStoryboardClip(time, 0, -1);
    ShowStrip();
    SelectOnStrip(0, 0);
    const auto data = OwnData(kStoryboardDragFormat, WriteStoryboardBlock(0, 1));
    bin->OnDrop(COleDataObject(data.get()));
    CStringArray names;
    ASSERT_TRUE(study->GetGraphNames(names));
    ASSERT_EQ(names.GetSize(), 3);
    EXPECT_EQ(names[2], CString(u"Time (2)"));
}

TEST_F(ClipBinTest, StoredLayoutValuesAreReadWithDamageIgnored)
{
    Write(u"ClipBinView", u"7");
    Write(u"ClipBinSort", u"3");
    Write(u"UseGroups", u"0");
    Write(u"UseGrid", u"1");
    Write(u"ColumnOrder", u"7,0,1,2,2,4,5,6,");
    Write(u"ColumnWidths", u"7,0,-5,90,x,");
    Make();
    EXPECT_EQ(bin->GetList()->GetViewMode(), 1);
    EXPECT_EQ(bin->GetSortColumn(), 1);
    EXPECT_TRUE(CClipBinView::IsSortAscending());
    EXPECT_FALSE(bin->UsesGroups());
    EXPECT_TRUE(bin->ShowsGridLines());
    QHeaderView* header = bin->GetList()->ReportView()->header();
    EXPECT_EQ(header->visualIndex(3), 3);  // not a permutation: order left as created
    EXPECT_EQ(header->sectionSize(1), 85); // negative width skipped
    EXPECT_EQ(header->sectionSize(2), 90);
    EXPECT_EQ(header->sectionResizeMode(0), QHeaderView::Fixed);
    Shot(bin.get(), QStringLiteral("bin_list_with_grid"));

    Write(u"ClipBinView", u"list");
    Write(u"UseGroups", u"1");
    bin.reset();
    Write(u"ClipBinView", u"0");
    Make();
    EXPECT_EQ(bin->GetList()->GetViewMode(), 0);
    EXPECT_FALSE(bin->ShowsGridLines());
}

TEST_F(ClipBinTest, AnUntouchedBinStoresTheDefaultOrderAndWidths)
{
    Make();
    bin.reset();
    EXPECT_EQ(Read(u"ColumnOrder"), CString(u"7,0,1,2,3,4,5,6,"));
    EXPECT_EQ(Read(u"ColumnWidths"), CString(u"7,0,85,65,67,64,65,68,"));
    EXPECT_EQ(Read(u"ClipBinView"), CString(u"1"));
    EXPECT_EQ(Read(u"ClipBinSort"), CString(u"1,1"));
}

TEST_F(ClipBinTest, OnlyClipFolderAndProjectFlagsRefreshIt)
{
    Make();
    for (int flag = 0; flag < ProjectChangeInfo::kFlagCount; ++flag) {
        const int before = bin->GetRebuildCount();
        ProjectChangeInfo info;
        info.Flag(flag) = 1;
        bin->OnProjectChanged(info);
        const bool refreshes = flag == 1 || flag == 2 || flag == 3 || flag == 5 || flag == 10;
        EXPECT_EQ(bin->GetRebuildCount() - before, refreshes ? 1 : 0) << "flag " << flag;
    }
}

TEST_F(ClipBinTest, ANewCurrentRecordingRebuildsAndTheSameOneAgainDoesNot)
{
    auto recording = AddRecording(6);
    Make();
    const int before = bin->GetRebuildCount();
    bin->SetCurrentSession(recording->GetGUID());
    EXPECT_EQ(bin->GetRebuildCount(), before + 1);
    bin->SetCurrentSession(recording->GetGUID());
    EXPECT_EQ(bin->GetRebuildCount(), before + 1);
    EXPECT_EQ(bin->GetCurrentSession(), recording);
}

TEST_F(ClipBinTest, TheCaptionBandFadesFromTheHighlightIntoTheWindowColour)
{
    Make();
    const int band = bin->GetBandHeight();
    ASSERT_GT(band, 0);
    EXPECT_GE(bin->GetList()->geometry().top(), band);
    const QImage shot = bin->grab().toImage();
    Shot(bin.get(), QStringLiteral("clip_bin_band"));
    const QColor highlight = ColorFromRef(GetSysColor(COLOR_HIGHLIGHT));
    const QColor window = ColorFromRef(GetSysColor(COLOR_WINDOW));
    // The gradient runs from four band heights above the bin to the band's
    // bottom: at the top a fifth of the highlight is left.
    const auto mix = [&](double highlightShare, int channel) {
        const int h[] = {highlight.red(), highlight.green(), highlight.blue()};
        const int w[] = {window.red(), window.green(), window.blue()};
        return highlightShare * h[channel] + (1 - highlightShare) * w[channel];
    };
    const QColor top = shot.pixelColor(1, 0);
    EXPECT_NEAR(top.red(), mix(0.2, 0), 4);
    EXPECT_NEAR(top.green(), mix(0.2, 1), 4);
    EXPECT_NEAR(top.blue(), mix(0.2, 2), 4);
    const QColor bottom = shot.pixelColor(1, band - 1);
    EXPECT_NEAR(bottom.blue(), mix(0.2 / band, 2), 4);
    EXPECT_EQ(shot.pixelColor(1, band + 1), window);
}

TEST_F(ClipBinTest, InTheListEachGroupOpensWithItsHeaderAndWithoutGroupsNoneDoes)
{
    AddTitle(u"B");
    AddTitle(u"A");
    auto graph = std::make_shared<CReportClip>();
    graph->SetName(u"Graph");
    auto study = new CTavexStudy();
    study->SetStudyGUID(GuidOf(0x42));
    Project()->AppendStudy(study);
    study->AddGraph(graph);
    study->Release();
    for (const char16_t* groups : {u"1", u"0"}) {
        SCOPED_TRACE(QString::fromUtf16(groups).toStdString());
        Write(u"UseGroups", groups);
        Make();
        CThumbList* list = bin->GetList();
        ASSERT_EQ(list->GetViewMode(), 1);
        ASSERT_EQ(list->GetItemCount(), 3);
        EXPECT_EQ(Column(1), (std::vector<CString>{u"A", u"B", u"Graph"}));
        QTreeView* rows = list->ReportView();
        const auto height = [&](int row) { return rows->visualRect(list->Model()->index(row, 1)).height(); };
        if (groups == std::u16string_view(u"1")) {
            EXPECT_EQ(list->GetGroupHeader(0), CString(u"Title Clips"));
            EXPECT_TRUE(list->GetGroupHeader(1).IsEmpty());
            EXPECT_EQ(list->GetGroupHeader(2), CString(u"Graphs"));
            EXPECT_EQ(height(0), height(1) + list->GroupHeaderHeight());
            EXPECT_EQ(height(2), height(0));
            const QRect band = list->GetGroupHeaderRect(2);
            EXPECT_FALSE(band.isEmpty());
            EXPECT_TRUE(list->GetGroupHeaderRect(1).isEmpty());
            // A click on the band's row picks the clip below it.
            QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, QPoint(40, band.bottom() + 6));
            EXPECT_EQ(list->GetSelectedIndices(), std::vector<int>{2});
            Shot(bin.get(), QStringLiteral("bin_groups_list"));
        } else {
            for (int row = 0; row < 3; ++row)
                EXPECT_TRUE(list->GetGroupHeader(row).IsEmpty()) << row;
            EXPECT_EQ(height(0), height(1));
        }
        bin.reset();
    }
}

TEST_F(ClipBinTest, InTheThumbnailsEachGroupStartsALineUnderItsHeader)
{
    AddTitle(u"B");
    AddTitle(u"A");
    auto graph = std::make_shared<CReportClip>();
    graph->SetName(u"Graph");
    auto study = new CTavexStudy();
    study->SetStudyGUID(GuidOf(0x43));
    Project()->AppendStudy(study);
    study->AddGraph(graph);
    study->Release();
    Write(u"ClipBinView", u"0");
    for (const char16_t* groups : {u"1", u"0"}) {
        const bool grouped = groups == std::u16string_view(u"1");
        SCOPED_TRACE(grouped);
        Write(u"UseGroups", groups);
        Make();
        CThumbList* list = bin->GetList();
        ASSERT_EQ(list->GetViewMode(), 0);
        ASSERT_EQ(list->GetItemCount(), 3);
        QListView* icons = list->IconView();
        const auto rect = [&](int row) { return icons->visualRect(list->Model()->index(row, 0)); };
        EXPECT_EQ(rect(0).top(), rect(1).top());
        EXPECT_LT(rect(0).left(), rect(1).left());
        if (grouped) {
            const QRect band = list->GetGroupHeaderRect(2);
            ASSERT_FALSE(band.isEmpty());
            EXPECT_GE(band.top(), rect(0).bottom());
            EXPECT_EQ(rect(2).top(), band.bottom() + 1);
            EXPECT_EQ(rect(2).left(), rect(0).left());
            EXPECT_EQ(list->GetGroupHeaderRect(0).bottom() + 1, rect(0).top());
            // A click on an item still picks it.
            QTest::mouseClick(icons->viewport(), Qt::LeftButton, {}, rect(2).center());
            EXPECT_EQ(list->GetSelectedIndices(), std::vector<int>{2});
            Shot(bin.get(), QStringLiteral("bin_groups_thumbnails"));
        } else {
            EXPECT_TRUE(list->GetGroupHeaderRect(2).isEmpty());
            EXPECT_EQ(rect(2).top(), rect(0).top());
        }
        bin.reset();
    }
}
