// The Present frame's two sides: while a storyboard holds the selection the
// project tree and the clip bin show no highlight of their own, and the
// pane sizes that the program applies before the frame is first shown reach
// the panes once it shows.
#include <presenter/ClipBinView.h>
#include <presenter/PresenterFrame.h>
#include <presenter/ThumbList.h>
#include <presenter/clips/TitleClip.h>
#include <presenter/tests/production/ProductionFixture.h>

#include <shell/settings/ManagerSettings.h>

#include <platform/win/ui/Windowing.h>

#include <project/ManagerProject.h>

#include <QApplication>
#include <QImage>
#include <QListView>
#include <QTest>
#include <QTreeWidget>

using namespace tavex::presenter_test;

namespace {

struct Host : IModeFrameHost {
    void ShowModeToolBar(int, BOOL) override {}
};

int PixelsOf(QWidget* widget, QColor colour)
{
    const QImage image = widget->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y).rgb() == colour.rgb();
    return count;
}

class PresenterFrameSides : public ProductionTest
{
protected:
    void SetUp() override
    {
        ProductionTest::SetUp();
        m_project = FreshProject();
    }
    void TearDown() override
    {
        m_frame.reset();
        CManagerProject::DestroyInstance();
        ProductionTest::TearDown();
    }
    CPresenterFrame& Frame(CManagerSettings* settings = nullptr)
    {
        m_frame = std::make_unique<CPresenterFrame>(&m_host, CModeLayout{}, settings);
        EXPECT_TRUE(m_frame->Create(nullptr, u"", WS_OVERLAPPEDWINDOW, RECT{0, 0, 1000, 700}));
        return *m_frame;
    }

    Host m_host;
    CManagerProject* m_project = nullptr;
    std::unique_ptr<CPresenterFrame> m_frame;
};

TEST_F(PresenterFrameSides, TheTreeAndTheBinHideTheirHighlightWhileTheStoryboardHasTheSelection)
{
    auto title = std::make_shared<CTitleClip>();
    title->SetName(u"Intro");
    m_project->AddTitleClip(title);
    m_project->InsertStoryboardClip(std::make_shared<CTitleClip>(*title), 0, 0);
    CPresenterFrame& frame = Frame();
    frame.GetWidget()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.GetWidget()));
    CTreeCtrl& tree = frame.GetSorvaneTree().GetTree();
    QTreeWidget* treeWidget = tree.GetTreeWidget();
    ASSERT_TRUE(treeWidget);
    ASSERT_TRUE(tree.SelectItem(tree.GetRootItem()));
    CClipBinView* bin = frame.GetClipBinView();
    ASSERT_TRUE(bin && bin->GetList());
    ASSERT_EQ(bin->GetList()->GetItemCount(), 1);
    bin->GetList()->SelectItem(0, true);
    // No focus anywhere: the highlights that show are the shown-always ones
    // (a storyboard given the focus would take the selection side).
    if (QWidget* focused = QApplication::focusWidget())
        focused->clearFocus();
    QApplication::processEvents();
    const QColor treeHighlight = ColorFromRef(frame.GetSorvaneTree().GetSelectionBackColor(false));
    const QColor binHighlight = ColorFromRef(GetSysColor(COLOR_HIGHLIGHT));
    QWidget* binView = bin->GetList()->ActiveView()->viewport();
    const int treeShown = PixelsOf(treeWidget->viewport(), treeHighlight);
    const int binShown = PixelsOf(binView, binHighlight);
    EXPECT_GT(treeShown, 100) << "the tree's selected row, unfocused";
    EXPECT_GT(binShown, 20) << "the bin's selected clip, unfocused";
    const auto hidden = [](const char* what) { return std::string(what) + " hides its highlight"; };

    static_cast<IStoryboardViewHost&>(frame).OnStoryboardFocused(0);
    QApplication::processEvents();
    EXPECT_EQ(tree.GetStyle() & TVS_SHOWSELALWAYS, 0u);
    EXPECT_EQ(PixelsOf(treeWidget->viewport(), treeHighlight), 0) << hidden("the tree");
    EXPECT_EQ(PixelsOf(binView, binHighlight), 0) << hidden("the bin");
    EXPECT_NE(tree.GetSelectedItem(), nullptr) << "the tree keeps its selection";
    EXPECT_EQ(bin->GetList()->GetSelectedCount(), 1) << "the bin keeps its selection";

    // The navigation side again: both show theirs, focused or not.
    static_cast<ISuperTreeViewHost&>(frame).OnTreeFocused(nullptr);
    QApplication::processEvents();
    EXPECT_NE(tree.GetStyle() & TVS_SHOWSELALWAYS, 0u);
    EXPECT_EQ(PixelsOf(treeWidget->viewport(), treeHighlight), treeShown);
    EXPECT_EQ(PixelsOf(binView, binHighlight), binShown);
}

TEST_F(PresenterFrameSides, SizesAppliedWhileHiddenReachThePanesOnTheFirstShowAndTheBinKeepsItsWidth)
{
    CManagerSettings settings;
    settings.m_WndPosConfig.m_PresenterVideoPlayer.sizeVertCX = 470;
    CPresenterFrame& frame = Frame(&settings);
    CDockablePane* player = frame.GetPlayerBar();
    ASSERT_TRUE(player && player->GetWidget());
    QWidget* bin = frame.GetClipBinView();
    ASSERT_TRUE(bin);
    // As the program does it: before the frame has ever been shown.
    frame.ApplySavedLayout();
    // A layout saved before the first show keeps what was stored.
    frame.SaveLayout();
    EXPECT_EQ(settings.m_WndPosConfig.m_PresenterVideoPlayer.sizeVertCX, 470);
    frame.ShowWindow(SW_SHOW);
    frame.GetWidget()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.GetWidget()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return player->GetWidget()->width() == 470; }, 5000))
        << player->GetWidget()->width();
    EXPECT_GT(bin->width(), 150) << "the clip bin beside the player";
    EXPECT_LE(bin->mapTo(frame.GetWidget(), QPoint(bin->width(), 0)).x(),
              player->GetWidget()->mapTo(frame.GetWidget(), QPoint(0, 0)).x())
        << "the bin and the player do not overlap";

    // A stored player wider than the column leaves the bin its 150 pixels.
    settings.m_WndPosConfig.m_PresenterVideoPlayer.sizeVertCX = 5000;
    frame.ApplySavedLayout();
    EXPECT_TRUE(QTest::qWaitFor([&] { return bin->width() == 150; }, 5000)) << bin->width();

    // So does a narrower frame: the player gives way, not the bin.
    frame.GetWidget()->resize(frame.GetWidget()->width() - 200, frame.GetWidget()->height());
    EXPECT_TRUE(QTest::qWaitFor([&] { return bin->width() == 150; }, 5000)) << bin->width();
    EXPECT_GT(player->GetWidget()->width(), 0);
}

} // namespace
